// TImage: a still or animated picture in the window.
#include "image.h"

#include "base/engine.h"
#include "base/platform.h"
#include "gfx/renderer.h"
#include "windowmanager.h"

namespace PG50 {

namespace {
const char kImageClass = 0;

// The picture to show now: an animated texture plays its "main" sequence on the engine's time.
const TTexture* PictureNow(const TTextureRef& texture, TTextureRef& frameHolder) {
    if (!texture->IsAnimated()) return texture.get();
    auto animation = std::static_pointer_cast<TAnimatedTexture>(texture);
    const uint32_t now = TPlatform::GetInstance() ? TPlatform::GetInstance()->GetTime() : 0;
    frameHolder = animation->GetFrame(animation->FrameAt("main", now, true));
    // The next frame of the animation is a picture of its own.
    TEngine::RequestRedrawIn(animation->MsUntilNextFrame(now));
    return frameHolder.get();
}
}  // namespace

const TClassId TImage::ClassId = &kImageClass;

TImage::TImage() = default;

void TImage::Init(TWindowStyle& style) {
    scale_ = style.GetNumber("scale", 1);
    SetAlpha(style.GetNumber("alpha", 1));
    tint_ = style.GetColor("color", TColor());
    stretch_ = style.GetBool("stretch", false);
    if (style.Has("texture")) texture_ = TWindowManager::GetInstance()->GetGUITexture(style.GetString("texture"));
    if (texture_ && !stretch_) {
        // A missing w or h takes the picture's size.
        SetSize(static_cast<int>(static_cast<float>(texture_->GetWidth()) * scale_),
                static_cast<int>(static_cast<float>(texture_->GetHeight()) * scale_));
    }
    TWindow::Init(style);
}

void TImage::SetTexture(const TTextureRef& texture, float scale) {
    texture_ = texture;
    scale_ = scale;
}

void TImage::Draw() {
    TWindow::Draw();
    if (!texture_ || alpha_ <= 0) return;
    TTextureRef frame;
    const TTexture* picture = PictureNow(texture_, frame);
    if (!picture || picture->GetId() == 0) return;
    const TColor color(tint_.r, tint_.g, tint_.b, tint_.a * alpha_);
    if (stretch_) {
        TRenderer::DrawImageRect(picture->GetId(), TRect(0, 0, GetWindowWidth(), GetWindowHeight()), color);
    } else {
        TRenderer::DrawImage(picture->GetId(), picture->GetWidth(), picture->GetHeight(), TVec2(0, 0), color, scale_);
    }
}

}  // namespace PG50
