// The test tubes: which power-up is offered, where the three tubes go, when they appear, and the sparkle
// that marks where they appear and where they are collected.
#include "powerups/extra_items.h"

#include <algorithm>
#include <vector>

#include "base/platform.h"
#include "board/board.h"
#include "progress/play_window_services.h"
#include "shell/log.h"
#include "sound/sound.h"

using PG50::str;

namespace veltrana {

namespace {

// The last corner from which a whole 4 x 4 box still fits: a box at column 17 covers 17 to 20, one
// at row 7 covers 7 to 10.
constexpr int kLastBoxCol = kLastPlayCol - extraItemData::kBoxSize + 1;   // 17
constexpr int kLastBoxRow = kLastPlayRow - extraItemData::kBoxSize + 1;   // 7
// After this many random boxes without room, the box is drawn among those known to have room, so the search
// always ends.
constexpr int kRandomBoxTries = 1000;

int32_t randRange(int low, int high) { return PG50::TPlatform::GetInstance()->RandRange(low, high); }

// The box is not checked against the board's edges, so the corner must not lie beyond kLastBoxCol
// and kLastBoxRow. The result holds 0 to 16 cells.
std::vector<boardPos> tiledCellsOfBox(int col, int row) {
    std::vector<boardPos> cells;
    for (int c = col; c < col + extraItemData::kBoxSize; ++c)
        for (int r = row; r < row + extraItemData::kBoxSize; ++r)
            if (!isNoTile(board[c][r].tile.type.raw())) cells.push_back(boardPos{c, r});
    return cells;
}

// Three cells side by side in one row or one column would already be a run.
bool formRun(const std::array<boardPos, 3>& p) {
    const auto [minCol, maxCol] = std::minmax({p[0].col, p[1].col, p[2].col});
    const auto [minRow, maxRow] = std::minmax({p[0].row, p[1].row, p[2].row});
    const bool oneRow = p[0].row == p[1].row && p[1].row == p[2].row;
    const bool oneCol = p[0].col == p[1].col && p[1].col == p[2].col;
    // Holds only for three different cells, in whatever order: columns 3, 4 and 5 of one row span
    // 2 and are a run, while 3, 4 and 6 span 3 and are not. Two equal cells could also span 2, so
    // placeExtraItems() refuses doubles before it asks.
    return (oneRow && maxCol - minCol == 2) || (oneCol && maxRow - minRow == 2);
}

}  // namespace

extraItemData::extraItemData() {
    // Cleared here because reset() leaves the places alone.
    places = {};
    reset();
    writeLog("--- extraItemData Constructor ---", LOG_INFO);
}

extraItemData::~extraItemData() { writeLog("--- extraItemData Destructor ---", LOG_INFO); }

// Puts the offer back to none: no power-up, no countdown, no icons. The places and the loaded
// pictures stay; resetItemAndSparklePics() lets the pictures go.
void extraItemData::reset() {
    sparkleCount = 3;
    iconsCreated = sparkleRising = sparkleActive = false;
    sparkleAlpha = 0;
    weapon = NO_WEAPON;
    appearDelay = kNoCountdown;
    active = false;
    announcePending = false;
}

void extraItemData::resetItemAndSparklePics() {
    writeLog("extraItemData::resetItemAndSparklePics: resetting pics", LOG_INFO);
    itemImageNormal.reset();
    itemImageHigh.reset();
    for (PG50::TSpriteRef& sparkle : sparkles) sparkle.reset();
    sparkleActive = false;
    sparkleRising = true;
    sparkleAlpha = 0;
    sparkleCount = 3;
}

void extraItemData::placeSparkle(int i, boardPos cell) {
    PG50::TSpriteRef& sparkle = sparkles[static_cast<size_t>(i)];
    // A place that is not a cell of the table, or a sparkle whose sprite has not been made, is
    // passed over, so callers need not check either.
    if (!sparkle || !isTableCell(cell.col, cell.row)) return;
    PG50::TDrawSpec& spec = sparkle->GetDrawSpec();
    spec.alpha = 0;
    spec.SetPosition(board[cell.col][cell.row].pos);
}

// Sets each sparkle at its entry in `places`, so the places have to be known first;
// placeExtraItems() calls this only after choosing them.
void extraItemData::loadItemAndSparklePics() {
    writeLog("extraItemData::loadItemAndSparklePics: loading pics", LOG_INFO);
    itemImageNormal = PG50::TAnimatedTexture::Get(kItemAnimation, true);
    itemImageHigh = PG50::TAnimatedTexture::Get(kItemAnimationHigh, true);
    for (int i = 0; i < 3; ++i) {
        sparkles[static_cast<size_t>(i)] = PG50::TSprite::Create(0, PG50::TTexture::Get(kSparklePicture));
        placeSparkle(i, places[static_cast<size_t>(i)]);
    }
}

// A power-up is on offer only if it is unlocked and has no charge left, and each such one is
// equally likely. Without services there are no candidates. When it returns false, `weapon` is
// left as it was.
bool extraItemData::checkAvailableWeapons() {
    std::vector<WTYPE> candidates;
    if (services_) {
        for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) {
            const WTYPE type(w);
            if (services_->isWeaponUnlocked(type) && services_->weaponCharges(type) == 0) candidates.push_back(type);
        }
    }
    if (candidates.empty()) {
        writeLog("extraItemData::checkAvailableWeapons: extra Items not needed", LOG_INFO);
        return false;
    }
    weapon = candidates[static_cast<size_t>(randRange(0, static_cast<int>(candidates.size()) - 1))];
    writeLog("extraItemData::checkAvailableWeapons: extra Items will be placed", LOG_INFO);
    return true;
}

