"""The board items: four resources in three looks each, and three OTHER items.

Each item type keeps one silhouette family over its levels so it can be told apart without
colour: food is a round fruit with a topper, money a flat-topped pile of ingots, stone a chunky
faceted block, wood a diagonal log with ring ends; the OTHER items are a drop, a star and a gem.
Items are drawn in a 100 x 100 box and come out at 40 x 40 pixels.
"""
import math
from .kit import (Doc, path, circle, ellipse, g, poly_d, smooth_d, rounded_star_d, sparkle_d,
                  highlight, shadow, light, dark, mix, fmt)

SW = 3.4           # outline width in item units (1.4 px at 40 px)


def _ol(c):
    return dark(c, 0.62)


# --- food: round fruits ------------------------------------------------------------------------

def apple(doc):
    body = 'M50 31 C38 20 13 25 13 51 C13 76 31 93 43 91 C47 90 53 90 57 91 C69 93 87 76 87 51 C87 25 62 20 50 31 Z'
    leaf = 'M53 24 C58 11 74 6 84 12 C78 24 64 30 53 24 Z'
    base = '#e8392c'
    fill = doc.rad([(0, '#ff8a70'), (0.45, base), (1, '#a3140f')], cx=0.38, cy=0.4, r=0.65)
    leaf_f = doc.lin([(0, '#9be25a'), (1, '#3f9a26')], 0, 0, 1, 1)
    art = [
        path('M50 33 C50 25 52 18 57 11', fill='none', stroke='#3b220f', stroke_width=8.5, stroke_linecap='round'),
        path('M50 33 C50 25 52 18 57 11', fill='none', stroke='#8a5a2b', stroke_width=4.5, stroke_linecap='round'),
        path(body, fill=fill, stroke=_ol(base), stroke_width=SW, stroke_linejoin='round'),
        path('M44 88 C56 86 72 76 78 60', fill='none', stroke='#ffffff', stroke_opacity=0.18, stroke_width=3,
             stroke_linecap='round'),
        path(leaf, fill=leaf_f, stroke='#22561a', stroke_width=SW * 0.8, stroke_linejoin='round'),
        path('M56 23 C64 18 72 15 80 13', fill='none', stroke='#2c6e1e', stroke_width=1.8, stroke_linecap='round'),
        highlight(doc, 33, 47, 9, 15, 0.85, -22),
        ellipse(40, 34, 4, 2.5, fill='#ffffff', fill_opacity=0.8, transform='rotate(-30 40 34)'),
    ]
    return [body, leaf, 'M46 34 L52 8 L60 12 L54 34 Z'], art


def orange(doc):
    base = '#f7921e'
    body = 'M50 22 C71 22 86 37 86 58 C86 78 70 92 50 92 C30 92 14 78 14 58 C14 37 29 22 50 22 Z'
    fill = doc.rad([(0, '#ffd27a'), (0.45, base), (1, '#c25a08')], cx=0.38, cy=0.38, r=0.68)
    leaf_f = doc.lin([(0, '#a6e86a'), (1, '#3b8f22')], 0, 0, 1, 1)
    dots = []
    for (x, y) in [(30, 50), (40, 66), (58, 74), (70, 58), (62, 42), (46, 50), (30, 72), (74, 74), (52, 86),
                   (22, 60), (80, 48)]:
        dots.append(circle(x, y, 1.6, fill='#b8540a', fill_opacity=0.45))
    leaf1 = 'M50 25 C42 12 28 9 18 14 C25 25 39 29 50 25 Z'
    leaf2 = 'M52 25 C58 13 70 10 80 14 C74 25 62 29 52 25 Z'
    art = [path(body, fill=fill, stroke=_ol(base), stroke_width=SW)] + dots + [
        path(leaf1, fill=leaf_f, stroke='#22561a', stroke_width=SW * 0.8, stroke_linejoin='round'),
        path(leaf2, fill=leaf_f, stroke='#22561a', stroke_width=SW * 0.8, stroke_linejoin='round'),
        path('M22 15 C32 19 40 22 49 24', fill='none', stroke='#2c6e1e', stroke_width=1.6),
        path('M78 15 C70 19 62 22 53 24', fill='none', stroke='#2c6e1e', stroke_width=1.6),
        circle(51, 25, 3.2, fill='#5d3a17', stroke='#2e1a08', stroke_width=1.2),
        highlight(doc, 35, 44, 10, 14, 0.85, -28),
        ellipse(41, 33, 4.5, 2.5, fill='#ffffff', fill_opacity=0.85, transform='rotate(-30 41 33)'),
    ]
    return [body, leaf1, leaf2], art


