// The play window's tests: the front end's fixture (a headless engine running frames, the settings object,
// the game's window types) with a data folder of the play screen's layouts and dialogs copied from the source
// tree, a small level as the player's current one, tiny pictures and sounds, a named player, and the play
// screen opened as the world map opens it. The board can be typed as text once the level has faded in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "play/game.h"
#include "board_fixture.h"
#include "frontend_fixture.h"
#include "app/cursor.h"
#include "app/settings.h"
#include "harness.h"
#include "png_fixture.h"
#include "progress/userdata.h"
#include "app/entry.h"
#include "shell/log.h"
#include "text/font.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui_harness.h"

namespace play_test {

using veltrana::board;
using veltrana::boardPos;
using veltrana::TGame;

// The scripts of the play screen and the dialogs it opens.
inline const std::vector<std::string>& PlayScripts() {
    static const std::vector<std::string> names = {
        "scripts/game.lua",          "scripts/pause.lua",    "scripts/restart_dialog.lua",
        "scripts/gameover.lua",      "scripts/nomore_matches.lua", "scripts/ok.lua",
        "scripts/items_in_style_02.lua", "scripts/restart_to_map_script.lua", "scripts/exitforbidden_script.lua",
        "scripts/dialogs/exitforbidden_dialog.lua", "scripts/tutor_gameplay_0.lua"};
    return names;
}

// The parts of the main loop script the play screen's buttons call, as small stand-ins that count calls.
constexpr const char* kMainLoopStandIns = R"(
gCommandQueue = gCommandQueue or {}
function swapToWorldMap() gSwappedToMap = (gSwappedToMap or 0) + 1; QuitToMainMenu(); ShowScreen('scripts/test_screen.lua') end
function showMainMenu() gShownMainMenu = (gShownMainMenu or 0) + 1; QuitToMainMenu(); ShowScreen('scripts/test_screen.lua') end
function showOptions() gShownOptions = (gShownOptions or 0) + 1 end
function tellExitForbidden() DoModal('scripts/dialogs/exitforbidden_dialog.lua') end
)";

// A level of the tests: 60 s and every playfield cell that `rows` gives.
inline std::string LevelText(const std::vector<std::string>& rows, int seconds = 60) {
    board_test::levelParts parts;
    parts.common = "[Common]\r\nremainingTime=\"" + std::to_string(seconds) + "\"\r\n#\r\n";
    return parts.text(rows);
}

// A block of 8 x 6 simple tiles with a row of double tiles, in the upper left of the playfield.
inline std::vector<std::string> SmallTable() {
    return {"22222222000000000000", "11111111000000000000", "11111111000000000000", "11111111000000000000",
            "11111111000000000000", "11111111000000000000", "00000000000000000000", "00000000000000000000",
            "00000000000000000000", "00000000000000000000"};
}

class PlayTest : public fe_test::FrontEndTest {
protected:
    void SetUp() override {
        veltrana::exitAllowed = true;
        veltrana::resetBoard();
        FrontEndTest::SetUp();
        Settings().CreateNewUser("Tester");   // a current player, so the level's saves are stored
        Run(kMainLoopStandIns);
        harness->ClearDebug();
    }

    void TearDown() override {
        FrontEndTest::TearDown();
        veltrana::resetBoard();
        veltrana::exitAllowed = true;
    }

    void Write(const std::string& name, const std::string& contents) { harness->WriteDataFile(name, contents); }

    void WriteScreens() override {
        for (const std::string& name : PlayScripts()) CopySource(name);
        Write("scripts/test_screen.lua", "return { type = 'Window', name = 'testScreen' }\n");
        Write(PG50::TFont::kFallbackFile, vtest::FakeFontFile());
        board_test::WriteBoardData(*harness);
        for (int i = 1; i <= 13; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "pics/earthtimer/%02d", i);
            WritePicture(name, 160, 180);
        }
        for (const char* sound : {"audio/sfx/clock_countdown.wav", "audio/sfx/clock_countdown_finish.wav",
                                  "audio/sfx/weapon_unlocked_dialog_snd.ogg", "audio/sfx/tutorial_sound.ogg"})
            WriteSound(sound);
        Write("levels/1-new", LevelText(SmallTable()));
    }

    // The play screen opened as the world map opens it; false when no play window came up.
    bool Open() {
        if (!Run("ShowScreen('scripts/game.lua')")) return false;
        game = FindGame(Windows().GetScreenWindow());
        return game != nullptr;
    }
    // Open, then the steps of the opening fade-in; start dialogs are closed.
    bool OpenAndSettle() {
        if (!Open()) return false;
        return Settle();
    }
    bool Settle(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (Windows().GetTopModalWindow() != Windows().GetScreenWindow()) CloseTop();
            // A level that ends at once never shows its start dialogs.
            const bool started = !game->levelRun().firstFrame || game->levelRun().gameEnded;
            if (!game->isBoardBusy() && started && Windows().GetModalCount() == 1) return true;
            harness->Step(TGame::kStepMs);
        }
        return false;
    }
    void CloseTop() {
        PG50::TModalWindow* top = Windows().GetTopModalWindow();
        if (top != Windows().GetScreenWindow()) Windows().PopModal(top->GetID());
        harness->Frame();
    }
    // Steps until the board is calm again; false after `limit` steps.
    bool RunUntilIdle(int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (!game->isBoardBusy()) return true;
            harness->Step(TGame::kStepMs);
        }
        return !game->isBoardBusy();
    }

    static TGame* FindGame(PG50::TWindow* window) {
        if (!window) return nullptr;
        if (window->IsKindOf(PG50::pfClassIdOf(&TGame::Create))) return static_cast<TGame*>(window);
        for (size_t i = 0; i < window->GetChildCount(); ++i)
            if (TGame* found = FindGame(window->GetChild(i))) return found;
        return nullptr;
    }

    // Puts items on the playfield, as the board tests type them (board_test::TypeItems).
    void SetItems(const std::vector<std::string>& rows) { board_test::TypeItems(game->itemStyleList(), rows); }
    static std::string ItemRow(int row) {
        std::string text;
        for (int col = 1; col <= 20; ++col) {
            const int type = board[col][row].item.type.raw();
            text += type == 0 ? '.' : static_cast<char>('0' + type);
        }
        return text;
    }

    // Input as a player gives it, at the centre of a cell.
    static PG50::TVec2 CellCentre(int col, int row) { return veltrana::cellCentre(col, row); }
    void ClickCell(int col, int row) {
        const PG50::TVec2 at = CellCentre(col, row);
        harness->Click(at.x, at.y);
    }
    void ClickOn(const PG50::TWindow* window) {
        const PG50::TRect r = window->GetScreenRect();
        harness->Click(static_cast<float>(r.x1 + r.x2) / 2, static_cast<float>(r.y1 + r.y2) / 2);
    }

    static std::string TextOf(PG50::TWindow* window) {
        if (!window || !window->IsKindOf(PG50::TText::ClassId)) return "<none>";
        return static_cast<PG50::TText*>(window)->GetText().std_str();
    }

    // Lines logged exactly as `text`.
    size_t LoggedLines(const std::string& text) const { return board_test::CountLines(*harness, text); }
    std::vector<std::string> ErrorLines() const {
        return board_test::LinesStartingWith(*harness, {"!E! Game", "!E! Unhandled"});
    }

    TGame* game = nullptr;
};

}  // namespace play_test
