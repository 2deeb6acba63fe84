// The intro and the outro: their step-counted sequences with the layouts that ship, the skip to the map,
// standing still while the game window is inactive, and the game-finished statistics.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontend/intro.h"
#include "frontend/outro.h"
#include "frontend_fixture.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

using namespace veltrana;

namespace {

// Plays the intro and outro screens in the headless engine, one sequence step per frame, and
// records the states, texts and picture alphas they pass through. The Lua function that would swap
// to the map is replaced by a counter, gToMap, so the intro's hand-over can be counted while the
// intro window stays open for inspection. The outro ends instead with isStopped() and the
// statistics dialog on top. Loops that wait for a state have a frame limit, so a stuck sequence
// fails a check and does not hang. Tests that play the intro more than once must set gToMap back
// to 0 before each run.
constexpr const char* kIntroMusic = "audio/music/intromusic.ogg";
constexpr const char* kRumble = "audio/sfx/intro_rumble_snd.ogg";
constexpr const char* kOutroMusic = "audio/music/outromusic.ogg";

class StoryTest : public fe_test::FrontEndTest {
protected:
    // The layouts are the real ones, but the pictures and sounds are generated under the names
    // those layouts and windows ask for. Pictures have the full 1024x768 screen size.
    void WriteScreens() override {
        for (const char* script : {"scripts/intro.lua", "scripts/outro.lua", "scripts/game_finished_dialog.lua"})
            CopySource(script);
        for (const char* picture : {"backgrounds/intro/i_00_mainmenu", "backgrounds/intro/i_00_night",
                                    "backgrounds/intro/i_01_day", "backgrounds/intro/i_02_map"})
            WritePicture(picture, 1024, 768);
        for (const char* picture : {"o_panorama", "o_black", "o_pisa_collapsed", "o_bigben_collapsed", "o_easter_rebuilt",
                                    "o_selimiye_rebuilt", "o_pisa_rebuilt", "o_bigben_rebuilt", "o_sydney_rebuilt"})
            WritePicture(std::string("backgrounds/outro/") + picture, 1024, 768);
        for (const char* sound : {kIntroMusic, kRumble, kOutroMusic}) WriteSound(sound);
    }

    void SetUp() override {
        fe_test::FrontEndTest::SetUp();
        // The map and the menu are not part of these tests: their hand-over only counts.
        Run("gToMap = 0; function swapToWorldMap() gToMap = gToMap + 1 end");
    }

    // The result is null when the screen is not showing, and the pointer is good only until
    // another screen replaces it.
    TIntro* Intro() { return static_cast<TIntro*>(Find("intro")); }
    TOutro* Outro() { return static_cast<TOutro*>(Find("outro")); }
    static std::string TextOf(PG50::TWindow* window) {
        return window ? static_cast<PG50::TText*>(window)->GetText().std_str() : "<none>";
    }
    static float AlphaOf(const char* image) { return static_cast<PG50::TImage*>(Find(image))->GetAlpha(); }