def pomegranate(doc):
    base = '#c8173d'
    body = 'M50 28 C73 28 88 44 88 62 C88 80 71 93 50 93 C29 93 12 80 12 62 C12 44 27 28 50 28 Z'
    crown = 'M37 34 L33 14 L42 22 L50 9 L58 22 L67 14 L63 34 Z'
    fill = doc.rad([(0, '#ff7a8c'), (0.45, base), (1, '#7d0a24')], cx=0.38, cy=0.42, r=0.66)
    crown_f = doc.lin([(0, '#ff9a7a'), (1, '#a8142f')], 0, 0, 0, 1)
    gold = doc.lin([(0, '#fff3a0'), (1, '#e6a812')], 0, 0, 0, 1)
    art = [
        path(crown, fill=crown_f, stroke=_ol(base), stroke_width=SW, stroke_linejoin='round'),
        path(body, fill=fill, stroke=_ol(base), stroke_width=SW),
        path('M30 44 C40 36 60 36 70 44', fill='none', stroke='#ffffff', stroke_opacity=0.25, stroke_width=2.5,
             stroke_linecap='round'),
        path('M50 34 C46 56 46 74 50 90', fill='none', stroke=dark(base, 0.35), stroke_opacity=0.45,
             stroke_width=2),
        highlight(doc, 33, 52, 10, 15, 0.8, -25),
        ellipse(39, 41, 4.5, 2.5, fill='#ffffff', fill_opacity=0.85, transform='rotate(-30 39 41)'),
        path(sparkle_d(80, 26, 12), fill=gold, stroke='#8a5a06', stroke_width=1.4, stroke_linejoin='round'),
        path(sparkle_d(18, 86, 7), fill=gold, stroke='#8a5a06', stroke_width=1.0, stroke_linejoin='round'),
    ]
    return [body, crown, 'M70 26 L80 12 L92 26 L80 40 Z'], art


# --- money: ingots -----------------------------------------------------------------------------

def _ingot(doc, cx, bottom, w, h, pal, stamp=True):
    """One ingot seen from the front and a little above: front trapezoid and a thin top face."""
    lo = cx - w / 2
    hi_ = cx + w / 2
    inset = w * 0.14
    top = bottom - h
    depth = h * 0.42
    front = [(lo, bottom), (hi_, bottom), (hi_ - inset, top), (lo + inset, top)]
    topf = [(lo + inset, top), (hi_ - inset, top), (hi_ - inset * 1.6, top - depth), (lo + inset * 1.6, top - depth)]
    base, hl, sh = pal
    ff = doc.lin([(0, light(base, 0.25)), (0.55, base), (1, sh)], 0, 0, 0, 1)
    tf = doc.lin([(0, '#fffbe0'), (1, hl)], 0, 0, 0, 1)
    sil = poly_d(front[:2] + [front[2], topf[2], topf[3], front[3]])
    out = [
        path(poly_d(front), fill=ff, stroke=_ol(sh), stroke_width=SW, stroke_linejoin='round'),
        path(poly_d(topf), fill=tf, stroke=_ol(sh), stroke_width=SW, stroke_linejoin='round'),
        path(poly_d([(lo + 3, bottom - 3), (lo + inset + 2, top + 3)], False), stroke='#ffffff', stroke_opacity=0.55,
             stroke_width=2.2, stroke_linecap='round', fill='none'),
    ]
    if stamp:
        sy = top + h * 0.52
        r = min(h * 0.26, w * 0.12)
        out.append(ellipse(cx, sy, r * 1.5, r, fill='none', stroke=dark(base, 0.3), stroke_opacity=0.6,
                           stroke_width=1.8))
        out.append(ellipse(cx, sy - 0.6, r * 0.55, r * 0.35, fill=light(base, 0.5)))
    return sil, out


def ingot1(doc):
    pal = ('#e0a33a', '#f6d27c', '#9c6415')
    sil, art = _ingot(doc, 50, 84, 88, 42, pal)
    art.append(highlight(doc, 30, 60, 8, 5, 0.7, -10))
    return [sil], art


