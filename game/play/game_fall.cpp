// TGame: the three lists that refill the board after a run. Removed items fade out, the items above fall
// cell by cell with acceleration, new items fade in at the top of the column. An item cannot fall through
// a hole or a lock: it fades out above the obstacle and the same item fades in again below it.
//
// A step may append to the list it is walking (a run found on landing sets more items falling); the walk
// goes on by index, so appended elements are handled in the same pass. Each case of an element's step is
// one function that says whether the element stays in its list or leaves it.
#include <algorithm>

#include "base/platform.h"
#include "play/game.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// The table check comes first and keeps the board index in range, so a place off the table simply
// counts as holding no item.
bool holdsItem(int col, int row) { return isTableCell(col, row) && board[col][row].item.type.get() != IT_NONE; }

// There is no range check here: the caller must already know that the cell lies on the table.
int flagAt(int col, int row) { return board[col][row].item.flag.raw(); }

// A place off the table reads as TT_NONE, which lets callers ask about the row below the last one.
int tileTypeAt(int col, int row) { return isTableCell(col, row) ? board[col][row].tile.type.raw() : TT_NONE; }

// A falling item moves freely onto an empty cell; it stops above a lock, a border piece or an item.
IFLAG fallFlagFor(int col, int row) {
    // An item above a lock or a border piece also gets IF_FALLING, because fallStep handles
    // obstacles only for that flag and passes the item to fallOntoObstacle. IF_FALL_INIT is for an
    // item resting on another item, which must wait until that one makes way.
    const int below = tileTypeAt(col, row + 1);
    if (isLockTile(below) || below == TT_BORDER || !holdsItem(col, row + 1)) return IF_FALLING;
    return IF_FALL_INIT;
}

// An item without a sprite counts as fully transparent, so its fade-out finishes on the first step
// that fades it.
float itemAlpha(const itemData& item) { return item.sprite ? item.sprite->GetDrawSpec().alpha : 0.0f; }

void setItemAlpha(itemData& item, float alpha) {
    if (item.sprite) item.sprite->GetDrawSpec().alpha = alpha;
}

}  // namespace

// Marks the item and queues it; the item stays in its cell until stepFadeOutAnim has faded it to
// nothing. With withFuture set, the element also records the cell past the obstacle where the item
// is to reappear.
void TGame::addToFadeOutVector(int col, int row, bool withFuture, TCALLER caller) {
    // Set before the checks, so a refused call can leave it on with an empty list; the next
    // stepFadeOutAnim then clears it.
    anim.fadeOutActive = true;
    if (!isTableCell(col, row)) return;
    itemData& item = board[col][row].item;
    if (isFadingOutFlag(item.flag.raw())) return;
    // The tile is hit only for a match, and only after the test for an item already fading out, so
    // a cell belonging to two runs does not have its tile hit twice for one removal.
    if (caller.get() == TC_MATCH && !hitTile(col, row)) return;   // the lock keeps its item
    item.flag = IF_FADEOUT_QUEUED;

    fadeData element;
    element.place = boardPos{col, row};
    element.caller = caller;
    if (withFuture) {
        // Skips holes, border pieces and locks down to the first ordinary cell. For an item at row
        // 4 with locks at rows 5 and 6, futureYPos becomes 7.
        int r = row + 1;
        while (isInsideBoard(col, r) && (isNoTile(tileTypeAt(col, r)) || isLockTile(tileTypeAt(col, r)))) ++r;
        if (r > kLastTableRow) writeLog("!E! Game::addToFadeOutVector: Sgs wrong. There should be an item here", LOG_ERROR);
        element.futureYPos = r;
    }
    anim.fadeOutData.push_back(element);
}

// Takes the element by value because it rewrites the place. A matched item is replaced at the top
// of its column, while an item carried past an obstacle goes to the cell findProperItemUnder picks
// now, which may differ from the futureYPos noted when it was queued.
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
        // The search runs as TC_FADEIN for both callers, so a cell whose item is still falling or
        // fading out is accepted too; startFadeIn then waits until it is empty.
        target = findProperItemUnder(col, element.place.row + 1, TC_FADEIN);
    } else {
        writeLog("!E! Game::addToFadeInList: Wrong caller parameter!", LOG_ERROR);
        return;
    }
    if (target > kLastTableRow) {
        writeLog("!E! Game::addToFadeInList: Couldn't find the item what was indicated!", LOG_ERROR);
        return;
    }
    element.place.row = target;
    element.fadeStarted = false;
    anim.fadeInData.push_back(element);
    anim.fadeInActive = true;
}

