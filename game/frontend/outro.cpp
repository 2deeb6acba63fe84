// TOutro: the rebuilt landmarks fading in one after another, then the game-finished statistics.
#include "frontend/outro.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "shell/menu_music.h"
#include "progress/records.h"
#include "progress/userdata.h"
#include "shell/child_text.h"
#include "shell/log.h"
#include "ui/image.h"
#include "ui/focus.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr uint32_t kAnimationMs = 16;
constexpr const char* kMusic = "audio/music/outromusic.ogg?group=1";
constexpr const char* kStatisticsDialog = "DoModal(\"scripts/game_finished_dialog.lua\");";
// Full to none, or back, takes 1 / 0.002 = 500 steps, or 8 seconds at 16 ms. At 0.0026 a collapsed
// landmark is gone after about 385.
constexpr float kImageFade = 0.002f;          // alpha per step, the cover out and each landmark in
constexpr float kCollapsedFadeOut = 0.0026f;  // the collapsed Pisa and Big Ben give way a little faster

// The rebuilt landmarks, in the order they come back; each text names the one that has just stood up.
constexpr const char* kRebuilt[] = {"outroEasterRebuilt", "outroSelimiyeRebuilt", "outroPisaRebuilt",
                                    "outroBigBenRebuilt", "outroSydneyRebuilt"};

}  // namespace

PG50::TWindow* TOutro::Create() { return new TOutro(); }

TOutro::TOutro() {
    writeLog("--- Outro Constructor ---", LOG_INFO);
    MenuMusic& menu = menuMusic();
    if (menu.instance && menu.instance->IsPlaying()) {
        menu.instance->Kill(0.5f);
        // Emptied because the handle is shared: other users of menuMusic() must not find the
        // stopped instance.
        menu.instance.reset();
    }
}

TOutro::~TOutro() {
    writeLog("--- Outro Destructor ---", LOG_INFO);
    if (music && music->IsPlaying()) {
        music->Kill(0.5f);
        music.reset();
    }
}

void TOutro::PostChildrenInit(PG50::TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    // The landmarks start out invisible, since OnTaskAnimate only adds to their alpha. A name the
    // layout lacks is passed over.
    for (const char* name : kRebuilt)
        if (PG50::TImage* rebuilt = image(name)) rebuilt->SetAlpha(0);
    text.attach(this, "outroText");
    StartWindowAnimation(kAnimationMs, 3);
    if (PG50::TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);
}

PG50::TImage* TOutro::image(const char* name) const {
    PG50::TWindow* child = GetChildWindow(name);
    return child && child->IsKindOf(PG50::TImage::ClassId) ? static_cast<PG50::TImage*>(child) : nullptr;
}

// Runs when a landmark has reached full alpha, and picks the text and the image for the state that
// follows.
void TOutro::nextLandmark() {
    state.set(state.raw() + 1);
    if (text.exists()) {
        text.restart();
        counter = kTextHoldSteps;
        // State 2 shows outroText01 while kRebuilt[1] becomes the next image, so the enum values
        // must follow the order of kRebuilt.
        text.widget()->SetText(storyString(str::getFormatted("outroText0%d", state.raw() - 1)));
    }
    const int next = state.raw();
    if (next >= OutroStatesTag::OS_SELIMIYE && next <= OutroStatesTag::OS_SYDNEY)
        imageName = kRebuilt[next - 1];
    else if (next != OutroStatesTag::OS_LAST_TEXT)
        writeLog("!E! Outro: wrong state!", LOG_ERROR);
}

