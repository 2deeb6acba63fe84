// WTYPE: the power-up kinds, and the reshuffle card that shares their charge table.
#pragma once

#include <cstdint>

#include "shell/venum.h"

namespace veltrana {

struct WeaponTypeTag {
    enum Value : int8_t {
        NO_WEAPON = 0,
        EARTHQUAKE = 1,
        HURRICANE = 2,
        LIGHTNING = 3,
        TSUNAMI = 4,
        LANDSLIDE = 5,
        CHAINLIGHTNING = 6,
        FREEZETIME = 7,
        RESHUFFLE = 8,
    };
    static constexpr int kMin = 0, kMax = 8;
    static constexpr Value kDefault = NO_WEAPON;
    static constexpr const char* kName = "WTYPE";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using WTYPE = ValidatedEnum<WeaponTypeTag>;
constexpr auto NO_WEAPON = WeaponTypeTag::NO_WEAPON;
constexpr auto EARTHQUAKE = WeaponTypeTag::EARTHQUAKE;
constexpr auto HURRICANE = WeaponTypeTag::HURRICANE;
constexpr auto LIGHTNING = WeaponTypeTag::LIGHTNING;
constexpr auto TSUNAMI = WeaponTypeTag::TSUNAMI;
constexpr auto LANDSLIDE = WeaponTypeTag::LANDSLIDE;
constexpr auto CHAINLIGHTNING = WeaponTypeTag::CHAINLIGHTNING;
constexpr auto FREEZETIME = WeaponTypeTag::FREEZETIME;
constexpr auto RESHUFFLE = WeaponTypeTag::RESHUFFLE;

// Slots of the charge table: NO_WEAPON, the seven power-ups and the reshuffle card.
constexpr int kWeaponTypeCount = 9;

}  // namespace veltrana
