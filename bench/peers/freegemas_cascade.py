#!/usr/bin/env python3
"""Measures the peer match-3 FreeGemas on a display, as bench_screens measures Veltrana: processor time per
second of a game left alone, and of a cascade of moves (found from the picture on the screen and played
with the mouse, each as soon as the board stands still again).

    freegemas_cascade.py --game /tmp/freegemas/freegemas/build/freegemas [--moves 15] [--idle 5]

Needs DISPLAY (a virtual X server with a window manager), xdotool and ImageMagick's import. The game fills
the screen: 800 x 600 scaled to the screen's width, with bars above and below."""

import argparse
import os
import subprocess
import sys
import time

REFERENCE = {   # the gems' mean colours in the middle of their cells
    "white": (249, 251, 250), "green": (0, 187, 35), "red": (241, 77, 77), "yellow": (254, 249, 120),
    "purple": (219, 56, 196), "orange": (255, 189, 57), "blue": (0, 213, 238),
}


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def screen():
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    return width, height, parts[4]


class Board:
    def __init__(self, width, height):
        scale = self.scale = width / 800.0
        top = self.top = (height - 600 * scale) / 2
        self.cell = 65 * scale
        self.x0 = 241 * scale + self.cell / 2
        self.y0 = top + 41 * scale + self.cell / 2

    def at(self, x, y):
        """A point of the game's own 800 x 600 on the screen."""
        return int(x * self.scale), int(self.top + y * self.scale)

    def centre(self, col, row):
        return int(self.x0 + col * self.cell), int(self.y0 + row * self.cell)

    def read(self, width, pixels):
        grid = []
        for row in range(8):
            line = []
            for col in range(8):
                cx, cy = self.centre(col, row)
                total = [0, 0, 0]
                n = 0
                for dy in range(-6, 7, 2):
                    for dx in range(-6, 7, 2):
                        i = ((cy + dy) * width + cx + dx) * 3
                        for c in range(3):
                            total[c] += pixels[i + c]
                        n += 1
                mean = [t / n for t in total]
                line.append(min(REFERENCE, key=lambda k: sum((a - b) ** 2 for a, b in zip(mean, REFERENCE[k]))))
            grid.append(line)
        return grid


def makes_run(grid, col, row):
    kind = grid[row][col]
    for dc, dr in ((1, 0), (0, 1)):
        n = 1
        for sign in (1, -1):
            c, r = col + sign * dc, row + sign * dr
            while 0 <= c < 8 and 0 <= r < 8 and grid[r][c] == kind:
                n += 1
                c, r = c + sign * dc, r + sign * dr
        if n >= 3:
            return True
    return False


def find_move(grid):
    for row in range(7, -1, -1):
        for col in range(8):
            for dc, dr in ((1, 0), (0, 1)):
                c2, r2 = col + dc, row + dr
                if c2 >= 8 or r2 >= 8:
                    continue
                g = [line[:] for line in grid]
                g[row][col], g[r2][c2] = g[r2][c2], g[row][col]
                if makes_run(g, col, row) or makes_run(g, c2, r2):
                    return (col, row), (c2, r2)
    return None


def click(x, y):
    # The game picks what is under the pointer when it moves there: the move comes a moment before the press.
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "click", "1"], check=True)


def wait_still(board, before=None, timeout=6.0):
    """Until the gems differ from `before` (the move was taken), then until two looks at the board a moment
    apart find the same gems (the cascade has ended)."""
    end = time.time() + timeout
    while before is not None and time.time() < end:
        width, _, pixels = screen()
        if board.read(width, pixels) != before:
            break
        time.sleep(0.05)
    last = None
    while time.time() < end:
        time.sleep(0.35)
        width, _, pixels = screen()
        grid = board.read(width, pixels)
        if grid == last:
            return grid
        last = grid
    return last


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--moves", type=int, default=15)
    ap.add_argument("--idle", type=float, default=5.0)
    args = ap.parse_args()
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([args.game], cwd=os.path.dirname(args.game), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3)
        width, height, _ = screen()
        board = Board(width, height)
        # The main menu's "Endless mode" (its second entry, at 400, 415 of the game's 800 x 600), then a game.
        click(*board.at(400, 415))
        time.sleep(3)
        grid = wait_still(board)
        before, started = cpu_seconds(game.pid), time.time()
        time.sleep(args.idle)
        idle = 100 * (cpu_seconds(game.pid) - before) / (time.time() - started)
        before, started = cpu_seconds(game.pid), time.time()
        moves = 0
        for _ in range(args.moves):
            move = find_move(grid) if grid else None
            if not move:
                break
            (c1, r1), (c2, r2) = move
            click(*board.centre(c1, r1))
            click(*board.centre(c2, r2))
            moves += 1
            grid = wait_still(board, grid)
        wall = time.time() - started
        cascade = 100 * (cpu_seconds(game.pid) - before) / wall
        print(f"freegemas: left alone {idle:.1f} % of a core; cascade of {moves} moves over {wall:.1f} s "
              f"{cascade:.1f} % of a core")
    finally:
        game.terminate()
        game.wait(10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
