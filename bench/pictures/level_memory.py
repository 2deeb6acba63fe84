#!/usr/bin/env python3
"""Memory and load time of the real Game in a level, full screen on a bare screen of each size given.

A new player names themself, goes through the main menu and the intro to the map and plays the first level,
as tests/e2e/play_e2e.py does; once the level's tutorial shows, the game's resident memory (VmRSS) and its
peak (VmHWM) are read from /proc. The level's load time is from the Play click on the map to the end of the play
window's start-up (its board written to the trace, every picture of the level loaded); the time to its
tutorial adds the level's fade-in and the first frames. Usage (after a Release build):
    bench/pictures/level_memory.py --game build-bench/bin/Game --data build-bench/data \
        --close-request build-bench/bin/x11_close_request [--sizes 1024x768 2048x1536] [--runs 3]
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

from gamerun import INTRO_SKIP, MAP_PLAY, MENU_PLAY, Display, GameRun, centred, wait_until  # noqa: E402

TUTORIAL = centred(700, 520)
STEP_WAIT_S = 60


def wait_for(run, line, count=1):
    if not wait_until(lambda: run.log_text().count(line) >= count, timeout=STEP_WAIT_S):
        raise AssertionError(f"the log never showed {line!r}")


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values


def one_level(args, size):
    display = Display(size=size, window_manager=False)
    run = None
    try:
        run = GameRun(args.game, args.data, args.close_request, ["-loglevel", "3", "-ownlogfile"])
        wait_for(run, "--- TCustomTextEdit Constructor ---")
        time.sleep(1)
        run.focus()
        os.system("xdotool type --delay 60 Ann")
        run.key("Return")
        wait_for(run, "  User Name: Ann")
        run.click(*MENU_PLAY)
        wait_for(run, "--- Intro Constructor ---")
        run.click_until(*INTRO_SKIP, lambda: "--- worldMap Constructor ---" in run.log_text())
        wait_for(run, "userData::saveDialogData: saving Dialog Data", 2)
        run.wait_dialog("dialog_large", TUTORIAL, timeout=STEP_WAIT_S, name="tutorial")
        run.key("Return")
        run.wait_dialog("dialog_large", TUTORIAL, shown=False, timeout=STEP_WAIT_S, name="tutorial-gone")
        clicked = time.time()
        run.click(*MAP_PLAY)
        # The play window writes its board to the trace at the end of its start-up, pictures loaded.
        if not wait_until(lambda: "[ITEM TYPES]" in run.newest_text("vlttrace_*.trc"), timeout=STEP_WAIT_S, step=0.02):
            raise AssertionError("the level never wrote its board to the trace")
        loaded = time.time() - clicked
        wait_for(run, "userData::saveDialogData: saving Dialog Data", 3)   # the level's first tutorial: shown
        shown = time.time() - clicked
        time.sleep(2)
        values = memory(run.proc.pid)
        values["load_s"] = loaded
        values["shown_s"] = shown
        shot = run.screenshot("level")
        return values, shot
    finally:
        if run is not None:
            run.finish(keep_user_dir=True)
        display.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--close-request", required=True)
    parser.add_argument("--sizes", nargs="+", default=["1024x768", "2048x1536"])
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    for size in args.sizes:
        results = [one_level(args, size) for _ in range(args.runs)]
        rss = statistics.median(r["VmRSS"] for r, _ in results)
        hwm = statistics.median(r["VmHWM"] for r, _ in results)
        load = statistics.median(r["load_s"] for r, _ in results)
        shown = statistics.median(r["shown_s"] for r, _ in results)
        print(f"{size}: in a level VmRSS {rss:.0f} MB, peak VmHWM {hwm:.0f} MB, level load {load * 1000:.0f} ms, "
              f"tutorial shown after {shown * 1000:.0f} ms "
              f"(medians of {args.runs}; last screenshot {results[-1][1]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
