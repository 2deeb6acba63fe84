// The once-per-player dialogs: shown once, marked before they show, skipped (but marked) while tutorials
// are off, reported for ids that are not shown from here, always with the tutorial sound.
#include "base/platform.h"
#include "sound/sound.h"
#include "progress_fixture.h"
#include "ui/modalwindow.h"
#include "ui/text.h"

using namespace veltrana;

namespace {

// The script name serves twice, as the file to load and as the window name that TopName() is
// compared with. The string key has its own field because the two differ for id 2.
struct DialogCase {
    int id;
    const char* script;      // the layout's file name and its root window's name
    const char* stringKey;   // the string-table prefix of its title and text
};
// Ids missing from this table open no window; IdsThatAreNotShownHereAreReported goes through them.
const DialogCase kDialogs[] = {
    {2, "items_in_style_01", "itemsInStyle01"},
    {11, "tutor_quicktask", "tutor_quicktask"},
    {12, "tutor_worldmap_0", "tutor_worldmap_0"},
    {13, "tutor_gameplay_0", "tutor_gameplay_0"},
    {14, "tutor_gameplay_8", "tutor_gameplay_8"},
    {15, "tutor_gameplay_9", "tutor_gameplay_9"},
    {16, "tutor_prevnext_button", "tutor_prevnext_button"},
    {17, "tutor_sixth_item", "tutor_sixth_item"},
    {18, "tutor_weapon_usage", "tutor_weapon_usage"},
    {19, "tutor_test_tube", "tutor_test_tube"},
};

class DialogsTest : public progress_test::ProgressTest {
protected:
    void WriteData() override {
        // Strings and layouts come from the source tree, so a missing key or a broken layout there
        // fails these tests. The string file has to be written before the table is loaded.
        harness->WriteDataFile("strings/en.txt", progress_test::SourceFile("data/strings/en.txt"));
        PG50::TPlatform::GetInstance()->GetStringTable()->Load("");
        for (const DialogCase& d : kDialogs) {
            const std::string name = std::string("scripts/") + d.script + ".lua";
            harness->WriteDataFile(name, progress_test::SourceFile("data/" + name));
        }
        // A generated WAV under the sound's own name is enough, since the tests only count how
        // often it plays.
        harness->WriteDataFile(oneTimeDialogs::kTutorialSound, gfxtest::MakeWav(200));
    }
    void SetUp() override {
        ProgressTest::SetUp();
        Settings().CreateNewUser("Ann");
        // Clears what creating the player logged and recorded, so the checks see only what the
        // test itself causes.
        harness->ClearDebug();
        harness->ClearRecords();
    }
    static PG50::TWindowManager& Windows() { return *PG50::TWindowManager::GetInstance(); }
    static std::string TopName() { return Windows().GetTopModalWindow()->GetName().std_str(); }
    // The count grows over a test, so the checks compare it with an earlier value or a running
    // total.
    size_t Sounds() const { return harness->Backend().FindVoicesOf("audio/sfx/tutorial_sound.ogg").size(); }
    static std::string Text(const char* key) {
        return PG50::TPlatform::GetInstance()->GetStringTable()->GetString(key).std_str();
    }
};

TEST_F(DialogsTest, EachDialogOpensWithTitleTextPictureAndOk) {
    for (const DialogCase& d : kDialogs) {
        SCOPED_TRACE(d.script);
        const size_t modals = Windows().GetModalCount();
        const size_t sounds = Sounds();
        Progress().showOneTimeDialogOnce(ONETIME_NAMES(d.id));
        ASSERT_EQ(Windows().GetModalCount(), modals + 1);
        PG50::TModalWindow* dialog = Windows().GetTopModalWindow();
        EXPECT_EQ(TopName(), d.script);
        // The cast gives null both for a missing child and for one that is not a text, so the
        // asserts below cover both.
        auto* title = dynamic_cast<PG50::TText*>(dialog->GetChildWindow("title"));
        auto* body = dynamic_cast<PG50::TText*>(dialog->GetChildWindow("body"));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(body, nullptr);
        // Both sides come from the same string table, so this alone could pass for a key that is
        // missing there. The comparison with the bare key two lines down rules that out.
        EXPECT_EQ(title->GetText().std_str(), Text((std::string(d.stringKey) + "_title").c_str()));
        EXPECT_EQ(body->GetText().std_str(), Text((std::string(d.stringKey) + "_text").c_str()));
        EXPECT_NE(title->GetText().std_str(), std::string(d.stringKey) + "_title");   // the key exists in the table
        ASSERT_NE(dialog->GetChildWindow("pictureSlot"), nullptr);
        // The slot itself is part of the layout; a child in it shows that a picture was put there.
        EXPECT_GT(dialog->GetChildWindow("pictureSlot")->GetChildCount(), 0u);
        EXPECT_NE(dialog->GetChildWindow("ok"), nullptr);
        EXPECT_EQ(Sounds(), sounds + 1);
        EXPECT_TRUE(Progress().isOneTimeDialogShown(ONETIME_NAMES(d.id)));
        // Entry 0 of the stored list is the tutorials switch, so each flag sits one place after
        // its id: id 2 at 3, id 19 at 20.
        EXPECT_EQ(Stored(kKeyOneTimeDialogs)[1 + d.id], 1);   // marked and saved before it showed
        EXPECT_FALSE(Logged("Layout")) << "the layout has a fault";
        EXPECT_FALSE(Logged("TScript")) << "the layout's Lua has a fault";
        // Closed again so that the next dialog starts from the same modal count.
        Windows().PopModal(dialog->GetID());
    }
}

TEST_F(DialogsTest, ADialogIsShownOnlyOnce) {
    Progress().showOneTimeDialogOnce(ONETIME_NAMES(12));
    ASSERT_EQ(TopName(), "tutor_worldmap_0");
    Windows().PopModal();
    const size_t modals = Windows().GetModalCount();
    Progress().showOneTimeDialogOnce(ONETIME_NAMES(12));
    EXPECT_EQ(Windows().GetModalCount(), modals);
    // The second call was silent too: a dialog that is skipped as already shown plays no sound.
    EXPECT_EQ(Sounds(), 1u);

    // Not again after a restart either: the flag is part of the save.
    ReopenStore();
    // Reads the flags back from the reopened store, so the next call depends on what was saved and
    // not on what was still in memory.
    Progress().loadUserData();
    Progress().showOneTimeDialogOnce(ONETIME_NAMES(12));
    EXPECT_EQ(Windows().GetModalCount(), modals);
}

TEST_F(DialogsTest, WithTutorialsOffOnlyTheItemsDialogShows) {
    Settings().ToggleTutorials();
    // The call above flips the switch and does not set it, so this makes sure that it ended up
    // off.
    ASSERT_FALSE(Progress().areTutorialsEnabled());
    EXPECT_EQ(Stored(kKeyOneTimeDialogs)[0], 0);

    const size_t modals = Windows().GetModalCount();
    Progress().showOneTimeDialogOnce(ONETIME_NAMES(13));
    EXPECT_EQ(Windows().GetModalCount(), modals);
    EXPECT_EQ(Sounds(), 0u);
    EXPECT_TRUE(Progress().isOneTimeDialogShown(ONETIME_NAMES(13)));   // due, so marked: it never comes back

    // Id 2 lies below 11, where the tutorial dialogs begin, so the switch does not hold it back.
    Progress().showOneTimeDialogOnce(ONETIME_NAMES(2));
    EXPECT_EQ(TopName(), "items_in_style_01");
    EXPECT_EQ(Sounds(), 1u);
    Windows().PopModal();

    Settings().ToggleTutorials();
    // Id 13 was marked while tutorials were off, so turning them on again does not bring it up.
    Progress().showOneTimeDialogOnce(ONETIME_NAMES(13));
    EXPECT_EQ(Windows().GetModalCount(), modals);
}

TEST_F(DialogsTest, IdsThatAreNotShownHereAreReported) {
    struct Case {
        int id;
        std::string line;
    };
    std::vector<Case> cases = {{0, "!E! oneTimeDialogs::showDialog: wrong dialog: 0"},
                               {1, "!E! oneTimeDialogs::showDialog: intro is not handled here!"},
                               {20, "!E! oneTimeDialogs::showDialog: wrong dialog: 20"},
                               {21, "!E! oneTimeDialogs::showDialog: wrong dialog: 21"},
                               {23, "!E! oneTimeDialogs::showDialog: wrong dialog: 23"}};
    // Ids 3 to 10 share one message that ends in the id, so their lines are built here.
    for (int id = 3; id <= 10; ++id)
        cases.push_back({id, "!E! oneTimeDialogs::showDialog: these dialogs are not handled here! Dialog: " +
                                 std::to_string(id)});
    const size_t modals = Windows().GetModalCount();
    size_t sounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each id, so that a line logged for an earlier one cannot satisfy the check.
        harness->ClearDebug();
        Progress().showOneTimeDialogOnce(ONETIME_NAMES(c.id));
        EXPECT_TRUE(Logged(c.line));
        EXPECT_EQ(Windows().GetModalCount(), modals);
        EXPECT_EQ(Sounds(), ++sounds);   // the sound plays with the report
    }

