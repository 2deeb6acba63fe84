"""Tiles, border pieces, the freeze-time ice frame and the globe timer."""
import math
from .kit import (Doc, path, rect, circle, ellipse, g, poly_d, rrect_d, sparkle_d, highlight, light, dark, mix,
                  fmt, rng_for)
from . import geo

CELL = 40


# --- tiles ---------------------------------------------------------------------------------------

def _slab(doc, face, rivets, rings):
    edge = dark(face, 0.55)
    rim = doc.lin([(0, light(face, 0.45)), (0.5, face), (1, dark(face, 0.3))], 0, 0, 1, 1)
    top = doc.lin([(0, light(face, 0.22)), (1, dark(face, 0.06))], 0, 0, 0, 1)
    parts = [
        rect(0, 0, 40, 40, fill=edge),
        rect(1, 1, 38, 38, rx=4, fill=rim),
        rect(4, 4, 32, 32, rx=3, fill=top),
        path(rrect_d(4.5, 4.5, 31, 14, 3), fill='#ffffff', fill_opacity=0.13),
        path('M5 35.5 H35 M35.5 5 V35', stroke=light(face, 0.35), stroke_opacity=0.6, stroke_width=1, fill='none'),
    ]
    for k in range(rings):
        ins = 7 + 3 * k
        parts.append(rect(ins, ins, 40 - 2 * ins, 40 - 2 * ins, rx=2.5, fill='none', stroke=dark(face, 0.28),
                          stroke_opacity=0.55, stroke_width=1.1))
    for (x, y) in rivets:
        parts.append(circle(x, y + 0.4, 2.3, fill=dark(face, 0.5)))
        parts.append(circle(x, y, 2.0, fill=doc.rad([(0, '#ffffff'), (0.5, light(face, 0.5)), (1, dark(face, 0.2))],
                                                      cx=0.35, cy=0.35, r=0.7)))
    return parts


CORNERS2 = [(6.5, 6.5), (33.5, 33.5)]
CORNERS4 = [(6.5, 6.5), (33.5, 6.5), (6.5, 33.5), (33.5, 33.5)]

BLUE = '#4a8fd6'
YELLOW = '#e9b444'
RED = '#d9503f'


CLEARED = '#f4eedf'


def _cleared(doc):
    """A worn-down tile: pale and flat, no gloss or rivets, so it reads as done next to the tiles that still need
    hits and every item (the blue drop too) stands out on it."""
    return [
        rect(0, 0, 40, 40, fill=dark(CLEARED, 0.22)),
        rect(1, 1, 38, 38, rx=4, fill=CLEARED),
        rect(4.5, 4.5, 31, 31, rx=3, fill='none', stroke=dark(CLEARED, 0.1), stroke_width=1),
    ]


def tile_svg(kind):
    doc = Doc(40, 40)
    if kind == 'simple':
        doc.add(*_cleared(doc))
    elif kind == 'double':
        doc.add(*_slab(doc, YELLOW, CORNERS2, 1))
    elif kind == 'triple':
        doc.add(*_slab(doc, RED, CORNERS4, 2))
    else:
        doc.add(*_slab(doc, RED, CORNERS4, 0))
        doc.add(*_lock(doc, kind == 'lock_closed'))
    return doc.svg()


def _chain(doc, broken):
    """Chain links running round the slab just inside its rim; an opened lock has the chain broken."""
    parts = []
    pos = []
    for k in range(7):
        t = 5 + k * 5
        pos += [(t, 3.6, 0), (t, 36.4, 0), (3.6, t, 1), (36.4, t, 1)]
    for x, y, vert in pos:
        if broken and x + y > 46 and x > 14 and y > 14:
            continue
        flat = (int((x + y) / 5) % 2 == 0)
        if flat:
            rx, ry = (1.6, 2.7) if vert else (2.7, 1.6)
            parts.append(ellipse(x, y, rx, ry, fill='none', stroke='#23272e', stroke_width=2.4))
            parts.append(ellipse(x, y, rx, ry, fill='none', stroke='#cfd6df', stroke_width=1.1))
        else:
            d = ('M%s %s V%s' % (fmt(x), fmt(y - 2.2), fmt(y + 2.2))) if vert else (
                'M%s %s H%s' % (fmt(x - 2.2), fmt(y), fmt(x + 2.2)))
            parts.append(path(d, stroke='#23272e', stroke_width=2.6, stroke_linecap='round'))
            parts.append(path(d, stroke='#eef2f6', stroke_width=1.0, stroke_linecap='round'))
    return parts


