// The bot's hands on the keyboard or the gamepad. The frame's way over the board is found with the play
// window's own step rule, so a hole in the board is jumped over exactly as the player's arrow jumps it.
#include "key_hands.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <string>

#include "base/event.h"
#include "board/board.h"
#include "play/game.h"
#include "play_bot.h"
#include "sim_args.h"
#include "powerups/weapons.h"
#include "ui/focus.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace veltrana::sim {

namespace {

struct arrow {
    int key, dx, dy;
};
constexpr std::array<arrow, 4> kArrows = {{{PG50::TEvent::kLeft, -1, 0},
                                           {PG50::TEvent::kRight, 1, 0},
                                           {PG50::TEvent::kUp, 0, -1},
                                           {PG50::TEvent::kDown, 0, 1}}};

PG50::TEvent keyEvent(int type, int key, bool pad) {
    PG50::TEvent e;
    e.type = type;
    e.param1 = key;
    e.param2 = pad ? PG50::TEvent::kFromPad : 0;
    return e;
}

int arrowToward(boardPos from, boardPos to) {
    for (const arrow& a : kArrows)
        if (from.col + a.dx == to.col && from.row + a.dy == to.row) return a.key;
    return 0;
}

}  // namespace

std::optional<inputKind> parseInputKind(const std::string& text) {
    if (text == "mouse") return inputKind::mouse;
    if (text == "keys") return inputKind::keys;
    if (text == "pad") return inputKind::pad;
    return std::nullopt;
}

bool readInputKind(argReader& in, inputKind& kind) {
    std::string text;
    const std::optional<inputKind> read = in.text(text) ? parseInputKind(text) : std::nullopt;
    if (!read) {
        std::cerr << "veltrana-sim: --input needs mouse, keys or pad\n";
        return false;
    }
    kind = *read;
    return true;
}

std::optional<std::vector<int>> framePath(boardPos from, boardPos to) {
    // Breadth first over the cells the frame can stand on: the fewest key presses.
    constexpr int kUnseen = -1;
    std::array<std::array<int, kBoardRows>, kBoardCols> cameBy{};
    std::array<std::array<boardPos, kBoardRows>, kBoardCols> cameFrom{};
    for (auto& column : cameBy) column.fill(kUnseen);
    std::deque<boardPos> open{from};
    cameBy[from.col][from.row] = 0;
    while (!open.empty() && !(open.front() == to)) {
        const boardPos at = open.front();
        open.pop_front();
        for (const arrow& a : kArrows) {
            const boardPos next = TGame::keyCursorStep(at, a.dx, a.dy);
            if (next == at || cameBy[next.col][next.row] != kUnseen) continue;
            cameBy[next.col][next.row] = a.key;
            cameFrom[next.col][next.row] = at;
            open.push_back(next);
        }
    }
    if (cameBy[to.col][to.row] == kUnseen) return std::nullopt;
    std::vector<int> keys;
    for (boardPos at = to; !(at == from); at = cameFrom[at.col][at.row])
        keys.insert(keys.begin(), cameBy[at.col][at.row]);
    return keys;
}

std::optional<int> focusStep(PG50::TModalWindow* modal, PG50::TWindow* from, PG50::TWindow* to) {
    const std::vector<PG50::TWindow*> order = PG50::pfFocusOrder(modal);
    if (std::find(order.begin(), order.end(), to) == order.end()) return std::nullopt;
    // With nothing focused, any arrow goes to the first widget.
    if (std::find(order.begin(), order.end(), from) == order.end()) return PG50::TEvent::kDown;
    for (const size_t arrows : {size_t{2}, kArrows.size()}) {
        std::map<PG50::TWindow*, int> firstKey{{from, 0}};
        std::deque<PG50::TWindow*> open{from};
        while (!open.empty()) {
            PG50::TWindow* at = open.front();
            open.pop_front();
            if (at == to) return firstKey[at];
            for (size_t i = 0; i < arrows; ++i) {
                const arrow& a = kArrows[kArrows.size() - 1 - i];   // down and up first
                PG50::TWindow* next = PG50::pfFocusToward(modal, at, a.dx, a.dy);
                if (!next || firstKey.count(next)) continue;
                firstKey[next] = at == from ? a.key : firstKey[at];
                open.push_back(next);
            }
        }
    }
    return std::nullopt;
}

