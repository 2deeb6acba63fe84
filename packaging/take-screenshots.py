#!/usr/bin/env python3
"""Takes the AppStream screenshots from the real game: a new player names themself, and the main menu, the
world map and the first level are captured at 1024 x 768 into packaging/screenshots/.

    python3 packaging/take-screenshots.py --game build/bin/Game --data build/data

Needs Xvfb, matchbox-window-manager, xdotool and ImageMagick (tools/packages/test.txt).
"""

import argparse
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from gamerun import INTRO_SKIP, MAP_PLAY, MENU_PLAY, Display, GameRun, Player, run_main  # noqa: E402
from play_e2e import AWAY  # noqa: E402


def save(run, name, out_dir):
    run.move_to(*AWAY)
    time.sleep(1.0)
    shot = run.screenshot(name)
    target = os.path.join(out_dir, name + ".png")
    subprocess.run(["convert", shot, "-resize", "1024x768!", "-strip", target], check=True)
    print("wrote", target)


def take(run, out_dir):
    player = Player(run)
    player.wait_for("--- TCustomTextEdit Constructor ---")
    run.wait_settled()
    player.type_text("Ann")
    player.press("Return")
    player.wait_for("  User Name: Ann")
    save(run, "main-menu", out_dir)
    run.click(*MENU_PLAY)
    player.wait_for("--- Intro Constructor ---")
    time.sleep(0.5)
    run.click(*INTRO_SKIP)
    player.wait_for("--- worldMap Constructor ---")
    player.wait_for("userData::saveDialogData: saving Dialog Data", 2)
    time.sleep(0.5)
    player.press("Return")   # the map's tutorial
    time.sleep(2.0)          # the view arrives at the station
    save(run, "world-map", out_dir)
    run.click(*MAP_PLAY)
    player.wait_for("--- TGame Constructor ---")
    player.wait_for("userData::saveDialogData: saving Dialog Data", 3)
    time.sleep(0.5)
    player.press("Return")   # the level's first tutorial
    time.sleep(1.5)
    save(run, "play", out_dir)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", default=os.path.join(here, "screenshots"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    # The metadata's screenshots are the English ones, whatever this desktop speaks.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        os.environ.pop(name, None)
    os.environ["LANG"] = "C.UTF-8"
    display = Display()
    try:
        run = GameRun(args.game, args.data, "", ["-loglevel", "3", "-ownlogfile"])
        try:
            take(run, args.out)
        finally:
            run.finish()
    finally:
        display.close()
    return 0


if __name__ == "__main__":
    run_main(main)
