// TTsunami: the targeted power-up whose wave rolls along a row of the board, from left to right.
#pragma once

#include "powerups/sweep_effect.h"

namespace veltrana {

class TTsunami : public TSweepEffect {
public:
    static const sweepTraits kTraits;
    TTsunami() : TSweepEffect(kTraits) {}
};

}  // namespace veltrana