void keyHands::key(int key) {
    s_.queue({keyEvent(PG50::TEvent::kKeyDown, key, pad_)});
    s_.queue({keyEvent(PG50::TEvent::kKeyUp, key, pad_)});
}

void keyHands::pressDialog() { key(PG50::TEvent::kEnter); }

bool keyHands::pressButton(const std::string& name) {
    // The first key a screen gets may only show where the focus stands, and a letter grid keeps the arrows
    // until its edge: the way is looked up again after every key.
    constexpr int kMostKeys = 40;
    for (int keys = 0; keys < kMostKeys; ++keys) {
        PG50::TModalWindow* modal = s_.windows().GetTopModalWindow();
        PG50::TWindow* target = modal ? s_.windows().FindWindow(name.c_str(), modal) : nullptr;
        if (!target || target->FindParentModal() != modal) return false;
        PG50::TWindow* focus = modal->GetFocus();
        int next = 0;
        if (focus == target && s_.windows().IsFocusShown()) next = PG50::TEvent::kEnter;
        else if (focus == target) next = PG50::TEvent::kDown;   // shows the glow where it stands
        else if (const std::optional<int> step = focusStep(modal, focus, target)) next = *step;
        else return false;
        key(next);
        while (!s_.idle()) s_.frame();
        s_.frame();
        if (next == PG50::TEvent::kEnter) return true;
    }
    return false;
}

void keyHands::queuePath(const std::vector<int>& arrows) {
    for (int arrowKey : arrows) key(arrowKey);
}

bool keyHands::ready(const TGame& game, bool keepChoice) {
    if (!isPlayfieldCell(game.selection().keys.cursor)) {
        key(PG50::TEvent::kRight);   // the first arrow only puts the frame on the board
        return false;
    }
    // Escape puts away a choice of the shoulders first, then a picked-up item (with neither it would pause).
    const bool choice = !keepChoice && game.selection().keys.chosenWeapon != NO_WEAPON;
    if (choice || canMoveItem(game.selection().selectedCell.col, game.selection().selectedCell.row)) {
        key(PG50::TEvent::kEscape);
        return false;
    }
    return true;
}

handsDone keyHands::swap(const TGame& game, const botMove& move) {
    // From the nearer cell, or the other one when the frame cannot get there.
    const boardPos cursor = game.selection().keys.cursor;
    const std::optional<std::vector<int>> toFirst = framePath(cursor, move.first);
    const std::optional<std::vector<int>> toSecond = framePath(cursor, move.second);
    if (isPlayfieldCell(cursor) && !toFirst && !toSecond) return handsDone::cannot;
    if (!ready(game, false)) return handsDone::again;
    const bool fromFirst = toFirst && (!toSecond || toFirst->size() <= toSecond->size());
    queuePath(fromFirst ? *toFirst : *toSecond);
    key(PG50::TEvent::kEnter);
    key(fromFirst ? arrowToward(move.first, move.second) : arrowToward(move.second, move.first));
    return handsDone::queued;
}

handsDone keyHands::fire(const TGame& game, const powerupUse& use) {
    const std::optional<std::vector<int>> path =
        use.target ? framePath(game.selection().keys.cursor, *use.target) : std::optional<std::vector<int>>(std::vector<int>{});
    if (isPlayfieldCell(game.selection().keys.cursor) && !path) return handsDone::cannot;
    if (!ready(game, pad_)) return handsDone::again;
    if (pad_) {
        // The shoulders step through the buttons that hold a charge; A presses the chosen one.
        if (game.selection().keys.chosenWeapon != use.weapon) {
            key(PG50::TEvent::kPadNext);
            return handsDone::again;
        }
        key(PG50::TEvent::kEnter);
    } else {
        key('0' + use.weapon);
    }
    if (use.target) {
        // The aim follows the frame; Enter (A) fires where it stands.
        queuePath(*path);
        key(PG50::TEvent::kEnter);
    }
    return handsDone::queued;
}

}  // namespace veltrana::sim
