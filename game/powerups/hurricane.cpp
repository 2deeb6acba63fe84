// THurricane: the whirlwind's half circles, the blocks it sets spinning and their quarter-turn write-back.
#include "powerups/hurricane.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/platform.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 6.283185f;

// Callers count on both ends being possible: (0, 1) picks a direction and (0, 3) one of four
// segments.
int randRange(int a, int b) { return PG50::TPlatform::GetInstance()->RandRange(a, b); }

// Where each corner's item sits on the block's circle at angle 0 (on its own cell), as arc length.
float cornerOffset(int corner) {
    // Angle 0 points straight down from the centre, because positions are built as (sin, cos) with
    // y growing downwards, and a growing angle runs down, right, up, left. One eighth of the
    // circle is therefore the bottom-right corner, three eighths the top-right, and the negative
    // offsets mirror them on the left.
    switch (corner) {
        case CircItems::TOP_RIGHT: return THurricane::kArcThreeEighths;
        case CircItems::TOP_LEFT: return -THurricane::kArcThreeEighths;
        case CircItems::BOTTOM_RIGHT: return THurricane::kArcEighth;
        default: return -THurricane::kArcEighth;
    }
}

// After t quarter turns, the corner whose item each corner holds (rows: t; columns: top-right, top-left,
// bottom-right, bottom-left).
constexpr int kQuarterTurnSource[4][4] = {
    {CircItems::TOP_RIGHT, CircItems::TOP_LEFT, CircItems::BOTTOM_RIGHT, CircItems::BOTTOM_LEFT},
    {CircItems::BOTTOM_RIGHT, CircItems::TOP_RIGHT, CircItems::BOTTOM_LEFT, CircItems::TOP_LEFT},
    {CircItems::BOTTOM_LEFT, CircItems::BOTTOM_RIGHT, CircItems::TOP_LEFT, CircItems::TOP_RIGHT},
    {CircItems::TOP_LEFT, CircItems::BOTTOM_LEFT, CircItems::TOP_RIGHT, CircItems::BOTTOM_RIGHT},
};

// A block may spin where all four cells hold items that no lock keeps.
bool blockCanSpin(int col, int row) {
    // Reads column `col - 1` and row `row - 1`, so the caller must rule out column 0 and row 0
    // first.
    return tileHoldsItems(col, row) && tileHoldsItems(col, row - 1) && tileHoldsItems(col - 1, row - 1) &&
           tileHoldsItems(col - 1, row);
}

}  // namespace

// 20 times the square root of two: the distance from the middle of a two-by-two block to each cell
// centre when cells are 40 units wide. The arc lengths below build on one another in this order:
// about 177.7 for the full circle, 44.4 for a quarter and 22.2 for an eighth.
const float THurricane::kBlockRadius = 28.284271f;
const float THurricane::kArcFull = THurricane::kBlockRadius * 2 * kPi;
const float THurricane::kArcEighth = THurricane::kArcFull / 8;
const float THurricane::kArcQuarter = THurricane::kArcFull / 4;
const float THurricane::kArcThreeEighths = THurricane::kArcEighth + THurricane::kArcQuarter;
// In units of arc, so 1.2 is about 2.4 degrees of the block's circle, the largest visible jump
// when a block snaps into place.
const float THurricane::kSnapTolerance = 0.6f + 0.6f;

// The given cell becomes the bottom-right one of the block. Moving half a cell up and left from
// its position gives the point where the four cells meet.
CircItems CircItems::at(int col, int row) {
    CircItems block;
    block.cells[TOP_RIGHT] = boardPos{col, row - 1};
    block.cells[TOP_LEFT] = boardPos{col - 1, row - 1};
    block.cells[BOTTOM_RIGHT] = boardPos{col, row};
    block.cells[BOTTOM_LEFT] = boardPos{col - 1, row};
    block.centre = board[col][row].pos - PG50::TVec2(kCellSize / 2, kCellSize / 2);
    return block;
}

