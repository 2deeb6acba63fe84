// A quad cut down to the part of its picture that can show: the transparent margin round a soft particle or
// a glow costs a software rasterizer as much as its visible middle, and changes no pixel.
#pragma once

#include <cstdint>

#include "base/backend.h"

namespace PG50 {

// The part of a picture that can reach the screen, in texture coordinates 0..1: the box of its texels with
// any alpha, widened by one texel, so that linear filtering outside it samples transparent texels only.
struct TVisibleBox {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool empty = false;   // no texel shows at all
    bool Whole() const { return !empty && u0 <= 0 && v0 <= 0 && u1 >= 1 && v1 >= 1; }
};

// Of RGBA8 pixels, rows `pitch` bytes apart.
TVisibleBox VisibleBoxOf(const uint8_t* rgba, int width, int height, int pitch);

enum class TTrim { kUnchanged, kTrimmed, kInvisible };

// Cuts `quad` to the part of it that draws `box`. Only a parallelogram with upright texture coordinates is
// cut (its two triangles then share one mapping, so the cut quad draws the same pixels); any other quad
// is left as it is. kInvisible: the quad shows none of the picture's visible texels.
TTrim TrimQuad(TQuad& quad, const TVisibleBox& box);

}  // namespace PG50