bool extraItemData::boxHasRoom(int col, int row) const {
    return static_cast<int>(tiledCellsOfBox(col, row).size()) >= kMinBoxCells;
}

bool extraItemData::placeExtraItems(tileImage tripleTile) {
    const uint32_t start = PG50::TPlatform::GetInstance()->GetTime();
    writeLog("extraItemData::placeExtraItems: started", LOG_INFO);
    int boxTries = 0, itemTries = 0;
    bool itemTriesReported = false;
    bool result = false;

    // Collected before the search because it proves that the search can succeed: with no such box
    // the loop below would never end. It is also the list drawn from once the random tries run
    // out.
    std::vector<boardPos> roomyBoxes;
    for (int c = kFirstPlayCol; c <= kLastBoxCol; ++c)
        for (int r = kFirstPlayRow; r <= kLastBoxRow; ++r)
            if (boxHasRoom(c, r)) roomyBoxes.push_back(boardPos{c, r});
    if (roomyBoxes.empty()) {
        // No area of the board can take three tubes that are not already a run: no offer this level.
        writeLog("!W! extraItemData::placeExtraItems: no 4 x 4 box of the board holds 6 tiles, no extra items",
                 LOG_WARNING);
        weapon = NO_WEAPON;
        announcePending = false;
        return false;
    }

    bool placed = false;
    while (!placed) {
        if (boxTries == kReportedTries)
            writeLog("!W! extraItemData::placeExtraItems: boxTries reached 100!", LOG_WARNING);
        boardPos corner;
        // A random corner without room is thrown away, so every roomy box has the same chance
        // here, just as in the draw from the list. Corners from the list always pass the room
        // check below, and the count then stays at 1000.
        if (boxTries < kRandomBoxTries) {
            corner.col = randRange(kFirstPlayCol, kLastBoxCol);
            corner.row = randRange(kFirstPlayRow, kLastBoxRow);
        } else {
            corner = roomyBoxes[static_cast<size_t>(randRange(0, static_cast<int>(roomyBoxes.size()) - 1))];
        }
        const std::vector<boardPos> candidates = tiledCellsOfBox(corner.col, corner.row);
        if (static_cast<int>(candidates.size()) < kMinBoxCells) {
            ++boxTries;
            continue;
        }
        const int last = static_cast<int>(candidates.size()) - 1;
        int k = 0;
        // Six or more tiled cells cannot all lie in one line of four, so a trio that is not a run
        // always exists. A repeated cell is drawn again on its own, but a run throws all three
        // away and starts over at the first, since no single one of them is to blame.
        while (k < 3) {
            places[static_cast<size_t>(k)] = candidates[static_cast<size_t>(randRange(0, last))];
            if (k == 1 && places[1] == places[0]) {
                ++itemTries;
                continue;
            }
            if (k == 2 && (places[2] == places[1] || places[2] == places[0])) {
                ++itemTries;
                continue;
            }
            if (k == 2 && formRun(places)) {
                ++itemTries;
                k = 0;
                continue;
            }
            // Reported, and the box given up, once: the count stays at 100 when no pick is refused after it.
            if (itemTries == kReportedTries && !itemTriesReported) {
                writeLog("!W! extraItemData::placeExtraItems: itemTries reached 100!", LOG_WARNING);
                itemTriesReported = true;
                // Leaves `k` below 3, which marks the box as not placed and sends the outer loop
                // to another one.
                break;
            }
            ++k;
        }
        placed = k == 3;
    }

    for (size_t k = 0; k < 3; ++k) {
        const boardPos p = places[k];
        traceBufferPair(p.col, p.row, LB_EXTRAITEM, k == 2);
        boardCell& cell = board[p.col][p.row];
        // A locked tile under a tube becomes the triple tile handed in, and its item is set idle.
        // Other tiles stay as they are. The tubes themselves are not shown yet; update() puts them
        // on the board later.
        if (isLockTile(cell.tile.type.raw())) {
            result = true;
            cell.item.flag = IF_IDLE;
            cell.tile.type = tripleTile.type;
            if (cell.tile.sprite) cell.tile.sprite->SetTexture(tripleTile.texture);
        }
    }
    loadItemAndSparklePics();
    sparkleRising = true;
    appearDelay = randRange(kMinAppearDelayMs, kMaxAppearDelayMs);

    writeLog(str::getFormatted("extraItemData::placeExtraItems: item Tries: %d", itemTries), LOG_INFO);
    writeLog(str::getFormatted("extraItemData::placeExtraItems: box Tries: %d", boxTries), LOG_INFO);
    writeLog(str::getFormatted("extraItemData::placeExtraItems: remaining time: %d", appearDelay), LOG_INFO);
    writeLog(str::getFormatted("extraItemData::placeExtraItems: ended, time taken: %d",
                               static_cast<int>(PG50::TPlatform::GetInstance()->GetTime() - start)),
             LOG_INFO);
    // True means that at least one locked tile was changed, not that the tubes have places: a
    // board without locks under them gives false as well. When there is no room, `weapon` is
    // NO_WEAPON.
    return result;
}

