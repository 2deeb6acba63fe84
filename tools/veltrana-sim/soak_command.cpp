// The "soak" command: plans each run from its seed, plays it in a child process (a crash ends only that
// run, and every run starts from a fresh process as the game does), checks the board after every step
// and prints one JSON summary.
#include "soak_command.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "board/board.h"
#include "board/board_rules.h"
#include "base/str.h"
#include "play/game.h"
#include "json_writer.h"
#include "play_bot.h"
#include "replay_run.h"
#include "sim_args.h"
#include "powerups/weapons.h"
#include "progress/userdata.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace fs = std::filesystem;

namespace veltrana::sim {

namespace {

// One pass of the run's loop plays one frame and adds this to its clock. The times in plans, waits
// and findings are therefore game time counted in steps, not time on the wall.
constexpr int64_t kFrameMs = TGame::kStepMs;
// A dialog the run waits for (the pause menu, the main menu after quitting) comes within a few frames.
constexpr int64_t kDialogWaitMs = 5000;

// A bijective mix of 64 bits: the xor-shifts and the odd multipliers can all be undone, so two
// different inputs never give the same output. The arithmetic is unsigned and wraps by definition.
uint64_t splitmix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Positions are floats that have been through animation, so an exact comparison would be too
// strict. Less than half a unit on both axes counts as the same place.
bool sameCellPosition(PG50::TVec2 a, PG50::TVec2 b) {
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f;
}

std::string cellText(int col, int row) { return "(" + std::to_string(col) + ", " + std::to_string(row) + ")"; }

bool isPlayfieldTile(int tileType) { return tileType != TT_NONE && tileType != TT_BORDER; }

}  // namespace

// The run seed depends on the soak seed and the index alone, so the number of jobs and the order
// in which children finish do not change which levels are played. Within one soak seed different
// indices give different run seeds, because the sums differ and splitmix64 keeps them apart.
uint64_t soakRunSeed(uint64_t soakSeed, int64_t index) {
    return splitmix64(soakSeed * 0x100000001b3ULL + static_cast<uint64_t>(index));
}

// The order of the draws is part of what a run seed means. A draw added or moved in the middle
// shifts all the later ones, and a seed noted from an earlier summary would then replay another
// run. The plain remainder keeps the result the same across standard libraries, which
// std::uniform_int_distribution does not promise.
soakPlan planSoakRun(uint64_t runSeed) {
    std::mt19937_64 draw(runSeed);
    auto below = [&draw](uint64_t n) { return static_cast<int64_t>(draw() % n); };
    soakPlan plan;
    plan.seed = runSeed;
    // One draw covers all levels evenly. The quotient is the station and the remainder the level
    // in it: with ten levels to a station, 37 would be station 3, level 7, both counted from zero.
    const int global = static_cast<int>(below(kStationCount * kLevelsPerStation));
    plan.station = global / kLevelsPerStation;
    plan.level = global % kLevelsPerStation;
    // below(1101) gives 0 to 1100, so the pace lies between 400 and 1500 ms, both ends included.
    // The + 1 on the charges likewise makes the full maximum reachable.
    plan.paceMs = static_cast<int32_t>(400 + below(1101));
    for (int w = 1; w < kWeaponTypeCount; ++w) plan.charges[w] = static_cast<uint8_t>(below(maxWeaponCharges[w] + 1));
    // The thresholds are cumulative, so the shares are the differences: 30 in 100 play, 20 pause,
    // 15 restart, 20 leave and 15 reboot. A draw of 64 still restarts, 65 leaves.
    const int64_t action = below(100);
    plan.action = action < 30   ? soakAction::kPlay
                  : action < 50 ? soakAction::kPause
                  : action < 65 ? soakAction::kRestart
                  : action < 85 ? soakAction::kLeave
                                : soakAction::kReboot;
    // From 3000 to 90000 ms, and a pause from 500 to 20000 ms. Both are drawn whatever the action
    // is, so the number of draws does not depend on it.
    plan.actionAtMs = 3000 + below(87001);
    plan.pauseMs = 500 + below(19501);
    return plan;
}

// The kind of a finding is its text up to the first colon: "lock: item flag 2 on ..." and "lock:
// item flag 0 on ..." are one kind, and the first one stays with its time. A new message needs a
// fixed word before its colon, with the changing numbers after it, or a lasting fault would add a
// finding at each step.
void boardWatch::report(int64_t nowMs, const std::string& what) {
    for (const finding& f : findings_)
        if (f.what.compare(0, f.what.find(':'), what, 0, what.find(':')) == 0) return;   // once per kind
    findings_.push_back(finding{nowMs, what});
}

// Call this while the level's clock is still full, because the remaining time read here becomes
// the level's whole allowance. Findings made earlier in the run are kept.
void boardWatch::levelStarted(const TGame& game, int64_t nowMs) {
    levelStartMs_ = nowMs;
    levelMs_ = game.levelRun().remainingTime;
    lastInputMs_ = nowMs;
    busySinceInputMs_ = 0;
    earned = game.levelRun().earnings;
}

// Measured on the run's own clock, which also advances under dialogs and in the menus, so a pause
// uses up part of the overtime.
bool boardWatch::overdue(int64_t nowMs) const { return nowMs - levelStartMs_ > levelMs_ + kLevelOvertimeMs; }

// Must be called no more than once per step, because the busy time below grows by one frame length
// with each call.
void boardWatch::check(const TGame& game, int64_t nowMs, bool covered) {
    // A running power-up moves items that keep their flags and the play window settles the board when it
    // ends, so the item checks wait for that; every tile it wears is counted at once, power-up or not.
    const bool powerUpRunning = game.powerUps().active || game.powerUps().done;
    // The game keeps its count up to date as tiles are hit, while tileHitsLeft() is asked afresh
    // here. The two must agree at every step, not just when the board rests.
    if (game.levelRun().remainingTiles != tileHitsLeft())
        report(nowMs, "tile count: " + std::to_string(game.levelRun().remainingTiles) + " remaining, the tiles need " +
                          std::to_string(tileHitsLeft()));
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const boardCell& cell = board[col][row];
            const int tile = cell.tile.type.raw(), flag = cell.item.flag.raw();
            const bool hasItem = cell.item.type.get() != IT_NONE;
            if (hasItem && !isPlayfieldTile(tile))
                report(nowMs, "item without a tile: item " + std::to_string(cell.item.type.raw()) + " at " +
                                  cellText(col, row));
            // The comparison works in both directions: an item not flagged as locked on a lock
            // tile is reported, and so is a locked item on any other tile.
            if (hasItem && isLockTile(tile) != (flag == IF_LOCKED))
                report(nowMs, "lock: item flag " + std::to_string(flag) + " on tile " + std::to_string(tile) + " at " +
                                  cellText(col, row));
            // Items with other flags may be on their way somewhere, so a sprite away from its cell
            // is expected for them and not checked.
            if (hasItem && (flag == IF_IDLE || flag == IF_LOCKED) && !powerUpRunning) {
                if (!cell.item.sprite)
                    report(nowMs, "idle item without a sprite: at " + cellText(col, row));
                else if (!sameCellPosition(cell.item.sprite->GetDrawSpec().GetPosition(), cell.pos))
                    report(nowMs, "idle sprite off its cell: at " + cellText(col, row));
            }
        }
    }
    auto outside = [](boardPos p) { return !isTableCell(p.col, p.row); };
    for (const fallData& fall : game.animations().falldata)
        if (outside(fall.place)) report(nowMs, "fall list: cell " + cellText(fall.place.col, fall.place.row));
    for (const auto* list : {&game.animations().fadeInData, &game.animations().fadeOutData})
        for (const fadeData& fade : *list)
            if (outside(fade.place)) report(nowMs, "fade list: cell " + cellText(fade.place.col, fade.place.row));
    // The two cells are looked at just while a swap is active; outside one, whatever they hold is
    // ignored.
    if (game.animations().swapData.active && (outside(game.animations().swapData.item1) || outside(game.animations().swapData.item2)))
        report(nowMs, "swap: cells " + cellText(game.animations().swapData.item1.col, game.animations().swapData.item1.row) + " and " +
                          cellText(game.animations().swapData.item2.col, game.animations().swapData.item2.row));

    // A dialog over the board holds its steps, so only uncovered steps count towards coming to rest.
    if (game.isBoardBusy() && !covered) {
        // This is a sum of busy steps since the last input, not one unbroken stretch: steps at
        // rest or under a dialog neither add to it nor clear it.
        busySinceInputMs_ += kFrameMs;
        if (busySinceInputMs_ > kRestMs)
            report(nowMs, "rest: the board is still busy " + std::to_string(busySinceInputMs_ / 1000) +
                              " s after the last input");
    }
    // A stamp from this step or the one before passes the test, one from two steps ago does not.
    // The loop acts after the check, so an input is normally seen here one step later, and the
    // count starts again from there.
    if (nowMs - lastInputMs_ < kFrameMs * 2) busySinceInputMs_ = 0;

    // Within one start of a level no earning may go down. The two arrays and the names must keep
    // the same order, since they are matched by index.
    const resourceSet& now = game.levelRun().earnings;
    const int32_t before[] = {earned.points, earned.food, earned.money, earned.stone, earned.wood};
    const int32_t after[] = {now.points, now.food, now.money, now.stone, now.wood};
    static const char* const kNames[] = {"points", "food", "money", "stone", "wood"};
    for (int i = 0; i < 5; ++i)
        if (after[i] < before[i])
            report(nowMs, std::string("earnings: ") + kNames[i] + " fell from " + std::to_string(before[i]) + " to " +
                              std::to_string(after[i]));
    // The baseline moves even after a fall, so the next step is compared with the new, lower
    // value.
    earned = now;
}

