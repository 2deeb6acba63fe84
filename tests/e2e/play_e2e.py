#!/usr/bin/env python3
"""The real Game plays a level: a new player names themself, goes from the main menu to the world map and
presses Play; on the board a real mouse clicks two neighbouring items whose swap makes a run, the run goes
(the screen changes where it was, and its tiles are worn down), and Escape opens the pause menu.

The game writes its own log and trace (-ownlogfile -loglevel 3): every step waits for the log line that
shows the game got there, and the board is read from the table the play window writes to the trace when the
level starts.
"""

from board_trace import cell_centre, opening_move, wait_board_still, write_board
from gamerun import (INTRO_SKIP, MAP_PLAY, MENU_PLAY, PAUSE_MENU_KEYS, Player, Session, check, close_tutorial,
                     e2e_args, run_main)

STEP_WAIT_S = 40

# Centres of what the player presses, in the game's display pixels (from the layouts in data/scripts/).
AWAY = (1000, 40)            # the top strip, right of the labels: no cell under the mouse


def play(run):
    player = Player(run)
    player.wait_for("--- TCustomTextEdit Constructor ---")   # a first start asks for a name
    check(run.wait_settled(), "the game's window has settled")
    player.type_text("Ann")
    player.press("Return")
    player.wait_for("  User Name: Ann")
    run.click(*MENU_PLAY)
    player.wait_for("--- Intro Constructor ---")   # a new player's first Play tells the story first
    check(run.click_until(*INTRO_SKIP, lambda: "--- worldMap Constructor ---" in player.log()),
          "the intro's skip button leads to the world map")
    player.wait_for("userData::saveDialogData: saving Dialog Data", 2)   # the intro, then the map's tutorial
    close_tutorial(run, player, "the map's tutorial")
    run.click(*MAP_PLAY)
    player.wait_for("--- TGame Constructor ---")
    # The constructor's line comes a moment before the level's: wait for it rather than read the log at once.
    player.wait_for("Game::startup: starting level")
    check("Game::startup: resuming level" not in player.log(), "the play window starts the player's first level")

    # The level fades in, then its first tutorial comes; it goes with Return.
    player.wait_for("userData::saveDialogData: saving Dialog Data", 3)
    close_tutorial(run, player, "the level's first tutorial")

    start_tiles, _, (a, b, cells, worn), crop = opening_move(run, player.trace())

    run.move_to(*AWAY)
    before = wait_board_still(run, crop, STEP_WAIT_S)
    check(before is not None, "the board stands still while nobody plays")

    run.click(*cell_centre(*a))
    run.click(*cell_centre(*b))
    run.move_to(*AWAY)
    after = run.wait_picture("after", lambda shot: run.difference(before, shot, crop) > 0.15, timeout=STEP_WAIT_S)
    check(after is not None, f"the screen changes where the run of {len(cells)} items was ({a} with {b})")
    wait_board_still(run, crop, STEP_WAIT_S)

    # The debug key writes the board again: the run's tiles are worn down.
    tiles_now, _, _ = write_board(run, STEP_WAIT_S)
    worn_now = sum(1 for (x, y) in cells if tiles_now[y][x] < start_tiles[y][x])
    check(worn_now == worn, f"the run wore its {worn} tiles down (found {worn_now})")

    calm = run.screenshot("calm")
    check(not run.dialog_shown(calm, "dialog_medium", PAUSE_MENU_KEYS), "no menu over the level before Escape")
    player.press("Escape")
    player.wait_for("Game::pauseButtonPressed: enabled")
    check(run.wait_dialog("dialog_medium", PAUSE_MENU_KEYS, name="paused") is not None,
          "Escape opens the pause menu over the level")


def main():
    with Session(e2e_args(__doc__.splitlines()[0]), "veltrana-e2e-") as session:
        play(session.start())
    return 0


if __name__ == "__main__":
    run_main(main)
