// TGameDamage: the damaged play windows the soak's board watch and the list steps must catch. Each function
// breaks one thing the game itself never breaks (a count off the board, a list entry off the table, a swap
// of a cell outside it, earnings that shrink, a board that never comes to rest, a label of no resource), so a
// test can see the fault reported. Every state the game does reach, tests reach through the window's handlers
// and its named set-ups; the game and the tools never include this header.
//
// TPowerUpHold: the running power-up, for the benchmark that puts it back to its busiest moment before every
// timed step. Play passes that moment once; the benchmark holds it.
#pragma once

#include "play/game.h"

namespace veltrana {

struct TGameDamage {
    // The level's count of tile hits still needed, off by `delta` from the board's tiles.
    static void miscountTiles(TGame& g, int32_t delta) { g.run.remainingTiles += delta; }
    // A fall list entry for `place`, unchecked (the fall list's own entries are always table cells).
    static void fallEntryAt(TGame& g, boardPos place) { g.anim.falldata.push_back(fallData{place, {}, 0}); }
    // A fade-in or fade-out list entry for `place`, unchecked.
    static void fadeInEntryAt(TGame& g, boardPos place) { g.anim.fadeInData.push_back(entryAt(place)); }
    static void fadeOutEntryAt(TGame& g, boardPos place) { g.anim.fadeOutData.push_back(entryAt(place)); }
    // A running swap of cells `a` and `b`, unchecked (a swap the game starts is of two neighbouring cells).
    static void swapOf(TGame& g, boardPos a, boardPos b) {
        g.anim.swapData.active = true;
        g.anim.swapData.item1 = a;
        g.anim.swapData.item2 = b;
    }
    // The earnings less `lost`: earnings the game only ever adds to.
    static void loseEarnings(TGame& g, const resourceSet& lost) { g.run.earnings = g.run.earnings - lost; }
    // The fall held running with nothing to fall (true), or let go (false): a board busy for as long as it is
    // held, without coming to rest.
    static void holdFall(TGame& g, bool held) { g.anim.fallActive = held; }
    // Points label `index` made to name resource `id`, which may be none of the five.
    static void relabel(TGame& g, size_t index, int id) { g.pointLabels.at(index).id.set(id); }

private:
    static fadeData entryAt(boardPos place) {
        fadeData fade;
        fade.place = place;
        return fade;
    }
};

struct TPowerUpHold {
    static Weapons& powerUps(TGame& g) { return g.weapons; }
};

}  // namespace veltrana
