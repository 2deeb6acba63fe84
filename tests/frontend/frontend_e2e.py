#!/usr/bin/env python3
"""Game end to end, as a new player: an empty user folder, real mouse and keys on a virtual X server.

The game runs on a copy of the data tree whose first level is a small one: a field of cleared tiles with two
that need one hit each, and time enough for any pace.

First run: the loading screen and the name prompt come up, the player types a name and presses OK, goes
from the main menu to the world map, closes its tutorial, presses Play for the first level, closes the
level's tutorial and leaves the level through its pause menu, which keeps it. Back on the map, Play continues
the level, and the mouse swaps items (chosen from the board the play window writes to its trace) until the
level is complete and its result dialog shows; the dialog's button leads back to the map, which moves the
player on to the next level. The map's menu button leads to the main menu, and Quit ends the game.

Second run with the same user folder: the same player is welcomed without a prompt, with the first level
recorded as done and the second one current; the map's tutorial does not come again, and its Play starts the
second level, which is left through the pause menu; the close button ends the game.

The game writes its own log (-ownlogfile -loglevel 3); every step waits for the log line that shows the
game got there, so the test follows the game's pace on a busy machine.
"""

import os
import re
import sqlite3
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from board_trace import cell_centre, find_move, wait_board_still, write_board  # noqa: E402
from gamerun import (INTRO_SKIP, MAP_PLAY, MENU_PLAY, Session, centred, check,  # noqa: E402
                     data_tree_with_first_level, e2e_args, run_main, wait_until)

STEP_WAIT_S = 30

# Centres of the buttons the player presses, in the game's display pixels (from the layouts in data/scripts/).
NAME_OK = (512, 528)          # enter_name.lua: OK of a first start, alone in the 560 x 400 dialog
MENU_QUIT = (512, 646)
QUIT_CONFIRM = (411, 468)     # dialogs/quit_dialog.lua: Quit
MAP_MENU = (44, 44)
TUTORIAL_OK = (512, 584)      # tutor_worldmap_0.lua, tutor_gameplay_0.lua, items_in_style_01.lua: OK of the 700 x 520 dialog
PAUSE = (980, 684)            # game.lua: the pause button
PAUSE_QUIT = (512, 701)       # pause.lua: save and quit to the menu
RESULT_PANEL = (162, 124, 700, 520)   # gameover.lua: the result panel, on the large dialog picture
# Where the dialogs are drawn, and their pictures (ui/dialogs/).
QUIT_DIALOG = (centred(440, 280), "dialog_small")    # dialogs/quit_dialog.lua
PAUSE_MENU = ((282, 372, 460, 378), "dialog_medium")    # pause.lua: 460 x 378, low on the screen
TUTORIAL = (centred(700, 520), "dialog_large")       # the tutorials and one-time dialogs of 700 x 520
RESULT_CONTINUE = (512, 586)  # gameover.lua: its button back to the map
AWAY = (1000, 40)             # the play window's top strip: no cell under the mouse

# The small first level: a 10 x 6 field of cleared tiles (1) with two tiles that need one hit (2).
SMALL_LEVEL_TIME_S = 900
SMALL_LEVEL_TABLE = [
    "00000000000000000000",
    "00000000000000000000",
    "00000111111111100000",
    "00000111111111100000",
    "00000111122111100000",
    "00000111111111100000",
    "00000111111111100000",
    "00000111111111100000",
    "00000000000000000000",
    "00000000000000000000",
]
SMALL_LEVEL_HITS = sum(int(c) - 1 for row in SMALL_LEVEL_TABLE for c in row if c != "0")
# The part of the board the small level covers, in display pixels, and the most swaps it may take.
SMALL_LEVEL_FIELD = (cell_centre(6, 3)[0] - 20, cell_centre(6, 3)[1] - 20, 10 * 40, 6 * 40)
MAX_SWAPS = 8   # each look at the board opens a message dialog, and a run shows 20 at most

