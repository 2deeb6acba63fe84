// The "campaign" command. The bot starts the game as a person does: the main menu's Play, the story (skipped),
// the world map. On the map it closes the dialogs the map opens (tutorials, the landmark's dialog, a power-up
// unlocked) as a player closes them, buys in the shop the cheapest unlocked power-up it holds no charge of
// while its points allow, and presses Play; the level is played by the bot of "play" up to its result dialog,
// whose button leads back to the map, which decides what comes next: the next level, the landmark, or a level
// to play again for what is missing. Nothing of the player's progress is set by the bot itself.
#include "campaign_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "play/game.h"
#include "json_writer.h"
#include "play_bot.h"
#include "play_command.h"
#include "sim_args.h"
#include "progress/userdata.h"
#include "worldmap/worldmap.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana::sim {

namespace {

constexpr int kFinishedStation = kStationCount;
// How long the bot may wait, in game time, for a screen or dialog to come up: far more than any needs.
constexpr int64_t kScreenWaitMs = 120000;
constexpr int64_t kFrameMs = TGame::kStepMs;
// A level whose clock has run out is still played until it is cleared, as a person goes on with it; the bot
// gives up only this much game time after the clock ran out.
constexpr int64_t kCampaignOvertimeMs = 1800000;
// A person looks at a dialog or a screen for a moment before pressing its button.
constexpr int64_t kLookMs = 800;

struct campaignOptions {
    engineOptions engine;
    int32_t paceMs = 1500;
    inputKind input = inputKind::mouse;   // keys or pad: every screen, dialog and level without the mouse
    int untilStation = kFinishedStation;   // stop once this many landmarks stand (20: the whole game)
};

struct campaignTotals {
    bool finished = false;
    int levelsPlayed = 0;
    int replays = 0;
    int landmarks = 0;
    int powerupsBought = 0;
    int powerupsUsed = 0;
    int challengesWon = 0;
    int challengesLost = 0;
    int testTubesCollected = 0;
    int64_t gameTimeMs = 0;
    int64_t mouseEvents = 0, keyEvents = 0;   // as the bot posted them
};

void printUsage() {
    std::cerr << "usage: veltrana-sim campaign [--data DIR] [--seed N] [--user DIR] [--pace MS] [--until-station S]\n"
                 "       [--input mouse|keys|pad]\n"
                 "  --pace: game time the bot waits on an idle board (1500);\n"
                 "  --input: the mouse (the default), or the keys or the pad alone, on every screen and board;\n"
                 "  --until-station: stop once S landmarks stand (1..20; 20, the default, plays the whole game);\n"
                 "  --user: the user folder to play in (kept; its current player plays, or a new one)\n";
}

bool parseOptions(const std::vector<std::string>& args, campaignOptions& options) {
    argReader in(args);
    while (in.next()) {
        const std::string& arg = in.arg();
        int64_t n = 0;
        if (arg == "--seed") {
            if (!in.number(0, INT64_MAX, n)) return false;
            options.engine.seed = static_cast<uint64_t>(n);
        } else if (arg == "--pace") {
            if (!in.number(0, 3600000, n)) return false;
            options.paceMs = static_cast<int32_t>(n);
        } else if (arg == "--until-station") {
            if (!in.number(1, kFinishedStation, n)) return false;
            options.untilStation = static_cast<int>(n);
        } else if (arg == "--input") {
            if (!readInputKind(in, options.input)) return false;
        } else if (arg == "--data" && in.text(options.engine.dataDir)) {
        } else if (arg == "--user" && in.text(options.engine.userDir)) {
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    return true;
}

// The bot's hands and eyes on the running game.
class campaignBot {
public:
    campaignBot(botSession& session, const campaignOptions& options) : s(session), options(options) {
        if (options.input != inputKind::mouse) hands.emplace(session, options.input == inputKind::pad);
    }

    // Main menu -> (story) -> world map. False when the map never came.
    bool toWorldMap();
    // Closes what the map opened and waits until the map takes Play. False when it never did.
    bool mapReady();
    bool mapSettled();
    // Buys in the shop, cheapest first, every power-up it may; the WTYPEs bought.
    std::vector<int> shop();
    // Play on the map, the level played to its result and the result's button back to the map.
    std::optional<playResult> playNextLevel(campaignTotals& totals);
    // The last landmark's fade has led to the outro.
    bool outroShown();

    std::string problem;
    keyHands* keys() { return hands ? &*hands : nullptr; }

private:
    PG50::TWindow* find(const char* name) const { return s.windows().FindWindow(name); }
    PG50::TModalWindow* top() const { return s.windows().GetTopModalWindow(); }
    bool dialogOpen() const { return top() != s.windows().GetScreenWindow(); }
    bool luaTrue(const char* global) const { return s.windows().GetScript()->GetGlobalBool(global); }
    // Runs frames until `done` holds, at most kScreenWaitMs of game time; each frame `each` may act.
    template <typename Done, typename Each>
    bool waitFor(Done done, Each each);
    template <typename Done>
    bool waitFor(Done done) {
        return waitFor(done, [] {});
    }
    // A button pressed as a person presses it, once it takes input and the bot has looked at it.
    bool press(const char* name);
    // The top dialog's first button (the mouse) or its default one (Enter, A).
    void closeDialog();
    void look();

    botSession& s;
    const campaignOptions& options;
    std::optional<keyHands> hands;
};

template <typename Done, typename Each>
bool campaignBot::waitFor(Done done, Each each) {
    for (int64_t ms = 0; ms < kScreenWaitMs; ms += kFrameMs) {
        if (s.idle() && done()) return true;
        s.frame();
        if (s.idle()) each();
    }
    return s.idle() && done();
}

void campaignBot::look() {
    for (int64_t ms = 0; ms < kLookMs; ms += kFrameMs) s.frame();
}

bool campaignBot::press(const char* name) {
    if (!waitFor([&] {
            PG50::TWindow* w = find(name);
            return w && w->TakesInput() && w->FindParentModal() == top();
        })) {
        problem = std::string("the button '") + name + "' never took input";
        return false;
    }
    look();
    if (hands) {
        if (hands->pressButton(name)) return true;
        problem = std::string("the focus never reached the button '") + name + "'";
        return false;
    }
    if (PG50::TWindow* w = find(name)) s.clickWindow(*w);
    while (!s.idle()) s.frame();
    return true;
}

void campaignBot::closeDialog() {
    s.pressDialog(top(), hands ? &*hands : nullptr);
    while (hands && !s.idle()) s.frame();
}

bool campaignBot::toWorldMap() {
    if (!press("play")) return false;
    const bool reached = waitFor([&] { return findWindowOf<worldMap>(s.windows().GetScreenWindow()) != nullptr; },
                                 [&] {
                                     // The story is skipped with its button; anything else is closed.
                                     if (PG50::TWindow* skip = find("introEnd"); skip && skip->TakesInput()) {
                                         look();
                                         if (hands) hands->key(PG50::TEvent::kEnter);
                                         else s.clickWindow(*skip);
                                     } else if (dialogOpen()) {
                                         look();
                                         closeDialog();
                                     }
                                 });
    if (!reached) problem = "the world map never came up";
    return reached;
}

bool campaignBot::mapReady() {
    // The map opens its dialogs on its first frames; it is ready when none has come while the bot looked.
    for (int tries = 0; tries < 100; ++tries) {
        if (!mapSettled()) return false;
        look();
        if (!dialogOpen()) return true;
    }
    problem = "the world map kept opening dialogs";
    return false;
}

bool campaignBot::mapSettled() {
    const bool ready = waitFor(
        [&] {
            // After the last landmark the map takes no Play: it fades to the outro once its dialog is closed.
            if (find("outro")) return true;
            worldMap* map = findWindowOf<worldMap>(s.windows().GetScreenWindow());
            return map && !dialogOpen() && !map->isResultPending() && luaTrue("gWorldMapInitDone");
        },
        [&] {
            if (dialogOpen()) {
                look();
                closeDialog();
            }
        });
    if (!ready) problem = "the world map never took Play";
    return ready;
}

bool campaignBot::outroShown() {
    return waitFor(
        [&] { return find("outro") != nullptr; },
        [&] {
            if (dialogOpen()) {
                look();
                closeDialog();
            }
        });
}

std::vector<int> campaignBot::shop() {
    std::vector<int> bought;
    userData* progress = userData::GetInstance();
    auto cheapest = [&]() {
        int best = NO_WEAPON;
        for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) {
            const WTYPE weapon(w);
            if (!progress->isWeaponUnlocked(weapon) || progress->getWeaponCharges(weapon) != 0) continue;
            if (progress->getPoints() < weaponPrices[w]) continue;
            if (best == NO_WEAPON || weaponPrices[w] < weaponPrices[best]) best = w;
        }
        return best;
    };
    if (!progress || cheapest() == NO_WEAPON) return bought;
    if (!press("shop") || !waitFor([&] { return top()->GetName() == "weaponShop"; })) {
        problem = "the shop did not open";
        return bought;
    }
    for (int w = cheapest(); w != NO_WEAPON; w = cheapest()) {
        const std::string button = "shopBuy" + std::to_string(w);
        if (!press(button.c_str()) || progress->getWeaponCharges(WTYPE(w)) == 0) {
            problem = "the shop did not sell power-up " + std::to_string(w);
            break;
        }
        bought.push_back(w);
    }
    press("shopClose");
    waitFor([&] { return !dialogOpen(); });
    return bought;
}

std::optional<playResult> campaignBot::playNextLevel(campaignTotals& totals) {
    if (!press("play")) return std::nullopt;
    TGame* game = nullptr;
    if (!waitFor([&] { return (game = findWindowOf<TGame>(s.windows().GetScreenWindow())) != nullptr; })) {
        problem = "the play window never opened";
        return std::nullopt;
    }
    playOptions play;
    play.paceMs = options.paceMs;
    play.usePowerups = true;
    play.input = options.input;
    play.maxMs = static_cast<int64_t>(game->levelRun().remainingTime) + kCampaignOvertimeMs;
    playResult result = s.playOpenLevel(*game, play);
    totals.powerupsUsed += static_cast<int>(result.powerupsUsed.size());
    if (result.testTubes.chargeGiven) totals.testTubesCollected += 1;
    for (const challengeReport& c : result.challenges) {
        if (c.result == "successful") totals.challengesWon += 1;
        if (c.result == "failed") totals.challengesLost += 1;
    }
    if (!result.completed) return result;
    look();
    if (!press("continue")) return std::nullopt;
    return result;
}

void printLevel(int station, int level, const playResult& run, const std::vector<int>& bought, bool landmark) {
    jsonWriter json(true);
    json.field("station", station);
    json.field("level", level);
    json.flag("completed", run.completed);
    json.flag("timeOver", run.timeOver);
    json.field("gameTimeMs", run.gameTimeMs);
    writeEarnings(json, run.earnings);
    json.field("bought", bought);
    json.flag("landmark", landmark);
    std::fputs(json.finish().c_str(), stdout);
    std::fflush(stdout);
}

void printTotals(const campaignTotals& t) {
    jsonWriter json(true);
    json.flag("finished", t.finished);
    json.field("levelsPlayed", t.levelsPlayed);
    json.field("replays", t.replays);
    json.field("landmarks", t.landmarks);
    json.field("powerupsBought", t.powerupsBought);
    json.field("powerupsUsed", t.powerupsUsed);
    json.field("challengesWon", t.challengesWon);
    json.field("challengesLost", t.challengesLost);
    json.field("testTubesCollected", t.testTubesCollected);
    json.field("gameTimeMs", t.gameTimeMs);
    json.field("mouseEvents", t.mouseEvents);
    json.field("keyEvents", t.keyEvents);
    std::fputs(json.finish().c_str(), stdout);
    std::fflush(stdout);
}

// Plays until the last landmark (or the asked one) stands. Returns the exit status.
int playCampaign(botSession& session, const campaignOptions& options) {
    campaignBot bot(session, options);
    campaignTotals totals;
    auto countEvents = [&] {
        totals.mouseEvents = session.mouseEventsPosted();
        totals.keyEvents = session.keyEventsPosted();
    };
    auto fail = [&](const std::string& why) {
        countEvents();
        printTotals(totals);
        std::cerr << "veltrana-sim: " << why << "\n";
        return 1;
    };
    if (!session.toMainMenu(bot.keys())) return fail("the main menu did not come up");
    if (!bot.toWorldMap()) return fail(bot.problem);
    userData* progress = userData::GetInstance();
    while (true) {
        if (!bot.mapReady()) return fail(bot.problem);
        const int highest = progress->getHighestStationId();
        if (highest >= options.untilStation) break;
        const std::vector<int> bought = bot.shop();
        if (!bot.problem.empty()) return fail(bot.problem);
        totals.powerupsBought += static_cast<int>(bought.size());

        const int station = progress->getCurrentStationId();
        const int level = progress->getCurrentLevel();
        // A level with a best time has been played before: the map sent the player back to it.
        const bool replay = progress->getCurrentLevelRecord(static_cast<int8_t>(level)).stats.timeMs != 0;
        const std::optional<playResult> run = bot.playNextLevel(totals);
        if (!run) return fail(bot.problem);
        totals.levelsPlayed += 1;
        totals.replays += replay ? 1 : 0;
        totals.gameTimeMs += run->gameTimeMs;
        if (!run->completed) {
            printLevel(station, level, *run, bought, false);
            return fail(run->stuck ? "the board stayed busy" : "the bot did not clear the level");
        }
        // The map deals with the result on its first frame: the landmark is bought then, or not.
        if (!bot.mapReady()) return fail(bot.problem);
        const bool landmark = progress->getHighestStationId() > highest;
        totals.landmarks += landmark ? 1 : 0;
        printLevel(station, level, *run, bought, landmark);
        if (progress->getHighestStationId() == kFinishedStation) {
            if (!bot.outroShown()) return fail("the outro never came after the last landmark");
            totals.finished = true;
            break;
        }
    }
    countEvents();
    printTotals(totals);
    return 0;
}

}  // namespace

int runCampaignCommand(const std::vector<std::string>& args) {
    campaignOptions options;
    if (!parseOptions(args, options)) {
        printUsage();
        return 2;
    }
    simEngine sim(options.engine);
    botSession session(sim);
    if (!session.started()) {
        std::cerr << "veltrana-sim: " << session.error() << "\n";
        return 1;
    }
    return playCampaign(session, options);
}

}  // namespace veltrana::sim
