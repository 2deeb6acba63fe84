// The headless player: boots the game on the headless engine with the shell's own callbacks, lets the main
// loop script bring up the main menu, makes the chosen level the player's current one, opens the play
// screen with "swapToGame()" and plays it by posting mouse events, one frame of 16 ms at a time.
#include "play_bot.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <deque>
#include <limits>
#include <set>
#include <utility>

#include "base/engine.h"
#include "base/event.h"
#include "board/board.h"
#include "board/board_rules.h"
#include "play/game.h"
#include "powerups/chain_lightning.h"
#include "powerups/earthquake.h"
#include "powerups/landslide.h"
#include "powerups/lightning.h"
#include "powerups/tsunami.h"
#include "headless/headless_backend.h"
#include "key_hands.h"
#include "play_json.h"
#include "replay_run.h"
#include "progress/userdata.h"
#include "app/entry.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana::sim {

namespace {

constexpr uint32_t kFrameMs = TGame::kStepMs;
// The main menu comes up behind the loading screen within a few frames; this is far more than it needs.
constexpr int kStartFrames = 2000;

// The runs of the move a <-> b as the play window would find them, and the tiles not yet cleared they
// would hit.
int tilesHitBySwap(const TGame& game, boardPos a, boardPos b, std::vector<botRun>& runs) {
    std::set<std::pair<int, int>> hit;
    for (const auto& [p, from] : {std::pair{a, b}, std::pair{b, a}}) {
        const int type = board[from.col][from.row].item.type.raw();
        if (type == IT_NONE) continue;
        const runReach reach = game.swapRunReach(a, b, from);
        if (reach.horizontalRun()) {
            runs.push_back(botRun{type, reach.horizontalLength()});
            for (int col = p.col - reach.left; col <= p.col + reach.right; ++col) hit.insert({col, p.row});
        }
        if (reach.verticalRun()) {
            runs.push_back(botRun{type, reach.verticalLength()});
            for (int row = p.row - reach.up; row <= p.row + reach.down; ++row) hit.insert({p.col, row});
        }
    }
    int count = 0;
    for (const auto& [col, row] : hit)
        if (tileNeedsHits(board[col][row].tile.type.raw())) ++count;
    return count;
}

PG50::TButton* firstButton(PG50::TWindow* window) {
    if (!window) return nullptr;
    if (window->IsKindOf(PG50::TButton::ClassId) && window->TakesInput()) return static_cast<PG50::TButton*>(window);
    for (size_t i = 0; i < window->GetChildCount(); ++i)
        if (PG50::TButton* button = firstButton(window->GetChild(i))) return button;
    return nullptr;
}

PG50::TEvent mouseEvent(int type, PG50::TVec2 at) {
    PG50::TEvent e;
    e.type = type;
    e.param1 = 0;
    e.position = at;
    return e;
}

// A click as a person gives it: move and press in one frame, release in the next.
void queueClick(std::deque<std::vector<PG50::TEvent>>& frames, PG50::TVec2 at) {
    frames.push_back({mouseEvent(PG50::TEvent::kMouseMove, at), mouseEvent(PG50::TEvent::kMouseDown, at)});
    frames.push_back({mouseEvent(PG50::TEvent::kMouseUp, at)});
}

PG50::TVec2 centreOf(const PG50::TWindow& window) {
    const PG50::TRect r = window.GetScreenRect();
    return PG50::TVec2(static_cast<float>(r.x1 + r.x2) / 2.0f, static_cast<float>(r.y1 + r.y2) / 2.0f);
}

// A player who has played every level before station `station`, level `level` of a fresh start.
void advancePlayerTo(userData& progress, int station, int level) {
    for (int s = 0; s < station; ++s)
        for (int l = 1; l <= kLevelsPerStation; ++l) progress.setNextLevel(static_cast<int8_t>(s), static_cast<int8_t>(l));
    for (int l = 1; l <= level; ++l) progress.setNextLevel(static_cast<int8_t>(station), static_cast<int8_t>(l));
    progress.saveUserData();
}

// Every tile of the board that still needs hits.
std::vector<tileClear> tilesToClear() {
    std::vector<tileClear> tiles;
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row)
        for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col)
            if (tileNeedsHits(board[col][row].tile.type.raw())) tiles.push_back(tileClear{boardPos{col, row}});
    return tiles;
}

