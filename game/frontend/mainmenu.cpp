// TMainMenu: the welcome line, the player's progress, the menu music and the first-start name prompt.
#include "frontend/mainmenu.h"

#include "base/platform.h"
#include "base/stringtable.h"
#include "shell/menu_music.h"
#include "frontend/report_notice.h"
#include "frontend/salvage_notice.h"
#include "frontend/store_notice.h"
#include "shell/app_services.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

constexpr const char* kLoadingScreenName = "loadingScreen";

}  // namespace

namespace {

PG50::TWindowScript* script() { return PG50::TWindowManager::GetInstance()->GetScript(); }

int luaSetWelcomeName(lua_State* L) {
    PG50::TWindow::FromLua<TMainMenu>(L)->setWelcomeName();
    return 0;
}
int luaStopMenuMusic(lua_State*) {
    stopMenuMusic();
    return 0;
}

}  // namespace

PG50::TWindow* TMainMenu::Create() { return new TMainMenu(); }

TMainMenu::TMainMenu() {
    writeLog("--- TMainMenu Constructor ---", LOG_INFO);
    exitAllowed = true;
    welcomeDone = false;
    if (appServices* app = appServices::GetInstance()) app->SetCursorKind(CURSOR_MENU);
    playMenuMusic();
    RegisterLuaFunction("SetWelcomeName", luaSetWelcomeName);
    RegisterLuaFunction("StopMenuMusic", luaStopMenuMusic);
}

TMainMenu::~TMainMenu() {
    writeLog("--- TMainMenu Destructor ---", LOG_INFO);
    UnregisterLuaFunction("SetWelcomeName");
    UnregisterLuaFunction("StopMenuMusic");
}

void TMainMenu::setWelcomeName() {
    appServices* settings = appServices::GetInstance();
    PG50::TWindow* welcome = GetChildWindow("welcome", -1);
    if (!settings || settings->GetNumUsers() == 0) {
        if (welcome) welcome->RemoveFlags(PG50::TWindow::kShown);
        return;
    }
    if (welcome) {
        welcome->AddFlags(PG50::TWindow::kShown);
        if (welcome->IsKindOf(PG50::TText::ClassId)) {
            // The name is the player's own text: markup in it is shown as typed.
            const str name = PG50::TTextGraphic::Escape(settings->GetCurrentUserName());
            static_cast<PG50::TText*>(welcome)->SetText(
                PG50::TPlatform::GetInstance()->GetStringTable()->GetString("welcome", name, "", "", "", ""));
        }
    }
    userData* progress = userData::GetInstance();
    if (progress) progress->loadUserData();
    const bool introPlayed = progress && progress->isOneTimeDialogShown(ONETIME_NAMES(OneTimeNamesTag::OT_INTRO));
    script()->DoLuaString(introPlayed ? "gIntroPlayed = true;" : "gIntroPlayed = false;", -1, 0);
    welcomeDone = true;
}

void TMainMenu::PostChildrenInit(PG50::TWindowStyle& style) {
    setWelcomeName();
    TWindow::PostChildrenInit(style);
}

void TMainMenu::Draw() {
    TWindow::Draw();
    // The menu is built under the loading screen: what it has to tell the player waits until that has gone.
    const PG50::TModalWindow* top = PG50::TWindowManager::GetInstance()->GetTopModalWindow();
    if (top && top->GetName() == kLoadingScreenName) return;
    showPendingMessages();
    if (showSalvageNotice() || showStoreOpenNotice() || showUntoldReports()) {
        // The player reads what happened first; its OK asks for a name when nobody could be restored.
        welcomeDone = true;
        return;
    }
    if (welcomeDone) return;
    appServices* settings = appServices::GetInstance();
    if (settings && settings->GetNumUsers() > 0) return;
    welcomeDone = true;
    script()->DoLuaString("CheckUsers();", -1, 0);
    // A first-time player must give a name: the prompt offers no way out.
    if (PG50::TWindow* top = script()->GetTopWindow()) {
        if (PG50::TWindow* cancel = top->GetChildWindow("entercancel", -1)) cancel->SetVisible(false);
    }
}

}  // namespace veltrana
