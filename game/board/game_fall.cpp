// TGame: the three lists that refill the board after a run. Removed items fade out, the items above fall
// cell by cell with acceleration, new items fade in at the top of the column. An item cannot fall through
// a hole or a lock: it fades out above the obstacle and the same item fades in again below it.
//
// A step may append to the list it is walking (a run found on landing sets more items falling); the walk
// goes on by index, so appended elements are handled in the same pass.
#include <algorithm>

#include "base/platform.h"
#include "board/game.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// Refills the board after a run by moving items through three lists, with the flag on the board
// item telling its stage. A finished fade-out becomes a fade-in: a random new item at the top of
// the column for a run, or the same item below the obstacle for a carried one. Items that have
// faded in or landed fall on, are carried past an obstacle, or settle and are checked for runs,
// which can start the cycle again.
bool holdsItem(int col, int row) { return isTableCell(col, row) && board[col][row].item.type.get() != IT_NONE; }

int flagAt(int col, int row) { return board[col][row].item.flag.raw(); }

int tileTypeAt(int col, int row) { return isTableCell(col, row) ? board[col][row].tile.type.raw() : TT_NONE; }

// A falling item moves freely onto an empty cell; it stops above a lock, a border piece or an item.
IFLAG fallFlagFor(int col, int row) {
    // An obstacle gives IF_FALLING just as an empty cell does, because it is the falling branch of
    // stepFallAnim that lands the item and carries it past. IF_FALL_INIT is for an item resting on
    // another, which waits until that one moves away.
    const int below = tileTypeAt(col, row + 1);
    if (isLockTile(below) || below == TT_BORDER || !holdsItem(col, row + 1)) return IF_FALLING;
    return IF_FALL_INIT;
}

void setItemSpritePos(itemData& item, PG50::TVec2 at) {
    if (item.sprite) item.sprite->GetDrawSpec().SetPosition(at);
}

float itemAlpha(const itemData& item) { return item.sprite ? item.sprite->GetDrawSpec().alpha : 0.0f; }

void setItemAlpha(itemData& item, float alpha) {
    if (item.sprite) item.sprite->GetDrawSpec().alpha = alpha;
}

}  // namespace

void TGame::addToFadeOutVector(int col, int row, bool withFuture, TCALLER caller) {
    fadeOutActive = true;
    if (!isTableCell(col, row)) return;
    itemData& item = board[col][row].item;
    // Tested before hitTile, so that an item already queued by one run does not wear its tile down
    // again when a crossing run shares the cell.
    if (isFadingOutFlag(item.flag.raw())) return;
    if (caller.get() == TC_MATCH && !hitTile(col, row)) return;   // the lock keeps its item
    // Set after hitTile, which puts the flag back to IF_IDLE when it removes an opened lock.
    item.flag = IF_FADEOUT_QUEUED;

    fadeData element;
    element.place = boardPos{col, row};
    element.caller = caller;
    // futureYPos is the first row below that is neither a hole nor a lock. For an item in row 4
    // with locks in rows 5 and 6, r goes 5, 6, 7 and 7 is stored.
    if (withFuture) {
        int r = row + 1;
        while (isInsideBoard(col, r) && (isNoTile(tileTypeAt(col, r)) || isLockTile(tileTypeAt(col, r)))) ++r;
        if (r > 11) writeLog("!E! Game::addToFadeOutVector: Sgs wrong. There should be an item here", LOG_ERROR);
        element.futureYPos = r;
    }
    fadeOutData.push_back(element);
}

void TGame::addToFadeInList(fadeData element) {
    const int col = element.place.col;
    int target = kNoCell;
    if (element.caller.get() == TC_MATCH) {
        // The topmost cell of the column that can hold an item.
        int r = 1;
        while (isInsideBoard(col, r) && (isNoTile(tileTypeAt(col, r)) || isLockTile(tileTypeAt(col, r)))) ++r;
        if (!isInsideBoard(col, r))
            writeLog("!E! Game::addToFadeInList: We want the first in the row. How can it happen that we can't find it?",
                     LOG_ERROR);
        target = r;
    } else if (element.caller.get() == TC_FADEIN || element.caller.get() == TC_FALL) {
        // Searching as TC_FADEIN also accepts a cell whose item is falling or fading out;
        // stepFadeInAnim then waits until that cell is empty.
        target = findProperItemUnder(col, element.place.row + 1, TC_FADEIN);
    } else {
        writeLog("!E! Game::addToFadeInList: Wrong caller parameter!", LOG_ERROR);
        return;
    }
    if (target > 11) {
        writeLog("!E! Game::addToFadeInList: Couldn't find the item what was indicated!", LOG_ERROR);
        return;
    }
    element.place.row = target;
    element.fadeStarted = false;
    fadeInData.push_back(element);
    fadeInActive = true;
}

