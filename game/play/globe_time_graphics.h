// globeTimeGraphics: the level's clock. It counts the remaining time down (past zero into overtime) and
// shows it as an earth globe with a minutes and seconds clock; its remaining-time value is also the tick
// that the play window's match and lock sounds are rationed by.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/pgmath.h"
#include "gfx/sprite.h"
#include "sound/sound.h"
#include "text/textgraphic.h"

namespace veltrana {

class globeTimeGraphics {
public:
    static constexpr int kPictureCount = 13;
    static constexpr int kLastPicture = kPictureCount - 1;
    // The ticks of the last seconds, and the bell of the very last one.
    static constexpr int32_t kCountdownMs = 11000;
    static constexpr int32_t kFinishMs = 1000;
    static constexpr const char* kTickSound = "audio/sfx/clock_countdown";
    static constexpr const char* kFinishSound = "audio/sfx/clock_countdown_finish";
    static constexpr const char* kClockFont = "fonts/clock_font.mvec";
    static constexpr int kClockFontSize = 20;
    static constexpr PG50::TColor kClockColour{0, 0, 0, 1};
    static constexpr PG50::TColor kOvertimeColour{0.65f, 0, 0, 1};

    struct picture {
        PG50::TSpriteRef sprite;
        int32_t threshold = 0;   // the picture shows once less than this much time is left
    };

    globeTimeGraphics() { reset(); }

    // A fresh clock: no time, no sounds, the first picture; the picture sprites are made again.
    void reset();
    // The level's length; a clock that was given a resumed time keeps it. A clock without time left starts
    // run out: red numbers and the last picture.
    void setProperties(int32_t ms);
    // A resumed level keeps the time it was left with; 0 ms left is stored as -1 so that the first
    // update already finds the time run out.
    void setRemainingTime(int32_t ms);
    // One step of the level clock: the time, the numbers, the ticks and the picture.
    void update(int32_t dt);
    void draw();

    int32_t getRemaining() const { return remaining; }
    int32_t getLength() const { return length; }
    // The time played so far; a globe that never ran reports twice its length.
    int32_t elapsed() const;
    void setPaused(bool on) { paused = on; }
    bool isPaused() const { return paused; }
    bool isTimeOver() const { return timeOver; }
    // A level resumed without time left starts with the globe run out.
    void markRunOut() { timeOver = true; }

    // What the clock shows, for the play window's dumps and its tests.
    int getPictureIndex() const { return pictureIndex; }
    int32_t getShownSeconds() const { return shownSeconds; }
    int32_t getThreshold(int index) const { return pictures[index].threshold; }
    const PG50::TTextGraphic* getMinutesText() const { return minutesText.get(); }
    const PG50::TTextGraphic* getSecondsText() const { return secondsText.get(); }
    const PG50::TTextGraphic* getColonText() const { return colonText.get(); }
    const PG50::TSoundInstanceRef& getCountdownInstance() const { return countdownInstance; }

private:
    void showRunOut();

    bool timeOver = false;
    PG50::TSoundRef countdownSound;
    PG50::TSoundInstanceRef countdownInstance;
    bool paused = false;
    int32_t remaining = 0;   // ms; negative in overtime
    int32_t length = 0;      // ms, the level's full time
    int32_t shownSeconds = 0;
    std::unique_ptr<PG50::TTextGraphic> minutesText;
    std::unique_ptr<PG50::TTextGraphic> secondsText;
    std::unique_ptr<PG50::TTextGraphic> colonText;
    std::array<picture, kPictureCount> pictures;
    uint8_t pictureIndex = 0;
};

}  // namespace veltrana
