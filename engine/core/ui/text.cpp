// TText: marked-up text laid out in the window's rectangle.
#include "text.h"

#include "gfx/renderer.h"

namespace PG50 {

namespace {
// Passes style keys and setters on to one TTextGraphic, which holds the text, font, colour and
// layout flags; the window itself keeps only the alpha. OnResize gives the graphic the window's
// size as its box, and Draw paints it from the top-left corner.
const char kTextClass = 0;
}

const TClassId TText::ClassId = &kTextClass;

// Created here with empty text, so the setters and getters have a graphic to work on even before
// Init.
TText::TText() : graphic_(std::make_unique<TTextGraphic>(str(), 0, 0, 0, str(), 0, TColor())) {}

TText::~TText() = default;

void TText::Init(TWindowStyle& style) {
    uint32_t flags = 0;
    const str align = style.GetString("align", "left");
    // Left and top have no flag: an unknown value falls back to them.
    if (align == "centre" || align == "center") flags |= TTextGraphic::kAlignCentre;
    else if (align == "right") flags |= TTextGraphic::kAlignRight;
    const str valign = style.GetString("valign", "top");
    if (valign == "centre" || valign == "center") flags |= TTextGraphic::kVCentre;
    if (!style.GetBool("wrap", true)) flags |= TTextGraphic::kNoWrap;
    if (style.GetBool("plain", false)) flags |= TTextGraphic::kPlain;
    graphic_->SetFlags(flags);
    // Set before the shrink floor, since the default floor is worked out from the graphic's
    // current font size.
    if (style.Has("font") || style.Has("fontsize")) SetFont(style.GetString("font"), style.GetInt("fontsize", 0));
    // A text that may come out longer in another language: smaller, down to a readable floor, rather than cut.
    if (style.Has("minfontsize")) graphic_->SetShrinkFloor(style.GetInt("minfontsize", 0));
    else if (style.GetBool("shrink", false))
        graphic_->SetShrinkFloor(TTextGraphic::DefaultShrinkFloor(graphic_->GetFontSize()));
    // "color" wins over "fontcolor"; with neither, the graphic keeps the colour it has.
    const TColor color = style.GetColor("color", style.GetColor("fontcolor", graphic_->GetColor()));
    graphic_->SetColor(color);
    SetAlpha(style.GetNumber("alpha", 1));
    if (style.Has("text")) graphic_->SetText(style.GetString("text"));
    TWindow::Init(style);
}

void TText::OnResize() { graphic_->SetBox(GetWindowWidth(), GetWindowHeight()); }

void TText::Draw() {
    TWindow::Draw();
    // Comes after the base class has drawn, so an empty or fully transparent text skips only the
    // text.
    if (alpha_ <= 0 || graphic_->GetText().empty()) return;
    graphic_->Draw(TVec2(0, 0), static_cast<uint32_t>(GetWindowHeight()), 1, alpha_);
}

void TText::SetText(const str& text) { graphic_->SetText(text); }
const str& TText::GetText() const { return graphic_->GetText(); }
void TText::SetColor(const TColor& color) { graphic_->SetColor(color); }
const TColor& TText::GetColor() const { return graphic_->GetColor(); }
void TText::SetFont(const str& fontName, int fontSize) { graphic_->SetFont(fontName, fontSize); }
void TText::SetTextFlags(uint32_t flags) { graphic_->SetFlags(flags); }

}  // namespace PG50
