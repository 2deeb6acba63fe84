// The player chooser: the list handed to its script (ten names at most, each one Lua literal whatever it
// holds), the pressed button, and the chooser's own layout.
#include "frontend/chooseplayer.h"
#include "frontend_fixture.h"
#include "ui/button.h"

using namespace veltrana;
using PG50::str;

namespace {

// Checks how player names travel from the settings into Lua and how a choice comes back. The
// static helpers are tested on their own first, as the exact text of the call they build. The
// later tests mostly create players, open a chooser with DoModal and read the result through Lua
// globals or the buttons. Players are created before the dialog opens, since its list is handed to
// the script at that point.
TEST(ChooserLiterals, NamesBecomeOneSingleQuotedLiteral) {
    struct Case {
        const char* name;
        const char* literal;
    };
    // Quotes and backslashes gain a backslash and a line break becomes the two characters \n,
    // while UTF-8 bytes pass through unchanged.
    const Case cases[] = {
        {"Ann", "'Ann'"},
        {"O'Brien", "'O\\'Brien'"},
        {"back\\slash", "'back\\\\slash'"},
        {"two\nlines", "'two\\nlines'"},
        {"", "''"},
        {"\xc3\x89va", "'\xc3\x89va'"},
    };
    for (const Case& c : cases) EXPECT_EQ(TChoosePlayer::luaLiteral(c.name), str(c.literal)) << c.name;
    // The length is given because a C string would end at the zero byte. All three digits of \000
    // are needed: after a shorter \0 Lua would take the following 1 as part of the number.
    EXPECT_EQ(TChoosePlayer::luaLiteral(str("a\0" "1", 3)), str("'a\\0001'"));
    // The comma after the last name is legal in a Lua table, so each name can be written the same
    // way.
    EXPECT_EQ(TChoosePlayer::playerChoicesCall(1, 2, {"Ann", "Bo"}), str("UpdatePlayerChoices( 1, 2, {'Ann','Bo',} )"));
    // Without players the current index is -1 and the table is empty, but the call is still well
    // formed.
    EXPECT_EQ(TChoosePlayer::playerChoicesCall(-1, 0, {}), str("UpdatePlayerChoices( -1, 0, {} )"));
}

// Offers two layouts: a bare one for the data exchanged with the script, and the game's own for
// what the player sees.
class ChooserTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override {
        // A bare chooser whose script only records what it is told.
        std::string layout = "return { type = 'ModalWindow', name = 'testChooser', { type = 'ChoosePlayerWindow', name = 'chooser',";
        // One shared group makes the ten toggles exclude each other; their numbers are the player
        // indices, from 0.
        for (int i = 0; i < 10; ++i)
            layout += " { type = 'Button', name = 'button" + std::to_string(i) + "', toggle = true, group = 'p' },";
        layout += " } }";
        harness->WriteDataFile("scripts/test_chooser.lua", layout);
        CopySource("scripts/choose_player.lua");
    }
    void SetUp() override {
        FrontEndTest::SetUp();
        // Stands in for the layout's own function and must be defined before a chooser opens and
        // calls it.
        Run("function UpdatePlayerChoices(current, count, names)"
            "  gCurrent, gCount, gNames = current, count, names end");
    }
    // The cast is unchecked, so the name must belong to a button in the open layout.
    PG50::TButton* Button(int i) { return static_cast<PG50::TButton*>(Find(("button" + std::to_string(i)).c_str())); }
    // Lua tables count from 1, so Name(1) goes with Button(0).
    static std::string Name(int i) {
        Run("gProbe = gNames[" + std::to_string(i) + "]");
        return String("gProbe");
    }
};

TEST_F(ChooserTest, ElevenPlayersListTheFirstTenAndCountEleven) {
    for (int i = 0; i < 11; ++i) Settings().CreateNewUser(str::getFormatted("Player %d", i));
    ASSERT_TRUE(Run("DoModal('scripts/test_chooser.lua')"));
    EXPECT_EQ(Number("gCount"), 11);
    // Index 10 is the eleventh player, who is not among the ten listed names: the script must cope
    // with a current player it cannot show.
    EXPECT_EQ(Number("gCurrent"), 10);   // the newest player is the current one
    Run("gProbe = #gNames");
    EXPECT_EQ(Number("gProbe"), 10);
    EXPECT_EQ(Name(1), "Player 0");
    EXPECT_EQ(Name(10), "Player 9");
    EXPECT_TRUE(Logged("--- TChoosePlayer Constructor ---"));
}