namespace {

// The defaults describe a run that never got going, which is what the early return in play() hands
// back together with its error.
struct runOutcome {
    bool ran = false;
    bool completed = false;
    int powerUps = 0;   // power-up buttons pressed
    std::vector<boardWatch::finding> findings;
    std::string error;
};

PG50::TWindow* findNamed(PG50::TWindow* window, const char* name) {
    return window ? window->GetChildWindow(name) : nullptr;
}

// One run, in the calling process.
class soakRun {
public:
    // planSoakRun feeds the bare seed to the same kind of generator. The xor gives the choices
    // made while playing a stream of their own, so they do not repeat the numbers that shaped the
    // plan.
    soakRun(const soakPlan& plan, const std::string& dataDir)
        : plan_(plan), dataDir_(dataDir), draw_(plan.seed ^ 0x5eedf00dULL) {}

    // Owns the user folder from start to end: it is made here, handed to each boot by name so that
    // a reboot finds the saved progress, and removed here, since the engine keeps a folder it was
    // given.
    runOutcome play() {
        std::string pattern = (fs::temp_directory_path() / "veltrana-soak-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
        // path afterwards.
        if (!::mkdtemp(pattern.data())) {
            out_.error = "cannot make a temporary user folder";
            return out_;
        }
        userDir_ = pattern;
        if (boot() && session_->open([this](userData& progress) { giveCharges(progress); })) {
            out_.ran = true;
            watch_.levelStarted(*session_->game(), nowMs_);
            loop();
        } else if (session_ && out_.error.empty()) {
            out_.error = session_->error();
        }
        // The session has to end before the folder is deleted, or a running engine would lose its
        // files or write new ones behind the removal.
        session_.reset();
        std::error_code ec;
        fs::remove_all(userDir_, ec);
        out_.findings = watch_.findings();
        return out_;
    }

private:
    // A run moves from kWaiting to kOpening once the pause menu is asked for, then to kPaused,
    // kRestarting or kLeaving by its action, and ends in kDone. A step that waits too long for its
    // dialog also goes to kDone, after which the bot plays the level on.
    enum class stage { kWaiting, kOpening, kPaused, kRestarting, kLeaving, kDone };

    bool boot() {
        engineOptions options;
        options.dataDir = dataDir_;
        // The first boot uses the run seed itself and a reboot the seed plus one, so the second
        // engine does not repeat the first one's randomness but can still be reproduced.
        options.seed = plan_.seed + boots_;
        options.userDir = userDir_;
        // The old session must be gone before the new one is built. The assignment below alone
        // would construct the new one first, and two sessions would briefly share one user folder.
        session_.reset();
        // The first boot moves the player on to the planned level; a reboot finds them where they left it.
        if (boots_ == 0)
            session_ = std::make_unique<levelSession>(options, plan_.station, plan_.level);
        else
            session_ = std::make_unique<levelSession>(options);
        ++boots_;
        if (!session_->error().empty()) {
            out_.error = session_->error();
            return false;
        }
        session_->recordDraws(false);
        return true;
    }

    // Runs just for the first open. The one after leaving or rebooting passes no callback, so the
    // player comes back with what was saved and not with a fresh set.
    void giveCharges(userData& progress) {
        for (int w = 1; w < kWeaponTypeCount; ++w) {
            if (plan_.charges[w] == 0) continue;
            progress.unlockWeapon(WTYPE(w));
            for (int i = 0; i < plan_.charges[w]; ++i) progress.addWeaponCharge(WTYPE(w));
        }
        progress.saveWeaponRelatedInfo();
    }

    // Sends a click on the middle of the button, as a player would, instead of calling its
    // handler. The click goes through the session's input, so its effect shows in a later frame.
    // Returns false, with nothing clicked, when there is no such window.
    bool clickChild(PG50::TModalWindow* top, const char* name) {
        PG50::TWindow* button = findNamed(top, name);
        if (!button) return false;
        const PG50::TRect r = button->GetScreenRect();
        session_->click(PG50::TVec2(static_cast<float>(r.x1 + r.x2) / 2.0f, static_cast<float>(r.y1 + r.y2) / 2.0f));
        watch_.input(nowMs_);
        return true;
    }

    // The action's next step; true while the action drives the run (the bot's own play waits).
    bool stepAction(TGame* game, PG50::TModalWindow* top, bool covered) {
        const std::string topName = top ? top->GetName().std_str() : std::string();
        switch (stage_) {
            case stage::kWaiting:
                if (plan_.action == soakAction::kPlay) {
                    stage_ = stage::kDone;
                    return false;
                }
                // The planned time is the earliest moment, not the exact one: if a dialog covers
                // the board at that point, the action waits for the first uncovered step. A level
                // that has ended by then gets no action.
                if (!game || covered || game->levelRun().gameEnded || nowMs_ - levelOpenedMs_ < plan_.actionAtMs) return false;
                session_->windows()->GetScript()->DoLuaString("pauseButtonPressed()", -1, 0);
                watch_.input(nowMs_);
                stage_ = stage::kOpening;
                stageMs_ = nowMs_;
                return true;
            case stage::kOpening:
                if (topName != TGame::kPauseMenuName) {
                    // The level may not let the player leave now: the run just plays on.
                    if (nowMs_ - stageMs_ > kDialogWaitMs) stage_ = stage::kDone;
                    // On the step that gives up this is false, so the bot may act in that same
                    // step.
                    return nowMs_ - stageMs_ <= kDialogWaitMs;
                }
                // The clock starts again when the menu is seen, so the pause length and the next
                // time limit do not include the wait for the menu.
                stageMs_ = nowMs_;
                if (plan_.action == soakAction::kPause) {
                    stage_ = stage::kPaused;
                } else if (plan_.action == soakAction::kRestart) {
                    clickChild(top, "restart");
                    stage_ = stage::kRestarting;
                } else {
                    clickChild(top, "quit");
                    stage_ = stage::kLeaving;
                }
                return true;
            case stage::kPaused:
                // Returning true for the whole pause keeps the loop from reaching pressDialog(),
                // which would answer the menu before its time.
                if (nowMs_ - stageMs_ < plan_.pauseMs) return true;
                clickChild(top, "resume");
                stage_ = stage::kDone;
                return true;
            case stage::kRestarting:
                // The stage does not end here. The loop watches for the click to go through and
                // the dialog to close, and then starts the watch anew.
                if (topName == "restartDialog") {
                    clickChild(top, "restartLevel");
                    restartClicked_ = true;
                    return true;
                }
                if (nowMs_ - stageMs_ > kDialogWaitMs) stage_ = stage::kDone;
                return true;
            case stage::kLeaving:
                if (game) {
                    if (nowMs_ - stageMs_ > kDialogWaitMs) {
                        watch_.input(nowMs_);
                        stage_ = stage::kDone;
                    }
                    return true;
                }
                // The play window being gone is not enough: pending input and any further window
                // have to be finished before the level is opened again.
                if (session_->inputPending() || session_->windows()->GetModalCount() > 1) return true;
                // For a plain leave the short circuit skips boot() and the same session goes on. A
                // reboot destroys the session, so the window and game pointers the loop fetched in
                // this pass are dead afterwards. Returning true makes the loop start its next pass
                // without touching them.
                if (plan_.action == soakAction::kReboot && !boot()) {
                    out_.error = "the game did not start again: " + out_.error;
                    stage_ = stage::kDone;
                    return true;
                }
                session_->open();
                watch_.input(nowMs_);
                stage_ = stage::kDone;
                return true;
            case stage::kDone:
                return false;
        }
        return false;
    }

    void loop() {
        int64_t idleMs = 0;
        while (true) {
            session_->frame();
            // The clock and the windows are read after the frame, so they describe the board as
            // that step left it. The window manager is fetched again in each pass because a reboot
            // replaces the session.
            nowMs_ += kFrameMs;
            PG50::TWindowManager& windows = *session_->windows();
            PG50::TModalWindow* top = windows.GetTopModalWindow();
            const bool covered = top != windows.GetScreenWindow();
            TGame* game = session_->gameOnScreen();
            // The restart has run once its click is through and the dialog is gone: a new start of the level,
            // earnings and clock from zero.
            if (stage_ == stage::kRestarting && restartClicked_ && !session_->inputPending() && !covered && game) {
                // This has to come before the check below: the restarted level's earnings are back
                // at zero and would otherwise be reported as a fall.
                watch_.levelStarted(*game, nowMs_);
                levelOpenedMs_ = nowMs_;
                stage_ = stage::kDone;
            }
            // Placed ahead of all the early continues, so the board is also checked while clicks
            // are pending, under dialogs and during the action.
            if (game) watch_.check(*game, nowMs_, covered);
            if (watch_.overdue(nowMs_)) {
                watch_.input(nowMs_);
                out_.findings = watch_.findings();
                reportOverdue();
                return;
            }
            if (!out_.error.empty()) return;
            // Nothing new is decided until the earlier clicks are through, so the two clicks of a
            // move cannot be mixed with another input.
            if (session_->inputPending()) continue;
            if (stepAction(game, top, covered)) continue;
            if (!game) {
                // Out of the play window without meaning to be (a dialog's first button led there).
                if (nowMs_ - lastGameMs_ > kDialogWaitMs) {
                    out_.error = "the play window closed";
                    return;
                }
                continue;
            }
            lastGameMs_ = nowMs_;
            if (covered) {
                idleMs = 0;
                if (top->GetName() == TGame::kGameOverName) {
                    // The game-over window is the one way to a completed run; the other exits from
                    // this loop leave the flag false.
                    out_.completed = true;
                    return;
                }
                if (session_->pressDialog()) watch_.input(nowMs_);
                continue;
            }
            if (game->isBoardBusy() || game->levelRun().gameEnded) {
                idleMs = 0;
                continue;
            }
            idleMs += kFrameMs;
            // The board must have been uncovered and at rest for the whole pace; a dialog or a
            // busy step sets the count back to zero. If there is then neither a power-up nor a
            // move, the count stays, and both are tried again on the next step.
            if (idleMs < plan_.paceMs) continue;
            if (firePowerUp(*game)) {
                idleMs = 0;
                continue;
            }
            if (const std::optional<botMove> move = chooseMove(*game)) {
                session_->click(board[move->first.col][move->first.row].pos);
                session_->click(board[move->second.col][move->second.row].pos);
                watch_.input(nowMs_);
                idleMs = 0;
            }
        }
    }

    // Now and then, instead of a move, one of the power-ups the player holds is fired as a player fires it:
    // its button, then (for one that is aimed) a click on a cell of the playfield.
    bool firePowerUp(TGame& game) {
        userData* progress = userData::GetInstance();
        // About one call in four goes on. The draw is spent even when no power-up is held, so the
        // sequence of choices depends on the number of calls and not on the player's stock at this
        // point.
        if (!progress || draw_() % 4 != 0) return false;
        std::vector<int> held;
        for (int w = EARTHQUAKE; w <= FREEZETIME; ++w)
            if (progress->isWeaponUnlocked(WTYPE(w)) && progress->getWeaponCharges(WTYPE(w)) > 0) held.push_back(w);
        if (held.empty()) return false;
        const int w = held[draw_() % held.size()];
        session_->windows()->GetScript()->DoLuaString(PG50::str::getFormatted("weaponButtonPushed(%d)", w), -1, 0);
        watch_.input(nowMs_);
        // The button may have been refused, or the power-up may need no target. The board is
        // clicked just when the game now waits for a position for this very power-up; otherwise
        // the click could start a swap.
        if (game.powerUps().active && game.bonuses().weaponWaitingForPosition.raw() == w && Weapons::isTargeted(w)) {
            std::vector<boardPos> cells;
            for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col)
                for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row)
                    if (isPlayfieldTile(board[col][row].tile.type.raw())) cells.push_back(boardPos{col, row});
            if (!cells.empty()) {
                const boardPos target = cells[draw_() % cells.size()];
                session_->click(board[target.col][target.row].pos);
            }
        }
        // Counts button presses, whether or not the game took them up.
        out_.powerUps += 1;
        return true;
    }