void noteClears(std::vector<tileClear>& tiles, int64_t nowMs) {
    for (tileClear& tile : tiles)
        if (tile.atMs < 0 && !tileNeedsHits(board[tile.cell.col][tile.cell.row].tile.type.raw())) tile.atMs = nowMs;
}

// The bot saves its freeze time for the last half minute of the clock.
constexpr int32_t kFreezeWhenBelowMs = 30000;

bool isProblemLine(const std::string& line) { return line.rfind("!E!", 0) == 0 || line.rfind("!W!", 0) == 0; }

// Tiles of the board that still need hits, counted over the cells a power-up at `target` would strike.
int unclearedTiles(boardPos target, int reach) {
    int count = 0;
    for (int col = target.col - reach; col <= target.col + reach; ++col)
        for (int row = target.row - reach; row <= target.row + reach; ++row)
            if (isTableCell(col, row) && tileNeedsHits(board[col][row].tile.type.raw())) ++count;
    return count;
}

// How a move stands with the level's surprises: lining up the tubes comes first, a run the running challenge
// counts next, and a run of an item it forbids is the last resort.
struct bonusStanding {
    bool tubes = false;
    bool counts = false;
    bool forbidden = false;
};

bonusStanding standingOf(const botMove& move, const quickTask& task) {
    bonusStanding s;
    for (const botRun& run : move.runs) {
        if (run.item == IT_EXTRA) s.tubes = true;
        // The play window hands its runs to the challenge only while it runs.
        if (!task.isActive()) continue;
        const ITYPE item(run.item);
        if (task.wouldFail(item, run.length)) {
            s.forbidden = true;
            continue;
        }
        if (task.wouldCount(item, run.length)) s.counts = true;
    }
    return s;
}

// The cell a targeted power-up strikes, as the power-up itself holds it; none for the others.
std::optional<boardPos> powerupTarget(const Weapons& powerUps, int weapon) {
    boardPos target = kUnsetCell;
    switch (weapon) {
        case EARTHQUAKE: target = powerUps.earthquake.target; break;
        case LIGHTNING: target = powerUps.lightning.target; break;
        case TSUNAMI: target = powerUps.tsunami.target; break;
        case LANDSLIDE: target = powerUps.landslide.target; break;
        default: return std::nullopt;
    }
    return target;
}

// The level's test tubes, challenges and power-ups as the run goes, noted after every frame (and the
// power-ups after a button pushed from outside the frame, too).
class bonusWatcher {
public:
    void note(const TGame& game, int64_t nowMs, playResult& result) {
        noteTubes(game, nowMs, result.testTubes);
        noteChallenge(game.challenge(), nowMs, result.challenges);
        notePowerups(game, nowMs, result.powerupsUsed);
    }

    // A power-up is used when the play window takes its charge, whatever brought it there (a click, a key,
    // the pad, a tool's push): so a run and its replay name the same ones, at the time the power-up started
    // and with the cell it was fired at.
    void notePowerups(const TGame& game, int64_t nowMs, std::vector<powerupUse>& used) {
        const Weapons& powerUps = game.powerUps();
        const bool started = powerUps.active && (!wasActive_ || powerUps.activeWeapon.raw() != startedWeapon_);
        if (started) {
            startedWeapon_ = powerUps.activeWeapon.raw();
            startedMs_ = nowMs;
        }
        wasActive_ = powerUps.active;
        for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) {
            const int delta = game.bonuses().weaponChargeDelta[static_cast<size_t>(w)];
            for (int taken = delta; taken < delta_[static_cast<size_t>(w)]; ++taken)
                used.push_back(powerupUse{w, powerupTarget(powerUps, w), startedWeapon_ == w ? startedMs_ : nowMs});
            // Charges won (the test tubes) or given back (a restart) only move the mark.
            delta_[static_cast<size_t>(w)] = delta;
        }
    }

