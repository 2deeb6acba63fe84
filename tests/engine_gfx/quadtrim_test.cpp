// Quads cut to the visible part of their picture: the box of a picture's visible texels, and the cut quad
// drawing the same texels at the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/quadtrim.h"

using namespace PG50;

namespace {

// A picture of `w` x `h` with alpha only inside [x0, x1] x [y0, y1] (none when x1 < x0).
std::vector<uint8_t> Picture(int w, int h, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 200;
            p[3] = 1;
        }
    return rgba;
}

TQuad Upright(float x, float y, float w, float h) {
    TQuad q;
    q.corners[0] = TVec2(x, y);
    q.corners[1] = TVec2(x + w, y);
    q.corners[2] = TVec2(x + w, y + h);
    q.corners[3] = TVec2(x, y + h);
    q.uv[0] = TVec2(0, 0);
    q.uv[1] = TVec2(1, 0);
    q.uv[2] = TVec2(1, 1);
    q.uv[3] = TVec2(0, 1);
    return q;
}

// Where the quad puts texture coordinate (u, v): the mapping of the parallelogram.
TVec2 Place(const TQuad& q, float u, float v) {
    const float s = (u - q.uv[0].x) / (q.uv[1].x - q.uv[0].x), t = (v - q.uv[0].y) / (q.uv[3].y - q.uv[0].y);
    return q.corners[0] + (q.corners[1] - q.corners[0]) * s + (q.corners[3] - q.corners[0]) * t;
}

TEST(VisibleBox, IsTheVisibleTexelsWidenedByOneAndClamped) {
    struct Case {
        int w, h, x0, y0, x1, y1;
        float u0, v0, u1, v1;
        bool whole, empty;
    } cases[] = {
        {128, 96, 14, 10, 115, 82, 13 / 128.f, 9 / 96.f, 117 / 128.f, 84 / 96.f, false, false},   // a soft puff
        {64, 64, 0, 0, 63, 63, 0, 0, 1, 1, true, false},                                         // a full square
        {64, 64, 1, 1, 62, 62, 0, 0, 1, 1, true, false},                                         // one texel in: whole
        {10, 10, 4, 4, 4, 4, 3 / 10.f, 3 / 10.f, 6 / 10.f, 6 / 10.f, false, false},              // one texel
        {16, 8, 1, 0, 0, 0, 0, 0, 1, 1, false, true},                                            // nothing shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " visible " << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1);
        const std::vector<uint8_t> rgba = Picture(c.w, c.h, c.x0, c.y0, c.x1, c.y1);
        const TVisibleBox box = VisibleBoxOf(rgba.data(), c.w, c.h, c.w * 4);
        EXPECT_EQ(box.empty, c.empty);
        EXPECT_EQ(box.Whole(), c.whole);
        if (c.empty) continue;
        EXPECT_FLOAT_EQ(box.u0, c.u0);
        EXPECT_FLOAT_EQ(box.v0, c.v0);
        EXPECT_FLOAT_EQ(box.u1, c.u1);
        EXPECT_FLOAT_EQ(box.v1, c.v1);
    }
}

TEST(VisibleBox, ReadsRowsByTheirPitch) {
    // Padding bytes after each row are not pixels, even when their alpha byte is set.
    const int w = 4, h = 3, pitch = 24;
    std::vector<uint8_t> rgba(static_cast<size_t>(pitch) * h, 0);
    for (int y = 0; y < h; ++y) rgba[static_cast<size_t>(y) * pitch + 19] = 255;   // in the padding
    rgba[static_cast<size_t>(1) * pitch + 2 * 4 + 3] = 9;                           // texel (2, 1)
    const TVisibleBox box = VisibleBoxOf(rgba.data(), w, h, pitch);
    EXPECT_FLOAT_EQ(box.u0, 1 / 4.f);
    EXPECT_FLOAT_EQ(box.u1, 1.f);
    EXPECT_FLOAT_EQ(box.v0, 0.f);
    EXPECT_FLOAT_EQ(box.v1, 1.f);
}

