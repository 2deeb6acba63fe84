#!/usr/bin/env python3
"""Writes Veltrana's 120 level files (data/levels/N-new) from the level table below.

Usage: tools/levels/make_levels.py [--times tools/levels/times.json] [--trims tools/levels/trims.json]
       [--out data/levels]

Every level is reproducible: the layout of double, triple and locked tiles comes from a random generator
seeded with the level number. Time limits come from times.json when it holds a measured value for the
level (written by balance.py), otherwise from an estimate of the hits the board needs. trims.json (also
balance.py's) lists, per level, the board cells (column and row, from 1) whose tiles stay plain: the ones that
kept a level going far longer than a casual level should.
"""

import argparse
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402

STATIONS = 20
LEVELS_PER_STATION = 6

# The resource levels follow the stations at which each resource reaches its next look:
# (first station with level 2, first station with level 3), for food, money, stone, wood.
RESOURCE_STEPS = {"foodLevel": (9, 17), "moneyLevel": (7, 16), "stoneLevel": (5, 14), "woodlevel": (3, 11)}
SIXTH_ITEM_STATION = 15

TILE_IMAGES = [
    ("simple", "pics/KEK_CSEMPE.jpg"),
    ("double", "pics/Sarga_Csempe.jpg"),
    ("triple", "pics/CSEMPE3_PIROS.png"),
    ("lock_closed", "pics/CSEMPE3_PIROS_LAKAT_CLOSE.png"),
    ("lock_opened", "pics/CSEMPE3_PIROS_LAKAT_OPEN.png"),
]

ITEM_STYLE_FIVE = "levels/itemstyle_5"
ITEM_STYLE_SIX = "levels/itemstyle_6"
BORDER_STYLES = ("levels/borderstyle_gold", "levels/borderstyle_silver")

# Board shapes, in the order players meet them. Early stations use compact shapes; necks, islands and
# rings come once the player knows how items fall.
SHAPES = [
    lambda: shapes.rectangle(10, 7),
    lambda: shapes.rectangle(12, 8),
    lambda: shapes.diamond(7.5, 4.6),
    lambda: shapes.rect_with_holes(12, 8, [(8, 3), (11, 3), (8, 6), (11, 6)]),
    lambda: shapes.cross(7, 5, 4),
    lambda: shapes.heart(),
    lambda: shapes.ring(14, 9, 3),
    lambda: shapes.islands(6, 8, 2, [3, 4]),
    lambda: shapes.hourglass(14, 9),
    lambda: shapes.stairs(5, 3, 2),
    lambda: shapes.arrow(16, 9),
    lambda: shapes.frame_and_core(16, 10),
    lambda: shapes.comb(4, 3, 1, 5),
    lambda: shapes.zigzag(),
    lambda: shapes.islands(7, 9, 2, [4]),
    lambda: shapes.rect_with_holes(16, 9, [(4, 2), (15, 2), (4, 6), (15, 6), (9, 4), (10, 4)]),
    lambda: shapes.diamond(9.5, 5.2),
    lambda: shapes.ring(18, 10, 3),
    lambda: shapes.islands(8, 10, 2, [4, 5]),   # joined: a half without moves would wait for the other
    lambda: shapes.rectangle(18, 10),
]


# Levels whose first layout play-tested badly get another draw of the generator. Level 32: its tiles in
# the zigzag's far arm kept players waiting for minutes in one game out of three.
LAYOUT_VARIANTS = {32: 5}


def resource_levels(station):
    levels = {}
    for key, (second, third) in RESOURCE_STEPS.items():
        levels[key] = 3 if station >= third else 2 if station >= second else 1
    return levels


def tile_mix(station, level):
    """Shares of double, triple, lock-opened and lock-closed tiles; the rest stay simple."""
    progress = (station * LEVELS_PER_STATION + level) / (STATIONS * LEVELS_PER_STATION - 1)
    double = 0.55 - 0.25 * progress
    triple = 0.0 if station < 2 else min(0.30, 0.05 + 0.25 * progress)
    locks = 0.0 if station < 6 else min(0.12, 0.03 + 0.10 * progress)
    return double, triple, locks * 0.4, locks * 0.6


def shape_for(station, level):
    """Cycles through the shapes so each station shows a few of them and every shape comes back harder."""
    index = (station * 2 + level * 3) % len(SHAPES)
    if station == 0:
        index = level % 3   # the first station keeps to simple shapes
    mask = SHAPES[index]()
    if level % 2 == 1 and station > 0:
        mask = [list(reversed(row)) for row in mask]   # mirrored: the same shape, another feel
    return mask, index


