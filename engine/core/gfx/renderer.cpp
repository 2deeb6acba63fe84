// 2D drawing: offsets, clip rectangles and transformed pictures, sent to the backend as quads.
#include "renderer.h"

#include <algorithm>
#include <cmath>

#include "base/debug.h"
#include "base/display.h"
#include "base/platform.h"

namespace PG50 {

namespace {

// Turns rectangles, images and transformed textures into backend calls in display coordinates.
// Begin2d and End2d bracket the drawing: each Begin2d marks the heights of the offset and clip
// stacks, and its End2d cuts them back to that mark. Stack entries are already combined with the
// ones below, so only the top entry matters when drawing. The textured paths all end in DrawQuad,
// which adds the offset, may cull, and counts what it sends. All state is static and shared by
// every caller, without locking.
constexpr int kMaxDepth = 1024;

// What a Begin2d found, so that its End2d can put it back.
struct Mark {
    // Stack heights, not contents: entries pushed later lie above them and can simply be cut off.
    size_t offsets;
    size_t clips;
};
std::vector<Mark> gMarks;
bool gCulling = false;

TRect Intersect(const TRect& a, const TRect& b) {
    TRect r(std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2));
    // Rectangles that do not meet would come out inverted; they collapse to zero size instead. For
    // x ranges 0..100 and 200..300 the result is 200..200.
    if (r.x2 < r.x1) r.x2 = r.x1;
    if (r.y2 < r.y1) r.y2 = r.y1;
    return r;
}

TColor WithAlpha(const TColor& c, float alpha) { return TColor(c.r, c.g, c.b, c.a * alpha); }

}  // namespace

int TRenderer::depth_ = 0;
std::vector<TVec2> TRenderer::offsets_;
std::vector<TRect> TRenderer::clips_;
TRenderer::Stats TRenderer::stats_;

TBackend* TRenderer::Backend() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetBackend() : nullptr;
}

void TRenderer::Begin2d() {
    // Brackets nest a few deep at most; thousands mean a Begin2d without End2d every frame. Start afresh
    // rather than let the marks grow without end.
    if (depth_ >= kMaxDepth) {
        pfWriteDbg("!E! TRenderer::Begin2d: brackets left open; the renderer starts afresh");
        Reset();
    }
    if (depth_ == 0) {
        // Read once per bracket: the switch is set at start and a map lookup per quad would cost more.
        TPlatform* platform = TPlatform::GetInstance();
        // Nested brackets keep the outermost one's value, so a change of the switch takes effect
        // at the next outermost Begin2d.
        gCulling = platform && platform->IsEnabled(TPlatform::kSoftwareTextureCulling);
    }
    ++depth_;
    // gMarks grows and shrinks together with depth_, which is why End2d may call back() once it
    // has seen a depth above 0.
    gMarks.push_back(Mark{offsets_.size(), clips_.size()});
}

void TRenderer::End2d() {
    if (depth_ == 0) return;   // an End2d without Begin2d changes nothing
    --depth_;
    const Mark mark = gMarks.back();
    gMarks.pop_back();
    // The min keeps resize from growing the stack with zero offsets when the bracket popped more
    // than it pushed.
    offsets_.resize(std::min(offsets_.size(), mark.offsets));
    if (clips_.size() > mark.clips) {
        clips_.resize(mark.clips);
        // The backend holds its own clip, so it must be told whenever the top of the stack
        // changes.
        ApplyClip();
    }
}

void TRenderer::Reset() {
    // Remembered before the stack is emptied, so that the backend's clip is lifted only if one was
    // set.
    const bool clipped = !clips_.empty();
    depth_ = 0;
    gMarks.clear();
    offsets_.clear();
    clips_.clear();
    if (clipped) ApplyClip();
    ResetStats();
}

// Stores the running sum: pushing (10, 0) and then (5, 5) leaves (15, 5) on top, and a pop returns
// to (10, 0) without subtraction.
void TRenderer::PushOffset(TVec2 offset) { offsets_.push_back(GetOffset() + offset); }

void TRenderer::PopOffset() {
    if (!offsets_.empty()) offsets_.pop_back();
}

TVec2 TRenderer::GetOffset() { return offsets_.empty() ? TVec2() : offsets_.back(); }

void TRenderer::PushClip(const TRect& rect) {
    const TVec2 o = GetOffset();
    // The offset is rounded once and added to both edges, so the clip keeps its width and height
    // under a fractional offset.
    const int dx = static_cast<int>(std::lround(o.x)), dy = static_cast<int>(std::lround(o.y));
    TRect display(rect.x1 + dx, rect.y1 + dy, rect.x2 + dx, rect.y2 + dy);
    // A nested clip can only narrow the one around it. The result is in display coordinates, so
    // offsets pushed later do not move it.
    if (!clips_.empty()) display = Intersect(display, clips_.back());
    clips_.push_back(display);
    ApplyClip();
}

void TRenderer::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ApplyClip();
}

bool TRenderer::GetClip(TRect& rect) {
    if (clips_.empty()) return false;
    rect = clips_.back();
    return true;
}

