// 2D drawing: offsets, clip rectangles and transformed pictures, sent to the backend as quads.
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/debug.h"
#include "base/display.h"
#include "base/platform.h"

namespace PG50 {

namespace {

// The most brackets that may be open at once; the Begin2d that finds this many open resets the
// renderer before it opens its own.
constexpr int kMaxDepth = 1024;

// What a Begin2d found, so that its End2d can put it back.
struct Mark {
    // The sizes of the two stacks on entry, not their contents: End2d cuts back to them, so
    // entries pushed inside the bracket go, but an older one popped inside it does not return.
    size_t offsets;
    size_t clips;
};
// One mark for each open bracket, pushed and popped together with depth_. During a probe depth_
// restarts at 0 while the outer marks stay underneath, so this can hold more marks than depth_
// says.
std::vector<Mark> gMarks;
bool gCulling = false;

// Rectangles that do not meet give a zero size, never a negative one: 0..100 with 150..200 yields
// 150..100, which is pulled to 150..150.
TRect Intersect(const TRect& a, const TRect& b) {
    TRect r(std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2));
    if (r.x2 < r.x1) r.x2 = r.x1;
    if (r.y2 < r.y1) r.y2 = r.y1;
    return r;
}

TColor WithAlpha(const TColor& c, float alpha) { return TColor(c.r, c.g, c.b, c.a * alpha); }

// The picture number takes whole 32-bit words: a float counts by its bits, so any move at all changes it.
uint64_t MixWord(uint64_t h, uint32_t word) {
    h ^= word;
    // The multiplication makes the order of the words count, and since it carries only towards the
    // high bits, the shift below folds those back into the low ones.
    h *= 0x100000001b3ull;
    return h ^ (h >> 29);
}
uint64_t MixFloat(uint64_t h, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return MixWord(h, bits);
}
uint64_t MixInt(uint64_t h, int v) { return MixWord(h, static_cast<uint32_t>(v)); }
uint64_t MixClip(uint64_t h, const std::vector<TRect>& clips) {
    // Without a clip one fixed word stands in for the four edges, so that the same call clipped
    // and unclipped can be told apart.
    if (clips.empty()) return MixWord(h, 0x7fffffffu);
    const TRect& c = clips.back();
    return MixInt(MixInt(MixInt(MixInt(h, c.x1), c.y1), c.x2), c.y2);
}

}  // namespace

int TRenderer::depth_ = 0;
std::vector<TVec2> TRenderer::offsets_;
std::vector<TRect> TRenderer::clips_;
TRenderer::Stats TRenderer::stats_;
uint64_t TRenderer::picture_ = TRenderer::kPictureSeed;
bool TRenderer::probing_ = false;

// Null when there is no platform; the draw calls then return before they count anything into the
// picture number.
TBackend* TRenderer::Backend() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetBackend() : nullptr;
}

void TRenderer::Begin2d() {
    // Brackets nest a few deep at most; thousands mean a Begin2d without End2d every frame. Start afresh
    // rather than let the marks grow without end.
    if (depth_ >= kMaxDepth) {
        pfWriteDbg("!E! TRenderer::Begin2d: brackets left open; the renderer starts afresh");
        // Reset puts depth_ back to 0, so the test below reads the culling switch again for this
        // new outermost bracket.
        Reset();
    }
    if (depth_ == 0) {
        // Read once per bracket: the switch is set at start and a map lookup per quad would cost more.
        TPlatform* platform = TPlatform::GetInstance();
        gCulling = platform && platform->IsEnabled(TPlatform::kSoftwareTextureCulling);
    }
    ++depth_;
    gMarks.push_back(Mark{offsets_.size(), clips_.size()});
}

void TRenderer::End2d() {
    if (depth_ == 0) return;   // an End2d without Begin2d changes nothing
    --depth_;
    const Mark mark = gMarks.back();
    gMarks.pop_back();
    offsets_.resize(std::min(offsets_.size(), mark.offsets));
    // The backend hears of a clip change only when the bracket left clips open; a balanced bracket
    // costs no call.
    if (clips_.size() > mark.clips) {
        clips_.resize(mark.clips);
        ApplyClip();
    }
}

void TRenderer::Reset() {
    // Noted before the stacks are emptied, because afterwards nothing would tell that the backend
    // still holds a clip to be lifted.
    const bool clipped = !clips_.empty();
    depth_ = 0;
    gMarks.clear();
    offsets_.clear();
    clips_.clear();
    if (clipped) ApplyClip();
    ResetStats();
}

// Each entry is the full sum, so GetOffset needs only the last one: pushing (10, 0) and then (5,
// 3) stores (15, 3).
void TRenderer::PushOffset(TVec2 offset) { offsets_.push_back(GetOffset() + offset); }

void TRenderer::PopOffset() {
    if (!offsets_.empty()) offsets_.pop_back();
}

