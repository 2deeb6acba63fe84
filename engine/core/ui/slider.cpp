// TSlider: a value 0..1 on a horizontal track.
#include "slider.h"

#include <algorithm>

#include "base/event.h"
#include "gfx/renderer.h"
#include "windowmanager.h"

namespace PG50 {

namespace {
// Turns mouse points and arrow keys into a value from 0 to 1 and draws that value as a knob on a
// track. Presses, drags, releases and keys all end in SetValue, which clamps, drops repeats and
// then tells the command and the parents. ValueAt and Draw use the same geometry in opposite
// directions, so a change to one needs the same change in the other.
const char kSliderClass = 0;
constexpr TColor kTrack(0.12f, 0.14f, 0.20f, 1);
constexpr TColor kTrackFilled(0.35f, 0.55f, 0.85f, 1);
constexpr TColor kKnob(0.85f, 0.88f, 0.95f, 1);
constexpr float kKeyStep = 0.05f;
}  // namespace

const TClassId TSlider::ClassId = &kSliderClass;

TSlider::TSlider() = default;

void TSlider::Init(TWindowStyle& style) {
    TWindowManager& manager = *TWindowManager::GetInstance();
    track_ = manager.GetGUITexture(style.GetString("track"));
    trackFill_ = manager.GetGUITexture(style.GetString("trackfill"));
    knob_ = manager.GetGUITexture(style.GetString("knob"));
    // The knob picture has to be fetched before this, as its width is the default.
    knobWidth_ = style.GetInt("knobwidth", knob_ ? knob_->GetWidth() : 16);
    if (knobWidth_ < 1) knobWidth_ = 1;
    TWindow::Init(style);
    // Set directly rather than through SetValue, so loading a layout runs no command and sends no
    // message.
    value_ = std::clamp(style.GetNumber("value", 0), 0.0f, 1.0f);
}

float TSlider::ValueAt(float x) const {
    // The knob's centre can only travel the window width less one knob. With a width of 216 and a
    // knob of 16 the range is 200, so x = 108 gives (108 - 8) / 200 = 0.5. A window no wider than
    // its knob has no range and gives 0.
    const float range = static_cast<float>(GetWindowWidth() - knobWidth_);
    if (range <= 0) return 0;
    return std::clamp((x - static_cast<float>(knobWidth_) / 2) / range, 0.0f, 1.0f);
}

void TSlider::SetValue(float value, bool notify) {
    value = std::clamp(value, 0.0f, 1.0f);
    // Dragging on past an end clamps to the same value again, so the command does not run for each
    // such move.
    if (value == value_) return;
    value_ = value;
    if (!notify) return;
    // Filled in before the command runs, so the parents get this change's value even if the
    // command moves the slider again.
    TMessage message;
    message.type = TMessage::kSliderMoved;
    message.source = this;
    message.name = GetName();
    message.value = value_;
    TWindowManager::DispatchScope scope;
    RunCommand();
    NotifyParents(message);
}

void TSlider::Draw() {
    TWindow::Draw();
    const int w = GetWindowWidth(), h = GetWindowHeight();
    const int knobX = static_cast<int>(value_ * static_cast<float>(std::max(0, w - knobWidth_)));
    // Only the pictures fade when the slider takes no input; the plain rectangles keep their
    // colours.
    const TColor tint(1, 1, 1, TakesInput() ? 1.0f : 0.5f);
    const int filledTo = knobX + knobWidth_ / 2;
    if (track_) {
        // The pictures keep their own height, centred on the window.
        const int th = std::min(h, track_->GetHeight());
        const TRect track(0, (h - th) / 2, w, (h - th) / 2 + th);
        TRenderer::DrawImageRect(track_->GetId(), track, tint);
        if (trackFill_) {
            // Clipped rather than drawn narrower, so the filled picture is uncovered, not
            // squeezed.
            TRenderer::PushClip(TRect(0, 0, filledTo, h));
            TRenderer::DrawImageRect(trackFill_->GetId(), track, tint);
            TRenderer::PopClip();
        }
    } else {
        const int top = h / 3, bottom = h - h / 3;
        TRenderer::FillRect(TRect(0, top, w, bottom), kTrack);
        TRenderer::FillRect(TRect(0, top, filledTo, bottom), kTrackFilled);
    }
    if (knob_) {
        const int kh = std::min(h, knob_->GetHeight());
        TRenderer::DrawImageRect(knob_->GetId(), TRect(knobX, (h - kh) / 2, knobX + knobWidth_, (h - kh) / 2 + kh), tint);
    } else {
        TRenderer::FillRect(TRect(knobX, 0, knobX + knobWidth_, h), kKnob);
    }
}

bool TSlider::OnMouseDown(const TVec2& point) {
    dragging_ = true;
    SetValue(ValueAt(point.x), true);
    return true;
}

bool TSlider::OnMouseMove(const TVec2& point) {
    if (!dragging_) return false;
    SetValue(ValueAt(point.x), true);
    return true;
}

bool TSlider::OnMouseUp(const TVec2& point) {
    if (dragging_) SetValue(ValueAt(point.x), true);
    // Cleared after the last SetValue, so IsDragging is still true for whatever that change sets
    // off.
    dragging_ = false;
    return true;
}

bool TSlider::KeyHit(int kind, int key) {
    if (kind == kKeyOther && key == TEvent::kLeft) {
        SetValue(value_ - kKeyStep, true);
        return true;
    }
    if (kind == kKeyOther && key == TEvent::kRight) {
        SetValue(value_ + kKeyStep, true);
        return true;
    }
    return TWindow::KeyHit(kind, key);
}

}  // namespace PG50
