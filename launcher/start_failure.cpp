// The start-failure dialog: GTK's own message dialog, so it needs nothing of the preloader page.
#include "start_failure.h"

#include <gtk/gtk.h>

namespace curtain {

void showStartFailure(const std::string& title, const std::string& reason) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                             "%s could not be started.", title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", reason.c_str());
  const std::string windowTitle = title + " could not start";
  gtk_window_set_title(GTK_WINDOW(dialog), windowTitle.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // The window goes from the screen before the launcher ends.
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace curtain
