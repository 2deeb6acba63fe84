// TOutro: the story's end after the last landmark. From black, the five landmarks the player rebuilt come
// back one by one over the world's panorama (the collapsed Pisa and Big Ben give way to the rebuilt ones),
// each with its text, and then the game-finished dialog shows the player's all-time statistics.
//
// Counted in animation steps of 16 ms like the intro; it stands still while the game window is inactive.
// A missing image window halts it in that step's state; missing sounds leave it silent.
#pragma once

#include <cstdint>

#include "base/str.h"
#include "frontend/story_text.h"
#include "shell/venum.h"
#include "sound/sound.h"
#include "ui/window.h"

namespace PG50 {
class TImage;
}

namespace veltrana {

struct OutroStatesTag {
    enum Value : int8_t {
        OS_FROM_BLACK = 0,   // the black cover fades, the music starts
        OS_EASTER = 1,       // the landmarks fade in one by one with their texts
        OS_SELIMIYE = 2,
        OS_PISA = 3,
        OS_BIG_BEN = 4,
        OS_SYDNEY = 5,
        OS_LAST_TEXT = 6,    // the closing text, then the statistics
    };
    static constexpr int kMin = 0, kMax = 6;
    static constexpr Value kDefault = OS_FROM_BLACK;
    static constexpr const char* kName = "OUTRO_STATES";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using OUTRO_STATES = ValidatedEnum<OutroStatesTag>;

class TOutro : public PG50::TWindow {
public:
    static PG50::TWindow* Create();
    static constexpr int kFromBlackSteps = 625;
    static constexpr int kTextHoldSteps = 250;
    static constexpr int kBeforeStatisticsSteps = 687;

    TOutro();
    ~TOutro() override;

    const char* GetTypeName() const override { return "TOutro"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TOutro::Create) || PG50::TWindow::IsKindOf(id);
    }

    void PostChildrenInit(PG50::TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    // Enter, Space and Escape skip to the end: every landmark rebuilt, then the statistics.
    bool KeyHit(int kind, int key) override;

    // The all-time statistics into the game-finished dialog's value texts; a missing one is skipped.
    static void fillGameStatistics(PG50::TWindow* dialog);
    // "hh:mm:ss" of a play time in milliseconds, the seconds rounded up.
    static PG50::str formatPlayTime(int64_t ms);

    // For tests.
    int getState() const { return state.raw(); }
    int getCounter() const { return counter; }
    bool isFinished() const { return finished; }
    bool isStopped() const { return stopped; }
    const PG50::str& getImageName() const { return imageName; }
    const PG50::TSoundInstanceRef& getMusic() const { return music; }
    const storyText& getText() const { return text; }

private:
    PG50::TImage* image(const char* name) const;
    void nextLandmark();

    PG50::TSoundInstanceRef music;
    OUTRO_STATES state;
    int counter = kFromBlackSteps;
    storyText text;
    PG50::str imageName = "blackBck";
    bool finished = false;
    bool stopped = false;
};

}  // namespace veltrana
