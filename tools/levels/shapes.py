"""Board shapes of Veltrana's levels: each function paints a 20 x 10 playfield mask.

A mask is a list of 10 rows of 20 booleans (True = the cell has a tile). Shapes are plain geometry so the
level table can name them; make_levels.py decides which tiles are double, triple or locked.
"""

W, H = 20, 10


def empty():
    return [[False] * W for _ in range(H)]


def fill_rect(mask, x0, y0, x1, y1, value=True):
    """Fills columns x0..x1-1 and rows y0..y1-1."""
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            mask[y][x] = value
    return mask


def mirror_x(mask):
    """Makes the left half the mirror of the right half."""
    for y in range(H):
        for x in range(W // 2):
            mask[y][W - 1 - x] = mask[y][x]
    return mask


def rectangle(w, h):
    m = empty()
    x0, y0 = (W - w) // 2, (H - h) // 2
    return fill_rect(m, x0, y0, x0 + w, y0 + h)


def rect_with_holes(w, h, holes):
    m = rectangle(w, h)
    for x, y in holes:
        m[y][x] = False
    return m


def diamond(radius_x, radius_y):
    m = empty()
    cx, cy = (W - 1) / 2, (H - 1) / 2
    for y in range(H):
        for x in range(W):
            if abs(x - cx) / radius_x + abs(y - cy) / radius_y <= 1.0:
                m[y][x] = True
    return m


def cross(arm_w, arm_h, thickness):
    m = empty()
    cx, cy = W // 2, H // 2
    fill_rect(m, cx - arm_w, cy - thickness // 2, cx + arm_w, cy - thickness // 2 + thickness)
    fill_rect(m, cx - thickness, cy - arm_h, cx + thickness, cy + arm_h)
    return m


def ring(w, h, wall):
    m = rectangle(w, h)
    x0, y0 = (W - w) // 2 + wall, (H - h) // 2 + wall
    fill_rect(m, x0, y0, x0 + w - 2 * wall, y0 + h - 2 * wall, False)
    return m


def islands(w, h, gap, neck_rows):
    """Two blocks side by side, joined by a narrow neck (no neck when neck_rows is empty)."""
    m = empty()
    total = 2 * w + gap
    x0, y0 = (W - total) // 2, (H - h) // 2
    fill_rect(m, x0, y0, x0 + w, y0 + h)
    fill_rect(m, x0 + w + gap, y0, x0 + total, y0 + h)
    for r in neck_rows:
        fill_rect(m, x0 + w, y0 + r, x0 + w + gap, y0 + r + 1)
    return m


def hourglass(w, h):
    m = empty()
    x0, y0 = (W - w) // 2, (H - h) // 2
    for y in range(h):
        half = abs(y - (h - 1) / 2) / ((h - 1) / 2)
        inset = int(round((1 - half) * (w / 2 - 2)))
        fill_rect(m, x0 + inset, y0 + y, x0 + w - inset, y0 + y + 1)
    return m


def stairs(steps, step_w, step_h):
    m = empty()
    for i in range(steps):
        x = 1 + i * step_w
        fill_rect(m, x, H - (i + 1) * step_h, x + step_w + 2, H)
    return m


def arrow(w, h):
    m = empty()
    cy = H // 2
    x0 = (W - w) // 2
    fill_rect(m, x0, cy - 2, x0 + w - h // 2, cy + 2)
    for i in range(h // 2 + 1):
        xs = x0 + w - h // 2 - 1 + i
        fill_rect(m, xs, cy - (h // 2 - i), xs + 1, cy + (h // 2 - i))
    return m


def heart():
    rows = [
        "....................",
        "....####....####....",
        "...######..######...",
        "...##############...",
        "...##############...",
        "....############....",
        ".....##########.....",
        "......########......",
        "........####........",
        "....................",
    ]
    return from_rows(rows)


def frame_and_core(w, h):
    m = ring(w, h, 2)
    cx, cy = W // 2, H // 2
    fill_rect(m, cx - 2, cy - 1, cx + 2, cy + 1)
    return m


def comb(teeth, tooth_w, gap, depth):
    m = empty()
    total = teeth * tooth_w + (teeth - 1) * gap
    x0 = (W - total) // 2
    fill_rect(m, x0, 1, x0 + total, 4)
    for i in range(teeth):
        x = x0 + i * (tooth_w + gap)
        fill_rect(m, x, 4, x + tooth_w, 4 + depth)
    return m


def zigzag():
    rows = [
        "....................",
        ".######.............",
        ".#########..........",
        "....#########.......",
        ".......#########....",
        "..........#########.",
        ".......#########....",
        "....#########.......",
        ".#########..........",
        ".######.............",
    ]
    return from_rows(rows)


def from_rows(rows):
    assert len(rows) == H and all(len(r) == W for r in rows)
    return [[c == "#" for c in r] for r in rows]


def cell_count(mask):
    return sum(sum(1 for c in row if c) for row in mask)
