// levelChooserMenu: once the whole world is rebuilt, the player may replay any level of the station chosen
// on the map. The window shows the station's name and the best time of each of its six levels, and its Lua
// function "levelChoosen" makes the chosen level the next one to play.
#pragma once

#include "ui/window.h"

namespace veltrana {

class levelChooserMenu : public PG50::TWindow {
public:
    static PG50::TWindow* Create();

    levelChooserMenu();
    ~levelChooserMenu() override;

    const char* GetTypeName() const override { return "levelChooserMenu"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&levelChooserMenu::Create) || PG50::TWindow::IsKindOf(id);
    }

    void PostChildrenInit(PG50::TWindowStyle& style) override;

    // Level 0..5 of the current station becomes the next level; any other number is refused with a log line.
    void levelChoosen(int level);
};

}  // namespace veltrana
