// TEvent: one input or system event as the engine hands it to the game and the windows.
#pragma once

#include <cstdint>

#include "pgmath.h"
#include "str.h"

namespace PG50 {

struct TEvent {
    // Event types. The first three numbers are fixed: the game's shell dispatches on them.
    enum Type : int32_t {
        kClose = 0,            // the player asked to close the window
        kMouseDown = 1,
        kMouseUp = 2,
        kMouseMove = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kChar = 6,             // text input: `text` holds one UTF-8 character
        kMouseWheel = 7,
        kMouseLeave = 8,
        kActivate = 12,        // parameter 1 = active
        kDisplayModeChanged = 13,
        kPadRemoved = 14,      // a game controller was unplugged
    };

    // Key codes of the keys the game names; printable keys use their ASCII code.
    enum Key : int32_t {
        kBackspace = 8,
        kTab = 9,
        kEnter = 13,
        kEscape = 27,
        kDelete = 127,
        kLeft = 0x10001,
        kRight = 0x10002,
        kUp = 0x10003,
        kDown = 0x10004,
        kHome = 0x10005,
        kEnd = 0x10006,
        kF1 = 0x10011,   // kF1 + n - 1 for Fn
        // The game controller's buttons that no key stands for (the rest arrive as keys: the D-pad and the
        // left stick as the arrows, A as Enter, B as Escape, X as 'h').
        kPadPrevious = 0x10021,   // left shoulder: the previous of a row of choices
        kPadNext = 0x10022,       // right shoulder: the next one
        kPadStart = 0x10023,      // Start
    };
    // param2 of a key that came from a game controller (beside the modifiers 1 Shift, 2 Ctrl, 4 Alt).
    static constexpr int32_t kFromPad = 0x100;

    int32_t type = 0;
    int32_t param1 = 0;      // activation flag, key code, mouse button (0 left, 1 right, 2 middle)
    int32_t param2 = 0;      // key modifiers (and kFromPad), wheel steps
    TVec2 position;          // mouse position in display coordinates (1024 x 768)
    char text[8] = {};       // kChar: the UTF-8 bytes of the character
};

}  // namespace PG50