private:
    void noteTubes(const TGame& game, int64_t nowMs, testTubeReport& report) {
        const extraItemData& tubes = game.testTubes();
        if (!seenOffer_) {
            seenOffer_ = true;
            if (tubes.isOffered()) {
                report.offered = tubes.weapon.raw();
                report.cells.assign(tubes.places.begin(), tubes.places.end());
                chargesAtStart_ = game.bonuses().weaponChargeDelta[static_cast<size_t>(report.offered)];
            }
        }
        if (report.offered == 0) return;
        if (tubes.iconsCreated && report.appearedAtMs < 0) report.appearedAtMs = nowMs;
        if (report.appearedAtMs >= 0 && !tubes.active && report.outcome == "none") {
            report.chargeGiven = game.bonuses().weaponChargeDelta[static_cast<size_t>(report.offered)] > chargesAtStart_;
            // The time-out turns tubes still on the board into ordinary items.
            report.outcome = report.chargeGiven ? "collected" : game.levelRun().timeOver ? "timeOut" : "swept";
        }
    }

    void noteChallenge(const quickTask& task, int64_t nowMs, std::vector<challengeReport>& list) {
        const taskStates::Value state = task.state().get();
        if (state == TS_WAITING && previous_ != TS_WAITING) {
            challengeReport report;
            report.type = task.info().type.raw();
            for (const taskGoal* goal : {&task.info().goal1, &task.info().goal2})
                if (goal->item.get() != IT_NONE) report.goals.push_back(*goal);
            report.prize = task.info().prize;
            list.push_back(report);
        }
        if (!list.empty() && state != previous_) {
            challengeReport& current = list.back();
            if (state == TS_ACTIVE) current.activeAtMs = nowMs;
            if (state == TS_SUCCESSFUL || state == TS_FAILED) {
                current.endedAtMs = nowMs;
                current.result = state == TS_SUCCESSFUL ? "successful" : "failed";
            }
            // A won challenge is disabled only once its prize has been counted out (or paid whole).
            if (state == TS_DISABLED && previous_ == TS_SUCCESSFUL) current.paid = current.prize;
        }
        if (!list.empty() && state == TS_SUCCESSFUL) {
            challengeReport& current = list.back();
            const resourceSet& left = task.info().prize;
            current.paid = current.prize - left;
        }
        previous_ = state;
    }

    bool seenOffer_ = false;
    int chargesAtStart_ = 0;
    taskStates::Value previous_ = TS_DISABLED;
    std::array<int, kWeaponTypeCount> delta_{};
    bool wasActive_ = false;
    int startedWeapon_ = NO_WEAPON;
    int64_t startedMs_ = 0;
};

// A running challenge asks for the reshuffle card: its button, while it holds a card and takes a click.
PG50::TWindow* reshuffleCardWanted(TGame& game) {
    const quickTask& task = game.challenge();
    if (!task.isActive() || task.info().type.get() != QT_RESHUFFLE) return nullptr;
    const userData* progress = userData::GetInstance();
    if (!progress || progress->getWeaponCharges(WTYPE(RESHUFFLE)) == 0) return nullptr;
    PG50::TWindow* card = game.GetChildWindow(PG50::str::getFormatted("weapon%d", static_cast<int>(RESHUFFLE)));
    return card && card->TakesInput() ? card : nullptr;
}

// The level's end state, as the run leaves it.
void finishResult(const TGame& game, playResult& result) {
    result.timeOver = game.levelRun().timeOver;
    result.earnings = game.levelRun().earnings;
    result.stats = game.levelRun().stats;
    result.remainingTiles = game.levelRun().remainingTiles;
}

}  // namespace