def ingot2(doc):
    pal = ('#f2b92a', '#fde48a', '#a8700e')
    s1, a1 = _ingot(doc, 50, 90, 86, 30, pal)
    s2, a2 = _ingot(doc, 50, 56, 60, 26, pal)
    art = a1 + a2 + [highlight(doc, 36, 38, 7, 4, 0.8, -10)]
    return [s1, s2], art


def ingot3(doc):
    pal = ('#ffc928', '#fff0a0', '#b17a06')
    s1, a1 = _ingot(doc, 29, 92, 52, 28, pal, stamp=False)
    s2, a2 = _ingot(doc, 71, 92, 52, 28, pal, stamp=False)
    s3, a3 = _ingot(doc, 50, 62, 56, 27, pal)
    gold = doc.lin([(0, '#ffffff'), (1, '#ffe066')], 0, 0, 0, 1)
    art = a1 + a2 + a3 + [
        highlight(doc, 38, 44, 7, 4, 0.85, -10),
        path(sparkle_d(84, 22, 13), fill=gold, stroke='#8a5a06', stroke_width=1.4, stroke_linejoin='round'),
        path(sparkle_d(14, 40, 8), fill=gold, stroke='#8a5a06', stroke_width=1.0, stroke_linejoin='round'),
    ]
    return [s1, s2, s3, 'M74 22 L84 8 L96 22 L84 36 Z'], art


# --- stone: faceted blocks -----------------------------------------------------------------------

def rock(doc):
    base = '#9aa1aa'
    pts = [(16, 70), (13, 50), (25, 29), (47, 18), (71, 23), (87, 41), (89, 64), (75, 85), (45, 90), (24, 84)]
    sil = poly_d(pts)
    fill = doc.lin([(0, '#c9ced4'), (0.6, base), (1, '#666c75')], 0, 0, 1, 1)
    top = poly_d([(25, 29), (47, 18), (71, 23), (62, 42), (36, 44)])
    right = poly_d([(71, 23), (87, 41), (89, 64), (75, 85), (64, 62), (62, 42)])
    art = [
        path(sil, fill=fill, stroke='#3e434a', stroke_width=SW, stroke_linejoin='round'),
        path(top, fill='#e4e7ea', fill_opacity=0.7),
        path(right, fill='#4f545c', fill_opacity=0.35),
        path('M36 44 L62 42 L64 62 L45 90', fill='none', stroke='#3e434a', stroke_opacity=0.5, stroke_width=1.6,
             stroke_linejoin='round'),
        path('M24 60 L34 64 L38 74', fill='none', stroke='#3e434a', stroke_opacity=0.6, stroke_width=1.8,
             stroke_linecap='round'),
        circle(52, 70, 2, fill='#5d636b', fill_opacity=0.6), circle(30, 52, 1.6, fill='#5d636b', fill_opacity=0.6),
        circle(76, 56, 1.8, fill='#eef0f2', fill_opacity=0.6),
        highlight(doc, 40, 30, 10, 5, 0.7, -15),
    ]
    return [sil], art


def _block(doc, top_col, left_col, right_col, outline, marks):
    # a cube seen from above a corner: hexagonal outline
    T = [(50, 12), (88, 28), (50, 44), (12, 28)]
    L = [(12, 28), (50, 44), (50, 92), (12, 74)]
    R = [(50, 44), (88, 28), (88, 74), (50, 92)]
    sil = poly_d([(50, 12), (88, 28), (88, 74), (50, 92), (12, 74), (12, 28)])
    art = [
        path(poly_d(L), fill=left_col, stroke=outline, stroke_width=SW, stroke_linejoin='round'),
        path(poly_d(R), fill=right_col, stroke=outline, stroke_width=SW, stroke_linejoin='round'),
        path(poly_d(T), fill=top_col, stroke=outline, stroke_width=SW, stroke_linejoin='round'),
        path('M16 31 L50 46 L84 31', fill='none', stroke='#ffffff', stroke_opacity=0.45, stroke_width=1.8,
             stroke_linejoin='round'),
    ] + marks
    return [sil], art