    // The intro from its start to its hand-over: how many steps it took, the states in the order they came,
    // and the texts in the order they were shown.
    struct introRun {
        int steps = 0;
        std::vector<int> states;
        std::vector<std::string> texts;
    };
    // Records a state or text only when it differs from the last one, looking once after each
    // frame. gToMap must be 0 on entry, otherwise the loop never runs and the result holds just
    // the opening state and text. Reaching the limit returns normally, so callers check gToMap
    // themselves.
    introRun PlayIntro(int limit = 20000) {
        introRun run;
        // EXPECT and an early return are used because ASSERT can't be used in a function that
        // returns a value.
        EXPECT_TRUE(Run("ShowScreen('scripts/intro.lua')"));
        TIntro* intro = Intro();
        if (!intro) return run;
        // The first entries go in before the loop, so the opening state is recorded and back()
        // always has an element to compare with.
        run.states.push_back(intro->getState());
        run.texts.push_back(TextOf(Find("introText")));
        while (Number("gToMap") == 0 && run.steps < limit) {
            Frames(1);
            ++run.steps;
            if (intro->getState() != run.states.back()) run.states.push_back(intro->getState());
            const std::string text = TextOf(Find("introText"));
            if (text != run.texts.back()) run.texts.push_back(text);
        }
        return run;
    }
};

TEST_F(StoryTest, TheIntroTellsItsSevenTextsInOrderAndHandsOverToTheMap) {
    // The flag must be unset at the start, or finding it set at the end would prove nothing.
    ASSERT_FALSE(Progress().isOneTimeDialogShown(ONETIME_NAMES(OneTimeNamesTag::OT_INTRO)));
    const introRun run = PlayIntro();
    ASSERT_EQ(Number("gToMap"), 1) << "the intro never reached the map";
    // The sequence counts up from 1 to 9 and closes with state 0, the last fade before the map.
    EXPECT_EQ(run.states, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    std::vector<std::string> expected = {Text("introTextOpening")};
    for (int i = 1; i <= 7; ++i) expected.push_back(Text(("introText0" + std::to_string(i)).c_str()));
    EXPECT_EQ(run.texts, expected);
    // From the morning on the texts are black on the bright sky.
    EXPECT_EQ(static_cast<PG50::TText*>(Find("introText"))->GetColor(), PG50::TColor(0, 0, 0, 1));
    // The intro can still be asked here because the replaced swapToWorldMap changes no screen.
    EXPECT_TRUE(Intro()->isStopped());
    EXPECT_EQ(Plays(kIntroMusic), 1u);
    EXPECT_EQ(Plays(kRumble), 1u);
    EXPECT_EQ(Intro()->getBackground()->GetTexture(), PG50::TTexture::Get("backgrounds/intro/i_02_map"));
    EXPECT_FALSE(Find("introEnd")->IsVisible()) << "no skip button over the last fade";
    EXPECT_TRUE(Progress().isOneTimeDialogShown(ONETIME_NAMES(OneTimeNamesTag::OT_INTRO)));
    // Once over, it stays over.
    Frames(50);
    EXPECT_EQ(Number("gToMap"), 1);
}

TEST_F(StoryTest, TheIntroTakesTheSameStepsWhateverTheShakes) {
    const int first = PlayIntro().steps;
    ASSERT_EQ(Number("gToMap"), 1);
    // Shakes are drawn from the platform's random generator. A new seed changes them, so equal
    // step counts show that no random value affects the timing.
    PG50::TPlatform::GetInstance()->GetRandom().Seed(987654321);   // other shakes
    Run("gToMap = 0");
    const int second = PlayIntro().steps;
    ASSERT_EQ(Number("gToMap"), 1);
    EXPECT_EQ(first, second);
    // Four pictures' fades, eight texts (fade in, hold, fade out), the darkness and the last fade: about
    // a minute and a half at 60 steps a second.
    EXPECT_GT(first, 5000);
    EXPECT_LT(first, 7000);
}

TEST_F(StoryTest, QuitInAnyStateGoesToTheMapAtTheNextStep) {
    // State 0 is included although the intro is by then about to hand over on its own. The check
    // that gToMap is still 0 makes sure the quit comes before that.
    for (int wanted : {1, 2, 3, 4, 6, 9, 0}) {
        Run("gToMap = 0");
        ASSERT_TRUE(Run("ShowScreen('scripts/intro.lua')"));
        TIntro* intro = Intro();
        ASSERT_NE(intro, nullptr);
        for (int i = 0; i < 20000 && intro->getState() != wanted; ++i) Frames(1);
        ASSERT_EQ(intro->getState(), wanted);
        ASSERT_EQ(Number("gToMap"), 0);
        ASSERT_TRUE(Run("SendGameMessage('quit')"));
        EXPECT_TRUE(Logged("Intro::SendGameMessage: Quit to Map"));
        // The message alone does not swap the screen; the intro acts on it in its next step, so
        // one frame has to run.
        Frames(1);
        EXPECT_EQ(Number("gToMap"), 1) << "quit in state " << wanted;
    }
    // The skip button sends it.
    Run("gToMap = 0");
    ASSERT_TRUE(Run("ShowScreen('scripts/intro.lua')"));
    Frames(3);
    // The button's command is compared as text and then run with the button as its window, which
    // ties the layout to the message tested above.
    ASSERT_EQ(static_cast<PG50::TButton*>(Find("introEnd"))->GetCommand(), "SendGameMessage('quit')");
    ASSERT_TRUE(Windows().DoLuaString(Find("introEnd"), "SendGameMessage('quit')"));
    Frames(1);
    EXPECT_EQ(Number("gToMap"), 1);
}

TEST_F(StoryTest, TheIntroMusicFadesOutWhenTheIntroGoes) {
    ASSERT_TRUE(Run("ShowScreen('scripts/intro.lua')"));
    Frames(5);
    ASSERT_EQ(Plays(kIntroMusic), 1u);
    // Showing another screen is what destroys the intro, and with it the Lua function
    // SendGameMessage.
    ASSERT_TRUE(Run("ShowScreen('scripts/outro.lua')"));
    Frames(1);
    EXPECT_TRUE(Logged("--- Intro Destructor ---"));
    EXPECT_TRUE(IsNil("SendGameMessage"));
    // The backend still lists a voice after it has stopped, so its last fade can be read. The size
    // check must come first, since voices[0] needs an element.
    const auto voices = harness->Backend().FindVoicesOf(kIntroMusic);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0]->stopped);
    EXPECT_FLOAT_EQ(voices[0]->lastFadeSeconds, 0.7f);
}

