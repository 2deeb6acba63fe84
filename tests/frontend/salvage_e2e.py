#!/usr/bin/env python3
"""Game end to end on a damaged save: the player is told over the main menu and plays on as themselves.

First run: a new player types the name Ann and quits from the main menu; the store now holds Ann with her
first-start progress. Between the runs the pages that hold the end of her largest progress record are
overwritten with bytes no store holds.

Second run with the same user folder: the game keeps the damaged file aside, restores what can still be read
and, over the main menu, shows the dialog that says so (one player restored, the kept copy's name). Its OK
leaves the main menu with Ann welcomed, as in the first run, and no name prompt. The kept copy is the damaged
file byte for byte. Third run: no dialog again.

The game writes its own log (-ownlogfile -loglevel 3); every step waits for the log line that shows the game
got there.
"""

import glob
import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frontend_e2e import (NAME_OK, SAVED, STEP_WAIT_S, quit_from_main_menu,  # noqa: E402
                          stored_players, this_runs_log, wait_for)
from gamerun import Session, check, e2e_args, run_main, wait_until  # noqa: E402

PAGE = 4096   # the page size every store is made with

SALVAGE_OK = (512, 528)       # dialogs/salvage_dialog.lua: OK of the 560 x 400 dialog
SALVAGE_PANEL = (232, 184, 560, 400)
WELCOME_LINE = (0, 276, 1024, 44)   # mainmenu.lua: the welcome text

TOLD = "!E! salvageNotice: the saved games could not all be read; players restored: 1; the damaged file is kept as "


def new_player(run):
    wait_for(run, "--- TCustomTextEdit Constructor ---")
    check(run.wait_settled(STEP_WAIT_S), "the game's window has settled")
    run.type_text("Ann")
    run.click(*NAME_OK)
    wait_for(run, SAVED)
    wait_for(run, "  User Name: Ann")
    time.sleep(0.5)   # the prompt's last frame goes
    welcome = run.screenshot("welcome-first")
    quit_from_main_menu(run)
    return welcome


def damage(store):
    """The overflow pages of the player's largest progress record overwritten."""
    db = sqlite3.connect("file:%s?mode=ro" % store, uri=True)
    try:
        pages = [row[0] for row in db.execute(
            "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'overflow' ORDER BY pageno")]
    finally:
        db.close()
    check(len(pages) > 0, "the store keeps a progress record on overflow pages")
    with open(store, "rb") as f:
        data = bytearray(f.read())
    # All of them: a record whose chain breaks is not read, so no torn record brings up the log's warnings.
    for page in pages:
        at = (page - 1) * PAGE
        data[at:at + PAGE] = bytes(((i * 7919 + page) >> 3) & 0xff for i in range(PAGE))
    with open(store, "wb") as f:
        f.write(data)
    return bytes(data)


def told_run(run, damaged, welcome_first):
    wait_for(run, "--- TMainMenu Constructor ---")
    wait_for(run, TOLD)
    check(run.wait_settled(STEP_WAIT_S), "the game's window has settled")
    time.sleep(0.5)
    told = run.screenshot("told")
    panel = run.crop_of(*SALVAGE_PANEL)
    check(run.difference(welcome_first, told, panel) > 0.3, "the salvage dialog is shown over the main menu")
    check("--- TCustomTextEdit Constructor ---" not in this_runs_log(run), "no name is asked for")

    kept = this_runs_log(run).split(TOLD, 1)[1].splitlines()[0].strip()
    check(os.path.dirname(kept) == run.user_dir and os.path.basename(kept).startswith("prefs.sqlite.broken-"),
          "the kept copy is in the game's folder (%s)" % kept)
    with open(kept, "rb") as f:
        check(f.read() == damaged, "the kept copy is the damaged file byte for byte")

    run.click(*SALVAGE_OK)
    shots = [None]

    def dialog_gone():
        shots[0] = run.screenshot("after-ok")
        return run.difference(told, shots[0], panel) > 0.3

    check(wait_until(dialog_gone, timeout=STEP_WAIT_S), "OK closes the dialog")
    line = run.crop_of(*WELCOME_LINE)
    check(run.difference(welcome_first, shots[0], line) < 0.02,
          "the main menu welcomes Ann as in the first run")
    check("  User Name: Ann" in this_runs_log(run), "Ann's progress is loaded")
    quit_from_main_menu(run)


def quiet_run(run):
    wait_for(run, "--- TMainMenu Constructor ---")
    wait_for(run, "  User Name: Ann")
    check(run.wait_settled(STEP_WAIT_S), "the game's window has settled")
    time.sleep(1.0)
    check("salvageNotice" not in this_runs_log(run), "the next start does not tell it again")
    quit_from_main_menu(run)


def main():
    args = e2e_args(__doc__.splitlines()[0])
    with Session(args, "veltrana-salvage-e2e-") as session:
        user = session.user
        welcome_first = new_player(session.start())
        session.stop()
        check(stored_players(user) == ["Ann"], "the store holds one player, Ann")
        damaged = damage(os.path.join(user, "prefs.sqlite"))

        told_run(session.start(), damaged, welcome_first)
        session.stop()
        check(stored_players(user) == ["Ann"], "the fresh store holds Ann")
        check(len(glob.glob(os.path.join(user, "prefs.sqlite.broken-*[0-9]"))) == 1, "one kept copy")

        quiet_run(session.start())
    return 0


if __name__ == "__main__":
    run_main(main)
