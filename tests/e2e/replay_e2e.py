#!/usr/bin/env python3
"""The real Game records the level it plays: a player who holds a freeze time makes a few swaps, fires the power-up,
pauses and goes on, and restarts the level; the level's file in user:replays/ then ends with the game's own record
of the board and the earnings, and `veltrana-sim replay` of that file plays it headless to the same end (exit 0).

The player is made by the simulator (a profile that holds two freeze times); the board is read from the table the
play window writes to its trace when the level starts (-ownlogfile -loglevel 3).
"""

import glob
import json
import os
import subprocess
import time

from board_trace import cell_centre, find_move, tables, wait_board_still
from gamerun import (INTRO_SKIP, MAP_PLAY, MENU_PLAY, PAUSE_MENU_KEYS, TUTORIAL, Player, Session, check, e2e_args,
                     run_main, wait_until)

STEP_WAIT_S = 40
PAUSE_MENU = PAUSE_MENU_KEYS   # the menu Escape opens: the keys' layout

AWAY = (1000, 40)              # the top strip: no cell under the mouse
FREEZE_TIME = 7
FREEZE_MS = 30000              # freeze_time.h
PAUSED = "Game::pauseButtonPressed: enabled"
FORBIDDEN = "Game::pauseButtonPressed: disabled, exit Forbidden window"
FREEZE_BUTTON = (250 + 92 * (FREEZE_TIME - 1), 684)   # game.lua: the power-up slots' centres
RESUME = (512, 360 + 72 + 22)  # pause.lua opened by a key: the menu's buttons, centred, 50 apart
RESTART = (512, 360 + 72 + 50 + 22)
RESTART_LEVEL = ((1024 - 560) // 2 + 30 + 75, (768 - 400) // 2 + 400 - 84 + 23)   # restart_dialog.lua
BOARD = (92 + 40 - 20, 130 + 40 - 20, 20 * 40, 10 * 40)   # the playfield's cells on the screen


class ThisRun(Player):
    def log(self):
        return self.run.newest_text("vltlog_*.txt")


def close_dialog_if_shown(run, player, what, timeout=6):
    """A tutorial that may come up (which ones a player has seen decides it) goes with Return."""
    if run.wait_dialog("dialog_large", TUTORIAL, timeout=timeout, name="maybe-tutorial") is None:
        return
    player.press("Return")
    check(run.wait_dialog("dialog_large", TUTORIAL, shown=False, timeout=STEP_WAIT_S, name="tutorial-gone") is not None,
          f"Return closes {what}")


def independent_move(tiles, items, away_from):
    """A move whose cells lie three columns or more from every column in away_from: the runs and falls of the
    moves made before it leave its cells as the level's first board had them."""
    masked = [[0 if any(abs(c - x) < 3 for x in away_from) else v for c, v in enumerate(row)] for row in items]
    return find_move(tiles, masked)


def swap(run, move, crop):
    (a, b, _, _) = move
    run.click(*cell_centre(*a))
    run.click(*cell_centre(*b))
    run.move_to(*AWAY)
    wait_board_still(run, crop, STEP_WAIT_S)


def play_level(run):
    player = ThisRun(run)
    player.wait_for("--- TMainMenu Constructor ---")
    check(run.wait_settled(), "the game's window has settled")
    check(run.click_until(*MENU_PLAY, lambda: "--- Intro Constructor ---" in player.log() or
                          "--- worldMap Constructor ---" in player.log()), "the main menu's Play goes on")
    if "--- worldMap Constructor ---" not in player.log():
        check(run.click_until(*INTRO_SKIP, lambda: "--- worldMap Constructor ---" in player.log()),
              "the intro's skip button leads to the world map")
    close_dialog_if_shown(run, player, "the map's tutorial")
    check(run.click_until(*MAP_PLAY, lambda: "Game::startup: starting level" in player.log()),
          "the map's Play starts the level")
    close_dialog_if_shown(run, player, "the level's first tutorial", timeout=15)

    tiles = tables(player.trace(), "[TILE TYPES]")[-1]
    items = tables(player.trace(), "[ITEM TYPES]")[-1]
    crop = run.crop_of(*BOARD)
    run.move_to(*AWAY)
    wait_board_still(run, crop, STEP_WAIT_S)
    made = []

    def next_swap():
        move = independent_move(tiles, items, [c for m in made for (c, _) in (m[0], m[1])])
        if move is not None:
            swap(run, move, crop)
            made.append(move)

    next_swap()
    next_swap()
    check(len(made) == 2, f"the player made {len(made)} swaps")

    player.press("Escape")
    player.wait_for(PAUSED)
    check(run.wait_dialog("dialog_medium", PAUSE_MENU, name="paused") is not None, "Escape opens the pause menu")
    run.click(*RESUME)
    check(run.wait_dialog("dialog_medium", PAUSE_MENU, shown=False, name="resumed") is not None,
          "the menu's Resume goes back to the level")

    run.click(*FREEZE_BUTTON)
    player.wait_for(f"Game: weaponButtonPushed weapon active: {FREEZE_TIME}")
    close_dialog_if_shown(run, player, "the power-up's tutorial")
    run.move_to(*AWAY)
    next_swap()   # the frozen clock leaves the board open to play
    # A level cannot be left while its power-up runs: until the freeze is over, Escape brings the note that says
    # so (Return closes it), then the pause menu.
    end = time.time() + FREEZE_MS / 1000.0 * 4
    while time.time() < end:
        log = player.log()
        enabled, forbidden = log.count(PAUSED), log.count(FORBIDDEN)
        player.press("Escape")
        wait_until(lambda: player.log().count(PAUSED) > enabled or player.log().count(FORBIDDEN) > forbidden,
                   timeout=STEP_WAIT_S)
        if player.log().count(PAUSED) > enabled:
            break
        time.sleep(1)
        player.press("Return")
        time.sleep(4)
    check(player.log().count(PAUSED) >= 2, "once the freeze time has run out, Escape pauses the level again")

    # Starting over ends this level's file with the game's record of it.
    check(run.wait_dialog("dialog_medium", PAUSE_MENU, name="paused-again") is not None, "the pause menu again")
    run.click(*RESTART)
    check(run.click_until(*RESTART_LEVEL, lambda: "Game::restartLevel: restarting level" in player.log(), each=3),
          "the restart question's first button starts the level over")
    return len(made)


def main():
    args = e2e_args(__doc__.splitlines()[0], sim=True)
    with Session(args, "veltrana-e2e-replay-") as session:
        made = subprocess.run([args.sim, "play", "--station", "0", "--level", "0", "--max-ms", "16",
                               "--charges", f"{FREEZE_TIME}=2", "--data", args.data, "--user", session.user],
                              capture_output=True, text=True, timeout=300)
        check(made.returncode == 0, f"the simulator made a player with two freeze times ({made.stderr.strip()})")
        run = session.start()
        swaps = play_level(run)
        folder = os.path.join(session.user, "replays")
        check(wait_until(lambda: len(glob.glob(os.path.join(folder, "*.replay"))) >= 2, timeout=STEP_WAIT_S),
              "the level and the restarted level each have their file")
        session.stop()
        files = sorted(glob.glob(os.path.join(folder, "*.replay")))
        with open(files[-2], encoding="utf-8") as f:
            lines = f.read().splitlines()
        check(lines[-1].startswith("end "), "the level's file ends with the game's record")
        record = json.loads(lines[-1][4:])
        checks = [line.split()[2] for line in lines if line.split()[1:2] == ["c"]]
        inputs = [line.split() for line in lines if line.split()[1:2] == ["e"]]
        presses = sum(1 for e in inputs if e[2] == "1")
        escapes = sum(1 for e in inputs if e[2] == "4" and e[3] == "27")
        check(presses >= 2 * swaps + 1 and escapes >= 2,
              f"the file holds the clicks of {swaps} swaps and the power-up, and the pauses ({presses} presses, "
              f"{escapes} Escapes)")
        check(record["earnings"]["points"] > 0, f"the swaps earned points ({record['earnings']})")

        replayed = subprocess.run([args.sim, "replay", files[-2], "--data", args.data], capture_output=True, text=True,
                                  timeout=600)
        check(replayed.returncode == 0, f"veltrana-sim replay plays the file to its end (status {replayed.returncode}: "
                                        f"{replayed.stderr.strip()[-2000:]})")
        run_json = json.loads(replayed.stdout)
        check(run_json["earnings"] == record["earnings"],
              f"the replay earns what the game recorded ({run_json['earnings']})")
        check(run_json["remainingTiles"] == record["remainingTiles"] and checks,
              f"the replay's board agrees with the game's at each of its {len(checks)} checks")
    return 0


if __name__ == "__main__":
    run_main(main)
