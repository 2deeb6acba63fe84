// The quick challenge's rules: which task a station gets, how long it waits and runs, what it pays, and
// how runs, the reshuffle card and the clock move it from waiting to its result.
#include "challenges/quick_task.h"

#include <algorithm>

#include "base/platform.h"
#include "progress/play_window_services.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// Makes up one challenge, runs it against the clock and pays its prize. createTask() draws the
// task into info_ and hands it to labels_; setActivationTime() comes after it, as it needs the
// task's length. From then on stepTimers() moves the task from waiting to active and ends it when
// its time is up, while addPoint() and weaponUsed() can end it sooner through endTask(). The pay
// methods drain info_.prize, and prizePaid_ lets stepTimers() disable a won task. state_ and the
// state inside labels_ have to change together.
struct limits {
    int min, max;
};
// By challenge level 1..4: the allowed match types, and for each match type the number of runs asked for.
constexpr limits kMatchTypes[4] = {{1, 1}, {1, 2}, {1, 2}, {1, 3}};
// A {0, 0} pair marks a match type that kMatchTypes does not offer at that level, so a type opened
// there needs a pair here and a prize in kRunPrize. Level 3, type 1 reads {2, 3}: two or three
// runs.
constexpr limits kRunCounts[4][3] = {
    {{1, 2}, {0, 0}, {0, 0}},
    {{1, 3}, {1, 1}, {0, 0}},
    {{2, 3}, {1, 2}, {0, 0}},
    {{2, 4}, {1, 2}, {1, 1}},
};
// Prize per run asked for, by level and match type; then the avoid task's time and prize and the reshuffle
// task's prize in points.
constexpr int32_t kRunPrize[4][3] = {{60, 0, 0}, {100, 200, 0}, {140, 260, 0}, {180, 300, 1000}};
constexpr uint32_t kAvoidTimeMs[4] = {20000, 15000, 10000, 10000};
constexpr int32_t kAvoidPrize[4] = {50, 100, 150, 150};
constexpr int32_t kReshufflePrize[4] = {400, 500, 600, 700};
// First station of each challenge level.
constexpr int kLevelStations[4] = {2, 6, 10, 16};

constexpr uint32_t kMsPerRunStep = 5000;
constexpr uint32_t kBaseTaskMs = 10000;
constexpr uint32_t kSecondGoalMs = 5000;
// A second goal asks for another number of runs than the first; this many draws settle it.
constexpr int kMaxGoalDraws = 100;
const PG50::TColor kRedTimer(1, 0, 0, 1);

// Keeps `level - 1` inside the four-row tables.
int clampLevel(int level) { return std::clamp(level, 1, 4); }

// The callers pass the highest wanted value as `high`, not one past it.
int32_t randRange(int low, int high) { return PG50::TPlatform::GetInstance()->RandRange(low, high); }

// Adds `amount` to the resource of `item` when it is a basic item, to the points otherwise.
void addPrize(resourceSet& prize, int item, int32_t amount, const char* error) {
    // Amounts add up, so two goals with non-basic items pay into the same points.
    if (!isBasicItem(item)) {
        prize.points += amount;
        return;
    }
    if (int32_t* field = resourceOfItem(prize, item))
        *field += amount;
    else
        writeLog(str::getFormatted(error, item), LOG_ERROR);
}

}  // namespace

quickTask::quickTask() {
    // init() ends in TS_WAITING, so the disabled state has to be set after it.
    init();
    // Nothing is scheduled until the play window creates a task.
    state_ = TS_DISABLED;
}

quickTask::~quickTask() { stopSounds(); }

int quickTask::challengeLevel(int station, bool gameFinished) {
    if (station < kFirstChallengeStation) return gameFinished ? kMinLevel : 0;
    int level = 0;
    // Counts the thresholds the station has reached: for station 9 these are 2 and 6, which makes
    // level 2.
    for (int first : kLevelStations)
        if (station >= first) ++level;
    return level;
}