std::optional<powerupUse> choosePowerup(const TGame& game) {
    userData* progress = userData::GetInstance();
    if (!progress) return std::nullopt;
    std::optional<powerupUse> best;
    int bestHits = 0;
    auto consider = [&](int w, std::optional<boardPos> target, int hits) {
        if (hits > bestHits) {
            best = powerupUse{w, target, 0};
            bestHits = hits;
        }
    };
    const int uncleared = static_cast<int>(tilesToClear().size());
    for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) {
        if (progress->getWeaponCharges(WTYPE(w)) <= 0) continue;
        switch (w) {
            case CHAINLIGHTNING:
                // Cells at random: what it hits on the whole board, as far as its strikes go.
                consider(w, std::nullopt, std::min(TChainLightning::kTargetCount, uncleared));
                break;
            case HURRICANE:
                // It hits nothing itself but stirs up new moves: the last resort while tiles are left.
                consider(w, std::nullopt, uncleared > 0 ? 1 : 0);
                break;
            case FREEZETIME:
                // Worth it only while the clock is running out and earns something.
                consider(w, std::nullopt, !game.levelRun().timeOver && game.globeGraphics().getRemaining() < kFreezeWhenBelowMs ? 1 : 0);
                break;
            case TSUNAMI:
            case LANDSLIDE: {
                const sweepTraits& traits = w == TSUNAMI ? TTsunami::kTraits : TLandslide::kTraits;
                for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row)
                    for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
                        if (!hasTileAt(col, row)) continue;
                        int hits = 0;
                        for (const boardPos& cell : TSweepEffect::stretchThrough(boardPos{col, row}, traits))
                            if (tileNeedsHits(board[cell.col][cell.row].tile.type.raw())) ++hits;
                        consider(w, boardPos{col, row}, hits);
                    }
                break;
            }
            default: {
                const int reach = w == EARTHQUAKE ? TEarthquake::kReach : TLightning::kReach;
                for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row)
                    for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col)
                        if (hasTileAt(col, row)) consider(w, boardPos{col, row}, unclearedTiles(boardPos{col, row}, reach));
                break;
            }
        }
    }
    return best;
}

namespace {

// The power-up's button as its layout pushes it.
void pushPowerupButton(botSession& session, int weapon) {
    session.windows().GetScript()->DoLuaString(PG50::str::getFormatted("weaponButtonPushed(%d)", weapon), -1, 0);
}

PG50::TEvent powerupPushRecord(const powerupUse& use) {
    PG50::TEvent e;
    e.type = kReplayPowerupPush;
    e.param1 = use.weapon;
    e.param2 = use.target ? use.target->col * 256 + use.target->row : -1;
    return e;
}

void addInput(PG50::TReplay& replay, int64_t atMs, const PG50::TEvent& event) {
    PG50::TReplayRecord record;
    record.timeMs = static_cast<uint64_t>(atMs);
    record.kind = PG50::TReplayRecord::kInput;
    record.event = event;
    replay.Add(record);
}

void addRecord(PG50::TReplay& replay, int64_t atMs, PG50::TReplayRecord::Kind kind, const std::string& text) {
    PG50::TReplayRecord record;
    record.timeMs = static_cast<uint64_t>(atMs);
    record.kind = kind;
    record.text = text;
    replay.Add(record);
}

}  // namespace

void firePowerup(botSession& session, const powerupUse& use) {
    pushPowerupButton(session, use.weapon);
    if (use.target) session.click(board[use.target->col][use.target->row].pos);
}

std::string boardDigest(const TGame& game) { return veltrana::boardDigest(game.levelRun().earnings.points, game.levelRun().remainingTiles); }

void giveCharges(userData& progress, const std::map<int, int>& charges) {
    for (const auto& [w, count] : charges) {
        progress.unlockWeapon(WTYPE(w));
        while (progress.getWeaponCharges(WTYPE(w)) < count && progress.addWeaponCharge(WTYPE(w))) {
        }
    }
    progress.saveWeaponRelatedInfo();
}

