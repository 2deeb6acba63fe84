// Game controllers on the SDL backend through SDL's virtual joystick: each button becomes its key, the stick
// and the D-pad are arrows that repeat as a held key does, and plugging a pad in and out is told.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "base/debug.h"
#include "base/event.h"
#include "sdl/sdl_backend.h"
#include "test_pad.h"

namespace gfxtest {
namespace {

using PG50::TEvent;

// Lines written to the debug output since the last SetUp. It is global because the sink, Capture,
// is a free function and cannot reach a fixture's members.
std::vector<std::string> gDebug;
void Capture(const PG50::str& line) { gDebug.push_back(line.std_str()); }

bool Logged(const std::string& part) {
    for (const std::string& line : gDebug)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gDebug.clear();
        PG50::pfSetDebugSink(&Capture);
        // The sink is already in place here, so whatever the backend says while it is built is
        // captured too.
        backend = std::make_unique<PG50::TSdlBackend>();
        // The pad is attached to a backend that already exists, so the tests see it arrive as a
        // pad plugged in during play.
        device = vtest::AttachTestPad();
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);   // our own handle, to set the pad's state
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // Polling lets the backend take in the new pad and throws those events away, so the first
        // Keys() of a test holds only what that test caused.
        Drain();
    }
    void TearDown() override {
        // gtest runs TearDown even after a failed ASSERT in SetUp, and the unplugging test gives
        // up both values itself, so each is checked before it is released.
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        backend.reset();
        PG50::pfSetDebugSink(nullptr);
    }
    std::vector<TEvent> Drain() {
        std::vector<TEvent> events;
        TEvent event;
        while (backend->PollEvent(event)) events.push_back(event);
        return events;
    }
    // The key events since the last look, as "down <key>" / "up <key>", each from the pad.
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const TEvent& e : Drain()) {
            // Events of other types are dropped for good here, so a test that wants kPadRemoved
            // must call Drain() itself.
            if (e.type != TEvent::kKeyDown && e.type != TEvent::kKeyUp) continue;
            EXPECT_EQ(e.param2, TEvent::kFromPad);
            keys.push_back((e.type == TEvent::kKeyDown ? "down " : "up ") + std::to_string(e.param1));
        }
        return keys;
    }
    static std::string Down(int key) { return "down " + std::to_string(key); }
    static std::string Up(int key) { return "up " + std::to_string(key); }
    void Button(SDL_GameControllerButton button, bool down) {
        // The controller enum serves as the raw joystick button index, which works only while the
        // test pad numbers its buttons in that same order. SDL just stores the value; the backend
        // sees it at the next poll.
        SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }

    std::unique_ptr<PG50::TSdlBackend> backend;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, EachButtonIsTheKeyItStandsFor) {
    EXPECT_TRUE(Logged("SDL: game controller connected: Test Pad"));
    struct Case {
        SDL_GameControllerButton button;
        int key;
    };
    const std::vector<Case> cases = {
        {SDL_CONTROLLER_BUTTON_A, TEvent::kEnter},          {SDL_CONTROLLER_BUTTON_B, TEvent::kEscape},
        {SDL_CONTROLLER_BUTTON_X, 'h'},                     {SDL_CONTROLLER_BUTTON_START, TEvent::kPadStart},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TEvent::kPadPrevious},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TEvent::kPadNext},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, TEvent::kUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, TEvent::kDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, TEvent::kLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TEvent::kRight},
    };
    // The pad's state is read once a poll: each change is looked at before the next.
    for (const Case& c : cases) {
        Button(c.button, true);
        EXPECT_EQ(Keys(), std::vector<std::string>{Down(c.key)}) << "button " << c.button;
        Button(c.button, false);
        EXPECT_EQ(Keys(), std::vector<std::string>{Up(c.key)}) << "button " << c.button;
    }
    Button(SDL_CONTROLLER_BUTTON_Y, true);   // a button the game gives no meaning
    EXPECT_TRUE(Keys().empty());
    Button(SDL_CONTROLLER_BUTTON_Y, false);
    EXPECT_TRUE(Keys().empty());
}

TEST_F(GamepadTest, TheStickIsAnArrowThatRepeatsWhileHeldAndLetsGoWithHysteresis) {
    // An axis runs from -32768 to 32767, so 30000 is about 92 % of the way and 12000 below about
    // 37 %. The second alone shows no release, which puts the letting-go threshold under 12000.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(Keys(), std::vector<std::string>{Down(TEvent::kRight)});
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 12000);   // eased off, still past letting go
    EXPECT_TRUE(Keys().empty());
    // Repeats run on real time, so the test really sleeps: the first delay plus 60 ms of margin.
    // How many repeats fit in the margin is not fixed, hence only the first is looked at.
    SDL_Delay(PG50::TSdlGamepads::kRepeatDelayMs + 60);
    const std::vector<std::string> repeats = Keys();
    ASSERT_FALSE(repeats.empty()) << "no repeat of the held direction";
    EXPECT_EQ(repeats.front(), Down(TEvent::kRight));
    // X still stands at 12000, so both axes are off centre and the larger one decides. The old
    // arrow must go up before the new one goes down, so two directions are never held at once.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -30000);   // now clearly up
    EXPECT_EQ(Keys(), (std::vector<std::string>{Up(TEvent::kRight), Down(TEvent::kUp)}));
    // Both axes change before a single poll, so the backend sees only the final position, where
    // -2000 (about 6 %) counts as let go.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -2000);
    EXPECT_EQ(Keys(), std::vector<std::string>{Up(TEvent::kUp)});
    SDL_Delay(PG50::TSdlGamepads::kRepeatDelayMs + 60);
    EXPECT_TRUE(Keys().empty()) << "a let-go stick repeats nothing";
}

TEST_F(GamepadTest, UnpluggingAPadIsTold) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(Keys(), std::vector<std::string>{Down(TEvent::kLeft)});
    SDL_JoystickClose(joystick);
    // Cleared so that TearDown does not close the handle a second time; device is set to -1 below
    // for the same reason.
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    device = -1;
    // Flags are gathered over the whole batch, so the test does not fix whether the removal or the
    // key release comes first.
    bool removed = false, released = false;
    for (const TEvent& e : Drain()) {
        removed |= e.type == TEvent::kPadRemoved;
        released |= e.type == TEvent::kKeyUp && e.param1 == TEvent::kLeft;
    }
    EXPECT_TRUE(removed);
    EXPECT_TRUE(released) << "the held direction is let go with the pad";
    EXPECT_TRUE(Logged("SDL: game controller removed"));
}

}  // namespace
}  // namespace gfxtest
