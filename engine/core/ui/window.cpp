// TWindow: the tree, flags, geometry, input defaults and the animation task of every window.
#include "window.h"

#include <algorithm>
#include <deque>

#include "base/debug.h"
#include "base/display.h"
#include "base/event.h"
#include "base/file.h"
#include "base/platform.h"
#include "gfx/renderer.h"
#include "modalwindow.h"
#include "windowregistry.h"

namespace PG50 {

namespace {
// Builds a tree in which a parent owns its children, and answers questions about geometry, flags
// and input by walking the parent links. Walks for visibility, input, display coordinates and
// messages end at the nearest modal window, whose parent link leads only to the window it was
// opened over. Init needs the parent link already set, because sizes are measured against the
// parent. Lua, closing and mouse capture are reached through the host and the registry. Timed
// steps run in a separate task object, which the platform may hold longer than the window lives.
const char kWindowClass = 0;
}  // namespace

const TClassId TWindow::ClassId = &kWindowClass;

namespace {
// The window system, brought up by the first window made.
TWindowHost& System() { return TWindowRegistry::Get()->GetHost(); }
}  // namespace

// Runs the window's OnTaskAnimate on the window's clock; forgets the window when it goes.
class TWindow::AnimTask : public TAnimTask {
public:
    explicit AnimTask(TWindow* window) : window_(window) {}
    bool Animate() override {
        if (!window_) return false;
        // The step may close its own window, so it runs inside a dispatch scope just as event
        // handlers do.
        TWindowRegistry::DispatchScope scope;
        return window_->OnTaskAnimate();
    }
    // The platform can still hold a reference to this task after the window is gone. With the
    // pointer cleared, a late Animate returns false instead of reaching into a destroyed window.
    void Detach() {
        window_ = nullptr;
        Stop();
    }
    // Set when the task is handed to the platform and not reset afterwards, so a task made only
    // for its clock can be told from one that was started.
    bool adopted = false;

private:
    TWindow* window_;
};

TWindow::TWindow() { id_ = TWindowRegistry::Get()->Register(this); }

TWindow::~TWindow() {
    if (anim_) anim_->Detach();
    // Children go first, youngest last added first, while this window is still whole enough to be a parent.
    while (!children_.empty()) children_.pop_back();
    if (TWindowRegistry::Exists()) TWindowRegistry::Get()->Forget(this);
}

void TWindow::Init(TWindowStyle& style) {
    name_ = style.GetString("name", name_);

    // A modal window is measured against the display, even though it may have a parent.
    int parentWidth = kDisplayWidth, parentHeight = kDisplayHeight;
    if (parent_ && !modal_) {
        parentWidth = parent_->GetWindowWidth();
        parentHeight = parent_->GetWindowHeight();
    }
    // One axis: a missing size keeps a size the class set before (a picture's), else fills the rest.
    auto axis = [&](const char* posKey, const char* sizeKey, int parentSize, int currentSize, int& pos, int& size) {
        const str posText = style.GetString(posKey);
        const bool centred = posText == "centre" || posText == "center";
        pos = centred ? 0 : FixSize(style.GetInt(posKey, 0), parentSize);
        if (style.Has(sizeKey)) {
            size = FixSize(style.GetInt(sizeKey, 0), parentSize);
        } else if (currentSize > 0) {
            // A class that set its size before Init keeps it here, so a layout can give just a
            // position.
            size = currentSize;
        } else {
            // A window at 100 in a parent of 800 gets 700.
            size = parentSize - pos;
        }
        // A size of -900 in a parent of 800 resolves to -100, and a position past the far edge
        // leaves a negative rest; both become 0.
        if (size < 0) size = 0;
        // Centring has to wait for the final size: 300 wide in 800 gives a position of 250.
        if (centred) pos = (parentSize - size) / 2;
    };
    int x = 0, y = 0, w = 0, h = 0;
    axis("x", "w", parentWidth, rect_.GetWidth(), x, w);
    axis("y", "h", parentHeight, rect_.GetHeight(), y, h);
    SetParentRelativeRect(TRect(x, y, x + w, y + h));

    // The changes are gathered and applied by one SetFlags call. A key the style lacks leaves its
    // flag alone, so a window hidden by its OnNewParent stays hidden unless the layout says
    // "visible".
    uint32_t flags = flags_;
    if (style.Has("visible")) flags = style.GetBool("visible", true) ? (flags | kShown) : (flags & ~kShown);
    if (style.Has("enabled")) flags = style.GetBool("enabled", true) ? (flags | kEnabled) : (flags & ~kEnabled);
    SetFlags(flags);

    if (style.Has("fill")) SetBackgroundColor(style.GetColor("fill"));
    if (style.Has("background"))
        SetBackgroundTexture(System().GetGUITexture(style.GetString("background")));
    if (style.Has("command")) command_ = style.GetString("command");
    // Unlike command_, these two are assigned even when the style has no such key.
    escapeCommand_ = style.GetString("escape");
    enterCommand_ = style.GetString("enter");
    devices_ = 0;
    const std::string devices = style.GetString("device").std_str();
    // Splits at commas: "mouse, pad" yields "mouse" (1), then " pad", trimmed to "pad" (4), so
    // devices_ ends as 5. Empty entries are skipped silently.
    for (size_t start = 0; start < devices.size();) {
        size_t end = devices.find(',', start);
        if (end == std::string::npos) end = devices.size();
        std::string name = devices.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        // For a name of blanks only, the line above has erased everything; here npos + 1 wraps to
        // 0, which is a valid position in an empty string.
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == "mouse") devices_ |= static_cast<uint8_t>(TInputDevice::kMouse);
        else if (name == "keys") devices_ |= static_cast<uint8_t>(TInputDevice::kKeys);
        else if (name == "pad") devices_ |= static_cast<uint8_t>(TInputDevice::kPad);
        else if (!name.empty())
            pfWriteDbg("!W! Layout: window '" + name_ + "' names an unknown input device '" + str(name) + "'");
        start = end + 1;
    }
    focusWhenShown_ = devices_ != 0 && style.GetBool("focus", false);
}