void TRenderer::ApplyClip() {
    TBackend* backend = Backend();
    if (backend == nullptr) return;
    // A null pointer tells the backend to draw without a clip.
    backend->SetClip(clips_.empty() ? nullptr : &clips_.back());
}

void TRenderer::FillRect(const TRect& rect, const TColor& color) {
    TBackend* backend = Backend();
    if (backend == nullptr || color.a <= 0 || rect.GetWidth() <= 0 || rect.GetHeight() <= 0) return;
    const TVec2 o = GetOffset();
    const int dx = static_cast<int>(std::lround(o.x)), dy = static_cast<int>(std::lround(o.y));
    backend->FillRect(TRect(rect.x1 + dx, rect.y1 + dy, rect.x2 + dx, rect.y2 + dy), color);
    ++stats_.rects;
}

void TRenderer::DrawQuad(BackendTextureId id, const TQuad& quad, const TColor& color, BlendMode blend) {
    TBackend* backend = Backend();
    if (backend == nullptr || id == 0 || color.a <= 0) return;
    TQuad placed = quad;
    const TVec2 o = GetOffset();
    // Quads keep the fractional part of the offset, unlike FillRect and PushClip, which round to
    // whole pixels.
    for (TVec2& corner : placed.corners) corner += o;
    if (gCulling) {
        // The bounding box of the four corners stands for the quad, so a rotated one may be drawn
        // although only its box touches the visible area, but a visible one is not dropped.
        float minX = placed.corners[0].x, maxX = minX, minY = placed.corners[0].y, maxY = minY;
        for (const TVec2& c : placed.corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        TRect visible(0, 0, kDisplayWidth, kDisplayHeight);
        if (!clips_.empty()) visible = Intersect(visible, clips_.back());
        // Touching an edge counts as outside: a quad ending at x = 0 covers no pixel of a display
        // that starts there.
        if (maxX <= visible.x1 || minX >= visible.x2 || maxY <= visible.y1 || minY >= visible.y2) {
            ++stats_.culled;
            return;
        }
    }
    backend->DrawQuad(id, placed, color, blend);
    ++stats_.quads;
}

void TRenderer::DrawTexture(const TTexture& texture, const TDrawSpec& spec) {
    const float w = static_cast<float>(texture.GetWidth()), h = static_cast<float>(texture.GetHeight());
    // Without a hot spot the picture is centred on the matrix origin: a 64 x 32 texture spans
    // -32..32 by -16..16, so it turns and scales about its middle.
    float left = -w / 2, top = -h / 2;
    if (spec.flags & TDrawSpec::kHotSpot) {
        // The hot spot, measured from the top left corner, becomes the origin instead.
        left = -spec.hotSpot.x;
        top = -spec.hotSpot.y;
    }
    TQuad quad;
    // Corners run clockwise from the top left, and kUv must keep the same order or the picture
    // would appear twisted.
    const TVec2 local[4] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
    static constexpr TVec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        // The matrix works on local corners first; DrawQuad adds the offset afterwards, so the
        // offset is not rotated or scaled.
        quad.corners[i] = spec.matrix.Transform(local[i]);
        quad.uv[i] = kUv[i];
    }
    const BlendMode blend = (spec.flags & TDrawSpec::kAdditive) ? BlendMode::kAdditive : BlendMode::kAlpha;
    DrawQuad(texture.GetId(), quad, WithAlpha(spec.color, spec.alpha), blend);
}

void TRenderer::DrawImage(BackendTextureId id, int width, int height, TVec2 topLeft, const TColor& color,
                          float scale, BlendMode blend) {
    // Scaling grows the picture right and down from topLeft, which stays fixed.
    const float w = static_cast<float>(width) * scale, h = static_cast<float>(height) * scale;
    TQuad quad;
    quad.corners[0] = topLeft;
    quad.corners[1] = topLeft + TVec2(w, 0);
    quad.corners[2] = topLeft + TVec2(w, h);
    quad.corners[3] = topLeft + TVec2(0, h);
    quad.uv[0] = {0, 0};
    quad.uv[1] = {1, 0};
    quad.uv[2] = {1, 1};
    quad.uv[3] = {0, 1};
    DrawQuad(id, quad, color, blend);
}

// Stretches the whole texture over rect, whatever its own size.
void TRenderer::DrawImageRect(BackendTextureId id, const TRect& rect, const TColor& color, BlendMode blend) {
    TQuad quad;
    const float l = static_cast<float>(rect.x1), t = static_cast<float>(rect.y1);
    const float r = static_cast<float>(rect.x2), b = static_cast<float>(rect.y2);
    quad.corners[0] = {l, t};
    quad.corners[1] = {r, t};
    quad.corners[2] = {r, b};
    quad.corners[3] = {l, b};
    quad.uv[0] = {0, 0};
    quad.uv[1] = {1, 0};
    quad.uv[2] = {1, 1};
    quad.uv[3] = {0, 1};
    DrawQuad(id, quad, color, blend);
}

}  // namespace PG50