def cutstone(doc):
    top = doc.lin([(0, '#dde3ea'), (1, '#b3bdc9')], 0, 0, 1, 1)
    left = doc.lin([(0, '#a4afbd'), (1, '#7d8898')], 0, 0, 0, 1)
    right = doc.lin([(0, '#7f8a9a'), (1, '#59626f')], 0, 0, 0, 1)
    o = '#353b44'
    marks = [path(d, fill='none', stroke=o, stroke_opacity=0.45, stroke_width=1.6, stroke_linecap='round')
             for d in ('M20 48 L27 51', 'M30 62 L38 66', 'M18 62 L23 64', 'M60 62 L68 58', 'M72 70 L80 66',
                       'M62 80 L66 78', 'M40 24 L50 28', 'M58 20 L64 22')]
    sil, art = _block(doc, top, left, right, o, marks)
    art.append(highlight(doc, 42, 24, 12, 5, 0.7, 22))
    return sil, art


def marble(doc):
    top = doc.lin([(0, '#ffffff'), (1, '#efe3e6')], 0, 0, 1, 1)
    left = doc.lin([(0, '#f3e8ea'), (1, '#d7c4c9')], 0, 0, 0, 1)
    right = doc.lin([(0, '#dccbd0'), (1, '#b9a3aa')], 0, 0, 0, 1)
    o = '#5a4249'
    veins = [path(d, fill='none', stroke='#9c7f88', stroke_opacity=0.7, stroke_width=1.3, stroke_linecap='round')
             for d in ('M16 40 C24 48 22 56 30 62 C36 66 34 74 42 82', 'M26 36 C34 34 44 40 56 34 C64 30 72 30 80 28',
                       'M58 56 C64 60 70 56 76 62 C80 66 84 64 86 70', 'M54 84 C58 76 66 78 70 72')]
    gold = doc.lin([(0, '#fff7c0'), (1, '#e0a21a')], 0, 0, 0, 1)
    band = [path(poly_d([(12, 66), (50, 84), (88, 66), (88, 72), (50, 90), (12, 72)]), fill=gold, stroke='#7a520a',
                 stroke_width=1.4, stroke_linejoin='round')]
    sil, art = _block(doc, top, left, right, o, veins + band)
    art.append(highlight(doc, 42, 24, 13, 5, 0.9, 22))
    art.append(path(sparkle_d(80, 16, 11), fill=gold, stroke='#8a5a06', stroke_width=1.3, stroke_linejoin='round'))
    return sil + ['M72 16 L80 4 L90 16 L80 28 Z'], art


# --- wood: logs --------------------------------------------------------------------------------

def _log(doc, x0, x1, cy, r, rot, pivot):
    """A log lying along x from x0 to x1 (cut end at x1), radius r, rotated about pivot."""
    bark = doc.lin([(0, '#b07a44'), (0.45, '#8b5a2b'), (1, '#5a3515')], 0, 0, 0, 1)
    endf = doc.rad([(0, '#f7dba4'), (0.7, '#e0b774'), (1, '#c08a48')])
    o = '#3a2210'
    ex = r * 0.55
    body = 'M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s Z' % tuple(fmt(float(v)) for v in (
        x0, cy - r, x1, cy - r, ex, r, x1, cy + r, x0, cy + r, ex, r, x0, cy - r))
    rings = ''.join(ellipse(x1, cy, ex * k, r * k, fill='none', stroke='#a8763c', stroke_width=1.3) for k in (0.35, 0.65))
    tr = 'rotate(%s %s %s)' % (fmt(float(rot)), fmt(float(pivot[0])), fmt(float(pivot[1])))
    lines = ''.join(path('M%s %s L%s %s' % tuple(fmt(float(v)) for v in (x0 + a, cy + b, x0 + a + l, cy + b)),
                         stroke='#4a2a10', stroke_opacity=0.5, stroke_width=1.6, stroke_linecap='round')
                    for a, b, l in ((6, -r * 0.45, (x1 - x0) * 0.5), (14, r * 0.1, (x1 - x0) * 0.55),
                                    (4, r * 0.55, (x1 - x0) * 0.4)))
    art = g(path(body, fill=bark, stroke=o, stroke_width=SW, stroke_linejoin='round'), lines,
            path('M%s %s L%s %s' % tuple(fmt(float(v)) for v in (x0 + 2, cy - r * 0.7, x1 - 4, cy - r * 0.7)),
                 stroke='#ffffff', stroke_opacity=0.3, stroke_width=2.4, stroke_linecap='round'),
            ellipse(x1, cy, ex, r, fill=endf, stroke=o, stroke_width=SW), rings,
            circle(x1, cy, 1.6, fill='#8a5a2b'), transform=tr)
    return '<g transform="%s"><path d="%s"/></g>' % (tr, body), art