PG50::TSpriteRef extraItemData::newItemSprite(PG50::TVec2 at) const {
    PG50::TAnimatedSpriteRef sprite = PG50::TAnimatedSprite::Create(1);
    sprite->SetTexture(itemImageNormal);
    if (itemImageNormal) sprite->Play("main");
    sprite->GetDrawSpec().SetPosition(at);
    return sprite;
}

// Counts the delay down by `dt`, puts the tubes on the board and moves the sparkle on by one step.
// The result is true only in the call that creates the icons, so the caller learns once that the
// board has changed.
bool extraItemData::update(int32_t dt, bool boardIdle) {
    bool changed = false;
    // A delay of 10 with a `dt` of 16 falls to -6 and makes the offer active; from then on this
    // block is skipped. The countdown does not wait for the board, but the icons do: they come
    // with the first call that finds it idle.
    if (!active && appearDelay != kNoCountdown && appearDelay >= 1) {
        appearDelay -= dt;
        if (appearDelay <= 0) active = true;
    }
    if (active && !iconsCreated && boardIdle) {
        writeLog("extraItemData::update: creating extra item icons", LOG_INFO);
        sparkleActive = true;
        iconsCreated = true;
        changed = true;
        for (const boardPos p : places) {
            if (!isTableCell(p.col, p.row)) continue;
            boardCell& cell = board[p.col][p.row];
            cell.item.sprite = newItemSprite(cell.pos);
            cell.item.type = IT_EXTRA;
        }
        writeLog("extraItemData::update: extra item icons created", LOG_INFO);
    }
    if (sparkleActive) {
        if (sparkleRising) {
            // The sparkle rises by a fixed amount per call, whatever `dt` is, until it passes the
            // peak, then falls to 0 and stops.
            sparkleAlpha += kSparkleStep;
            if (sparkleAlpha > kSparklePeak) sparkleRising = false;
        } else {
            sparkleAlpha -= kSparkleStep;
            if (sparkleAlpha <= 0) {
                sparkleActive = false;
                // Undoes the smaller count that collect() may have set, so the next sparkle starts
                // from three again.
                sparkleCount = 3;
            }
        }
    }
    return changed;
}

void extraItemData::collect(const std::array<boardPos, 3>& cells) {
    sparkleActive = true;
    sparkleAlpha = 0;
    sparkleRising = true;
    for (int i = 0; i < 3; ++i) {
        const boardPos p = cells[static_cast<size_t>(i)];
        if (!(p == kUnsetCell))
            placeSparkle(i, p);
        else if (sparkleCount == 3)
            sparkleCount = static_cast<uint8_t>(i);
    }
}

void extraItemData::Draw() {
    if (!sparkleActive) return;
    if (announcePending) {
        // Cleared before the sound and the dialog, so a Draw() reached while the dialog is being
        // shown would not announce the tubes a second time.
        announcePending = false;
        if (PG50::TSoundRef sound = PG50::TSound::Get(kAppearSound, true)) sound->Play(false, 0);
        if (services_) services_->showOneTimeDialogOnce(kTutorialDialog);
    }
    for (int i = 0; i < sparkleCount && i < 3; ++i) {
        const PG50::TSpriteRef& sparkle = sparkles[static_cast<size_t>(i)];
        if (!sparkle) continue;
        sparkle->GetDrawSpec().alpha = sparkleAlpha;
        sparkle->Draw(PG50::TDrawSpec(), -1);
    }
}

extraItemRecord extraItemData::snapshotRecord() const {
    writeLog("extraItemData::resetItemAndSparklePics: resetting pics", LOG_INFO);
    // Only the record part of the object is copied, and the sparkle is put to rest in the copy
    // alone. The live sparkle plays on, while a game restored from the record does not begin in
    // the middle of one.
    extraItemRecord copy = *this;
    copy.sparkleActive = false;
    copy.sparkleRising = true;
    copy.sparkleAlpha = 0;
    copy.sparkleCount = 3;
    return copy;
}

}  // namespace veltrana