std::vector<botMove> possibleMoves(const TGame& game) {
    std::vector<botMove> moves;
    for (const auto& [first, second] : game.possibleMoves()) {
        botMove move{first, second, 0, {}};
        move.tilesHit = tilesHitBySwap(game, first, second, move.runs);
        moves.push_back(std::move(move));
    }
    return moves;
}

std::optional<botMove> chooseMove(const TGame& game) {
    const std::vector<tileClear> left = tilesToClear();
    // How far the move's cells are from the nearest tile still to wear down: a move there changes the
    // items around that tile, which a move far off leaves as they are.
    auto distanceToWork = [&left](const botMove& move) {
        int nearest = std::numeric_limits<int>::max();
        for (const tileClear& tile : left)
            for (const boardPos cell : {move.first, move.second})
                nearest = std::min(nearest, std::abs(cell.col - tile.cell.col) + std::abs(cell.row - tile.cell.row));
        return nearest;
    };
    std::vector<botMove> moves = possibleMoves(game);
    // The surprises first: the tubes, then what the challenge counts, and a forbidden run only when nothing
    // else is left.
    auto keepBest = [&moves](auto better) {
        std::vector<botMove> kept;
        for (const botMove& move : moves)
            if (better(move)) kept.push_back(move);
        if (!kept.empty()) moves = std::move(kept);
    };
    keepBest([&](const botMove& m) { return !standingOf(m, game.challenge()).forbidden; });
    keepBest([&](const botMove& m) { return standingOf(m, game.challenge()).tubes; });
    keepBest([&](const botMove& m) { return standingOf(m, game.challenge()).counts; });
    std::optional<botMove> best;
    int bestDistance = 0;
    for (const botMove& move : moves) {
        const int distance = distanceToWork(move);
        if (!best || move.tilesHit > best->tilesHit ||
            (move.tilesHit == best->tilesHit &&
             (distance < bestDistance ||
              (distance == bestDistance &&
               (move.first.row > best->first.row ||
                (move.first.row == best->first.row && move.first.col < best->first.col)))))) {
            best = move;
            bestDistance = distance;
        }
    }
    return best;
}

botSession::botSession(simEngine& sim) {
    if (!sim.ok()) {
        error_ = sim.error();
        return;
    }
    backend_ = PG50::THeadlessBackend::GetCurrent();
    if (!backend_ || !engine_.Start("", gameCallbacks())) {
        error_ = "the engine did not start";
        return;
    }
    windows_ = PG50::TWindowManager::GetInstance();
    started_ = true;
}

botSession::~botSession() {
    if (started_) engine_.Stop();
    if (backend_) backend_->SetRecordDraws(true);
}

void botSession::recordDraws(bool on) {
    if (backend_) backend_->SetRecordDraws(on);
}

void botSession::frame() {
    if (!pending_.empty()) {
        for (const PG50::TEvent& e : pending_.front()) {
            const bool key =
                e.type == PG50::TEvent::kKeyDown || e.type == PG50::TEvent::kKeyUp || e.type == PG50::TEvent::kChar;
            (key ? keyEvents_ : mouseEvents_) += 1;
            engine_.PostEvent(e);
        }
        pending_.pop_front();
    }
    backend_->Advance(kFrameMs);
    engine_.RunFrame();
    // Nothing reads the draws of past frames; without this they would pile up for the whole level.
    backend_->ClearRecords();
}

void botSession::click(PG50::TVec2 at) { queueClick(pending_, at); }

void botSession::clickWindow(const PG50::TWindow& window) { click(centreOf(window)); }

bool botSession::pressDialog(PG50::TModalWindow* top, keyHands* hands) {
    PG50::TButton* button = firstButton(top);
    if (button && hands) hands->pressButton(button->GetName().std_str());
    else if (button) clickWindow(*button);
    return button != nullptr;
}

