#!/usr/bin/env python3
"""Measures every level with the headless player and balances time limits and landmark costs.

Usage: tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data [--seeds 4] [--jobs N]
       [--levels 1-120] [--open-clock] [--write-times] [--write-costs] [--report docs/levels.md]

For each level it runs `veltrana-sim play` with four seeds at the default pace and records whether the bot
completed it in time, the share of the limit it used and what it earned. A run is the same whatever the
limit as long as it ends in time, so --open-clock plays on a copy of the data tree whose clocks cannot run
out: that measures how long each run really takes. With --write-times every level gets the limit aimed at
a share of its average run that its slowest run still makes (from 58 % at the first station to 80 % at the
last: the clocks get tighter), written to times.json for make_levels.py.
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
FIRST_TARGET_SHARE, LAST_TARGET_SHARE = 0.58, 0.80
LOW_SHARE = 0.50   # a limit more than twice the average run would make the level too easy
OPEN_CLOCK = 100000   # seconds


def level_numbers(text):
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def station_level(number):
    return (number - 1) // 6, (number - 1) % 6


def run_once(sim, data, number, seed, extra=()):
    station, level = station_level(number)
    cmd = [sim, "play", "--station", str(station), "--level", str(level), "--data", data, "--seed", str(seed)]
    out = subprocess.run(cmd + list(extra), capture_output=True, text=True, timeout=1200)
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


def run_all(args, data):
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for number in level_numbers(args.levels):
            for seed in range(1, args.seeds + 1):
                jobs.append((number, seed, pool.submit(run_once, args.sim, data, number, seed)))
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
        })
    return rows


def target_share(number):
    station, _ = station_level(number)
    return FIRST_TARGET_SHARE + (LAST_TARGET_SHARE - FIRST_TARGET_SHARE) * station / 19.0


def new_times(rows, old_times):
    """A limit aimed at the station's share of the bot's average time that its slowest run still makes with
    a few seconds to spare (the result dialog comes a moment after the last tile)."""
    times = dict(old_times)
    for row in rows:
        bot = max(row["botSeconds"], 20.0)
        slowest = max(row["runSeconds"] or [bot])
        limit = max(bot / target_share(row["level"]), slowest * 1.02 + 3.0)
        times[str(row["level"])] = int(limit / 5.0 + 0.999) * 5
        if limit > bot / LOW_SHARE:
            print(f"level {row['level']}: its slowest run needs {limit:.0f} s, more than twice its average")
    return times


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


def write_report(path, rows):
    lines = [
        "# Veltrana levels",
        "",
        "Measured by tools/levels/balance.py with the headless player at its default pace (four seeds a level).",
        "Tiles to clear counts the hits the board needs; bot time and earnings are the averages of the runs.",
        "",
        "How the table is made, from a Release build in build/ (the level files come from make_levels.py,",
        "the stations file from make_stations.py; both are committed):",
        "",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --open-clock --write-times",
        "    tools/levels/make_levels.py && cp data/levels/* build/data/levels/",
        "    tools/levels/balance.py --sim build/bin/veltrana-sim --data build/data --write-costs --report docs/levels.md",
        "    tools/levels/make_stations.py",
        "",
        "The first step plays every level on a clock that cannot run out and sets each limit from the runs; the",
        "second run, on the real limits, plays the same games and checks them.",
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
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--levels", default="1-120")
    parser.add_argument("--open-clock", action="store_true",
                        help="measure on a copy of the data tree whose clocks never run out")
    parser.add_argument("--write-times", action="store_true")
    parser.add_argument("--report")
    parser.add_argument("--write-costs", action="store_true",
                        help="set the landmark costs of make_stations.py from the measured earnings")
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
            json.dump(new_times(rows, old), f, indent=1, sort_keys=True)
    if args.write_costs:
        costs = station_costs(rows, args.seeds)
        write_costs(costs)
        print("landmark costs (money, food, stone, wood):", costs)
        print("runs that pay each landmark:", check_costs(rows, args.seeds, costs))
    if args.report:
        write_report(args.report, rows)
    print(f"{len(rows) - len(failed)} of {len(rows)} levels completed in every run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
