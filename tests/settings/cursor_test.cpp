// The custom cursor: its pictures, the profile's choice, the system cursor, and the overlay window that
// follows the mouse, over modal dialogs too.
#include "base/engine.h"
#include "base/platform.h"
#include "progress_fixture.h"
#include "ui/modalwindow.h"

using namespace veltrana;
using PG50::TPrefsDB;

namespace {

// The engine calls these three functions, and they pass events, drawing and updates on to the
// window manager. Without them a mouse move would reach no window and a frame would draw none.
bool onEvent(const PG50::TEvent& event) {
    PG50::TWindowManager::GetInstance()->HandleEvent(event);
    return true;
}
void onDraw() { PG50::TWindowManager::GetInstance()->DrawStack(); }
void onUpdate(float seconds) { PG50::TWindowManager::GetInstance()->Update(seconds); }

// Calling Start() is left to each test, since the profile's choice has to be stored before the
// cursor starts up.
class CursorTest : public progress_test::ProgressTest {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions options = ProgressTest::Options();
        options.startEngine = true;
        options.callbacks.event = onEvent;
        options.callbacks.draw = onDraw;
        options.callbacks.update = onUpdate;
        return options;
    }
    void WriteData() override {
        // Three pictures of different sizes, so a draw tells which one it was.
        harness->WriteDataFile("cursor/mousecursor.png", gfxtest::MakePng(20, 20));
        harness->WriteDataFile("cursor/mousecursor_game.png", gfxtest::MakePng(22, 22));
        // MissingCursorTest overrides this hook to leave the one file out.
        if (WithWeaponPicture()) harness->WriteDataFile("cursor/mousecursor_weapon.png", gfxtest::MakePng(24, 24));
        harness->WriteDataFile("scripts/test_dialog.lua",
                               "return { type = 'ModalWindow', name = 'testDialog', x = 100, y = 100, w = 400, h = 300,"
                               " { type = 'Button', name = 'ok', x = 10, y = 10, w = 100, h = 40, label = 'OK' } }");
        // Comes after the files are written, so that a picture found missing by an earlier test in
        // this process is looked for again.
        PG50::TTexture::ForgetMissing();
    }
    virtual bool WithWeaponPicture() const { return true; }

    // pfInit's order: settings, the main-loop script, the cursor. A choice of -1: a new installation
    // without any profile; otherwise a profile that has made that choice.
    void Start(int hwMouseCursor) {
        settingsStartup();
        if (hwMouseCursor >= 0) {
            Settings().CreateNewUser("Ann");
            // 1 stands for the custom cursor and 0 for the system's. The choice is stored before
            // cursorStartup, which acts on it, and after CreateNewUser, since it belongs to the
            // current user.
            Prefs().SetInt(kPrefHwMouseCursor, hwMouseCursor, TPrefsDB::kCurrentUser, true);
        }
        harness->ClearDebug();
        cursorStartup();
    }
    // Valid only between Start() and the end of the settings object, which takes the window with
    // it.
    TCustomCursor& Cursor() { return *Settings().GetCursorWindow(); }
    // Draws of the last frame whose picture is `name` (a path ending).
    std::vector<PG50::THeadlessBackend::DrawRecord> CursorDraws(const char* name) {
        return harness->FrameDrawsOf(name);
    }
};

TEST_F(CursorTest, TheCustomCursorIsOnByDefault) {
    Start(-1);
    EXPECT_TRUE(cursorSet.isCustom());
    EXPECT_TRUE(Cursor().enabled);
    EXPECT_FALSE(harness->Backend().IsCursorShown());
    EXPECT_FALSE(Logged("can't set custom mouse"));
}

TEST_F(CursorTest, AProfileCanChooseTheSystemCursor) {
    Start(0);
    EXPECT_FALSE(cursorSet.isCustom());
    EXPECT_FALSE(Cursor().enabled);
    EXPECT_TRUE(harness->Backend().IsCursorShown());
    harness->MouseMove(300, 200);
    harness->Frame();
    EXPECT_TRUE(CursorDraws("cursor/mousecursor.png").empty());
}

TEST_F(CursorTest, TheCursorFollowsTheMouse) {
    Start(1);
    harness->MouseMove(300, 200);
    harness->Frame();
    auto draws = CursorDraws("cursor/mousecursor.png");
    ASSERT_EQ(draws.size(), 1u);
    // The tip, one pixel in from the picture's corner, sits on the mouse.
    EXPECT_NEAR(draws[0].quad.corners[0].x, 299, 0.01);
    EXPECT_NEAR(draws[0].quad.corners[0].y, 199, 0.01);
    // The picture is 20 pixels wide, so its right edge lies at 299 + 20.
    EXPECT_NEAR(draws[0].quad.corners[2].x, 319, 0.01);

    // The new kind is applied by UpdateCursor, so these two lines belong together.
    cursorSet.kind = CURSOR_WEAPON;
    Settings().UpdateCursor();
    harness->MouseMove(500, 400);
    harness->Frame();
    draws = CursorDraws("cursor/mousecursor_weapon.png");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(draws[0].quad.corners[0].x, 499, 0.01);
    EXPECT_TRUE(CursorDraws("cursor/mousecursor.png").empty());
}