// Goes back to an empty task in TS_WAITING. The bubble loses its sounds here but keeps its texts
// until setupLabels() replaces them.
void quickTask::init() {
    writeLog("QuickTask::init: start", LOG_INFO);
    stopSounds();
    state_ = TS_WAITING;
    info_ = taskInfo();
    comingSoundPlayed_ = 0;
    prizePaid_ = 0;
}

void quickTask::stopSounds() {
    if (comingSound_ && !comingSound_->IsDonePlaying()) comingSound_->Kill(0);
    comingSound_.reset();
    labels_.stopAllSounds();
}

// A station without a challenge returns before init(), so the state stays as it was. Without
// services_ the game counts as not finished.
void quickTask::setupAndCreateTask(int station, int itemCount, const std::vector<itemStyle>& styles) {
    writeLog("QuickTask::setupAndCreateTask: start", LOG_INFO);
    const int level = challengeLevel(station, services_ && services_->isGameFinished());
    if (level == 0) {
        writeLog(str::getFormatted("!E! TQuickTask::setupAndCreateTask: wrong station number: %d", station), LOG_ERROR);
        return;
    }
    // createTask() turns away a disabled object, so the state has to be TS_WAITING before the
    // call.
    init();
    createTask(level, itemCount, styles);
}

// `limit` 0 asks for the lower bound, another value for the upper one.
int quickTask::getMatchLimits(int level, int limit) {
    const limits& l = kMatchTypes[clampLevel(level) - 1];
    return limit == 0 ? l.min : l.max;
}

// A match type outside the table gives 0 for both bounds instead of reading past the row.
int quickTask::getMatchLimits(int matchType, int level, int limit) {
    if (matchType < MT_MATCH3 || matchType > MT_MATCH5P) return 0;
    const limits& l = kRunCounts[clampLevel(level) - 1][matchType - 1];
    return limit == 0 ? l.min : l.max;
}

// The match type is drawn before the count, whose bounds depend on it. The second goal needs the
// first one's item to be set and an `itemCount` of at least 2.
void quickTask::drawGoal(taskGoal& goal, int level, bool second, int itemCount) {
    if (second) {
        // Drawn among the items other than the first goal's, so the draw always ends.
        int item = randRange(1, itemCount - 1);
        // Steps over the first goal's item: with 4 items and the first goal on 2, the draws 1, 2,
        // 3 become 1, 3, 4.
        if (item >= info_.goal1.item.raw()) ++item;
        goal.item.set(item);
    } else {
        goal.item.set(randRange(1, itemCount));
    }
    goal.matchType.set(randRange(getMatchLimits(level, 0), getMatchLimits(level, 1)));
    const int mt = goal.matchType.raw();
    goal.count = static_cast<int8_t>(randRange(getMatchLimits(mt, level, 0), getMatchLimits(mt, level, 1)));
}

// Takes the first style of the wanted type that has a picture, so a style without one does not end
// the search. A missing picture is logged and its sprite stays empty.
void quickTask::findItemPictures(const std::vector<itemStyle>& styles, const char* error1, const char* error2,
                                 PG50::TSpriteRef& item1, PG50::TSpriteRef& item2) const {
    const int want1 = info_.goal1.item.raw();
    const int want2 = info_.goal2.item.raw();
    for (const itemStyle& style : styles) {
        // A goal with IT_NONE counts as found, so a one-goal task stops after its one picture.
        if ((want1 == IT_NONE || item1) && (want2 == IT_NONE || item2)) break;
        const int type = style.type.raw();
        if (type == want1 && !item1 && style.itemImageNormal) item1 = PG50::TSprite::Create(0, style.itemImageNormal);
        if (type == want2 && !item2 && style.itemImageNormal) item2 = PG50::TSprite::Create(0, style.itemImageNormal);
    }
    if (want1 != IT_NONE && !item1) writeLog(error1, LOG_ERROR);
    if (want2 != IT_NONE && !item2) writeLog(error2, LOG_ERROR);
}