    void reportOverdue() {
        out_.findings.push_back(boardWatch::finding{
            nowMs_, "level end: the level did not end within its time plus " +
                        std::to_string(boardWatch::kLevelOvertimeMs / 60000) + " minutes"});
    }

    soakPlan plan_;
    std::string dataDir_;
    std::string userDir_;
    std::unique_ptr<levelSession> session_;
    int boots_ = 0;
    boardWatch watch_;
    runOutcome out_;
    int64_t nowMs_ = 0;
    int64_t levelOpenedMs_ = 0;
    int64_t lastGameMs_ = 0;
    stage stage_ = stage::kWaiting;
    int64_t stageMs_ = 0;
    bool restartClicked_ = false;
    std::mt19937_64 draw_;   // the run's own choices while it plays
};

// The child's report to the parent, one line each: "F stepMs what", "E error", "P power-up buttons
// pressed", then "D completed ran".
void writeOutcome(int fd, const runOutcome& outcome) {
    std::string text;
    for (const boardWatch::finding& f : outcome.findings) {
        std::string what = f.what;
        // The report is split at line ends, so a newline inside a finding would cut it short and
        // leave the rest as a line of its own.
        for (char& c : what)
            if (c == '\n') c = ' ';
        text += "F " + std::to_string(f.stepMs) + " " + what + "\n";
    }
    if (!outcome.error.empty()) text += "E " + outcome.error + "\n";
    text += "P " + std::to_string(outcome.powerUps) + "\n";
    // Written last on purpose of the protocol: its presence tells collect() that everything before
    // it arrived.
    text += std::string("D ") + (outcome.completed ? "1" : "0") + (outcome.ran ? " 1" : " 0") + "\n";
    // write may take part of the text, so the loop goes on from where it stopped. If it fails, the
    // "D" line is missing and the parent counts the run as crashed.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

struct soakOptions {
    int64_t runs = 100;
    uint64_t seed = 1;
    std::string dataDir;
    int jobs = 1;
    // An optional and not a special number, because zero is a valid run seed. When it is set, runs
    // and seed are not used.
    std::optional<uint64_t> replay;
};

// The parent's side of one run: the process, the read end of its pipe and the report text received
// so far. Copies share the descriptor, which finishChild closes once.
struct child {
    pid_t pid = -1;
    int fd = -1;
    soakPlan plan;
    std::string text;
};

struct summary {
    int64_t runs = 0;
    int64_t completed = 0;
    int64_t crashes = 0;
    std::vector<std::vector<jsonMember>> violations;
};

void addViolation(summary& s, const soakPlan& plan, int64_t stepMs, const std::string& what) {
    // The seed is written as text because many JSON readers keep numbers as doubles, exact just up
    // to 2^53. As text all 64 bits survive and can be passed to --replay.
    s.violations.push_back({{"seed", std::to_string(plan.seed)},
                            {"level", static_cast<int64_t>(globalLevelIndex(plan.station, plan.level))},
                            {"stepMs", stepMs},
                            {"what", what}});
}

// Reads a finished child's report into the summary; a child that ended without one crashed.
void collect(summary& s, const child& c, int status) {
    s.runs += 1;
    std::istringstream lines(c.text);
    std::string line;
    bool done = false;
    std::string powerUps = "0";
    while (std::getline(lines, line)) {
        if (line.rfind("F ", 0) == 0) {
            // In "F 4500 swap: cells ..." the search from index 2 finds the space at 6; the number
            // is read from index 2 up to it and the text starts at 7. A time of -1, used for a
            // replay finding, is read the same way.
            const size_t space = line.find(' ', 2);
            addViolation(s, c.plan, std::strtoll(line.c_str() + 2, nullptr, 10),
                         space == std::string::npos ? std::string() : line.substr(space + 1));
        } else if (line.rfind("E ", 0) == 0) {
            addViolation(s, c.plan, -1, "run: " + line.substr(2));
        } else if (line.rfind("P ", 0) == 0) {
            powerUps = line.substr(2);
        } else if (line.rfind("D ", 0) == 0) {
            done = true;
            if (line.size() > 2 && line[2] == '1') s.completed += 1;
        }
    }
    // A complete report is not enough: a process that dies while shutting down has sent its "D"
    // line but did not exit with 0. A crash is counted and also listed as a violation, with no
    // step time.
    if (!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        s.crashes += 1;
        const std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                    : "exit status " + std::to_string(WEXITSTATUS(status));
        addViolation(s, c.plan, -1, "crash: the run ended with " + how);
    }
    // Indexed by the numeric value of soakAction, so the order must follow that enum. The progress
    // line goes to the error stream, which leaves standard output to the JSON, and its run number
    // is the order of finishing.
    static const char* const kActions[] = {"play", "pause", "restart", "leave", "reboot"};
    std::cerr << "soak: run " << s.runs << ": seed " << c.plan.seed << ", level "
              << globalLevelIndex(c.plan.station, c.plan.level) << ", " << kActions[static_cast<int>(c.plan.action)]
              << " at " << c.plan.actionAtMs << " ms, " << powerUps << " power-up buttons pressed"
              << (done ? "" : ", crashed") << "\n";
}

bool parseOptions(const std::vector<std::string>& args, soakOptions& options) {
    argReader reader(args);
    while (reader.next()) {
        const std::string& arg = reader.arg();
        uint64_t n = 0;
        if (arg == "--runs") {
            if (!reader.number(uint64_t{1}, uint64_t{1000000}, n)) return false;
            options.runs = static_cast<int64_t>(n);
        } else if (arg == "--seed") {
            if (!reader.number(uint64_t{0}, UINT64_MAX, n)) return false;
            options.seed = n;
        } else if (arg == "--jobs") {
            if (!reader.number(uint64_t{1}, uint64_t{64}, n)) return false;
            options.jobs = static_cast<int>(n);
        } else if (arg == "--replay") {
            if (!reader.number(uint64_t{0}, UINT64_MAX, n)) return false;
            options.replay = n;
        } else if (arg == "--data") {
            if (!reader.text(options.dataDir)) {
                std::cerr << "veltrana-sim: --data needs a folder\n";
                return false;
            }
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    return true;
}

void printUsage() {
    std::cerr << "usage: veltrana-sim soak [--runs N] [--seed S] [--data DIR] [--jobs J] [--replay RUNSEED]\n"
                 "  plays N levels (100) drawn from seed S (1), J at a time (1), each in a process of its own,\n"
                 "  and checks the board after every step; --replay plays the one run of that run seed;\n"
                 "  every tenth run's level is also recorded by the play bot and replayed, and must end as recorded\n";
}

// One run in this many also has its level played by the play bot into a replay, which is played back at once:
// a replay that does not end as recorded is a violation (the level's randomness came from somewhere else).
constexpr int64_t kReplayEvery = 10;

// The plan's level, seed, pace and charges played by the play bot with a recording, and the recording played
// back; what went another way, or empty.
std::string replayDivergence(const soakPlan& plan, const std::string& dataDir) {
    playOptions options;
    options.station = plan.station;
    options.level = plan.level;
    options.engine.dataDir = dataDir;
    options.engine.seed = plan.seed;
    options.paceMs = plan.paceMs;
    // Power-ups are switched on for the bot only if the plan gives at least one charge; a plan
    // without any is recorded as plain moves.
    for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) {
        if (plan.charges[w] == 0) continue;
        options.charges[w] = plan.charges[w];
        options.usePowerups = true;
    }
    PG50::TReplay replay;
    options.record = &replay;
    const playResult run = playLevel(options);
    if (!run.ran) return "the recorded run did not start: " + run.error;
    const replayOutcome outcome = replayText(replay.Write(), dataDir);
    return outcome.code == kReplaySame ? std::string() : outcome.message;
}

bool startChild(const soakPlan& plan, const std::string& dataDir, bool withReplay, child& c) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // Text still buffered at the fork would exist in both processes and be printed twice, since
    // the child's exit flushes its streams too.
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The game's own output would mix with the summary: a run keeps to its report.
        if (std::FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
        runOutcome outcome = soakRun(plan, dataDir).play();
        // Done in the child, so a crash in the replay does not take down the soak. The report is
        // sent afterwards, which means such a crash also loses the findings of the run before it.
        if (withReplay) {
            const std::string diverged = replayDivergence(plan, dataDir);
            if (!diverged.empty()) outcome.findings.push_back(boardWatch::finding{-1, "replay: " + diverged});
        }
        writeOutcome(fds[1], outcome);
        ::close(fds[1]);
        // The child must end here; returning would let it carry on with the parent's loop and
        // start runs of its own.
        std::exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now. If it stayed open, the read would never reach
    // the end of the pipe, and children forked later would inherit it as well.
    c = child{pid, fds[0], plan, std::string()};
    return true;
}

// Reads what the child wrote until it closes its end, then waits for it.
void finishChild(summary& s, child& c) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(c.fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        c.text.append(buffer, static_cast<size_t>(n));
    }
    ::close(c.fd);
    int status = 0;
    // Waiting also removes the ended child from the process table. An interrupted wait is
    // repeated, because the status is needed to tell a crash from a normal end.
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    collect(s, c, status);
}

}  // namespace

