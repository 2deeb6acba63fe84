// The main menu: the welcome line, the first-start name prompt (once), the player's progress and the menu
// music that runs on from screen to screen.
#include "frontend/mainmenu.h"
#include "frontend_fixture.h"
#include "ui/text.h"

using namespace veltrana;

namespace {

// Opens the menu from the scripts that ship, with the name prompt replaced by a counting version.
// Whether a test creates a player before OpenMenu decides which way the menu goes: welcome by
// name, or ask for one.
class MainMenuTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override {
        for (const char* s : {"mainmenu", "enter_name"}) CopySource(std::string("scripts/") + s + ".lua");
        WriteSound("audio/music/mainmenumusic.ogg");
    }
    void SetUp() override {
        // The base SetUp goes first, since it prepares the Lua state in which the replacement
        // function is defined.
        FrontEndTest::SetUp();
        // The main loop's CheckUsers, counted; it opens the real name dialog.
        Run("kMaxNameLength = 20; gCheckUsers = 0;"
            "function CheckUsers() gCheckUsers = gCheckUsers + 1; DoModal('scripts/enter_name.lua') end");
    }
    TMainMenu* OpenMenu() {
        // The checks are EXPECTs because gtest's ASSERT macros need a function that returns void.
        // A failure is reported here, but the pointer is still returned.
        EXPECT_TRUE(Run("ShowScreen('scripts/mainmenu.lua')"));
        PG50::TWindow* menu = Find("mainMenu");
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(menu && menu->IsKindOf(PG50::pfClassIdOf(&TMainMenu::Create)));
        return static_cast<TMainMenu*>(menu);
    }
};

TEST_F(MainMenuTest, AFirstStartAsksForANameOnceWithoutAWayOut) {
    TMainMenu* menu = OpenMenu();
    EXPECT_FALSE(menu->isWelcomeDone());
    PG50::TWindow* welcome = Find("welcome");
    ASSERT_NE(welcome, nullptr);
    // This flag is clear while there is no player; the next test finds it set once there is one.
    EXPECT_EQ(welcome->GetFlags() & 0x200u, 0u);
    // Opening the menu does not ask yet. The prompt comes from the running frames, and five of
    // them must still ask only once.
    EXPECT_EQ(Number("gCheckUsers"), 0);
    Frames(5);
    EXPECT_EQ(Number("gCheckUsers"), 1);
    EXPECT_EQ(TopName(), "enterName");
    PG50::TWindow* cancel = Find("entercancel");
    ASSERT_NE(cancel, nullptr);
    // The shipped dialog has a cancel button, but on a first start it is hidden and only OK is
    // left.
    EXPECT_FALSE(cancel->IsVisible());
    EXPECT_TRUE(Find("enterok")->IsVisible());
    EXPECT_TRUE(Logged("--- TMainMenu Constructor ---"));
    EXPECT_TRUE(exitAllowed);
}

TEST_F(MainMenuTest, APlayerIsWelcomedByNameAndTheirProgressLoaded) {
    Settings().CreateNewUser("Ann <b>");
    Progress().addResources(0, 0, 77, 0, 0);
    Progress().saveUserData();
    // Resets the progress in memory after saving, so the 77 found below can only come from the
    // menu loading the saved data.
    Progress().initUserData();
    // Empties the log so that the loading line checked below was written while the menu opened.
    harness->ClearDebug();
    TMainMenu* menu = OpenMenu();
    EXPECT_TRUE(menu->isWelcomeDone());
    auto* welcome = static_cast<PG50::TText*>(Find("welcome"));
    EXPECT_NE(welcome->GetFlags() & 0x200u, 0u);
    // The name is shown as typed: its markup is text.
    EXPECT_EQ(welcome->GetText(), Strings().GetString("welcome", "Ann &lt;b&gt;"));
    EXPECT_TRUE(Logged("userData::loadUserData: loading User Data"));
    EXPECT_EQ(Progress().getMoney(), 77);
    EXPECT_FALSE(Lua().GetGlobalBool("gIntroPlayed"));
    // Tells a stored false from a global that was never set.
    EXPECT_TRUE(Lua().HasGlobal("gIntroPlayed"));
    Frames(3);
    EXPECT_EQ(Number("gCheckUsers"), 0);

    Progress().setOneTimeDialogShown(ONETIME_NAMES(1));
    // The intro flag is written again each time the welcome name is set, so a dialog marked as
    // shown is picked up without reopening the menu.
    Run("SetWelcomeName()");
    EXPECT_TRUE(Lua().GetGlobalBool("gIntroPlayed"));
}

TEST_F(MainMenuTest, TheMenuMusicRunsOnAndStartsAgainAfterItWasStopped) {
    Settings().CreateNewUser("Ann");
    // Forgets earlier records, so the play counts below start at zero.
    harness->ClearRecords();
    OpenMenu();
    EXPECT_EQ(Plays("audio/music/mainmenumusic.ogg"), 1u);
    OpenMenu();
    // The second menu finds the music running and leaves it alone; a restart would have added a
    // second voice.
    EXPECT_EQ(Plays("audio/music/mainmenumusic.ogg"), 1u);
    Run("StopMenuMusic()");
    // A stopped voice stays in the records, so the count is of plays started, not of sounds still
    // running. That is why the restart below makes it 2.
    ASSERT_EQ(harness->Backend().FindVoicesOf("audio/music/mainmenumusic.ogg").size(), 1u);
    EXPECT_TRUE(harness->Backend().FindVoicesOf("audio/music/mainmenumusic.ogg")[0]->stopped);
    EXPECT_FLOAT_EQ(harness->Backend().FindVoicesOf("audio/music/mainmenumusic.ogg")[0]->lastFadeSeconds, 0.8f);
    OpenMenu();
    EXPECT_EQ(Plays("audio/music/mainmenumusic.ogg"), 2u);
}

TEST_F(MainMenuTest, ItsLuaFunctionsGoWithIt) {
    Settings().CreateNewUser("Ann");
    OpenMenu();
    EXPECT_TRUE(Lua().HasGlobal("SetWelcomeName"));
    EXPECT_TRUE(Lua().HasGlobal("StopMenuMusic"));
    harness->WriteDataFile("scripts/empty_screen.lua", "return { type = 'Window', name = 'empty' }");
    // Showing another screen destroys the menu, and its two Lua functions must go with it so that
    // no script can call into a menu that is gone.
    Run("ShowScreen('scripts/empty_screen.lua')");
    EXPECT_TRUE(Logged("--- TMainMenu Destructor ---"));
    EXPECT_FALSE(Lua().HasGlobal("SetWelcomeName"));
    EXPECT_FALSE(Lua().HasGlobal("StopMenuMusic"));
}

}  // namespace
