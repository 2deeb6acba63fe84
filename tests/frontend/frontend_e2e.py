#!/usr/bin/env python3
"""Game end to end, as a new player: an empty user folder, real mouse and keys on a virtual X server.

First run: the loading screen and the name prompt come up, the player types a name and presses OK, goes
from the main menu to the world map, closes its tutorial, presses Play for the first level, leaves the
level through its pause menu (or, without a play window, is told the level cannot start), comes back to
the main menu and quits. Second run with the same user folder: the same player is welcomed without a
prompt, the map shows the same progress and its tutorial does not come again; the close button ends it.

The game writes its own log (-ownlogfile -loglevel 3); every step waits for the log line that shows the
game got there, so the test follows the game's pace on a busy machine.
"""

import argparse
import glob
import os
import shutil
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from gamerun import Display, GameRun, check, run_main, wait_until  # noqa: E402

STEP_WAIT_S = 30
ARGS = ["-loglevel", "3", "-ownlogfile"]

# Centres of the buttons the player presses, in the game's display pixels (from the layouts in data/scripts/).
NAME_OK = (387, 528)          # enter_name.lua: OK of the 560 x 400 dialog
MENU_PLAY = (512, 366)        # mainmenu.lua
MENU_QUIT = (512, 646)
QUIT_CONFIRM = (411, 468)     # dialogs/quit_dialog.lua: Quit
MAP_TUTORIAL_OK = (512, 584)  # tutor_worldmap_0.lua: OK of the 700 x 520 dialog
MAP_PLAY = (898, 578)         # worldmap.lua
MAP_MENU = (44, 44)
MESSAGE_OK = (512, 468)       # engine/dialog.lua: OK
TUTORIAL_OK = (512, 584)      # tutor_gameplay_0.lua: OK of the 700 x 520 dialog
PAUSE = (980, 684)            # game.lua: the pause button
PAUSE_QUIT = (512, 496)       # pause.lua: save and quit to the menu


def this_runs_log(run):
    """The log of this run only: the newest log file of the user folder."""
    paths = sorted(glob.glob(os.path.join(run.user_dir, "vltlog_*.txt")), key=os.path.getmtime)
    if not paths:
        return ""
    with open(paths[-1], encoding="utf-8", errors="replace") as f:
        return f.read()


def window_settled(run):
    """Waits until the game's window keeps its place and size (a switch to full screen has ended)."""
    last = [None]

    def same_as_before():
        now = run.placement()
        settled = now == last[0]
        last[0] = now
        return settled

    check(wait_until(same_as_before, timeout=STEP_WAIT_S, step=0.3), "the game's window has settled")


def wait_for(run, line, count=1):
    check(wait_until(lambda: this_runs_log(run).count(line) >= count, timeout=STEP_WAIT_S),
          "the log shows %r%s" % (line, "" if count == 1 else " %d times" % count))


def quit_from_main_menu(run):
    run.click(*MENU_QUIT)
    time.sleep(0.5)   # the question opens with the next frame
    run.click(*QUIT_CONFIRM)
    status = run.wait_exit(30)
    check(status == 0, "Quit ends the game with exit status 0 (got %s)" % status)


def close_with_the_close_button(run):
    run.request_close()
    wait_for(run, "Main::pfEvent: Close pressed, enabled")
    time.sleep(0.5)
    run.click(*QUIT_CONFIRM)
    status = run.wait_exit(30)
    check(status == 0, "the close button, confirmed, ends the game with exit status 0 (got %s)" % status)


def stored_value(user, key):
    """A value of the preferences store, read like any SQLite file (None when it is not there)."""
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(user, "prefs.sqlite"), uri=True)
    try:
        row = db.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()
        return None if row is None else row[0]
    finally:
        db.close()


def stored_players(user):
    """The player names in the preferences store, read like any SQLite file."""
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(user, "prefs.sqlite"), uri=True)
    try:
        names = [row[0] for row in db.execute("SELECT value FROM prefs WHERE key = 'name' ORDER BY section")]
        return [n.decode("utf-8") if isinstance(n, bytes) else n for n in names]
    finally:
        db.close()


