// The display's pixel scale, read from the backend's drawable each time it is asked: a window that was
// resized or moved to another screen answers for where it is now.
#include "pixelscale.h"

#include <algorithm>

#include "base/display.h"
#include "base/platform.h"

namespace PG50 {

float pfPixelScaleFor(int drawableWidth, int drawableHeight, bool letterbox) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return 1.0f;
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(kDisplayWidth);
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(kDisplayHeight);
    const float scale = letterbox ? std::min(sx, sy) : std::max(sx, sy);
    return std::clamp(scale, kMinPixelScale, kMaxPixelScale);
}

float pfPixelScale() {
    const TPlatform* platform = TPlatform::GetInstance();
    if (platform == nullptr || platform->GetBackend() == nullptr || !platform->IsDisplayOpen()) return 1.0f;
    int width = 0, height = 0;
    platform->GetBackend()->GetDrawableSize(width, height);
    return pfPixelScaleFor(width, height, platform->IsLetterbox());
}

int pfPictureSetFor(float pixelScale) { return pixelScale >= kTwoXFromScale ? 2 : 1; }

}  // namespace PG50