TVec2 TRenderer::GetOffset() { return offsets_.empty() ? TVec2() : offsets_.back(); }

void TRenderer::PushClip(const TRect& rect) {
    const TVec2 o = GetOffset();
    // The offset is rounded once and added to both edges, so the rectangle keeps its size wherever
    // it lands. lround takes halves away from zero: 0.5 becomes 1 and -0.5 becomes -1.
    const int dx = static_cast<int>(std::lround(o.x)), dy = static_cast<int>(std::lround(o.y));
    TRect display(rect.x1 + dx, rect.y1 + dy, rect.x2 + dx, rect.y2 + dy);
    // The stack holds display coordinates already cut by the enclosing clip, so the last entry
    // alone is the clip in force, and an offset pushed later does not move it.
    if (!clips_.empty()) display = Intersect(display, clips_.back());
    clips_.push_back(display);
    ApplyClip();
}

void TRenderer::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ApplyClip();
}

// The rectangle is in display coordinates; when there is no clip, `rect` is left untouched.
bool TRenderer::GetClip(TRect& rect) {
    if (clips_.empty()) return false;
    rect = clips_.back();
    return true;
}

void TRenderer::ApplyClip() {
    if (probing_) return;   // the clip is counted with each quad instead
    TBackend* backend = Backend();
    if (backend == nullptr) return;
    backend->SetClip(clips_.empty() ? nullptr : &clips_.back());
}

void TRenderer::FillRect(const TRect& rect, const TColor& color) {
    TBackend* backend = Backend();
    if (backend == nullptr || color.a <= 0 || rect.GetWidth() <= 0 || rect.GetHeight() <= 0) return;
    const TVec2 o = GetOffset();
    const int dx = static_cast<int>(std::lround(o.x)), dy = static_cast<int>(std::lround(o.y));
    const TRect placed(rect.x1 + dx, rect.y1 + dy, rect.x2 + dx, rect.y2 + dy);
    // Counted before the probing test, so a probe gets the same contribution as a real draw,
    // without the backend call or the statistic.
    CountRect(placed, color);
    if (probing_) return;
    backend->FillRect(placed, color);
    ++stats_.rects;
}

void TRenderer::CountRect(const TRect& rect, const TColor& color) {
    // A fill has no texture, so a fixed word goes where CountQuad mixes the texture id.
    uint64_t h = MixWord(picture_, 0x52454354u);
    h = MixInt(MixInt(MixInt(MixInt(h, rect.x1), rect.y1), rect.x2), rect.y2);
    h = MixFloat(MixFloat(MixFloat(MixFloat(h, color.r), color.g), color.b), color.a);
    picture_ = MixClip(h, clips_);
}

// Takes the quad with its offset already added, so the number follows the place on the display.
// The texture counts by its id, not by its pixels.
void TRenderer::CountQuad(BackendTextureId id, const TQuad& quad, const TColor& color, BlendMode blend) {
    uint64_t h = MixWord(picture_, id);
    h = MixWord(h, static_cast<uint32_t>(blend));
    for (int i = 0; i < 4; ++i) {
        h = MixFloat(MixFloat(h, quad.corners[i].x), quad.corners[i].y);
        h = MixFloat(MixFloat(h, quad.uv[i].x), quad.uv[i].y);
    }
    h = MixFloat(MixFloat(MixFloat(MixFloat(h, color.r), color.g), color.b), color.a);
    picture_ = MixClip(h, clips_);
}

TRenderer::ProbeScope::ProbeScope()
    : depth_(TRenderer::depth_), offsets_(TRenderer::offsets_), clips_(TRenderer::clips_), marks_(gMarks.size()),
      stats_(TRenderer::stats_), picture_(TRenderer::picture_), probing_(TRenderer::probing_) {
    // From here on ApplyClip returns early and the backend keeps the clip it had. That is why the
    // destructor can restore clips_ without applying it.
    TRenderer::probing_ = true;
    // Starting from the seed makes the number depend on the probed draws alone. It has to be read
    // while the scope lives, as the destructor puts the old number back.
    TRenderer::picture_ = kPictureSeed;
    TRenderer::depth_ = 0;
    TRenderer::offsets_.clear();
    TRenderer::clips_.clear();
    TRenderer::Begin2d();
}

TRenderer::ProbeScope::~ProbeScope() {
    // Whatever the probed draw left open is dropped with its bracket.
    TRenderer::depth_ = 0;
    gMarks.resize(marks_);
    TRenderer::depth_ = depth_;
    TRenderer::offsets_ = std::move(offsets_);
    TRenderer::clips_ = std::move(clips_);
    TRenderer::stats_ = stats_;
    TRenderer::picture_ = picture_;
    TRenderer::probing_ = probing_;
}