TEST_F(StoryTest, WhileTheGameWindowIsInactiveTheStoriesStandStill) {
    ASSERT_TRUE(Run("ShowScreen('scripts/intro.lua')"));
    // Goes far enough in for the sequence to be under way before it is frozen.
    Frames(400);
    TIntro* intro = Intro();
    const int state = intro->getState(), counter = intro->getCounter();
    const float alpha = intro->getBackgroundAlpha(), textAlpha = intro->getText().getAlpha();
    Settings().appInactive = true;
    Frames(300);
    EXPECT_EQ(intro->getState(), state);
    EXPECT_EQ(intro->getCounter(), counter);
    // Exact comparison of floats is right here: no step may run, so not even a tiny change is
    // allowed.
    EXPECT_EQ(intro->getBackgroundAlpha(), alpha);
    EXPECT_EQ(intro->getText().getAlpha(), textAlpha);
    Settings().appInactive = false;
    Frames(1);
    // Depending on the state, a step may count, fade the background or fade the text, so a change
    // in one of the three is enough to show that the intro runs again.
    EXPECT_TRUE(intro->getCounter() != counter || intro->getBackgroundAlpha() != alpha ||
                intro->getText().getAlpha() != textAlpha);

    ASSERT_TRUE(Run("ShowScreen('scripts/outro.lua')"));
    Frames(10);
    TOutro* outro = Outro();
    const int outroCounter = outro->getCounter();
    Settings().appInactive = true;
    Frames(100);
    EXPECT_EQ(outro->getCounter(), outroCounter);
    Settings().appInactive = false;
}

