// The bot's hands on the keyboard or the gamepad: the board's frame moved cell by cell with the arrows (the
// D-pad), an item picked up with Enter (A) and swapped with an arrow, the power-ups pressed with their number
// keys or chosen with the shoulders, aimed with the frame and fired with Enter (A). No mouse event is sent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/board_types.h"

namespace PG50 {
class TModalWindow;
class TWindow;
}  // namespace PG50

namespace veltrana {
class TGame;
}

namespace veltrana::sim {

class botSession;
struct botMove;
struct powerupUse;

enum class inputKind { mouse, keys, pad };

// "mouse", "keys" or "pad"; none for anything else.
std::optional<inputKind> parseInputKind(const std::string& text);
class argReader;
// The value after --input; false, with a message, when it is none of the three.
bool readInputKind(argReader& in, inputKind& kind);

// The arrows that take the frame from `from` to `to` as the play window moves it (holes in the board are
// jumped over); none when no way leads there.
std::optional<std::vector<int>> framePath(boardPos from, boardPos to);

// What a request to the hands came to: every key queued; a first key queued (the frame put on the board, a
// pick put down, the pad's shoulders one step on) and the request is to be made again next frame; or
// nothing queued, since the frame cannot reach the cell.
enum class handsDone { queued, again, cannot };

// The first arrow key on the shortest way the focus goes from `from` to `to` among the modal window's widgets,
// as the engine moves it; the up and down arrows alone where they lead there (on the world map the left and
// right ones page the stations). None when no way leads there.
std::optional<int> focusStep(PG50::TModalWindow* modal, PG50::TWindow* from, PG50::TWindow* to);

class keyHands {
public:
    keyHands(botSession& session, bool pad) : s_(session), pad_(pad) {}

    // A key pressed and let go, a frame each, as a player's finger does.
    void key(int key);
    // The swap of `move`: the frame to one of its cells, Enter, and the arrow towards the other.
    handsDone swap(const TGame& game, const botMove& move);
    // A power-up fired: its number key (the pad: the shoulders until it is chosen, then A), and for a
    // targeted one the frame to its cell and Enter (A).
    handsDone fire(const TGame& game, const powerupUse& use);
    // A dialog's default button: Enter (A).
    void pressDialog();
    // The focus walked to the button of that name on the top modal window with the arrows (the D-pad), one
    // key at a time and each looked at, then Enter (A); runs the frames itself. False when it cannot get there.
    bool pressButton(const std::string& name);

private:
    // The frame on the playfield, nothing picked up and (unless `keepChoice`) no power-up chosen by the
    // shoulders: otherwise the key that gets there is queued and the answer is false.
    bool ready(const TGame& game, bool keepChoice);
    void queuePath(const std::vector<int>& arrows);

    botSession& s_;
    bool pad_;
};

}  // namespace veltrana::sim
