// Settings and player profiles: defaults of a new installation, the level-to-gain rule, profiles made,
// switched and deleted, mute, display switches and the Lua functions the menus call.
#include <cmath>

#include "base/gamestate.h"
#include "base/platform.h"
#include "progress_fixture.h"
#include "sound/sound.h"

using namespace veltrana;
using PG50::TPrefsDB;

namespace {

// Exercises the settings object against real stored profiles, the platform's display mode, the
// sound manager and the Lua state. Most tests follow one path: players are made, preference values
// are written straight into the store, a settings method or Lua call is run, and then both the
// live state and the stored value are compared. Player data sits under a profile index, while
// display choices sit under the shared user. Tests that destroy the settings object have to make
// it again before anything else uses it. The names below are the globals that must exist in Lua
// exactly as long as that object does.
constexpr const char* kLuaFunctions[] = {
    "CheatsEnabled",    "ToggleFullScreen", "IsFullScreen",          "ToggleLetterbox", "ToggleMouseCursor",
    "ToggleTutorials",  "ToggleSoundMute",  "SetCurrentGameMode",    "GetNumUsers",     "CreateNewUser",
    "SetCurrentUser",   "ChangeCurrentUserName", "DeleteUser",       "IsNameInUse",     "QuitToMainMenu",
    "GetPFGameModeName", "IsVoiceOverActive"};

class SettingsTest : public progress_test::ProgressTest {
protected:
    static PG50::TSoundManager& Sound() { return *PG50::TSoundManager::GetInstance(); }
    // False when the script raises an error, which includes a failed Lua assert; the tests rely on
    // this to check conditions inside Lua.
    static bool RunLua(const std::string& text) { return Lua().DoLuaString(text); }
    // Creation order gives the index, and each new player becomes the current one, so after {"A",
    // "B"} the current profile is B at index 1.
    static void MakePlayers(std::initializer_list<const char*> names) {
        for (const char* name : names) Settings().CreateNewUser(name);
    }
};

TEST_F(SettingsTest, GainFollowsTheLevel) {
    struct Case {
        int level;
        float gain;
    };
    // The expected gains fit 1 + 0.2 * log2(level / 1000), held within 0 and 1: each halving costs
    // 0.2, so 500 gives 0.8 and 250 gives 0.6. Level 31 would come to about -0.002 and 2000 to
    // 1.2, so these two, with zero and the negative level, check the limits.
    const Case cases[] = {{1000, 1.0f}, {500, 0.8f}, {250, 0.6f}, {750, 0.917f}, {31, 0.0f},
                          {0, 0.0f},    {-5, 0.0f},  {2000, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(TSettings::LevelToGain(c.level), c.gain, 0.001f) << c.level;
}

TEST_F(SettingsTest, ANewInstallation) {
    EXPECT_EQ(Settings().GetNumUsers(), 0);
    // With no profile at all the current index is -1, not 0; code that uses the index must expect
    // this.
    EXPECT_EQ(Settings().GetCurrentUserIndex(), -1);
    Settings().InitGameToSettings();
    const PG50::TDisplayMode& mode = PG50::TPlatform::GetInstance()->GetDisplayMode();
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.height, 768);
    EXPECT_TRUE(mode.fullscreen);
    EXPECT_FALSE(mode.letterbox);
    // 0.917 is the gain of level 750 in the rule tested above, and all three sound types start
    // with it.
    for (int type = 0; type < 3; ++type) EXPECT_NEAR(Sound().GetTypeVolume(type), 0.917f, 0.001f) << type;
    // The master volume is separate from the type volumes: 1 when sound is on, 0 when muted, with
    // nothing between in these tests.
    EXPECT_EQ(Sound().GetVolume(), 1.0f);
    EXPECT_NE(Settings().GetCursorWindow(), nullptr);
    // The cursor has to be among the overlay windows, not merely exist.
    const auto& overlays = PG50::TWindowManager::GetInstance()->GetOverlayWindows();
    EXPECT_NE(std::find(overlays.begin(), overlays.end(), Settings().GetCursorWindow()), overlays.end());
}

TEST_F(SettingsTest, StoredDisplayChoicesAreApplied) {
    // Display choices are stored under the shared user, so they can be set here although no player
    // exists. They must be in the store before InitGameToSettings, which is what carries them to
    // the platform.
    Prefs().SetInt(kPrefFullscreen, 0, TPrefsDB::kSharedUser, true);
    Prefs().SetInt(kPrefLetterbox, 1, TPrefsDB::kSharedUser, true);
    Settings().InitGameToSettings();
    EXPECT_FALSE(PG50::TPlatform::GetInstance()->GetDisplayMode().fullscreen);
    EXPECT_TRUE(PG50::TPlatform::GetInstance()->GetDisplayMode().letterbox);
}

TEST_F(SettingsTest, ANewPlayerTakesTheCurrentAudioSettings) {
    MakePlayers({"Ann"});
    // Ann is the current user here, so these values land in profile 0. The three levels differ
    // from one another, so a mix-up between them while copying would show.
    Prefs().SetInt(kPrefSoundLevel, 300, TPrefsDB::kCurrentUser, true);
    Prefs().SetInt(kPrefMusicLevel, 400, TPrefsDB::kCurrentUser, true);
    Prefs().SetInt(kPrefVoiceOverLevel, 500, TPrefsDB::kCurrentUser, true);
    Prefs().SetInt(kPrefSoundOff, 1, TPrefsDB::kCurrentUser, true);
    // Gives the running game something to lose; otherwise the zeros checked below would pass even
    // if a new player reset nothing.
    Progress().addResources(99, 0, 0, 0, 0);
    allTimeSpent = 123456;

    Settings().CreateNewUser("Bob");
    EXPECT_EQ(Settings().GetNumUsers(), 2);
    EXPECT_EQ(Settings().GetCurrentUserIndex(), 1);
    EXPECT_EQ(Settings().GetCurrentUserName().std_str(), "Bob");
    // Reads profile 1 by its index, with 0 as the fallback, so a value that was not copied to Bob
    // shows as 0 instead of being taken from Ann.
    EXPECT_EQ(Prefs().GetInt(kPrefSoundLevel, 0, 1), 300);
    EXPECT_EQ(Prefs().GetInt(kPrefMusicLevel, 0, 1), 400);
    EXPECT_EQ(Prefs().GetInt(kPrefVoiceOverLevel, 0, 1), 500);
    EXPECT_EQ(Prefs().GetInt(kPrefSoundOff, 0, 1), 1);
    // The copied level must also be in force at once; the expected gain comes from LevelToGain, so
    // only the passing on of level 300 is tested here.
    EXPECT_NEAR(Sound().GetTypeVolume(0), TSettings::LevelToGain(300), 1e-6);
    // Ann's sound-off flag was copied too, hence a silent master volume beside a type volume above
    // zero.
    EXPECT_EQ(Sound().GetVolume(), 0.0f);
    EXPECT_EQ(allTimeSpent, 0);
    EXPECT_EQ(Progress().getPoints(), 0);
    EXPECT_EQ(progress_test::Le32(Stored(kKeyPoints), 0), 0);   // fresh progress is saved for Bob
    EXPECT_EQ(progress_test::Le64(Stored(kKeyAllTimeSpent), 0), 0);
    // Without cursor pictures the custom cursor cannot be switched on; the profile records that.
    EXPECT_EQ(Prefs().GetInt(kPrefHwMouseCursor, -1, 1), 0);
    EXPECT_TRUE(Logged("!E! Settings::InitGameToSettings: can't set custom mouse to true!"));
}

TEST_F(SettingsTest, DeletingAPlayerPicksTheNextOne) {
    struct Case {
        int players;
        int deleted;
        int current;             // index of the profile current afterwards
        const char* currentName;
    };
    // The new current index is the deleted one minus one, and below zero it wraps to the last
    // remaining profile. Of A, B, C: deleting 0 leaves B, C and selects 1, C; deleting 2 selects
    // 1, B; deleting 1 selects 0, A, although C was current before. Deleting the only player
    // leaves index -1 and an empty name.
    const Case cases[] = {{3, 0, 1, "C"}, {3, 2, 1, "B"}, {3, 1, 0, "A"}, {1, 0, -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, delete " << c.deleted);
        // Each case must start without players, or the indexes in the table would not fit.
        // Deleting index 0 again and again works because the remaining profiles move down.
        ReopenStore();
        while (Settings().GetNumUsers() > 0) Settings().DeleteUser(0);
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < c.players; ++i) Settings().CreateNewUser(names[i]);
        // A non-zero time in memory shows that deletion brings in the time of the profile selected
        // next, or zero when none is left.
        allTimeSpent = 5;
        Settings().DeleteUser(c.deleted);
        EXPECT_EQ(Settings().GetNumUsers(), c.players - 1);
        EXPECT_EQ(Settings().GetCurrentUserIndex(), c.current);
        EXPECT_EQ(Settings().GetCurrentUserName().std_str(), c.currentName);
        EXPECT_EQ(allTimeSpent, 0);
    }
}

TEST_F(SettingsTest, ARefusedDeletionChangesNothing) {
    MakePlayers({"A", "B"});
    // Creating B made it current, so index 0 is chosen explicitly; a refused call that still moved
    // the selection would then be noticed.
    Settings().SetCurrentUser(0);
    Settings().DeleteUser(5);
    EXPECT_EQ(Settings().GetNumUsers(), 2);
    EXPECT_EQ(Settings().GetCurrentUserIndex(), 0);
    EXPECT_TRUE(Logged("!E! Settings::DeleteUser: no player to delete at index 5"));
}

TEST_F(SettingsTest, SetCurrentUserStaysWithinTheProfiles) {
    MakePlayers({"A", "B"});
    Settings().SetCurrentUser(0);
    Settings().SetCurrentUser(2);   // beyond the last: nothing changes
    EXPECT_EQ(Settings().GetCurrentUserIndex(), 0);
    Settings().SetCurrentUser(1);
    EXPECT_EQ(Settings().GetCurrentUserName().std_str(), "B");
    Settings().SetCurrentUser(-1);  // none asked while profiles exist: the first one
    EXPECT_EQ(Settings().GetCurrentUserIndex(), 0);
    EXPECT_EQ(Settings().GetUserName(1).std_str(), "B");
}

TEST_F(SettingsTest, NamesInUse) {
    EXPECT_FALSE(Settings().IsNameInUse("Ann"));
    EXPECT_FALSE(Settings().IsNameInUse(""));
    // Names are compared exactly, with markup and letter case: the stored "<b>Bob</b>" is not
    // found as "Bob", nor "Ann" as "ann".
    MakePlayers({"Ann", "<b>Bob</b>"});
    EXPECT_TRUE(Settings().IsNameInUse("Ann"));
    EXPECT_TRUE(Settings().IsNameInUse("<b>Bob</b>"));
    EXPECT_FALSE(Settings().IsNameInUse("Bob"));
    EXPECT_FALSE(Settings().IsNameInUse("ann"));
    // The player created last is current, so this renames "<b>Bob</b>", and the old name becomes
    // free again.
    Settings().ChangeCurrentUserName("Robert");
    EXPECT_TRUE(Settings().IsNameInUse("Robert"));
    EXPECT_FALSE(Settings().IsNameInUse("<b>Bob</b>"));
}

TEST_F(SettingsTest, MuteTogglesAndKeepsTheTypeVolumes) {
    MakePlayers({"Ann"});
    // Level 500 gives a gain of 0.8, which is checked at the end. Writing the preference alone
    // does not set the volume, hence the ApplyVolumes call.
    Prefs().SetInt(kPrefMusicLevel, 500, TPrefsDB::kCurrentUser, true);
    Settings().ApplyVolumes();
    const float music = Sound().GetTypeVolume(1);
    // Muting has to show in three places: the stored flag, the game state's mute query and the
    // master volume. The type volume must stay exactly as it was, so unmuting needs no
    // recalculation.
    Settings().ToggleSoundMute();
    EXPECT_EQ(Prefs().GetInt(kPrefSoundOff, -1, TPrefsDB::kCurrentUser), 1);
    EXPECT_TRUE(PG50::TGameState::GetInstance()->QueryMuteGame());
    EXPECT_EQ(Sound().GetVolume(), 0.0f);
    EXPECT_EQ(Sound().GetTypeVolume(1), music);
    Settings().ToggleSoundMute();
    EXPECT_EQ(Prefs().GetInt(kPrefSoundOff, -1, TPrefsDB::kCurrentUser), 0);
    EXPECT_EQ(Sound().GetVolume(), 1.0f);
    EXPECT_NEAR(music, 0.8f, 0.001f);
}

TEST_F(SettingsTest, VoiceOverFollowsTheConfiguration) {
    MakePlayers({"Ann"});
    Prefs().SetInt(kPrefVoiceOverLevel, 250, TPrefsDB::kCurrentUser, true);
    EXPECT_TRUE(Settings().IsVoiceOverActive());
    EXPECT_EQ(Settings().GetVoiceOverLevel(), 250);
    // With the configuration switch off, the reported level is 0 whatever the profile holds; the
    // 250 written above no longer counts.
    PG50::TPlatform::GetInstance()->SetConfig("voiceoveractive", "0");
    EXPECT_EQ(Settings().GetVoiceOverLevel(), 0);
    // The sound manager learns of the changed configuration only when the volumes are applied
    // again.
    Settings().ApplyVolumes();
    EXPECT_EQ(Sound().GetTypeVolume(2), 0.0f);
    PG50::TPlatform::GetInstance()->SetConfig("voiceoveractive", "1");
}

TEST_F(SettingsTest, DisplaySwitchesAreStored) {
    // Brings the platform to the default full-screen state first; the toggles below are counted
    // from there.
    Settings().InitGameToSettings();
    PG50::TPlatform& platform = *PG50::TPlatform::GetInstance();
    ASSERT_TRUE(platform.IsFullscreen());
    EXPECT_TRUE(Settings().ToggleFullScreen());
    EXPECT_FALSE(platform.IsFullscreen());
    // The fallback of -1 tells a missing entry from a stored 0, so this proves that the toggle
    // itself wrote the value.
    EXPECT_EQ(Prefs().GetInt(kPrefFullscreen, -1, TPrefsDB::kSharedUser), 0);
    EXPECT_TRUE(Settings().ToggleLetterbox());
    EXPECT_TRUE(platform.IsLetterbox());
    EXPECT_EQ(Prefs().GetInt(kPrefLetterbox, -1, TPrefsDB::kSharedUser), 1);
    EXPECT_TRUE(Settings().ToggleFullScreen());
    EXPECT_TRUE(Settings().ToggleLetterbox());   // in full screen: rebuilt, still full screen
    EXPECT_TRUE(platform.IsFullscreen());
    EXPECT_FALSE(platform.IsLetterbox());
    EXPECT_EQ(Prefs().GetInt(kPrefLetterbox, -1, TPrefsDB::kSharedUser), 0);

    Settings().StoreFullscreenState();
    EXPECT_EQ(Prefs().GetInt(kPrefFullscreen, -1, TPrefsDB::kSharedUser), 1);
}

TEST_F(SettingsTest, TheSeventeenLuaFunctionsAreRegisteredAndRemoved) {
    for (const char* name : kLuaFunctions)
        EXPECT_TRUE(RunLua(std::string("assert(type(") + name + ") == 'function')")) << name;
    // The Lua functions must go with the object, or a menu could call into settings that no longer
    // exist.
    TSettings::DestroyInstance();
    for (const char* name : kLuaFunctions) EXPECT_TRUE(RunLua(std::string("assert(") + name + " == nil)")) << name;
    // Makes the object again so that the rest of the fixture finds one.
    TSettings::CreateInstance();
}

TEST_F(SettingsTest, ProfilesThroughLua) {
    ASSERT_TRUE(RunLua("gCount = GetNumUsers(); gUsed = IsNameInUse('Ann')"));
    // The fallbacks are values the script would not give here, -1 and true, so a global that was
    // never set fails the check.
    EXPECT_EQ(Lua().GetGlobalNumber("gCount", -1), 0);
    EXPECT_FALSE(Lua().GetGlobalBool("gUsed", true));

    // A name is data: quotes and markup reach the store exactly as typed.
    ASSERT_TRUE(RunLua("CreateNewUser(\"O'Neil <u>\\\"x\\\"</u>\"); CreateNewUser('Zed')"));
    EXPECT_EQ(Settings().GetNumUsers(), 2);
    EXPECT_EQ(Settings().GetUserName(0).std_str(), "O'Neil <u>\"x\"</u>");
    ASSERT_TRUE(RunLua("SetCurrentUser(0.9); gUsed = IsNameInUse(\"O'Neil <u>\\\"x\\\"</u>\")"));
    EXPECT_EQ(Settings().GetCurrentUserIndex(), 0);   // 0.9 is truncated to 0
    EXPECT_TRUE(Lua().GetGlobalBool("gUsed", false));
    // Index 0 is current, so Anna replaces the quoted name; deleting index 1 then removes Zed and
    // leaves one player.
    ASSERT_TRUE(RunLua("ChangeCurrentUserName('Anna'); DeleteUser(1); gCount = GetNumUsers()"));
    EXPECT_EQ(Lua().GetGlobalNumber("gCount", -1), 1);
    EXPECT_EQ(Settings().GetUserName(0).std_str(), "Anna");
}

TEST_F(SettingsTest, GameModeAndItsName) {
    // Mode 3 has no name and mode 2 is refused, so the mode stays 0; below, 1 is accepted and -1
    // refused again.
    ASSERT_TRUE(RunLua("gName = GetPFGameModeName(3); SetCurrentGameMode(2)"));
    // The fallback "x" shows that the empty text really came from the Lua call.
    EXPECT_EQ(Lua().GetGlobalString("gName", "x").std_str(), "");
    EXPECT_EQ(Settings().GetGameMode(), 0);
    ASSERT_TRUE(RunLua("SetCurrentGameMode(1)"));
    EXPECT_EQ(Settings().GetGameMode(), 1);
    ASSERT_TRUE(RunLua("SetCurrentGameMode(-1); gVoice = IsVoiceOverActive(); gCheats = CheatsEnabled()"));
    EXPECT_EQ(Settings().GetGameMode(), 1);
    EXPECT_TRUE(Lua().GetGlobalBool("gVoice", false));
    EXPECT_FALSE(Lua().GetGlobalBool("gCheats", true));
}

TEST_F(SettingsTest, TutorialsToggleThroughLua) {
    MakePlayers({"Ann"});
    ASSERT_TRUE(RunLua("ToggleTutorials()"));
    EXPECT_FALSE(Progress().areTutorialsEnabled());
    // The first stored byte holds the tutorial switch, and the toggle saves it without a separate
    // save call.
    EXPECT_EQ(Stored(kKeyOneTimeDialogs)[0], 0);
    ASSERT_TRUE(RunLua("ToggleTutorials()"));
    EXPECT_TRUE(Progress().areTutorialsEnabled());
    EXPECT_EQ(Stored(kKeyOneTimeDialogs)[0], 1);
}

TEST_F(SettingsTest, GetInstanceBeforeCreationIsReported) {
    TSettings::DestroyInstance();
    // Drops the lines logged so far, so that the message found below must come from this
    // GetInstance call.
    harness->ClearDebug();
    EXPECT_EQ(TSettings::GetInstance(), nullptr);
    EXPECT_TRUE(Logged("!E! Settings::GetInstance: is not instantinated yet!"));
    // The progress has no store to write to then, and says so instead of failing silently.
    EXPECT_FALSE(Progress().saveUserData());
    TSettings::CreateInstance();
    EXPECT_TRUE(Logged("--- TSettings Constructor ---"));
}

TEST_F(SettingsTest, StartupMakesTheSettingsObject) {
    TSettings::DestroyInstance();
    // This one call must both create the object and apply the settings: the cursor window and
    // full-screen mode are there without a call to InitGameToSettings.
    settingsStartup();
    ASSERT_NE(TSettings::GetInstance(), nullptr);
    EXPECT_NE(Settings().GetCursorWindow(), nullptr);
    EXPECT_TRUE(PG50::TPlatform::GetInstance()->GetDisplayMode().fullscreen);
}

}  // namespace