// The time and the prize are worked out from the goals, and labels_ copies type, goals and
// amounts, so setupLabels() has to stay last. A wrong level is logged and treated as the highest,
// which keeps the table lookups in range.
void quickTask::createTask(int level, int itemCount, const std::vector<itemStyle>& styles) {
    if (isDisabled()) return;
    if (level < kMinLevel || level > kMaxLevel) {
        writeLog(str::getFormatted("!E! QuickTask::createTask: wrong incoming level number: %d", level), LOG_ERROR);
        level = kMaxLevel;
    }
    init();
    itemCount = std::min<int>(itemCount, static_cast<int>(styles.size()));
    if (itemCount < 1) {
        writeLog("!E! QuickTask::createTask: the level has no items for a task", LOG_ERROR);
        // init() has just set TS_WAITING; without this line an empty task would go on towards its
        // start.
        setState(TS_DISABLED);
        return;
    }

    // The draw runs over a range of type values and so leans on their order: levels 1 and 2 stop
    // at QT_RESHUFFLE, 3 and 4 go on to QT_MATCH_AVOID.
    const int highestType = level <= 2 ? QT_RESHUFFLE : QT_MATCH_AVOID;
    int type = randRange(QT_MATCH, highestType);
    // A reshuffle task has to come up twice in a row, which makes it rarer: among n equally likely
    // types, 1 in n * n instead of 1 in n.
    if (type == QT_RESHUFFLE) type = randRange(QT_MATCH, highestType);
    // Without a charge of the card the task could not be done, so it becomes a plain match.
    if (type == QT_RESHUFFLE && (!services_ || services_->weaponCharges(WTYPE(RESHUFFLE)) == 0)) type = QT_MATCH;
    // Two goals need two different items.
    if ((type == QT_TWO_MATCHES || type == QT_MATCH_AVOID) && itemCount < 2) type = QT_MATCH;
    info_.type.set(type);
    writeLog(str::getFormatted("QuickTask::createTask: task type: %d", type), LOG_INFO);

    PG50::TSpriteRef item1, item2;
    if (type != QT_RESHUFFLE) {
        taskGoal& g1 = info_.goal1;
        taskGoal& g2 = info_.goal2;
        if (type == QT_AVOID) {
            // For this type goal 1 holds the forbidden item, while its count is the number of runs
            // wanted with other items. The match type stays MT_NONE, as addPoint() does not look
            // at the run length here.
            g1.item.set(randRange(1, itemCount));
            writeLog(str::getFormatted("QuickTask::createTask: 1. task item type: %d", g1.item.raw()), LOG_INFO);
            g1.matchType = MT_NONE;
            g1.count = kAvoidOtherRuns;
            g2 = taskGoal();
        } else {
            // Two-goal tasks do not draw by the challenge level: two matches use the level 1 row,
            // one or two runs of type 1 for a goal, and match-and-avoid the level 2 row. The prize
            // still goes by the real level.
            const int e = type == QT_TWO_MATCHES ? 1 : type == QT_MATCH_AVOID ? 2 : level;
            drawGoal(g1, e, false, itemCount);
            writeLog(str::getFormatted("QuickTask::createTask: 1. task item type: %d", g1.item.raw()), LOG_INFO);
            writeLog(str::getFormatted("QuickTask::createTask: 1. task item match type: %d", g1.matchType.raw()),
                     LOG_INFO);
            writeLog(str::getFormatted("QuickTask::createTask: 1. task req. match number: %d", g1.count), LOG_INFO);
            if (type < QT_TWO_MATCHES) {
                g2 = taskGoal();
                writeLog("QuickTask::createTask: 2. task won't be used.", LOG_INFO);
            } else {
                // Draws the whole goal again, item included, until the counts differ. When the
                // draws run out the last one stands, even with an equal count.
                for (int draw = 0; draw < kMaxGoalDraws; ++draw) {
                    drawGoal(g2, e, true, itemCount);
                    if (g2.count != g1.count) break;
                }
                // The second goal is the forbidden item here. Its count of 0 adds no run time
                // below, and its prize comes from kAvoidPrize, not from the count.
                if (type == QT_MATCH_AVOID) g2.count = 0;
                writeLog(str::getFormatted("QuickTask::createTask: 2. task item type: %d", g2.item.raw()), LOG_INFO);
                writeLog(str::getFormatted("QuickTask::createTask: 2. task item match type: %d", g2.matchType.raw()),
                         LOG_INFO);
                writeLog(str::getFormatted("QuickTask::createTask: 2. task req. match number: %d", g2.count), LOG_INFO);
            }
        }
        findItemPictures(styles, "!E! QuickTask::createTask: can't get 1. item image!",
                         "!E! QuickTask::createTask: can't get 2. item image!", item1, item2);
    }

    const taskGoal& g1 = info_.goal1;
    const taskGoal& g2 = info_.goal2;
    if (type == QT_AVOID) {
        info_.taskTime = kAvoidTimeMs[level - 1];
    } else if (type == QT_RESHUFFLE) {
        info_.taskTime = kReshuffleTaskMs;
    } else {
        // Two runs of type 1 get 2 * 5000 * 1 + 10000 = 20000 ms. A second goal of one such run
        // adds 5000 + 5000, a forbidden item just the 5000.
        info_.taskTime = static_cast<uint32_t>(g1.count) * kMsPerRunStep * static_cast<uint32_t>(g1.matchType.raw()) +
                         kBaseTaskMs;
        if (g2.item.get() != IT_NONE)
            info_.taskTime += static_cast<uint32_t>(g2.count) * kMsPerRunStep *
                                  static_cast<uint32_t>(g2.matchType.raw()) +
                              kSecondGoalMs;
    }
    writeLog(str::getFormatted("QuickTask::createTask: time allowed for task: %d", static_cast<int>(info_.taskTime)),
             LOG_INFO);
    fillPrizeInfo(level);
    labels_.setupLabels(info_, std::move(item1), std::move(item2));
}