void TGame::addToFallList(int col, int row) {
    // Only an idle item is accepted, so one that is already falling, fading or being swapped is
    // not queued a second time.
    if (!isTableCell(col, row) || board[col][row].item.flag.get() != IF_IDLE) return;
    if (!fallActive) {
        fallStartCol = fallEndCol = col;
        fallActive = true;
    }
    if (!isInsideBoard(col, row + 1) || tileTypeAt(col, row + 1) == TT_NONE) return;
    board[col][row].item.flag = fallFlagFor(col, row);
    falldata.push_back(fallData{boardPos{col, row}, board[col][row].pos, 0.0f});
}

void TGame::queueFallAbove(int col1, int row1, int col2, int row2) {
    if (!fallActive) {
        // A reversed range lets the first run set both ends: for columns 5 to 7, min(22, 5) gives
        // 5 and max(0, 7) gives 7.
        fallStartCol = 22;
        fallEndCol = 0;
    }
    const int left = std::min(col1, col2), right = std::max(col1, col2);
    fallStartCol = std::min(fallStartCol, left);
    fallEndCol = std::max(fallEndCol, right);
    const int top = std::min(row1, row2);
    for (int col = left; col <= right; ++col) {
        // Lower items are queued first, so a pass handles an item before the one above it.
        // Unsuitable cells are skipped without ending the scan, so items above an obstacle are
        // queued too. A vertical run in rows 5 to 7 queues rows 4 to 1.
        for (int row = top - 1; row >= 1; --row) {
            if (!tileHoldsItems(col, row) || !holdsItem(col, row) || board[col][row].item.flag.get() != IF_IDLE) continue;
            fallActive = true;
            board[col][row].item.flag = fallFlagFor(col, row);
            falldata.push_back(fallData{boardPos{col, row}, board[col][row].pos, 0.0f});
        }
    }
}

// Looks down the column for a cell that a carried item can go to. The step functions test the
// result with < kBoardRows, so kNoCell must not be smaller than that. With a lock in row 5 and row
// 6 empty, a search from row 5 gives 6; with an idle item in row 6 it gives kNoCell.
int TGame::findProperItemUnder(int col, int row, TCALLER caller) const {
    if (col < 0 || col >= kBoardCols) return kNoCell;
    for (int r = std::max(row, 0); r < kBoardRows; ++r) {
        const int tile = tileTypeAt(col, r);
        if (isNoTile(tile) || isLockTile(tile)) continue;
        if (!holdsItem(col, r)) return r;
        const int flag = flagAt(col, r);
        if (flag == IF_IDLE) return kNoCell;
        if (flag == IF_SWAPPING) {
            writeLog("!E! Game::findProperItemUnder..: We shouldn't find a swapping item by now!", LOG_ERROR);
            return kNoCell;
        }
        // This cell is already taken by the item fading in, so the search goes on below it.
        if (flag == IF_FADING_IN) continue;
        if (isFallingFlag(flag) || isFadingOutFlag(flag)) {
            // A cell whose item is on its way out counts as free. TC_FADEIN accepts falling and
            // fading-out items; TC_FALL accepts only fading-out ones and passes over falling ones.
            if (caller.get() == TC_FADEIN || (caller.get() == TC_FALL && isFadingOutFlag(flag))) return r;
            continue;
        }
        if (flag == IF_LOCKED) {
            writeLog("!E! Game::findProperItemUnder..: This shouldn't happen. I thought I covered all of the possibilities..",
                     LOG_ERROR);
            return kNoCell;
        }
    }
    return kNoCell;
}

