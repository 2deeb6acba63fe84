// TMainMenu: the title screen's window. It greets the current player, loads their progress, starts the
// menu music and asks a first-time player for a name; its buttons are the layout's.
#pragma once

#include "ui/window.h"

namespace veltrana {

class TMainMenu : public PG50::TWindow {
public:
    static PG50::TWindow* Create();

    TMainMenu();
    ~TMainMenu() override;

    const char* GetTypeName() const override { return "TMainMenu"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TMainMenu::Create) || PG50::TWindow::IsKindOf(id);
    }

    void PostChildrenInit(PG50::TWindowStyle& style) override;
    void Draw() override;

    // The welcome line with the player's name (hidden without a player), the player's progress, and
    // "gIntroPlayed" for the scripts.
    void setWelcomeName();
    bool isWelcomeDone() const { return welcomeDone; }

private:
    bool welcomeDone = false;
};

}  // namespace veltrana