bool botSession::toMainMenu(keyHands* hands) {
    // The loading screen, then the main menu with the player's progress loaded (and any message the start
    // left on screen closed).
    int startFrames = 0;
    while (startFrames < kStartFrames &&
           (!idle() || windows_->GetModalCount() > 1 || windows_->GetScreenWindow()->GetChildCount() == 0)) {
        frame();
        ++startFrames;
        if (idle() && windows_->GetModalCount() > 1) pressDialog(windows_->GetTopModalWindow(), hands);
    }
    return startFrames < kStartFrames && userData::GetInstance();
}

levelSession::levelSession(const engineOptions& options, int station, int level) : levelSession(options) {
    if (error_.empty()) advancePlayerTo(*userData::GetInstance(), station, level);
}

levelSession::levelSession(const engineOptions& options) : sim_(options), bot_(sim_) {
    if (!bot_.started()) {
        error_ = bot_.error();
        return;
    }
    if (!bot_.toMainMenu() || !userData::GetInstance()) error_ = "the main menu did not come up";
}

bool levelSession::open(const std::function<void(userData&)>& beforeLevel) {
    if (!error_.empty()) return false;
    if (beforeLevel) beforeLevel(*userData::GetInstance());
    sim_.startLogCapture();
    bot_.windows().GetScript()->DoLuaString("swapToGame()", -1, 0);
    game_ = findWindowOf<TGame>(bot_.windows().GetScreenWindow());
    if (!game_) error_ = "the play screen did not open";
    return game_ != nullptr;
}