// Adds to info_.prize, which init() emptied, and reads the full counts, so it has to run before
// runs are taken off them. At level 2, two runs of type 1 pay 2 * 100 = 200.
void quickTask::fillPrizeInfo(int level) {
    const int d = clampLevel(level);
    const QT_TYPE::Value type = info_.type.get();
    if (type == QT_RESHUFFLE) {
        info_.prize.points = kReshufflePrize[d - 1];
        return;
    }
    const taskGoal& g1 = info_.goal1;
    const taskGoal& g2 = info_.goal2;
    auto runPrize = [d](const taskGoal& goal) {
        const int mt = goal.matchType.raw();
        // MT_NONE has no column in kRunPrize and pays 0.
        return mt >= MT_MATCH3 && mt <= MT_MATCH5P ? goal.count * kRunPrize[d - 1][mt - 1] : 0;
    };
    const int32_t first = type == QT_AVOID ? kAvoidPrize[d - 1] : runPrize(g1);
    addPrize(info_.prize, g1.item.raw(), first, "!E! QuickTask::fillPrizeInfo1: wrong item type: %d");
    if (type == QT_TWO_MATCHES || type == QT_MATCH_AVOID) {
        // The forbidden item earns the flat avoid prize, paid into its own resource when it is a
        // basic item.
        const int32_t second = type == QT_MATCH_AVOID ? kAvoidPrize[d - 1] : runPrize(g2);
        addPrize(info_.prize, g2.item.raw(), second, "!E! QuickTask::fillPrizeInfo2: wrong item type: %d");
    }
    const resourceSet& p = info_.prize;
    writeLog(str::getFormatted("QuickTask::fillPrizeInfo: prize:\npoints: %d\nfood: %d\nmoney: %d\nstone: %d\nwood: %d",
                               p.points, p.food, p.money, p.stone, p.wood),
             LOG_INFO);
}

