// quickTask: the quick challenge of a level. After a random wait a bubble sets a short timed task (runs of
// an item, an item to avoid, the reshuffle card); a won task pays a prize into the level's earnings. The
// play window creates it, steps its timers, reports every run and the reshuffle card, and collects the prize.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board_types.h"
#include "challenges/qt_labels.h"
#include "progress/task_types.h"
#include "progress/records.h"
#include "progress/wtype.h"
#include "sound/sound.h"

namespace veltrana {
class playWindowServices;
}

namespace veltrana {

class quickTask {
public:
    static constexpr int kMinLevel = 1, kMaxLevel = 4;
    // Stations below this have no challenges, until the game is finished.
    static constexpr int kFirstChallengeStation = 2;
    // The result stays this long on screen once the task has ended.
    static constexpr uint32_t kResultMs = 7000;
    static constexpr uint32_t kReshuffleTaskMs = 10000;
    static constexpr uint32_t kRedTimerMs = 5000;
    // The task must end at least this long before the level does.
    static constexpr uint32_t kEndMarginMs = 10000;
    // Both activation limits 0: the challenge starts this soon.
    static constexpr uint32_t kDefaultActivationMs = 6000;
    static constexpr int kAvoidOtherRuns = 3;
    static constexpr const char* kComingSound = "audio/sfx/quicktask_coming.ogg";
    static constexpr const char* kTickSound = "audio/sfx/quicktask_tick.ogg";

    quickTask();
    ~quickTask();
    quickTask(const quickTask&) = delete;
    quickTask& operator=(const quickTask&) = delete;

    // The play window that asks the player's charges and whether the game is finished; none: no charges, not
    // finished.
    void setServices(playWindowServices* window) { services_ = window; }

    // The challenge level of a station (1..4), or 0 for a station without challenges.
    static int challengeLevel(int station, bool gameFinished);

    void init();
    void setupAndCreateTask(int station, int itemCount, const std::vector<itemStyle>& styles);
    void createTask(int level, int itemCount, const std::vector<itemStyle>& styles);
    void resumeTask(const quickTaskRecord& saved, const std::vector<itemStyle>& styles);
    void setActivationTime(uint32_t minMs, uint32_t maxMs, uint32_t levelTimeMs);
    void stepTimers(uint32_t elapsedMs, bool paused);
    void addPoint(ITYPE item, int runLength);
    // What addPoint would make of a run of `runLength` items of `item`, asked without making it: the run
    // counts towards a goal, or it fails the challenge. Both false while no challenge runs or it has ended.
    bool wouldCount(ITYPE item, int runLength) const;
    bool wouldFail(ITYPE item, int runLength) const;
    void weaponUsed(WTYPE w);
    resourceSet getSomePoints();
    resourceSet takeWholePrize();
    // A won challenge pays its prize into the play window's earnings: the next part of it every step while
    // it is counted out, or all that is left at once. Nothing while it is not won.
    void payPrizeStep();
    void payWholePrize();
    quickTaskRecord getCoreRecord() const;
    static int getMatchLimits(int level, int limit);
    static int getMatchLimits(int matchType, int level, int limit);
    void fillPrizeInfo(int level);
    void setState(taskStates state);
    void pauseSounds(bool paused);
    void Draw();

    taskStates state() const { return state_; }
    bool isDisabled() const { return state_.get() == TS_DISABLED; }
    bool isWaiting() const { return state_.get() == TS_WAITING; }
    bool isActive() const { return state_.get() == TS_ACTIVE; }
    bool isSuccessful() const { return state_.get() == TS_SUCCESSFUL; }
    bool isFinished() const { return isSuccessful() || state_.get() == TS_FAILED; }
    const taskInfo& info() const { return info_; }
    bool prizeIsPaid() const { return prizePaid_ != 0; }
    const qt_labels& labels() const { return labels_; }

private:
    void drawGoal(taskGoal& goal, int level, bool second, int itemCount);
    void findItemPictures(const std::vector<itemStyle>& styles, const char* error1, const char* error2,
                          PG50::TSpriteRef& item1, PG50::TSpriteRef& item2) const;
    void endTask(taskStates result, const char* logLine);
    void stopSounds();

    playWindowServices* services_ = nullptr;
    taskStates state_;
    PG50::TSoundInstanceRef comingSound_;
    taskInfo info_;
    uint8_t comingSoundPlayed_ = 0;
    uint8_t prizePaid_ = 0;
    qt_labels labels_;
};

}  // namespace veltrana
