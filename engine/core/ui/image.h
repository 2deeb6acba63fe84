// TImage: a picture in the window. Style keys: texture (a data name), scale (default 1), alpha,
// color (a tint), stretch (true: the picture fills the rectangle; otherwise it is drawn at its own size
// times the scale from the top-left corner, and a missing w or h takes that size).
#pragma once

#include "gfx/texture.h"
#include "window.h"

namespace PG50 {

class TImage : public TWindow {
public:
    static const TClassId ClassId;

    TImage();
    const char* GetTypeName() const override { return "TImage"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId || TWindow::IsKindOf(id); }

    void Init(TWindowStyle& style) override;
    void Draw() override;

    // A new picture at `scale`; an empty ref shows nothing.
    void SetTexture(const TTextureRef& texture, float scale = 1);
    const TTextureRef& GetTexture() const { return texture_; }
    float GetScale() const { return scale_; }
    void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    float GetAlpha() const { return alpha_; }
    void SetColor(const TColor& color) { tint_ = color; }
    void SetStretch(bool stretch) { stretch_ = stretch; }

private:
    TTextureRef texture_;
    float scale_ = 1;
    float alpha_ = 1;
    TColor tint_;
    bool stretch_ = false;
};

}  // namespace PG50
