// TIntro: the story sequence before the first world map, step by step.
#include "frontend/intro.h"

#include <algorithm>

#include "base/display.h"
#include "base/platform.h"
#include "progress/onetime_dialogs.h"
#include "gfx/renderer.h"
#include "gfx/texture.h"
#include "progress/userdata.h"
#include "script/luabind.h"
#include "shell/log.h"
#include "ui/focus.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using PG50::str;

namespace veltrana {

namespace {

// One animation step in milliseconds, the unit of this class's step counts: the 437 steps of
// kTextHoldSteps last about 7 seconds.
constexpr uint32_t kAnimationMs = 16;
constexpr const char* kMenuPicture = "backgrounds/intro/i_00_mainmenu";
constexpr const char* kNightPicture = "backgrounds/intro/i_00_night";
constexpr const char* kDayPicture = "backgrounds/intro/i_01_day";
constexpr const char* kMapPicture = "backgrounds/intro/i_02_map";
constexpr const char* kMusic = "audio/music/intromusic.ogg?group=1";
constexpr const char* kRumble = "audio/sfx/intro_rumble_snd.ogg";
const PG50::TVec2 kScreenCentre(PG50::kDisplayWidth / 2, PG50::kDisplayHeight / 2);

// Alpha per step of the pictures' fades.
constexpr float kSlowFadeIn = 0.0015f;     // the night, the morning
// Between full and none this takes 1 / 0.008 = 125 steps, or 2 seconds, which matches
// kMapFadeInBelow, the steps left for the map to fade in.
constexpr float kQuickFade = 0.008f;       // the menu picture out, the day out and the map in
constexpr float kQuakeFadeOut = 0.002f;    // the night, while it shakes

constexpr int kLastText = 7;

int luaSendGameMessage(lua_State* L) {
    if (TIntro* intro = PG50::TWindow::FromLua<TIntro>(L)) intro->sendGameMessage(PG50::pfArgString(L, 1));
    return 0;
}

void runLua(const char* text) { PG50::TWindowManager::GetInstance()->GetScript()->DoLuaString(text, -1, 0); }

}  // namespace

PG50::TWindow* TIntro::Create() { return new TIntro(); }

TIntro::TIntro() { writeLog("--- Intro Constructor ---", LOG_INFO); }

TIntro::~TIntro() {
    writeLog("--- Intro Destructor ---", LOG_INFO);
    if (rumble && rumble->IsPlaying()) rumble->Kill(0.5f);
    if (music && music->IsPlaying()) music->Kill(0.7f);
    if (PG50::TWindowManager::Exists()) UnregisterLuaFunction("SendGameMessage");
}

void TIntro::Init(PG50::TWindowStyle& style) {
    RegisterLuaFunction("SendGameMessage", luaSendGameMessage);
    TWindow::Init(style);
    music.reset();
    rumble.reset();
}

void TIntro::PostChildrenInit(PG50::TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    // The intro counts as seen as soon as it is on screen, even when the player skips it at once.
    if (userData* progress = userData::GetInstance())
        progress->setOneTimeDialogShown(ONETIME_NAMES(OneTimeNamesTag::OT_INTRO));
    background = PG50::TSprite::Create(0, PG50::TTexture::Get(kMenuPicture));
    placeBackground(0, 0);
    text.attach(this, "introText");
    StartWindowAnimation(kAnimationMs, 3);
    if (PG50::TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);
}

void TIntro::Draw() {
    PG50::TRenderer::Begin2d();
    if (background) background->Draw(PG50::TDrawSpec(), -1);
    PG50::TRenderer::End2d();
}

// Without a sprite the alpha reads as 0, so the fade-outs count as done and the sequence still
// moves on.
float TIntro::getBackgroundAlpha() const { return background ? background->GetDrawSpec().alpha : 0; }

// Copies the sprite's spec, changes the alpha alone and writes it back, so a shake offset set by
// placeBackground survives a fade.
void TIntro::setBackgroundAlpha(float alpha) {
    if (!background) return;
    PG50::TDrawSpec spec = background->GetDrawSpec();
    spec.alpha = alpha;
    background->SetDrawSpec(spec);
}

void TIntro::setBackgroundTexture(const char* name) {
    if (background) background->SetTexture(PG50::TTexture::Get(name));
}

// The offsets count from the screen centre, not from the picture's last place, so repeated shakes
// never add up to a drift and (0, 0) puts the picture back.
void TIntro::placeBackground(float dx, float dy) {
    if (!background) return;
    PG50::TDrawSpec spec = background->GetDrawSpec();
    spec.SetPosition(kScreenCentre.x + dx, kScreenCentre.y + dy);
    background->SetDrawSpec(spec);
}

void TIntro::shake() {
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    int dx, dy;
    if (state == IntroStatesTag::IS_RUMBLE) {
        dx = platform->RandRange(0, 1);
        dy = 0;
    } else {
        dx = platform->RandRange(1, 3);
        dy = platform->RandRange(1, 2);
    }
    // One axis is flipped, not both. In the quake dx 2 and dy 1 become (-2, 1) or (2, -1); in the
    // rumble dy is 0, so flipping it leaves the picture where dx put it.
    if (platform->RandRange(0, 1) == 0)
        dx = -dx;
    else
        dy = -dy;
    placeBackground(static_cast<float>(dx), static_cast<float>(dy));
}

bool TIntro::KeyHit(int kind, int key) {
    if (!PG50::pfIsSkipKey(kind, key)) return TWindow::KeyHit(kind, key);
    // The button goes for the last fade to the map: from then on there is nothing left to skip.
    PG50::TWindow* skip = GetChildWindow("introEnd");
    if (skip && skip->TakesInput()) sendGameMessage("quit");
    return true;
}

void TIntro::sendGameMessage(const str& message) {
    if (message != "quit") return;
    writeLog("Intro::SendGameMessage: Quit to Map", LOG_INFO);
    // With the counter at 0 the long fade is skipped: the next running step of OnTaskAnimate finds
    // IS_TO_MAP with nothing left to wait for and swaps to the map.
    state = IntroStatesTag::IS_TO_MAP;
    counter = 0;
}

void TIntro::nextText() {
    if (state == IntroStatesTag::IS_TEXT_7) {
        state = IntroStatesTag::IS_TO_MAP;
        counter = kToMapSteps;
        return;
    }
    // Leaving IS_NIGHT (2) shows introText01 and leaving IS_TEXT_6 (8) shows introText07. The
    // number is taken before the state moves on below.
    const int shown = state.raw() - 1;   // intro text 1 after the opening text, and so on
    if (text.exists() && shown >= 1 && shown <= kLastText) {
        text.widget()->SetText(storyString(str::getFormatted("introText0%d", shown)));
        // From the morning on the texts stand on a bright sky.
        if (state.raw() > IntroStatesTag::IS_QUAKE) text.widget()->SetColor(PG50::TColor(0, 0, 0, 1));
    }
    state.set(state.raw() + 1);
    // Alpha 0 hides the swapped picture so that the morning fades in from nothing, and (0, 0)
    // drops the last shake offset.
    if (state == IntroStatesTag::IS_MORNING) {
        setBackgroundTexture(kDayPicture);
        setBackgroundAlpha(0);
        placeBackground(0, 0);
    }
}

bool TIntro::OnTaskAnimate() {
    // While paused neither the counter nor an alpha moves, so the sequence resumes where it stood.
    // The stopped flag keeps the swap to the map from running twice.
    if (stopped || storyPaused()) return true;
    const IntroStatesTag::Value s = state.get();
    const bool toMap = s == IntroStatesTag::IS_TO_MAP;

    // Pictures fading in.
    float alpha = getBackgroundAlpha();
    if (s == IntroStatesTag::IS_NIGHT || s == IntroStatesTag::IS_MORNING)
        setBackgroundAlpha(std::min(1.0f, alpha + kSlowFadeIn));
    else if (toMap && counter < kMapFadeInBelow)
        setBackgroundAlpha(std::min(1.0f, alpha + kQuickFade));

    // Pictures fading out.
    if (s == IntroStatesTag::IS_MENU_FADE || s == IntroStatesTag::IS_QUAKE || (toMap && counter > kMapFadeInBelow)) {
        if (s == IntroStatesTag::IS_MENU_FADE) startStorySound(music, kMusic);
        alpha = getBackgroundAlpha();
        if (alpha > 0) {
            alpha -= s == IntroStatesTag::IS_QUAKE ? kQuakeFadeOut : kQuickFade;
            setBackgroundAlpha(alpha);
        }
        if (alpha <= 0) {
            setBackgroundAlpha(0);
            if (toMap) {
                // From full alpha the day is gone after about 125 of the 187 steps that count from
                // 312 down to 126. This then repeats, with the picture dark, until the counter
                // reaches kMapFadeInBelow.
                setBackgroundTexture(kMapPicture);
                runLua("SetWindowVisible(\"introEnd\",false)");
            } else if (s == IntroStatesTag::IS_MENU_FADE && counter == 0) {
                // Counter 0 marks the first dark step. Later ones come through here with the
                // counter running, so the 250 steps, 4 seconds, are set just once. The return
                // keeps the wait below from taking one off in the same step.
                setBackgroundTexture(kNightPicture);
                counter = kDarknessSteps;
                return true;
            }
        }
    }

    // The quake.
    if (s == IntroStatesTag::IS_RUMBLE || s == IntroStatesTag::IS_QUAKE) {
        if (s == IntroStatesTag::IS_RUMBLE) startStorySound(rumble, kRumble);
        shake();
    }

    // Waits and holds.
    if (counter > 0) {
        // While the counter runs, the fades and shakes above go on, but the text code below is not
        // reached.
        --counter;
        if (counter == 0 && s == IntroStatesTag::IS_MENU_FADE) state = IntroStatesTag::IS_NIGHT;
        return true;
    }

    // After the timed fade the map has had the steps with the counter from 124 down to 0, 125 of
    // them at 0.008 each, which brings it to about full alpha here.
    if (toMap) {
        stopped = true;
        runLua("swapToWorldMap( )");
        return true;
    }

    if (s >= IntroStatesTag::IS_NIGHT && text.step(counter, kTextHoldSteps)) nextText();
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

}  // namespace veltrana