def _lock(doc, closed):
    # Closed: a gold padlock; opened: the padlock has gone pale steel, so the two read apart under an item.
    if closed:
        body = doc.lin([(0, '#ffe680'), (0.5, '#f1b823'), (1, '#b87a08')], 0, 0, 0, 1)
    else:
        body = doc.lin([(0, '#ffffff'), (0.5, '#c9d3de'), (1, '#7d8a99')], 0, 0, 0, 1)
    steel = '#3a3f48'
    parts = _chain(doc, not closed)
    # The padlock sits in the slab's lower right corner, where the round items leave the slab in view.
    if closed:
        shackle = 'M30.6 31 V27.6 A3.2 3.2 0 0 1 37 27.6 V31'
    else:
        shackle = 'M30.6 31 V26.4 A3.2 3.2 0 0 1 37 26.4 V24.6'
    parts += [
        path(shackle, fill='none', stroke=steel, stroke_width=3.2, stroke_linecap='round'),
        path(shackle, fill='none', stroke='#d6dbe2', stroke_width=1.5, stroke_linecap='round'),
        path(rrect_d(28.3, 30.2, 11.2, 9.3, 2.2), fill=body, stroke='#5a3a04', stroke_width=1.2),
        circle(33.9, 33.9, 1.4, fill='#5a3a04'),
        path('M33.9 34.4 V37', stroke='#5a3a04', stroke_width=1.2, stroke_linecap='round'),
        path('M29.6 31.6 H38.3', stroke='#ffffff', stroke_opacity=0.6, stroke_width=0.9),
    ]
    if not closed:
        parts.append(path(sparkle_d(26, 36, 3.6), fill='#ffffff', fill_opacity=0.95))
    return parts


# --- border and frame pieces ---------------------------------------------------------------------
# Piece geometry: a band of width B along the cell sides that touch tiles. 'sides' are the sides the
# band runs along (the tile is on that side); 'corner' is the cell corner that touches a tile's corner.

BORDER_PIECES = {
    # name: (kind, where)
    'b_straight_up': ('side', 'S'),
    'b_straight_bottom': ('side', 'N'),
    'b_straight_left': ('side', 'E'),
    'b_straight_right': ('side', 'W'),
    'b_corner_up_left': ('corner', 'SE'),
    'b_corner_up_right': ('corner', 'SW'),
    'b_corner_bottom_left': ('corner', 'NE'),
    'b_corner_bottom_right': ('corner', 'NW'),
    'b_corner_up_left_invert': ('invert', 'NW'),
    'b_corner_up_right_invert': ('invert', 'NE'),
    'b_corner_bottom_left_invert': ('invert', 'SW'),
    'b_corner_bottom_right_invert': ('invert', 'SE'),
}

# the ice frame pieces have the same shapes under their own names
FREEZE_PIECES = {
    'keret_felso': 'b_straight_up',
    'keret_also': 'b_straight_bottom',
    'keret_bal': 'b_straight_left',
    'keret_jobb': 'b_straight_right',
    'keret_bal_felso_sarok': 'b_corner_up_left',
    'keret_jobb_felso_sarok': 'b_corner_up_right',
    'keret_bal_also_sarok': 'b_corner_bottom_left',
    'keret_jobb_also_sarok': 'b_corner_bottom_right',
    'keret_bal_felso_sarok_inverz': 'b_corner_up_left_invert',
    'keret_jobb_felso_sarok_inverz': 'b_corner_up_right_invert',
    'keret_bal_also_sarok_inverz': 'b_corner_bottom_left_invert',
    'keret_jobb_also_sarok_inverz': 'b_corner_bottom_right_invert',
}


def _band_grad(doc, stops, side, B):
    """Linear gradient from the tile edge (offset 0) outwards (offset 1) for a band on that side."""
    if side == 'S':
        return doc.lin(stops, 0, 40, 0, 40 - B, user=True)
    if side == 'N':
        return doc.lin(stops, 0, 0, 0, B, user=True)
    if side == 'E':
        return doc.lin(stops, 40, 0, 40 - B, 0, user=True)
    return doc.lin(stops, 0, 0, B, 0, user=True)