def log1(doc):
    s, a = _log(doc, 16, 78, 52, 17, -35, (50, 52))
    leaf = doc.lin([(0, '#a6e86a'), (1, '#3b8f22')], 0, 0, 1, 1)
    twig = g(path('M40 40 C40 30 44 24 50 20', fill='none', stroke='#3a2210', stroke_width=5, stroke_linecap='round'),
             path('M40 40 C40 30 44 24 50 20', fill='none', stroke='#8b5a2b', stroke_width=2.6, stroke_linecap='round'),
             path('M49 21 C52 12 62 8 70 11 C66 19 57 23 49 21 Z', fill=leaf, stroke='#22561a', stroke_width=2.2,
                  stroke_linejoin='round'))
    return [s], [twig, a, highlight(doc, 34, 54, 10, 4, 0.5, -35)]


def log2(doc):
    s1, a1 = _log(doc, 14, 80, 62, 14, -30, (50, 55))
    s2, a2 = _log(doc, 14, 80, 36, 14, -30, (50, 55))
    return [s1, s2], [a1, a2]


def log3(doc):
    # three logs stacked and tied: all drawn in one tilted frame so the rope crosses them squarely
    rot, piv = -24, (50, 54)
    s1, a1 = _log(doc, 14, 80, 72, 12.5, rot, piv)
    s2, a2 = _log(doc, 14, 80, 50, 12.5, rot, piv)
    s3, a3 = _log(doc, 14, 80, 28, 12.5, rot, piv)
    rope = doc.lin([(0, '#ff8f5a'), (1, '#b8401a')], 0, 0, 1, 0)
    gold = doc.lin([(0, '#ffffff'), (1, '#ffe066')], 0, 0, 0, 1)
    tr = 'rotate(%d %d %d)' % (rot, piv[0], piv[1])
    band = g(path('M36 14 C33 36 33 62 36 86', fill='none', stroke='#4a1a08', stroke_width=9, stroke_linecap='round'),
             path('M36 14 C33 36 33 62 36 86', fill='none', stroke=rope, stroke_width=5.5, stroke_linecap='round'),
             path('M33 24 L38 26 M32 40 L37 42 M32 56 L37 58 M33 72 L38 74', stroke='#ffd0a0', stroke_width=1.3),
             transform=tr)
    star = path(sparkle_d(88, 14, 10), fill=gold, stroke='#8a5a06', stroke_width=1.3, stroke_linejoin='round')
    return [s1, s2, s3, 'M80 14 L88 3 L97 14 L88 25 Z'], [a3, a2, a1, band, star]


# --- OTHER items -------------------------------------------------------------------------------

def drop(doc):
    base = '#2f8bea'
    d = 'M50 8 C56 24 82 44 82 64 C82 82 68 93 50 93 C32 93 18 82 18 64 C18 44 44 24 50 8 Z'
    fill = doc.rad([(0, '#b4ecff'), (0.4, '#4fb0ff'), (1, '#1455b8')], cx=0.4, cy=0.55, r=0.62)
    art = [path(d, fill=fill, stroke=_ol(base), stroke_width=SW, stroke_linejoin='round'),
           path('M34 70 C34 80 42 86 50 86', fill='none', stroke='#ffffff', stroke_opacity=0.55, stroke_width=3.5,
                stroke_linecap='round'),
           highlight(doc, 38, 52, 7, 13, 0.9, 20),
           ellipse(40, 46, 3, 6, fill='#ffffff', fill_opacity=0.9, transform='rotate(20 40 46)')]
    return [d], art


def star(doc):
    base = '#9b4fd6'
    d = rounded_star_d(50, 55, 45, 21, 5, -90, 0.22)
    fill = doc.rad([(0, '#f1c8ff'), (0.45, '#b46ef0'), (1, '#5e1f9c')], cx=0.45, cy=0.42, r=0.6)
    inner = rounded_star_d(50, 55, 24, 11, 5, -90, 0.3)
    art = [path(d, fill=fill, stroke=_ol(base), stroke_width=SW, stroke_linejoin='round'),
           path(inner, fill='#ffffff', fill_opacity=0.22),
           highlight(doc, 40, 38, 8, 5, 0.9, -30)]
    return [d], art