TEST_F(StoryTest, TheOutroBringsBackTheFiveLandmarksThenShowsTheStatistics) {
    // A player with play time and results in two levels.
    allTimeSpent = 3725000;
    levelStats first{};
    first.allItems = 120;
    first.itemsMatch3 = 30;
    first.itemsMatch4 = 4;
    first.itemsMatch5p = 1;
    first.levelTries = 2;
    first.timeMs = 60000;
    Progress().setLevelResult(resourceSet{}, first);
    Progress().setNextLevel(0, 1);
    // The copy keeps the match counts, so the totals double: 30+30=60, 4+4=8 and 1+1=2. The
    // changed fields give 120+80=200 items and 2+1=3 tries. The setNextLevel call between the
    // results puts the second one in a level of its own.
    levelStats second = first;
    second.allItems = 80;
    second.levelTries = 1;
    Progress().setLevelResult(resourceSet{}, second);
    Progress().setNextLevel(0, 2);

    // Starts the menu music by hand, so that the outro has something to stop.
    menuMusic().sound = PG50::TSound::Get(kIntroMusic, false);
    menuMusic().instance = menuMusic().sound->Play(true, 0);
    ASSERT_TRUE(Run("ShowScreen('scripts/outro.lua')"));
    TOutro* outro = Outro();
    ASSERT_NE(outro, nullptr);
    EXPECT_FALSE(menuMusic().instance) << "the menu music gives way to the outro's";
    for (const char* rebuilt : {"outroEasterRebuilt", "outroSelimiyeRebuilt", "outroPisaRebuilt", "outroBigBenRebuilt",
                                "outroSydneyRebuilt"})
        EXPECT_EQ(AlphaOf(rebuilt), 0) << rebuilt;

    std::vector<int> states = {outro->getState()};
    std::vector<std::string> texts = {TextOf(Find("outroText"))};
    // The alpha is read right after the frame that leaves the state, since later states could
    // change it.
    std::map<int, float> collapsedAtEnd;   // state -> the collapsed picture's alpha as the state ends
    int steps = 0;
    while (!outro->isStopped() && steps < 20000) {
        const int before = outro->getState();
        Frames(1);
        ++steps;
        if (outro->getState() != before) {
            states.push_back(outro->getState());
            if (before == 3) collapsedAtEnd[3] = AlphaOf("outroPisaCollapsed");
            if (before == 4) collapsedAtEnd[4] = AlphaOf("outroBigBenCollapsed");
        }
        const std::string text = TextOf(Find("outroText"));
        if (text != texts.back()) texts.push_back(text);
    }
    ASSERT_TRUE(outro->isStopped()) << "the outro never reached its statistics";
    // Unlike the intro, the outro starts at 0 and ends at its highest state, 6.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    std::vector<std::string> expected = {Text("outroTextOpening")};
    for (int i = 1; i <= 5; ++i) expected.push_back(Text(("outroText0" + std::to_string(i)).c_str()));
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(AlphaOf("blackBck"), 0);
    for (const char* rebuilt : {"outroEasterRebuilt", "outroSydneyRebuilt"}) EXPECT_EQ(AlphaOf(rebuilt), 1) << rebuilt;
    EXPECT_LT(collapsedAtEnd[3], 0.01f);
    EXPECT_LT(collapsedAtEnd[4], 0.01f);
    EXPECT_EQ(Plays(kOutroMusic), 1u);
    EXPECT_GT(steps, 3000);

    EXPECT_EQ(TopName(), "gameFinished");
    // 3725000 ms is 3600000 + 120000 + 5000: one hour, two minutes and five seconds.
    EXPECT_EQ(TextOf(Find("TimePassedValue")), "01:02:05");
    EXPECT_EQ(TextOf(Find("AllItemsValue")), "200");
    EXPECT_EQ(TextOf(Find("ItemsMatch3Value")), "60");
    EXPECT_EQ(TextOf(Find("ItemsMatch4Value")), "8");
    EXPECT_EQ(TextOf(Find("ItemsMatch5pValue")), "2");
    EXPECT_EQ(TextOf(Find("LevelTriesValue")), "3");
}

TEST_F(StoryTest, AMissingLandmarkHoldsTheOutroInItsState) {
    // This layout has the pictures for the first two landmarks but none for Pisa, whose state is
    // 3.
    harness->WriteDataFile("scripts/outro_without_pisa.lua",
                           "return { type = 'outroWindow', name = 'outro', x = 0, y = 0, w = 1024, h = 768,\n"
                           "  { type = 'Image', name = 'outroEasterRebuilt', texture = 'backgrounds/outro/o_easter_rebuilt' },\n"
                           "  { type = 'Image', name = 'outroSelimiyeRebuilt', texture = 'backgrounds/outro/o_selimiye_rebuilt' },\n"
                           "  { type = 'Text', name = 'outroText', w = 800, h = 100, text = 'start' } }");
    ASSERT_TRUE(Run("ShowScreen('scripts/outro_without_pisa.lua')"));
    // Twice the 3000 steps that the full outro is expected to exceed, so an outro that skipped the
    // missing picture would have moved on by now.
    Frames(6000);
    EXPECT_EQ(Outro()->getState(), 3);
    EXPECT_EQ(Outro()->getImageName(), "outroPisaRebuilt");
    EXPECT_FALSE(Outro()->isStopped());
}