TEST(TrimQuad, KeepsTheMappingOfEveryVisibleTexel) {
    TVisibleBox box;
    box.u0 = 0.25f, box.v0 = 0.125f, box.u1 = 0.75f, box.v1 = 0.5f;
    TQuad turned = Upright(0, 0, 1, 1);
    // Turned by 30 degrees and scaled, about (300, 200): a parallelogram.
    const float cs = 0.8660254f * 160, sn = 0.5f * 160, ch = 0.8660254f * 120, sh = 0.5f * 120;
    turned.corners[0] = TVec2(300, 200);
    turned.corners[1] = TVec2(300 + cs, 200 + sn);
    turned.corners[3] = TVec2(300 - sh, 200 + ch);
    turned.corners[2] = turned.corners[1] + turned.corners[3] - turned.corners[0];
    TQuad sub = Upright(10, 20, 64, 32);   // a frame of a sheet: texture coordinates 0.5..1 x 0..0.25
    sub.uv[0] = TVec2(0.5f, 0), sub.uv[1] = TVec2(1, 0), sub.uv[2] = TVec2(1, 0.25f), sub.uv[3] = TVec2(0.5f, 0.25f);
    for (const TQuad& original : {Upright(100, 50, 128, 96), turned, sub}) {
        TQuad cut = original;
        ASSERT_EQ(TrimQuad(cut, box), TTrim::kTrimmed);
        const float u0 = std::max(box.u0, original.uv[0].x), u1 = std::min(box.u1, original.uv[1].x);
        const float v0 = std::max(box.v0, original.uv[0].y), v1 = std::min(box.v1, original.uv[3].y);
        EXPECT_FLOAT_EQ(cut.uv[0].x, u0);
        EXPECT_FLOAT_EQ(cut.uv[2].x, u1);
        EXPECT_FLOAT_EQ(cut.uv[0].y, v0);
        EXPECT_FLOAT_EQ(cut.uv[2].y, v1);
        // Each cut corner stands where the whole quad drew that texture coordinate.
        for (int i = 0; i < 4; ++i) {
            const TVec2 want = Place(original, cut.uv[i].x, cut.uv[i].y);
            EXPECT_NEAR(cut.corners[i].x, want.x, 1e-3f) << "corner " << i;
            EXPECT_NEAR(cut.corners[i].y, want.y, 1e-3f) << "corner " << i;
        }
    }
}

TEST(TrimQuad, LeavesAloneWhatItCannotCutExactly) {
    TVisibleBox box;
    box.u0 = 0.25f, box.v0 = 0.25f, box.u1 = 0.75f, box.v1 = 0.75f;
    TQuad mirrored = Upright(0, 0, 50, 50);   // texture coordinates run right to left
    std::swap(mirrored.uv[0], mirrored.uv[1]);
    std::swap(mirrored.uv[2], mirrored.uv[3]);
    TQuad skewed = Upright(0, 0, 50, 50);     // not a parallelogram: its two triangles map differently
    skewed.corners[2] = TVec2(70, 60);
    TQuad whole = Upright(0, 0, 50, 50);
    TQuad middle = Upright(0, 0, 50, 50);     // draws only the visible middle of its picture already
    for (int i = 0; i < 4; ++i) middle.uv[i] = TVec2(i == 1 || i == 2 ? 0.6f : 0.4f, i >= 2 ? 0.6f : 0.4f);
    struct Case {
        const char* what;
        TQuad quad;
        TVisibleBox box;
    } cases[] = {{"mirrored", mirrored, box}, {"skewed", skewed, box}, {"whole picture", whole, TVisibleBox()}, {"inside the box", middle, box}};
    for (const Case& c : cases) {
        TQuad q = c.quad;
        EXPECT_EQ(TrimQuad(q, c.box), TTrim::kUnchanged) << c.what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(q.corners[i].x, c.quad.corners[i].x) << c.what;
            EXPECT_EQ(q.corners[i].y, c.quad.corners[i].y) << c.what;
        }
    }
}

