// The gameplay snapshot records: the input is the eight stored values of a level left in the middle (each
// as [length][bytes]: the table, the state, and the number and records of the falls, fade-ins and fade-outs),
// stored over the profile and resumed by the play window's loader on the first level. A resumed board then
// runs its animation steps until the lists are done, as the play window runs them.
#include <string>

#include "board/board.h"
#include "play/game.h"
#include "app/settings.h"
#include "fuzz_support.h"
#include "prefs/prefsdb.h"
#include "progress/userdata.h"

namespace {
veltrana::userData* progress = nullptr;
constexpr int kMaxSteps = 2000;   // 32 s of game time
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    fuzz::copySourceData({"levels/1-new", "levels/itemstyle_5", "levels/borderstyle_gold"});
    progress = &fuzz::bootPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veltrana;
    PG50::TPrefsDB* prefs = TSettings::GetInstance()->GetPrefs();
    const char* keys[] = {kKeyGameTable.key,          kKeyGameState.key,      kKeyGameFalls.count.key,
                          kKeyGameFalls.data,         kKeyGameFadeIns.count.key, kKeyGameFadeIns.data,
                          kKeyGameFadeOuts.count.key, kKeyGameFadeOuts.data};
    fuzz::pieces input(data, size);
    std::string value;
    for (const char* key : keys) {
        input.next(value);
        prefs->SetBinary(key, value.data(), static_cast<int>(value.size()), PG50::TPrefsDB::kCurrentUser, false);
    }

    {
        TGame game;
        resetBoard(game.animations().boardOffsetX, game.animations().boardOffsetY);
        if (game.loadLevel("levels/1-new") && game.loadAllGameData()) {
            for (int step = 0; step < kMaxSteps; ++step) {
                game.stepBoardAnims();
                if (game.animations().falldata.empty() && game.animations().fadeInData.empty() && game.animations().fadeOutData.empty() &&
                    !game.animations().swapData.active)
                    break;
            }
        }
    }
    resetBoard();
    fuzz::clearRecords();
    return 0;
}