LEVEL_COMPLETE = "-- Level Complete! --"
SAVED = "userData::saveUserData: User Data saved"
MOVED_ON = "userData::setNextLevel: next will be: station: 0, level: 1"

# The progress records (game/progress/records.h): a station record is its id, current and highest level and a
# padding byte, then six level records of 44 bytes: the resources earned (points first, five int32) and the
# run's statistics (allItems, itemsMatch3, itemsMatch4, itemsMatch5p, levelTries, timeMs; six int32).
STATION_RECORD = struct.Struct("<bbbx")
LEVEL_RECORD = struct.Struct("<5i6i")


def this_runs_log(run):
    """The log of this run only: the newest log file of the user folder."""
    return run.newest_text("vltlog_*.txt")


def window_settled(run):
    check(run.wait_settled(STEP_WAIT_S), "the game's window has settled")


def wait_for(run, line, count=1):
    check(wait_until(lambda: this_runs_log(run).count(line) >= count, timeout=STEP_WAIT_S),
          "the log shows %r%s" % (line, "" if count == 1 else " %d times" % count))


def wait_dialog(run, dialog, what, shown=True):
    rect, picture = dialog
    check(run.wait_dialog(picture, rect, shown=shown, timeout=STEP_WAIT_S) is not None, what)


def close_tutorial(run, what):
    """Waits for a 700 x 520 tutorial to be drawn, presses its OK and waits until it has gone."""
    wait_dialog(run, TUTORIAL, "%s is shown" % what)
    run.click(*TUTORIAL_OK)
    wait_dialog(run, TUTORIAL, "its OK closes %s" % what, shown=False)


def quit_from_main_menu(run):
    run.click(*MENU_QUIT)
    wait_dialog(run, QUIT_DIALOG, "Quit on the main menu asks first")
    run.click(*QUIT_CONFIRM)
    status = run.wait_exit(30)
    check(status == 0, "Quit ends the game with exit status 0 (got %s)" % status)


def close_with_the_close_button(run):
    run.request_close()
    wait_for(run, "Main::pfEvent: Close pressed, enabled")
    wait_dialog(run, QUIT_DIALOG, "the close button asks first")
    run.click(*QUIT_CONFIRM)
    status = run.wait_exit(30)
    check(status == 0, "the close button, confirmed, ends the game with exit status 0 (got %s)" % status)


def leave_level_through_pause_menu(run, menus_before):
    run.click(*PAUSE)
    wait_for(run, "Game::pauseButtonPressed: start")
    wait_dialog(run, PAUSE_MENU, "the pause button opens the pause menu")
    run.click(*PAUSE_QUIT)
    wait_for(run, "Game::SendGameMessage: Quit to Main Menu")
    wait_for(run, "--- TMainMenu Constructor ---", menus_before + 1)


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


def small_data_tree(data):
    """A copy of the data tree whose first level is the small one; the folder that holds the copy."""
    def small(original):
        # The level's pictures and styles stay as they ship; its time and its table are the small level's.
        head = original[:original.index("[Table]")]
        head, times = re.subn(r'remainingTime="\d+"', 'remainingTime="%d"' % SMALL_LEVEL_TIME_S, head)
        check(times == 1, "the shipped first level has its time limit in [Common]")
        return head + "[Table]\r\n" + "".join(row + "\r\n" for row in SMALL_LEVEL_TABLE)

    return data_tree_with_first_level(data, "veltrana-frontend-data-", small)


