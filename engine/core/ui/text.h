// TText: a block of marked-up text (TTextGraphic) in the window's rectangle.
// Style keys: text, font (a data name; default the engine's font), fontsize (0: the font's own), color
// (also "fontcolor"), alpha, align ("left", "centre"/"center", "right"), valign ("top", "centre"),
// wrap (default true), plain (true: no markup, for text a player typed), shrink (true: a text too big for the
// box is laid out smaller, down to TTextGraphic::DefaultShrinkFloor) or minfontsize (the same, to that size).
#pragma once

#include <memory>

#include "text/textgraphic.h"
#include "window.h"

namespace PG50 {

class TText : public TWindow {
public:
    static const TClassId ClassId;

    TText();
    ~TText() override;
    const char* GetTypeName() const override { return "TText"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId || TWindow::IsKindOf(id); }

    void Init(TWindowStyle& style) override;
    void Draw() override;
    void OnResize() override;

    void SetText(const str& text);
    const str& GetText() const;
    // Multiplies every colour of the text; 0 draws nothing.
    void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    float GetAlpha() const { return alpha_; }
    void SetColor(const TColor& color);
    const TColor& GetColor() const;
    void SetFont(const str& fontName, int fontSize);
    void SetTextFlags(uint32_t flags);   // TTextGraphic flags
    TTextGraphic& GetTextGraphic() { return *graphic_; }

private:
    std::unique_ptr<TTextGraphic> graphic_;
    float alpha_ = 1;
};

}  // namespace PG50
