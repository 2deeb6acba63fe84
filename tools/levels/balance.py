#!/usr/bin/env python3
"""Measures every level with the headless player and balances time limits and landmark costs.

Usage: tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data [--seeds 4] [--first-seed 1]
       [--jobs N] [--levels 1-120] [--open-clock] [--write-trims] [--write-times] [--write-costs]
       [--report docs/levels.md] [--check] [--like-campaign] [--campaign-seeds 301,302] [--check-report FILE]

For each level it runs `veltrana-sim play` with four seeds at the default pace and records whether the bot
completed it in time, the share of the limit it used and what it earned. A run is the same whatever the
limit as long as it ends in time, so --open-clock plays on a copy of the data tree whose clocks cannot run
out: that measures how long each run really takes. With --write-times every level gets the limit aimed at
a share of its average run (from 55 % at the first station to 65 % at the last: the clocks get tighter) with
a quarter more room than its slowest run needed (a player meets slower games than the few the tool plays;
of many pooled seeds one run in 24 is left out as a stalled game), from 90 s to 10 minutes, written to
times.json for make_levels.py; with --raise-only no limit gets shorter.
With --write-trims (on an open clock) the levels whose runs take longer than a casual level should are made
smaller: the tiles the bot wore down last, in any of its runs, become plain tiles until every run would have
been done by the station's target time; the cells go to trims.json for make_levels.py.
--check plays seeds that set nothing (--first-seed) and says whether the aims hold: at least 95 % of all
runs completed in time, no level below 75 %, every limit from 90 s to 10 minutes. --like-campaign plays
each level as the campaign's player does (its power-ups unlocked by then, a charge each, fired when no move
hits a tile); --campaign-seeds plays whole campaigns too.
The report is the table of docs/levels.md.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The share of its limit a level's average run is aimed at: the clocks get tighter station by station.
FIRST_TARGET_SHARE, LAST_TARGET_SHARE = 0.55, 0.65
# A level's slowest run is not the slowest a player meets: the limit leaves this much room above it.
SLOW_MARGIN = 1.25
# The run the margin is put on: the slowest of a few seeds, but of many pooled seeds one run in this many
# is left out as a stalled game (of 24 seeds the margin goes on the second slowest), so that one such game
# does not set a limit that makes the level a walk for everyone else.
STALLED_ONE_IN = 24
LOW_SHARE = 0.50   # a limit more than twice the average run would make the level too easy
OPEN_CLOCK = 100000   # seconds
# A casual level: its clock lies between these, in seconds.
MIN_LIMIT, MAX_LIMIT = 90, 600
# The aims a check on unseen seeds holds the levels to.
AIM_ALL_RUNS, AIM_EACH_LEVEL = 0.95, 0.75


def level_numbers(text):
    """ "1-120", "16" or a list of both: "16,37-38,60"."""
    numbers = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        numbers += [n for n in range(int(first), int(last or first) + 1) if n not in numbers]
    return numbers


def station_level(number):
    return (number - 1) // 6, (number - 1) % 6


def run_once(sim, data, number, seed, extra=()):
    station, level = station_level(number)
    cmd = [sim, "play", "--station", str(station), "--level", str(level), "--data", data, "--seed", str(seed)]
    cmd = ["nice", "-n", "10"] + cmd
    out = subprocess.run(cmd + list(extra), capture_output=True, text=True, timeout=3600)
    if out.returncode != 0:
        return {"error": out.stderr.strip()[-400:] or f"exit {out.returncode}"}
    return json.loads(out.stdout)


def read_limit(data, number):
    with open(os.path.join(data, "levels", f"{number}-new"), newline="") as f:
        for line in f:
            line = line.split("-", 1)[0]
            if line.startswith("remainingTime="):
                return int(line.split('"')[1])
    return 0


def hits_in(data, number):
    rows, in_table = [], False
    with open(os.path.join(data, "levels", f"{number}-new"), newline="") as f:
        for line in f:
            if in_table and len(rows) < 10:
                rows.append(line.rstrip("\r\n"))
            if "[Table]" in line:
                in_table = True
    return sum(int(c) - 1 for row in rows for c in row if c in "12345")


def open_clock_copy(data, work):
    """A copy of the data tree whose levels have a clock that never runs out."""
    copy = os.path.join(work, "data")
    shutil.copytree(data, copy)
    levels = os.path.join(copy, "levels")
    for name in os.listdir(levels):
        if not name.endswith("-new"):
            continue
        path = os.path.join(levels, name)
        with open(path, newline="") as f:
            text = f.read()
        with open(path, "w", newline="") as f:
            f.write(re.sub(r'remainingTime="\d+"', f'remainingTime="{OPEN_CLOCK}"', text))
    return copy


def measure(args):
    work = tempfile.mkdtemp(prefix="veltrana-balance-")
    try:
        data = open_clock_copy(args.data, work) if args.open_clock else args.data
        return run_all(args, data)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def unlock_levels():
    """The global level (station * 6 + level, from 0) on whose arrival the map unlocks each power-up, by its
    number, as the game's world map has it."""
    with open(os.path.join(HERE, "..", "..", "game", "progress", "worldmap.h")) as f:
        found = re.search(r"weaponUnlockLevels\[kWeaponTypeCount\] = \{([^}]*)\}", f.read())
    levels = [int(v) for v in found.group(1).split(",")]
    # Slot 0 is no power-up and the last one the reshuffle card, which every player holds from the start.
    return {w: levels[w] for w in range(1, len(levels) - 1)}


