// playWindowServices: what the power-ups and the quick challenges may ask of the play window. They live in
// libraries of their own that never see TGame; the play window implements this and hands itself over.
#pragma once

#include <cstdint>

#include "progress/records.h"
#include "progress/wtype.h"

namespace veltrana {

class playWindowServices {
public:
    virtual ~playWindowServices() = default;

    // Adds to the level's earnings and shows them: a won challenge's prize.
    virtual void addEarnings(const resourceSet& prize) = 0;
    // Wears the tile of a cell down one step by the board's own rule (its sound, picture and tile count);
    // false while a lock still holds the item. A run's items and every power-up wear tiles by this one
    // hit, so the lock sounds and the level's count are the same whatever wore the tile.
    virtual bool hitTile(int col, int row) = 0;
    // The player's charges of power-up `w` (the reshuffle card too), and whether it is unlocked.
    virtual int weaponCharges(WTYPE w) const = 0;
    virtual bool isWeaponUnlocked(WTYPE w) const = 0;
    // Shows the one-time dialog `id` (a tutorial) unless the player has seen it.
    virtual void showOneTimeDialogOnce(int id) = 0;
    // The player has raised the last landmark.
    virtual bool isGameFinished() const = 0;
};

}  // namespace veltrana
