#!/usr/bin/env python3
"""Drives the real Game under a virtual X server through every screen a player meets and keeps a picture of
each: the loading screen, the name prompt, the main menu, options, credits, the intro, the world map, a level
with a hint and a selected item, the pause menu, the result dialog and the quit question. Writes one PNG per
screen into the output folder and contact_sheet.png with all of them, each screen's name under it.

The game runs on a copy of the data tree whose first level keeps its board but has only a few tiles left to
wear down, so the player this tool plays reaches the result dialog in a few swaps. A new, empty user folder
makes it a first start. Every step waits for the log line that shows the game got there.

Usage: tools/screens.py --game build/bin/Game --data build/data --out build/screens (tools/screens.sh builds the
game first and runs this).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from board_trace import cell_centre, find_move, wait_board_still, write_board  # noqa: E402
from gamerun import Display, GameRun, INTRO_SKIP, MAP_PLAY, MENU_PLAY, data_tree_with_first_level, wait_until  # noqa: E402

STEP_WAIT_S = 40
ARGS = ["-loglevel", "3", "-ownlogfile"]

# Centres of the buttons pressed on the way, in the game's display pixels (from the layouts in data/scripts/).
NAME_OK = (512, 528)          # enter_name.lua: OK of a first start, alone under the field
MENU_OPTIONS = (512, 436)     # mainmenu.lua
MENU_CREDITS = (512, 576)
MENU_QUIT = (512, 646)
OPTIONS_DONE = (512, 584)     # options.lua: Done of the 700 x 520 dialog
CREDITS_BACK = (512, 724)     # credits.lua
MAP_TUTORIAL_OK = (512, 584)  # tutor_worldmap_0.lua
MAP_MENU = (44, 44)
TUTORIAL_OK = (512, 584)      # the play window's tutorials: OK of the 700 x 520 dialog
PAUSE = (980, 684)            # game.lua
PAUSE_RESUME = (512, 469)     # pause.lua: go on
RESULT_CONTINUE = (512, 586)  # gameover.lua
AWAY = (1000, 40)

SCREENS = [
    ("loading", "Loading screen"),
    ("name_prompt", "Name prompt"),
    ("main_menu", "Main menu"),
    ("options", "Options"),
    ("credits", "Credits"),
    ("intro", "Intro"),
    ("world_map", "World map"),
    ("tutorial", "Level tutorial"),
    ("level", "Level: hint and selection"),
    ("pause", "Pause menu"),
    ("result", "Result dialog"),
    ("quit", "Quit question"),
]

HINT_IDLE_S = 10      # the play window shows its hint after this long without a move
TILES_LEFT = 3        # tiles of the first level that keep their hits; every other tile starts cleared


def log(run):
    return run.newest_text("vltlog_*.txt")


def wait_for(run, line, count=1):
    if not wait_until(lambda: log(run).count(line) >= count, timeout=STEP_WAIT_S):
        raise AssertionError("the game did not get to %r" % line)


def settle(run):
    """Waits until the picture stops changing (a dialog's fade or a screen's first frames are over)."""
    shots = [run.screenshot("settle-a")]

    def still():
        time.sleep(0.4)
        shots.append(run.screenshot("settle-b" if len(shots) % 2 else "settle-a"))
        return run.difference(shots[-2], shots[-1]) < 0.002

    wait_until(still, timeout=8, step=0)


def keep(run, out, name):
    shutil.copyfile(run.screenshot("shot"), os.path.join(out, name + ".png"))
    print("screen", name)


def short_data_tree(data):
    """A copy of the data tree whose first level keeps its board and look, with only TILES_LEFT tiles that still
    need hits; returns the folder that holds it."""
    def short(text):
        head, table = text.split("[Table]", 1)
        kept = 0
        rows = []
        for row in (r for r in table.splitlines() if r.strip()):
            cells = []
            for c in row:
                if c in "2345":
                    c = c if kept < TILES_LEFT else "1"
                    kept += 1
                cells.append(c)
            rows.append("".join(cells))
        head = re.sub(r'remainingTime="\d+"', 'remainingTime="900"', head)
        return head + "[Table]\r\n" + "".join(r + "\r\n" for r in rows)

    return data_tree_with_first_level(data, "veltrana-screens-data-", short)


def red_share(path, crop):
    """The share of a crop's pixels that are the loading bar's red."""
    out = subprocess.run(["convert", path, "-crop", crop, "+repage", "-fuzz", "25%", "-fill", "white", "-opaque",
                          "red", "-fill", "black", "+opaque", "white", "-colorspace", "gray", "-format",
                          "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout.strip() or 0)


def loading_screen(run, out):
    """The loading screen lasts a moment only. The game is held still (SIGSTOP) while each picture is taken, so
    it lasts for many pictures; the last one whose bar shows red before the name prompt comes is kept."""
    bar = run.crop_of(302, 607, 420, 22)
    kept = False
    end = time.time() + STEP_WAIT_S
    while time.time() < end and "--- TCustomTextEdit Constructor ---" not in log(run):
        os.kill(run.proc.pid, signal.SIGSTOP)
        try:
            path = run.screenshot("loading")
        finally:
            os.kill(run.proc.pid, signal.SIGCONT)
        share = red_share(path, bar)
        if 0.02 < share < 0.98 or (share >= 0.98 and not kept):
            shutil.copyfile(path, os.path.join(out, "loading.png"))
            kept = True
        time.sleep(0.005)
    if not kept:
        raise AssertionError("no picture of the loading screen could be taken")
    print("screen loading")


def play_to_result(run):
    for _ in range(20):
        wait_board_still(run, run.crop_of(72, 110, 880, 480), STEP_WAIT_S)
        if "-- Level Complete! --" in log(run):
            return
        tiles, items, (moving, remaining) = write_board(run, STEP_WAIT_S)
        if moving:
            continue
        move = find_move(tiles, items)
        if move is None:
            raise AssertionError("the board offers no swap")
        a, b, _, _ = move
        run.click(*cell_centre(*a))
        time.sleep(0.3)
        run.click(*cell_centre(*b))
        time.sleep(0.3)
        run.move_to(*AWAY)
    raise AssertionError("the level was not complete after 20 swaps")


def contact_sheet(out):
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    args = ["montage"]
    for name, title in SCREENS:
        path = os.path.join(out, name + ".png")
        if os.path.exists(path):
            args += ["-label", title, path]
    if len(args) == 1:
        print("no screens to put on a contact sheet", file=sys.stderr)
        return
    if os.path.exists(font):
        args += ["-font", font]
    args += ["-pointsize", "20", "-tile", "4x", "-geometry", "480x360+10+10", "-background", "#20242c",
             "-fill", "#f0f0f0", os.path.join(out, "contact_sheet.png")]
    subprocess.run(args, check=True)
    print("contact sheet", os.path.join(out, "contact_sheet.png"))


def drive(run, out):
    loading_screen(run, out)
    wait_for(run, "--- TCustomTextEdit Constructor ---")
    run.wait_settled(STEP_WAIT_S)
    run.move_to(*AWAY)
    settle(run)
    keep(run, out, "name_prompt")
    run.type_text("Ann")
    run.click(*NAME_OK)
    wait_for(run, "  User Name: Ann")
    run.move_to(*AWAY)
    settle(run)
    keep(run, out, "main_menu")

    run.click(*MENU_OPTIONS)
    wait_for(run, "--- TOptions Constructor ---")
    run.move_to(*AWAY)
    settle(run)
    keep(run, out, "options")
    run.click(*OPTIONS_DONE)
    wait_for(run, "--- TOptions Destructor ---")

    run.click(*MENU_CREDITS)
    wait_for(run, "--- TCredits Constructor ---")
    time.sleep(6)   # a few lines have scrolled in
    keep(run, out, "credits")
    run.click(*CREDITS_BACK)
    wait_for(run, "--- TMainMenu Constructor ---", 2)

    run.click(*MENU_PLAY)
    wait_for(run, "--- Intro Constructor ---")
    # The menu picture fades to black, then the night and the story's first text fade in: the picture is taken
    # once they show.
    run.move_to(*AWAY)   # the pointer out of the part of the picture that is looked at
    middle = run.crop_of(112, 84, 800, 560)
    wait_until(lambda: run.colours(run.screenshot("intro"), middle) < 50, timeout=STEP_WAIT_S)
    wait_until(lambda: run.colours(run.screenshot("intro"), middle) > 500, timeout=STEP_WAIT_S)
    time.sleep(3)
    keep(run, out, "intro")
    run.click(*INTRO_SKIP)
    wait_for(run, "--- worldMap Constructor ---")
    wait_for(run, "userData::saveDialogData: saving Dialog Data", 2)
    time.sleep(1)
    run.click(*MAP_TUTORIAL_OK)
    run.move_to(*AWAY)
    settle(run)
    keep(run, out, "world_map")

    run.click(*MAP_PLAY)
    wait_for(run, "--- TGame Constructor ---")
    wait_for(run, "Game::startup: starting level")
    wait_for(run, "userData::saveDialogData: saving Dialog Data", 3)
    run.move_to(*AWAY)
    settle(run)
    keep(run, out, "tutorial")
    run.click(*TUTORIAL_OK)
    run.move_to(*AWAY)
    wait_board_still(run, run.crop_of(72, 110, 880, 480), STEP_WAIT_S)
    tiles, items, _ = write_board(run, STEP_WAIT_S)
    move = find_move(tiles, items)
    time.sleep(HINT_IDLE_S + 3)   # the board has faded in, and after a while without a move the hint shows
    if move:
        run.click(*cell_centre(*move[0]))   # a selected item; a click leaves the hint as it is
        run.move_to(*AWAY)
        time.sleep(0.5)
    keep(run, out, "level")
    if move:
        run.click(*cell_centre(*move[0]))   # unselected again

    run.click(*PAUSE)
    wait_for(run, "Game::pauseButtonPressed: start")
    run.move_to(*AWAY)
    settle(run)
    keep(run, out, "pause")
    run.click(*PAUSE_RESUME)
    time.sleep(1)

    play_to_result(run)
    run.move_to(*AWAY)
    time.sleep(2)
    settle(run)
    keep(run, out, "result")
    run.click(*RESULT_CONTINUE)
    wait_for(run, "--- worldMap Constructor ---", 2)
    time.sleep(2)
    run.click(*MAP_MENU)
    wait_for(run, "--- TMainMenu Constructor ---", 3)
    time.sleep(1)
    run.click(*MENU_QUIT)
    time.sleep(1)
    run.move_to(*AWAY)
    settle(run)
    keep(run, out, "quit")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--lang", default="en", help="the language the game is played in: en, de, fr or es")
    args = parser.parse_args()
    if not re.fullmatch(r"[a-z]{2}", args.lang):
        parser.error("--lang takes a language's two letters")
    if not os.path.exists(os.path.join(args.data, "strings", args.lang + ".txt")):
        parser.error("the data tree has no strings/%s.txt" % args.lang)
    # The game picks its language as a player's desktop would ask for it.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        os.environ.pop(name, None)
    os.environ["LANG"] = "%s_%s.UTF-8" % (args.lang, {"en": "GB"}.get(args.lang, args.lang.upper()))
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    for name, _ in SCREENS:
        if os.path.exists(os.path.join(out, name + ".png")):
            os.remove(os.path.join(out, name + ".png"))
    data = short_data_tree(args.data)
    display = Display()
    run = None
    try:
        # The tool never asks the window to close, so it needs no close-request helper.
        run = GameRun(args.game, os.path.join(data, "data"), None, args=ARGS)
        try:
            drive(run, out)
        finally:
            contact_sheet(out)
    except AssertionError as failure:
        print("screens: stopped:", failure, file=sys.stderr)
        if run:
            print("screens: the game's folder is kept at", run.user_dir, file=sys.stderr)
            run.finish(keep_user_dir=True)
            run = None
        return 1
    finally:
        if run:
            run.finish()
        display.close()
        shutil.rmtree(data, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