def play_to_result(run):
    """Swaps items with the mouse until the level is complete; returns how many swaps it took and a picture of
    the board before the last one."""
    field = run.crop_of(*SMALL_LEVEL_FIELD)
    swaps = 0
    first_look = True
    before = None
    for _ in range(2 * MAX_SWAPS):
        # The board is read once it stands still: by then a complete level has said so in the log.
        wait_board_still(run, field, STEP_WAIT_S)
        if LEVEL_COMPLETE in this_runs_log(run):
            check(before is not None, "the level is complete only after a swap")
            return swaps, before
        tiles, items, (moving, remaining) = write_board(run, STEP_WAIT_S)
        if first_look:
            check(remaining == SMALL_LEVEL_HITS,
                  "the play window has the small level: %d tile hits to go (got %s)" % (SMALL_LEVEL_HITS, remaining))
            first_look = False
        if moving:
            continue
        if swaps == MAX_SWAPS:
            raise AssertionError("the small level is not complete after %d swaps (%d hits left)" % (swaps, remaining))
        move = find_move(tiles, items)
        check(move is not None, "the board offers a swap that makes a run")
        a, b, _, worn = move
        print("     swap %s with %s, wearing down %d tiles of the %s left" % (a, b, worn, remaining))
        before = run.screenshot("before-swap")
        run.click(*cell_centre(*a))
        run.click(*cell_centre(*b))
        run.move_to(*AWAY)
        swaps += 1
    raise AssertionError("the board never stood still long enough to be read")


def first_run(run):
    wait_for(run, "--- TCustomTextEdit Constructor ---")   # the name prompt of a first start
    window_settled(run)
    run.type_text("Ann")
    run.click(*NAME_OK)
    wait_for(run, SAVED)
    wait_for(run, "  User Name: Ann")
    run.click(*MENU_PLAY)
    # A new player's first Play tells the story first; it counts as seen at once, and Skip goes to the map.
    wait_for(run, "--- Intro Constructor ---")
    wait_for(run, "userData::saveDialogData: saving Dialog Data")
    check(run.click_until(*INTRO_SKIP, lambda: "Intro::SendGameMessage: Quit to Map" in this_runs_log(run)),
          "the intro's skip button leaves for the map")
    wait_for(run, "--- worldMap Constructor ---")
    wait_for(run, "userData::saveDialogData: saving Dialog Data", 2)   # the map's tutorial, once
    close_tutorial(run, "the map's tutorial")
    run.click(*MAP_PLAY)
    wait_for(run, "worldMap::nextLevelButtonPressed: PLAY button pressed")
    wait_for(run, "--- TGame Constructor ---")
    wait_for(run, "Game::startup: starting level")
    wait_for(run, "userData::saveDialogData: saving Dialog Data", 3)   # the play window's first tutorial
    close_tutorial(run, "the level's first tutorial")

    # Left in the middle, the level is kept for the next visit.
    leave_level_through_pause_menu(run, 1)
    check(stored_value(run.user_dir, "UserLevelStarted") == b"\x01", "the level left in the middle is kept")
    run.click(*MENU_PLAY)
    wait_for(run, "--- worldMap Constructor ---", 2)
    check(this_runs_log(run).count("--- Intro Constructor ---") == 1, "the story is told once")
    run.click(*MAP_PLAY)
    wait_for(run, "Game::startup: resuming level")
    wait_for(run, "--- TGame Constructor ---", 2)

    swaps, board = play_to_result(run)
    print("     the level was complete after %d swaps" % swaps)
    result = run.wait_dialog("dialog_large", RESULT_PANEL, timeout=STEP_WAIT_S, name="result")
    check(result is not None and not run.dialog_shown(board, "dialog_large", RESULT_PANEL),
          "the result dialog comes up over the board")
    # The result is saved before its dialog opens.
    check(SAVED in this_runs_log(run).split(LEVEL_COMPLETE, 1)[1], "the complete level's result is saved")
    check(this_runs_log(run).count("--- worldMap Constructor ---") == 2, "the result dialog waits for the player")

    run.click(*RESULT_CONTINUE)
    wait_for(run, "--- worldMap Constructor ---", 3)
    wait_for(run, "worldMap::Draw: just moving to the next level.")
    wait_for(run, MOVED_ON)
    check(run.wait_dialog("dialog_large", RESULT_PANEL, shown=False, timeout=STEP_WAIT_S, name="map") is not None,
          "the result dialog has gone and the map is shown")
    check(wait_until(lambda: SAVED in this_runs_log(run).split(MOVED_ON, 1)[1], timeout=STEP_WAIT_S),
          "the map saves the player's move on")
    run.click(*MAP_MENU)
    wait_for(run, "--- TMainMenu Constructor ---", 3)
    quit_from_main_menu(run)