// Returns 2 for bad arguments or a missing data folder, 1 when a run could not be managed or
// something was found, and 0 otherwise.
int runSoakCommand(const std::vector<std::string>& args) {
    soakOptions options;
    if (!parseOptions(args, options)) {
        printUsage();
        return 2;
    }
    if (!options.dataDir.empty() && !fs::is_directory(options.dataDir)) {
        std::cerr << "veltrana-sim: no data folder at " << options.dataDir << "\n";
        return 2;
    }
    std::vector<soakPlan> plans;
    if (options.replay) {
        plans.push_back(planSoakRun(*options.replay));
    } else {
        for (int64_t i = 0; i < options.runs; ++i) plans.push_back(planSoakRun(soakRunSeed(options.seed, i)));
    }

    summary s;
    std::vector<child> running;
    size_t next = 0;
    while (next < plans.size() || !running.empty()) {
        while (next < plans.size() && static_cast<int>(running.size()) < options.jobs) {
            child c;
            // Taken from the position in the list: runs 0, 10, 20 and so on. A single run given by
            // --replay is at position 0, so it always gets the recording check, even if it had
            // none in the soak it came from.
            const bool withReplay = static_cast<int64_t>(next) % kReplayEvery == 0;
            if (!startChild(plans[next], options.dataDir, withReplay, c)) {
                std::cerr << "veltrana-sim: cannot start a run: " << std::strerror(errno) << "\n";
                return 1;
            }
            running.push_back(c);
            ++next;
        }
        // Children finish in any order: the first whose report is complete (its end of the pipe closed) is
        // collected first.
        std::vector<pollfd> fds;
        // Built anew in each pass so that fds[i] belongs to running[i]. It cannot be empty here:
        // at least one job is allowed, so the loop above has started a child if none was running.
        for (const child& c : running) fds.push_back(pollfd{c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::cerr << "veltrana-sim: " << std::strerror(errno) << "\n";
            return 1;
        }
        // Going backwards keeps the two lists matched while entries are erased. With three
        // children, erasing index 1 moves the one at 2, which has been handled, and index 0 still
        // fits its entry.
        for (size_t i = running.size(); i-- > 0;) {
            // Any event counts, not just POLLIN: a closed pipe without data can be signalled as a
            // hang-up alone.
            if (fds[i].revents == 0) continue;
            char buffer[4096];
            // One read per ready child, so none holds up the others. Reading while children still
            // run also keeps a long report from filling the pipe and blocking its writer.
            const ssize_t n = ::read(running[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                running[i].text.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            finishChild(s, running[i]);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    jsonWriter json;
    json.field("runs", s.runs);
    json.field("completed", s.completed);
    json.field("violations", s.violations);
    json.field("crashes", s.crashes);
    std::fputs(json.finish().c_str(), stdout);
    return s.violations.empty() && s.crashes == 0 ? 0 : 1;
}

}  // namespace veltrana::sim
