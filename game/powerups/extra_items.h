// extraItemData: the test tubes. At a level start one power-up the player has unlocked but holds no charge
// of may be offered; about two seconds in, on an idle board, three items of one small area become test
// tubes, and lining them up pays a charge of it. A power-up that sweeps one away ends the offer.
#pragma once

#include <array>
#include <cstdint>

#include "board/board_types.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"
#include "progress/extra_item_record.h"
#include "progress/wtype.h"

namespace veltrana {

class playWindowServices;

// The offer's state is the record a level left in the middle keeps; the controller adds its pictures.
class extraItemData : public extraItemRecord {
public:
    static constexpr int32_t kNoCountdown = extraItemRecord::kNoCountdown;
    static constexpr int kBoxSize = 4;
    // A box must hold this many tiled cells to take the three test tubes.
    static constexpr int kMinBoxCells = 6;
    static constexpr int kReportedTries = 100;
    static constexpr int32_t kMinAppearDelayMs = 2000, kMaxAppearDelayMs = 2100;
    static constexpr float kSparkleStep = 0.07f;
    static constexpr float kSparklePeak = 1.3f;
    static constexpr const char* kItemAnimation = "anim/test_tube";
    static constexpr const char* kItemAnimationHigh = "anim/test_tube_hi";
    static constexpr const char* kSparklePicture = "anim/test_tube_sparkle";
    static constexpr const char* kAppearSound = "audio/sfx/extraitem_appears.ogg";
    static constexpr int kTutorialDialog = 19;

    extraItemData();
    ~extraItemData();
    // The play window that knows the player's power-ups and shows the tutorial; none: nothing is offered.
    void setServices(playWindowServices* window) { services_ = window; }
    extraItemData(const extraItemData&) = delete;
    extraItemData& operator=(const extraItemData&) = delete;

    void reset();
    void resetItemAndSparklePics();
    void loadItemAndSparklePics();
    bool checkAvailableWeapons();
    // Chooses the three cells on the board table and frees any lock under them; true when a lock tile became
    // `tripleTile` (the caller recounts the tiles). A board with no box that can take them gets no offer:
    // nothing is placed and `weapon` goes back to NO_WEAPON.
    bool placeExtraItems(tileImage tripleTile);
    bool update(int32_t dt, bool boardIdle);
    void collect(const std::array<boardPos, 3>& cells);
    void Draw();

    // The offer without its pictures, for a level left in the middle (as the pictures' reset leaves a copy),
    // and back.
    extraItemRecord snapshotRecord() const;
    void setRecord(const extraItemRecord& record) { static_cast<extraItemRecord&>(*this) = record; }
    // The offer is placed and still waits to pay (due, or on the board).
    bool isOffered() const { return weapon.get() != NO_WEAPON && appearDelay != kNoCountdown; }
    // A new sprite of the test tube's animation for a cell centred at `at`, playing; empty without the picture.
    PG50::TSpriteRef newItemSprite(PG50::TVec2 at) const;
    // The sparkle drawn now, for tests.
    const PG50::TSpriteRef& sparkle(int i) const { return sparkles[static_cast<size_t>(i)]; }

    // --- the pictures, beside the state of extraItemRecord ---
    std::array<PG50::TSpriteRef, 3> sparkles;
    PG50::TAnimatedTextureRef itemImageNormal;
    PG50::TAnimatedTextureRef itemImageHigh;

private:
    playWindowServices* services_ = nullptr;
    // The corner of a random box with enough tiled cells, or none when the board has no such box.
    bool boxHasRoom(int col, int row) const;
    void placeSparkle(int i, boardPos cell);
};

}  // namespace veltrana
