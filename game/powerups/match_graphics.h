// matchGraphicsText: the floating graphics every scored run leaves at its centre cell (the run label that
// drifts up, the points that swell over a glow) and the ring with the icon of a power-up won by extra items.
#pragma once

#include <cstdint>
#include <deque>

#include "base/pgmath.h"
#include "board/board_types.h"
#include "gfx/sprite.h"
#include "progress/wtype.h"

namespace veltrana {

struct matchPiece {
    enum State : int8_t { kFadingIn = 0, kShown = 1, kFadingOut = 2 };

    PG50::TSpriteRef sprite;
    int8_t state = kFadingIn;
    int32_t lifetime = 0;     // steps left before fading out starts
    PG50::TVec3 velocity;     // taken off the position every step: (0, 1, 0) rises one pixel per step
    ITYPE type;               // IT_NONE for the run label and the ring; the points pieces carry the run's type
};

class matchGraphicsText {
public:
    static constexpr int32_t kLifetime = 50;
    static constexpr int32_t kWeaponLifetime = 171;
    static constexpr float kRiseSpeed = 1.0f;
    static constexpr float kWeaponRiseSpeed = 0.7f;
    static constexpr float kLabelStartAlpha = 0.01f;
    static constexpr float kPointsStartAlpha = 0.1f;
    static constexpr float kPointsScale = 0.6f;
    static constexpr float kPointsGrowth = 1.01f;
    static constexpr float kAlphaStep = 0.05f;
    static constexpr float kDigitSpacing = 20.0f;

    // One graphic for a scored run at `pos`; a `weapon` other than NO_WEAPON shows that power-up's icon
    // instead of the label and the points.
    void add(PG50::TVec2 pos, ITYPE type, uint8_t count, uint32_t points, WTYPE weapon);
    // One animation step of every piece; faded pieces at the old end of the list go.
    void advance();
    // Newest first, so older graphics lie on top.
    void Draw();
    bool hasTexts() const { return !pieces.empty(); }
    void clear() { pieces.clear(); }

    // Newest first; for the play window's tests and dumps.
    const std::deque<matchPiece>& getPieces() const { return pieces; }

private:
    void addPointsPiece(const char* name, PG50::TVec2 at, ITYPE type);

    std::deque<matchPiece> pieces;
};

}  // namespace veltrana