TEST_F(CursorTest, TheCursorFollowsOverAModalDialog) {
    Start(1);
    cursorSet.kind = CURSOR_BOARD;
    Settings().UpdateCursor();
    ASSERT_TRUE(Lua().DoLuaString("DoModal('scripts/test_dialog.lua')"));
    harness->Frame();
    PG50::TModalWindow* dialog = PG50::TWindowManager::GetInstance()->GetTopModalWindow();
    ASSERT_EQ(dialog->GetName().std_str(), "testDialog");

    // The button covers x 110 to 210 and y 110 to 150 on the screen (the window's corner at 100,
    // 100 plus its own 10, 10), so both moves land on it.
    harness->MouseMove(150, 120);   // over the dialog's button
    harness->MouseMove(160, 130);
    harness->Frame();
    const auto& listeners = dialog->GetMouseListeners();
    // The cursor window hears of mouse moves over the modal dialog as one of the dialog's
    // listeners. Without that entry it would not follow them.
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), &Cursor()), listeners.end());
    auto draws = CursorDraws("cursor/mousecursor_game.png");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(draws[0].quad.corners[0].x, 159, 0.01);
    EXPECT_NEAR(draws[0].quad.corners[0].y, 129, 0.01);
    // Drawn last: above the dialog.
    EXPECT_EQ(harness->FrameDraws().back().source, draws[0].source);

    // The mouse leaves the window: nothing is drawn until it comes back.
    PG50::TEvent leave;
    leave.type = PG50::TEvent::kMouseLeave;
    harness->Push(leave);
    harness->Frame();
    EXPECT_TRUE(Cursor().isMouseOutside());
    EXPECT_TRUE(CursorDraws("cursor/mousecursor_game.png").empty());
}

TEST_F(CursorTest, ToggleMouseCursorStoresTheChoice) {
    Start(1);
    ASSERT_TRUE(Lua().DoLuaString("ToggleMouseCursor()"));
    EXPECT_FALSE(cursorSet.isCustom());
    // The default of -1 would give away a value that was never stored.
    EXPECT_EQ(Prefs().GetInt(kPrefHwMouseCursor, -1, TPrefsDB::kCurrentUser), 0);
    EXPECT_TRUE(harness->Backend().IsCursorShown());
    ASSERT_TRUE(Lua().DoLuaString("ToggleMouseCursor()"));
    EXPECT_TRUE(cursorSet.isCustom());
    EXPECT_EQ(Prefs().GetInt(kPrefHwMouseCursor, -1, TPrefsDB::kCurrentUser), 1);
    EXPECT_FALSE(harness->Backend().IsCursorShown());
}

TEST_F(CursorTest, SwitchingPlayersAppliesTheirChoice) {
    Start(1);
    Settings().CreateNewUser("Bob");
    // Bob is the current user after his creation, so this goes to his profile; Ann's keeps the 1
    // from Start.
    Prefs().SetInt(kPrefHwMouseCursor, 0, TPrefsDB::kCurrentUser, true);
    Settings().SetCurrentUser(1);
    EXPECT_FALSE(cursorSet.isCustom());
    Settings().SetCurrentUser(0);
    EXPECT_TRUE(cursorSet.isCustom());
    EXPECT_FALSE(harness->Backend().IsCursorShown());
}

// One missing picture of the three is enough to rule out the custom cursor as a whole.
class MissingCursorTest : public CursorTest {
protected:
    bool WithWeaponPicture() const override { return false; }
};

TEST_F(MissingCursorTest, AMissingPictureKeepsTheSystemCursor) {
    Start(1);
    EXPECT_FALSE(cursorSet.isCustom());
    EXPECT_TRUE(Logged("!E! Settings::InitGameToSettings: can't set custom mouse to true!"));
    EXPECT_TRUE(harness->Backend().IsCursorShown());
    EXPECT_EQ(Prefs().GetInt(kPrefHwMouseCursor, -1, TPrefsDB::kCurrentUser), 1);   // start-up only logs

    // Switching players also rewrites the profile's choice.
    harness->ClearDebug();
    // The same player again: selecting a profile applies its choice anew even without a change,
    // and since that fails, the stored 1 becomes 0.
    Settings().SetCurrentUser(0);
    EXPECT_TRUE(Logged("!E! Settings::SetCurrentUser: can't set custom mouse to true!"));
    EXPECT_EQ(Prefs().GetInt(kPrefHwMouseCursor, -1, TPrefsDB::kCurrentUser), 0);
    EXPECT_FALSE(cursorSet.setCustom(false));   // not even switching off works without the pictures
}

TEST_F(CursorTest, TheSettingsObjectTakesItsCursorWindowAlong) {
    Start(1);
    // Kept for comparing addresses. After DestroyInstance it points to a destroyed window and must
    // not be followed.
    TCustomCursor* window = &Cursor();
    // A reference to the live list, so the search after the destruction sees its state at that
    // time; a copy would still hold the window.
    auto& overlays = PG50::TWindowManager::GetInstance()->GetOverlayWindows();
    ASSERT_NE(std::find(overlays.begin(), overlays.end(), window), overlays.end());
    ASSERT_TRUE(Lua().DoLuaString("DoModal('scripts/test_dialog.lua')"));
    harness->MouseMove(200, 200);
    harness->Frame();
    PG50::TModalWindow* dialog = PG50::TWindowManager::GetInstance()->GetTopModalWindow();
    // The one listener is the cursor window, so the list has to be empty once the window is gone.
    ASSERT_EQ(dialog->GetMouseListeners().size(), 1u);

    TSettings::DestroyInstance();
    EXPECT_EQ(std::find(overlays.begin(), overlays.end(), window), overlays.end());
    EXPECT_TRUE(dialog->GetMouseListeners().empty());
    EXPECT_TRUE(Logged("--- TCustomCursor Destructor ---"));
    harness->MouseMove(220, 210);   // the dialog goes on without its former listener
    harness->Frame();
    // The settings object exists again when the test ends, as it did before DestroyInstance.
    TSettings::CreateInstance();
}

}  // namespace
