// weaponBuyMenu: the purchase of a power-up charge for points.
#include "worldmap/weapon_shop.h"

#include "progress/userdata.h"
#include "worldmap/worldmap.h"
#include "script/luabind.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

constexpr const char* kLuaBuyWeaponPushed = "buyWeaponPushed";
constexpr uint32_t kAnimationMs = 16;
constexpr int kAnimationRepeat = 3;
// A number that is no power-up: what a call without a usable number is taken as.
constexpr int kNoWeapon = -1;

int luaBuyWeaponPushed(lua_State* L) {
    PG50::TWindow::FromLua<weaponBuyMenu>(L)->buyWeaponPushed(PG50::pfArgInt(L, 1, kNoWeapon));
    return 0;
}

bool isSoldWeapon(int w) { return w >= EARTHQUAKE && w <= FREEZETIME; }

void runLua(const str& text) { PG50::TWindowManager::GetInstance()->GetScript()->DoLuaString(text, -1, 0); }

}  // namespace

PG50::TWindow* weaponBuyMenu::Create() { return new weaponBuyMenu(); }

weaponBuyMenu::weaponBuyMenu() { writeLog("--- weaponBuyMenu Constructor ---", LOG_INFO); }

weaponBuyMenu::~weaponBuyMenu() {
    writeLog("--- weaponBuyMenu Destructor ---", LOG_INFO);
    UnregisterLuaFunction(kLuaBuyWeaponPushed);
}

void weaponBuyMenu::Init(PG50::TWindowStyle& style) {
    RegisterLuaFunction(kLuaBuyWeaponPushed, luaBuyWeaponPushed);
    StartWindowAnimation(kAnimationMs, kAnimationRepeat);
    FindParentModal()->SetDefaultFocus(this);
    TWindow::Init(style);
}

void weaponBuyMenu::PostChildrenInit(PG50::TWindowStyle& style) { TWindow::PostChildrenInit(style); }

bool weaponBuyMenu::OnTaskAnimate() {
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

bool weaponBuyMenu::buyWeaponPushed(int w) {
    userData* progress = userData::GetInstance();
    if (!progress) return false;
    // A number outside the table has no price; it is reported as 0 rather than read from past the table.
    const int price = isSoldWeapon(w) ? weaponPrices[w] : 0;
    const bool possible = isSoldWeapon(w) && progress->isWeaponUnlocked(WTYPE(w)) &&
                          progress->getWeaponCharges(WTYPE(w)) == 0 && progress->getPoints() >= price;
    if (!possible) {
        writeLog(str::getFormatted("!E! weaponBuyMenu::buyWeaponPushed: wrong conditions!\n weapon number: %d\n"
                                   " user points: %d\n weapon cost: %d\n",
                                   w, progress->getPoints(), price),
                 LOG_ERROR);
        return false;
    }
    const WTYPE weapon(w);
    progress->addWeaponCharge(weapon);
    progress->spendPoints(price);
    if (!progress->saveUserData()) {
        // Not stored: the points and the charge go back together, so the player keeps what the store holds.
        progress->decWeaponCharge(weapon);
        progress->addResources(price, 0, 0, 0, 0);
        writeLog(str::getFormatted("!E! weaponBuyMenu::buyWeaponPushed: the purchase could not be stored; nothing "
                                   "was bought. Weapon number: %d",
                                   w),
                 LOG_ERROR);
        return false;
    }
    runLua(str::getFormatted("gUserWeaponPoints = %d;", progress->getPoints()));
    runLua(str::getFormatted("weaponBought(%d);", w));
    if (worldMap* map = getWorldMap()) map->refreshInfoBar(true, false);
    return true;
}

}  // namespace veltrana
