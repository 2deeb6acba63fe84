// The "fire" command: opens the level as "play" does, waits for the first idle board, gives the player one
// charge of the power-up, pushes its button and, for a targeted one, clicks the target cell; then steps the
// game until the run has ended and the board is idle again, and prints what happened as one JSON object.
#include "fire_command.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "board/board.h"
#include "play/game.h"
#include "board_json.h"
#include "json_writer.h"
#include "play_bot.h"
#include "progress/userdata.h"
#include "sim_args.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana::sim {

namespace {

// Game time here is counted in frames, one kStepMs each, so gameMs, busyMs and effectMs are
// multiples of it and don't depend on how fast the machine runs.
constexpr int64_t kFrameMs = TGame::kStepMs;
// A board that stays busy this long (game time) counts as stuck.
constexpr int64_t kFireStuckMs = 60000;

// `at` stays empty without --at; a targeted power-up is then armed and put away again without
// being fired.
struct fireOptions {
    int station = 0;
    int level = 0;
    int weapon = 0;
    std::optional<boardPos> at;
    engineOptions engine;
};

void printUsage() {
    std::cerr << "usage: veltrana-sim fire --station S --level L --weapon W [--at COL,ROW] [--data DIR] [--seed N] "
                 "[--user DIR]\n"
                 "  S 0..19, L 0..5, W 1..7 (1 earthquake, 2 hurricane, 3 lightning, 4 tsunami, 5 landslide,\n"
                 "  6 chain lightning, 7 freeze time); --at: the target cell of a targeted power-up (0..21, 0..11)\n";
}

// False means a usage error, which the caller answers with the usage text and status 2. A repeated
// --weapon or --at replaces the earlier one.
bool parseOptions(const std::vector<std::string>& args, fireOptions& options) {
    argReader in(args);
    levelChoice choice;
    bool haveWeapon = false;
    while (in.next()) {
        const std::string& arg = in.arg();
        int64_t n = 0;
        bool ok = true;
        // The return value says whether the argument was one of the shared level options, `ok`
        // whether its value could be read; both have to be looked at.
        if (in.levelOption(choice, options.engine, ok)) {
            if (!ok) return false;
        } else if (arg == "--weapon") {
            if (!in.number(EARTHQUAKE, FREEZETIME, n)) return false;
            options.weapon = static_cast<int>(n);
            haveWeapon = true;
        } else if (arg == "--at") {
            std::string text;
            boardPos cell;
            if (!in.text(text) || !parseCell(text, cell)) {
                std::cerr << "veltrana-sim: --at needs COL,ROW with COL 0..21 and ROW 0..11\n";
                return false;
            }
            options.at = cell;
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    options.station = choice.station;
    options.level = choice.level;
    // Station 0 and level 0 are valid choices, so flags, not the values, tell whether the options
    // were given.
    const bool complete = choice.haveStation && choice.haveLevel && haveWeapon;
    if (!complete) std::cerr << "veltrana-sim: fire needs --station, --level and --weapon\n";
    return complete;
}

// The board is kept as finished JSON text because the board table is global and goes on changing;
// a later shot can't alter an earlier one.
struct boardShot {
    std::string json;
    int32_t remainingTiles = 0;
};

boardShot shoot(const TGame& game) { return boardShot{boardJson(), game.levelRun().remainingTiles}; }

// Column first, as --at takes it: column 3, row 5 gives [3, 5].
std::string cellJson(boardPos cell) { return "[" + std::to_string(cell.col) + ", " + std::to_string(cell.row) + "]"; }

}  // namespace

// Returns 2 for bad arguments and 1 when the level doesn't open or the board gets stuck. A
// power-up that did not fire is still a normal result with status 0; "fired" tells the two apart.
int runFireCommand(const std::vector<std::string>& args) {
    fireOptions options;
    if (!parseOptions(args, options)) {
        printUsage();
        return 2;
    }
    levelSession session(options.engine, options.station, options.level);
    if (!session.open()) {
        std::cerr << "veltrana-sim: " << session.error() << "\n";
        for (const std::string& line : session.log()) std::cerr << line << "\n";
        return 1;
    }
    TGame& game = *session.game();
    int64_t gameMs = 0;
    int64_t busyMs = 0;
    bool stuck = false;
    // One frame; false once the board has been busy too long.
    auto step = [&]() {
        session.frame();
        gameMs += kFrameMs;
        // Only an unbroken busy stretch counts: one calm frame without a dialog sets it back to 0.
        // An open dialog counts as busy, so one that never closes also ends the wait.
        busyMs = game.isBoardBusy() || session.dialog() ? busyMs + kFrameMs : 0;
        stuck = busyMs >= kFireStuckMs;
        return !stuck;
    };

    // The first idle board after the opening fade-in and the start dialogs.
    while (!stuck && (game.levelRun().firstFrame || game.isBoardBusy() || session.dialog() || session.inputPending())) {
        // The dialog is pressed only when no earlier input is still queued, so that waiting frames
        // don't pile up further presses.
        if (session.dialog() && !session.inputPending()) session.pressDialog();
        step();
    }
    if (stuck) {
        std::cerr << "veltrana-sim: the level did not come to an idle board\n";
        return 1;
    }

    const WTYPE w(options.weapon);
    userData& progress = *userData::GetInstance();
    progress.unlockWeapon(w);
    // Charges the player already holds are left as they are. Starting from none, chargesBefore
    // below reads 1.
    if (progress.getWeaponCharges(w) == 0) progress.addWeaponCharge(w);
    game.refreshWeaponButton(options.weapon);
    const int chargesBefore = progress.getWeaponCharges(w);
    const boardShot before = shoot(game);
    const int32_t timeBefore = game.globeGraphics().getRemaining();

    session.windows()->GetScript()->DoLuaString(PG50::str::getFormatted("weaponButtonPushed(%d)", options.weapon), -1, 0);
    const bool targeted = Weapons::isTargeted(options.weapon);
    // For an untargeted power-up, being active straight after the push means it has started. A
    // targeted one is only armed at this point and still needs its cell.
    bool fired = !targeted && game.powerUps().active;
    int64_t firedAtMs = gameMs;
    if (targeted && game.powerUps().active && options.at) {
        const PG50::TVec2 at = cellCentre(options.at->col, options.at->row);
        session.click(at);
        // step() in the condition runs the frames that deliver the click and also ends the loop
        // once the board is stuck.
        while (session.inputPending() && step()) {
        }
        fired = game.powerUps().fired;
        // The clock restarts after the click is delivered, so effectMs leaves out the frames spent
        // on it.
        firedAtMs = gameMs;
    }
    // Reached without --at, or when the click on the given cell fired nothing.
    if (targeted && game.powerUps().active && !fired) {
        // Nothing to strike: the power-up is put away with the right button, as a player would.
        PG50::TEvent down;
        down.type = PG50::TEvent::kMouseDown;
        down.param1 = 1;
        down.position = cellCentre(options.at ? options.at->col : 0, options.at ? options.at->row : 0);
        PG50::TEvent up = down;
        up.type = PG50::TEvent::kMouseUp;
        session.queue({down});
        session.queue({up});
        while (session.inputPending() && step()) {
        }
    }

    // The run: "done" is the board in the step in which the power-up reported its end.
    boardShot done = before;
    // Stays 0 when nothing fired or the board got stuck before the end was reported. An end seen
    // 90 steps after firing gives 90 * kFrameMs.
    int64_t effectMs = 0;
    bool sawEnd = !fired;
    while (fired && !stuck && !sawEnd) {
        step();
        if (game.powerUps().done) {
            done = shoot(game);
            effectMs = gameMs - firedAtMs;
            sawEnd = true;
        }
    }
    // Without a run there is no end to catch, so "done" shows the board after the power-up was put
    // away.
    if (!fired) done = shoot(game);
    while (!stuck && (game.isBoardBusy() || session.inputPending())) step();
    const boardShot settled = shoot(game);

    jsonWriter json;
    json.field("weapon", options.weapon);
    // An --at given with an untargeted power-up is not used, and is printed as null.
    json.raw("target", options.at && targeted ? cellJson(*options.at) : std::string("null"));
    json.flag("fired", fired);
    json.field("chargesBefore", chargesBefore);
    json.field("chargesAfter", progress.getWeaponCharges(w));
    json.field("effectMs", effectMs);
    json.raw("before", before.json);
    json.raw("done", done.json);
    json.raw("settled", settled.json);
    json.object("remainingTiles",
                {{"before", before.remainingTiles}, {"done", done.remainingTiles}, {"settled", settled.remainingTiles}});
    json.object("remainingTimeMs", {{"before", timeBefore}, {"settled", game.globeGraphics().getRemaining()}});
    std::string extra = "[";
    for (const boardPos& cell : game.powerUps().extraItemPos) {
        // A cell of 0,0 is taken as an empty slot and left out.
        if (cell == boardPos{0, 0}) continue;
        // The text starts as "[", length 1, so the first cell gets no comma: cells 3,4 and 5,6
        // build "[[3, 4], [5, 6]", closed below.
        extra += (extra.size() > 1 ? ", " : "") + cellJson(cell);
    }
    json.raw("extraItemPos", extra + "]");
    json.field("log", session.problemLog());
    std::fputs(json.finish().c_str(), stdout);
    // Checked after printing, so a stuck run still leaves its JSON on stdout along with status 1.
    if (stuck) {
        std::cerr << "veltrana-sim: the board stayed busy for " << kFireStuckMs / 1000 << " s of game time\n";
        return 1;
    }
    return 0;
}

}  // namespace veltrana::sim