def campaign_player(number, unlocks):
    """The options of `play` for a level played as the campaign's player plays it: firing power-ups, with a
    charge of each one the map has unlocked by then (its first charge comes free, and the campaign buys one
    again in the shop once it is spent)."""
    held = [w for w, at in sorted(unlocks.items()) if at <= number - 1]
    return ["--use-powerups"] + (["--charges", ",".join(f"{w}=1" for w in held)] if held else [])


def run_all(args, data):
    jobs = []
    unlocks = unlock_levels() if args.like_campaign else {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        extra = ["--cleared-at"] if args.write_trims else []
        if args.open_clock:
            extra += ["--max-ms", str(OPEN_CLOCK * 1000)]
        for number in level_numbers(args.levels):
            level_extra = extra + (campaign_player(number, unlocks) if args.like_campaign else [])
            for seed in range(args.first_seed, args.first_seed + args.seeds):
                jobs.append((number, seed, pool.submit(run_once, args.sim, data, number, seed, level_extra)))
        results = {}
        for number, seed, future in jobs:
            results.setdefault(number, []).append(future.result())
    return results


def summarise(data, results):
    rows = []
    for number in sorted(results):
        runs = results[number]
        limit = read_limit(data, number)
        ok = [r for r in runs if "error" not in r]
        completed = [r for r in ok if r.get("completed") and not r.get("timeOver")]
        shares = [r["stats"]["timeMs"] / (limit * 1000.0) for r in ok if limit and r.get("completed")]
        earnings = {k: sum(r["earnings"][k] for r in ok) / max(1, len(ok)) for k in
                    ("points", "food", "money", "stone", "wood")}
        rows.append({
            "level": number,
            "hits": hits_in(data, number),
            "limit": limit,
            "completed": len(completed),
            "runs": len(runs),
            "errors": [r["error"] for r in runs if "error" in r],
            "share": sum(shares) / len(shares) if shares else None,
            # A run that did not clear the board counts with all the game time it had.
            "botSeconds": (sum(r["stats"]["timeMs"] if r.get("completed") else r["gameTimeMs"] for r in ok)
                           / max(1, len(ok))) / 1000.0,
            "earnings": earnings,
            "perRun": [{k: r["earnings"][k] for k in ("food", "money", "stone", "wood")} for r in ok],
            "runSeconds": [(r["stats"]["timeMs"] if r.get("completed") else r["gameTimeMs"]) / 1000.0 for r in ok],
            "clearedAt": [r["clearedAt"] for r in ok if "clearedAt" in r],
        })
    return rows


def target_share(number):
    station, _ = station_level(number)
    return FIRST_TARGET_SHARE + (LAST_TARGET_SHARE - FIRST_TARGET_SHARE) * station / 19.0


def slow_run(seconds):
    """The run a limit leaves room above: the slowest of fewer than 24, of more one up per 24 runs."""
    ordered = sorted(seconds)
    return ordered[len(ordered) - 1 - len(ordered) // STALLED_ONE_IN]


def new_times(rows, old_times, raise_only=False):
    """A limit aimed at the station's share of the bot's average time that its slowest run still makes with
    a few seconds to spare (the result dialog comes a moment after the last tile). With raise_only a limit
    never gets shorter: a weak level gets room from one player's runs without losing what the other's gave."""
    times = dict(old_times)
    for row in rows:
        bot = max(row["botSeconds"], 20.0)
        limit = max(bot / target_share(row["level"]), slow_run(row["runSeconds"] or [bot]) * SLOW_MARGIN + 3.0)
        if limit > bot / LOW_SHARE:
            print(f"level {row['level']}: its slowest run needs {limit:.0f} s, more than twice its average")
        if limit > MAX_LIMIT:
            print(f"level {row['level']}: needs {limit:.0f} s, more than a casual level's {MAX_LIMIT} s: trim it")
        limit = min(MAX_LIMIT, max(MIN_LIMIT, int(limit / 5.0 + 0.999) * 5))
        if raise_only:
            limit = max(limit, int(times.get(str(row["level"]), 0)))
        times[str(row["level"])] = limit
    return times


def target_seconds(number):
    """How long a level's slowest run may take: the limit it will get leaves room above it, within a casual
    level's ten minutes, and the average run still sits near the station's share."""
    return min((MAX_LIMIT - 3.0) / SLOW_MARGIN - 5.0, MAX_LIMIT * target_share(number))


def new_trims(rows, old_trims, override=None):
    """Tiles that become plain so that every run of a level that takes too long is done by its target: a
    tile goes when any run wore it down after that time (or never did)."""
    trims = {k: list(v) for k, v in old_trims.items()}
    for row in rows:
        target = (override or target_seconds(row["level"])) * 1000.0
        if not row["clearedAt"] or max(row["runSeconds"]) * 1000.0 <= target:
            continue
        latest = {}
        for run in row["clearedAt"]:
            for col, r, at in run:
                when = float("inf") if at < 0 else at
                latest[(col, r)] = max(latest.get((col, r), 0.0), when)
        late = sorted(cell for cell, at in latest.items() if at > target)
        cells = trims.setdefault(str(row["level"]), [])
        cells += [[col, r] for col, r in late if [col, r] not in cells]
        print(f"level {row['level']}: {len(late)} of {len(latest)} tiles become plain "
              f"(slowest run {max(row['runSeconds']):.0f} s, target {target / 1000:.0f} s)")
    return trims


def aims(rows):
    """The aims of a check, as (text, met) pairs."""
    if not rows:
        return []
    runs = sum(r["runs"] for r in rows)
    done = sum(r["completed"] for r in rows)
    low = [r["level"] for r in rows if r["runs"] and r["completed"] / r["runs"] < AIM_EACH_LEVEL]
    limits = [r["limit"] for r in rows]
    outside = [r["level"] for r in rows if not MIN_LIMIT <= r["limit"] <= MAX_LIMIT]
    return [
        (f"{done} of {runs} runs completed in time ({100.0 * done / max(1, runs):.1f} %, aim at least "
         f"{AIM_ALL_RUNS * 100:.0f} %)", done >= AIM_ALL_RUNS * runs),
        (f"levels completed in fewer than {AIM_EACH_LEVEL * 100:.0f} % of their runs: "
         f"{', '.join(map(str, low)) if low else 'none'}", not low),
        (f"limits from {min(limits)} s to {max(limits)} s (aim {MIN_LIMIT}..{MAX_LIMIT} s); outside: "
         f"{', '.join(map(str, outside)) if outside else 'none'}", not outside),
    ]


def station_costs(rows, seeds):
    """Landmark costs from what the bot earned: a station's six levels, run by run (seed by seed), must pay
    its landmark in at least three of four runs, and each station asks more in all than the one before."""
    by_level = {row["level"]: row for row in rows}
    keys = ("money", "food", "stone", "wood")
    affordable = []
    for station in range(20):
        per_run = []
        for run in range(seeds):
            total = {k: 0 for k in keys}
            for level in range(station * 6 + 1, station * 6 + 7):
                runs = by_level[level]["perRun"]
                if run < len(runs):
                    for k in total:
                        total[k] += runs[run][k]
            per_run.append(total)
        # The three runs that earned most in all: the landmark asks what each of them earned at least.
        best = sorted(per_run, key=lambda r: sum(r.values()), reverse=True)[:3]
        affordable.append([min(r[k] for r in best) * 0.95 for k in keys])
    # From the last station back: each station's total stays below the next one's, scaled down evenly,
    # so every landmark stays within what its levels earn.
    costs = [None] * 20
    ceiling = float("inf")
    for station in reversed(range(20)):
        wanted = affordable[station]
        total = sum(wanted)
        scale = min(1.0, (ceiling - 20) / total) if total > 0 else 0.0
        cost = tuple(max(5, int(v * scale) // 5 * 5) for v in wanted)
        costs[station] = cost
        ceiling = sum(cost)
    return costs


def write_costs(costs):
    """Rewrites the COSTS table of make_stations.py."""
    path = os.path.join(HERE, "make_stations.py")
    with open(path) as f:
        text = f.read()
    start = text.index("COSTS = [")
    end = text.index("]\n", start) + 2
    lines = ["COSTS = ["]
    for index, cost in enumerate(costs):
        lines.append(f"    {cost},".ljust(31) + f"# {index}")
    lines.append("]\n")
    with open(path, "w") as f:
        f.write(text[:start] + "\n".join(lines) + text[end:])


def check_costs(rows, seeds, costs):
    """How many runs of each station's six levels earn its landmark."""
    by_level = {row["level"]: row for row in rows}
    result = []
    for station, cost in enumerate(costs):
        paid = 0
        for run in range(seeds):
            total = dict(money=0, food=0, stone=0, wood=0)
            for level in range(station * 6 + 1, station * 6 + 7):
                runs = by_level[level]["perRun"]
                if run < len(runs):
                    for k in total:
                        total[k] += runs[run][k]
            if all(total[k] >= c for k, c in zip(("money", "food", "stone", "wood"), cost)):
                paid += 1
        result.append(paid)
    return result


def run_campaign(sim, data, seed):
    cmd = ["nice", "-n", "10", sim, "campaign", "--data", data, "--seed", str(seed)]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=7200)
    lines = [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]
    totals = lines[-1] if lines and "finished" in lines[-1] else {"finished": False}
    return {"seed": seed, "exit": out.returncode, "levels": lines[:-1] if "finished" in totals else lines,
            "totals": totals, "error": out.stderr.strip()[-300:] if out.returncode else ""}


def campaigns(args):
    seeds = [int(s) for s in args.campaign_seeds.split(",")]
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(args.jobs, len(seeds))) as pool:
        return list(pool.map(lambda seed: run_campaign(args.sim, args.data, seed), seeds))


def campaign_lines(results):
    """The campaign table of the report, and whether its aims hold: every game finished, at most 15 % of the
    levels played again, the shop used."""
    lines = ["| seed | finished | levels played | replays | landmarks | power-ups bought | power-ups used | "
             "challenges won / lost | test tubes | game time (h) |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    ok = True
    for c in results:
        t = c["totals"]
        played = t.get("levelsPlayed", 0)
        replays = t.get("replays", 0)
        share = 100.0 * replays / played if played else 0.0
        ok = ok and t.get("finished", False) and share <= 15.0 and t.get("powerupsBought", 0) > 0
        lines.append(f"| {c['seed']} | {'yes' if t.get('finished') else 'no'} | {played} | {replays} ({share:.0f} %) | "
                     f"{t.get('landmarks', 0)} | {t.get('powerupsBought', 0)} | {t.get('powerupsUsed', 0)} | "
                     f"{t.get('challengesWon', 0)} / {t.get('challengesLost', 0)} | {t.get('testTubesCollected', 0)} | "
                     f"{t.get('gameTimeMs', 0) / 3600000.0:.1f} |")
        if c["error"]:
            lines.append(f"| | {c['error'].splitlines()[-1]} | | | | | | | | |")
    return lines, ok


def write_report(path, rows):
    lines = [
        "# Veltrana levels",
        "",
        "Measured by tools/levels/balance.py with the headless player (`veltrana-sim play`) at its default pace:",
        "the table is seeds 1 to 4 of every level on the real limits, played by the plain bot (no power-ups).",
        "Tiles to clear counts the hits the board needs; bot time and earnings are the averages of the runs.",
        "",
        "How the levels are made, from a Release build in build/ (the level files come from make_levels.py,",
        "the stations file from make_stations.py; they and times.json and trims.json are committed):",
        "",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --open-clock --seeds 8 \\",
        "        --write-trims --write-times",
        "    tools/levels/make_levels.py && cp data/levels/*-new build/data/levels/",
        "    (the two again for the levels just trimmed, --levels 37,44,..., until none is)",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --write-costs --report docs/levels.md",
        "    tools/levels/make_stations.py && cp data/levels/stations build/data/levels/",
        "",
        "The first runs play every level on a clock that cannot run out (seeds 1 to 8), make plain the few tiles",
        "that kept a run going past the station's target (the slowest run must fit a limit of at most ten",
        "minutes) and set each limit: at least 90 s, at most 600 s, aimed at a share of the average run that grows",
        "from 55 % at the first station to 65 % at the last, and at least a quarter above what the slowest run",
        "needed. The run on the real limits (seeds 1 to 4) checks them and sets the landmark costs from the",
        "earnings. A level that a check on unseen seeds finds below its aim is trimmed again on seeds 1 to 8, to",
        "its station's target when a run there still goes past it, else with every run held to 150 s, until no tile",
        "is left to make plain, and gets its limit again:",
        "",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --open-clock --seeds 8 \\",
        "        --levels N --write-trims [--trim-target 150]   (then make_levels.py and the copy, as above)",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --open-clock --seeds 8 \\",
        "        --levels N --write-times",
        "",
        "Once three checks had been played, their seeds (21 to 44) were pooled: every level the plain bot made in",
        "fewer than 23 of those 24 runs was trimmed where a run went past ten minutes, and got a limit from the 24",
        "runs that may only grow. Of many pooled runs one in 24 is left out as a stalled game (of 24 the margin",
        "goes on the second slowest); of eight seeds the margin is on the slowest run, as before. A fresh check",
        "(seeds 45 to 52) then found level 88 at 5 of 8, and a campaign stalled on level 103 (two of its runs",
        "had taken an hour): both were trimmed on seeds 21 to 52, and level 103 got its limit again from them.",
        "",
        "",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --open-clock --first-seed 21 \\",
        "        --seeds 24 --levels 86,104,114 --write-trims   (then make_levels.py and the copy)",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --open-clock --first-seed 21 \\",
        "        --seeds 24 --levels 9,10,26,45,54,... --write-times --raise-only",
        "",
        "The checks play seeds that set nothing, every level with the same seeds, twice: once with the plain bot",
        "(`play`: it never fires a power-up) and once as the campaign's player plays (`--like-campaign`: `play",
        "--use-powerups` with one charge of every power-up the world map has unlocked by that level, which is what",
        "the campaign holds: the first charge comes free with the unlock and the campaign buys one again as soon",
        "as it is spent and its points allow). Neither is always the harder one: power-ups finish the runs that",
        "stall on a last far tile, but an unlocked power-up also brings the test tubes, which the player chases",
        "first. Then whole campaigns (`veltrana-sim campaign --seed N`, a new player from the main menu to the",
        "outro) with seeds that set nothing either.",
        "",
        "| level | station | tiles to clear | time limit (s) | completed | bot time (s) | share of limit | points | food | money | stone | wood |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for row in rows:
        station, level = station_level(row["level"])
        e = row["earnings"]
        share = f"{row['share'] * 100:.0f} %" if row["share"] is not None else "-"
        lines.append(
            f"| {row['level']} | {station + 1}.{level + 1} | {row['hits']} | {row['limit']} | {row['completed']}/{row['runs']} | "
            f"{row['botSeconds']:.1f} | {share} | {e['points']:.0f} | {e['food']:.0f} | {e['money']:.0f} | {e['stone']:.0f} | {e['wood']:.0f} |")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--seeds", type=int, default=4)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--levels", default="1-120")
    parser.add_argument("--open-clock", action="store_true",
                        help="measure on a copy of the data tree whose clocks never run out")
    parser.add_argument("--write-times", action="store_true")
    parser.add_argument("--raise-only", action="store_true",
                        help="with --write-times: a level's limit only grows, never shrinks")
    parser.add_argument("--report")
    parser.add_argument("--write-costs", action="store_true",
                        help="set the landmark costs of make_stations.py from the measured earnings")
    parser.add_argument("--write-trims", action="store_true",
                        help="with --open-clock: make the levels that take too long smaller (trims.json)")
    parser.add_argument("--trim-target", type=float,
                        help="with --write-trims: the seconds every run must be done by, for the levels given")
    parser.add_argument("--like-campaign", action="store_true",
                        help="play every level as the campaign's player does: with the power-ups the map has "
                             "unlocked by then, one charge each, fired when no move hits a tile")
    parser.add_argument("--check", action="store_true", help="say whether the balance aims hold")
    parser.add_argument("--campaign-seeds", help="also play whole campaigns with these seeds (\"201,202\")")
    parser.add_argument("--check-report", help="append the check's aims and the campaigns to this file")
    parser.add_argument("--json", help="write the measured rows here")
    args = parser.parse_args()

    rows = summarise(args.data, measure(args))
    failed = [r for r in rows if r["completed"] < r["runs"]]
    for r in rows:
        share = f"{r['share'] * 100:.0f}%" if r["share"] is not None else "-"
        print(f"level {r['level']:3d}: {r['completed']}/{r['runs']} completed, share {share}, limit {r['limit']} s"
              + (f", errors: {r['errors'][0]}" if r["errors"] else ""))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rows, f, indent=1)
    if args.write_times:
        path = os.path.join(HERE, "times.json")
        old = json.load(open(path)) if os.path.exists(path) else {}
        with open(path, "w") as f:
            json.dump(new_times(rows, old, args.raise_only), f, indent=1, sort_keys=True)
    if args.write_trims:
        path = os.path.join(HERE, "trims.json")
        old = json.load(open(path)) if os.path.exists(path) else {}
        with open(path, "w") as f:
            json.dump(new_trims(rows, old, args.trim_target), f, indent=1, sort_keys=True)
    if args.write_costs:
        costs = station_costs(rows, args.seeds)
        write_costs(costs)
        print("landmark costs (money, food, stone, wood):", costs)
        print("runs that pay each landmark:", check_costs(rows, args.seeds, costs))
    if args.report:
        write_report(args.report, rows)
    print(f"{len(rows) - len(failed)} of {len(rows)} levels completed in every run")
    if args.check:
        results = aims(rows)
        report = []
        if rows:
            player = ("played as the campaign's player, with the power-ups unlocked by then" if args.like_campaign
                      else "played by the plain bot, without power-ups")
            report = [f"Seeds {args.first_seed}..{args.first_seed + args.seeds - 1} of levels {args.levels} (seeds no "
                      f"limit was set from), {player}:", ""]
            report += [("- met: " if met else "- NOT met: ") + text for text, met in results]
        if args.campaign_seeds:
            table, met = campaign_lines(campaigns(args))
            results.append(("campaigns", met))
            report += ["", "Whole campaigns (`veltrana-sim campaign --seed N`), aims: every game finished, at most "
                       "15 % of the levels played again, power-ups bought in the shop:", ""] + table
        for line in report:
            print(line)
        if args.check_report:
            with open(args.check_report, "a") as f:
                f.write("\n".join(report) + "\n")
        return 0 if all(met for _, met in results) else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