THurricane::THurricane() {
    circItems.clear();
    writeLog("--- Hurricane Constructor ---", LOG_INFO);
    THurricane::reset();
    particle.reset();
    sound = PG50::TSound::Get("audio/sfx/w2_hurricane.ogg", true);
    if (!sound) writeLog("!E! Hurricane sound not loaded!", LOG_ERROR);
    loadParticleSystem("particlesystems/w2_hurricane.lua");
}

THurricane::~THurricane() { writeLog("--- Hurricane Destructor ---", LOG_INFO); }

// The blocks must go home before the list is cleared, since it alone tells which sprites were
// moved. No turn is written here: a block cut short leaves its items in the cells they started
// from.
void THurricane::reset() {
    for (const CircItems& block : circItems) putItemsHome(block);
    TParticleEffect::reset();
    circItems.clear();
    halfCircumference = circumference = threeQuarterCircumference = quarterCircumference = radius = 0;
    segmentEnd = distance = 0;
    PointSegment = 0;
    finalTime = 0;
    forward = false;
}

// A segment runs between opposite points of the whirlwind's circle: 0 from top to bottom, 1 from
// left to right, 2 from bottom to top, 3 from right to left. segmentEndOf gives the other end, and
// `forward` decides which side it passes.
float THurricane::segmentStart(int segment) const {
    switch (segment) {
        case 0: return halfCircumference;
        case 1: return threeQuarterCircumference;
        case 2: return 0;
        case 3: return quarterCircumference;
        default: writeLog("!E! Hurricane: Wrong PointSegment value!", LOG_ERROR); return 0;
    }
}

float THurricane::segmentEndOf(int segment) const {
    switch (segment) {
        case 0: return 0;
        case 1: return quarterCircumference;
        case 2: return halfCircumference;
        case 3: return threeQuarterCircumference;
        default: writeLog("!E! Hurricane: Wrong PointSegment value!", LOG_ERROR); return 0;
    }
}

// `cell` is written even when the answer is false, and may then lie off the board.
bool THurricane::cellUnder(PG50::TVec2 point, boardPos& cell) {
    cell = cellAtPoint(point.x, point.y);
    return isInsideBoard(cell.col, cell.row) && hasTileAt(cell.col, cell.row);
}

// Early tries insist on a tile with four tiled neighbours, later ones take any tile, and a full
// scan follows if luck fails. On false `position` is left as it was.
bool THurricane::pickCentre() {
    for (int tries = 0; tries < kCentreTries; ++tries) {
        const int col = randRange(2, 20), row = randRange(2, 10);
        if (!hasTileAt(col, row)) continue;
        const bool surrounded =
            hasTileAt(col - 1, row) && hasTileAt(col + 1, row) && hasTileAt(col, row - 1) && hasTileAt(col, row + 1);
        if (tries < kNeighbourTries && !surrounded) continue;
        position = board[col][row].pos;
        return true;
    }
    // A board with very few tiles: any tiled cell of the search area will do.
    std::vector<boardPos> candidates;
    for (int col = 2; col <= 20; ++col)
        for (int row = 2; row <= 10; ++row)
            if (hasTileAt(col, row)) candidates.push_back(boardPos{col, row});
    if (candidates.empty()) return false;
    const boardPos& chosen = candidates[static_cast<size_t>(randRange(0, static_cast<int>(candidates.size()) - 1))];
    position = board[chosen.col][chosen.row].pos;
    return true;
}

void THurricane::computeDrawPosition() {
    const float theta = distance / circumference * kTwoPi;
    drawPosition = position + PG50::TVec2(std::sin(theta) * radius, std::cos(theta) * radius);
}

// Keeps the angle and replaces only the centre until the whirlwind stands over a tile. On true,
// `drawPosition` lies over a tiled cell, which updatePosition relies on when it looks the cell up
// again.
bool THurricane::placeWhirlwind() {
    computeDrawPosition();
    boardPos cell;
    for (int tries = 0; !cellUnder(drawPosition, cell); ++tries) {
        if (tries == kPlacementTries || !pickCentre()) return false;
        computeDrawPosition();
    }
    return true;
}

