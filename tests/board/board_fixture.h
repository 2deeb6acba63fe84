// The board tests' fixture: a headless engine with a small data folder of its own (the fixture style files,
// tiny pictures and sounds), the game's log routed into the harness's debug lines, a fresh player, and one
// play window whose board is typed as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "play/game.h"
#include "harness.h"
#include "headless/headless_backend.h"
#include "png_fixture.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/windowmanager.h"

namespace board_test {

using veltrana::board;

// A fixture file of tests/board/fixtures.
inline std::string FixtureFile(const std::string& name) {
    const char* root = std::getenv("VELTRANA_SOURCE");
    const std::filesystem::path path =
        std::filesystem::path(root ? root : VELTRANA_SOURCE_DIR) / "tests" / "board" / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline const std::vector<std::string>& TilePictures() {
    static const std::vector<std::string> names = {
        "pics/KEK_CSEMPE.jpg", "pics/Sarga_Csempe.jpg", "pics/CSEMPE3_PIROS.png",
        "pics/CSEMPE3_PIROS_LAKAT_CLOSE.png", "pics/CSEMPE3_PIROS_LAKAT_OPEN.png"};
    return names;
}

// The sections of a level file around a tile table (10 rows of 20 characters).
struct levelParts {
    std::string common = "[Common]\r\nremainingTime=\"90\"\r\n#\r\n";
    std::string tileImages =
        "[TileImages]\r\nsimple=\"pics/KEK_CSEMPE.jpg\"\r\ndouble=\"pics/Sarga_Csempe.jpg\"\r\n"
        "triple=\"pics/CSEMPE3_PIROS.png\"\r\nlock_closed=\"pics/CSEMPE3_PIROS_LAKAT_CLOSE.png\"\r\n"
        "lock_opened=\"pics/CSEMPE3_PIROS_LAKAT_OPEN.png\"\r\n#\r\n";
    std::string itemStyle =
        "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"2\"\r\nstoneLevel=\"3\"\r\nwoodlevel=\"1\"\r\n"
        "ItemFileName=\"levels/items_basic\"\r\n#\r\n";
    std::string borderStyle = "[BorderStyle]\r\nBorderFileName=\"levels/border_test\"\r\n#\r\n";
    std::string lineEnd = "\r\n";

    std::string text(const std::vector<std::string>& rows) const {
        std::string out = "-- a level of the board tests\r\n" + common + tileImages + itemStyle + borderStyle + "[Table]\r\n";
        for (const std::string& row : rows) out += row + lineEnd;
        return out;
    }
};

// The data of the board tests: the fixture style files and level, tiny tile, border and item pictures, and
// the play window's sounds.
inline void WriteBoardData(vtest::Harness& harness) {
    for (const char* name : {"items_basic", "items_other4", "border_test"})
        harness.WriteDataFile(std::string("levels/") + name, FixtureFile(name));
    harness.WriteDataFile("levels/level_small", FixtureFile("level_small"));
    for (const std::string& name : TilePictures()) harness.WriteDataFile(name, gfxtest::MakePng(4, 4));
    for (const char* piece : veltrana::kBorderPieceNames)
        harness.WriteDataFile(std::string("pics/b/") + piece + ".png", gfxtest::MakePng(4, 4));
    for (const char* item : {"food", "money", "stone", "wood"})
        for (const char* look : {"0", "1", "2", "3", "0h", "1h", "2h", "3h"})
            harness.WriteDataFile(std::string("pics/i/") + item + look + ".png", gfxtest::MakePng(4, 4));
    for (const char* item : {"drop", "star", "gem", "moon", "droph", "starh", "gemh", "moonh"})
        harness.WriteDataFile(std::string("pics/i/") + item + ".png", gfxtest::MakePng(4, 4));
    for (const char* sound : veltrana::kGameSoundFiles) harness.WriteDataFile(sound, gfxtest::MakeWav(50));
}

// The debug lines that read exactly `text`, and those that start with one of `prefixes`.
inline size_t CountLines(const vtest::Harness& harness, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : harness.DebugLines())
        if (line == text) ++n;
    return n;
}
inline std::vector<std::string> LinesStartingWith(const vtest::Harness& harness,
                                                  std::initializer_list<const char*> prefixes) {
    std::vector<std::string> lines;
    for (const std::string& line : harness.DebugLines())
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                break;
            }
    return lines;
}

// A table with every playfield cell a simple tile.
inline std::vector<std::string> FullTable(char tile = '1') { return std::vector<std::string>(10, std::string(20, tile)); }