def _side_rect(side, B):
    return {'S': (0, 40 - B, 40, B), 'N': (0, 0, 40, B), 'E': (40 - B, 0, B, 40), 'W': (0, 0, B, 40)}[side]


def _outer_line(side, B):
    return {'S': 'M0 %s H40' % fmt(40 - B - 0.0), 'N': 'M0 %s H40' % fmt(B),
            'E': 'M%s 0 V40' % fmt(40 - B), 'W': 'M%s 0 V40' % fmt(B)}[side]


def _inner_line(side):
    return {'S': 'M0 39.5 H40', 'N': 'M0 0.5 H40', 'E': 'M39.5 0 V40', 'W': 'M0.5 0 V40'}[side]


CORNER_PT = {'NW': (0, 0), 'NE': (40, 0), 'SW': (0, 40), 'SE': (40, 40)}


def band_piece(doc, name, B, stops, outline, inner, extra=None):
    """One border-like piece. extra(side_or_corner, kind, B) may add decoration along the band."""
    kind, where = BORDER_PIECES[name]
    parts = []
    if kind == 'side':
        x, y, w, h = _side_rect(where, B)
        parts.append(rect(x, y, w, h, fill=_band_grad(doc, stops, where, B)))
        parts.append(path(_outer_line(where, B), stroke=outline, stroke_width=1.6, fill='none'))
        if inner:
            parts.append(path(_inner_line(where), stroke=inner, stroke_width=1, fill='none'))
    elif kind == 'corner':
        cx, cy = CORNER_PT[where]
        sx = 1 if cx == 0 else -1
        sy = 1 if cy == 0 else -1
        f = doc.rad(stops, cx, cy, B, user=True)
        sweep = 1 if sx * sy > 0 else 0
        d = 'M%s %s L%s %s A%s %s 0 0 %d %s %s Z' % (fmt(cx), fmt(cy), fmt(cx + sx * B), fmt(cy), fmt(B), fmt(B),
                                                    sweep, fmt(cx), fmt(cy + sy * B))
        arc = 'M%s %s A%s %s 0 0 %d %s %s' % (fmt(cx + sx * B), fmt(cy), fmt(B), fmt(B), sweep, fmt(cx),
                                              fmt(cy + sy * B))
        parts.append(path(d, fill=f))
        parts.append(path(arc, stroke=outline, stroke_width=1.6, fill='none'))
    else:
        # two bands meeting in a mitre, with a rounded inner corner on the open side
        v = 'E' if 'E' in where else 'W'
        hsd = 'S' if 'S' in where else 'N'
        cx, cy = CORNER_PT[where]           # the corner inside the tiles' L
        sx = -1 if cx == 40 else 1
        sy = -1 if cy == 40 else 1
        ix, iy = cx + sx * B, cy + sy * B    # the inner (open side) corner of the L
        # vertical band (along side v), cut at the mitre
        vb = [(ix, 40 - cy), (cx, 40 - cy), (cx, cy), (ix, iy)]
        hb = [(40 - cx, iy), (ix, iy), (cx, cy), (40 - cx, cy)]
        parts.append(path(poly_d(vb), fill=_band_grad(doc, stops, v, B)))
        parts.append(path(poly_d(hb), fill=_band_grad(doc, stops, hsd, B)))
        fr = 5.0
        fx0, fy0 = ix + sx * fr, iy + sy * fr
        # fillet: rounds the open corner of the L (centre of the arc at (fx0, fy0))
        sweep = 1 if sx * sy > 0 else 0
        fil = 'M%s %s L%s %s A%s %s 0 0 %d %s %s Z' % (
            fmt(ix), fmt(iy), fmt(ix), fmt(fy0), fmt(fr), fmt(fr), sweep, fmt(fx0), fmt(iy))
        parts.append(path(fil, fill=stops[-1][1], fill_opacity=(stops[-1][2] if len(stops[-1]) > 2 else 1)))
        edge = 'M%s %s L%s %s A%s %s 0 0 %d %s %s L%s %s' % (
            fmt(ix), fmt(40 - cy), fmt(ix), fmt(fy0), fmt(fr), fmt(fr), sweep, fmt(fx0), fmt(iy), fmt(40 - cx), fmt(iy))
        parts.append(path(edge, stroke=outline, stroke_width=1.6, fill='none', stroke_linejoin='round'))
        if inner:
            parts.append(path(_inner_line(v), stroke=inner, stroke_width=1, fill='none'))
            parts.append(path(_inner_line(hsd), stroke=inner, stroke_width=1, fill='none'))
    if extra:
        parts += extra(doc, kind, where, B)
    return parts


