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
    // Cuts across the corners, in texels: a sample at (x, y) can show a visible texel only where
    // sumMin <= x + y <= sumMax and diffMin <= x - y <= diffMax (a soft disc fills its box but not its corners).
    int width = 0, height = 0;   // 0: no cuts
    float sumMin = 0, sumMax = 0, diffMin = 0, diffMax = 0;
    bool Whole() const { return !empty && u0 <= 0 && v0 <= 0 && u1 >= 1 && v1 >= 1; }
};

// Of RGBA8 pixels, rows `pitch` bytes apart.
TVisibleBox VisibleBoxOf(const uint8_t* rgba, int width, int height, int pitch);

enum class TTrim { kUnchanged, kTrimmed, kInvisible };

// Cuts `quad` to the part of it that draws `box`. Only a parallelogram with upright texture coordinates is
// cut (its two triangles then share one mapping, so the cut quad draws the same pixels); any other quad
// is left as it is. kInvisible: the quad shows none of the picture's visible texels.
TTrim TrimQuad(TQuad& quad, const TVisibleBox& box);

// The quad's corners and texture coordinates cut across its corners by the box's diagonal cuts: a convex
// polygon of up to 8 points (drawn as a fan of triangles), 0 when nothing of it shows. The points the cuts
// keep are the quad's own. A quad TrimQuad leaves alone is given back whole.
int VisiblePolygon(const TQuad& quad, const TVisibleBox& box, TVec2 corners[8], TVec2 uv[8]);

}  // namespace PG50
