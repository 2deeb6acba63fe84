#include "quadtrim.h"

#include <algorithm>
#include <cmath>

namespace PG50 {

TVisibleBox VisibleBoxOf(const uint8_t* rgba, int width, int height, int pitch) {
    TVisibleBox box;
    if (!rgba || width <= 0 || height <= 0) return box;
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    int sum0 = width + height, sum1 = -1, diff0 = width, diff1 = -height;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < width; ++x) {
            if (row[4 * x + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            sum0 = std::min(sum0, x + y);
            sum1 = std::max(sum1, x + y);
            diff0 = std::min(diff0, x - y);
            diff1 = std::max(diff1, x - y);
        }
    }
    if (x1 < 0) {
        box.empty = true;
        return box;
    }
    // One transparent texel more on each side: a sample between it and the first visible one blends them.
    box.u0 = static_cast<float>(std::max(x0 - 1, 0)) / static_cast<float>(width);
    box.v0 = static_cast<float>(std::max(y0 - 1, 0)) / static_cast<float>(height);
    box.u1 = static_cast<float>(std::min(x1 + 2, width)) / static_cast<float>(width);
    box.v1 = static_cast<float>(std::min(y1 + 2, height)) / static_cast<float>(height);
    // Linear filtering reads the texels within one texel of a sample in each direction: texel (i, j), centred
    // at (i + 0.5, j + 0.5), reaches samples whose x + y lies within 2 of i + j + 1, and x - y within 2 of i - j.
    box.width = width;
    box.height = height;
    box.sumMin = static_cast<float>(sum0) - 1;
    box.sumMax = static_cast<float>(sum1) + 3;
    box.diffMin = static_cast<float>(diff0) - 2;
    box.diffMax = static_cast<float>(diff1) + 2;
    return box;
}

namespace {

// Texture coordinates that are meant to be equal, and corners that close a parallelogram to well under a
// pixel (a turned sprite's corners carry float rounding).
bool Near(float a, float b, float within = 1e-5f) { return std::fabs(a - b) <= within; }
constexpr float kCornerSlack = 0.01f;

// Only such a quad is cut: its two triangles share one mapping, so any part of it draws the same pixels.
bool UprightParallelogram(const TQuad& quad) {
    const TVec2* c = quad.corners;
    const TVec2* uv = quad.uv;
    // Upright texture coordinates, in the corners' order: top-left, top-right, bottom-right, bottom-left.
    const float ua = uv[0].x, ub = uv[1].x, va = uv[0].y, vb = uv[3].y;
    if (!(ua < ub && va < vb) || !Near(uv[2].x, ub) || !Near(uv[3].x, ua) || !Near(uv[1].y, va) || !Near(uv[2].y, vb))
        return false;
    return Near(c[0].x + c[2].x, c[1].x + c[3].x, kCornerSlack) && Near(c[0].y + c[2].y, c[1].y + c[3].y, kCornerSlack);
}

}  // namespace

TTrim TrimQuad(TQuad& quad, const TVisibleBox& box) {
    if (box.Whole()) return TTrim::kUnchanged;
    if (!UprightParallelogram(quad)) return TTrim::kUnchanged;
    const TVec2* c = quad.corners;
    const TVec2* uv = quad.uv;
    const float ua = uv[0].x, ub = uv[1].x, va = uv[0].y, vb = uv[3].y;
    if (box.empty) return TTrim::kInvisible;
    const float s0 = std::max(0.0f, (box.u0 - ua) / (ub - ua)), s1 = std::min(1.0f, (box.u1 - ua) / (ub - ua));
    const float t0 = std::max(0.0f, (box.v0 - va) / (vb - va)), t1 = std::min(1.0f, (box.v1 - va) / (vb - va));
    if (!(s0 < s1 && t0 < t1)) return TTrim::kInvisible;
    if (s0 <= 0 && t0 <= 0 && s1 >= 1 && t1 >= 1) return TTrim::kUnchanged;
    // The parallelogram's point at (s, t) along its sides from the top-left corner.
    const auto at = [&](float s, float t) { return c[0] + (c[1] - c[0]) * s + (c[3] - c[0]) * t; };
    const TVec2 corners[4] = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
    const float u0 = ua + (ub - ua) * s0, u1 = ua + (ub - ua) * s1, v0 = va + (vb - va) * t0, v1 = va + (vb - va) * t1;
    const TVec2 uvs[4] = {TVec2(u0, v0), TVec2(u1, v0), TVec2(u1, v1), TVec2(u0, v1)};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i] = corners[i];
        quad.uv[i] = uvs[i];
    }
    return TTrim::kTrimmed;
}

namespace {

struct TPoint {
    TVec2 at, uv;
};

// Keeps the part of a convex polygon where a * u + b * v >= c.
int ClipPolygon(const TPoint* in, int n, float a, float b, float c, TPoint* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const TPoint& p = in[i];
        const TPoint& q = in[(i + 1) % n];
        const float dp = a * p.uv.x + b * p.uv.y - c, dq = a * q.uv.x + b * q.uv.y - c;
        if (dp >= 0) out[m++] = p;
        if ((dp >= 0) != (dq >= 0)) {
            const float t = dp / (dp - dq);
            out[m++] = TPoint{p.at + (q.at - p.at) * t, p.uv + (q.uv - p.uv) * t};
        }
    }
    return m;
}

}  // namespace

int VisiblePolygon(const TQuad& quad, const TVisibleBox& box, TVec2 corners[8], TVec2 uv[8]) {
    TPoint a[8], b[8];
    for (int i = 0; i < 4; ++i) a[i] = TPoint{quad.corners[i], quad.uv[i]};
    int n = 4;
    if (box.width > 0 && box.height > 0 && !box.empty && UprightParallelogram(quad)) {
        const float w = static_cast<float>(box.width), h = static_cast<float>(box.height);
        // In texture coordinates: x = u * w, y = v * h.
        n = ClipPolygon(a, n, w, h, box.sumMin, b);
        n = ClipPolygon(b, n, -w, -h, -box.sumMax, a);
        n = ClipPolygon(a, n, w, -h, box.diffMin, b);
        n = ClipPolygon(b, n, -w, h, -box.diffMax, a);
    }
    if (n < 3) return 0;
    for (int i = 0; i < n; ++i) {
        corners[i] = a[i].at;
        uv[i] = a[i].uv;
    }
    return n;
}

}  // namespace PG50
