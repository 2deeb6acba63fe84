// TButton: push buttons, toggles and radio groups, drawn from pictures or as plain rectangles.
#include "button.h"

#include <algorithm>

#include "base/event.h"
#include "gfx/renderer.h"
#include "modalwindow.h"
#include "windowmanager.h"

namespace PG50 {

namespace {

// Turns mouse and key input into clicks and paints the button to match. The mouse handlers
// maintain pressed_ and hover_, which Draw and PictureNow read to choose a look. A release inside
// the button, Enter and space all end in Click, which flips a toggle through SetOn, runs the
// command and then notifies the parents. The label is a cached layout that SetLabel rebuilds
// whenever the text or the window size changes.
const char kButtonClass = 0;

// The look without pictures: readable on any background, and the states tell apart at a glance.
constexpr TColor kFace(0.20f, 0.27f, 0.40f, 1);
constexpr TColor kFaceHover(0.28f, 0.37f, 0.55f, 1);
constexpr TColor kFaceDown(0.13f, 0.18f, 0.28f, 1);
constexpr TColor kFaceDisabled(0.30f, 0.30f, 0.30f, 0.6f);
constexpr TColor kEdge(0.75f, 0.80f, 0.90f, 1);
constexpr TColor kCheck(0.95f, 0.80f, 0.25f, 1);
constexpr int kEdgeWidth = 2;

// Four strips laid inside the rectangle, so the frame never grows past it. The strips overlap at
// the corners, which would show with a translucent colour.
void FrameRect(const TRect& r, const TColor& color) {
    TRenderer::FillRect(TRect(r.x1, r.y1, r.x2, r.y1 + kEdgeWidth), color);
    TRenderer::FillRect(TRect(r.x1, r.y2 - kEdgeWidth, r.x2, r.y2), color);
    TRenderer::FillRect(TRect(r.x1, r.y1, r.x1 + kEdgeWidth, r.y2), color);
    TRenderer::FillRect(TRect(r.x2 - kEdgeWidth, r.y1, r.x2, r.y2), color);
}

// Visits a window before its children, depth first. The child count is read again on each step,
// but a visitor that removes windows would still make the loop skip some.
template <class F>
void VisitTree(TWindow* window, F&& visit) {
    visit(window);
    for (size_t i = 0; i < window->GetChildCount(); ++i) VisitTree(window->GetChild(i), visit);
}

}  // namespace

// The address of kButtonClass is the identity; its value is never read.
const TClassId TButton::ClassId = &kButtonClass;

TButton::TButton() = default;
TButton::~TButton() = default;

void TButton::Init(TWindowStyle& style) {
    TWindowManager& manager = *TWindowManager::GetInstance();
    toggle_ = style.GetBool("toggle", false);
    on_ = style.GetBool("on", false);
    group_ = style.GetString("group");
    label_ = style.GetString("label");
    fontName_ = style.GetString("font");
    fontSize_ = style.GetInt("fontsize", 0);
    textColor_ = style.GetColor("textcolor", TColor(1, 1, 1, 1));
    up_ = manager.GetGUITexture(style.GetString("up"));
    down_ = manager.GetGUITexture(style.GetString("down"));
    hoverPic_ = manager.GetGUITexture(style.GetString("hover"));
    disabled_ = manager.GetGUITexture(style.GetString("disabled"));
    onPic_ = manager.GetGUITexture(style.GetString("on"));
    offPic_ = manager.GetGUITexture(style.GetString("off"));
    onHover_ = manager.GetGUITexture(style.GetString("onhover"));
    offHover_ = manager.GetGUITexture(style.GetString("offhover"));
    TWindow::Init(style);
    // Built last because the label's box depends on the window size and on which pictures were
    // loaded: LabelLeft asks IsCheckBox.
    SetLabel(label_);
}

void TButton::SetLabel(const str& label) {
    label_ = label;
    if (label_.empty()) {
        labelGraphic_.reset();
        return;
    }
    const int left = LabelLeft();
    const int right = IsCheckBox() ? 0 : kLabelInset;
    const uint32_t flags = (IsCheckBox() ? 0u : static_cast<uint32_t>(TTextGraphic::kAlignCentre)) | TTextGraphic::kVCentre |
                           TTextGraphic::kNoWrap;
    labelGraphic_ = std::make_unique<TTextGraphic>(label_, std::max(0, GetWindowWidth() - left - right), GetWindowHeight(),
                                                   flags, fontName_, fontSize_, textColor_);
    // A label is one line on a picture of fixed size: one that comes out longer (another language) is drawn
    // smaller, down to a readable floor, rather than cut at the button's edges.
    labelGraphic_->SetShrinkFloor(TTextGraphic::DefaultShrinkFloor(labelGraphic_->GetFontSize()));
}

// Tests the four pictures PictureNow falls back on for a toggle that is not hovered.
bool TButton::IsCheckBox() const { return toggle_ && !onPic_ && !offPic_ && !up_ && !down_; }

// A square with a 4 pixel margin: a 200x24 window gives side 16, top 4 and a box from x 4 to 20.
// The side stops at 0 for windows of 8 pixels or less.
TRect TButton::CheckBoxRect() const {
    const int side = std::max(0, std::min(GetWindowHeight(), GetWindowWidth()) - 8);
    const int top = (GetWindowHeight() - side) / 2;
    return TRect(4, top, 4 + side, top + side);
}

int TButton::LabelLeft() const { return IsCheckBox() ? CheckBoxRect().x2 + 6 : kLabelInset; }

// The layout keeps the box size it was built with, so a new window size needs a new one.
void TButton::OnResize() {
    if (labelGraphic_) SetLabel(label_);
}

// May return an empty ref, which sends Draw to the plain rectangles. Toggles without on or off
// pictures borrow down and up.
TTextureRef TButton::PictureNow() const {
    if (toggle_) {
        if (on_) return hover_ && onHover_ ? onHover_ : (onPic_ ? onPic_ : down_);
        return hover_ && offHover_ ? offHover_ : (offPic_ ? offPic_ : up_);
    }
    if (!TakesInput() && disabled_) return disabled_;
    // Dragging off the button while holding it shows the released look, since letting go there
    // does not click.
    if (pressed_ && hover_ && down_) return down_;
    if (hover_ && hoverPic_) return hoverPic_;
    return up_;
}

void TButton::Draw() {
    TWindow::Draw();
    const TRect local(0, 0, GetWindowWidth(), GetWindowHeight());
    const bool enabled = TakesInput();
    const TColor dim(1, 1, 1, enabled ? 1.0f : 0.5f);
    if (TTextureRef picture = PictureNow()) {
        TRenderer::DrawImageRect(picture->GetId(), local, dim);
    } else if (IsCheckBox()) {
        // A check box: a square at the left, filled when on, and the label beside it.
        const TRect box = CheckBoxRect();
        TRenderer::FillRect(box, enabled ? (hover_ ? kFaceHover : kFace) : kFaceDisabled);
        FrameRect(box, kEdge);
        if (on_) {
            // A 16 pixel box gets an inset of 4, leaving an 8 pixel mark.
            const int inset = std::max(3, box.GetWidth() / 4);
            TRenderer::FillRect(TRect(box.x1 + inset, box.y1 + inset, box.x2 - inset, box.y2 - inset), kCheck);
        }
    } else {
        const TColor face = !enabled ? kFaceDisabled : (pressed_ && hover_) ? kFaceDown : hover_ ? kFaceHover : kFace;
        TRenderer::FillRect(local, face);
        FrameRect(local, kEdge);
    }
    if (labelGraphic_) {
        const bool sunk = pressed_ && hover_;
        // LabelLeft is added here because the label's own layout starts at x 0.
        const float dx = static_cast<float>(LabelLeft()) + (sunk ? 1.0f : 0.0f);
        labelGraphic_->Draw(TVec2(dx, sunk ? 1.0f : 0.0f), 0, 1, enabled ? 1.0f : 0.5f);
    }
}

bool TButton::OnMouseDown(const TVec2&) {
    pressed_ = true;
    hover_ = true;
    return true;
}

bool TButton::OnMouseUp(const TVec2& point) {
    const bool wasPressed = pressed_;
    // Cleared before Click, because the command may close the button.
    pressed_ = false;
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < GetWindowWidth() && point.y < GetWindowHeight();
    hover_ = inside;
    if (wasPressed && inside) Click();
    return true;
}

bool TButton::OnMouseMove(const TVec2& point) {
    hover_ = point.x >= 0 && point.y >= 0 && point.x < GetWindowWidth() && point.y < GetWindowHeight();
    return true;
}

bool TButton::OnMouseLeave() {
    // pressed_ is kept, so moving back in with the mouse button still held and releasing there
    // counts as a click.
    hover_ = false;
    return false;
}

bool TButton::KeyHit(int kind, int key) {
    // A button that does not take input (disabled, or behind a hidden parent) ignores the keys as it does clicks.
    if (((kind == kKeyOther && key == TEvent::kEnter) || (kind == kKeyChar && key == ' ')) && TakesInput()) {
        Click();
        return true;
    }
    return TWindow::KeyHit(kind, key);
}

// Turning a button off leaves its group alone, so code can leave a group with none chosen. The
// others' on_ is written directly rather than through SetOn, which avoids a nested walk for each
// of them.
void TButton::SetOn(bool on) {
    on_ = on;
    if (!on || group_.empty()) return;
    VisitTree(FindParentModal(), [this](TWindow* w) {
        if (w != this && w->IsKindOf(ClassId)) {
            auto* other = static_cast<TButton*>(w);
            if (other->group_ == group_) other->on_ = false;
        }
    });
}

void TButton::Click() {
    TMessage message;
    message.source = this;
    message.name = GetName();
    if (toggle_) {
        // A radio button that is on stays on: one of its group is always chosen.
        if (!(on_ && !group_.empty())) SetOn(!on_);
        // Sent even when a radio button was already on and nothing flipped; the command runs then
        // too, and value is the state after the click.
        message.type = TMessage::kButtonToggled;
        message.value = on_ ? 1.0f : 0.0f;
    } else {
        message.type = TMessage::kButtonPressed;
    }
    // Must stay open until NotifyParents returns, as that call still uses this object after the
    // command has run.
    TWindowManager::DispatchScope scope;   // the command may close this very button
    RunCommand();
    NotifyParents(message);
}

}  // namespace PG50