void TWindow::PostChildrenInit(TWindowStyle& style) {
    // A window for some devices only takes the focus when it comes up instead (the window manager's ShowForDevice).
    if (style.GetBool("focus", false) && devices_ == 0) FindParentModal()->SetDefaultFocus(this);
}

void TWindow::Draw() {
    const TRect local(0, 0, GetWindowWidth(), GetWindowHeight());
    // The fill stands in for a picture that is not there (yet), so dialogs stay readable without their art.
    if (backgroundTexture_) TRenderer::DrawImageRect(backgroundTexture_->GetId(), local, TColor());
    else if (hasBackground_) TRenderer::FillRect(local, background_);
}

// Answering true makes the window manager capture the mouse for this window, which is how the
// release reaches OnMouseUp even when the pointer has moved off.
bool TWindow::OnMouseDown(const TVec2&) { return !command_.empty(); }

bool TWindow::OnMouseUp(const TVec2& point) {
    if (command_.empty()) return false;
    // A release outside cancels the click but is still used up. The far edges are outside: in a
    // window 100 wide, 99 runs the command and 100 does not.
    if (point.x >= 0 && point.y >= 0 && point.x < GetWindowWidth() && point.y < GetWindowHeight()) RunCommand();
    return true;
}

bool TWindow::OnMouseMove(const TVec2&) { return false; }
bool TWindow::OnMouseLeave() { return false; }
bool TWindow::OnExtendedMouseEvent(const TVec2&, int) { return false; }

bool TWindow::OnChar(const str& text) {
    if (text.empty()) return false;
    size_t pos = 0;
    // Only the first character of the text is decoded; whatever follows it is not looked at.
    const uint32_t codepoint = pf_utf8::next(text.std_str(), pos);
    return KeyHit(kKeyChar, static_cast<int>(codepoint));
}

