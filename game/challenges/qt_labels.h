// qt_labels: the speech bubble of the quick challenge: its picture, up to seven texts, the pictures of the
// task's items and the challenge's sounds. The challenge tells it every state change, count and second.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/pgmath.h"
#include "base/str.h"
#include "progress/task_types.h"
#include "gfx/sprite.h"
#include "sound/sound.h"
#include "text/textgraphic.h"

namespace veltrana {

class qt_labels {
public:
    // The text objects, each created on demand with its own box, size, colour and place.
    enum Text : int { TX_TIMER = 0, TX_FSR, TX_FSM, TX_ROW0, TX_ROW1, TX_MATCHES0, TX_MATCHES1, kTextCount };

    static constexpr const char* kBubblePicture = "quicktask/buborek";
    static constexpr const char* kPointsPicture = "pics/items/points";
    static constexpr const char* kFont = "fonts/quicktask_font.mvec";
    static constexpr const char* kSuccessSound = "audio/sfx/quicktask_success.ogg";
    static constexpr const char* kFailedSound = "audio/sfx/quicktask_failed.ogg";
    static constexpr const char* kCounterSound = "audio/sfx/quicktask_point_counter.ogg";
    static constexpr float kItemScale = 0.75f;
    static constexpr PG50::TVec2 kBubblePosition{512, 95};
    // The bubble appears in the last seconds of the waiting time.
    static constexpr uint32_t kShowBeforeStartMs = 5000;

    // The texts, exactly as the bubble shows them.
    static constexpr const char* kAnnouncement = "      A Quick Challenge is arriving within seconds!";
    static constexpr const char* kCreate = "      create               with this item:";
    static constexpr const char* kAvoid =
        "      do <font size = \"20\" color 'f50000'><b>NOT</b></font> create match with this item:";
    static constexpr const char* kAvoidNote =
        "      <font size = \"18\" color '000000'>(but create at least three matches with other items)</font>";
    static constexpr const char* kReshuffle =
        "      use the <font size = \"24\" color '00b500'><b>RESHUFFLE</b></font> button!";
    static constexpr const char* kCongratulation =
        "<font size = \"24\" color 'ff0000'><b>                         CONGRATULATION!</b></font>";
    static constexpr const char* kEarnedOne =
        "                    You have earned: <font size = \"24\" color 'ff0000'><b>%4d</b></font>";
    static constexpr const char* kEarnedTwo =
        "                    You have earned: <font size = \"24\" color 'ff0000'><b>%4d</b></font>       and "
        "<font size = \"24\" color 'ff0000'><b>%4d</b></font>";
    static constexpr const char* kFailed =
        "<font size = \"26\" color '000000'>                         Challenge </font><font size = \"24\" "
        "color 'ff0000'><b>Failed!</b></font><font size = \"26\" color '000000'>\n                     Better "
        "luck next time!</font>";
    static constexpr const char* kCountFormat = "%d match%d";
    static constexpr const char* kSecondsFormat = "%ds";

    qt_labels();
    ~qt_labels();
    qt_labels(const qt_labels&) = delete;
    qt_labels& operator=(const qt_labels&) = delete;

    // A new task: its type, goals and prize amounts, the pictures of its items (either may be empty), shown
    // as the announcement.
    void setupLabels(const taskInfo& info, PG50::TSpriteRef item1, PG50::TSpriteRef item2);
    void setState(taskStates state);
    void setMatchNumber(int count, int row);
    void showSeconds(uint32_t ms);
    void setTimerColour(const PG50::TColor& colour);
    void stopCountingSound();
    void pauseSounds(bool paused);
    // Silences every sound of the bubble at once and forgets it: the challenge is over or the level goes.
    void stopAllSounds();
    // The challenge is over: nothing is drawn until the next task.
    void disable() {
        stopAllSounds();
        state_ = TS_DISABLED;
    }
    // `activationTime`: what is left of the waiting time.
    void Draw(uint32_t activationTime);

    // What the bubble holds, for the challenge and for tests.
    taskStates getState() const { return state_; }
    const PG50::TTextGraphic* text(Text which) const { return texts_[which].get(); }
    const PG50::TSpriteRef& itemPicture(int index) const { return items_[index]; }
    int32_t amount(int row) const { return amounts_[row]; }
    // The texts Draw would show now, in the order it draws them.
    std::array<bool, kTextCount> shownTexts(uint32_t activationTime) const;
    // Whether Draw shows the bubble now, and which item pictures it adds.
    bool isShown(uint32_t activationTime) const;
    std::array<bool, 2> shownItems() const;

private:
    PG50::TTextGraphic& ensureText(Text which);
    void setText(Text which, const PG50::str& text) { ensureText(which).SetText(text); }
    void setCount(Text which, const taskGoal& goal, int count);
    void placeItem(int index, PG50::TVec2 at);
    void placePrizesAfterAmounts();
    void showTaskTexts();
    void showSuccess();
    void clear();

    PG50::TSoundInstanceRef resultSound_;
    PG50::TSoundInstanceRef countingSound_;
    PG50::TSpriteRef bubble_;
    taskStates state_;
    QT_TYPE type_;
    taskGoal goal1_;
    taskGoal goal2_;
    std::array<int32_t, 2> amounts_{};
    std::array<std::unique_ptr<PG50::TTextGraphic>, kTextCount> texts_;
    std::array<PG50::TSpriteRef, 2> items_;
};

}  // namespace veltrana
