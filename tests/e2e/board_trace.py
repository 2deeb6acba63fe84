"""The play window's board as the game writes it to its trace (-loglevel 3 -ownlogfile), and the swaps a player
can make on it: the board tables of a level start or of the debug key, the runs a swap makes, the cells' places
on the screen."""

import re

from gamerun import centred, check, wait_until

COLS, ROWS = 22, 12   # the playfield's 20 x 10 cells in a frame of border cells
CELL = 40

DUMP_KEY = "l"        # the play window's debug key writes the board again
DUMP_START = "--- Logging out all arrays and data ---"
DUMP_END = "!E! Everything logged to disk succesfully!"
MESSAGE_DIALOG = centred(560, 400)   # warningmsg.lua: 560 x 400, centred; the dump's last line opens it
MESSAGE_PICTURE = "dialog_medium"
# The dump's lines that tell whether one of the board's animations is running: the board is still moving.
ANIMATION_LINE = re.compile(r"^(falldata|fadeOutActive|fadeInActive|swapData\.active|simpleFadeInActive|"
                            r"simpleFadeOutActive): (Active|NOT active)$")


def cell_centre(col, row):
    """A board cell's centre in the game's display pixels."""
    return col * CELL + 92, row * CELL + 130


def tables(trace_text, title):
    """Every table of that title in the trace, oldest first: 12 rows of 22 digits each."""
    found = []
    lines = trace_text.splitlines()
    for i, line in enumerate(lines):
        if line.strip() == title:
            rows = [r.strip() for r in lines[i + 1:i + 1 + ROWS]]
            if len(rows) == ROWS and all(len(r.replace("!", "").replace("*", "")) == COLS for r in rows):
                found.append([[int(c) for c in r.replace("!", "").replace("*", "")] for r in rows])
    return found


def run_cells(items, col, row):
    t = items[row][col]
    if t == 0:
        return set()
    cells = set()
    left = right = col
    while left - 1 >= 0 and items[row][left - 1] == t:
        left -= 1
    while right + 1 < COLS and items[row][right + 1] == t:
        right += 1
    if right - left + 1 >= 3:
        cells |= {(c, row) for c in range(left, right + 1)}
    top = bottom = row
    while top - 1 >= 0 and items[top - 1][col] == t:
        top -= 1
    while bottom + 1 < ROWS and items[bottom + 1][col] == t:
        bottom += 1
    if bottom - top + 1 >= 3:
        cells |= {(col, r) for r in range(top, bottom + 1)}
    return cells


def find_move(tiles, items):
    """The swap of two neighbours whose run wears down the most tiles: (a, b, run cells, tiles worn). When no swap
    wears a tile, one that only makes a run (worn 0); None when no swap makes a run at all."""
    def movable(c, r):
        return 1 <= c <= COLS - 2 and 1 <= r <= ROWS - 2 and tiles[r][c] in (1, 2, 3) and items[r][c] != 0
    best = None
    for r in range(1, ROWS - 1):
        for c in range(1, COLS - 1):
            for c2, r2 in ((c + 1, r), (c, r + 1)):
                if not movable(c, r) or not movable(c2, r2) or items[r][c] == items[r2][c2]:
                    continue
                swapped = [row[:] for row in items]
                swapped[r][c], swapped[r2][c2] = swapped[r2][c2], swapped[r][c]
                cells = run_cells(swapped, c, r) | run_cells(swapped, c2, r2)
                worn = sum(1 for (x, y) in cells if tiles[y][x] >= 2)
                if cells and (best is None or worn > best[3]):
                    best = ((c, r), (c2, r2), cells, worn)
    return best


def dump_state(log_text):
    """What the newest debug dump in the log says: (the board is still moving, tiles left to wear down)."""
    dump = log_text[log_text.rfind(DUMP_START):]
    moving = False
    remaining = None
    for line in dump.splitlines():
        text = line.split(" ", 1)[-1].strip()   # after the log's time stamp
        animation = ANIMATION_LINE.match(text)
        if animation and animation.group(2) == "Active":
            moving = True
        if text.startswith("remainingTiles:"):
            remaining = int(text.split(":", 1)[1])
    return moving, remaining


def write_board(run, timeout):
    """Has the play window write its board with the debug key and closes the message dialog the dump's last line
    opens. Returns the tile and item tables and dump_state()."""
    done = run.newest_text("vltlog_*.txt").count(DUMP_END)
    run.key(DUMP_KEY)
    if not wait_until(lambda: run.newest_text("vltlog_*.txt").count(DUMP_END) > done, timeout=timeout):
        raise AssertionError("the debug key did not write the board")
    # Its button takes keys once the dialog is drawn.
    if run.wait_dialog(MESSAGE_PICTURE, MESSAGE_DIALOG, timeout=timeout, name="message") is None:
        raise AssertionError("the dump's message dialog did not come up")
    run.key("Return")
    if run.wait_dialog(MESSAGE_PICTURE, MESSAGE_DIALOG, shown=False, timeout=timeout, name="board") is None:
        raise AssertionError("Return did not close the dump's message dialog")
    trace = run.newest_text("vlttrace_*.trc")
    tile_tables = tables(trace, "[TILE TYPES]")
    item_tables = tables(trace, "[ITEM TYPES]")
    if not tile_tables or not item_tables:
        raise AssertionError("the dump wrote no board tables to the trace")
    return tile_tables[-1], item_tables[-1], dump_state(run.newest_text("vltlog_*.txt"))


def wait_board_still(run, crop, timeout, step=0.4):
    """Waits until two screenshots step seconds apart show the same board in crop (runs, falls and score texts
    are over); returns the later one."""
    shot = run.wait_still(crop, timeout, step)
    if shot is None:
        raise AssertionError("the board did not stand still within %d s" % timeout)
    return shot


def opening_move(run, trace_text):
    """The board the level started with, as the trace holds it, and the swap on it that wears the most tiles
    down: (tiles, items, (a, b, run cells, tiles worn), the crop of the run's cells in window pixels)."""
    tiles = tables(trace_text, "[TILE TYPES]")
    items = tables(trace_text, "[ITEM TYPES]")
    check(tiles and items, "the level's board is in the trace")
    move = find_move(tiles[-1], items[-1])
    check(move is not None and move[3] > 0, "the board offers a move that wears tiles down")
    cells = move[2]
    xs = [c for c, _ in cells]
    ys = [r for _, r in cells]
    left, top = cell_centre(min(xs), min(ys))
    right, bottom = cell_centre(max(xs), max(ys))
    return tiles[-1], items[-1], move, run.crop_of(left - 18, top - 18, right - left + 36, bottom - top + 36)
