// TMainMenu: the title screen's window. It greets the current player, loads their progress, starts the
// menu music and asks a first-time player for a name; its buttons are the layout's.
#pragma once

#include "ui/window.h"

namespace veltrana {

constexpr const char* kMenuMusicName = "audio/music/mainmenumusic.ogg?group=1";

// The music of the menus and the world map: started when it is not playing, left alone while it plays, so
// it runs on from screen to screen.
void playMenuMusic();
// Fades the menu music out and lets it go; the next menu screen starts it again.
void stopMenuMusic();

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