def span(mask, x, y, dx, dy):
    """How many playfield cells stand in one line through (x, y) in the direction (dx, dy)."""
    count = 1
    for sign in (1, -1):
        cx, cy = x + sign * dx, y + sign * dy
        while 0 <= cx < shapes.W and 0 <= cy < shapes.H and mask[cy][cx]:
            count += 1
            cx, cy = cx + sign * dx, cy + sign * dy
    return count


def build_table(station, level, rng):
    mask, shape_index = shape_for(station, level)
    double, triple, lock_open, lock_closed = tile_mix(station, level)
    rows = []
    for y in range(shapes.H):
        row = []
        for x in range(shapes.W):
            if not mask[y][x]:
                row.append("0")
                continue
            # A tile to wear down must be reachable by runs both ways; tips and one-cell necks stay clear,
            # or a level could wait on a single cell that hardly ever takes part in a run.
            if span(mask, x, y, 1, 0) < 3 or span(mask, x, y, 0, 1) < 3:
                rng.random()   # keeps the rest of the layout as it was
                row.append("1")
                continue
            r = rng.random()
            if r < lock_closed:
                row.append("5")
            elif r < lock_closed + lock_open:
                row.append("4")
            elif r < lock_closed + lock_open + triple:
                row.append("3")
            elif r < lock_closed + lock_open + triple + double:
                row.append("2")
            else:
                row.append("1")
        rows.append("".join(row))
    return rows, shape_index


def plain_cells(rows, cells):
    """The table with the tiles of the board cells (column, row from 1) made plain."""
    grid = [list(row) for row in rows]
    for col, row in cells:
        if grid[row - 1][col - 1] != "0":
            grid[row - 1][col - 1] = "1"
    return ["".join(row) for row in grid]


def hits_needed(rows):
    return sum(int(c) - 1 for row in rows for c in row if c != "0")


def estimated_seconds(rows):
    # A player at a relaxed pace wears down about two tile steps a second on average, cascades included;
    # the limit leaves room above that.
    return max(60, int(round(hits_needed(rows) * 0.9 / 10.0)) * 10)


def level_text(number, station, level, rows, seconds):
    lines = [
        f"-- Veltrana level {number}: station {station + 1}, level {level + 1}",
        "[Common]",
        f'remainingTime="{seconds}"',
        "#",
        "[TileImages]",
    ]
    lines += [f'{key}="{name}"' for key, name in TILE_IMAGES]
    lines += ["#", "[ItemStyle]"]
    lines += [f'{key}="{value}"' for key, value in resource_levels(station).items()]
    lines.append(f'ItemFileName="{ITEM_STYLE_SIX if station >= SIXTH_ITEM_STATION else ITEM_STYLE_FIVE}"')
    lines += ["#", "[BorderStyle]", f'BorderFileName="{BORDER_STYLES[station % 2]}"', "#", "[Table]"]
    text = "\r\n".join(lines) + "\r\n"
    text += "".join(row + "\r\n" for row in rows)
    return text


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--times", default=os.path.join(here, "times.json"))
    parser.add_argument("--trims", default=os.path.join(here, "trims.json"))
    parser.add_argument("--out", default=os.path.join(root, "data", "levels"))
    args = parser.parse_args()

    trims = {}
    if os.path.exists(args.trims):
        with open(args.trims) as f:
            trims = {int(k): v for k, v in json.load(f).items()}

    times = {}
    if os.path.exists(args.times):
        with open(args.times) as f:
            times = {int(k): v for k, v in json.load(f).items()}
    os.makedirs(args.out, exist_ok=True)
    for station in range(STATIONS):
        for level in range(LEVELS_PER_STATION):
            number = station * LEVELS_PER_STATION + level + 1
            rng = random.Random(number * 7919 + LAYOUT_VARIANTS.get(number, 0) * 104729)
            rows, _ = build_table(station, level, rng)
            rows = plain_cells(rows, trims.get(number, []))
            seconds = times.get(number, estimated_seconds(rows))
            with open(os.path.join(args.out, f"{number}-new"), "w", newline="") as f:
                f.write(level_text(number, station, level, rows, seconds))
    print(f"wrote {STATIONS * LEVELS_PER_STATION} levels to {args.out}")


if __name__ == "__main__":
    main()