std::vector<std::string> levelSession::problemLog() const {
    std::vector<std::string> lines;
    for (const std::string& line : sim_.capturedLog())
        if (isProblemLine(line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> levelSession::log() const { return sim_.capturedLog(); }

TGame* levelSession::gameOnScreen() const { return findWindowOf<TGame>(bot_.windows().GetScreenWindow()); }

PG50::TModalWindow* botSession::dialog() const {
    PG50::TModalWindow* top = windows_->GetTopModalWindow();
    return top == windows_->GetScreenWindow() ? nullptr : top;
}

playResult botSession::playOpenLevel(TGame& level, const playOptions& options) {
    TGame* game = &level;
    playResult result;
    result.ran = true;
    const int64_t maxMs = options.maxMs ? *options.maxMs : game->levelRun().remainingTime + kOvertimeMs;
    int64_t idleMs = 0, busyMs = 0, powerupMs = 0;
    if (options.recordClears) result.clears = tilesToClear();
    bonusWatcher bonuses;
    bonuses.note(*game, 0, result);
    PG50::TReplay* record = options.record;
    bool wasBusy = false;
    // Without the mouse: the keys or the pad, and how often in a row a request to them asked to be made
    // again (a power-up the shoulders never reach is given up).
    std::optional<keyHands> hands;
    if (options.input != inputKind::mouse) hands.emplace(*this, options.input == inputKind::pad);
    constexpr int kHandsTries = 2 * (RESHUFFLE + 2);
    int handsTries = 0;
    std::optional<PG50::TVec2> handAt;   // where the bot's mouse last went
    while (result.gameTimeMs < maxMs && !engine_.IsQuitting()) {
        if (options.frameWallUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(options.frameWallUs));
        if (!pending_.empty()) {
            for (const PG50::TEvent& e : pending_.front()) {
                if (record) addInput(*record, result.gameTimeMs, e);
                if (e.type == PG50::TEvent::kMouseMove || e.type == PG50::TEvent::kMouseDown) handAt = e.position;
            }
        } else if (options.restlessHand && !hands && handAt) {
            const PG50::TEvent move = mouseEvent(
                PG50::TEvent::kMouseMove,
                *handAt + PG50::TVec2(static_cast<float>(result.steps % 5 - 2), static_cast<float>(result.steps % 3 - 1)));
            if (record) addInput(*record, result.gameTimeMs, move);
            engine_.PostEvent(move);
        }
        frame();
        for (int i = 0; i < options.extraDraws; ++i) windows_->DrawStack();
        result.gameTimeMs += kFrameMs;
        result.steps += 1;
        if (options.recordClears) noteClears(result.clears, result.gameTimeMs);
        bonuses.note(*game, result.gameTimeMs, result);
        // A check each time the board comes to rest: after every move, power-up and reshuffle.
        const bool busy = game->isBoardBusy();
        if (record && wasBusy && !busy) addRecord(*record, result.gameTimeMs, PG50::TReplayRecord::kCheck, boardDigest(*game));
        wasBusy = busy;
        if (!idle()) continue;

        if (PG50::TModalWindow* top = dialog()) {
            idleMs = busyMs = 0;
            if (top->GetName() == TGame::kGameOverName) {
                result.completed = true;
                break;
            }
            if (hands) hands->pressDialog();
            else pressDialog(top);
            continue;
        }
        if (game->isBoardBusy()) {
            idleMs = 0;
            // A power-up's own run is long by design (the lightning's cloud and bolts alone take more than
            // 8 s): it has a bound of its own, and the falls after it are timed afresh.
            if (game->powerUps().active || game->powerUps().done) {
                powerupMs += kFrameMs;
                busyMs = 0;
            } else {
                busyMs += kFrameMs;
            }
            if (busyMs >= kStuckMs || powerupMs >= kPowerupStuckMs) {
                result.stuck = true;
                break;
            }
            continue;
        }
        busyMs = powerupMs = 0;
        if (game->levelRun().gameEnded) continue;   // the score texts run out, then the result dialog comes
        idleMs += kFrameMs;
        if (idleMs < options.paceMs) continue;
        if (PG50::TWindow* card = reshuffleCardWanted(*game)) {
            if (!hands) {
                click(centreOf(*card));
            } else if (handsDone done = hands->fire(*game, powerupUse{RESHUFFLE, std::nullopt, 0});
                       done == handsDone::again && ++handsTries < kHandsTries) {
                continue;   // the next key comes next frame
            }
            idleMs = handsTries = 0;
            continue;
        }
        const std::optional<botMove> move = chooseMove(*game);
        if (options.usePowerups && (!move || move->tilesHit == 0)) {
            if (const std::optional<powerupUse> use = choosePowerup(*game)) {
                handsDone done = handsDone::queued;
                if (!hands) {
                    if (record) addInput(*record, result.gameTimeMs, powerupPushRecord(*use));
                    firePowerup(*this, *use);
                    bonuses.notePowerups(*game, result.gameTimeMs, result.powerupsUsed);
                } else if ((done = hands->fire(*game, *use)) == handsDone::again && ++handsTries < kHandsTries) {
                    continue;
                }
                handsTries = 0;
                if (done == handsDone::queued) {
                    idleMs = 0;
                    continue;
                }
            }
        }
        if (move && !hands) {
            click(board[move->first.col][move->first.row].pos);
            click(board[move->second.col][move->second.row].pos);
            result.moves += 1;
            idleMs = 0;
        } else if (move) {
            // A move the frame cannot reach gives way to the next one in the finder's order that it can.
            handsDone done = hands->swap(*game, *move);
            for (const botMove& other : possibleMoves(*game)) {
                if (done != handsDone::cannot) break;
                done = hands->swap(*game, other);
            }
            if (done == handsDone::again && ++handsTries < kHandsTries) continue;
            handsTries = 0;
            if (done == handsDone::queued) result.moves += 1;
            idleMs = 0;
        }
    }
    if (record) {
        addRecord(*record, result.gameTimeMs, PG50::TReplayRecord::kCheck, boardDigest(*game));
        addRecord(*record, result.gameTimeMs, PG50::TReplayRecord::kMark, kReplayEndedMark);
    }
    finishResult(*game, result);
    return result;
}

playResult botSession::replayOpenLevel(TGame& game, const PG50::TReplay& replay, int64_t endMs,
                                       std::optional<replayDivergence>& diverged) {
    playResult result;
    result.ran = true;
    TGame* level = &game;
    bonusWatcher bonuses;
    bonuses.note(*level, 0, result);
    const std::vector<PG50::TReplayRecord>& records = replay.GetRecords();
    size_t next = 0;
    int checks = 0;
    bool wasSwapping = false;
    auto resumedMark = [&records](size_t i) {
        return i < records.size() && records[i].kind == PG50::TReplayRecord::kMark &&
               records[i].text == kReplayResumedMark;
    };
    while (result.gameTimeMs <= endMs) {
        // Everything recorded at this time happened between the frame that ended then and the next one. A
        // level left for later comes back only once the recorded inputs have led out of it.
        std::vector<PG50::TEvent> events;
        for (; next < records.size() && static_cast<int64_t>(records[next].timeMs) <= result.gameTimeMs &&
               !resumedMark(next);
             ++next) {
            const PG50::TReplayRecord& r = records[next];
            if (r.kind == PG50::TReplayRecord::kCheck) {
                ++checks;
                const std::string found = boardDigest(*level);
                if (!diverged && found != r.text)
                    diverged = replayDivergence{checks, static_cast<int64_t>(r.timeMs), r.text, found};
            } else if (r.kind == PG50::TReplayRecord::kInput && r.event.type == kReplayPowerupPush) {
                pushPowerupButton(*this, r.event.param1);
                // The record's target cell is the click that follows it; the power-up tells what it took.
                bonuses.notePowerups(*level, result.gameTimeMs, result.powerupsUsed);
            } else if (r.kind == PG50::TReplayRecord::kInput) {
                events.push_back(r.event);
            }
        }
        if (result.gameTimeMs >= endMs) break;
        PG50::TModalWindow* top = dialog();
        if (next == records.size() && top && top->GetName() == TGame::kGameOverName) {
            result.completed = true;
            break;
        }
        if (!events.empty()) queue(std::move(events));
        frame();
        result.gameTimeMs += kFrameMs;
        result.steps += 1;
        // Inputs other than the recorded ones can lead out of the level (the pause menu's quit): the play
        // window is gone then, and nothing of it may be read. A recording that left the level there resumes it.
        if (findWindowOf<TGame>(windows_->GetScreenWindow()) != level || level->IsClosing()) {
            if (!resumedMark(next) || !resumeLevel(level)) {
                result.error = "the play window closed at " + std::to_string(result.gameTimeMs) + " ms";
                return result;
            }
            // The level's time stood still while it was away.
            result.gameTimeMs = static_cast<int64_t>(records[next].timeMs);
            ++next;
        }
        bonuses.note(*level, result.gameTimeMs, result);
        const bool swapping = level->animations().swapData.active;
        if (swapping && !wasSwapping) result.moves += 1;
        wasSwapping = swapping;
    }
    if (PG50::TModalWindow* top = dialog(); top && top->GetName() == TGame::kGameOverName) result.completed = true;
    finishResult(*level, result);
    return result;
}

bool botSession::resumeLevel(TGame*& level) {
    // The screens after the level (the main menu) settle first, as a player reaches Continue only then.
    int frames = 0;
    while (frames < kStartFrames && (findWindowOf<TGame>(windows_->GetScreenWindow()) || !idle())) {
        frame();
        ++frames;
    }
    if (frames >= kStartFrames) return false;
    windows_->GetScript()->DoLuaString("swapToGame()", -1, 0);
    level = findWindowOf<TGame>(windows_->GetScreenWindow());
    return level != nullptr && level->levelRun().resuming;
}

playResult playLevel(const playOptions& options) {
    playResult result;
    levelSession session(options.engine, options.station, options.level);
    if (!session.open([&options](userData& progress) { giveCharges(progress, options.charges); })) {
        result.error = session.error();
        result.log = session.log();
        return result;
    }
    session.recordDraws(false);
    if (options.record) writeReplayHeader(*options.record, options, *session.game());
    result = session.bot().playOpenLevel(*session.game(), options);
    result.log = session.problemLog();
    if (options.record) options.record->SetResult(playResultLine(result));
    return result;
}

}  // namespace veltrana::sim
