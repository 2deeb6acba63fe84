// TWindow: one rectangle of the interface. Windows form trees (a modal window and its children); the
// window manager owns every window that is in a tree, on the modal stack or adopted as an overlay. A window
// knows the system around it only as the TWindowHost of its registry (windowregistry.h).
//
// Life of a window built from a layout: the factory constructs it, it is attached to its parent
// (OnNewParent), Init(style) (the base reads name, rectangle, flags and look), its children are built the
// same way, then PostChildrenInit(style). Windows that are closed while an event or a Lua call is running
// are destroyed when that is over, never under the feet of their own handler.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "base/pgmath.h"
#include "base/str.h"
#include "gfx/texture.h"
#include "windowstyle.h"

struct lua_State;

namespace PG50 {

class TWindow;
class TModalWindow;

// What the player used last: the windows of a layout can show for some of them only ("device").
enum class TInputDevice : uint8_t { kMouse = 1, kKeys = 2, kPad = 4 };

// A type identifier for IsKindOf: the address of something unique to the class (engine widgets use a
// static member, the game's windows the address of their factory).
using TClassId = const void*;
using TWindowFactory = TWindow* (*)();
inline TClassId pfClassIdOf(TWindowFactory factory) { return reinterpret_cast<TClassId>(factory); }

// A message a widget sends up its parent chain (parent first) until a window's OnMessage returns true.
struct TMessage {
    enum Type : int32_t {
        kButtonPressed = 1,   // a push button was clicked
        kButtonToggled = 2,   // a toggle button changed; value 1 = on
        kTextChanged = 3,     // a text edit's text changed
        kSliderMoved = 9,     // a slider's value changed; value = the new value 0..1
    };
    int32_t type = 0;
    TWindow* source = nullptr;
    str name;                 // the source window's name
    float value = 0;
};

class TWindow {
public:
    // Window flags.
    enum Flags : uint32_t {
        kEnabled = 0x100,     // takes input
        kShown = 0x200,       // drawn (and, with kEnabled, hit by the mouse)
        kShownEnabled = 0x300,
    };
    // KeyHit kinds: a character (key is its code point) or another key (key is a TEvent key code).
    enum KeyKind : int { kKeyChar = 0, kKeyOther = 1 };

    static const TClassId ClassId;

    TWindow();
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Type.
    virtual const char* GetTypeName() const { return "TWindow"; }
    // True for `id` of this class or of a base class; a subclass answers its own id and asks its base.
    virtual bool IsKindOf(TClassId id) const { return id == ClassId; }

    // Building (see the top of this file). The base Init reads: name, x, y, w, h (see FixSize; x or y
    // "centre" centres the window in its parent; a missing w or h fills the parent), visible, enabled,
    // background (a picture stretched over the window), fill (a colour drawn when there is no background
    // picture), command (Lua run on a click, where the class has clicks), escape and enter (Lua run when that
    // key reaches the window unused on its way up from the focus: a dialog's Cancel and OK, a screen's way
    // back), device (a comma list of "mouse", "keys", "pad": the window shows only while the player's last
    // input came from one of them; with "focus = true" it takes the focus whenever it comes up). PostChildrenInit
    // applies "focus = true" (default focus of the modal window).
    virtual void Init(TWindowStyle& style);
    virtual void PostChildrenInit(TWindowStyle& style);
    // Called once the window has a parent (or, for an overlay, once adopted). False: the window asks to stay
    // hidden (its kShown flag is cleared).
    virtual bool OnNewParent() { return true; }

    // Drawing in the window's own coordinates (the renderer's offset is the window's top-left corner, the clip
    // its rectangle). The base draws the background colour and picture. Children are drawn after it.
    virtual void Draw();
    // The animation step (StartWindowAnimation); false ends the animation.
    virtual bool OnTaskAnimate() { return false; }

    // Input. Points are in the window's own coordinates. True: the event is used up; false: it goes on to the
    // parent (and, for mouse moves, on to other listeners).
    virtual bool OnMouseDown(const TVec2& point);
    virtual bool OnMouseUp(const TVec2& point);
    virtual bool OnMouseMove(const TVec2& point);
    virtual bool OnMouseLeave();
    // Buttons other than the left one; kind is a TPlatform::ExtendedMouseEvents value (right down = 0).
    virtual bool OnExtendedMouseEvent(const TVec2& point, int kind);
    // One character of text input as UTF-8; also Escape, Enter, Tab and Backspace as their control
    // characters. The base passes it to KeyHit(kKeyChar, code point).
    virtual bool OnChar(const str& text);
    // The base runs the window's escape or enter command for those keys; without one it turns the keys
    // Escape, Enter, Tab and Backspace (kKeyOther) into OnChar with their control character and answers false
    // to everything else.
    virtual bool KeyHit(int kind, int key);
    virtual bool OnMessage(const TMessage& message) { (void)message; return false; }
    // True for widgets that Tab, the arrows and a pad can move the focus to (buttons, sliders, text fields).
    virtual bool IsFocusable() const { return false; }
    // The input devices the window shows for (TInputDevice bits); 0, the default, shows for all.
    uint8_t GetDevices() const { return devices_; }
    bool TakesFocusWhenShown() const { return focusWhenShown_; }

