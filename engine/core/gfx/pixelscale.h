// How finely the display shows a layout pixel: the size text is rasterized at and the picture set it calls for.
// Layouts stay in the 1024 x 768 display; only the pixels behind them change.
#pragma once

namespace PG50 {

// From this many drawable pixels per layout pixel on, the 2x pictures are drawn: below it they would be
// shrunk by more than they gain.
constexpr float kTwoXFromScale = 1.5f;
constexpr float kMinPixelScale = 0.25f;
constexpr float kMaxPixelScale = 8.0f;

// The drawable pixels one layout pixel spans along the axis that enlarges it most. Letterboxed, both axes take
// the smaller of width / 1024 and height / 768 (the bars take the rest); stretched, each axis has its own and
// the larger one counts, so no axis shows a picture enlarged past its pixels when the other set has them.
// Clamped to kMinPixelScale..kMaxPixelScale; a drawable of no size counts as 1.
float pfPixelScaleFor(int drawableWidth, int drawableHeight, bool letterbox);
// The open display's scale (its backend's drawable and the platform's letterbox switch); 1 without a display.
float pfPixelScale();
// The picture set a scale calls for: 2 from kTwoXFromScale on, else 1.
int pfPictureSetFor(float pixelScale);

}  // namespace PG50