// Rounding up to whole seconds comes before the split into fields, so it carries over: 59400 ms
// becomes 60 seconds and shows as 00:01:00, and 3599400 ms becomes a full hour. Negative times
// show as zero, and hours may grow past two digits.
TEST(OutroPlayTime, HoursMinutesAndSecondsRoundedUp) {
    struct timeCase {
        int64_t ms;
        const char* shown;
    };
    for (const timeCase& c : {timeCase{0, "00:00:00"}, timeCase{1, "00:00:01"}, timeCase{3725000, "01:02:05"},
                              timeCase{59000, "00:00:59"}, timeCase{59400, "00:01:00"}, timeCase{3599400, "01:00:00"},
                              timeCase{-5, "00:00:00"}, timeCase{360000000, "100:00:00"}})
        EXPECT_EQ(TOutro::formatPlayTime(c.ms), PG50::str(c.shown)) << c.ms;
}

}  // namespace

// Enter, Space and Escape skip the intro to the map while its skip button offers it, and the outro to its
// statistics with every landmark rebuilt.
TEST_F(StoryTest, EnterSpaceAndEscapeSkipTheStories) {
    struct Press {
        const char* name;
        std::function<void()> press;
    };
    // Enter and Escape arrive as key events, but Space arrives as a typed character, so the
    // windows have to handle both kinds.
    const std::vector<Press> presses = {
        {"Enter", [&] { harness->Key(PG50::TEvent::kEnter); }},
        {"Escape", [&] { harness->Key(PG50::TEvent::kEscape); }},
        {"Space", [&] { harness->Type(" "); }},
    };
    for (const Press& press : presses) {
        while (Windows().GetModalCount() > 1) Windows().PopModal();   // the statistics of the run before
        Run("gToMap = 0");
        ASSERT_TRUE(Run("ShowScreen('scripts/intro.lua')"));
        Frames(30);
        press.press();
        Frames(2);
        EXPECT_EQ(Number("gToMap"), 1) << press.name << " on the intro";

        ASSERT_TRUE(Run("ShowScreen('scripts/outro.lua')"));
        TOutro* outro = Outro();
        ASSERT_NE(outro, nullptr);
        Frames(30);
        press.press();
        for (int i = 0; i < 5 && !outro->isStopped(); ++i) Frames(1);
        EXPECT_TRUE(outro->isStopped()) << press.name << " on the outro";
        EXPECT_EQ(TopName(), "gameFinished");
        // A skipped outro must end with the same picture as one played through: no black cover,
        // the rebuilt landmarks fully opaque and the collapsed tower gone.
        EXPECT_EQ(AlphaOf("blackBck"), 0);
        for (const char* rebuilt : {"outroEasterRebuilt", "outroSelimiyeRebuilt", "outroPisaRebuilt",
                                    "outroBigBenRebuilt", "outroSydneyRebuilt"})
            EXPECT_EQ(AlphaOf(rebuilt), 1) << rebuilt;
        EXPECT_EQ(AlphaOf("outroPisaCollapsed"), 0);
    }
}

TEST_F(StoryTest, OverTheLastFadeOfTheIntroAKeyHasNothingLeftToSkip) {
    ASSERT_TRUE(Run("ShowScreen('scripts/intro.lua')"));
    // The hidden skip button marks the start of the last fade, so the wait depends on it and not
    // on a step count.
    for (int i = 0; i < 20000 && Find("introEnd")->IsVisible(); ++i) Frames(1);
    ASSERT_FALSE(Find("introEnd")->IsVisible());
    // Clearing the log just before the key makes sure that a quit line found afterwards could only
    // come from this press.
    harness->ClearDebug();
    harness->Key(PG50::TEvent::kEnter);
    EXPECT_FALSE(Logged("Intro::SendGameMessage: Quit to Map"));
}