    // Identity.
    int GetID() const { return id_; }
    const str& GetName() const { return name_; }
    void SetName(const str& name) { name_ = name; }

    // Tree. GetParent: the parent window; for a modal window the window it was opened over (null for the
    // screen window).
    TWindow* GetParent() const { return parent_; }
    // Takes ownership; calls the child's OnNewParent. Returns the child.
    TWindow* AddChild(TWindow* child);
    // Gives ownership back to the caller; null when `child` is not a child of this window.
    std::unique_ptr<TWindow> RemoveChild(TWindow* child);
    size_t GetChildCount() const { return children_.size(); }
    TWindow* GetChild(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // A descendant by name, breadth first: depth -1 searches every level, n > 0 that many generations
    // (1: the children only). Null when there is none.
    TWindow* GetChildWindow(const str& name, int depth = -1) const;
    // The modal window this window belongs to (itself for a modal window). Never null: a window outside
    // every modal window (an overlay) answers the screen window.
    TModalWindow* FindParentModal();
    bool IsModal() const { return modal_; }
    // Asks the window manager to close this window: a modal window is popped, a child window is removed from
    // its parent; either is destroyed once no handler is running.
    void Close();

    // Flags.
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags);
    void AddFlags(uint32_t flags) { SetFlags(flags_ | flags); }
    void RemoveFlags(uint32_t flags) { SetFlags(flags_ & ~flags); }
    void SetVisible(bool visible) { visible ? AddFlags(kShown) : RemoveFlags(kShown); }
    bool IsVisible() const { return (flags_ & kShown) != 0; }
    bool IsEnabled() const { return (flags_ & kEnabled) != 0; }
    // True once the window (or an ancestor) has been closed; it is destroyed when no handler runs any more.
    bool IsClosing() const;
    // Shown, and every ancestor up to its modal window too (and not closing).
    bool IsShownOnScreen() const;
    // Enabled and shown, and every ancestor too: the window can take input.
    bool TakesInput() const;

    // Geometry. The rectangle is in the parent's coordinates (a modal window's in display coordinates).
    const TRect& GetParentRelativeRect() const { return rect_; }
    void SetParentRelativeRect(const TRect& rect);
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    int GetWindowWidth() const { return rect_.GetWidth(); }
    int GetWindowHeight() const { return rect_.GetHeight(); }
    // The rectangle in display coordinates.
    TRect GetScreenRect() const;
    TVec2 ScreenToWindow(const TVec2& point) const;
    // A layout size or position against the size it is measured in: a negative value counts back from the
    // far edge (-20 with size 800 gives 780); others are taken as they are.
    static int FixSize(int value, int size);
    // Called when the rectangle changes (text boxes re-lay out).
    virtual void OnResize() {}

    // Animation: OnTaskAnimate every `milliseconds` of the window's own clock; `repeat` 0 runs it once,
    // any other value until OnTaskAnimate returns false or the window goes. Starting again restarts it.
    void StartWindowAnimation(uint32_t milliseconds, int repeat);
    void StopWindowAnimation();
    bool IsAnimating() const;
    // The window's animation task (made on first use, so its clock can be read before the animation starts).
    TAnimTaskRef GetWindowAnim();
    TClockRef GetWindowClock() { return GetWindowAnim()->GetClock(); }

    // The background look from the layout (the base Draw uses them).
    void SetBackgroundColor(const TColor& color) { background_ = color; hasBackground_ = true; }
    void SetBackgroundTexture(const TTextureRef& texture) { backgroundTexture_ = texture; }
    // The Lua command of the layout ("command"), run with this window as context.
    const str& GetCommand() const { return command_; }
    void SetCommand(const str& command) { command_ = command; }
    bool RunCommand();

    // Lua functions bound to this window (see script/luabind.h), on the interface's Lua state.
    void RegisterLuaFunction(const char* name, int (*function)(lua_State*));
    void UnregisterLuaFunction(const char* name);
    template <class T>
    static T* FromLua(lua_State* state);

    // Sends a message up the parent chain; true when a window used it.
    bool NotifyParents(const TMessage& message);

private:
    friend class TWindowRegistry;   // marks a window it buries as closing
    friend class TModalWindow;
    class AnimTask;

    int id_ = 0;
    str name_;
    TWindow* parent_ = nullptr;
    std::vector<std::unique_ptr<TWindow>> children_;
    uint32_t flags_ = kShownEnabled;
    TRect rect_;
    bool modal_ = false;
    bool closing_ = false;   // closed; waits to be destroyed
    bool hasBackground_ = false;
    TColor background_;
    TTextureRef backgroundTexture_;
    str command_;
    str escapeCommand_;
    str enterCommand_;
    uint8_t devices_ = 0;
    bool focusWhenShown_ = false;
    std::shared_ptr<AnimTask> anim_;
};

}  // namespace PG50

#include "script/luabind.h"

template <class T>
T* PG50::TWindow::FromLua(lua_State* state) {
    return static_cast<T*>(static_cast<TWindow*>(pfClosureSelf<TWindow>(state)));
}
