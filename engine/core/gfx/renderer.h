// TRenderer: the 2D drawing calls of the engine, on top of the backend's quads and rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "base/backend.h"
#include "base/pgmath.h"
#include "sprite.h"
#include "texture.h"

namespace PG50 {

class TRenderer {
public:
    // A 2D bracket. Brackets nest; the outermost End2d drops the clip rectangles and offsets pushed inside,
    // so a window that forgets a PopClip cannot clip the next one.
    static void Begin2d();
    static void End2d();
    static bool In2d() { return depth_ > 0; }

    // An offset added to everything drawn (and to clip rectangles) until the matching PopOffset:
    // windows draw in their own coordinates. Offsets add up.
    static void PushOffset(TVec2 offset);
    static void PopOffset();
    static TVec2 GetOffset();

    // Clip rectangles in current (offset) coordinates; each one is intersected with the one before.
    static void PushClip(const TRect& rect);
    static void PopClip();
    // The clip in display coordinates; false when nothing clips.
    static bool GetClip(TRect& rect);

    static void FillRect(const TRect& rect, const TColor& color);

    // A picture as a sprite draws it: centred on the draw spec's translation (or placed by its hot spot), at its
    // size times the linear part, tinted by colour and alpha, additive when the draw spec says so.
    static void DrawTexture(const TTexture& texture, const TDrawSpec& spec);
    // A backend texture of the given size with its top-left corner at `topLeft`, scaled about that corner
    // (text lines, widget pictures).
    static void DrawImage(BackendTextureId id, int width, int height, TVec2 topLeft, const TColor& color,
                          float scale = 1, BlendMode blend = BlendMode::kAlpha);
    // A picture stretched over a rectangle.
    static void DrawImageRect(BackendTextureId id, const TRect& rect, const TColor& color,
                              BlendMode blend = BlendMode::kAlpha);
    // A picture of width x height pixels stretched over a rectangle as a nine-slice: its corners of `corner`
    // pixels keep their size, its edges stretch along one axis and its middle along both (rounded panels of
    // any size from one small picture). A rectangle smaller than two corners shrinks the corners to fit.
    static void DrawImageFrame(BackendTextureId id, int width, int height, const TRect& rect, int corner,
                               const TColor& color);
    // A transformed quad in current coordinates. With the configuration "softwaretextureculling" enabled,
    // quads entirely outside the display (or the clip) are skipped before they reach the backend.
    static void DrawQuad(BackendTextureId id, const TQuad& quad, const TColor& color, BlendMode blend);

    // Statistics of the current frame: quads and rectangles sent to the backend, quads culled.
    struct Stats {
        uint32_t quads = 0;
        uint32_t rects = 0;
        uint32_t culled = 0;
    };
    static const Stats& GetStats() { return stats_; }
    static void ResetStats() { stats_ = Stats(); }

    // Back to the start state (no bracket, no clip, no offset); the engine calls it when a frame begins.
    static void Reset();

    // What was sent to the backend since the last ResetPicture, as one number: every quad and rectangle with
    // its picture, corners, colour, blend and clip, in order. Two pictures with the same number look the same.
    static void ResetPicture() { picture_ = kPictureSeed; }
    static uint64_t GetPicture() { return picture_; }
    // Runs `draw` without drawing: what it would send is only counted into a picture number, which is
    // returned. The renderer's state (bracket, offsets, clips, statistics, the running picture number) is
    // as it was afterwards, so a probe can run between frames or in the middle of one.
    template <class Draw>
    static uint64_t Probe(Draw&& draw) {
        ProbeScope scope;
        draw();
        return picture_;
    }
    // True while a Probe runs: a Draw with side effects beyond its picture (opening a dialog) skips them.
    static bool IsProbing() { return probing_; }

private:
    class ProbeScope {
    public:
        ProbeScope();
        ~ProbeScope();
        ProbeScope(const ProbeScope&) = delete;
        ProbeScope& operator=(const ProbeScope&) = delete;

    private:
        int depth_;
        std::vector<TVec2> offsets_;
        std::vector<TRect> clips_;
        size_t marks_;
        Stats stats_;
        uint64_t picture_;
        bool probing_;
    };
    static constexpr uint64_t kPictureSeed = 0xcbf29ce484222325ull;
    static void CountQuad(BackendTextureId id, const TQuad& quad, const TColor& color, BlendMode blend);
    static void CountRect(const TRect& rect, const TColor& color);
    static void ApplyClip();
    static TBackend* Backend();

    static int depth_;
    static std::vector<TVec2> offsets_;
    static std::vector<TRect> clips_;   // display coordinates, already intersected
    static Stats stats_;
    static uint64_t picture_;
    static bool probing_;
};

}  // namespace PG50