bool TWindow::KeyHit(int kind, int key) {
    if (kind != kKeyOther) return false;
    // Because one branch is a temporary str(), the conditional yields a copy, and the reference
    // keeps that copy alive while the Lua command runs.
    const str& command = key == TEvent::kEscape ? escapeCommand_ : key == TEvent::kEnter ? enterCommand_ : str();
    if (!command.empty()) {
        System().DoLuaString(this, command);
        return true;
    }
    switch (key) {
        case TEvent::kEscape:
        case TEvent::kEnter:
        case TEvent::kTab:
        case TEvent::kBackspace: {
            const char control = static_cast<char>(key);
            // This cannot loop: the base OnChar comes back to KeyHit with kKeyChar, which the
            // first line turns away.
            return OnChar(str(&control, 1));
        }
        default:
            return false;
    }
}

// On null, on itself or on an ancestor it returns null and takes nothing, so the caller still owns
// the child.
TWindow* TWindow::AddChild(TWindow* child) {
    if (!child || child == this) return nullptr;
    for (TWindow* w = this; w; w = w->parent_) {
        if (w == child) return nullptr;   // a window cannot hold its own ancestor
    }
    if (child->parent_) {
        std::unique_ptr<TWindow> owned = child->parent_->RemoveChild(child);
        owned.release();   // held again below
    }
    child->parent_ = this;
    children_.emplace_back(child);
    // Called only when the child is in the list with its parent set, so the handler can use the
    // tree.
    if (!child->OnNewParent()) child->RemoveFlags(kShown);
    return child;
}