// Picks the start so that the task can still finish inside the level. When the bounds are the
// wrong way round, or the last possible start lies before `minMs`, the challenge is disabled.
void quickTask::setActivationTime(uint32_t minMs, uint32_t maxMs, uint32_t levelTimeMs) {
    if (isDisabled()) return;
    writeLog("QuickTask::setActivationTime: start", LOG_INFO);
    if (maxMs < minMs) {
        writeLog(str::getFormatted("!E! quickTask::setActivationTime: minimum activation time is bigger than maximum! "
                                   "Min: %d .. Max: %d",
                                   static_cast<int>(minMs), static_cast<int>(maxMs)),
                 LOG_ERROR);
        setState(TS_DISABLED);
        return;
    }
    if (info_.type.get() == QT_NONE)
        writeLog("!E! quickTask::setActivationTime: createTask haven't been called yet", LOG_ERROR);
    // Two zeros take the default, without the check against the level time.
    if (minMs == 0 && maxMs == 0) {
        info_.activationTime = kDefaultActivationMs;
        return;
    }
    // Signed 64-bit, so a task longer than the level gives a negative value and not a huge one. A
    // level of 120000 ms and a task of 20000 ms leave 100000, less the end margin.
    const int64_t latest = static_cast<int64_t>(levelTimeMs) - info_.taskTime - kEndMarginMs;
    if (latest < static_cast<int64_t>(minMs)) {
        writeLog(str::getFormatted("quickTask::setActivationTime: not enough time to activate quickTask. min: %d, max: "
                                   "%d, task time: %d, level time: %d",
                                   static_cast<int>(minMs), static_cast<int>(maxMs), static_cast<int>(info_.taskTime),
                                   static_cast<int>(latest)),
                 LOG_INFO);
        setState(TS_DISABLED);
        return;
    }
    maxMs = static_cast<uint32_t>(std::min<int64_t>(maxMs, latest));
    info_.activationTime = static_cast<uint32_t>(randRange(static_cast<int>(minMs), static_cast<int>(maxMs)));
}

// From here on taskTime measures how long the result stays up, no longer the task; stepTimers()
// counts it down the same way. `logLine` may be null.
void quickTask::endTask(taskStates result, const char* logLine) {
    if (logLine) writeLog(logLine, LOG_INFO);
    state_ = result;
    info_.taskTime = kResultMs;
    labels_.setState(result);
}

