// TLoading: the bar that follows the interface assets' loading, and the close command at the end.
#include "frontend/loading.h"

#include "gfx/renderer.h"
#include "script/luatable.h"
#include "shell/log.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using PG50::str;

namespace veltrana {

namespace {

// A parent shown at this progress or later would only flash: the loading screen stays away.
constexpr float kAlreadyLoaded = 0.98f;
constexpr uint32_t kAnimationMs = 10;
constexpr PG50::TColor kBarColour(1, 0, 0, 1);

// Fetches the manager's script on each call and keeps no pointer; the manager is not tested for
// null here, so the destructor checks Exists() before calling it.
PG50::TWindowScript* script() { return PG50::TWindowManager::GetInstance()->GetScript(); }

}  // namespace

PG50::TWindow* TLoading::Create() { return new TLoading(); }

TLoading::TLoading() {
    writeLog("--- TLoading Constructor ---", LOG_INFO);
    script()->SetGlobalBool(kOpenGlobal, true);
}

TLoading::~TLoading() {
    writeLog("--- TLoading Destructor ---", LOG_INFO);
    if (PG50::TWindowManager::Exists()) script()->SetGlobalBool(kOpenGlobal, false);
}

// Reading the progress has a side effect: at 1 or more it also queues the close command, so Draw
// closes the screen simply by asking how far to fill the bar.
float TLoading::loadProgress() {
    const float p = PG50::TWindowManager::GetInstance()->GetGUIAssetsAmountLoaded();
    if (p >= 1) closeLoading();
    return p;
}

// Appends a function to the end of the Lua table gCommandQueue instead of calling CloseWindow()
// directly. The closed flag keeps later calls, one per Draw once loading is done, from queueing a
// second close.
void TLoading::closeLoading() {
    if (closed) return;
    script()->DoLuaString(str::getFormatted("gCommandQueue[ #gCommandQueue+1 ]=function() CloseWindow() ; end;"), -1, 0);
    closed = true;
}

void TLoading::Init(PG50::TWindowStyle& style) {
    StartWindowAnimation(kAnimationMs, 1);
    const PG50::TLuaTable bar = style.GetTable("loadingbar");
    int x = static_cast<int>(bar.GetNumber("x", 0));
    int y = static_cast<int>(bar.GetNumber("y", 0));
    int w = static_cast<int>(bar.GetNumber("w", 0));
    int h = static_cast<int>(bar.GetNumber("h", 0));
    // The raw numbers are read from the style first, but FixSize needs the window's width and
    // height, so it runs only after the base Init.
    TWindow::Init(style);
    x = FixSize(x, GetWindowWidth());
    w = FixSize(w, GetWindowWidth());
    y = FixSize(y, GetWindowHeight());
    h = FixSize(h, GetWindowHeight());
    barRect = PG50::TRect(x, y, x + w, y + h);
}

bool TLoading::OnNewParent() {
    if (loadProgress() > kAlreadyLoaded) {
        if (PG50::TWindow* parent = GetParent()) parent->SetVisible(false);
        closeLoading();
        return false;
    }
    return true;
}

bool TLoading::OnTaskAnimate() {
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

// The fill starts one pixel inside the left edge, so progress 0 still shows a sliver. For a bar
// from x1 = 10 to x2 = 110, progress 0 gives 11, 0.5 gives 60 (60.5 truncated) and 1 gives 110.
int TLoading::filledRight(const PG50::TRect& bar, float p) {
    const int a = bar.x1 + 1;
    return static_cast<int>(static_cast<float>(bar.x2 - a) * p + static_cast<float>(a));
}

void TLoading::Draw() {
    const float p = loadProgress();
    PG50::TRenderer::FillRect(PG50::TRect(barRect.x1, barRect.y1, filledRight(barRect, p), barRect.y2), kBarColour);
}

}  // namespace veltrana