def gem(doc):
    base = '#22b45a'
    o = _ol(base)
    outline = [(28, 20), (72, 20), (90, 40), (50, 92), (10, 40)]
    sil = poly_d(outline)
    facets = [
        ([(28, 20), (40, 40), (10, 40)], '#6fe39a'),
        ([(28, 20), (72, 20), (60, 40), (40, 40)], '#a8f5c4'),
        ([(72, 20), (90, 40), (60, 40)], '#3cc774'),
        ([(10, 40), (40, 40), (50, 92)], '#1f9c4c'),
        ([(40, 40), (60, 40), (50, 92)], '#34c46c'),
        ([(60, 40), (90, 40), (50, 92)], '#137a39'),
    ]
    art = [path(poly_d(p), fill=c) for p, c in facets]
    art.append(path(sil, fill='none', stroke=o, stroke_width=SW, stroke_linejoin='round'))
    art.append(path('M10 40 L90 40 M40 40 L50 92 L60 40 M28 20 L40 40 M72 20 L60 40', fill='none', stroke=o,
                    stroke_opacity=0.45, stroke_width=1.3))
    art.append(highlight(doc, 40, 28, 10, 4, 0.9, 0))
    art.append(path(sparkle_d(70, 30, 7), fill='#ffffff', fill_opacity=0.9))
    return [sil], art


ITEMS = {
    'food_l1': apple, 'food_l2': orange, 'food_l3': pomegranate,
    'money_l1': ingot1, 'money_l2': ingot2, 'money_l3': ingot3,
    'stone_l1': rock, 'stone_l2': cutstone, 'stone_l3': marble,
    'wood_l1': log1, 'wood_l2': log2, 'wood_l3': log3,
    'other_drop': drop, 'other_star': star, 'other_gem': gem,
}


def item_group(doc, name, hi=False):
    """The item as one group in the 100 x 100 box (for reuse inside bigger pictures)."""
    sil, art = ITEMS[name](doc)
    parts = [shadow(doc, 50, 93, 34, 6, 0.3)]
    if hi:
        # Warm and saturated, so a selected item stands out on a pale cleared tile as well as on a coloured one.
        halo = doc.rad([(0, '#fff4b0', 0.95), (0.55, '#ffb02e', 0.75), (1, '#ff8a1a', 0)])
        parts.append(circle(50, 52, 50, fill=halo))
        for d in sil:
            if d.startswith('<g'):
                parts.append(d.replace('<path ', '<path fill="#fffbe6" stroke="#ffc23a" stroke-width="10" '
                                       'stroke-linejoin="round" '))
            else:
                parts.append(path(d, fill='#fffbe6', stroke='#ffc23a', stroke_width=10, stroke_linejoin='round'))
    parts += art
    if hi:
        for d in sil:
            if d.startswith('<g'):
                parts.append(d.replace('<path ', '<path fill="#ffffff" fill-opacity="0.16" '))
            else:
                parts.append(path(d, fill='#ffffff', fill_opacity=0.16))
    return g(*parts)


def item_svg(name, hi=False, size=40):
    doc = Doc(size, size, (0, 0, 100, 100))
    doc.add(item_group(doc, name, hi))
    return doc.svg()


def points_svg(size=40):
    """The points prize picture: a gold medal with a star."""
    doc = Doc(size, size, (0, 0, 100, 100))
    rim = doc.lin([(0, '#fff2a0'), (0.5, '#f2b422'), (1, '#a86a08')], 0, 0, 1, 1)
    face = doc.rad([(0, '#fff6c4'), (0.6, '#ffd04a'), (1, '#e09a12')], cx=0.4, cy=0.35, r=0.7)
    starf = doc.lin([(0, '#ffffff'), (1, '#ffe680')], 0, 0, 0, 1)
    doc.add(shadow(doc, 50, 93, 32, 6, 0.3),
            circle(50, 50, 42, fill=rim, stroke='#6a4206', stroke_width=SW),
            circle(50, 50, 32, fill=face, stroke='#a86a08', stroke_width=2),
            path(rounded_star_d(50, 52, 24, 11, 5, -90, 0.2), fill=starf, stroke='#a86a08', stroke_width=2,
                 stroke_linejoin='round'),
            highlight(doc, 36, 30, 12, 6, 0.8, -30))
    return doc.svg()