GOLD_STOPS = [(0, '#7c4a1c'), (0.12, '#b97a38'), (0.45, '#f7d48e'), (0.62, '#f0bd6a'), (0.88, '#b97a38'),
              (1, '#8d5624')]


def _studs(doc, kind, where, B):
    out = []
    stud = doc.rad([(0, '#fff6d0'), (0.5, '#e9b860'), (1, '#8a5a22')], cx=0.35, cy=0.35, r=0.7)
    m = B / 2.0
    if kind == 'side':
        for t in (20,):
            x, y = {'S': (t, 40 - m), 'N': (t, m), 'E': (40 - m, t), 'W': (m, t)}[where]
            out.append(circle(x, y, 2.1, fill=stud, stroke='#5a3510', stroke_width=0.8))
    return out


SILVER_STOPS = [(0, '#3a3f48'), (0.12, '#7a828e'), (0.45, '#eef1f4'), (0.62, '#c8ced6'), (0.88, '#7a828e'),
                (1, '#4a5058')]

BORDER_STYLES = {'gold': (GOLD_STOPS, '#3b220e'), 'silver': (SILVER_STOPS, '#23272e')}


def border_svg(name, style='gold'):
    stops, ol = BORDER_STYLES[style]
    doc = Doc(40, 40)
    doc.add(*band_piece(doc, name, 13, stops, ol, ol, _studs))
    return doc.svg()


ICE_STOPS = [(0, '#e8fbff', 0.95), (0.3, '#b9ecff', 0.9), (0.7, '#7fd2f5', 0.85), (1, '#5ab8e8', 0.9)]


def _frost(doc, kind, where, B):
    out = []
    rng = rng_for('frost', kind, where)
    ice = doc.lin([(0, '#ffffff', 0.95), (1, '#9fe0ff', 0.8)], 0, 0, 0, 1)
    if kind == 'side':
        # icicles hanging from the outer edge into the open cell, and two twinkles in the band
        for t, ln in ((7, 7), (17, 11), (27, 6), (35, 9)):
            w = 3.2
            if where == 'S':
                d = poly_d([(t - w, 40 - B), (t + w, 40 - B), (t, 40 - B - ln)])
            elif where == 'N':
                d = poly_d([(t - w, B), (t + w, B), (t, B + ln)])
            elif where == 'E':
                d = poly_d([(40 - B, t - w), (40 - B, t + w), (40 - B - ln, t)])
            else:
                d = poly_d([(B, t - w), (B, t + w), (B + ln, t)])
            out.append(path(d, fill=ice, stroke='#3b8fc4', stroke_width=0.8, stroke_linejoin='round'))
        for t in (12, 31):
            m = B * 0.45
            x, y = {'S': (t, 40 - m), 'N': (t, m), 'E': (40 - m, t), 'W': (m, t)}[where]
            out.append(path(sparkle_d(x, y, 3.6 + rng.random() * 1.5), fill='#ffffff'))
    elif kind == 'corner':
        cx, cy = CORNER_PT[where]
        sx = 1 if cx == 0 else -1
        sy = 1 if cy == 0 else -1
        out.append(path(sparkle_d(cx + sx * B * 0.4, cy + sy * B * 0.4, 3.5), fill='#ffffff'))
    else:
        cx, cy = CORNER_PT[where]
        sx = -1 if cx == 40 else 1
        sy = -1 if cy == 40 else 1
        out.append(path(sparkle_d(cx + sx * B * 0.45, 20, 3.6), fill='#ffffff'))
        out.append(path(sparkle_d(20, cy + sy * B * 0.45, 3.6), fill='#ffffff'))
    return out


