// Every dialog and tutorial of the data tree, opened as the game opens it and laid out with the shipped fonts at
// their real sizes: each text and button label must stay inside its own box, and each box inside its dialog.
// The texts with the most to say are chosen where a dialog is filled in (the longest station, power-up and player
// name texts), since those are the ones that would leave their frames first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/globe_time_graphics.h"
#include "harness.h"
#include "shell/entry.h"
#include "shell/log.h"
#include "text/font.h"
#include "ttf_measurer.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using namespace veltrana;

namespace {

std::shared_ptr<layout_test::TtfMeasurer> gMeasurer;

// One dialog as the game opens it: the Lua that fills in what it shows, then the layout file.
struct DialogCase {
    std::string name;
    std::string setup;
    std::string file;
};

std::vector<DialogCase> Dialogs() {
    std::vector<DialogCase> cases = {
        {"first name prompt", "", "scripts/enter_name.lua"},
        {"options", "", "scripts/options.lua"},
        {"player chooser", "", "scripts/choose_player.lua"},
        {"pause menu", "", "scripts/pause.lua"},
        {"restart question", "", "scripts/restart_dialog.lua"},
        {"no more matches", "", "scripts/nomore_matches.lua"},
        {"result dialog", "", "scripts/gameover.lua"},
        {"game finished", "", "scripts/game_finished_dialog.lua"},
        {"quit question", "", "scripts/dialogs/quit_dialog.lua"},
        {"exit forbidden", "", "scripts/dialogs/exitforbidden_dialog.lua"},
        {"four resources", "", "scripts/items_in_style_01.lua"},
        {"map start over", "gConfirm = { title = 'map_startOverTitle', text = GetString('map_startOverText'), yes = '' }",
         "scripts/confirm_dialog.lua"},
        {"delete a long name",
         "gConfirm = { title = 'player_deleteTitle', yes = '', "
         "text = GetString('player_deleteText', 'Wilhelmina Hargreaves') }",
         "scripts/confirm_dialog.lua"},
    };
    for (const char* file : {"tutor_gameplay_0", "tutor_gameplay_8", "tutor_gameplay_9", "tutor_prevnext_button",
                             "tutor_quicktask", "tutor_sixth_item", "tutor_test_tube", "tutor_weapon_usage",
                             "tutor_worldmap_0"})
        cases.push_back({file, "", std::string("scripts/") + file + ".lua"});
    for (int type = 1; type <= 4; ++type) {
        for (int level = 2; level <= 3; ++level) {
            cases.push_back({"new look " + std::to_string(type) + "/" + std::to_string(level),
                             "gItemType = " + std::to_string(type) + "; gLevel = " + std::to_string(level),
                             "scripts/items_in_style_02.lua"});
        }
    }
    for (int w = 1; w <= 7; ++w) {
        cases.push_back({"test tubes of power-up " + std::to_string(w), "gTestTubeWeapon = " + std::to_string(w),
                         "scripts/tutor_test_tube.lua"});
        cases.push_back({"power-up " + std::to_string(w) + " unlocked",
                         "gWeaponUnlockedDescription = 'weaponUnlockedDescription0" + std::to_string(w) + "'",
                         "scripts/weapon_unlocked.lua"});
    }
    for (int station = 0; station < 20; ++station) {
        for (const char* description : {"nextStation_BuildingBuiltText", "nextStation_DontHaveMoneyText"}) {
            cases.push_back({"next station " + std::to_string(station) + " " + description,
                             "gNextBuildingName = 'BuildingName" + std::to_string(station) +
                                 "'; gNextStationDescription = '" + description +
                                 "'; gFoodNbr, gMoneyNbr, gStoneNbr, gWoodNbr = 12345, 12345, 12345, 12345",
                             "scripts/next_station_dialog.lua"});
        }
    }
    return cases;
}

class TextFitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gMeasurer = std::make_shared<layout_test::TtfMeasurer>();
        // The headless backend lives as long as the program: every harness from here on measures with SDL_ttf.
        vtest::Harness first(vtest::HarnessOptions::Fixtures());
        first.Backend().SetFontMeasurer(gMeasurer);
    }
    static void TearDownTestSuite() {
        vtest::Harness last(vtest::HarnessOptions::Fixtures());
        last.Backend().SetFontMeasurer(nullptr);
        gMeasurer.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(gMeasurer->Ready()) << "SDL_ttf could not start";
        vtest::HarnessOptions options;
        options.callbacks = gameCallbacks();
        options.beforeStart = setupEngineConfig;
        harness = std::make_unique<vtest::Harness>(options);
        ASSERT_TRUE(harness->IsEngineRunning());
        harness->Step(3000);   // the loading screen has gone
    }
    void TearDown() override {
        harness.reset();
        PG50::TWindowManager::Destroy();
        resetLogState();
    }

    static PG50::TWindowManager& Windows() { return *PG50::TWindowManager::GetInstance(); }

    // Where a laid-out text leaves its box of width x height, as lines for the failure message.
    static void CheckText(const PG50::TTextGraphic& text, int width, int height, const std::string& where,
                          std::vector<std::string>& faults) {
        if (text.GetText().empty()) return;
        const int outline = text.GetFont()->GetOutline();
        const int top = text.GetTextBounds().y1;
        for (const PG50::TTextGraphic::Line& line : text.GetLines()) {
            for (const PG50::TTextGraphic::Piece& piece : line.pieces) {
                int w = 0, h = 0;
                text.GetFont()->Measure(piece.text, piece.style.size, piece.style.bold, w, h);
                // A piece is drawn as one string, so its own measure (kerning and all) is how far it reaches.
                const int left = piece.x - outline, right = piece.x + std::max(w, piece.width) + outline;
                const int bottom = top + line.y + (line.height - piece.style.size) + h + outline;
                if (left < 0 || right > width)
                    faults.push_back(where + ": \"" + piece.text + "\" spans " + std::to_string(left) + ".." +
                                     std::to_string(right) + " of a box " + std::to_string(width) + " wide");
                if (bottom > height)
                    faults.push_back(where + ": \"" + piece.text + "\" reaches down to " + std::to_string(bottom) +
                                     " in a box " + std::to_string(height) + " high");
            }
        }
    }

    static void CheckTree(PG50::TWindow* window, const PG50::TRect& frame, const std::string& dialog,
                          std::vector<std::string>& faults) {
        for (size_t i = 0; i < window->GetChildCount(); ++i) {
            PG50::TWindow* child = window->GetChild(i);
            const std::string where = dialog + " / " + child->GetName().std_str();
            const PG50::TRect r = child->GetScreenRect();
            bool hasText = false;
            if (child->IsKindOf(PG50::TText::ClassId)) {
                auto* text = static_cast<PG50::TText*>(child);
                hasText = !text->GetText().empty();
                CheckText(text->GetTextGraphic(), child->GetWindowWidth(), child->GetWindowHeight(), where, faults);
            } else if (child->IsKindOf(PG50::TButton::ClassId)) {
                const PG50::TTextGraphic* label = static_cast<PG50::TButton*>(child)->GetLabelGraphic();
                if (label) {
                    hasText = true;
                    CheckText(*label, label->GetWidth(), label->GetHeight(), where, faults);
                }
            }
            if (hasText && (r.x1 < frame.x1 || r.y1 < frame.y1 || r.x2 > frame.x2 || r.y2 > frame.y2))
                faults.push_back(where + ": its box lies outside the dialog");
            CheckTree(child, frame, dialog, faults);
        }
    }

    std::unique_ptr<vtest::Harness> harness;
};