TEST_F(ChooserTest, ANameWithQuotesReachesTheScriptAsTyped) {
    // Holds a single quote, a backslash, double quotes and ]], each of which could break or end
    // some form of Lua literal.
    const str tricky = "O'Brien \\ \"Jr\" ]]";
    Settings().CreateNewUser("Ann");
    Settings().CreateNewUser(tricky);
    ASSERT_TRUE(Run("DoModal('scripts/test_chooser.lua')"));
    EXPECT_EQ(Number("gCount"), 2);
    EXPECT_EQ(Name(2), tricky.std_str());
    EXPECT_FALSE(Logged("!E! TScript"));
}

TEST_F(ChooserTest, ThePressedButtonNamesThePlayer) {
    for (const char* n : {"Ann", "Bo", "Cy"}) Settings().CreateNewUser(n);
    ASSERT_TRUE(Run("DoModal('scripts/test_chooser.lua')"));
    Run("gSelected, gName = GetCurrentSelectedUser(), GetSelectedPlayerName()");
    // Before any click the answer is index 0, although the current player is the newest, Cy.
    EXPECT_EQ(Number("gSelected"), 0);
    EXPECT_EQ(String("gName"), "Ann");
    Button(2)->Click();
    Run("gSelected, gName = GetCurrentSelectedUser(), GetSelectedPlayerName()");
    EXPECT_EQ(Number("gSelected"), 2);
    EXPECT_EQ(String("gName"), "Cy");
    Button(1)->Click();   // radio buttons: the other one goes off
    Run("gSelected = GetCurrentSelectedUser()");
    EXPECT_EQ(Number("gSelected"), 1);
}

TEST_F(ChooserTest, AnUnknownPlayerIndexFromLuaChangesNothing) {
    for (const char* n : {"Ann", "Bo"}) Settings().CreateNewUser(n);
    // With two players the valid indices are 0 and 1; 2 tests the first one past the end and 99
    // one far beyond.
    Run("SetCurrentUser(2); DeleteUser(2); SetCurrentUser(99); DeleteUser(99)");
    EXPECT_EQ(Settings().GetNumUsers(), 2);
    EXPECT_EQ(Settings().GetCurrentUserName(), str("Bo"));
    EXPECT_FALSE(Logged("!E! TScript"));
}

TEST_F(ChooserTest, ItsLuaFunctionsGoWithIt) {
    Settings().CreateNewUser("Ann");
    ASSERT_TRUE(Run("DoModal('scripts/test_chooser.lua')"));
    // Checked while the chooser is open, so that their absence after PopModal proves removal and
    // not a misspelt name.
    for (const char* f : {"SetPlayerChoices", "GetCurrentSelectedUser", "GetSelectedPlayerName"})
        EXPECT_TRUE(Lua().HasGlobal(f)) << f;
    Run("PopModal()");
    EXPECT_TRUE(Logged("--- TChoosePlayer Destructor ---"));
    for (const char* f : {"SetPlayerChoices", "GetCurrentSelectedUser", "GetSelectedPlayerName"})
        EXPECT_FALSE(Lua().HasGlobal(f)) << f;
}

TEST_F(ChooserTest, TheChooserLayoutShowsOneButtonPerPlayer) {
    // The ampersand goes first, or the one in &lt; would be escaped again to &amp;lt;. The outer
    // brackets drop gsub's second result, the count.
    Run("function escapeMarkup(t) return (t:gsub('&', '&amp;'):gsub('<', '&lt;'):gsub('>', '&gt;')) end");
    for (const char* n : {"Ann", "<i>Bo</i>", "Cy"}) Settings().CreateNewUser(n);
    Settings().SetCurrentUser(1);
    ASSERT_TRUE(Run("DoModal('scripts/choose_player.lua')"));
    // Players fill the buttons from 0, and those left over are hidden.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Button(i)->IsVisible(), i < 3) << i;
    EXPECT_EQ(Button(0)->GetLabel(), str("Ann"));
    EXPECT_EQ(Button(1)->GetLabel(), str("&lt;i&gt;Bo&lt;/i&gt;"));
    // Playing and deleting wait until a player is picked.
    EXPECT_FALSE(Find("selectPlayer")->IsEnabled());
    EXPECT_FALSE(Find("deletePlayer")->IsEnabled());
    EXPECT_TRUE(Find("newPlayer")->IsEnabled());
    Button(2)->Click();
    EXPECT_TRUE(Find("selectPlayer")->IsEnabled());
    EXPECT_TRUE(Find("deletePlayer")->IsEnabled());
}

TEST_F(ChooserTest, TenPlayersFillTheChooser) {
    Run("function escapeMarkup(t) return t end");
    for (int i = 0; i < 10; ++i) Settings().CreateNewUser(str::getFormatted("P%d", i));
    ASSERT_TRUE(Run("DoModal('scripts/choose_player.lua')"));
    EXPECT_TRUE(Button(9)->IsVisible());
    // The settings themselves accept an eleventh player, as the earlier test shows; here the limit
    // is the disabled button.
    EXPECT_FALSE(Find("newPlayer")->IsEnabled());
}

}  // namespace
