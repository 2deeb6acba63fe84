// globeTimeGraphics: the level clock's time, its numbers, ticks and pictures.
#include "play/globe_time_graphics.h"

#include <algorithm>
#include <cstdlib>

#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// Counts a signed number of milliseconds down and derives what the clock shows from it. reset()
// makes the sprites and zeroes the state; a resumed time goes in through setRemainingTime() before
// setProperties(), which fixes the length, the picture thresholds and the texts. After that
// update() moves the time on, rewrites the numbers, plays the last seconds' sounds and advances
// the picture, and draw() only reads the result. Reaching zero switches to the overtime look
// through showRunOut(), and the count goes on below zero.
const PG50::TVec2 kGlobePosition(88, 670);
const PG50::TVec2 kColonPosition(74, 732);
const PG50::TVec2 kMinutesPosition(40, 733);
const PG50::TVec2 kSecondsPosition(88, 733);
constexpr int kColonBox = 20, kNumberWidth = 40, kNumberHeight = 20;
constexpr uint32_t kDrawHeight = 20;
// From the whole globe to the last picture of a run-out clock.
constexpr const char* kPictureNames[globeTimeGraphics::kPictureCount] = {
    "pics/earthtimer/01", "pics/earthtimer/02", "pics/earthtimer/03", "pics/earthtimer/04", "pics/earthtimer/05",
    "pics/earthtimer/06", "pics/earthtimer/07", "pics/earthtimer/08", "pics/earthtimer/09", "pics/earthtimer/10",
    "pics/earthtimer/11", "pics/earthtimer/12", "pics/earthtimer/13",
};

// The minutes stand against the right of their box and the seconds against the left, with the colon centred
// between them, so that "02:15" and "-00:06" keep the same spacing round a colon that never moves (the minus
// of a run-out clock grows to the left).
constexpr uint32_t kMinutesAlign = PG50::TTextGraphic::kAlignRight;
constexpr uint32_t kColonAlign = PG50::TTextGraphic::kAlignCentre;
constexpr uint32_t kSecondsAlign = PG50::TTextGraphic::kAlignLeft;

std::unique_ptr<PG50::TTextGraphic> clockText(const char* text, int width, uint32_t align) {
    return std::make_unique<PG50::TTextGraphic>(text, width, kNumberHeight, align | PG50::TTextGraphic::kNoWrap,
                                                globeTimeGraphics::kClockFont, globeTimeGraphics::kClockFontSize,
                                                globeTimeGraphics::kClockColour);
}

// The texts are null until setProperties() has made them; a draw before that leaves the numbers
// out.
void drawText(const std::unique_ptr<PG50::TTextGraphic>& text, PG50::TVec2 at) {
    if (text) text->Draw(at, kDrawHeight, 1.0f, 1.0f, PG50::TTextureRef());
}

}  // namespace

void globeTimeGraphics::reset() {
    shownSeconds = 0;
    countdownSound.reset();
    countdownInstance.reset();
    // Zero stands for "no time given yet": setProperties() then fills in the full length.
    remaining = 0;
    length = 0;
    pictureIndex = 0;
    paused = false;
    timeOver = false;
    for (int i = 0; i < kPictureCount; ++i) {
        pictures[i].sprite = PG50::TSprite::Create(0, PG50::TTexture::Get(kPictureNames[i]));
        pictures[i].sprite->GetDrawSpec().SetPosition(kGlobePosition);
        pictures[i].threshold = 0;
    }
}

void globeTimeGraphics::setProperties(int32_t ms) {
    writeLog("globeTimeGraphics::setProperties: start", LOG_INFO);
    length = ms;
    if (remaining == 0) remaining = ms;
    pictures[0].threshold = length;
    // The thresholds fall by a twelfth of the length: for 120000 ms picture 1 gets 110000, picture
    // 2 gets 100000 and the last gets 0.
    for (int i = 1; i < kPictureCount; ++i)
        pictures[i].threshold = static_cast<int32_t>((kLastPicture - i) * (static_cast<double>(length) / kLastPicture));
    colonText = clockText(":", kColonBox, kColonAlign);
    minutesText = clockText("00", kNumberWidth, kMinutesAlign);
    secondsText = clockText("00", kNumberWidth, kSecondsAlign);
    // Has to follow the making of the texts, since showRunOut() can colour only those that exist.
    if (remaining <= 0) showRunOut();
}

void globeTimeGraphics::setRemainingTime(int32_t ms) {
    writeLog("globeTimeGraphics::setRemainingTime: start", LOG_INFO);
    // A stored 0 would look to setProperties() like a clock without a time and be refilled to the
    // full length.
    remaining = ms == 0 ? -1 : ms;
}

int32_t globeTimeGraphics::elapsed() const {
    if (length == remaining) return length + remaining;
    // Overtime adds on, as remaining is negative there: 120000 - (-6000) gives 126000.
    return length - remaining;
}

void globeTimeGraphics::showRunOut() {
    if (minutesText) minutesText->SetColor(kOvertimeColour);
    if (secondsText) secondsText->SetColor(kOvertimeColour);
    pictureIndex = kLastPicture;
    timeOver = true;
}

void globeTimeGraphics::update(int32_t dt) {
    if (!paused) remaining -= dt;
    const int32_t previous = shownSeconds;
    // The division cuts toward zero: 135999 ms gives 135, shown as "02:15", and anything from -999
    // to 999 gives 0.
    shownSeconds = std::abs(remaining / 1000);
    // The first reading after a start is no change of the second.
    const bool secondChanged = previous != 0 && previous != shownSeconds;
    if (secondsText) secondsText->SetText(str::getFormatted("%.2d", shownSeconds % 60));

    if (remaining > 0) {
        // Sounds start only on a new second, so a paused clock, whose second stands still, does
        // not repeat them.
        if (remaining <= kCountdownMs && secondChanged) {
            if (remaining <= kFinishMs)
                countdownSound = PG50::TSound::Get(kFinishSound, true);
            else if (!countdownSound)
                countdownSound = PG50::TSound::Get(kTickSound, true);
            if (countdownSound) {
                countdownInstance = countdownSound->Play(false);
                // 0.2 at ten seconds left, full from two seconds left.
                const float volume = std::clamp(1.2f - static_cast<float>(shownSeconds) / 10.0f, 0.0f, 1.0f);
                if (countdownInstance) countdownInstance->SetVolume(volume);
            }
        }
        if (minutesText) minutesText->SetText(str::getFormatted("%.2d", shownSeconds / 60));
        // At most one picture per update, so a resumed clock catches up over several updates. A
        // positive time never falls below the last threshold, 0, which leaves the last picture to
        // showRunOut().
        if (pictureIndex < kLastPicture && remaining < pictures[pictureIndex + 1].threshold) ++pictureIndex;
        return;
    }
    // The sign is written out because shownSeconds is absolute: -6000 ms gives "-00" here and "06"
    // in the seconds.
    if (minutesText) minutesText->SetText(str::getFormatted("-%.2d", shownSeconds / 60));
    if (!timeOver) showRunOut();
}

void globeTimeGraphics::draw() {
    // The index needs no check here: update() stops raising it at kLastPicture, and showRunOut()
    // sets exactly that.
    if (const PG50::TSpriteRef& sprite = pictures[pictureIndex].sprite) sprite->Draw(PG50::TDrawSpec());
    drawText(colonText, kColonPosition);
    drawText(minutesText, kMinutesPosition);
    drawText(secondsText, kSecondsPosition);
}

}  // namespace veltrana
