// The quick challenge's tests: a headless engine with tiny item pictures and the challenge's sounds, a
// fresh player, the game's log in the harness's debug lines, and tasks typed as records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "challenges/quick_task.h"
#include "harness.h"
#include "png_fixture.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "progress_services.h"
#include "task_record.h"

namespace challenge_test {

using namespace veltrana;

inline const std::vector<std::string>& ChallengeSounds() {
    static const std::vector<std::string> names = {quickTask::kComingSound, quickTask::kTickSound,
                                                   qt_labels::kSuccessSound, qt_labels::kFailedSound,
                                                   qt_labels::kCounterSound};
    return names;
}

class ChallengeTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions options = vtest::HarnessOptions::Fixtures();
        options.seed = 11;
        return options;
    }

    void SetUp() override {
        HarnessTest::SetUp();
        resetLogState();
        setLogLevel(LOG_WARNING);   // every line reaches the debug output
        userData::GetInstance()->initUserData();
        for (const std::string& name : ChallengeSounds()) harness->WriteDataFile(name, gfxtest::MakeWav(50));
        harness->WriteDataFile(std::string(qt_labels::kPointsPicture) + ".png", gfxtest::MakePng(4, 4));
        harness->WriteDataFile(std::string(qt_labels::kBubblePicture) + ".png", gfxtest::MakePng(8, 4));
        for (int type = IT_FOOD; type <= IT_OTHER3; ++type) {
            const std::string name = "pics/i/item" + std::to_string(type) + ".png";
            harness->WriteDataFile(name, gfxtest::MakePng(4, 4));
            itemStyle style;
            style.type.set(type);
            style.itemImageNormal = PG50::TTexture::Get(name);
            styles.push_back(style);
        }
        harness->ClearDebug();
    }

    void TearDown() override {
        styles.clear();
        resetLogState();
        HarnessTest::TearDown();
    }

    // The first `count` item styles of the level.
    std::vector<itemStyle> Styles(size_t count) const {
        return std::vector<itemStyle>(styles.begin(), styles.begin() + static_cast<long>(count));
    }

    // A challenge set up as a stored one is resumed: any type, goals, prize and times.
    static quickTaskRecord Task(int type, taskGoal g1, taskGoal g2 = taskGoal(), resourceSet prize = resourceSet(),
                                uint32_t taskTime = 20000, int state = TS_ACTIVE, uint32_t activation = 0) {
        return TaskRecord(type, g1, g2, prize, taskTime, state, activation);
    }

    size_t Played(const std::string& file) const { return harness->Backend().FindVoicesOf(file).size(); }
    // Voices of the file still sounding (not stopped).
    size_t Sounding(const std::string& file) const {
        size_t n = 0;
        for (const auto* voice : harness->Backend().FindVoicesOf(file))
            if (!voice->stopped) ++n;
        return n;
    }
    size_t Logged(const std::string& text) const { return harness->DebugCount(text); }

    std::vector<itemStyle> styles;
    progressServices services;
};

}  // namespace challenge_test
