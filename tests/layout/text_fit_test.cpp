// Every screen, dialog and tutorial of the data tree, in every language it ships, opened as the game opens it and
// laid out with the shipped fonts at their real sizes: each text and button label must stay inside its own box
// (shrunk to a readable floor where the layout allows it, never cut), each box inside its dialog, and every
// letter must have a glyph in the face that draws it. The texts with the most to say are chosen where a dialog
// is filled in (every station, power-up and long player name), since those are the ones that would leave their
// frames first. Every key of every table must have been seen in some box, unless it is one the game shows
// nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "play/globe_time_graphics.h"
#include "base/file.h"
#include "base/platform.h"
#include "harness.h"
#include "progress/userdata.h"
#include "app/entry.h"
#include "shell/log.h"
#include "shell/missing_file.h"
#include "text/font.h"
#include "ttf_measurer.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/textedit.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using namespace veltrana;

namespace {

std::shared_ptr<layout_test::TtfMeasurer> gMeasurer;

// The languages the game ships; each one's table is checked in full.
const char* const kLanguages[] = {"en", "de", "fr", "es"};

// The longest name the name field takes (20 letters, wide ones), where a dialog shows the player's name.
constexpr const char* kLongName = "Wilhelmina Hargreaves";

// One dialog as the game opens it: the Lua that fills in what it shows, then the layout file.
struct DialogCase {
    std::string name;
    std::string setup;
    std::string file;
};

// Every text laid out while a language is checked, to find the keys no box showed.
std::set<std::string>* gSeen = nullptr;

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
        {"time ran out", "DisplayDialog{'scripts/ok.lua', body = 'timeRanOutDescription', title = 'timeRanOutTitle'}",
         ""},
        {"level missing", "DisplayDialog{ title = 'map_levelMissingTitle', body = 'map_levelMissingText' }", ""},
        {"warnings", "", "scripts/warningmsg.lua"},
        {"level chooser", "", "scripts/level_chooser.lua"},
        {"shop", "", "scripts/weapon_shop.lua"},
        {"weapon 8", "gWeaponUnlockedDescription = 'weaponUnlockedDescription08'", "scripts/weapon_unlocked.lua"},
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
        if (gSeen) gSeen->insert(text.GetText().std_str());
        const int outline = text.GetFont()->GetOutline();
        // A face with a fallback of its own (player names) draws what it lacks in that one.
        const bool checkGlyphs = text.GetFont()->GetDescriptor().fallback.empty();
        PG50::TBackend* backend = PG50::TPlatform::GetInstance()->GetBackend();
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
                if (checkGlyphs && !backend->HasGlyphs(text.GetFont()->GetBackendFont(piece.style.size), piece.text))
                    faults.push_back(where + ": " + text.GetFont()->GetDescriptor().file.std_str() +
                                     " has no glyph for a letter of \"" + piece.text + "\"");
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
            } else if (child->IsKindOf(PG50::TTextEdit::ClassId)) {
                const PG50::TTextGraphic& typed = static_cast<PG50::TTextEdit*>(child)->GetTextGraphic();
                hasText = !typed.GetText().empty();
                CheckText(typed, typed.GetWidth(), typed.GetHeight(), where, faults);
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

    // Loads the language's table as the game does, and says whether it is that language's own.
    static bool UseLanguage(const std::string& language) {
        PG50::TStringTable* strings = PG50::TPlatform::GetInstance()->GetStringTable();
        strings->Load(language);
        return strings->GetLanguage() == language;
    }

    static std::string Text(const std::string& key, const std::string& p1 = "", const std::string& p2 = "",
                            const std::string& p3 = "") {
        return PG50::TPlatform::GetInstance()->GetStringTable()->GetString(key, p1, p2, p3).std_str();
    }

    // The dialog opened by `c`: its layout file, or whatever modal the setup itself opened.
    PG50::TModalWindow* Open(const DialogCase& c) {
        PG50::TModalWindow* before = Windows().GetTopModalWindow();
        if (!c.setup.empty() && !Windows().GetScript()->DoLuaString(c.setup)) return nullptr;
        if (!c.file.empty()) return Windows().DoModal(c.file);
        PG50::TModalWindow* top = Windows().GetTopModalWindow();
        return top != before ? top : nullptr;
    }

    void CheckDialogs(const std::string& language) {
        for (const DialogCase& c : Dialogs()) {
            SCOPED_TRACE(language + ": " + c.name);
            PG50::TModalWindow* dialog = Open(c);
            ASSERT_NE(dialog, nullptr) << c.name << " did not open";
            harness->RunFrames(1);
            std::vector<std::string> faults;
            CheckTree(dialog, dialog->GetScreenRect(), language + ": " + c.name, faults);
            for (const std::string& fault : faults) ADD_FAILURE() << fault;
            Windows().PopModal(dialog->GetID());
            harness->RunFrames(1);
        }
        // The pause menu opened from the keys or the pad names their controls under its buttons.
        for (const PG50::TInputDevice device : {PG50::TInputDevice::kKeys, PG50::TInputDevice::kPad}) {
            const std::string where =
                language + (device == PG50::TInputDevice::kPad ? ": pause menu by pad" : ": pause menu by keys");
            SCOPED_TRACE(where);
            Windows().SetInputDevice(device);
            PG50::TModalWindow* menu = Windows().DoModal("scripts/pause.lua");
            ASSERT_NE(menu, nullptr);
            harness->RunFrames(1);
            for (const char* controls : {"controls_keys", "controls_pad"})
                EXPECT_NE(menu->GetChildWindow(controls, -1), nullptr) << where << " has no " << controls;
            std::vector<std::string> faults;
            CheckTree(menu, menu->GetScreenRect(), where, faults);
            for (const std::string& fault : faults) ADD_FAILURE() << fault;
            Windows().PopModal(menu->GetID());
            Windows().SetInputDevice(PG50::TInputDevice::kMouse);
            harness->RunFrames(1);
        }
    }

    // A widget the game fills in itself, shown with each of the texts it can be given, in its window.
    void CheckFilled(PG50::TWindow* window, const std::string& where, const char* widget,
                     const std::vector<std::string>& texts) {
        ASSERT_NE(window, nullptr) << where;
        PG50::TWindow* child = window->GetChildWindow(widget, -1);
        ASSERT_NE(child, nullptr) << where << " has no " << widget;
        for (const std::string& text : texts) {
            if (child->IsKindOf(PG50::TText::ClassId)) static_cast<PG50::TText*>(child)->SetText(text);
            else if (child->IsKindOf(PG50::TButton::ClassId)) static_cast<PG50::TButton*>(child)->SetLabel(text);
            harness->RunFrames(1);
            std::vector<std::string> faults;
            CheckTree(window, window->GetScreenRect(), where, faults);
            for (const std::string& fault : faults) ADD_FAILURE() << fault;
        }
    }

    static std::string Large(long long n) {
        return PG50::TPlatform::GetInstance()->GetStringTable()->FormatNumber(n).std_str();
    }

    static std::vector<std::string> Keys(const std::string& format, int first, int last, const char* pad = "%d") {
        std::vector<std::string> out;
        for (int i = first; i <= last; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, pad, i);
            std::string key = format;
            key.replace(key.find('#'), 1, number);
            out.push_back(Text(key));
        }
        return out;
    }

    PG50::TModalWindow* Screen(const char* file) {
        Windows().ShowScreen(file);
        harness->RunFrames(2);
        return Windows().GetScreenWindow();
    }

    // The screens, with every text the game puts into them, for a player far into the game.
    void CheckScreens(const std::string& language) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Windows().GetScript()->DoLuaString(std::string("CreateNewUser('") + kLongName + "')"));
        PG50::TModalWindow* name = Windows().DoModal("scripts/enter_name.lua");
        harness->RunFrames(1);
        CheckFilled(name, language + ": name prompt", "entererror",
                    {Text("player_nameEmpty"), Text("player_nameTooLong", "20"), Text("player_nameInUse")});
        if (name) Windows().PopModal(name->GetID());
        PG50::TModalWindow* chooser = Windows().DoModal("scripts/choose_player.lua");
        harness->RunFrames(1);
        CheckFilled(chooser, language + ": player chooser", "currentPlayer", {Text("player_current", kLongName)});
        if (chooser) Windows().PopModal(chooser->GetID());
        PG50::TModalWindow* shop = Windows().DoModal("scripts/weapon_shop.lua");
        harness->RunFrames(1);
        std::vector<std::string> statuses = {Text("shop_locked"), Text("shop_owned"), Text("shop_tooExpensive")};
        for (const std::string& station : Keys("StationName#", 0, 19))
            statuses.push_back(Text("shop_lockedUntil", station));   // a locked card names the station that opens it
        CheckFilled(shop, language + ": shop", "shopStatus1", statuses);
        CheckFilled(shop, language + ": shop", "shopPoints", {Text("shop_points", Large(9999999))});
        if (shop) Windows().PopModal(shop->GetID());
        {
            // The loading screen closes itself once the pictures are in: it is read before any frame runs.
            PG50::TModalWindow* loading = Windows().DoModal("scripts/loading.lua");
            ASSERT_NE(loading, nullptr);
            std::vector<std::string> faults;
            CheckTree(loading, loading->GetScreenRect(), language + ": loading", faults);
            for (const std::string& fault : faults) ADD_FAILURE() << fault;
            Windows().PopModal(loading->GetID());
            harness->RunFrames(1);
        }
        {
            // The screen the shell builds when the game's main script is missing, with the default face.
            PG50::TTextGraphic error(Text("startupFailed_title") + "\n\n" + Text("startupFailed_text"), 800, 200,
                                     PG50::TTextGraphic::kAlignCentre | PG50::TTextGraphic::kVCentre, "", 0,
                                     PG50::TColor());
            std::vector<std::string> faults;
            CheckText(error, 800, 200, language + ": start-up error", faults);
            for (const std::string& fault : faults) ADD_FAILURE() << fault;
        }
        CheckFilled(Screen("scripts/mainmenu.lua"), language + ": main menu", "welcome",
                    {Text("welcome", kLongName)});
        CheckFilled(Screen("scripts/intro.lua"), language + ": intro", "introText",
                    [&] { auto k = Keys("introText0#", 1, 7); k.push_back(Text("introTextOpening")); return k; }());
        CheckFilled(Screen("scripts/worldmap.lua"), language + ": world map", "infoBar_stationName",
                    Keys("StationName#", 0, 19));
        CheckFilled(Windows().GetScreenWindow(), language + ": world map", "play",
                    {Text("map_play"), Text("map_continue")});
        // Totals as large as a whole game's, written as the language groups them.
        for (const char* total : {"PointsNumber", "FoodNumber", "MoneyNumber", "StoneNumber", "WoodNumber"})
            CheckFilled(Windows().GetScreenWindow(), language + ": world map", total, {Large(9999999)});
        PG50::TModalWindow* page = Windows().DoModal("scripts/info_page.lua");
        harness->RunFrames(1);
        CheckFilled(page, language + ": landmark page", "infoPage_stationName", Keys("StationName#infoPage", 0, 19));
        CheckFilled(page, language + ": landmark page", "stationlongtext",
                    [&] { auto k = Keys("station#LongText", 0, 19, "%02d"); k.push_back(Text("stationBuyMeLongText")); return k; }());
        if (page) Windows().PopModal(page->GetID());
        PG50::TModalWindow* levels = Windows().DoModal("scripts/level_chooser.lua");
        harness->RunFrames(1);
        CheckFilled(levels, language + ": level chooser", "stationName", Keys("StationName#", 0, 19));
        if (levels) Windows().PopModal(levels->GetID());
        PG50::TModalWindow* salvage = Windows().DoModal("scripts/dialogs/salvage_dialog.lua");
        harness->RunFrames(1);
        const std::string copy = "prefs.sqlite.broken-2027-01-04T13-44-08", folder = "/home/wilhelmina/.local/share/veltrana";
        CheckFilled(salvage, language + ": damaged saves", "salvagebody",
                    {Text("salvage_textNone", "0", copy, folder), Text("salvage_textOne", "1", copy, folder),
                     Text("salvage_textMany", "10", copy, folder)});
        // Saved games that cannot be opened or written are told in the same dialog, for every reason.
        std::vector<std::string> storeTexts;
        for (const char* why : {"store_whyDiskFull", "store_whyReadOnly", "store_whyNoPermission", "store_whyBusy",
                                "store_whyNewer", "store_whyNoFolder", "store_whyOther"})
            for (const char* text : {"store_textOpen", "store_textSave"})
                storeTexts.push_back(Text(text, Text(why), folder));
        CheckFilled(salvage, language + ": saved games not usable", "salvagebody", storeTexts);
        // A problem report is told in the same dialog under a title of its own: a second folder of one second
        // (the longest name one gets), two of them at a start, and the system's longest reason for a failure.
        const std::string reports = folder + "/reports", named = "2027-01-04_13-44-08-2";
        CheckFilled(salvage, language + ": problem report", "title", {Text("report_title")});
        CheckFilled(salvage, language + ": problem report", "salvagebody",
                    {Text("report_textWritten", named, reports),
                     Text("report_textFailed", "'" + reports + "' is a file, not a folder", reports),
                     Text("report_textEarlier", named + ", " + named, reports),
                     Text("report_textCrash", named + ", " + named, reports)});
        if (salvage) Windows().PopModal(salvage->GetID());
        // The game's own dialog for a missing file, with the longest name a layout of the game has.
        ASSERT_TRUE(showMissingFile("scripts/dialogs/exitforbidden_dialog.lua"));
        harness->RunFrames(1);
        PG50::TModalWindow* missing = Windows().FindModal("missingFile");
        CheckFilled(missing, language + ": missing file", "body",
                    {Text("missingFile_text", "scripts/dialogs/exitforbidden_dialog.lua")});
        if (missing) Windows().PopModal(missing->GetID());
        CheckFilled(Screen("scripts/outro.lua"), language + ": outro", "outroText",
                    [&] { auto k = Keys("outroText0#", 1, 5); k.push_back(Text("outroTextOpening")); return k; }());
        Screen("scripts/rebuilt_world.lua");
        std::vector<std::string> faults;
        CheckTree(Windows().GetScreenWindow(), Windows().GetScreenWindow()->GetScreenRect(), language + ": rebuilt", faults);
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
        // Back to a first start, for the next language's name prompt.
        ASSERT_TRUE(Windows().GetScript()->DoLuaString("DeleteUser(0)"));
        Screen("scripts/mainmenu.lua");
    }

    // The table's keys whose text was in no box that was checked.
    static std::vector<std::string> Unseen(const std::string& language, const std::set<std::string>& seen) {
        std::vector<std::string> out;
        std::ifstream in(std::string(std::getenv("VELTRANA_DATA") ? std::getenv("VELTRANA_DATA") : "data") +
                         "/strings/" + language + ".txt");
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
            std::string key = line.substr(0, eq);
            key.erase(key.find_last_not_of(' ') + 1);
            if (kShownNowhere.count(key)) continue;
            // The text as laid out, with each parameter standing for anything.
            const std::string text = Text(key, "\x01", "\x01", "\x01");
            std::vector<std::string> parts;
            size_t from = 0;
            for (size_t at; (at = text.find('\x01', from)) != std::string::npos; from = at + 1)
                parts.push_back(text.substr(from, at - from));
            parts.push_back(text.substr(from));
            bool found = false;
            for (const std::string& shown : seen) {
                size_t pos = 0;
                bool all = true;
                for (const std::string& part : parts) {
                    const size_t hit = shown.find(part, pos);
                    if (hit == std::string::npos) { all = false; break; }
                    pos = hit + part.size();
                }
                if (all) { found = true; break; }
            }
            if (!found) out.push_back(key);
        }
        return out;
    }

    // Keys no box shows: the window's title, the table's own settings, the play window's and the map's
    // labels and tips that its pictures stand for, and the general new-look text the per-item ones replace.
    static inline const std::set<std::string> kShownNowhere = {
        "windowtitle", "language_name", "number_groupSeparator", "number_groupFrom", "zeroNumber", "credits_file",
        "hud_points", "hud_menu", "hud_reshuffle", "hud_reshuffleTip", "hud_timeLocked",
        "resource_food", "resource_money", "resource_stone", "resource_wood",
        "itemName1", "itemName2", "itemName3", "itemName4", "weaponName8",
        "weaponTip1", "weaponTip2", "weaponTip3", "weaponTip4", "weaponTip5", "weaponTip6",
        "weaponTip7", "weaponTip8", "weaponLockedTip", "weaponEmptyTip", "itemsInStyle02_text",
        "map_shop", "map_info", "map_menu", "map_prevStation", "map_nextStation", "map_stationNumber",
        "infoPage_title",
    };

    std::unique_ptr<vtest::Harness> harness;
};

