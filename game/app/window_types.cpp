// The window types the layout scripts can create by name, registered in this order.
#include "app/entry.h"
#include "play/game.h"
#include "frontend/chooseplayer.h"
#include "frontend/credits.h"
#include "frontend/intro.h"
#include "frontend/loading.h"
#include "frontend/mainmenu.h"
#include "frontend/options.h"
#include "frontend/outro.h"
#include "frontend/textedit.h"
#include "worldmap/info_page.h"
#include "worldmap/level_chooser.h"
#include "worldmap/weapon_shop.h"
#include "worldmap/worldmap.h"
#include "ui/windowmanager.h"

namespace veltrana {

// Ties each name string to the Create function of a window class and hands the pairs to the window
// manager, which can then build a window when a script names it.
void registerWindowTypes() {
    // The pointer is used without a null test, so the window manager has to exist before this
    // runs.
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    (void)manager;
    // The string is what scripts match, not the class name: TextEdit yields a TCustomTextEdit, so
    // a class can be renamed alone but a string cannot.
    manager->AddWindowType("GameWindow", &TGame::Create);
    manager->AddWindowType("WorldMap", &worldMap::Create);
    manager->AddWindowType("MainMenu", &TMainMenu::Create);
    manager->AddWindowType("Loading", &TLoading::Create);
    manager->AddWindowType("OptionsWindow", &TOptions::Create);
    manager->AddWindowType("ChoosePlayerWindow", &TChoosePlayer::Create);
    manager->AddWindowType("CreditsWindow", &TCredits::Create);
    manager->AddWindowType("infoPageWindow", &infoPage::Create);
    manager->AddWindowType("weaponBuyMenuWindow", &weaponBuyMenu::Create);
    manager->AddWindowType("levelChooserMenu", &levelChooserMenu::Create);
    manager->AddWindowType("introWindow", &TIntro::Create);
    manager->AddWindowType("outroWindow", &TOutro::Create);
    manager->AddWindowType("TextEdit", &TCustomTextEdit::Create);
}

}  // namespace veltrana
