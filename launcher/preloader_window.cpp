// The dialog that shows the publisher's preloader page before the game starts.
#include "preloader_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace curtain {
namespace {

// 469 x 341 dialog units of the classic dialog font, in pixels.
constexpr int kWidth = 704;
constexpr int kHeight = 554;
constexpr guint kShowMilliseconds = 10000;

// The icon ships in the data tree: beside the launcher in a release folder, one level up in a build tree,
// and where an install puts the data tree.
constexpr const char* kIconPlaces[] = {
    "data/icons/veltrana.png",
    "../data/icons/veltrana.png",
#ifdef CURTAIN_INSTALLED_DATA
    CURTAIN_INSTALLED_DATA "/icons/veltrana.png",
#endif
};

struct Preloader {
  guint timer = 0;
  bool ended = false;
};

void endPreloader(Preloader& preloader) {
  if (!preloader.ended) {
    preloader.ended = true;
    gtk_main_quit();
  }
}

gboolean onTimer(gpointer data) {
  auto& preloader = *static_cast<Preloader*>(data);
  preloader.timer = 0;
  endPreloader(preloader);
  return G_SOURCE_REMOVE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  endPreloader(*static_cast<Preloader*>(data));
  // The window is destroyed after the loop, in one place, however the dialog ended.
  return TRUE;
}

// Connected on the window, so it runs before the key reaches the page that has the focus.
gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  switch (event->keyval) {
    case GDK_KEY_Escape:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      endPreloader(*static_cast<Preloader*>(data));
      return TRUE;
    default:
      return FALSE;
  }
}

// A missing icon is normal while the artwork is not there; an icon that exists but cannot be read
// is worth a line.
void setGameIcon(GtkWindow* window, const std::string& launcherFolder) {
  for (const char* place : kIconPlaces) {
    const std::string path = launcherFolder + place;
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
      continue;
    }
    GError* error = nullptr;
    if (!gtk_window_set_icon_from_file(window, path.c_str(), &error)) {
      std::fprintf(stderr, "Curtain: cannot use the icon \"%s\": %s\n", path.c_str(),
                   error != nullptr ? error->message : "unknown error");
      g_clear_error(&error);
    }
    return;
  }
}

}  // namespace

void showPreloader(const std::string& title, const std::string& address, const std::string& launcherFolder) {
  Preloader preloader;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  setGameIcon(GTK_WINDOW(window), launcherFolder);

  // The launcher keeps no files: no cookies, cache or history of the page outlive it.
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* view = webkit_web_view_new_with_context(context);
  g_object_unref(context);
  gtk_widget_set_size_request(view, kWidth, kHeight);
  gtk_container_add(GTK_CONTAINER(window), view);

  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), &preloader);
  g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), &preloader);

  // A page that fails to load changes nothing: the browser shows what it shows until the timer.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.c_str());
  gtk_widget_show_all(window);
  preloader.timer = g_timeout_add(kShowMilliseconds, onTimer, &preloader);

  gtk_main();

  if (preloader.timer != 0) {
    g_source_remove(preloader.timer);
  }
  gtk_widget_destroy(window);
  // Let the window vanish from the screen before the game opens its own.
  while (gtk_events_pending()) {
    gtk_main_iteration();
  }
  gdk_display_flush(gdk_display_get_default());
}

}  // namespace curtain
