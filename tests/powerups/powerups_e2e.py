#!/usr/bin/env python3
"""The real Game fires an earthquake: a player who holds one charge of it goes from the main menu to the
first level; on the board a click on the earthquake's button and a right click cancels the aim and costs
nothing; a click on the button and then on the board shakes that block (the screen changes there over the
following seconds) and the button shows the charge gone.

The player is made beforehand by the headless simulator in the same user folder (its "play --charges"). The
game writes its own log (-ownlogfile -loglevel 3): every step waits for the log line that shows the game got
there.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from board_trace import cell_centre  # noqa: E402
from gamerun import INTRO_SKIP, MAP_PLAY, MENU_PLAY, Session, check, e2e_args, run_main, wait_until  # noqa: E402

STEP_WAIT_S = 40

AWAY = (1000, 40)            # the top strip, right of the labels: no cell under the mouse
EARTHQUAKE_BUTTON = (250, 684)            # game.lua: the first of the eight slots
EARTHQUAKE_BADGE = (264, 698, 26, 26)     # game.lua: the charge badge in the slot's lower right corner
TARGET = (9, 5)              # a cell in the middle of the first level's tiles


def log_of(run):
    return run.log_text()


def wait_for(run, line, count=1):
    if not wait_until(lambda: log_of(run).count(line) >= count or run.proc.poll() is not None, timeout=STEP_WAIT_S):
        raise AssertionError(f"the log never showed {line!r} ({count} times)")
    if run.proc.poll() is not None:
        raise AssertionError(f"the game ended while waiting for {line!r}")


def to_level(run):
    wait_for(run, "--- TMainMenu Constructor ---")
    check(run.wait_settled(), "the game's window has settled")
    run.click(*MENU_PLAY)
    wait_for(run, "--- Intro Constructor ---")
    time.sleep(0.5)
    run.click(*INTRO_SKIP)
    wait_for(run, "--- worldMap Constructor ---")
    wait_for(run, "userData::saveDialogData: saving Dialog Data", 2)
    time.sleep(0.5)
    run.key("Return")
    time.sleep(0.5)
    run.click(*MAP_PLAY)
    wait_for(run, "--- TGame Constructor ---")
    wait_for(run, "userData::saveDialogData: saving Dialog Data", 3)
    time.sleep(0.5)
    run.key("Return")
    time.sleep(1.0)


def fire(run):
    to_level(run)
    badge = run.crop_of(*EARTHQUAKE_BADGE)
    run.move_to(*AWAY)
    time.sleep(0.5)
    charged = run.screenshot("charged")

    # Aiming, then the right button: nothing is spent.
    run.click(*EARTHQUAKE_BUTTON)
    wait_for(run, "Weapons::activateWeapon: EARTHQUAKE selected")
    run.move_to(*cell_centre(*TARGET))
    time.sleep(0.5)
    run.click(*cell_centre(*TARGET), button=3)
    wait_for(run, "Game::OnExtendedMouseEvent: weapon cancelled, weapon: 1")
    run.move_to(*AWAY)
    time.sleep(0.5)
    cancelled = run.screenshot("cancelled")
    check(run.difference(charged, cancelled, badge) < 0.02, "a cancelled aim leaves the charge on the button")
    check("remaining charges for this weapon" not in log_of(run), "a cancelled aim takes no charge")

    # Aiming and the click on the board: the block shakes, the charge goes.
    col, row = TARGET
    left, top = cell_centre(col - 1, row - 1)
    block = run.crop_of(left - 20, top - 20, 3 * 40, 3 * 40)
    run.click(*EARTHQUAKE_BUTTON)
    wait_for(run, "Weapons::activateWeapon: EARTHQUAKE selected", 2)
    run.click(*cell_centre(*TARGET))
    wait_for(run, "Earthquake::updatePosition: WORKING_S1")
    wait_for(run, "Game::weaponButtonPushed: remaining charges for this weapon: 0")
    run.move_to(*AWAY)
    time.sleep(0.3)
    start = run.screenshot("quake_start")
    wait_for(run, "Earthquake::updatePosition: WORKING_S3")
    time.sleep(1.0)
    spinning = run.screenshot("quake_spinning")
    check(run.difference(start, spinning, block) > 0.05, "the block shakes and spins where the earthquake struck")
    check(run.difference(charged, spinning, badge) > 0.05, "the button no longer shows a charge")
    wait_for(run, "Weapon::Update: EARTHQUAKE stopped, active=F, done=T")


def play_as(charges, prefix, scenario):
    """Makes a player with those power-up charges ("W=N") and runs the scenario on the real Game as them."""
    args = e2e_args(__doc__.splitlines()[0], sim=True)
    with Session(args, prefix) as session:
        # The simulator plays one frame of the first level to make the player.
        subprocess.run([args.sim, "play", "--station", "0", "--level", "0", "--max-ms", "16", "--charges", charges,
                        "--user", session.user, "--data", args.data], check=True, stdout=subprocess.DEVNULL)
        scenario(session.start())
    return 0


def main():
    # A player who holds one charge of the earthquake.
    return play_as("1=1", "veltrana-e2e-powerups-", fire)


if __name__ == "__main__":
    run_main(main)