// One call takes one branch: count down the wait, count down the task or the result, end a running
// task, or take the result down. A won task whose prize is not paid out yet matches none of them
// and stays up.
void quickTask::stepTimers(uint32_t elapsedMs, bool paused) {
    if (isDisabled() || paused) return;
    if (isWaiting()) {
        if (info_.activationTime < qt_labels::kShowBeforeStartMs) {
            labels_.showSeconds(info_.activationTime);
            // The flag limits the sound to once in a task. It is part of the record, so a resumed
            // task does not repeat it.
            if (!comingSoundPlayed_) {
                if (PG50::TSoundRef sound = PG50::TSound::Get(kComingSound, true)) comingSound_ = sound->Play(false, 0);
                comingSoundPlayed_ = 1;
            }
        }
        // With 10 ms left and 16 gone by the task starts, and the 6 ms over are not taken from its
        // time. With exactly 16 left the wait drops to 0 and the start comes at a later step.
        if (info_.activationTime < elapsedMs) {
            state_ = TS_ACTIVE;
            labels_.setState(state_);
            labels_.showSeconds(info_.taskTime);
            writeLog("quickTask::stepTimers: QT state set to active", LOG_INFO);
        } else {
            info_.activationTime -= elapsedMs;
            // The bubble appears with this value: it never shows the timer's name for a frame.
            if (info_.activationTime < qt_labels::kShowBeforeStartMs) labels_.showSeconds(info_.activationTime);
        }
    } else if (info_.taskTime >= elapsedMs) {
        // A tick sounds when a whole second is crossed and the old value was under 5: from 4100 to
        // 3900 ms, but not from 5000 to 4900. The result's time runs without ticks.
        const uint32_t before = info_.taskTime / 1000;
        info_.taskTime -= elapsedMs;
        if (!isFinished() && before < 5 && info_.taskTime / 1000 != before)
            if (PG50::TSoundRef sound = PG50::TSound::Get(kTickSound, true)) sound->Play(false, 0);
        labels_.showSeconds(info_.taskTime);
    } else if (isActive()) {
        // For the avoid task, time running out is a win, provided enough runs were made with other
        // items.
        if (info_.type.get() == QT_AVOID && info_.goal1.count <= 0)
            endTask(TS_SUCCESSFUL, "quickTask::stepTimers: QT finished, state set to successful");
        else if (info_.type.get() == QT_AVOID)
            endTask(TS_FAILED, nullptr);
        else
            endTask(TS_FAILED, "quickTask::stepTimers: QT finished, state set to failed");
    } else if (state_.get() == TS_FAILED || (isSuccessful() && prizePaid_)) {
        // The result has been shown long enough (and a prize counted out).
        writeLog("quickTask::stepTimers: QT finished, state set to disabled", LOG_INFO);
        // Goes through setState(), which also stops the sounds and hides the bubble.
        setState(TS_DISABLED);
    }
    // timerRed makes this happen once. As part of info_ it is saved too, and resumeTask() colours
    // the timer again from it.
    if (!info_.timerRed && info_.taskTime <= kRedTimerMs) {
        labels_.setTimerColour(kRedTimer);
        info_.timerRed = 1;
    }
}

namespace {

// A run of `runLength` items of `item` counts towards `goal` while the goal still wants runs.
bool goalTakes(const taskGoal& goal, ITYPE item, int runLength) {
    return item.raw() == goal.item.raw() && runFitsMatchType(goal.matchType, runLength) && goal.count > 0;
}

}  // namespace

// Tells whether addPoint() would take this run off a goal, without changing the task. The two have
// to follow the same rules.
bool quickTask::wouldCount(ITYPE item, int runLength) const {
    if (isDisabled() || isFinished()) return false;
    const taskGoal& g1 = info_.goal1;
    switch (info_.type.get()) {
        // Run length plays no part here: a run of another item counts until the count is down to
        // 0.
        case QT_AVOID: return item.raw() != g1.item.raw() && g1.count >= 1;
        case QT_MATCH:
        case QT_MATCH_AVOID: return goalTakes(g1, item, runLength);
        case QT_TWO_MATCHES: return goalTakes(g1, item, runLength) || goalTakes(info_.goal2, item, runLength);
        default: return false;
    }
}

// Tells whether addPoint() would end the task as failed. Tasks without a forbidden item lose by
// the clock alone, hence the false for them.
bool quickTask::wouldFail(ITYPE item, int runLength) const {
    if (isDisabled() || isFinished()) return false;
    const taskGoal& g1 = info_.goal1;
    switch (info_.type.get()) {
        case QT_AVOID: return item.raw() == g1.item.raw();
        // The run that completes the goal wins before the forbidden item is looked at.
        case QT_MATCH_AVOID:
            return item.raw() == info_.goal2.item.raw() && !(goalTakes(g1, item, runLength) && g1.count == 1);
        default: return false;
    }
}

