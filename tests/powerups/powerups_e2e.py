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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from board_trace import cell_centre  # noqa: E402
from gamerun import INTRO_SKIP, MAP_PLAY, MENU_PLAY, TUTORIAL, Session, check, e2e_args, run_main, wait_until  # noqa: E402

STEP_WAIT_S = 40
DIALOG_SAVED = "userData::saveDialogData: saving Dialog Data"   # a one-time dialog has been shown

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


def close_tutorial(run, what, dialogs):
    """Waits for the tutorial dialog that made `dialogs` one-time dialogs shown, closes it with Return and waits
    until it has gone (or the next one-time dialog has come in its place)."""
    check(run.wait_dialog("dialog_large", TUTORIAL, timeout=STEP_WAIT_S, name="tutorial") is not None,
          f"{what} is shown")
    run.key("Return")

    def gone():
        if log_of(run).count(DIALOG_SAVED) > dialogs:
            return True
        return not run.dialog_shown(run.screenshot("tutorial-gone"), "dialog_large", TUTORIAL)

    check(wait_until(gone, timeout=STEP_WAIT_S), f"Return closes {what}")


def to_level(run):
    wait_for(run, "--- TMainMenu Constructor ---")
    check(run.wait_settled(), "the game's window has settled")
    run.click(*MENU_PLAY)
    wait_for(run, "--- Intro Constructor ---")
    check(run.click_until(*INTRO_SKIP, lambda: "--- worldMap Constructor ---" in log_of(run)),
          "the intro's skip button leads to the world map")
    wait_for(run, DIALOG_SAVED, 2)   # the intro, then the map's tutorial
    close_tutorial(run, "the map's tutorial", 2)
    check(run.click_until(*MAP_PLAY, lambda: "--- TGame Constructor ---" in log_of(run)), "Play opens the level")
    # The level fades in, then its first tutorial comes.
    wait_for(run, DIALOG_SAVED, 3)
    close_tutorial(run, "the level's first tutorial", 3)


def still_shot(run, crop, what):
    """A screenshot once the crop has stopped changing (the pointer moved away, the last frame drawn)."""
    shot = run.wait_still(crop, timeout=STEP_WAIT_S)
    check(shot is not None, what)
    return shot


def fire(run):
    to_level(run)
    badge = run.crop_of(*EARTHQUAKE_BADGE)
    run.move_to(*AWAY)
    charged = still_shot(run, badge, "the level's power-up buttons stand still")

    # Aiming, then the right button: nothing is spent.
    run.click(*EARTHQUAKE_BUTTON)
    wait_for(run, "Weapons::activateWeapon: EARTHQUAKE selected")
    run.click(*cell_centre(*TARGET), button=3)
    wait_for(run, "Game::OnExtendedMouseEvent: weapon cancelled, weapon: 1")
    run.move_to(*AWAY)
    cancelled = still_shot(run, badge, "the button stands still after the cancelled aim")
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
    start = run.screenshot("quake_start")
    wait_for(run, "Earthquake::updatePosition: WORKING_S3")
    spinning = run.wait_picture("quake_spinning", lambda shot: run.difference(start, shot, block) > 0.05,
                                timeout=STEP_WAIT_S)
    check(spinning is not None, "the block shakes and spins where the earthquake struck")
    check(run.wait_picture("spent", lambda shot: run.difference(charged, shot, badge) > 0.05,
                           timeout=STEP_WAIT_S) is not None, "the button no longer shows a charge")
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