// Queues a single idle item. An item with another flag already belongs to some animation, and a
// second entry would move it twice.
void TGame::addToFallList(int col, int row) {
    if (!isTableCell(col, row) || board[col][row].item.flag.get() != IF_IDLE) return;
    if (!anim.fallActive) {
        anim.fallStartCol = anim.fallEndCol = col;
        anim.fallActive = true;
    }
    if (!isInsideBoard(col, row + 1) || tileTypeAt(col, row + 1) == TT_NONE) return;
    board[col][row].item.flag = fallFlagFor(col, row);
    anim.falldata.push_back(fallData{boardPos{col, row}, board[col][row].pos, 0.0f});
}

// Queues the items above a rectangle of cells given by two opposite corners in either order. For a
// run in row 3 from column 2 to 4, it queues rows 2 and 1 of those three columns.
void TGame::queueFallAbove(int col1, int row1, int col2, int row2) {
    if (!anim.fallActive) {
        // An inverted range, so that the min and max below take over the first columns given: with
        // left 2 and right 4 it becomes 2 to 4.
        anim.fallStartCol = kBoardCols;
        anim.fallEndCol = 0;
    }
    const int left = std::min(col1, col2), right = std::max(col1, col2);
    anim.fallStartCol = std::min(anim.fallStartCol, left);
    anim.fallEndCol = std::max(anim.fallEndCol, right);
    const int top = std::min(row1, row2);
    for (int col = left; col <= right; ++col) {
        // Walks upwards so that a lower item stands before the one above it in the list. In the
        // same pass the lower item then moves first, and the upper one sees its new state.
        for (int row = top - 1; row >= 1; --row) {
            // A cell that does not qualify is skipped without ending the walk, so items higher up
            // in the column are still queued.
            if (!tileHoldsItems(col, row) || !holdsItem(col, row) || board[col][row].item.flag.get() != IF_IDLE) continue;
            anim.fallActive = true;
            board[col][row].item.flag = fallFlagFor(col, row);
            anim.falldata.push_back(fallData{boardPos{col, row}, board[col][row].pos, 0.0f});
        }
    }
}