TEST_F(TextFitTest, EveryDialogTextStaysInsideItsFrameWithTheRealFonts) {
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        if (!c.setup.empty()) {
            ASSERT_TRUE(Windows().GetScript()->DoLuaString(c.setup)) << c.setup;
        }
        PG50::TModalWindow* dialog = Windows().DoModal(c.file);
        ASSERT_NE(dialog, nullptr) << c.file << " did not open";
        harness->RunFrames(1);
        std::vector<std::string> faults;
        CheckTree(dialog, dialog->GetScreenRect(), c.name, faults);
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
        Windows().PopModal(dialog->GetID());
        harness->RunFrames(1);
    }
}

// The level clock in its real face: a little room on both sides of the colon, the same either side.
TEST_F(TextFitTest, TheClockLeavesTheSameRoomOnBothSidesOfItsColon) {
    globeTimeGraphics globe;
    globe.setProperties(140000);
    for (int32_t remaining : {135500, -6500}) {
        SCOPED_TRACE(remaining);
        while (globe.getRemaining() > remaining) globe.update(16);
        auto left = [](const PG50::TTextGraphic* text, int box) { return box + text->GetTextBounds().x1; };
        auto right = [](const PG50::TTextGraphic* text, int box) { return box + text->GetTextBounds().x2; };
        const int before = left(globe.getColonText(), 74) - right(globe.getMinutesText(), 40);
        const int after = left(globe.getSecondsText(), 88) - right(globe.getColonText(), 74);
        EXPECT_GE(before, 1);
        EXPECT_GE(after, 1);
        EXPECT_LE(std::abs(before - after), 1);
        EXPECT_GE(left(globe.getMinutesText(), 40), 30);   // a minus still on the clock's plaque
    }
}