// Counts the goals down and ends the task when nothing is left to do. The avoid task is the
// exception: its win waits for the clock in stepTimers(). An empty item is logged and then handled
// like the others.
void quickTask::addPoint(ITYPE item, int runLength) {
    if (isDisabled() || isFinished()) return;
    if (item.get() == IT_NONE) writeLog("!E! quickTask::addPoint: How can be the itemType empty??", LOG_ERROR);
    taskGoal& g1 = info_.goal1;
    taskGoal& g2 = info_.goal2;
    switch (info_.type.get()) {
        case QT_RESHUFFLE: return;
        case QT_AVOID:
            if (item.raw() == g1.item.raw())
                endTask(TS_FAILED, nullptr);
            else if (g1.count >= 1)
                --g1.count;
            return;
        case QT_MATCH:
        case QT_TWO_MATCHES:
        case QT_MATCH_AVOID: break;
        default: return;
    }
    const bool twoMatches = info_.type.get() == QT_TWO_MATCHES;
    if (goalTakes(g1, item, runLength)) {
        --g1.count;
        // The bubble gets the new count before endTask() switches it to the result, since the
        // count texts belong to the active state.
        labels_.setMatchNumber(g1.count, 0);
        if (!twoMatches && g1.count == 0) {
            endTask(TS_SUCCESSFUL, "quickTask::addPoint4_1: QT finished, state set to successful");
            return;
        }
    }
    // drawGoal() gives the two goals different items, so a run lowers one of the two counts at
    // most.
    if (twoMatches && goalTakes(g2, item, runLength)) {
        --g2.count;
        labels_.setMatchNumber(g2.count, 1);
    }
    // Won once both goals are done, whichever was done last.
    if (twoMatches && g1.count == 0 && g2.count == 0) {
        endTask(TS_SUCCESSFUL, "quickTask::addPoint4_2: QT finished, state set to successful");
        return;
    }
    // A run that completed the first goal has already returned above as a win.
    if (info_.type.get() == QT_MATCH_AVOID && item.raw() == g2.item.raw()) endTask(TS_FAILED, nullptr);
}

// One use of the reshuffle card wins the whole task; other cards and task types change nothing.
void quickTask::weaponUsed(WTYPE w) {
    // Once the task has ended, another use of the card wins nothing more.
    if (isDisabled() || isFinished()) return;
    if (info_.type.get() == QT_RESHUFFLE && w.get() == RESHUFFLE)
        endTask(TS_SUCCESSFUL, "quickTask::weaponUsed: QT finished, state set to successful");
}

// Takes up to 2 of each kind out of the remaining prize. The prize counts as paid when a call
// finds no kind with 2 or more: 5 goes out as 2, 2, 1 and the third call sets prizePaid_; 4 goes
// out as 2, 2, and the third call pays nothing and sets it.
resourceSet quickTask::getSomePoints() {
    resourceSet paid;
    if (!isSuccessful()) {
        writeLog("!E! quickTask::getSomePoints: wrong state! QT should be finished by now.", LOG_ERROR);
        return paid;
    }
    bool more = false;
    // `left` and `out` are walked with one index, so their fields have to stand in the same order.
    int32_t* const left[] = {&info_.prize.points, &info_.prize.food, &info_.prize.money, &info_.prize.stone,
                             &info_.prize.wood};
    int32_t* const out[] = {&paid.points, &paid.food, &paid.money, &paid.stone, &paid.wood};
    for (size_t i = 0; i < 5; ++i) {
        if (*left[i] >= 2) {
            *out[i] = 2;
            *left[i] -= 2;
            more = true;
        } else if (*left[i] == 1) {
            *out[i] = 1;
            *left[i] = 0;
        }
    }
    if (!more) {
        prizePaid_ = 1;
        labels_.stopCountingSound();
    }
    return paid;
}

// Hands over what is left, so amounts already counted out are not paid twice. The state is checked
// by payWholePrize(), not here.
resourceSet quickTask::takeWholePrize() {
    const resourceSet whole = info_.prize;
    info_.prize = resourceSet();
    prizePaid_ = 1;
    labels_.stopCountingSound();
    return whole;
}