// Looks down the column for a cell the item can be carried to, and returns kNoCell if a resting
// item comes first or the column ends. The caller decides which occupied cells count: with a
// falling item at row 5, TC_FADEIN gets 5, while TC_FALL looks on from row 6, as it accepts only
// empty cells and items fading out.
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
        // This cell is about to be filled by another carried or new item, so the search goes on
        // below it.
        if (flag == IF_FADING_IN) continue;
        if (isFallingFlag(flag) || isFadingOutFlag(flag)) {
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

// Fades the queued items and passes each finished one to addToFadeInList, as a new item for a
// match or as the same item for a carry. Erasing moves the next element to index i, so i advances
// only when an element stays.
void TGame::stepFadeOutAnim(int32_t dt) {
    for (size_t i = 0; i < anim.fadeOutData.size();) {
        fadeData& element = anim.fadeOutData[i];
        const int col = element.place.col, row = element.place.row;
        itemData& item = board[col][row].item;
        const int flag = item.flag.raw();
        if (!isFadingOutFlag(flag)) {
            writeLog(str::getFormatted(
                         "!E! Game::stepFadeOutAnim: stepFadeOut received an item what has wrong flag! flag: %d", flag),
                     LOG_ERROR);
            anim.fadeOutData.erase(anim.fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const TCALLER::Value caller = element.caller.get();
        if (caller == TC_FADEIN || caller == TC_FALL) {
            // Zero means that no target was recorded: the search in addToFadeOutVector starts at
            // row + 1, so a real target is at least 1.
            if (element.futureYPos == 0) {
                writeLog("!E! Game::stepFadeOutAnim: One of the callers were not set properly!", LOG_ERROR);
                anim.fadeOutData.erase(anim.fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            bool room = false;
            // The room is checked again on every step, since the cells below may have filled after
            // the item was queued.
            for (int r = element.futureYPos; r < kBoardRows && !room; ++r) {
                const int tile = tileTypeAt(col, r);
                if (isNoTile(tile) || isLockTile(tile)) continue;
                room = !holdsItem(col, r) || isFadingOutFlag(flagAt(col, r));
            }
            if (!room) {
                writeLog(str::getFormatted("Game::stepFadeOutAnim: Item will be removed. Place: %d,%d", col, row), LOG_INFO);
                // The carry is called off: the item returns to full opacity and rests where it is,
                // even if it was already partly faded.
                setItemAlpha(item, 1.0f);
                item.flag = IF_IDLE;
                anim.fadeOutData.erase(anim.fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (element.futureYPos < kBoardRows && holdsItem(col, element.futureYPos)) {
                ++i;   // the cell below the obstacle is still taken: wait without fading
                continue;
            }
        }
        const float alpha = itemAlpha(item) - static_cast<float>(dt) * kFadeSpeed;
        if (alpha <= 0) {
            // The order matters: the item is copied into the element and the element into finished
            // before the cell is cleared and the erase makes the element reference invalid.
            element.item = item;
            const fadeData finished = element;
            item = itemData();
            anim.fadeOutData.erase(anim.fadeOutData.begin() + static_cast<std::ptrdiff_t>(i));
            addToFadeInList(finished);
            continue;
        }
        if (flag == IF_FADEOUT_QUEUED) item.flag = IF_FADING_OUT;
        setItemAlpha(item, alpha);
        ++i;
    }
    if (anim.fadeOutData.empty()) anim.fadeOutActive = false;
}

// Plays at most once per fall step, however many items land in it; stepFallAnim resets the mark.
void TGame::playLandingSound() {
    if (fallSoundPlayed) return;
    playSound(SND_FALLENDED);
    fallSoundPlayed = true;
}

// Decides whether a waiting item may start. If the item below is neither falling nor resting, for
// instance still fading out, the flag is left alone and the question comes up again next step.
TGame::listMove TGame::fallInitStep(boardPos place) {
    const int col = place.col, row = place.row;
    itemData& item = board[col][row].item;
    const int belowTile = tileTypeAt(col, row + 1);
    if (!isInsideBoard(col, row + 1) || isNoTile(belowTile)) {
        writeLog(str::getFormatted("!E! Game::stepFallAnim: Invalid tile under fall_init: %d", belowTile), LOG_ERROR);
        item.flag = IF_IDLE;
        return listMove::kDrop;
    }
    if (!holdsItem(col, row + 1) || flagAt(col, row + 1) == IF_FALLING) {
        item.flag = IF_FALLING;
    } else if (flagAt(col, row + 1) == IF_IDLE) {
        item.flag = IF_IDLE;   // already resting
        return listMove::kDrop;
    }
    return listMove::kKeep;
}

// The element leaves the fall list on all paths. A carried item passes to the fade-out list, and
// one without room below settles and is checked for runs.
TGame::listMove TGame::fallOntoObstacle(boardPos place) {
    const int col = place.col, row = place.row;
    itemData& item = board[col][row].item;
    const int belowTile = tileTypeAt(col, row + 1);
    if (belowTile == TT_NONE || !isInsideBoard(col, row + 1)) {
        writeLog("!E! Game::stepFallAnim: Empty tile shouldn't be here", LOG_ERROR);
        item.flag = IF_IDLE;
        placeSprite(item.sprite, board[col][row].pos);
        return listMove::kDrop;
    }
    // A border piece or a lock below: the item lands, and is carried past the obstacle when there is room
    // below it.
    playLandingSound();
    item.flag = IF_IDLE;
    placeSprite(item.sprite, board[col][row].pos);
    if (findProperItemUnder(col, row + 1, TC_FALL) < kBoardRows)
        addToFadeOutVector(col, row, true, TC_FALL);
    else
        checkMatchesAt(col, row, true);
    return listMove::kDrop;
}

// Speed is a distance per step, not per millisecond. If dt * kFallAcceleration were 0.5, the first
// three steps would move the item by 0.5, 1.0 and 1.5, 3.0 in total.
TGame::listMove TGame::fallFreely(fallData& element, int32_t dt) {
    const int col = element.place.col, row = element.place.row;
    itemData& item = board[col][row].item;
    element.speed += static_cast<float>(dt) * kFallAcceleration;
    element.currPos.y += element.speed;
    placeSprite(item.sprite, element.currPos);
    // The item changes cells only when it reaches the position of the next one, and by one cell
    // per step at most. Position and speed are kept, so the fall runs on smoothly across the
    // border.
    if (element.currPos.y >= board[col][row + 1].pos.y) {
        board[col][row + 1].item = item;
        item = itemData();
        // The place is how the list finds its item, so it must move together with the item.
        element.place.row += 1;
    }
    return listMove::kKeep;
}

TGame::listMove TGame::fallOntoItem(fallData& element) {
    const int col = element.place.col, row = element.place.row;
    itemData& item = board[col][row].item;
    const int belowFlag = flagAt(col, row + 1);
    if (belowFlag == IF_IDLE) {
        playLandingSound();
        item.flag = IF_IDLE;
        placeSprite(item.sprite, board[col][row].pos);
        // This may append to falldata and move its storage, so the element reference must not be
        // used after it.
        checkMatchesAt(col, row, true);
        return listMove::kDrop;
    }
    if (belowFlag == IF_SWAPPING) {
        writeLog("!E! swapping item? Here? Now?", LOG_ERROR);
        return listMove::kKeep;
    }
    // The item has caught up with one that is still leaving, so it stops and waits as
    // IF_FALL_INIT. The speed test spares an item that has not begun to move, which would
    // otherwise sound a landing while it waits.
    if ((isFallingFlag(belowFlag) || isFadingOutFlag(belowFlag)) && element.speed != 0) {
        playLandingSound();
        item.flag = IF_FALL_INIT;
        placeSprite(item.sprite, board[col][row].pos);
        element.speed = 0;
    }
    return listMove::kKeep;   // below fading in or locked: wait
}

TGame::listMove TGame::fallStep(size_t index, int32_t dt) {
    const boardPos place = anim.falldata[index].place;
    const int col = place.col, row = place.row;
    const int flag = flagAt(col, row);
    if (flag == IF_FALL_INIT) return fallInitStep(place);
    // An item that a run took while it was queued to fall leaves the list: its own fade-out removes it, and
    // the items above keep their own elements.
    if (flag != IF_FALLING) return isFadingOutFlag(flag) ? listMove::kDrop : listMove::kKeep;
    // Must come before the test for an item: a hole or border piece holds none, and fallFreely
    // would drop the item into it.
    if (!tileHoldsItems(col, row + 1)) return fallOntoObstacle(place);
    if (!holdsItem(col, row + 1)) return fallFreely(anim.falldata[index], dt);
    return fallOntoItem(anim.falldata[index]);
}

// Moves the whole list by one step. Elements are erased by index, because an append during the
// walk could invalidate an iterator.
void TGame::stepFallAnim(int32_t dt) {
    fallSoundPlayed = false;
    // A step may append to the list (a landing run sets more items falling); those come later in this walk.
    for (size_t i = 0; i < anim.falldata.size();) {
        if (fallStep(i, dt) == listMove::kKeep)
            ++i;
        else
            anim.falldata.erase(anim.falldata.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (anim.falldata.empty()) {
        anim.fallActive = false;
        // The hover highlight is refreshed only when no other board animation runs; otherwise a
        // list that empties later does it.
        if (!anim.fadeInActive && !anim.swapData.active && !anim.fadeOutActive) updateHover();
    }
}

TGame::listMove TGame::startFadeIn(fadeData& element) {
    boardCell& cell = board[element.place.col][element.place.row];
    // Several elements may wait for one cell. A vertical run of three sends three new items to the
    // same top cell: the first takes it, and the others enter one by one as it empties.
    if (cell.item.type.get() != IT_NONE) return listMove::kKeep;   // the cell is still taken
    const TCALLER::Value caller = element.caller.get();
    if (caller == TC_MATCH) {
        const int count = static_cast<int>(itemStyles.size());
        const int index = PG50::TPlatform::GetInstance()->RandRange(0, count - 1);
        // With no item styles count is 0, so whatever number comes back fails one of the two tests
        // and the list is never indexed.
        if (index < 0 || index >= count) {
            writeLog("!E! Game::stepFadeInAnim: the level has no item styles", LOG_ERROR);
            return listMove::kDrop;
        }
        cell.item.type = itemStyles[index].type;
        cell.item.sprite = PG50::TSprite::Create(0, itemStyles[index].itemImageNormal);
        traceBufferDigit(static_cast<int8_t>(index), LB_INCOMING_ITEMS, false);
    } else if (caller == TC_FADEIN || caller == TC_FALL) {
        cell.item = element.item;
    } else {
        writeLog(str::getFormatted("!E! Game::stepFadeInAnim: Wrong parameter: %d", element.caller.raw()), LOG_ERROR);
        return listMove::kDrop;   // nothing to bring in
    }
    cell.item.flag = IF_FADING_IN;
    if (cell.item.sprite) {
        // A carried item brings its old sprite along, still drawn at the place above the obstacle,
        // so it is moved to the new cell and made transparent before fading in.
        PG50::TDrawSpec& spec = cell.item.sprite->GetDrawSpec();
        spec.matrix = PG50::TMat3::Identity();
        spec.SetPosition(cell.pos);
        spec.alpha = 0;
    }
    element.fadeStarted = true;
    return listMove::kKeep;
}

// Called for a fully faded-in item with an obstacle beneath it. It may have to pass several in
// turn, so it either fades out again towards the next free cell or comes to rest here.
void TGame::carryOrSettle(boardPos place) {
    const int col = place.col, row = place.row;
    if (findProperItemUnder(col, row + 1, TC_FADEIN) < kBoardRows) {
        addToFadeOutVector(col, row, true, TC_FADEIN);
    } else {
        board[col][row].item.flag = IF_IDLE;
        checkMatchesAt(col, row, true);
    }
}

TGame::listMove TGame::fadeInOntoTile(boardPos place) {
    const int col = place.col, row = place.row;
    itemData& item = board[col][row].item;
    const int belowFlag = flagAt(col, row + 1);
    if (!holdsItem(col, row + 1) || isFallingFlag(belowFlag) || isFadingOutFlag(belowFlag)) {
        // The item must be idle first, since addToFallList refuses any other flag.
        item.flag = IF_IDLE;
        addToFallList(col, row);
        return listMove::kDrop;
    }
    if (belowFlag == IF_IDLE) {
        item.flag = IF_IDLE;
        checkMatchesAt(col, row, true);
        return listMove::kDrop;
    }
    if (belowFlag == IF_LOCKED) {
        carryOrSettle(place);
        return listMove::kDrop;
    }
    if (belowFlag == IF_SWAPPING) {
        writeLog("!E! Game::stepFadeInAnim: swapping should not be found here!", LOG_ERROR);
        item.flag = IF_IDLE;
        return listMove::kDrop;
    }
    return listMove::kKeep;   // the item below is still fading in
}

TGame::listMove TGame::fadeInOntoNoTile(boardPos place) {
    const int col = place.col, row = place.row;
    itemData& item = board[col][row].item;
    if (row >= kLastTableRow) {
        writeLog("!E! Game::stepFadeInAnim: Shouldn't run out of the table!", LOG_ERROR);
        item.flag = IF_IDLE;
    } else if (tileTypeAt(col, row + 1) == TT_NONE) {
        writeLog("!E! Game::stepFadeInAnim: Can't be an empty tile under a fadeIn item!", LOG_ERROR);
        item.flag = IF_IDLE;
    } else {
        carryOrSettle(place);   // a border piece below
    }
    return listMove::kDrop;
}

// The first step of an element only places its item, and fading begins on the next one. Once the
// item is opaque, the cell below decides whether it falls, settles, is carried on or waits.
TGame::listMove TGame::fadeInStep(size_t index, int32_t dt) {
    fadeData& element = anim.fadeInData[index];
    if (!element.fadeStarted) return startFadeIn(element);
    const boardPos place = element.place;
    itemData& item = board[place.col][place.row].item;
    if (item.flag.get() != IF_FADING_IN) {
        writeLog(str::getFormatted("!E! Game::stepFadeInAnim: WTF? Only fade-in should be in the list! flag: %d",
                                   item.flag.raw()),
                 LOG_ERROR);
        return listMove::kDrop;
    }
    // An item without a picture has nothing to fade.
    const float alpha = item.sprite ? itemAlpha(item) + static_cast<float>(dt) * kFadeSpeed : 1.0f;
    if (alpha < 1.0f) {
        setItemAlpha(item, alpha);
        return listMove::kKeep;
    }
    // Sets exactly 1, as the last step may overshoot: 0.95 plus 0.1 would give 1.05.
    setItemAlpha(item, 1.0f);
    // Carry the item past the obstacle below, or let it settle and look for runs.
    const int belowRow = place.row + 1;
    if (belowRow <= kLastTableRow && isInsideBoard(place.col, belowRow) && !isNoTile(tileTypeAt(place.col, belowRow)))
        return fadeInOntoTile(place);
    return fadeInOntoNoTile(place);
}

void TGame::stepFadeInAnim(int32_t dt) {
    for (size_t i = 0; i < anim.fadeInData.size();) {
        if (fadeInStep(i, dt) == listMove::kKeep)
            ++i;
        else
            anim.fadeInData.erase(anim.fadeInData.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (anim.fadeInData.empty()) {
        anim.fadeInActive = false;
        if (!anim.swapData.active && !anim.fallActive && !anim.fadeOutActive) updateHover();
    }
}

}  // namespace veltrana
