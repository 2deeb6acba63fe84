#!/usr/bin/env python3
"""The real Game plays a level: a new player names themself, goes from the main menu to the world map and
presses Play; on the board a real mouse clicks two neighbouring items whose swap makes a run, the run goes
(the screen changes where it was, and its tiles are worn down), and Escape opens the pause menu.

The game writes its own log and trace (-ownlogfile -loglevel 3): every step waits for the log line that
shows the game got there, and the board is read from the table the play window writes to the trace when the
level starts.
"""

import glob
import os
import subprocess

from board_trace import cell_centre, find_move, tables, wait_board_still, write_board
from gamerun import INTRO_SKIP, MAP_PLAY, MENU_PLAY, Session, centred, check, e2e_args, run_main, wait_until

STEP_WAIT_S = 40

# Centres of what the player presses, in the game's display pixels (from the layouts in data/scripts/).
AWAY = (1000, 40)            # the top strip, right of the labels: no cell under the mouse
PAUSE_MENU = (282, 372, 460, 378)   # pause.lua: 460 x 378 on the medium dialog picture, low on the screen
TUTORIAL = centred(700, 520)        # tutor_worldmap_0.lua, tutor_gameplay_0.lua: on the large dialog picture

class Player:
    """The player's side of one run: its log and trace, keys and the mouse."""

    def __init__(self, run):
        self.run = run

    def text(self, pattern):
        texts = []
        for path in sorted(glob.glob(os.path.join(self.run.user_dir, pattern))):
            with open(path, encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
        return "\n".join(texts)

    def log(self):
        return self.text("vltlog_*.txt")

    def trace(self):
        return self.text("vlttrace_*.trc")

    def wait_for(self, line, count=1):
        if not wait_until(lambda: self.log().count(line) >= count or self.run.proc.poll() is not None,
                          timeout=STEP_WAIT_S):
            raise AssertionError(f"the log never showed {line!r} ({count} times)")
        if self.run.proc.poll() is not None:
            raise AssertionError(f"the game ended while waiting for {line!r}")

    def press(self, key):
        self.run.key(key)

    def type_text(self, text):
        self.run.focus()
        subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def close_tutorial(run, player, what):
    """Waits for a tutorial dialog to be drawn, closes it with Return and waits until it has gone."""
    check(run.wait_dialog("dialog_large", TUTORIAL, timeout=STEP_WAIT_S, name="tutorial") is not None,
          f"{what} is shown")
    player.press("Return")
    check(run.wait_dialog("dialog_large", TUTORIAL, shown=False, timeout=STEP_WAIT_S, name="tutorial-gone") is not None,
          f"Return closes {what}")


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

    tiles = tables(player.trace(), "[TILE TYPES]")
    items = tables(player.trace(), "[ITEM TYPES]")
    check(tiles and items, "the level's board is in the trace")
    move = find_move(tiles[-1], items[-1])
    check(move is not None and move[3] > 0, "the board offers a move that wears tiles down")
    (a, b, cells, worn) = move
    xs = [c for c, _ in cells]
    ys = [r for _, r in cells]
    left, top = cell_centre(min(xs), min(ys))
    right, bottom = cell_centre(max(xs), max(ys))
    crop = run.crop_of(left - 18, top - 18, right - left + 36, bottom - top + 36)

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
    worn_now = sum(1 for (x, y) in cells if tiles_now[y][x] < tiles[-1][y][x])
    check(worn_now == worn, f"the run wore its {worn} tiles down (found {worn_now})")

    calm = run.screenshot("calm")
    check(not run.dialog_shown(calm, "dialog_medium", PAUSE_MENU), "no menu over the level before Escape")
    player.press("Escape")
    player.wait_for("Game::pauseButtonPressed: enabled")
    check(run.wait_dialog("dialog_medium", PAUSE_MENU, name="paused") is not None,
          "Escape opens the pause menu over the level")


def main():
    with Session(e2e_args(__doc__.splitlines()[0]), "veltrana-e2e-") as session:
        play(session.start())
    return 0


if __name__ == "__main__":
    run_main(main)
