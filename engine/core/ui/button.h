// TButton: a push button or a toggle (check box). A click (press and release over the button) runs its Lua
// command with the button as context and sends kButtonPressed (push) or kButtonToggled (toggle) to its
// parents. Toggles of one "group" inside one modal window behave as radio buttons.
// Style keys: label, font, fontsize, textcolor, toggle (true: a toggle), on (its first state), group,
// command, and the pictures up, down, hover, disabled (push) or off, on (toggle; "onhover", "offhover"
// optional). Without pictures it is drawn as filled rectangles with its label. A label too wide for the button
// shrinks to fit, down to TTextGraphic::DefaultShrinkFloor of its size.
#pragma once

#include <memory>

#include "text/textgraphic.h"
#include "window.h"

namespace PG50 {

class TButton : public TWindow {
public:
    static const TClassId ClassId;

    TButton();
    ~TButton() override;
    const char* GetTypeName() const override { return "TButton"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId || TWindow::IsKindOf(id); }

    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(const TVec2& point) override;
    bool OnMouseUp(const TVec2& point) override;
    bool OnMouseMove(const TVec2& point) override;
    bool OnMouseLeave() override;
    void OnResize() override;
    // Enter and space click a focused button.
    bool KeyHit(int kind, int key) override;
    bool IsFocusable() const override { return true; }

    bool IsToggle() const { return toggle_; }
    void SetToggle(bool toggle) { toggle_ = toggle; }
    // A toggle's state; turning a grouped toggle on turns the others of its group off. No command runs.
    void SetOn(bool on);
    bool GetOn() const { return on_; }
    const str& GetGroup() const { return group_; }
    void SetLabel(const str& label);
    const str& GetLabel() const { return label_; }
    bool IsPressed() const { return pressed_; }
    bool IsHovered() const { return hover_; }
    // The laid-out label (layout checks read it); null without a label.
    const TTextGraphic* GetLabelGraphic() const { return labelGraphic_.get(); }
    // A centred label keeps this far from both edges, clear of a picture's rounded ends.
    static constexpr int kLabelInset = 12;

    // What a click does: toggles flip, the command runs, the message goes up. Also for the keyboard and tests.
    void Click();

private:
    TTextureRef PictureNow() const;
    bool IsCheckBox() const;      // a toggle without pictures
    TRect CheckBoxRect() const;
    int LabelLeft() const;        // where the label starts: beside the check box, else kLabelInset

    bool toggle_ = false;
    bool on_ = false;
    bool pressed_ = false;
    bool hover_ = false;
    str group_;
    str label_;
    str fontName_;
    int fontSize_ = 0;
    TColor textColor_;
    TTextureRef up_, down_, hoverPic_, disabled_, onPic_, offPic_, onHover_, offHover_;
    std::unique_ptr<TTextGraphic> labelGraphic_;
};

}  // namespace PG50
