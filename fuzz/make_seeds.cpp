// fuzz-seeds CORPUS_DIR: writes the records a real run stores into the corpora of the record readers:
// the progress values of a new player and of players further on, the stored game of a level left at rest,
// in the middle of a swap, of falls and of fades, and the preferences file that holds them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "play/game.h"
#include "app/settings.h"
#include "fuzz_support.h"
#include "play_bot.h"
#include "prefs/prefsdb.h"
#include "progress/userdata.h"

namespace fs = std::filesystem;
using namespace veltrana;

namespace {

fs::path corpus;

void appendPiece(std::string& out, const std::vector<uint8_t>& bytes) {
    out += static_cast<char>(bytes.size() & 0xff);
    out += static_cast<char>((bytes.size() >> 8) & 0xff);
    out.append(bytes.begin(), bytes.end());
}

std::vector<uint8_t> stored(const char* key) {
    PG50::TPrefsDB* prefs = TSettings::GetInstance()->GetPrefs();
    const int length = prefs->GetBinary(key, nullptr, 0, PG50::TPrefsDB::kCurrentUser);
    if (length <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    prefs->GetBinary(key, bytes.data(), length, PG50::TPrefsDB::kCurrentUser);
    return bytes;
}

void writeSeed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(corpus / target);
    std::ofstream(corpus / target / name, std::ios::binary) << bytes;
}

void progressSeed(const std::string& name) {
    std::string out;
    for (const SaveKey& key : kSaveKeys) appendPiece(out, stored(key.key));
    writeSeed("progress", name, out);
}

void snapshotSeed(TGame& game, const std::string& name) {
    if (!game.saveAllGameData()) {
        std::cerr << "fuzz-seeds: the stored game " << name << " could not be written\n";
        return;
    }
    std::string out;
    for (const char* key : {kKeyGameTable.key, kKeyGameState.key, kKeyGameFalls.count.key, kKeyGameFalls.data,
                            kKeyGameFadeIns.count.key, kKeyGameFadeIns.data, kKeyGameFadeOuts.count.key,
                            kKeyGameFadeOuts.data})
        appendPiece(out, stored(key));
    writeSeed("snapshot", name, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz-seeds CORPUS_DIR\n";
        return 2;
    }
    corpus = argv[1];
    fuzz::boot();
    fuzz::copySourceData({"levels/1-new", "levels/itemstyle_5", "levels/borderstyle_gold"});
    TSettings::CreateInstance();
    TSettings::GetInstance()->CreateNewUser("Seed");
    TSettings::GetInstance()->SetCurrentUser(0);
    auto progress = std::make_unique<userData>();

    // Progress: a new player, one some levels in, one with a station bought and power-ups.
    progress->initUserData();
    progress->saveUserData();
    progressSeed("new-player");
    for (int level = 0; level < 6; ++level) {
        progress->setLevelStarted(true);
        progress->setLevelResult(resourceSet{120, 30, 40, 50, 60}, levelStats{90, 20, 4, 1, 1, 74000});
        progress->setNextLevel(0, static_cast<int8_t>(level + 1));
        if (level == 2) {
            progress->saveUserData();
            progressSeed("three-levels");
        }
    }
    progress->addResources(5000, 900, 900, 900, 900);
    std::array<int32_t, 4> remainder{};
    progress->isStationAffordable(progress->getMoney(), progress->getFood(), progress->getStone(),
                                  progress->getWood(), true, remainder);
    progress->unlockWeapon(WTYPE(1));
    progress->addWeaponCharge(WTYPE(1));
    progress->setOneTimeDialogShown(ONETIME_NAMES(3));
    progress->saveUserData();
    progressSeed("station-done");

    // Stored games of the first level: at rest, then at moments of the bot's first moves.
    {
        TGame game;
        resetBoard(game.animations().boardOffsetX, game.animations().boardOffsetY);
        game.loadLevel("levels/1-new");
        game.fillBoard();
        game.levelRun().bgrNum = 1;   // the play window picks one at the start
        snapshotSeed(game, "at-rest");
        for (int move = 0; move < 4; ++move) {
            const std::optional<sim::botMove> next = sim::chooseMove(game);
            if (!next || !game.startSwap(next->first, next->second)) break;
            for (int step = 1; step <= 120; ++step) {
                game.stepBoardAnims();
                if (step == 6 || step == 20 || step == 35 || step == 60)
                    snapshotSeed(game, "move" + std::to_string(move) + "-step" + std::to_string(step));
            }
        }
        resetBoard();
    }
    TSettings::DestroyInstance();
    progress.reset();
    std::ifstream store(fuzz::userRoot() + "/prefs.sqlite", std::ios::binary);
    writeSeed("prefs", "played",
              std::string(std::istreambuf_iterator<char>(store), std::istreambuf_iterator<char>()));
    return 0;
}
