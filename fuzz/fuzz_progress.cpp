// The progress records: the input is the eleven stored values of a player (each as [length][bytes], in the
// order the game writes them), stored over the profile and read back by loadUserData. The rules that move
// a player on then run over what was taken, as the world map and the play window run them.
#include <array>
#include <string>

#include "app/settings.h"
#include "fuzz_support.h"
#include "prefs/prefsdb.h"
#include "progress/userdata.h"

namespace {
veltrana::userData* progress = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    progress = &fuzz::bootPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PG50::TPrefsDB* prefs = veltrana::TSettings::GetInstance()->GetPrefs();
    fuzz::pieces input(data, size);
    std::string value;
    for (const veltrana::SaveKey& key : veltrana::kSaveKeys) {
        input.next(value);
        prefs->SetBinary(key.key, value.data(), static_cast<int>(value.size()), PG50::TPrefsDB::kCurrentUser, false);
    }
    progress->initUserData();
    progress->loadUserData();

    using namespace veltrana;
    for (int8_t station = -1; station <= kStationCount; ++station) {
        (void)progress->getStationHighestLevel(station);
        (void)progress->getStoredStation(station);
        for (int8_t level = -1; level <= kLevelsPerStation; ++level) (void)progress->getStationStat(station, level);
    }
    for (int8_t level = -1; level <= kLevelsPerStation; ++level) (void)progress->getCurrentLevelRecord(level);
    (void)progress->getCurrentLevelTries();
    for (int w = 0; w < kWeaponTypeCount; ++w) {
        (void)progress->getWeaponCharges(WTYPE(w));
        (void)progress->isWeaponUnlocked(WTYPE(w));
    }
    for (int id = 0; id <= OneTimeNamesTag::kMax; ++id) (void)progress->isOneTimeDialogShown(ONETIME_NAMES(id));
    std::array<int32_t, 4> remainder{};
    (void)progress->isStationAffordable(progress->getMoney(), progress->getFood(), progress->getStone(),
                                        progress->getWood(), size % 2 == 0, remainder);
    // The player wins the level in hand and moves on, as the play window's result does.
    if (size % 3 == 0) {
        progress->setLevelResult(resourceSet{10, 1, 2, 3, 4}, levelStats{9, 3, 0, 0, 1, 61000});
        progress->setNextLevel(progress->getCurrentStationId(),
                               static_cast<int8_t>(progress->getCurrentLevel() + 1));
    }
    (void)progress->getAllTimeSpent();
    return 0;
}
