#!/usr/bin/env python3
"""The real Game played with the keyboard alone, from a first start to a scored run in the first level: the
name typed and taken with Return, the main menu's Play, the story skipped and the map's tutorial closed with
Return, Return on the map plays; on the board the arrows move the frame to an item, Return picks it up and an
arrow swaps it into a run (the screen changes there and under the points, its tiles are worn down), and Escape
opens the pause menu with the keyboard's controls under its buttons. The pointer is never moved.

The game writes its own log and trace (-ownlogfile -loglevel 3): every step waits for the log line that
shows the game got there, and the board is read from the table the play window writes to the trace when the
level starts.
"""

import os
import shutil

from board_trace import COLS, ROWS, opening_move, wait_board_still, write_board
from gamerun import PAUSE_MENU_KEYS, Player, Session, check, close_tutorial, e2e_args, run_main

STEP_WAIT_S = 40

POINTS = (50, 6, 160, 40)   # game.lua: the points beside their coin in the top strip
ARROWS = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, -1), "Down": (0, 1)}   # xdotool's names


class Frame:
    """Where the board's keyboard frame stands, moved as the play window moves it: an arrow goes on to the next
    cell that way with a tile, jumping over holes, and stays where it is when there is none."""

    def __init__(self, tiles):
        self.tiles = tiles
        self.cell = None   # not on the board until the first arrow

    def has_tile(self, col, row):
        return 1 <= col <= COLS - 2 and 1 <= row <= ROWS - 2 and self.tiles[row][col] != 0

    def step(self, cell, dx, dy):
        col, row = cell[0] + dx, cell[1] + dy
        while 1 <= col <= COLS - 2 and 1 <= row <= ROWS - 2:
            if self.has_tile(col, row):
                return col, row
            col, row = col + dx, row + dy
        return cell

    def first_cell(self):
        # The first cell of the playfield whose tile holds items (no lock), in reading order.
        for row in range(1, ROWS - 1):
            for col in range(1, COLS - 1):
                if self.tiles[row][col] in (1, 2, 3):
                    return col, row
        raise AssertionError("no cell of the board holds an item")

    def path(self, to):
        """The arrows (xdotool's names) from where the frame stands to `to`, the fewest of them."""
        came = {self.cell: None}
        queue = [self.cell]
        while queue:
            at = queue.pop(0)
            if at == to:
                keys = []
                while came[at] is not None:
                    at, key = came[at]
                    keys.insert(0, key)
                return keys
            for key, (dx, dy) in ARROWS.items():
                nxt = self.step(at, dx, dy)
                if nxt not in came:
                    came[nxt] = (at, key)
                    queue.append(nxt)
        raise AssertionError(f"the frame cannot reach {to}")


def play(run):
    player = Player(run)
    player.wait_for("--- TCustomTextEdit Constructor ---")   # a first start asks for a name
    check(run.wait_settled(), "the game's window has settled")
    pointer = run.pointer()
    player.type_text("Ann")
    player.press("Return")
    player.wait_for("  User Name: Ann")
    # The main menu opens with its Play focused; the story and the map's tutorial go with Return.
    player.press_until("Return", "--- Intro Constructor ---", "Return on the main menu plays")
    player.press_until("Return", "--- worldMap Constructor ---", "Return skips the story to the world map")
    player.wait_for("userData::saveDialogData: saving Dialog Data", 2)   # the intro, then the map's tutorial
    close_tutorial(run, player, "the map's tutorial")
    player.press_until("Return", "Game::startup: starting level", "Return on the map plays the first level")

    # The level fades in, then its first tutorial comes; it goes with Return.
    player.wait_for("userData::saveDialogData: saving Dialog Data", 3)
    close_tutorial(run, player, "the level's first tutorial")

    start_tiles, _, (a, b, cells, worn), crop = opening_move(run, player.trace())
    points = run.crop_of(*POINTS)
    # Kept under a name of its own: the waits for a still board take their pictures under the same two names.
    before = os.path.join(run.user_dir, "before.png")
    shutil.copy(wait_board_still(run, crop, STEP_WAIT_S), before)
    print("ok   the board stands still while nobody plays")

    # The first arrow puts the frame on the board's first item; the rest take it to the move's first cell.
    frame = Frame(start_tiles)
    player.press("Right")
    frame.cell = frame.first_cell()
    for key in frame.path(a):
        player.press(key)
        frame.cell = frame.step(frame.cell, *ARROWS[key])
    check(frame.cell == a, f"the arrows take the frame to {a}")
    player.press("Return")   # picks the item up
    player.press("Right" if b[0] > a[0] else "Down")   # and swaps it with its neighbour
    after = run.wait_picture("after", lambda shot: run.difference(before, shot, crop) > 0.15, timeout=STEP_WAIT_S)
    check(after is not None, f"the screen changes where the run of {len(cells)} items was ({a} with {b})")
    still = wait_board_still(run, crop, STEP_WAIT_S)
    check(run.difference(before, still, points) > 0.005, "the points in the top strip have gone up")

    tiles_now, _, _ = write_board(run, STEP_WAIT_S)
    worn_now = sum(1 for (x, y) in cells if tiles_now[y][x] < start_tiles[y][x])
    check(worn_now == worn, f"the run wore its {worn} tiles down (found {worn_now})")

    player.press("Escape")
    player.wait_for("Game::pauseButtonPressed: enabled")
    shot = run.wait_dialog("dialog_medium", PAUSE_MENU_KEYS, name="paused")
    check(shot is not None, "Escape opens the pause menu with the keyboard's controls")
    check(run.colours(shot, run.crop_of(306, 360 + 322, 412, 46)) > 8, "its strip under the buttons holds text")
    check(run.pointer() == pointer, "the pointer never moved")


def main():
    with Session(e2e_args(__doc__.splitlines()[0]), "veltrana-e2e-keys-") as session:
        play(session.start())
    return 0


if __name__ == "__main__":
    run_main(main)