TEST(TrimQuad, AQuadOfOnlyTransparentTexelsIsInvisible) {
    TVisibleBox box;
    box.u0 = 0.5f, box.v0 = 0.5f, box.u1 = 1, box.v1 = 1;
    TQuad corner = Upright(0, 0, 20, 20);   // the top-left quarter of the picture: all transparent
    for (int i = 0; i < 4; ++i) corner.uv[i] = corner.uv[i] * 0.5f;
    EXPECT_EQ(TrimQuad(corner, box), TTrim::kInvisible);
    TVisibleBox none;
    none.empty = true;
    TQuad q = Upright(0, 0, 20, 20);
    EXPECT_EQ(TrimQuad(q, none), TTrim::kInvisible);
}

}  // namespace

namespace {

// A disc of radius `r` texels in the middle of a `w` x `h` picture.
std::vector<uint8_t> Disc(int w, int h, float r) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) < r) rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = 100;
    return rgba;
}

// Twice the signed area of triangle (a, b, p): which side of a->b the point lies on.
float Side(TVec2 a, TVec2 b, TVec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

TEST(VisiblePolygon, CutsTheCornersOfADiscYetKeepsEverySampleThatCanSeeIt) {
    const int w = 64, h = 64;
    const std::vector<uint8_t> rgba = Disc(w, h, 32);
    const TVisibleBox box = VisibleBoxOf(rgba.data(), w, h, w * 4);
    ASSERT_TRUE(box.Whole());   // the disc nearly fills its picture: no box to cut to, only the corners
    TQuad q = Upright(100, 100, 128, 128);   // two output pixels a texel
    TVec2 corners[8], uv[8];
    const int n = VisiblePolygon(q, box, corners, uv);
    ASSERT_EQ(n, 8);
    // Convex, in the quad's turning order, and each point where the quad put its texture coordinate.
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(Side(corners[i], corners[(i + 1) % n], corners[(i + 2) % n]), 0) << i;
        const TVec2 want = Place(q, uv[i].x, uv[i].y);
        EXPECT_NEAR(corners[i].x, want.x, 1e-3f);
        EXPECT_NEAR(corners[i].y, want.y, 1e-3f);
    }
    // Every sample on the picture whose linear filter reads a visible texel lies inside the polygon.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) continue;
            for (float dx : {-0.99f, 0.99f})
                for (float dy : {-0.99f, 0.99f}) {
                    const float sx = std::clamp(x + 0.5f + dx, 0.0f, float(w)), sy = std::clamp(y + 0.5f + dy, 0.0f, float(h));
                    const TVec2 p = Place(q, sx / w, sy / h);
                    for (int i = 0; i < n; ++i) ASSERT_GE(Side(corners[i], corners[(i + 1) % n], p), -1e-3f) << x << "," << y;
                }
        }
    // The corners are gone: the polygon is well under the square.
    float area = 0;
    for (int i = 1; i + 1 < n; ++i) area += Side(corners[0], corners[i], corners[i + 1]) / 2;
    EXPECT_LT(area, 0.9f * 128 * 128);
}

TEST(VisiblePolygon, GivesOtherQuadsBackAsTheyAre) {
    const std::vector<uint8_t> rgba = Disc(32, 32, 14);
    const TVisibleBox disc = VisibleBoxOf(rgba.data(), 32, 32, 32 * 4);
    TQuad skewed = Upright(0, 0, 50, 50);
    skewed.corners[2] = TVec2(70, 60);
    struct Case {
        const char* what;
        TQuad quad;
        TVisibleBox box;
    } cases[] = {{"a picture without cuts", Upright(3, 4, 50, 60), TVisibleBox()}, {"not a parallelogram", skewed, disc}};
    for (const Case& c : cases) {
        TVec2 corners[8], uv[8];
        ASSERT_EQ(VisiblePolygon(c.quad, c.box, corners, uv), 4) << c.what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(corners[i].x, c.quad.corners[i].x) << c.what;
            EXPECT_EQ(corners[i].y, c.quad.corners[i].y) << c.what;
            EXPECT_EQ(uv[i].x, c.quad.uv[i].x) << c.what;
        }
    }
}

}  // namespace