bool THurricane::initAndStart() {
    writeLog("Hurricane: initAndStart started", LOG_INFO);
    reset();
    endTime = now() + kRunMs;
    // Time past the blowing phase during which updatePosition still reports a running effect, even
    // with no block left to settle.
    finalTime = endTime + kSettleMs;
    radius = static_cast<float>(randRange(30, 50));
    halfCircumference = radius * kPi;
    circumference = 2 * halfCircumference;
    threeQuarterCircumference = 1.5f * halfCircumference;
    quarterCircumference = halfCircumference / 2;
    forward = randRange(0, 1) == 1;
    PointSegment = randRange(0, 3);
    distance = segmentStart(PointSegment);
    segmentEnd = segmentEndOf(PointSegment);
    if (!pickCentre()) {
        writeLog("!E! Hurricane: no place on the board for the whirlwind", LOG_ERROR);
        reset();
        return false;
    }
    computeDrawPosition();
    if (particle) particle->runLua("gEffectActive = true;");
    startSound();
    writeLog("Hurricane: initAndStart exits", LOG_INFO);
    flushTraceBuffers();
    traceBufferText("W2 ", LB_INCOMING_ITEMS, false);
    traceBufferText("T2 ", LB_WEAPON, false);
    return true;
}

void THurricane::beginEnding() {
    if (particle) particle->runLua("gEffectActive = false;");
    ending = true;
    flushTraceBuffers();
    writeLog("Hurricane: effect stops, done=true", LOG_INFO);
}

// Moves the centre by a whole diameter towards the point just reached, so that the old segment's
// start on the new circle is that same point. Segment 0 ends at the bottom, `radius` below the old
// centre; the new centre is two radii down, and its top is that spot. The caller has flipped
// `forward`, which keeps the heading too.
void THurricane::changeHalfCircle() {
    distance = segmentStart(PointSegment);
    const float jump = 2 * radius;
    switch (PointSegment) {
        case 0: position.y += jump; break;
        case 1: position.x += jump; break;
        case 2: position.y -= jump; break;
        case 3: position.x -= jump; break;
        default: break;
    }
    boardPos cell;
    // A centre off the board is moved; if none is left the next step ends the run.
    if (!cellUnder(position, cell)) pickCentre();
    const int old = PointSegment;
    do {
        PointSegment = randRange(0, 3);
    } while (PointSegment == old);
    // Only the end follows the new segment; `distance` stays at the old one's start, so the next
    // arc need not be a half circle.
    segmentEnd = segmentEndOf(PointSegment);
}

// While ending, the run lasts until the blocks have settled and `finalTime` has passed, whichever
// is later. An early end does not bring `finalTime` forward.
bool THurricane::updatePosition() {
    const uint32_t t = now();
    if (ending || endTime < t) {
        if (!ending) beginEnding();
        if (stepBlocks(kUnsetCell)) return true;
        return t < finalTime;
    }
    if (!placeWhirlwind()) {
        // Nowhere left to blow: the run ends as it would after its seven seconds.
        beginEnding();
        return stepBlocks(kUnsetCell) || t < finalTime;
    }
    boardPos cell;
    cellUnder(drawPosition, cell);
    stepBlocks(cell);
    distance += forward ? kStep : -kStep;
    // Steps rarely land exactly on the end, hence a window around it.
    if (segmentEnd - kSegmentEndWindow < distance && distance < segmentEnd + kSegmentEndWindow) {
        forward = !forward;
        changeHalfCircle();
        return true;
    }
    if (forward && distance > circumference) distance -= circumference;
    if (!forward && distance < 0) distance += circumference;
    return true;
}

