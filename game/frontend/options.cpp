// TOptions: toggles and sliders filled from the settings, live volume preview, and the stored levels.
#include "frontend/options.h"

#include "shell/app_services.h"
#include "prefs/prefsdb.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/button.h"
#include "ui/slider.h"

extern "C" {
#include <lua.h>
}

using PG50::str;
using PG50::TPrefsDB;

namespace veltrana {

namespace {

// The three level sliders: their names, the sound type each one sets, and the key its level is stored under.
struct VolumeSlider {
    const char* name;
    int soundType;
    const char* key;
};
// OnMessage and saveVolumes both walk this table, so a new slider needs a row here.
// PostChildrenInit sets the starting positions by name and needs its own line.
constexpr VolumeSlider kVolumeSliders[] = {
    {"sfxlevelslider", PG50::kSoundEffect, kPrefSoundLevel},
    {"musiclevelslider", PG50::kSoundMusic, kPrefMusicLevel},
    {"voiceoverlevelslider", PG50::kSoundVoice, kPrefVoiceOverLevel},
};

int luaSaveVolumes(lua_State* L) {
    PG50::TWindow::FromLua<TOptions>(L)->saveVolumes();
    return 0;
}

// Checks the class before the cast. A missing window or one of another class gives null, and the
// callers then leave that slider out.
PG50::TSlider* sliderIn(const PG50::TWindow& window, const char* name) {
    PG50::TWindow* child = window.GetChildWindow(name, -1);
    if (!child || !child->IsKindOf(PG50::TSlider::ClassId)) return nullptr;
    return static_cast<PG50::TSlider*>(child);
}

}  // namespace

PG50::TWindow* TOptions::Create() { return new TOptions(); }

TOptions::TOptions() {
    writeLog("--- TOptions Constructor ---", LOG_INFO);
    RegisterLuaFunction("SaveVolumes", luaSaveVolumes);
}

TOptions::~TOptions() {
    writeLog("--- TOptions Destructor ---", LOG_INFO);
    // Pairs with the constructor, so that the scripts no longer have SaveVolumes once this window
    // is gone.
    UnregisterLuaFunction("SaveVolumes");
}

int TOptions::sliderLevel(float value) {
    // A slider at 0.7505 gives 750.5 and is stored as 750. The live preview goes through here too,
    // so both use the same whole number.
    const float thousandths = value * static_cast<float>(kFullAudioLevel);
    return static_cast<int>(thousandths);
}

void TOptions::setToggle(const char* name, bool on) {
    PG50::TWindow* child = GetChildWindow(name, -1);
    if (!child || !child->IsKindOf(PG50::TButton::ClassId)) return;
    static_cast<PG50::TButton*>(child)->SetOn(on);
}

void TOptions::setSlider(const char* name, float value) {
    if (PG50::TSlider* slider = sliderIn(*this, name)) slider->SetValue(value, false);
}

void TOptions::showToggleStates() {
    appServices* settings = appServices::GetInstance();
    if (!settings) return;
    setToggle("fullscreen", settings->IsFullScreen());
    setToggle("letterbox", settings->IsLetterbox());
    // The box is on for a stored 1 alone; a player without the entry gets 0, which leaves it off.
    setToggle("mutebox", settings->GetPrefs()->GetInt(kPrefSoundOff, 0, TPrefsDB::kCurrentUser) == 1);
    setToggle("hwmousecursor", settings->IsCustomCursor());
    // This one comes from the player's progress, not the settings, and the toggle is left as it is
    // when there is none.
    if (userData* progress = userData::GetInstance()) setToggle("tutorialEnable", progress->areTutorialsEnabled());
}

void TOptions::PostChildrenInit(PG50::TWindowStyle& style) {
    appServices* settings = appServices::GetInstance();
    if (settings) {
        TPrefsDB* prefs = settings->GetPrefs();
        showToggleStates();
        // A float, so that the divisions below keep their fraction: a stored 750 gives 0.75, where
        // whole numbers would give 0.
        const float full = static_cast<float>(kFullAudioLevel);
        setSlider("sfxlevelslider", prefs->GetInt(kPrefSoundLevel, kDefaultAudioLevel, TPrefsDB::kCurrentUser) / full);
        setSlider("musiclevelslider", prefs->GetInt(kPrefMusicLevel, kDefaultAudioLevel, TPrefsDB::kCurrentUser) / full);
        setSlider("voiceoverlevelslider", settings->GetVoiceOverLevel() / full);
    }
    TWindow::PostChildrenInit(style);
}

bool TOptions::OnMessage(const PG50::TMessage& message) {
    // A toggle's command has run by now: a switch the engine refused (or a cursor without pictures) must not
    // show as done.
    if (message.type == PG50::TMessage::kButtonToggled) showToggleStates();
    if (message.type != PG50::TMessage::kSliderMoved) return false;
    // Changes the live volume alone. Nothing is stored until saveVolumes runs, and a slider that
    // is not in the table is ignored.
    for (const VolumeSlider& s : kVolumeSliders) {
        if (message.name == s.name) {
            // The level is heard while dragging exactly as it will sound once stored.
            PG50::TSoundManager::GetInstance()->SetTypeVolume(s.soundType,
                                                              appServices::LevelToGain(sliderLevel(message.value)));
        }
    }
    return false;
}

// Reads the positions from the sliders themselves, not from the drag messages, so an untouched
// slider is stored as well. A level whose slider is missing keeps its stored value.
void TOptions::saveVolumes() {
    appServices* settings = appServices::GetInstance();
    if (!settings) return;
    for (const VolumeSlider& s : kVolumeSliders) {
        if (PG50::TSlider* slider = sliderIn(*this, s.name))
            settings->GetPrefs()->SetInt(s.key, sliderLevel(slider->GetValue()), TPrefsDB::kCurrentUser, true);
    }
}

}  // namespace veltrana