void TRenderer::DrawQuad(BackendTextureId id, const TQuad& quad, const TColor& color, BlendMode blend) {
    TBackend* backend = Backend();
    if (backend == nullptr || id == 0 || color.a <= 0) return;
    TQuad placed = quad;
    const TVec2 o = GetOffset();
    // Quads keep the fraction of the offset, whereas FillRect and PushClip round it to whole
    // pixels.
    for (TVec2& corner : placed.corners) corner += o;
    if (gCulling) {
        const TQuad::Box box = placed.Bounds();
        TRect visible(0, 0, kDisplayWidth, kDisplayHeight);
        if (!clips_.empty()) visible = Intersect(visible, clips_.back());
        // Touching an edge counts as outside: a quad whose maxX is 0 covers no pixel of a display
        // that starts at 0. A culled quad is not mixed into the picture number either.
        if (box.maxX <= visible.x1 || box.minX >= visible.x2 || box.maxY <= visible.y1 || box.minY >= visible.y2) {
            ++stats_.culled;
            return;
        }
    }
    CountQuad(id, placed, color, blend);
    if (probing_) return;
    backend->DrawQuad(id, placed, color, blend);
    ++stats_.quads;
}

void TRenderer::DrawTexture(const TTexture& texture, const TDrawSpec& spec) {
    const float w = static_cast<float>(texture.GetWidth()), h = static_cast<float>(texture.GetHeight());
    // By default the picture is centred on the matrix's origin: 64 x 32 spans -32..32 and -16..16.
    // With a hot spot of (10, 5) its top-left corner goes to (-10, -5) instead, so the hot spot
    // lies on the origin.
    float left = -w / 2, top = -h / 2;
    if (spec.flags & TDrawSpec::kHotSpot) {
        left = -spec.hotSpot.x;
        top = -spec.hotSpot.y;
    }
    TQuad quad;
    const TVec2 local[4] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
    // In the same order as `local`, clockwise from the top-left; the two arrays must stay in step
    // or the picture turns or mirrors.
    static constexpr TVec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i] = spec.matrix.Transform(local[i]);
        quad.uv[i] = kUv[i];
    }
    const BlendMode blend = (spec.flags & TDrawSpec::kAdditive) ? BlendMode::kAdditive : BlendMode::kAlpha;
    DrawQuad(texture.GetId(), quad, WithAlpha(spec.color, spec.alpha), blend);
}

void TRenderer::DrawImage(BackendTextureId id, int width, int height, TVec2 topLeft, const TColor& color,
                          float scale, BlendMode blend) {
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

void TRenderer::DrawImageFrame(BackendTextureId id, int width, int height, const TRect& rect, int corner,
                               const TColor& color) {
    if (width <= 0 || height <= 0 || rect.GetWidth() <= 0 || rect.GetHeight() <= 0) return;
    // The corner is limited to half the picture so opposite corners never overlap in it: 20 asked
    // of a 30 x 30 picture becomes 15. A negative one becomes 0, which leaves just the middle
    // cell, the whole picture stretched over `rect`.
    const int c = std::max(0, std::min({corner, width / 2, height / 2}));
    // On the display the corner is limited again by the target: with c = 15 and a rectangle 20
    // wide, cx is 10. The texture coordinates still use c, so the corners are squeezed rather than
    // cropped.
    const int cx = std::min(c, rect.GetWidth() / 2), cy = std::min(c, rect.GetHeight() / 2);
    const float xs[4] = {static_cast<float>(rect.x1), static_cast<float>(rect.x1 + cx),
                         static_cast<float>(rect.x2 - cx), static_cast<float>(rect.x2)};
    const float ys[4] = {static_cast<float>(rect.y1), static_cast<float>(rect.y1 + cy),
                         static_cast<float>(rect.y2 - cy), static_cast<float>(rect.y2)};
    const float us[4] = {0, static_cast<float>(c) / static_cast<float>(width),
                         1 - static_cast<float>(c) / static_cast<float>(width), 1};
    const float vs[4] = {0, static_cast<float>(c) / static_cast<float>(height),
                         1 - static_cast<float>(c) / static_cast<float>(height), 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Cells without area are left out, such as the middle column when the two corners
            // meet: a width of 20 with cx = 10 puts xs[1] and xs[2] at the same place.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            TQuad quad;
            quad.corners[0] = {xs[col], ys[row]};
            quad.corners[1] = {xs[col + 1], ys[row]};
            quad.corners[2] = {xs[col + 1], ys[row + 1]};
            quad.corners[3] = {xs[col], ys[row + 1]};
            quad.uv[0] = {us[col], vs[row]};
            quad.uv[1] = {us[col + 1], vs[row]};
            quad.uv[2] = {us[col + 1], vs[row + 1]};
            quad.uv[3] = {us[col], vs[row + 1]};
            DrawQuad(id, quad, color, BlendMode::kAlpha);
        }
    }
}

}  // namespace PG50
