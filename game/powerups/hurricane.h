// THurricane: the power-up that needs no target. A whirlwind wanders over the board for seven seconds
// along a chain of half circles; wherever it passes, 2 x 2 blocks of items spin round their common corner,
// faster while it is near, and each block comes to rest on a quarter turn with its four items written back
// turned by as many quarters. It removes nothing and hits no tile: it only rearranges items.
#pragma once

#include <array>
#include <vector>

#include "powerups/particle_effect.h"

namespace veltrana {

// One spinning 2 x 2 block.
struct CircItems {
    static constexpr float kStartSpeed = 0.4f;
    // The four cells in the order top-right, top-left, bottom-right, bottom-left.
    enum Corner { TOP_RIGHT = 0, TOP_LEFT, BOTTOM_RIGHT, BOTTOM_LEFT };

    std::array<boardPos, 4> cells{};
    float speed = kStartSpeed;   // arc length added to `angle` per step
    float angle = 0;             // the block's turn as arc length on the circle through the four cell centres
    PG50::TVec2 centre;          // the common corner

    // The block whose bottom-right cell is (col, row).
    static CircItems at(int col, int row);
    const boardPos& bottomRight() const { return cells[BOTTOM_RIGHT]; }
};

class THurricane : public TParticleEffect {
public:
    static constexpr uint32_t kRunMs = 7000;       // the whirlwind blows this long
    static constexpr uint32_t kSettleMs = 1700;    // and the blocks have this long afterwards at least
    static constexpr float kStep = 1.8f;           // arc length per step
    static constexpr float kSegmentEndWindow = 4.0f;
    static constexpr float kNearAcceleration = 0.4f, kMaxSpeed = 6.0f;
    static constexpr float kAwayBrake = 0.15f, kSnapSpeed = 0.6f;
    static constexpr int kNeighbourTries = 75;     // centre picks that ask for four tiled neighbours
    static constexpr int kCentreTries = 400;       // random centre picks before the whole board is searched
    static constexpr int kPlacementTries = 40;     // new centres tried for a whirlwind that left the board

    // The geometry of a block: the distance from its corner to a cell centre, and arcs of that circle.
    static const float kBlockRadius, kArcFull, kArcEighth, kArcQuarter, kArcThreeEighths, kSnapTolerance;

    THurricane();
    ~THurricane() override;

    // Starts the whirlwind at once; false (nothing starts) on a board without a cell to blow over.
    bool initAndStart();
    bool updatePosition() override;
    // Back to the start; blocks still spinning put their items back on their own cells.
    void reset() override;

    float halfCircumference = 0, circumference = 0, threeQuarterCircumference = 0, quarterCircumference = 0;
    float radius = 0;
    int PointSegment = 0;
    float segmentEnd = 0;
    float distance = 0;
    std::vector<CircItems> circItems;
    uint32_t finalTime = 0;
    bool forward = false;

    // Where the half circle `segment` starts and ends on the current circle.
    float segmentStart(int segment) const;
    float segmentEndOf(int segment) const;
    // The whirlwind's cell for a point: valid on the board (frame included) with a tile.
    static bool cellUnder(PG50::TVec2 point, boardPos& cell);
    // One step of every block with the whirlwind over `cell` ((0, 0): gone); false once no block is left.
    bool stepBlocks(boardPos cell);
    // Writes a block's items back turned by its quarter turns and puts their sprites on their cells.
    static void finishBlock(const CircItems& block);

private:
    bool pickCentre();
    void computeDrawPosition();
    bool placeWhirlwind();
    void changeHalfCircle();
    void beginEnding();
    void turnBlocks();
    static void putItemsHome(const CircItems& block);
};

}  // namespace veltrana