    // With tutorials off an id of 11 or more is skipped entirely, a wrong one included.
    Settings().ToggleTutorials();
    // A separate object is asked directly, which goes around the shown-once marks that Progress()
    // keeps. The silence for id 21 then comes from the switch alone: neither the report nor the
    // sound appears.
    oneTimeDialogs quiet;
    quiet.setTutorialsEnabled(false);
    harness->ClearDebug();
    quiet.showDialog(ONETIME_NAMES(21));
    EXPECT_FALSE(Logged("wrong dialog"));
    EXPECT_EQ(Sounds(), sounds);
}

TEST_F(DialogsTest, AnIdOutOfTheEnumIsRefused) {
    // The constructor itself checks the range: 24 is logged and becomes 0, while 23, used in the
    // test above, still keeps its value.
    ONETIME_NAMES id(24);
    EXPECT_TRUE(Logged("!E! ONETIME_NAMES: Value out of Bounds: 24"));
    EXPECT_EQ(id.raw(), 0);
}

TEST_F(DialogsTest, AMissingSoundLeavesTheDialogAlone) {
    std::filesystem::remove(harness->DataDir() / oneTimeDialogs::kTutorialSound);
    // Drops sounds that are already loaded. Otherwise a copy in memory could play and the missing
    // file would go unnoticed.
    PG50::TSound::ReleaseAll();
    Progress().showOneTimeDialogOnce(ONETIME_NAMES(18));
    // The dialog has to open although its sound cannot be loaded.
    EXPECT_EQ(TopName(), "tutor_weapon_usage");
}

}  // namespace
