// Game controllers through SDL's GameController, with hot-plug and SDL's own mapping database. A pad's
// buttons become the keys the game already answers: the D-pad and the left stick are the arrows and repeat as
// a held key does, A is Enter, B Escape, X the hint key 'h'; the shoulders and Start are keys of their own
// (TEvent::kPadPrevious, kPadNext, kPadStart). Every such key carries TEvent::kFromPad.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

#include "base/event.h"

union SDL_Event;
struct _SDL_GameController;

namespace PG50 {

class TSdlGamepads {
public:
    static constexpr uint32_t kRepeatDelayMs = 400;   // a held direction repeats after this ...
    static constexpr uint32_t kRepeatMs = 90;         // ... and then this often
    static constexpr int kStickPress = 16000;         // the stick counts as pushed beyond this (of 32767) ...
    static constexpr int kStickRelease = 9000;        // ... and as let go below this

    // Starts SDL's game controller subsystem; the pads already plugged in arrive as device events.
    TSdlGamepads();
    ~TSdlGamepads();
    TSdlGamepads(const TSdlGamepads&) = delete;
    TSdlGamepads& operator=(const TSdlGamepads&) = delete;

    // True when `in` is a controller or joystick event (used up here); what it means goes to `out`.
    bool Translate(const SDL_Event& in, uint64_t nowMs, std::deque<TEvent>& out);
    // The repeats of a held direction that are due by `nowMs`.
    void Repeat(uint64_t nowMs, std::deque<TEvent>& out);
    // How long until the next repeat is due; nothing when no direction is held.
    std::optional<uint32_t> MsUntilRepeat(uint64_t nowMs) const;
    size_t Count() const { return pads_.size(); }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int stickX = 0, stickY = 0;
        int32_t stickKey = 0;   // the arrow the stick holds down, 0 none
    };
    void Open(int deviceIndex);
    void Close(int32_t instance, std::deque<TEvent>& out);
    void Key(int type, int32_t key, std::deque<TEvent>& out) const;
    void Press(int32_t key, uint64_t nowMs, std::deque<TEvent>& out);
    void Release(int32_t key, std::deque<TEvent>& out);
    void StickMoved(Pad& pad, uint64_t nowMs, std::deque<TEvent>& out);

    bool ready_ = false;
    std::map<int32_t, Pad> pads_;   // by SDL's joystick instance id
    int32_t held_ = 0;              // the direction that repeats (the last one pressed), 0 none
    uint64_t nextRepeat_ = 0;
};

}  // namespace PG50