def first_run(run, data):
    """True when the first level was started and left in the middle; False when there is no play window."""
    wait_for(run, "--- TCustomTextEdit Constructor ---")   # the name prompt of a first start
    window_settled(run)
    run.type_text("Ann")
    run.click(*NAME_OK)
    wait_for(run, "userData::saveUserData: User Data saved")
    wait_for(run, "  User Name: Ann")
    run.click(*MENU_PLAY)
    wait_for(run, "--- worldMap Constructor ---")
    wait_for(run, "userData::saveDialogData: saving Dialog Data")   # the map's tutorial, once
    run.click(*MAP_TUTORIAL_OK)
    run.click(*MAP_PLAY)
    wait_for(run, "worldMap::nextLevelButtonPressed: PLAY button pressed")
    played = os.path.exists(os.path.join(data, "scripts", "game.lua"))
    if played:
        wait_for(run, "--- TGame Constructor ---")
        wait_for(run, "userData::saveDialogData: saving Dialog Data", 2)   # the play window's first tutorial
        run.click(*TUTORIAL_OK)
        # Playing the level to its result dialog with the mouse is still to be written (see the note in
        # main); the level is left through the pause menu, which keeps it for the next visit.
        run.click(*PAUSE)
        wait_for(run, "Game::pauseButtonPressed: start")
        time.sleep(0.5)   # the menu opens with the next frame
        run.click(*PAUSE_QUIT)
        wait_for(run, "Game::SendGameMessage: Quit to Main Menu")
    else:
        run.click(*MESSAGE_OK)   # no play window: the map says the level cannot start
        run.click(*MAP_MENU)
    wait_for(run, "--- TMainMenu Constructor ---", 2)
    quit_from_main_menu(run)
    return played


def second_run(run):
    wait_for(run, "--- TMainMenu Constructor ---")
    wait_for(run, "  User Name: Ann")
    wait_for(run, "  Current Station Info: ID: 0 Current Level: 0 Highest Level: 0 Bought(0==false): 0")
    window_settled(run)
    # Play reaches the map only when no name prompt is in the way.
    run.click(*MENU_PLAY)
    wait_for(run, "--- worldMap Constructor ---")
    check("--- TCustomTextEdit Constructor ---" not in this_runs_log(run), "no name is asked for again")
    run.click(*MAP_MENU)
    wait_for(run, "--- TMainMenu Constructor ---", 2)
    check("userData::saveDialogData: saving Dialog Data" not in this_runs_log(run), "the map's tutorial is not shown again")
    close_with_the_close_button(run)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--close-request", required=True)
    args = parser.parse_args()

    display = Display()
    user = tempfile.mkdtemp(prefix="veltrana-frontend-e2e-")
    run = None
    ok = False
    result = 1
    try:
        run = GameRun(args.game, args.data, args.close_request, ARGS, user_dir=user)
        played = first_run(run, args.data)
        check(stored_players(user) == ["Ann"], "the store holds one player, Ann")
        if played:
            check(stored_value(user, "UserLevelStarted") == b"\x01", "the level left in the middle is kept")
        run.finish()
        run = GameRun(args.game, args.data, args.close_request, ARGS, user_dir=user)
        second_run(run)
        if played:
            print("NOTE: the level was started and left through the pause menu; playing it with the mouse up to its "
                  "result dialog and back to the map is still to be added to this test")
        result = 0
        ok = True
    finally:
        if run is not None:
            if not ok:
                print(run.stderr_text()[-3000:])
                print(this_runs_log(run)[-3000:])
            run.finish(keep_user_dir=not ok)
        display.close()
        if ok:
            shutil.rmtree(user, ignore_errors=True)
        else:
            print("the user folder is kept in", user)
    return result


if __name__ == "__main__":
    run_main(main)
