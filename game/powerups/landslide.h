// TLandslide: the targeted power-up whose rocks roll down a column of the board, from top to bottom.
#pragma once

#include "powerups/sweep_effect.h"

namespace veltrana {

class TLandslide : public TSweepEffect {
public:
    static const sweepTraits kTraits;
    TLandslide() : TSweepEffect(kTraits) {}
};

}  // namespace veltrana
