// Game controllers: hot-plug, the button map and the repeat of a held direction.
#include "sdl_gamepad.h"

#include <SDL.h>

#include <cstdlib>

#include "base/debug.h"
#include "base/str.h"

namespace PG50 {

namespace {

// Turns SDL's controller events into queued key events and keeps a held direction repeating.
// Translate routes device events to Open and Close, while buttons and the left stick both end in
// Press and Release, which append to the caller's queue. Pressing an arrow also sets held_ and
// nextRepeat_, one pair shared by all pads, and Repeat turns these into further key-downs as time
// passes. The caller therefore has to keep calling Repeat, on the same millisecond clock it gives
// Translate. Buttons without a key map to 0 and are dropped.
int32_t KeyOfButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return TEvent::kEnter;
        case SDL_CONTROLLER_BUTTON_B: return TEvent::kEscape;
        case SDL_CONTROLLER_BUTTON_X: return 'h';
        case SDL_CONTROLLER_BUTTON_START: return TEvent::kPadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return TEvent::kPadPrevious;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return TEvent::kPadNext;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return TEvent::kUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return TEvent::kDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return TEvent::kLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return TEvent::kRight;
        default: return 0;
    }
}

bool IsArrow(int32_t key) {
    return key == TEvent::kUp || key == TEvent::kDown || key == TEvent::kLeft || key == TEvent::kRight;
}

}  // namespace

TSdlGamepads::TSdlGamepads() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) pfWriteDbg(str::getFormatted("!W! SDL: no game controllers: %s", SDL_GetError()));
}

// The controllers are closed while the subsystem still runs, and the subsystem is quit only if the
// constructor started it.
TSdlGamepads::~TSdlGamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// deviceIndex is a position in SDL's current device list; pads_ is keyed by the instance id
// instead, which later events carry.
void TSdlGamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        const char* name = SDL_JoystickNameForIndex(deviceIndex);
        pfWriteDbg(str::getFormatted("!W! SDL: the joystick '%s' has no controller mapping; it is ignored",
                                     name ? name : "?"));
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        pfWriteDbg(str::getFormatted("!W! SDL: a game controller could not be opened: %s", SDL_GetError()));
        return;
    }
    const int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.count(instance)) {   // SDL announces a pad plugged in before start twice at most: keep one
        // SDL counts opens of the same device, so this gives back only the extra reference and the
        // stored pointer stays valid.
        SDL_GameControllerClose(controller);
        return;
    }
    pads_[instance].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    pfWriteDbg(str::getFormatted("SDL: game controller connected: %s", name ? name : "?"));
}

void TSdlGamepads::Close(int32_t instance, std::deque<TEvent>& out) {
    auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    // A stick still pushed gets its key-up before the pad's entry goes, and ahead of kPadRemoved
    // in the queue.
    if (it->second.stickKey != 0) Release(it->second.stickKey, out);
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    held_ = 0;
    pfWriteDbg("SDL: game controller removed");
    TEvent removed;
    removed.type = TEvent::kPadRemoved;
    out.push_back(removed);
}

void TSdlGamepads::Key(int type, int32_t key, std::deque<TEvent>& out) const {
    TEvent event;
    event.type = type;
    event.param1 = key;
    event.param2 = TEvent::kFromPad;
    out.push_back(event);
}

void TSdlGamepads::Press(int32_t key, uint64_t nowMs, std::deque<TEvent>& out) {
    Key(TEvent::kKeyDown, key, out);
    // The newest arrow takes over the repeat and restarts the delay: pressed at 1000, it repeats
    // at 1400, then 1490. Other keys leave a running repeat alone.
    if (IsArrow(key)) {
        held_ = key;
        nextRepeat_ = nowMs + kRepeatDelayMs;
    }
}

void TSdlGamepads::Release(int32_t key, std::deque<TEvent>& out) {
    Key(TEvent::kKeyUp, key, out);
    // With Left held and then Up, letting go of Left keeps Up repeating; letting go of Up ends the
    // repeat, and Left does not resume.
    if (key == held_) held_ = 0;
}

// Two thresholds stop a stick near the limit from flickering: at 12000 a resting stick presses
// nothing, but one already holding an arrow keeps it until below 9000.
void TSdlGamepads::StickMoved(Pad& pad, uint64_t nowMs, std::deque<TEvent>& out) {
    const int ax = std::abs(pad.stickX), ay = std::abs(pad.stickY);
    int32_t key = 0;
    if (pad.stickKey != 0 && std::max(ax, ay) >= kStickRelease) {
        // Still pushed: it keeps its direction unless the other axis clearly took over.
        const bool horizontal = pad.stickKey == TEvent::kLeft || pad.stickKey == TEvent::kRight;
        key = pad.stickKey;
        // Held Right with x at 15000 and y at 17000 clears key, and the next step picks Down in
        // the same call.
        if (horizontal ? (ay >= kStickPress && ay > ax) : (ax >= kStickPress && ax > ay)) key = 0;
    }
    if (key == 0 && std::max(ax, ay) >= kStickPress) {
        if (ax >= ay) key = pad.stickX < 0 ? TEvent::kLeft : TEvent::kRight;
        else key = pad.stickY < 0 ? TEvent::kUp : TEvent::kDown;
    }
    // Small movements within one direction end here, so they neither repeat the key-down nor
    // restart the repeat delay.
    if (key == pad.stickKey) return;
    if (pad.stickKey != 0) Release(pad.stickKey, out);
    pad.stickKey = key;
    if (key != 0) Press(key, nowMs, out);
}

bool TSdlGamepads::Translate(const SDL_Event& in, uint64_t nowMs, std::deque<TEvent>& out) {
    switch (in.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is the instance
            // id.
            Open(in.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(in.cdevice.which, out);
            return true;
        case SDL_JOYDEVICEADDED:
            // A controller is announced twice, as a joystick and as a controller: only the joystick without a
            // mapping is news here.
            if (!SDL_IsGameController(in.jdevice.which)) Open(in.jdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pads_.count(in.cbutton.which)) return true;
            const int32_t key = KeyOfButton(in.cbutton.button);
            if (key == 0) return true;
            if (in.type == SDL_CONTROLLERBUTTONDOWN) Press(key, nowMs, out);
            else Release(key, out);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(in.caxis.which);
            if (it == pads_.end()) return true;
            // Each event carries one axis, so the other keeps its last value; other axes are used
            // up without effect.
            if (in.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.stickX = in.caxis.value;
            else if (in.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.stickY = in.caxis.value;
            else return true;
            StickMoved(it->second, nowMs, out);
            return true;
        }
        case SDL_JOYDEVICEREMOVED:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;   // the controller events above carry what the game needs
        default:
            return false;
    }
}

void TSdlGamepads::Repeat(uint64_t nowMs, std::deque<TEvent>& out) {
    if (held_ == 0) return;
    // A long stall gives one repeat, not a burst of them.
    if (nowMs >= nextRepeat_) {
        Key(TEvent::kKeyDown, held_, out);
        // Counted from now, not from the missed time: due at 1400 but called at 2000, the next is
        // due at 2090.
        nextRepeat_ = nowMs + kRepeatMs;
    }
}

std::optional<uint32_t> TSdlGamepads::MsUntilRepeat(uint64_t nowMs) const {
    if (held_ == 0) return std::nullopt;
    // An overdue repeat gives 0; the comparison keeps the unsigned subtraction from wrapping.
    return nextRepeat_ > nowMs ? static_cast<uint32_t>(nextRepeat_ - nowMs) : 0u;
}

}  // namespace PG50