bool THurricane::stepBlocks(boardPos cell) {
    const bool gone = cell == kUnsetCell;
    if (gone && circItems.empty()) return false;
    bool newBlock = true;
    for (auto it = circItems.begin(); it != circItems.end();) {
        CircItems& block = *it;
        // Two blocks share a cell exactly when their bottom-right cells differ by at most one both
        // ways. So this test picks the blocks to speed up and also, through `newBlock`, keeps a
        // new block from overlapping a spinning one; finishBlock needs each cell to belong to one
        // block.
        const bool near = std::abs(block.bottomRight().col - cell.col) <= 1 && std::abs(block.bottomRight().row - cell.row) <= 1;
        if (!near) {
            // A slow block waits until it is just past a quarter turn: with a quarter of 44.4,
            // angle 45 leaves about 0.6 and snaps, while 44 turns on. A step at snapping speed
            // must stay shorter than the tolerance, or the block could leap over the window.
            if (block.speed <= kSnapSpeed && std::fabs(std::fmod(block.angle, kArcQuarter)) < kSnapTolerance) {
                // The write-back comes before the erase, which ends the life of `block`.
                finishBlock(block);
                it = circItems.erase(it);
                continue;
            }
            if (block.speed > kSnapSpeed) block.speed -= kAwayBrake;
        } else {
            newBlock = false;
            if (block.speed < kMaxSpeed) block.speed += kNearAcceleration;
        }
        ++it;
    }
    if (newBlock && cell.col != 0 && cell.row != 0 && blockCanSpin(cell.col, cell.row)) {
        circItems.push_back(CircItems::at(cell.col, cell.row));
        const PG50::TVec2& centre = circItems.back().centre;
        traceBufferPair(static_cast<int>(centre.x), static_cast<int>(centre.y), LB_WEAPON, false);
    }
    turnBlocks();
    return true;
}

// Moves only the sprites; the board table keeps every item in its starting cell until finishBlock.
// The single subtraction is enough while a step is shorter than a full circle.
void THurricane::turnBlocks() {
    for (CircItems& block : circItems) {
        block.angle += block.speed;
        if (block.angle > kArcFull) block.angle -= kArcFull;
        for (int corner = 0; corner < 4; ++corner) {
            const boardPos& place = block.cells[static_cast<size_t>(corner)];
            const PG50::TSpriteRef& item = board[place.col][place.row].item.sprite;
            if (!item) continue;
            const float theta = (block.angle + cornerOffset(corner)) / kArcFull * kTwoPi;
            item->GetDrawSpec().SetPosition(
                block.centre + PG50::TVec2(std::sin(theta) * kBlockRadius, std::cos(theta) * kBlockRadius));
        }
    }
}

void THurricane::putItemsHome(const CircItems& block) {
    for (const boardPos& place : block.cells)
        if (const PG50::TSpriteRef& item = board[place.col][place.row].item.sprite)
            item->GetDrawSpec().SetPosition(board[place.col][place.row].pos);
}

void THurricane::finishBlock(const CircItems& block) {
    // A block that came round to where it started within the snap tolerance has made a whole turn.
    const int turns = static_cast<int>(std::fabs(block.angle + kSnapTolerance) / kArcQuarter) % 4;
    // All four items are copied first, since each cell written is also a source for another. After
    // one turn the top-left cell takes the item from the top-right.
    std::array<itemData, 4> before;
    for (int corner = 0; corner < 4; ++corner) {
        const boardPos& place = block.cells[static_cast<size_t>(corner)];
        before[static_cast<size_t>(corner)] = board[place.col][place.row].item;
    }
    for (int corner = 0; corner < 4; ++corner) {
        const boardPos& place = block.cells[static_cast<size_t>(corner)];
        board[place.col][place.row].item = before[static_cast<size_t>(kQuarterTurnSource[turns][corner])];
    }
    // Must follow the write-back, so that each sprite goes to its new cell.
    putItemsHome(block);
}

}  // namespace veltrana