TEST_F(TextFitTest, EveryTextOfEveryLanguageStaysInsideItsBoxWithTheRealFonts) {
    for (const char* language : kLanguages) {
        ASSERT_TRUE(UseLanguage(language)) << language << " is not in the data tree";
        std::set<std::string> seen;
        gSeen = &seen;
        CheckDialogs(language);
        CheckScreens(language);
        gSeen = nullptr;
        const std::vector<std::string> unseen = Unseen(language, seen);
        std::string list;
        for (const std::string& key : unseen) list += " " + key;
        EXPECT_TRUE(unseen.empty()) << language << ": texts that no checked box showed:" << list;
    }
    UseLanguage("en");
}

// Every letter of every table has a glyph in every face that draws the tables' texts (the clock and the
// challenge bubble draw figures only, and the name font falls back to a face of its own).
TEST_F(TextFitTest, EveryLetterOfEveryTableHasAGlyphInEveryTextFace) {
    const char* const faces[] = {"fonts/button_font.mvec", "fonts/credits_font.mvec", "fonts/main_font.mvec",
                                 "fonts/small_font.mvec", "fonts/text_font.mvec", "fonts/title_font.mvec"};
    PG50::TBackend* backend = PG50::TPlatform::GetInstance()->GetBackend();
    for (const char* language : kLanguages) {
        std::ifstream in(std::string(std::getenv("VELTRANA_DATA") ? std::getenv("VELTRANA_DATA") : "data") +
                         "/strings/" + language + ".txt");
        ASSERT_TRUE(in) << language;
        std::set<std::string> letters;
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
            const std::string value = line.substr(eq + 1);
            for (size_t pos = 0; pos < value.size();) {
                const size_t start = pos;
                PG50::pf_utf8::next(value, pos);
                const std::string letter = value.substr(start, pos - start);
                if (static_cast<unsigned char>(letter[0]) > ' ') letters.insert(letter);
            }
        }
        EXPECT_GT(letters.size(), 40u) << language;
        for (const char* face : faces) {
            const PG50::TFontRef font = PG50::TFont::Get(face);
            const PG50::BackendFontId id = font->GetBackendFont(font->GetDefaultSize());
            ASSERT_NE(id, 0u) << face;
            std::string missing;
            for (const std::string& letter : letters)
                if (!backend->HasGlyphs(id, letter)) missing += " " + letter;
            EXPECT_TRUE(missing.empty()) << language << ": " << font->GetDescriptor().file.std_str()
                                         << " has no glyph for" << missing;
        }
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