// Puts items on the playfield: up to 10 rows of up to 20 characters, '.' (or nothing) for none, '1'..'8' an
// item type with the picture of its style. Items on lock tiles are locked, the others at rest; all fully
// visible at their cell.
inline void TypeItems(const std::vector<veltrana::itemStyle>& styles, const std::vector<std::string>& rows) {
    for (int row = 1; row <= 10; ++row) {
        for (int col = 1; col <= 20; ++col) {
            veltrana::itemData& item = board[col][row].item;
            const bool given = row - 1 < static_cast<int>(rows.size()) && col - 1 < static_cast<int>(rows[row - 1].size());
            const char c = given ? rows[row - 1][col - 1] : '.';
            if (c < '1' || c > '8') {
                item = veltrana::itemData();
                continue;
            }
            item.type.set(c - '0');
            item.sprite = PG50::TSprite::Create(
                0, c - '1' < static_cast<int>(styles.size()) ? styles[c - '1'].itemImageNormal : nullptr);
            item.sprite->GetDrawSpec().SetPosition(board[col][row].pos);
            item.flag = veltrana::isLockTile(board[col][row].tile.type.raw()) ? veltrana::IF_LOCKED : veltrana::IF_IDLE;
        }
    }
}

class BoardTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions options = vtest::HarnessOptions::Fixtures();
        options.seed = 5;
        return options;
    }

    void SetUp() override {
        HarnessTest::SetUp();
        veltrana::resetLogState();
        veltrana::setLogLevel(veltrana::LOG_WARNING);   // every line of every level reaches the debug output
        veltrana::userData::GetInstance()->initUserData();
        veltrana::resetBoard();
        WriteData();
        game = std::make_unique<veltrana::TGame>();
        game->loadSounds();
        // The sounds that are rationed per clock value need a running clock.
        game->setRemainingForTest(90000);
        harness->ClearDebug();
        harness->Backend().ClearRecords();
    }

    void TearDown() override {
        game.reset();
        veltrana::resetBoard();
        PG50::TWindowManager::Destroy();
        veltrana::resetLogState();
        HarnessTest::TearDown();
    }

    virtual void WriteData() { WriteBoardData(*harness); }

    // Loads a level file of these sections and tile table from the test data.
    bool LoadLevel(const std::vector<std::string>& rows, const levelParts& parts = levelParts()) {
        return LoadLevelText(parts.text(rows));
    }
    bool LoadLevelText(const std::string& text) {
        harness->WriteDataFile("levels/test", text);
        return game->loadLevel("levels/test");
    }

    // Puts items on the playfield (see TypeItems).
    void SetItems(const std::vector<std::string>& rows) { TypeItems(game->itemStyleList(), rows); }

    // The playfield's items as typed for SetItems.
    static std::vector<std::string> Items() {
        std::vector<std::string> rows;
        for (int row = 1; row <= 10; ++row) {
            std::string text;
            for (int col = 1; col <= 20; ++col) {
                const int type = board[col][row].item.type.raw();
                text += type == 0 ? '.' : static_cast<char>('0' + type);
            }
            rows.push_back(text);
        }
        return rows;
    }
    // One row of the whole table (22 cells) of tile types, item types or flags.
    static std::string TileRow(int row) {
        std::string text;
        for (int col = 0; col < veltrana::kBoardCols; ++col) text += static_cast<char>('0' + board[col][row].tile.type.raw());
        return text;
    }
    static std::string FlagRow(int row) {
        std::string text;
        for (int col = 0; col < veltrana::kBoardCols; ++col) text += static_cast<char>('0' + board[col][row].item.flag.raw());
        return text;
    }

    // Steps the board until every animation has ended; the number of steps, or -1 after `limit`.
    int RunUntilIdle(int limit = 3000) {
        for (int steps = 0; steps < limit; ++steps) {
            if (!game->boardAnimsActive()) return steps;
            Step();
        }
        return game->boardAnimsActive() ? -1 : limit;
    }
    // One animation step of the board, with the level clock moving on as in play.
    void Step() {
        game->stepBoardAnims(veltrana::TGame::kStepMs);
        clock_ -= veltrana::TGame::kStepMs;
        game->setRemainingForTest(clock_);
    }

    size_t Played(const std::string& soundFile) const { return harness->Backend().FindVoicesOf(soundFile).size(); }
    // Lines logged exactly as `text`.
    size_t LoggedLines(const std::string& text) const { return CountLines(*harness, text); }
    std::vector<std::string> ErrorLines() const { return LinesStartingWith(*harness, {"!E! Game", "!E! ITYPE"}); }

    std::unique_ptr<veltrana::TGame> game;
    int32_t clock_ = 90000;
};

}  // namespace board_test
