// TSlider: a horizontal value 0..1 set by dragging its knob or clicking its track. While it moves it sends
// a kSliderMoved message (type 9) with its name and value up its parent chain, and runs its command.
// Style keys: value (default 0), track, trackfill (the track's filled part, left of the knob) and knob
// (pictures), knobwidth (default: the knob picture's width, else 16), command.
#pragma once

#include "window.h"

namespace PG50 {

class TSlider : public TWindow {
public:
    static const TClassId ClassId;

    TSlider();
    const char* GetTypeName() const override { return "TSlider"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId || TWindow::IsKindOf(id); }

    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(const TVec2& point) override;
    bool OnMouseUp(const TVec2& point) override;
    bool OnMouseMove(const TVec2& point) override;
    // Left and right move a focused slider by a twentieth.
    bool KeyHit(int kind, int key) override;
    bool IsFocusable() const override { return true; }

    // Clamped to 0..1. With notify, a change sends the message and runs the command.
    void SetValue(float value, bool notify = true);
    float GetValue() const { return value_; }
    bool IsDragging() const { return dragging_; }
    // The value a point of the window stands for (the knob's centre under the point).
    float ValueAt(float x) const;

private:
    float value_ = 0;
    bool dragging_ = false;
    int knobWidth_ = 16;
    TTextureRef track_, trackFill_, knob_;
};

}  // namespace PG50