def check_stored_progress(user):
    """The first level is recorded as done and the second one is current, in the store as the map saved it."""
    current = stored_value(user, "UserCurrentStationSaveData")
    check(current is not None and len(current) == 272, "the store holds the current station's record")
    station, level, highest = STATION_RECORD.unpack_from(current, 0)
    check((station, level, highest) == (0, 1, 1),
          "the current station is 0 with level 1 to play and level 1 reached (got %d, %d, %d)"
          % (station, level, highest))
    first = LEVEL_RECORD.unpack_from(current, STATION_RECORD.size)
    earned_points, time_ms = first[0], first[10]
    check(time_ms > 0, "the first level's record holds its time (%d ms)" % time_ms)
    check(earned_points > 0, "the first level's record holds its points (%d)" % earned_points)
    second = LEVEL_RECORD.unpack_from(current, STATION_RECORD.size + LEVEL_RECORD.size)
    check(second[10] == 0, "the second level is not done yet")
    points = stored_value(user, "UserPointsSaveData")
    check(points is not None and struct.unpack_from("<i", points)[0] >= earned_points,
          "the player's points hold what the first level earned")
    check(stored_value(user, "UserLevelStarted") == b"\x00", "no level is left in the middle")
    check(stored_value(user, "UserLevelFinished") == b"\x00", "the finished level has been dealt with by the map")


def second_run(run):
    wait_for(run, "--- TMainMenu Constructor ---")
    wait_for(run, "  User Name: Ann")
    wait_for(run, "  Current Station Info: ID: 0 Current Level: 1 Highest Level: 1 Bought(0==false): 0")
    window_settled(run)
    # Play reaches the map only when no name prompt is in the way.
    run.click(*MENU_PLAY)
    wait_for(run, "--- worldMap Constructor ---")
    check("--- TCustomTextEdit Constructor ---" not in this_runs_log(run), "no name is asked for again")
    # A map tutorial in front of Play would keep the press from the map.
    run.click(*MAP_PLAY)
    wait_for(run, "worldMap::nextLevelButtonPressed: PLAY button pressed")
    check("userData::saveDialogData: saving Dialog Data" not in this_runs_log(run),
          "the map's tutorial is not shown again")
    check("worldMap::Draw: just moving to the next level." not in this_runs_log(run),
          "the map does not move the player on twice")
    wait_for(run, "Loading Level: levels/2-new")
    wait_for(run, "Game::startup: starting level")
    wait_for(run, "userData::saveDialogData: saving Dialog Data")   # the second level's one-time dialog
    close_tutorial(run, "the second level's one-time dialog")
    leave_level_through_pause_menu(run, 1)
    close_with_the_close_button(run)


def main():
    args = e2e_args(__doc__.splitlines()[0])
    with Session(args, "veltrana-frontend-e2e-") as session:
        data_folder = small_data_tree(args.data)
        session.remove_at_end(data_folder)
        data = os.path.join(data_folder, "data")
        started = time.time()
        first_run(session.start(data))
        check(stored_players(session.user) == ["Ann"], "the store holds one player, Ann")
        check_stored_progress(session.user)
        second_run(session.start(data))
        check(stored_players(session.user) == ["Ann"], "the store still holds one player, Ann")
        print("     both runs took %.0f s" % (time.time() - started))
    return 0


if __name__ == "__main__":
    run_main(main)