bool TOutro::KeyHit(int kind, int key) {
    if (!PG50::pfIsSkipKey(kind, key)) return TWindow::KeyHit(kind, key);
    // Once the end is under way a further key is swallowed: it neither shortens the wait before
    // the statistics nor opens them twice.
    if (stopped || finished) return true;
    for (const char* name : kRebuilt)
        if (PG50::TImage* rebuilt = image(name)) rebuilt->SetAlpha(1);
    for (const char* name : {"outroPisaCollapsed", "outroBigBenCollapsed", "blackBck"})
        if (PG50::TImage* gone = image(name)) gone->SetAlpha(0);
    writeLog("Outro: skipped to the statistics", LOG_INFO);
    // Leaves OS_FROM_BLACK, whose branch would return before the finished check. With finished set
    // and the counter at 0, the next running step opens the statistics.
    state = OutroStatesTag::OS_LAST_TEXT;
    finished = true;
    counter = 0;
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

bool TOutro::OnTaskAnimate() {
    if (stopped || storyPaused()) return true;

    // During the opening imageName names the cover instead of a landmark. The counter alone ends
    // this state, and as the test is for less than 0, a start value of n lasts n + 1 steps.
    if (state == OutroStatesTag::OS_FROM_BLACK) {
        --counter;
        if (PG50::TImage* cover = image(imageName.c_str()); cover && cover->GetAlpha() > 0)
            cover->SetAlpha(cover->GetAlpha() - kImageFade);
        startStorySound(music, kMusic);
        if (counter < 0) {
            imageName = kRebuilt[0];
            state = OutroStatesTag::OS_EASTER;
            counter = kTextHoldSteps;
        }
        return true;
    }

    if (finished) {
        if (counter <= 0) {
            PG50::TWindowManager* windows = PG50::TWindowManager::GetInstance();
            // The script opens the dialog, so right after it the top modal window is taken as the
            // one to fill. The stopped flag then ends the outro, which keeps the dialog from
            // opening again on the next step.
            windows->DoLuaString(this, kStatisticsDialog);
            fillGameStatistics(windows->GetTopModalWindow());
            stopped = true;
            return true;
        }
        --counter;
    }

    // The text is stepped while a landmark fades too, but its end counts only in the last state;
    // before that the landmarks' fades set the pace.
    if (text.step(counter, 0) && state == OutroStatesTag::OS_LAST_TEXT) {
        finished = true;
        counter = kBeforeStatisticsSteps;
    }

    if (state != OutroStatesTag::OS_LAST_TEXT) {
        if (PG50::TImage* landmark = image(imageName.c_str())) {
            landmark->SetAlpha(std::min(1.0f, landmark->GetAlpha() + kImageFade));
            if (landmark->GetAlpha() >= 1) nextLandmark();
        }
    }

    // nextLandmark may have changed the state just above, so a collapsed picture starts to fade in
    // the same step in which its state begins.
    const char* collapsed = state == OutroStatesTag::OS_PISA      ? "outroPisaCollapsed"
                            : state == OutroStatesTag::OS_BIG_BEN ? "outroBigBenCollapsed"
                                                                  : nullptr;
    if (collapsed) {
        if (PG50::TImage* old = image(collapsed); old && old->GetAlpha() > 0)
            old->SetAlpha(old->GetAlpha() - kCollapsedFadeOut);
    }
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

str TOutro::formatPlayTime(int64_t ms) {
    const uint64_t total = ms > 0 ? static_cast<uint64_t>(ms) : 0;
    uint64_t hours = total / 1000 / 60 / 60;
    uint64_t minutes = total / 1000 / 60 - hours * 60;
    const double seconds = static_cast<double>(total) / 1000.0 - static_cast<double>(minutes) * 60.0 -
                           static_cast<double>(hours) * 3600.0;
    uint64_t shown = static_cast<uint64_t>(std::ceil(seconds));
    // Rounded up, 59.4 seconds would show as 60: that is the next minute (and 60 minutes the next hour).
    if (shown >= 60) {
        // 3599500 ms is 59 minutes and 59.5 seconds: the seconds round up to 60, the minutes go to
        // 60, and the next check turns that into 01:00:00.
        minutes += 1;
        shown = 0;
    }
    if (minutes >= 60) {
        hours += 1;
        minutes -= 60;
    }
    return str::getFormatted("%.2" PRIu64 ":%.2" PRIu64 ":%.2" PRIu64, hours, minutes, shown);
}

// Writes nothing without a dialog or progress, so the dialog's texts then stay as they are.
void TOutro::fillGameStatistics(PG50::TWindow* dialog) {
    userData* progress = userData::GetInstance();
    if (!dialog || !progress) return;
    setChildText(dialog, "TimePassedValue", formatPlayTime(progress->getAllTimeSpent()));
    int64_t allItems = 0, match3 = 0, match4 = 0, match5p = 0, tries = 0;
    for (int station = 0; station < kStationCount; ++station) {
        for (int level = 0; level < kLevelsPerStation; ++level) {
            const levelStats s = progress->getStationStat(static_cast<int8_t>(station), static_cast<int8_t>(level));
            allItems += s.allItems;
            match3 += s.itemsMatch3;
            match4 += s.itemsMatch4;
            match5p += s.itemsMatch5p;
            tries += s.levelTries;
        }
    }
    // localNumber is handed a double, which holds whole numbers exactly up to 2^53, far beyond
    // such counts.
    auto number = [](int64_t v) { return localNumber(static_cast<double>(v)); };
    setChildText(dialog, "AllItemsValue", number(allItems));
    setChildText(dialog, "ItemsMatch3Value", number(match3));
    setChildText(dialog, "ItemsMatch4Value", number(match4));
    setChildText(dialog, "ItemsMatch5pValue", number(match5p));
    setChildText(dialog, "LevelTriesValue", number(tries));
}

}  // namespace veltrana
