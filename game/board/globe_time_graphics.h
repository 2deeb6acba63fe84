// globeTimeGraphics: the level's clock. It counts the remaining time down (past zero into overtime) and
// shows it as an earth globe with a minutes and seconds clock; its remaining-time value is also the tick
// that the play window's match and lock sounds are rationed by.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gfx/sprite.h"
#include "sound/sound.h"
#include "text/textgraphic.h"

namespace veltrana {

class globeTimeGraphics {
public:
    static constexpr int kPictureCount = 13;

    struct picture {
        PG50::TSpriteRef sprite;
        int32_t threshold = 0;   // the picture shows once less than this much time is left
    };

    // A resumed level keeps the time it was left with; 0 ms left is stored as -1 so that the first
    // update already finds the time run out.
    void setRemainingTime(int32_t ms);
    int32_t getRemaining() const { return remaining; }
    int32_t getLength() const { return length; }
    // The time played so far; a globe that never ran reports its whole length.
    int32_t elapsed() const;
    void setPaused(bool on) { paused = on; }
    bool isPaused() const { return paused; }
    bool isTimeOver() const { return timeOver; }
    // A level resumed without time left starts with the globe run out.
    void markRunOut() { timeOver = true; }

private:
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