// The pointer is moved out before the slot is erased, so erasing cannot destroy the child.
// Clearing parent_ also ends any walk that was about to climb on from this window.
std::unique_ptr<TWindow> TWindow::RemoveChild(TWindow* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<TWindow>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<TWindow> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

TWindow* TWindow::GetChildWindow(const str& name, int depth) const {
    if (name.empty()) return nullptr;
    // Breadth first, so the nearest window of a name wins over a deeper one.
    std::deque<std::pair<const TWindow*, int>> queue;
    queue.emplace_back(this, 0);
    while (!queue.empty()) {
        auto [window, level] = queue.front();
        queue.pop_front();
        // With depth 1 the start window, at level 0, is expanded, and its children at level 1 are
        // compared but not expanded. The start window's own name is not compared.
        if (depth >= 0 && level >= depth) continue;
        for (const auto& child : window->children_) {
            if (child->name_ == name) return child.get();
            queue.emplace_back(child.get(), level + 1);
        }
    }
    return nullptr;
}

TModalWindow* TWindow::FindParentModal() {
    for (TWindow* w = this; w; w = w->parent_) {
        if (w->modal_) return static_cast<TModalWindow*>(w);
    }
    return System().GetScreenWindow();
}

void TWindow::Close() { System().CloseWindow(this); }

void TWindow::SetFlags(uint32_t flags) {
    const bool wasInput = (flags_ & kShownEnabled) == kShownEnabled;
    flags_ = flags;
    // Capture is dropped only on the change from shown and enabled to anything less, so a window
    // hidden in the middle of a drag does not go on receiving the mouse.
    if (wasInput && (flags_ & kShownEnabled) != kShownEnabled && TWindowRegistry::Exists())
        TWindowRegistry::Get()->ReleaseCapture(this);
}

bool TWindow::IsClosing() const {
    // This walk does not stop at modal windows, so a dialog counts as closing when the window it
    // was opened over is.
    for (const TWindow* w = this; w; w = w->parent_) {
        if (w->closing_) return true;
    }
    return false;
}

bool TWindow::IsShownOnScreen() const {
    for (const TWindow* w = this; w; w = w->modal_ ? nullptr : w->parent_) {
        if (!(w->flags_ & kShown) || w->closing_) return false;
    }
    return true;
}

bool TWindow::TakesInput() const {
    for (const TWindow* w = this; w; w = w->modal_ ? nullptr : w->parent_) {
        if ((w->flags_ & kShownEnabled) != kShownEnabled || w->closing_) return false;
    }
    return true;
}

void TWindow::SetParentRelativeRect(const TRect& rect) {
    TRect r = rect;
    if (r.x2 < r.x1) r.x2 = r.x1;
    if (r.y2 < r.y1) r.y2 = r.y1;
    const bool resized = r.GetWidth() != rect_.GetWidth() || r.GetHeight() != rect_.GetHeight();
    // Stored before OnResize, so the handler reads the new size. A plain move does not call it.
    rect_ = r;
    if (resized) OnResize();
}

void TWindow::SetPosition(int x, int y) {
    SetParentRelativeRect(TRect(x, y, x + rect_.GetWidth(), y + rect_.GetHeight()));
}

void TWindow::SetSize(int width, int height) {
    SetParentRelativeRect(TRect(rect_.x1, rect_.y1, rect_.x1 + std::max(0, width), rect_.y1 + std::max(0, height)));
}

// A child at (10, 20) in a window at (30, 40) of a modal window at (100, 50) has its corner at
// (140, 110).
TRect TWindow::GetScreenRect() const {
    int dx = 0, dy = 0;
    if (!modal_) {
        // A modal window's rectangle is already in display coordinates; it ends the walk.
        for (const TWindow* w = parent_; w; w = w->parent_) {
            dx += w->rect_.x1;
            dy += w->rect_.y1;
            if (w->modal_) break;
        }
    }
    return TRect(rect_.x1 + dx, rect_.y1 + dy, rect_.x2 + dx, rect_.y2 + dy);
}

TVec2 TWindow::ScreenToWindow(const TVec2& point) const {
    const TRect r = GetScreenRect();
    return TVec2(point.x - static_cast<float>(r.x1), point.y - static_cast<float>(r.y1));
}

int TWindow::FixSize(int value, int size) { return value < 0 ? size + value : value; }

TAnimTaskRef TWindow::GetWindowAnim() {
    if (!anim_) {
        anim_ = std::make_shared<AnimTask>(this);
        anim_->SetClock(TClock::Create());
        anim_->Stop();   // not running until StartWindowAnimation
    }
    return anim_;
}

void TWindow::StartWindowAnimation(uint32_t milliseconds, int repeat) {
    GetWindowAnim();
    if (anim_->adopted) {
        // The platform may still hold the old task until its next run: a fresh task on the same clock
        // keeps the two from ever running side by side.
        TClockRef clock = anim_->GetClock();
        anim_->Detach();
        anim_ = std::make_shared<AnimTask>(this);
        anim_->SetClock(clock);
    }
    anim_->SetDelay(milliseconds, repeat == 0 ? TAnimTask::kOnce : TAnimTask::kRepeat);
    // Without a platform the task is not marked as adopted, and IsAnimating stays false.
    if (TPlatform* platform = TPlatform::GetInstance()) {
        anim_->adopted = true;
        platform->AdoptTask(anim_);
    }
}

// The task stays marked as adopted, so the next start replaces it rather than reviving it.
void TWindow::StopWindowAnimation() {
    if (anim_) anim_->Stop();
}

bool TWindow::IsAnimating() const { return anim_ && anim_->adopted && !anim_->IsDone(); }

bool TWindow::RunCommand() {
    if (command_.empty()) return false;
    return System().DoLuaString(this, command_);
}

void TWindow::RegisterLuaFunction(const char* name, int (*function)(lua_State*)) {
    pfRegisterClosure(System().GetLuaState(), name, function, static_cast<TWindow*>(this));
}

void TWindow::UnregisterLuaFunction(const char* name) {
    if (!TWindowRegistry::Exists()) return;
    // The pointer has to be the same one that was registered, since it is passed as the owner of
    // the function.
    pfUnregisterClosure(System().GetLuaState(), name, static_cast<TWindow*>(this));
}

bool TWindow::NotifyParents(const TMessage& message) {
    // Starts at the parent, so the sender does not hear its own message. The modal window is the
    // last one asked.
    for (TWindow* w = modal_ ? nullptr : parent_; w; w = w->modal_ ? nullptr : w->parent_) {
        if (w->OnMessage(message)) return true;
    }
    return false;
}

}  // namespace PG50
