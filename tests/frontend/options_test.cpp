// The options dialog: toggles and sliders as the settings stand, the volume heard while a slider moves,
// and the levels stored by "SaveVolumes".
#include "base/platform.h"
#include "app/cursor.h"
#include "frontend/options.h"
#include "frontend_fixture.h"
#include "sound/sound.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text.h"

using namespace veltrana;
using PG50::TPrefsDB;

namespace {

// Runs the options dialog from its shipped Lua layout and compares what a widget shows with what
// is stored in the preferences and with what the sound manager, cursor set or string table then
// do. A test puts its settings in place, calls Open(), acts on widgets found by name, and reads
// the result through Stored() or the live object. Settings have to be set before Open(), and a
// dialog is popped before the next one is opened. Per-user preferences belong to the user made in
// SetUp, while the language is kept under the shared user.
class OptionsTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override { CopySource("scripts/options.lua"); }
    // The fixture must be up before a user can be created. The user is needed because Stored() and
    // the SetInt calls below work on kCurrentUser.
    void SetUp() override {
        FrontEndTest::SetUp();
        Settings().CreateNewUser("Ann");
    }
    // cursorSet is a global that outlives the test, so the custom cursor is switched off here or
    // the next test would start with it on.
    void TearDown() override {
        cursorSet.setCustom(false);
        FrontEndTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so that test goes on
    // without a dialog.
    void Open() { ASSERT_TRUE(Run("DoModal('scripts/options.lua')")); }
    // The three cursor pictures, loaded as the shell loads them: the custom cursor can come on.
    void WriteCursorPictures() {
        for (const char* name : mouseCursorSet::kPictureNames) WritePicture(name, 8, 8);
        // The pictures must be written before this call, which reads them.
        cursorSet.loadCursors();
    }
    // The cast is unchecked: the name must be that of a slider in the open dialog. The same holds
    // for Toggle() and buttons.
    static PG50::TSlider* Slider(const char* name) { return static_cast<PG50::TSlider*>(Find(name)); }
    static PG50::TButton* Toggle(const char* name) { return static_cast<PG50::TButton*>(Find(name)); }
    // The default of -1 lies outside the stored levels and switches, so a key that was never
    // written can't pass for a stored 0.
    static int Stored(const char* key) { return Prefs().GetInt(key, -1, TPrefsDB::kCurrentUser); }
    static float TypeVolume(int type) { return PG50::TSoundManager::GetInstance()->GetTypeVolume(type); }
};

TEST_F(OptionsTest, TheDialogShowsTheSettingsAsTheyStand) {
    // Levels are stored in thousandths, so 300 must show as 0.3. The music and voice levels are
    // left unset and must show 0.75.
    Prefs().SetInt("soundlevel", 300, TPrefsDB::kCurrentUser, true);
    Prefs().SetInt("soundoff", 1, TPrefsDB::kCurrentUser, true);
    Progress().setTutorialsEnabled(false);
    Open();
    EXPECT_FLOAT_EQ(Slider("sfxlevelslider")->GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(Slider("musiclevelslider")->GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(Slider("voiceoverlevelslider")->GetValue(), 0.75f);
    EXPECT_TRUE(Toggle("mutebox")->GetOn());
    EXPECT_FALSE(Toggle("tutorialEnable")->GetOn());
    EXPECT_TRUE(Logged("--- TOptions Constructor ---"));
    Run("PopModal()");

    // The display and cursor toggles, each in both of its states.
    WriteCursorPictures();
    // Full screen and letterbox are opposite in both rows, so a toggle that reads the other one's
    // setting fails.
    struct {
        bool fullscreen, letterbox, customCursor;
    } cases[] = {{true, false, true}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullscreen ? "full screen" : "window");
        ASSERT_TRUE(PG50::TPlatform::GetInstance()->SetDisplay(1024, 768, c.fullscreen, c.letterbox, 0));
        ASSERT_TRUE(cursorSet.setCustom(c.customCursor));
        Open();
        EXPECT_EQ(Toggle("fullscreen")->GetOn(), c.fullscreen);
        EXPECT_EQ(Toggle("letterbox")->GetOn(), c.letterbox);
        EXPECT_EQ(Toggle("hwmousecursor")->GetOn(), c.customCursor);
        Run("PopModal()");
    }
}

TEST_F(OptionsTest, ASliderIsHeardWhileItMovesAndStoredOnSave) {
    struct Case {
        const char* slider;
        int type;
        const char* key;
        float value;
        float gain;
        int stored;
    };
    // The gain is not the slider value: from 1.0 to 0.5 to 0.25 it falls 1.0, 0.8, 0.6, or 0.2 for
    // each halving. On that curve silence comes at 1/32 = 0.03125. The value 0.0315 lies just
    // above it, but its stored level 31 (0.031) lies just below, so the expected 0 shows that the
    // gain follows the truncated level.
    const Case cases[] = {
        {"sfxlevelslider", 0, "soundlevel", 0.5f, 0.8f, 500},
        {"musiclevelslider", 1, "musiclevel", 1.0f, 1.0f, 1000},
        {"voiceoverlevelslider", 2, "voiceoverlevel", 0.25f, 0.6f, 250},
        {"sfxlevelslider", 0, "soundlevel", 0.0315f, 0.0f, 31},
        {"musiclevelslider", 1, "musiclevel", 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        Open();
        // Read afresh for each case, because two keys come up twice: the second "soundlevel" case
        // starts from the 500 that the first one saved.
        const int before = Stored(c.key);
        Slider(c.slider)->SetValue(c.value, true);   // as a drag does
        EXPECT_NEAR(TypeVolume(c.type), c.gain, 1e-4);
        EXPECT_EQ(Stored(c.key), before);   // only heard, not stored
        Run("SaveVolumes()");
        EXPECT_EQ(Stored(c.key), c.stored);
        Run("PopModal()");
    }
}

TEST_F(OptionsTest, DoneStoresTheLevelsAndClosesTheDialog) {
    Open();
    Slider("musiclevelslider")->SetValue(0.4f, true);
    auto* done = static_cast<PG50::TButton*>(Find("done"));
    ASSERT_NE(done, nullptr);
    done->Click();
    EXPECT_EQ(Stored("musiclevel"), 400);
    EXPECT_NE(TopName(), "optionsDialog");
    // The Lua function exists only as long as the dialog does, so a leftover global would mean the
    // dialog was not torn down.
    EXPECT_FALSE(Lua().HasGlobal("SaveVolumes"));
}

TEST_F(OptionsTest, TheTogglesSwitchTheirSettings) {
    Open();
    Toggle("mutebox")->Click();
    EXPECT_EQ(Stored("soundoff"), 1);
    EXPECT_TRUE(Toggle("mutebox")->GetOn());
    Toggle("tutorialEnable")->Click();
    EXPECT_FALSE(Progress().areTutorialsEnabled());
    EXPECT_FALSE(Toggle("tutorialEnable")->GetOn());
    // Without cursor pictures the custom cursor cannot come on: the toggle shows what really happened.
    ASSERT_FALSE(cursorSet.isCustom());
    Toggle("hwmousecursor")->Click();
    EXPECT_FALSE(cursorSet.isCustom());
    EXPECT_FALSE(Toggle("hwmousecursor")->GetOn());
    // With them it switches, both ways, and the player's choice is kept.
    WriteCursorPictures();
    // The dialog was opened before the pictures were loaded, yet the same toggle works now, so the
    // click asks the cursor set at that moment. The order is on, then off, because the refused
    // click above left the cursor off.
    for (const bool on : {true, false}) {
        Toggle("hwmousecursor")->Click();
        EXPECT_EQ(cursorSet.isCustom(), on);
        EXPECT_EQ(Toggle("hwmousecursor")->GetOn(), on);
        EXPECT_EQ(Stored("hwmousecursor"), on ? 1 : 0);
    }
}

// Unlike the fixture's Find(), this checks the type before the cast. An absent window and one that
// is not a text both give "<missing>", which the comparison then reports.
std::string TextOf(const char* name) {
    PG50::TWindow* w = PG50::TWindowManager::GetInstance()->FindWindow(name);
    return w && w->IsKindOf(PG50::TText::ClassId) ? static_cast<PG50::TText*>(w)->GetText().std_str() : "<missing>";
}

TEST_F(OptionsTest, TheLanguageArrowsChooseAShippedLanguageAtOnceAndTheChoiceIsKept) {
    harness->WriteDataFile("strings/de.txt", "options_title = Optionen\n");
    harness->WriteDataFile("strings/fr.txt", "options_title = Réglages\n");
    Open();
    EXPECT_EQ(TextOf("languageName"), "English");
    struct Step {
        const char* arrow;
        const char* language;   // Spanish is not in this data tree: the arrows step over it
        const char* name;
        const char* title;
    };
    // The steps build on each other: en to de, de to fr past the absent Spanish, fr round the end
    // to en, and back from en round the start to fr.
    const Step steps[] = {{"languageNext", "de", "Deutsch", "Optionen"},
                          {"languageNext", "fr", "Français", "Réglages"},
                          {"languageNext", "en", "English", "Options"},
                          {"languagePrevious", "fr", "Français", "Réglages"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.language);
        // The arrow is looked up again in each step, because the choice reopens the dialog and a
        // pointer from the step before may be dead.
        static_cast<PG50::TButton*>(Find(s.arrow))->Click();
        Frames(2);
        EXPECT_EQ(Strings().GetLanguage(), s.language);
        EXPECT_EQ(Prefs().GetString(kPrefLanguage, "", TPrefsDB::kSharedUser), s.language);
        // The dialog is open again, in the new language.
        EXPECT_EQ(TopName(), "optionsDialog");
        EXPECT_EQ(TextOf("languageName"), s.name);
        EXPECT_EQ(TextOf("title"), s.title);
    }
    // The next start reads the choice back over what the environment asks for.
    Strings().Load("de_DE.UTF-8");
    Settings().ApplyLanguage();
    EXPECT_EQ(Strings().GetLanguage(), "fr");
}

TEST_F(OptionsTest, ALanguageThatDoesNotShipIsRefusedAndADamagedStoredOneIgnored) {
    harness->WriteDataFile("strings/de.txt", "options_title = Optionen\n");
    // With de.txt in place, a name such as "../strings/de" could lead to a real file, so finding a
    // file is not enough: the code itself must match exactly, in case and length too.
    for (const char* bad : {"xx", "DE", "de_DE", "d", "../strings/de", "strings/de", "de/..", "/de"}) {
        SCOPED_TRACE(bad);
        harness->ClearDebug();
        EXPECT_FALSE(Settings().SetLanguage(bad));
        EXPECT_TRUE(Logged("there is no language"));
        EXPECT_EQ(Strings().GetLanguage(), "en");
        EXPECT_EQ(Prefs().GetString(kPrefLanguage, "none", TPrefsDB::kSharedUser), "none");
    }
    // An empty choice follows the environment again.
    ASSERT_TRUE(Settings().SetLanguage("de"));
    ASSERT_TRUE(Settings().SetLanguage(""));
    EXPECT_EQ(Prefs().GetString(kPrefLanguage, "none", TPrefsDB::kSharedUser), "");
    // A store that names a path instead of a language is not followed.
    Prefs().SetString(kPrefLanguage, "../../etc/passwd", TPrefsDB::kSharedUser, true);
    harness->ClearDebug();
    // The path was written through Prefs() because SetLanguage would refuse it. German is loaded
    // first so that an ignored choice shows as "de" staying in force.
    Strings().Load("de");
    Settings().ApplyLanguage();
    EXPECT_EQ(Strings().GetLanguage(), "de");
    EXPECT_TRUE(Logged("does not ship"));
}

// Truncation shows in the second value: 0.7777 gives 777.7 and is stored as 777, where rounding
// would give 778.
TEST(OptionsLevels, SliderValuesBecomeThousandthsTruncated) {
    EXPECT_EQ(TOptions::sliderLevel(0.5f), 500);
    EXPECT_EQ(TOptions::sliderLevel(0.7777f), 777);
    EXPECT_EQ(TOptions::sliderLevel(1.0f), 1000);
    EXPECT_EQ(TOptions::sliderLevel(0.0f), 0);
}

}  // namespace