def freeze_svg(name):
    doc = Doc(40, 40)
    doc.add(*band_piece(doc, FREEZE_PIECES[name], 15, ICE_STOPS, '#2f7fb8', None, _frost))
    return doc.svg()


# --- globe timer -----------------------------------------------------------------------------------

GLOBE_W, GLOBE_H = 160, 180
GX, GY, GR = 80, 72, 56


def globe_svg(index):
    """Picture index 0..12: the dark sector covers index/12 of the globe, clockwise from the top."""
    doc = Doc(GLOBE_W, GLOBE_H)
    sea = doc.rad([(0, '#8fe0ff'), (0.55, '#2d9be0'), (1, '#0f4f99')], cx=0.38, cy=0.35, r=0.7)
    landf = doc.lin([(0, '#9be36a'), (1, '#3f9a3a')], 0, 0, 0, 1)
    bezel = doc.lin([(0, '#fff0b0'), (0.5, '#e2a83a'), (1, '#8a5718')], 0, 0, 0, 1)
    plaque = doc.lin([(0, '#fffaf0'), (1, '#f1dfb8')], 0, 0, 0, 1)
    clip = doc.clip(circle(GX, GY, GR))
    rings = geo.globe_rings(15, 25, GR, GX, GY)
    parts = [
        # stand
        path('M60 128 Q80 140 100 128 L106 142 Q80 152 54 142 Z', fill=bezel, stroke='#5a3510', stroke_width=1.6),
        ellipse(80, 74, 70, 70, fill='#000000', fill_opacity=0.0),
        circle(GX, GY, GR + 9, fill=bezel, stroke='#4a2c0c', stroke_width=2),
        circle(GX, GY, GR + 1.5, fill='#0b2c55'),
        g(circle(GX, GY, GR, fill=sea),
          path(geo.rings_d(rings), fill=landf, stroke='#2a6b2a', stroke_width=0.8, fill_rule='evenodd'),
          clip_path=clip),
    ]
    # the passed time: night growing clockwise over the globe. Its edges are soft (blurred), and it is drawn
    # past the globe's rim and clipped to the globe, so the blur never fades at the rim and never reaches the
    # brass ring and its lamps.
    if index > 0:
        night = '#1a0d2e'
        if index >= 12:
            parts.append(g(circle(GX, GY, GR, fill=night, fill_opacity=0.62),
                           circle(GX, GY, GR, fill='#ff3a2a', fill_opacity=0.18), clip_path=clip))
        else:
            reach = GR + 12
            a1 = -90 + 30 * index
            x1 = GX + reach * math.cos(math.radians(a1))
            y1 = GY + reach * math.sin(math.radians(a1))
            large = 1 if index > 6 else 0
            d = 'M%d %d L%d %d A%d %d 0 %d 1 %.2f %.2f Z' % (GX, GY, GX, GY - reach, reach, reach, large, x1, y1)
            parts.append(g(g(path(d, fill=night), filter=doc.blur(2.6), opacity=0.55), clip_path=clip))
    parts.append(highlight(doc, GX - 20, GY - 24, 22, 14, 0.55, -30))
    # twelve lamps on the bezel: lit for the time still left
    for k in range(12):
        a = math.radians(-90 + 30 * k + 15)
        x = GX + (GR + 4.8) * math.cos(a)
        y = GY + (GR + 4.8) * math.sin(a)
        lit = k >= index
        col = doc.rad([(0, '#ffffff'), (0.5, '#fff27a' if lit else '#8a6a4a'), (1, '#e0a020' if lit else '#5a4030')])
        parts.append(circle(x, y, 3.1, fill=col, stroke='#4a2c0c', stroke_width=0.8))
    # the plaque for the minutes and seconds
    parts.append(path(rrect_d(22, 143, 116, 35, 11), fill='#5a3510'))
    parts.append(path(rrect_d(24, 145, 112, 31, 9.5), fill=plaque))
    parts.append(path(rrect_d(28, 147, 104, 10, 5), fill='#ffffff', fill_opacity=0.5))
    if index >= 12:
        parts.append(path(rrect_d(24, 145, 112, 31, 9.5), fill='#ff6040', fill_opacity=0.18))
    doc.add(*parts)
    return doc.svg()
