// weaponBuyMenu: the power-up shop over the world map. Points buy one charge of an unlocked power-up that
// holds none; the purchase is stored at once, and the points and the charge change together or not at all.
// What the shop shows (each power-up's state and price, the points) comes from the world map's Lua globals.
#pragma once

#include "ui/window.h"

namespace veltrana {

class weaponBuyMenu : public PG50::TWindow {
public:
    static PG50::TWindow* Create();

    weaponBuyMenu();
    ~weaponBuyMenu() override;

    const char* GetTypeName() const override { return "weaponBuyMenu"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&weaponBuyMenu::Create) || PG50::TWindow::IsKindOf(id);
    }

    void Init(PG50::TWindowStyle& style) override;
    void PostChildrenInit(PG50::TWindowStyle& style) override;
    bool OnTaskAnimate() override;

    // Buys one charge of power-up `w` (1..7). True when it was bought and stored; otherwise a log line and
    // nothing changes.
    bool buyWeaponPushed(int w);
};

}  // namespace veltrana
