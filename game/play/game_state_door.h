// TGameStateDoor: the one door through which tests and benchmarks set the play window's state by hand, for a
// state that play reaches only by chance or slowly (a fade list holding a damaged entry, a run that is about
// to end, a power-up held at its busiest moment). The game and the tools never include it: they read the
// window through its const view and drive it through its handlers and its few set-ups.
#pragma once

#include <vector>

#include "play/game.h"

namespace veltrana {

struct TGameStateDoor {
    static boardAnimations& animations(TGame& g) { return g.anim; }
    static levelRunState& levelRun(TGame& g) { return g.run; }
    static selectionState& selection(TGame& g) { return g.input; }
    static bonusState& bonuses(TGame& g) { return g.bonus; }
    static Weapons& powerUps(TGame& g) { return g.weapons; }
    static globeTimeGraphics& globe(TGame& g) { return g.globe; }
    static extraItemData& testTubes(TGame& g) { return g.extraItems; }
    static std::vector<itemStyle>& itemStyleList(TGame& g) { return g.itemStyles; }
    static std::vector<pointLabel>& pointLabelList(TGame& g) { return g.pointLabels; }
    static matchGraphicsText& matchGraphics(TGame& g) { return g.matchTexts; }
};

}  // namespace veltrana
