// The window types the layout scripts can create by name, registered in this order.
#include "shell/entry.h"
#include "ui/windowmanager.h"

namespace veltrana {

void registerWindowTypes() {
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    (void)manager;
    // "GameWindow"          TGame
    // "WorldMap"            worldMap
    // "MainMenu"            TMainMenu
    // "Loading"             TLoading
    // "OptionsWindow"       TOptions
    // "ChoosePlayerWindow"  TChoosePlayer
    // "CreditsWindow"       TCredits
    // "infoPageWindow"      infoPage
    // "weaponBuyMenuWindow" weaponBuyMenu
    // "levelChooserMenu"    levelChooserMenu
    // "introWindow"         TIntro
    // "outroWindow"         TOutro
    // "TextEdit"            TCustomTextEdit
}

}  // namespace veltrana