// services_ is checked before getSomePoints() runs, so no amount leaves the prize without a place
// to go.
void quickTask::payPrizeStep() {
    if (isSuccessful() && services_) services_->addEarnings(getSomePoints());
}

void quickTask::payWholePrize() {
    if (isSuccessful() && services_) services_->addEarnings(takeWholePrize());
}

// The counterpart of resumeTask(), which builds the bubble again from these values. A prize partly
// counted out is saved as the rest still due.
quickTaskRecord quickTask::getCoreRecord() const {
    quickTaskRecord record;
    record.state = state_;
    record.info = info_;
    record.comingSoundPlayed = comingSoundPlayed_;
    record.prizePaid = prizePaid_;
    return record;
}

// init() comes first, as it would wipe the restored values.
void quickTask::resumeTask(const quickTaskRecord& saved, const std::vector<itemStyle>& styles) {
    writeLog("QuickTask::resumeTask", LOG_INFO);
    init();
    prizePaid_ = saved.prizePaid;
    comingSoundPlayed_ = saved.comingSoundPlayed;
    state_ = saved.state;
    info_ = saved.info;
    PG50::TSpriteRef item1, item2;
    if (info_.type.get() != QT_RESHUFFLE)
        findItemPictures(styles, "!E! QuickTask::resumeTask: can't get 1. item image!",
                         "!E! QuickTask::resumeTask: can't get 2. item image!", item1, item2);
    // A two-goal task with one goal done goes on as the one-line bubble it was: the bubble is set up with
    // both goals open and then told of the one that is done.
    taskInfo shown = info_;
    const bool twoMatches = isActive() && info_.type.get() == QT_TWO_MATCHES;
    // The row of the finished goal, or -1 when there is none to replay.
    const int doneRow = !twoMatches ? -1 : info_.goal1.count == 0 ? 0 : info_.goal2.count == 0 ? 1 : -1;
    // setMatchNumber() goes over to the one line when both counts are above 0, so the finished
    // goal is passed as 1 and set to 0 below. `shown` is a copy; info_ keeps the true 0.
    if (doneRow == 0) shown.goal1.count = 1;
    if (doneRow == 1) shown.goal2.count = 1;
    labels_.setupLabels(shown, std::move(item1), std::move(item2));
    if (isActive() || isFinished()) {
        // Has to come before setMatchNumber(), which copies the row texts that this call fills in.
        labels_.setState(state_);
        if (doneRow >= 0) labels_.setMatchNumber(0, doneRow);
        labels_.showSeconds(info_.taskTime);
    } else if (isWaiting() && info_.activationTime < qt_labels::kShowBeforeStartMs) {
        labels_.showSeconds(info_.activationTime);
    }
    // Comes after setupLabels(), which makes a new black timer text.
    if (info_.timerRed) labels_.setTimerColour(kRedTimer);
}

// Changes the state here and in the bubble together. Unlike endTask() it leaves taskTime alone;
// TS_WAITING is just stored.
void quickTask::setState(taskStates state) {
    state_ = state;
    switch (state.get()) {
        case TS_DISABLED:
            // Nothing of an ended challenge goes on sounding (a counting loop in particular).
            stopSounds();
            labels_.disable();
            break;
        case TS_ACTIVE:
        case TS_SUCCESSFUL:
        case TS_FAILED: labels_.setState(state); break;
        default: break;
    }
}

// Reaches the coming sound and the two that labels_ keeps. The ticks are not kept, so a tick under
// way plays out.
void quickTask::pauseSounds(bool paused) {
    if (comingSound_ && !comingSound_->IsDonePlaying()) comingSound_->Pause(paused, 0.2f);
    labels_.pauseSounds(paused);
}

// labels_ needs the time left to decide whether a waiting bubble is up yet.
void quickTask::Draw() {
    if (isDisabled()) return;
    labels_.Draw(info_.activationTime);
}

}  // namespace veltrana