void TGame::stepFadeOutAnim(int32_t dt) {
    for (size_t i = 0; i < fadeOutData.size();) {
        fadeData& element = fadeOutData[i];
        const int col = element.place.col, row = element.place.row;
        itemData& item = board[col][row].item;
        const int flag = item.flag.raw();
        if (!isFadingOutFlag(flag)) {
            writeLog(str::getFormatted(
                         "!E! Game::stepFadeOutAnim: stepFadeOut received an item what has wrong flag! flag: %d", flag),
                     LOG_ERROR);
            fadeOutData.erase(fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const TCALLER::Value caller = element.caller.get();
        if (caller == TC_FADEIN || caller == TC_FALL) {
            if (element.futureYPos == 0) {
                writeLog("!E! Game::stepFadeOutAnim: One of the callers were not set properly!", LOG_ERROR);
                fadeOutData.erase(fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Room is looked for again in every step, since other items can settle below while
            // this one waits or fades. A cell whose item is fading out counts as room.
            bool room = false;
            for (int r = element.futureYPos; r < kBoardRows && !room; ++r) {
                const int tile = tileTypeAt(col, r);
                if (isNoTile(tile) || isLockTile(tile)) continue;
                room = !holdsItem(col, r) || isFadingOutFlag(flagAt(col, r));
            }
            if (!room) {
                writeLog(str::getFormatted("Game::stepFadeOutAnim: Item will be removed. Place: %d,%d", col, row), LOG_INFO);
                // The element leaves the list but the item stays: it becomes opaque and idle again
                // above the obstacle.
                setItemAlpha(item, 1.0f);
                item.flag = IF_IDLE;
                fadeOutData.erase(fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (element.futureYPos < kBoardRows && holdsItem(col, element.futureYPos)) {
                ++i;   // the cell below the obstacle is still taken: wait without fading
                continue;
            }
        }
        // With dt 16 each step takes off 0.144, so an opaque item is gone in the seventh step (six
        // leave 0.136). An item without a sprite has alpha 0 and is finished at once.
        const float alpha = itemAlpha(item) - static_cast<float>(dt) * kFadeSpeed;
        if (alpha <= 0) {
            element.item = item;
            // Copied because the erase below destroys the element. Emptying the cell here can let
            // the items above start falling in the same animation step, as the fall is stepped
            // after the fade-out.
            const fadeData finished = element;
            item = itemData();
            fadeOutData.erase(fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
            addToFadeInList(finished);
            continue;
        }
        if (flag == IF_FADEOUT_QUEUED) item.flag = IF_FADING_OUT;
        setItemAlpha(item, alpha);
        ++i;
    }
    if (fadeOutData.empty()) fadeOutActive = false;
}

void TGame::stepFallAnim(int32_t dt) {
    fallSoundPlayed = false;
    auto landingSound = [this]() {
        if (fallSoundPlayed) return;
        playSound(SND_FALLENDED);
        fallSoundPlayed = true;
    };
    for (size_t i = 0; i < falldata.size();) {
        // Copied, and falldata is indexed afresh below, because checkMatchesAt can append to
        // falldata and move its elements in memory.
        const boardPos place = falldata[i].place;
        const int col = place.col, row = place.row;
        itemData& item = board[col][row].item;
        auto drop = [&]() { falldata.erase(falldata.begin() + static_cast<std::ptrdiff_t>(i)); };
        const int flag = item.flag.raw();
        const int belowTile = tileTypeAt(col, row + 1);
        const bool belowInside = isInsideBoard(col, row + 1);
        const bool belowHolds = holdsItem(col, row + 1);
        const int belowFlag = isTableCell(col, row + 1) ? flagAt(col, row + 1) : IF_IDLE;

        // The item does not move in this state. As lower items come first, a whole stack can turn
        // to IF_FALLING in one pass, each seeing that the one below has just turned; they move
        // from the next step on.
        if (flag == IF_FALL_INIT) {
            if (!belowInside || isNoTile(belowTile)) {
                writeLog(str::getFormatted("!E! Game::stepFallAnim: Invalid tile under fall_init: %d", belowTile), LOG_ERROR);
                item.flag = IF_IDLE;
                drop();
                continue;
            }
            if (!belowHolds || belowFlag == IF_FALLING) {
                item.flag = IF_FALLING;
            } else if (belowFlag == IF_IDLE) {
                item.flag = IF_IDLE;   // already resting
                drop();
                continue;
            }
            ++i;
            continue;
        }
        if (flag != IF_FALLING) {
            // An item that a run took while it was queued to fall leaves the list: its own fade-out removes
            // it, and the items above keep their own elements.
            if (isFadingOutFlag(flag)) {
                drop();
                continue;
            }
            ++i;
            continue;
        }

        if (!tileHoldsItems(col, row + 1)) {
            if (belowTile == TT_NONE || !belowInside) {
                writeLog("!E! Game::stepFallAnim: Empty tile shouldn't be here", LOG_ERROR);
                item.flag = IF_IDLE;
                setItemSpritePos(item, board[col][row].pos);
                drop();
                continue;
            }
            // A border piece or a lock below: the item lands, and is carried past the obstacle when there
            // is room below it.
            landingSound();
            item.flag = IF_IDLE;
            setItemSpritePos(item, board[col][row].pos);
            drop();
            // Fading out as TC_FALL keeps the item itself: stepFadeInAnim puts the same item in
            // the lower cell, whereas TC_MATCH would create a new one.
            if (findProperItemUnder(col, row + 1, TC_FALL) < kBoardRows)
                addToFadeOutVector(col, row, true, TC_FALL);
            else
                checkMatchesAt(col, row, true);
            continue;
        }
        if (!belowHolds) {
            fallData& element = falldata[i];
            // Speed is in pixels per step and is not multiplied by dt again, so the motion relies
            // on the fixed step. With dt 16 it grows by 0.96: the item has moved 34.56 pixels
            // after eight steps and 43.2 after nine, when it passes a cell 40 pixels down.
            element.speed += static_cast<float>(dt) * kFallAcceleration;
            element.currPos.y += element.speed;
            setItemSpritePos(item, element.currPos);
            if (element.currPos.y >= board[col][row + 1].pos.y) {
                // The place moves along with the item, so the element still points at the cell
                // that holds it. Speed and overshoot are kept for the next cell; landing snaps the
                // sprite to its cell.
                board[col][row + 1].item = item;
                item = itemData();
                element.place.row += 1;
            }
            ++i;
            continue;
        }
        if (belowFlag == IF_IDLE) {
            landingSound();
            item.flag = IF_IDLE;
            setItemSpritePos(item, board[col][row].pos);
            drop();
            checkMatchesAt(col, row, true);
            continue;
        }
        if (belowFlag == IF_SWAPPING) {
            writeLog("!E! swapping item? Here? Now?", LOG_ERROR);
            ++i;
            continue;
        }
        // The item has caught up with one that is still leaving. It goes back to IF_FALL_INIT in
        // its own cell and later starts from speed 0; the speed test keeps the landing sound from
        // repeating while it waits.
        if ((isFallingFlag(belowFlag) || isFadingOutFlag(belowFlag)) && falldata[i].speed != 0) {
            landingSound();
            item.flag = IF_FALL_INIT;
            setItemSpritePos(item, board[col][row].pos);
            falldata[i].speed = 0;
        }
        ++i;   // below fading in or locked: wait
    }
    if (falldata.empty()) {
        fallActive = false;
        if (!fadeInActive && !swapData.active && !fadeOutActive) updateHover();
    }
}

void TGame::stepFadeInAnim(int32_t dt) {
    for (size_t i = 0; i < fadeInData.size();) {
        const int col = fadeInData[i].place.col, row = fadeInData[i].place.row;
        boardCell& cell = board[col][row];
        auto drop = [&]() { fadeInData.erase(fadeInData.begin() + static_cast<std::ptrdiff_t>(i)); };

        if (!fadeInData[i].fadeStarted) {
            // A vertical run of three gives three new items with the same target at the top of the
            // column. The first takes the cell, and the others wait here until it has faded in and
            // fallen away.
            if (cell.item.type.get() != IT_NONE) {
                ++i;   // the cell is still taken
                continue;
            }
            fadeData& element = fadeInData[i];
            const TCALLER::Value caller = element.caller.get();
            if (caller == TC_MATCH) {
                const int count = static_cast<int>(itemStyles.size());
                const int index = PG50::TPlatform::GetInstance()->RandRange(0, count - 1);
                if (index < 0 || index >= count) {
                    writeLog("!E! Game::stepFadeInAnim: the level has no item styles", LOG_ERROR);
                    drop();
                    continue;
                }
                cell.item.type = itemStyles[index].type;
                cell.item.sprite = PG50::TSprite::Create(0, itemStyles[index].itemImageNormal);
                traceBufferDigit(static_cast<int8_t>(index), LB_INCOMING_ITEMS, false);
            } else if (caller == TC_FADEIN || caller == TC_FALL) {
                cell.item = element.item;
            } else {
                writeLog(str::getFormatted("!E! Game::stepFadeInAnim: Wrong parameter: %d", element.caller.raw()),
                         LOG_ERROR);
                drop();   // nothing to bring in
                continue;
            }
            cell.item.flag = IF_FADING_IN;
            if (cell.item.sprite) {
                PG50::TDrawSpec& spec = cell.item.sprite->GetDrawSpec();
                // A carried sprite still has the position and the last alpha of its old cell, so
                // both are set anew.
                spec.matrix = PG50::TMat3::Identity();
                spec.SetPosition(cell.pos);
                spec.alpha = 0;
            }
            element.fadeStarted = true;
            ++i;
            continue;
        }

        if (cell.item.flag.get() != IF_FADING_IN) {
            writeLog(str::getFormatted("!E! Game::stepFadeInAnim: WTF? Only fade-in should be in the list! flag: %d",
                                       cell.item.flag.raw()),
                     LOG_ERROR);
            drop();
            continue;
        }
        // An item without a picture has nothing to fade.
        const float alpha = cell.item.sprite ? itemAlpha(cell.item) + static_cast<float>(dt) * kFadeSpeed : 1.0f;
        if (alpha < 1.0f) {
            setItemAlpha(cell.item, alpha);
            ++i;
            continue;
        }
        // Seven steps of 0.144 give 1.008, so the alpha is cut back to 1.
        setItemAlpha(cell.item, 1.0f);

        // Carry the item past the obstacle below, or let it settle and look for runs.
        auto carryOrSettle = [&]() {
            // The element has been dropped by now, so the item must be queued again or made idle.
            // It still has IF_FADING_IN here, which addToFadeOutVector accepts.
            if (findProperItemUnder(col, row + 1, TC_FADEIN) < kBoardRows) {
                addToFadeOutVector(col, row, true, TC_FADEIN);
            } else {
                cell.item.flag = IF_IDLE;
                checkMatchesAt(col, row, true);
            }
        };
        const int belowTile = tileTypeAt(col, row + 1);
        if (row + 1 < kBoardRows && isInsideBoard(col, row + 1) && !isNoTile(belowTile)) {
            const int belowFlag = flagAt(col, row + 1);
            if (!holdsItem(col, row + 1) || isFallingFlag(belowFlag) || isFadingOutFlag(belowFlag)) {
                // addToFallList takes only idle items, so the flag has to change first.
                cell.item.flag = IF_IDLE;
                drop();
                addToFallList(col, row);
            } else if (belowFlag == IF_IDLE) {
                cell.item.flag = IF_IDLE;
                drop();
                checkMatchesAt(col, row, true);
            } else if (belowFlag == IF_LOCKED) {
                drop();
                carryOrSettle();
            } else if (belowFlag == IF_SWAPPING) {
                writeLog("!E! Game::stepFadeInAnim: swapping should not be found here!", LOG_ERROR);
                cell.item.flag = IF_IDLE;
                drop();
            } else {
                // The alpha stays at 1, so each later step comes back to this choice until the
                // item below has settled or left.
                ++i;   // the item below is still fading in
            }
            continue;
        }
        if (row + 1 >= kBoardRows) {
            writeLog("!E! Game::stepFadeInAnim: Shouldn't run out of the table!", LOG_ERROR);
            cell.item.flag = IF_IDLE;
            drop();
        } else if (belowTile == TT_NONE) {
            writeLog("!E! Game::stepFadeInAnim: Can't be an empty tile under a fadeIn item!", LOG_ERROR);
            cell.item.flag = IF_IDLE;
            drop();
        } else {
            drop();
            carryOrSettle();
        }
    }
    if (fadeInData.empty()) {
        fadeInActive = false;
        if (!swapData.active && !fallActive && !fadeOutActive) updateHover();
    }
}

}  // namespace veltrana
