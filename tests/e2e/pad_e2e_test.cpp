// The real game on a real display played with a gamepad alone, through SDL's virtual joystick: A on the main
// menu's Play, A skips the story, closes the map's tutorial and plays; in the level A closes the tutorial, X
// shows the hint with the frame on it, A picks the item up and the D-pad swaps it, then the right shoulder
// chooses the lightning, A takes it up and A fires it where the frame stands. Every step is the pad's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "play/game.h"
#include "progress/userdata.h"
#include "requirement.h"
#include "real_game.h"
#include "screen_tour.h"
#include "test_pad.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

namespace tour = veltrana::tour;
using veltrana::LIGHTNING;
using veltrana::WTYPE;
using veltrana::boardPos;

// Frames a button is held down and let go for, as a thumb presses it.
constexpr int kHoldFrames = 4;
// How long a screen may take to come up, in frames (the sanitized game is slow).
constexpr int kScreenFrames = 1200;

class PadGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = e2e::realGame::missing();
        VELTRANA_REQUIRE(missing.empty(), missing);
        ASSERT_TRUE(game.start("veltrana-pad-"));
        // The pad is plugged in once the game runs.
        device = vtest::AttachTestPad();
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Frames(30);
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        game.stop();
    }

    void Frames(int count) { game.frames(count); }
    // A button pressed; `whileDown` looks at every frame it is held.
    void Press(SDL_GameControllerButton button, const std::function<void()>& whileDown = nullptr) {
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        for (int i = 0; i < kHoldFrames; ++i) {
            engine.RunFrame();
            if (whileDown) whileDown();
        }
        SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
        Frames(kHoldFrames);
    }
    static PG50::TWindowManager& Windows() { return *PG50::TWindowManager::GetInstance(); }
    static bool DialogOpen() { return Windows().GetTopModalWindow() != Windows().GetScreenWindow(); }
    static bool OnScreen(const char* type) {
        PG50::TModalWindow* screen = Windows().GetScreenWindow();
        for (size_t i = 0; i < screen->GetChildCount(); ++i)
            if (std::string(screen->GetChild(i)->GetTypeName()) == type && !screen->GetChild(i)->IsClosing())
                return true;
        return false;
    }
    // Presses A, a second apart, until `reached` holds; false when it never did.
    bool PressAUntil(const std::function<bool()>& reached) {
        for (int frames = 0; frames < kScreenFrames; frames += 60) {
            if (reached()) return true;
            Press(SDL_CONTROLLER_BUTTON_A);
            for (int i = 0; i < 60 && !reached(); ++i) engine.RunFrame();
        }
        return reached();
    }
    bool WaitUntil(const std::function<bool()>& reached) {
        for (int frames = 0; frames < kScreenFrames && !reached(); ++frames) engine.RunFrame();
        return reached();
    }

    e2e::realGame game;
    PG50::TEngine& engine = game.engine;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(PadGameTest, FromTheMainMenuIntoALevelWithASwapAndAPowerUpFired) {
    tour::openMainMenu();
    ASSERT_TRUE(WaitUntil([] { return OnScreen("TMainMenu") && !DialogOpen(); })) << "no main menu";
    veltrana::userData* progress = veltrana::userData::GetInstance();
    ASSERT_NE(progress, nullptr);
    progress->unlockWeapon(WTYPE(LIGHTNING));
    ASSERT_TRUE(progress->addWeaponCharge(WTYPE(LIGHTNING)));
    progress->saveWeaponRelatedInfo();

    ASSERT_TRUE(PressAUntil([] { return OnScreen("TIntro"); })) << "A on the menu's Play did not start the story";
    EXPECT_EQ(Windows().GetInputDevice(), PG50::TInputDevice::kPad);
    ASSERT_TRUE(PressAUntil([] { return OnScreen("worldMap"); })) << "A did not skip the story";
    // The map's tutorial goes with A, and A on the map plays.
    ASSERT_TRUE(PressAUntil([] { return tour::playWindow() != nullptr; })) << "A on the map did not play";
    veltrana::TGame* game = tour::playWindow();
    // The level's tutorial goes with A too (A on the board itself would pick an item up); then the board
    // stands still.
    auto still = [&] {
        return !DialogOpen() && !game->levelRun().firstFrame && !game->animations().simpleFadeInActive && !game->isBoardBusy();
    };
    for (int tries = 0; tries < 10; ++tries) {
        ASSERT_TRUE(WaitUntil([&] { return DialogOpen() || still(); })) << "the level never stood still";
        Frames(60);   // a tutorial comes a moment after the fade
        if (!DialogOpen() && still()) break;
        if (DialogOpen()) Press(SDL_CONTROLLER_BUTTON_A);
    }
    ASSERT_TRUE(still());

    // X: the hint at once, the frame on its first item; A picks it up and the D-pad swaps it.
    Press(SDL_CONTROLLER_BUTTON_X);
    ASSERT_TRUE(game->selection().hint.hasHint());
    const boardPos from = game->selection().hint.hintCell1, to = game->selection().hint.hintCell2;
    EXPECT_EQ(game->selection().keys.cursor, from);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game->selection().selectedCell, from);
    const SDL_GameControllerButton toward = to.col > from.col   ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                            : to.col < from.col ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                            : to.row > from.row ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                                                : SDL_CONTROLLER_BUTTON_DPAD_UP;
    bool swapped = false;
    Press(toward, [&] { swapped |= game->animations().swapData.active; });
    EXPECT_TRUE(swapped) << "the D-pad did not swap the picked-up item";
    ASSERT_TRUE(tour::waitUntilCalm(*game, [&] { engine.RunFrame(); }));
    EXPECT_GT(game->levelRun().stats.allItems, 0) << "the swap made no run";

    // The right shoulder chooses the lightning, A takes it up and A fires it at the frame's cell.
    Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(game->selection().keys.chosenWeapon, LIGHTNING);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), LIGHTNING);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(progress->getWeaponCharges(WTYPE(LIGHTNING)), 0) << "the lightning was not fired";
    EXPECT_TRUE(game->isBoardBusy());
    EXPECT_EQ(Windows().GetInputDevice(), PG50::TInputDevice::kPad);
    ASSERT_TRUE(tour::waitUntilCalm(*game, [&] { engine.RunFrame(); }, 6000));
}

}  // namespace
