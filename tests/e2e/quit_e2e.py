#!/usr/bin/env python3
"""The real Game keeps a level in progress whenever it closes in an orderly way: the window's close button and
the quit question, Alt+F4, SIGTERM, SIGINT and SIGHUP. After each, the next start's Play resumes the level with
the board it had. A second copy on the same user folder says that the game is already running and goes, and the
simulator does not write into it either.

The board is read from the table the play window writes with its debug key (-ownlogfile -loglevel 3).
"""

import os
import signal
import subprocess

from board_trace import write_board
from gamerun import (INTRO_SKIP, LOG_ARGS, MAP_PLAY, MENU_PLAY, Player, Session, centred, check, close_tutorial,
                     e2e_args, run_main, wait_until)
from play_e2e import STEP_WAIT_S

QUIT_DIALOG = centred(440, 280)   # scripts/dialogs/quit_dialog.lua on the small dialog picture
QUIT_BUTTON = (QUIT_DIALOG[0] + 24 + 95, QUIT_DIALOG[1] + 280 - 84 + 28)
KEPT = "Game::keepRunningLevel: the game closes during a level; the level is kept"


class ThisRun(Player):
    """The player of one start of the game: its own log only, not the logs of the starts before it."""

    def log(self):
        return self.run.newest_text("vltlog_*.txt")


def first_level(run):
    """A first start: a new player, the intro skipped, the map's tutorial closed, Play, the level's tutorial."""
    player = ThisRun(run)
    player.wait_for("--- TCustomTextEdit Constructor ---")
    check(run.wait_settled(), "the game's window has settled")
    player.type_text("Ann")
    player.press("Return")
    player.wait_for("  User Name: Ann")
    run.click(*MENU_PLAY)
    player.wait_for("--- Intro Constructor ---")
    check(run.click_until(*INTRO_SKIP, lambda: "--- worldMap Constructor ---" in player.log()),
          "the intro's skip button leads to the world map")
    player.wait_for("userData::saveDialogData: saving Dialog Data", 2)
    close_tutorial(run, player, "the map's tutorial")
    run.click(*MAP_PLAY)
    player.wait_for("Game::startup: starting level")
    player.wait_for("userData::saveDialogData: saving Dialog Data", 3)
    close_tutorial(run, player, "the level's first tutorial")
    return player


def resumed_level(run):
    """A later start: the main menu's Play, then the map's Continue; the level must be resumed."""
    player = ThisRun(run)
    player.wait_for("--- TMainMenu Constructor ---")
    check(run.wait_settled(), "the game's window has settled")
    check(run.click_until(*MENU_PLAY, lambda: "--- worldMap Constructor ---" in player.log()),
          "the main menu's Play leads to the map")
    check(run.click_until(*MAP_PLAY, lambda: "--- TGame Constructor ---" in player.log()),
          "the map's Continue opens the play window")
    player.wait_for("Game::startup: resuming level")
    check("Game::startup: starting level" not in player.log(), "the level is resumed, not started anew")
    return player


def close_with_button(run):
    run.request_close()
    check(run.wait_dialog("dialog_small", QUIT_DIALOG, name="asking") is not None, "the close button asks first")
    run.click(*QUIT_BUTTON)


def close_with_alt_f4(run):
    # The window manager turns Alt+F4 into the same close request; the question takes Return as its Quit.
    run.key("alt+F4")
    check(run.wait_dialog("dialog_small", QUIT_DIALOG, name="asking") is not None, "Alt+F4 asks first")
    run.key("Return")


def signalled(number):
    def send(run):
        run.proc.send_signal(number)
    return send


CLOSES = [
    ("the close button and Quit", close_with_button),
    ("Alt+F4 and Return", close_with_alt_f4),
    ("SIGTERM", signalled(signal.SIGTERM)),
    ("SIGINT", signalled(signal.SIGINT)),
    ("SIGHUP", signalled(signal.SIGHUP)),
]


def second_copy(args, user):
    """A second Game on the same user folder: it must say so and end at once, leaving the first alone."""
    env = dict(os.environ, VELTRANA_DATA=args.data, VELTRANA_USER_DIR=user, SDL_AUDIODRIVER="dummy")
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return subprocess.run([args.game], env=env, capture_output=True, text=True, timeout=60)


def simulator_on(args, user):
    """The simulator asked to play in the same user folder: it must leave the folder alone."""
    return subprocess.run([args.sim, "play", "--station", "0", "--level", "0", "--data", args.data, "--user", user],
                          capture_output=True, text=True, timeout=120)


def main():
    args = e2e_args(__doc__.splitlines()[0], sim=True)
    with Session(args, "veltrana-e2e-quit-") as session:
        run = session.start()
        player = first_level(run)

        other = second_copy(args, session.user)
        check(other.returncode == 0 and "Veltrana is already running" in other.stderr
              and "brought forward" in other.stderr,
              f"a second copy says the game is already running, brings the first forward and ends (status "
              f"{other.returncode})")
        check(run.proc.poll() is None, "the first copy plays on")
        sim = simulator_on(args, session.user)
        check(sim.returncode != 0 and "Veltrana is already running" in sim.stderr,
              f"the simulator does not write into the folder of a running game (status {sim.returncode})")
        check(wait_until(lambda: "this one comes forward" in run.stderr_text()), "the first copy is brought forward")

        for what, close in CLOSES:
            tiles, items, _ = write_board(run, STEP_WAIT_S)
            kept_before = player.log().count(KEPT)
            close(run)
            status = run.wait_exit(60)
            check(status == 0, f"{what} ends the game with status 0 (got {status})")
            check(player.log().count(KEPT) > kept_before, f"{what} keeps the level")
            run = session.start(args=LOG_ARGS)
            player = resumed_level(run)
            tiles_now, items_now, _ = write_board(run, STEP_WAIT_S)
            check(tiles_now == tiles and items_now == items, f"after {what} the level resumes with the board it had")
    return 0


if __name__ == "__main__":
    run_main(main)