// The check itself finds a text that runs out of its box, in width and in height, with the real metrics.
TEST_F(TextFitTest, ATextTooWideOrTooTallForItsBoxIsFound) {
    PG50::TTextGraphic wide("Reconstruction", 60, 40, PG50::TTextGraphic::kNoWrap, "fonts/text_font.mvec", 20,
                            PG50::TColor());
    PG50::TTextGraphic tall("one two three four five six", 120, 30, 0, "fonts/text_font.mvec", 20, PG50::TColor());
    PG50::TTextGraphic fits("one two", 200, 40, 0, "fonts/text_font.mvec", 20, PG50::TColor());
    std::vector<std::string> faults;
    CheckText(wide, 60, 40, "wide", faults);
    EXPECT_EQ(faults.size(), 1u);
    faults.clear();
    CheckText(tall, 120, 30, "tall", faults);
    EXPECT_FALSE(faults.empty());
    faults.clear();
    CheckText(fits, 200, 40, "fits", faults);
    EXPECT_TRUE(faults.empty());
    // The real face measures "Reconstruction" far wider than 60 pixels at 20 px, not by the fixed advance.
    int w = 0, h = 0;
    wide.GetFont()->Measure("Reconstruction", 20, false, w, h);
    EXPECT_GT(w, 100);
    EXPECT_NE(w, static_cast<int>(0.55f * 20 * 14 + 0.5f));
}

// A player name in a script the rounded face lacks is measured (and drawn) with the name font's fallback face.
TEST_F(TextFitTest, TheNameFontFallsBackForLettersItsFaceLacks) {
    const PG50::TFontRef font = PG50::TFont::Get("fonts/name_font.mvec");
    const std::string latin = "Anna", armenian = "\xd4\xb1\xd5\xb6\xd5\xb6\xd5\xa1";   // "Anna" in Armenian letters
    int latinWidth = 0, armenianWidth = 0, h = 0;
    ASSERT_TRUE(font->Measure(latin, 20, false, latinWidth, h));
    ASSERT_TRUE(font->Measure(armenian, 20, false, armenianWidth, h));
    EXPECT_GT(latinWidth, 0);
    // Comfortaa has no Armenian letters: without the fallback each would be measured as the same missing-glyph box.
    const PG50::TFontRef plain = PG50::TFont::Get("fonts/Comfortaa-Bold.ttf");
    int boxesWidth = 0;
    ASSERT_TRUE(plain->Measure(armenian, 20, false, boxesWidth, h));
    const PG50::TFontRef dejavu = PG50::TFont::Get("fonts/DejaVuSans-Bold.ttf");
    int dejavuWidth = 0;
    ASSERT_TRUE(dejavu->Measure(armenian, 20, false, dejavuWidth, h));
    EXPECT_EQ(armenianWidth, dejavuWidth);
    EXPECT_NE(armenianWidth, boxesWidth);
}

}  // namespace
