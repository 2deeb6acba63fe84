"""Power-up icons and ring, match score graphics, lightning, particle textures, the test tube and the
quick challenge bubble."""
import math
from .kit import (Doc, path, rect, circle, ellipse, g, poly_d, smooth_d, rrect_d, rounded_star_d, sparkle_d,
                  cloud_d, highlight, shadow, light, dark, mix, fmt, rng_for, star_pts)
from . import font
from .items import SW

# --- power-up icons --------------------------------------------------------------------------------

BADGE = {1: '#c8742c', 2: '#4f9fb3', 3: '#34458c', 4: '#2578cf', 5: '#7d8f2e', 6: '#7a3ab8', 7: '#3bb5e0',
         8: '#33a044'}
W_NAMES = {1: 'earthquake', 2: 'hurricane', 3: 'lightning', 4: 'tsunami', 5: 'landslide', 6: 'chain lightning',
           7: 'freeze time', 8: 'reshuffle'}


def _badge(doc, col):
    f = doc.rad([(0, light(col, 0.45)), (0.6, col), (1, dark(col, 0.35))], cx=0.4, cy=0.35, r=0.7)
    return [circle(50, 50, 46, fill=dark(col, 0.65)),
            circle(50, 50, 43.5, fill=f),
            circle(50, 50, 39, fill='none', stroke='#ffffff', stroke_opacity=0.35, stroke_width=2)]


def _bolt_d(pts, w):
    """A zigzag bolt outline of width w along the points (tapering to the end)."""
    left, right = [], []
    n = len(pts)
    for i, (x, y) in enumerate(pts):
        if i < n - 1:
            dx, dy = pts[i + 1][0] - x, pts[i + 1][1] - y
        else:
            dx, dy = x - pts[i - 1][0], y - pts[i - 1][1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        k = w * (1 - i / (n - 1) * 0.85) / 2
        left.append((x + nx * k, y + ny * k))
        right.append((x - nx * k, y - ny * k))
    return poly_d(left + right[::-1])


def _sym_earthquake(doc):
    """Ground torn in two by a jagged crack, stones jumping, shaking lines."""
    earth = doc.lin([(0, '#c48a4a'), (1, '#6a3f18')], 0, 0, 0, 1)
    grass = doc.lin([(0, '#a6e06a'), (1, '#4f8f2a')], 0, 0, 0, 1)
    left = 'M10 56 L44 50 L40 58 L47 66 L41 74 L45 86 L12 82 Z'
    right = 'M54 46 L90 52 L90 80 L55 86 L50 76 L56 68 L49 60 Z'
    o = '#3a2210'
    return [
        path(left, fill=earth, stroke=o, stroke_width=SW, stroke_linejoin='round'),
        path(right, fill=earth, stroke=o, stroke_width=SW, stroke_linejoin='round'),
        path('M10 56 L44 50 L42 55 L11 62 Z', fill=grass, stroke=o, stroke_width=2, stroke_linejoin='round'),
        path('M54 46 L90 52 L90 58 L52 51 Z', fill=grass, stroke=o, stroke_width=2, stroke_linejoin='round'),
        path('M18 70 L26 72 M64 66 L74 64 M68 76 L80 74', stroke=o, stroke_opacity=0.5, stroke_width=2,
             stroke_linecap='round'),
        path(poly_d([(30, 36), (37, 31), (40, 39), (33, 42)]), fill='#b8b0a4', stroke=o, stroke_width=2,
             stroke_linejoin='round'),
        path(poly_d([(62, 30), (70, 27), (71, 35), (64, 37)]), fill='#b8b0a4', stroke=o, stroke_width=2,
             stroke_linejoin='round'),
        path('M38 22 Q50 14 62 22 M30 28 Q50 16 70 28', fill='none', stroke='#ffffff', stroke_width=3.2,
             stroke_linecap='round'),
    ]


def _spiral_pts(cx, cy, r0, r1, turns, n=60, a0=0.0):
    pts = []
    for i in range(n + 1):
        t = i / n
        a = a0 + t * turns * 2 * math.pi
        r = r0 + (r1 - r0) * t
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def _sym_hurricane(doc):
    parts = []
    for k in range(3):
        pts = _spiral_pts(50, 50, 36, 6, 0.8, 30, math.radians(120 * k))
        d = 'M' + ' L'.join('%.1f %.1f' % p for p in pts)
        parts.append(path(d, fill='none', stroke='#1d4a55', stroke_width=10, stroke_linecap='round'))
        parts.append(path(d, fill='none', stroke='#ffffff', stroke_width=6, stroke_linecap='round'))
    parts.append(circle(50, 50, 7, fill='#dff6fa', stroke='#1d4a55', stroke_width=2.5))
    return parts


def _cloud(doc, cx, cy, w, h, dark_=False):
    rng = rng_for('iconcloud', cx, cy)
    top = '#f4f6fb' if not dark_ else '#8c93a8'
    f = doc.lin([(0, top), (1, dark(top, 0.25))], 0, 0, 0, 1)
    return path(cloud_d(cx, cy, w, h, rng, 4), fill=f, stroke='#2a2f44', stroke_width=SW * 0.9, stroke_linejoin='round')


def _sym_lightning(doc):
    bolt = 'M56 40 L38 66 L50 66 L42 90 L66 58 L53 58 L62 40 Z'
    bf = doc.lin([(0, '#fffbd0'), (1, '#ffc21a')], 0, 0, 0, 1)
    return [_cloud(doc, 50, 34, 62, 30),
            path(bolt, fill=bf, stroke='#6a4a00', stroke_width=SW, stroke_linejoin='round')]


def _sym_tsunami(doc):
    wave = doc.lin([(0, '#bdf0ff'), (0.5, '#48b4f0'), (1, '#0d5aa8')], 0, 0, 0, 1)
    d = ('M12 80 C16 56 30 34 54 30 C72 27 86 38 86 50 C86 60 76 64 70 58 C66 54 70 46 76 48 '
         'C72 40 58 40 50 50 C42 60 46 74 60 80 Z')
    return [path(d, fill=wave, stroke='#0a3a70', stroke_width=SW, stroke_linejoin='round'),
            path('M30 44 C40 34 56 32 66 36', fill='none', stroke='#ffffff', stroke_width=4, stroke_linecap='round'),
            path('M12 82 C30 76 50 86 88 80', fill='none', stroke='#ffffff', stroke_width=4, stroke_linecap='round'),
            circle(80, 40, 3, fill='#ffffff'), circle(86, 48, 2, fill='#ffffff')]


def _sym_landslide(doc):
    hill = doc.lin([(0, '#9ed85a'), (0.2, '#5f9a32'), (0.25, '#b87a3c'), (1, '#6a3f18')], 0, 0, 0, 1)
    rockf = doc.lin([(0, '#d8dce2'), (1, '#7b828c')], 0, 0, 1, 1)
    parts = [path('M10 30 L58 74 L90 74 L90 86 L10 86 Z', fill=hill, stroke='#3a2210', stroke_width=SW,
                  stroke_linejoin='round')]
    for (x, y, r) in ((40, 40, 9), (58, 56, 11), (76, 64, 8)):
        pts = [(x + r * math.cos(a) * (1 + 0.15 * math.sin(3 * a)), y + r * math.sin(a) * (1 + 0.15 * math.cos(2 * a)))
               for a in [i * math.pi / 4 for i in range(8)]]
        parts.append(path(poly_d(pts), fill=rockf, stroke='#2e3238', stroke_width=2.4, stroke_linejoin='round'))
    parts.append(path('M30 52 L24 58 M48 68 L42 74', stroke='#ffffff', stroke_width=3, stroke_linecap='round'))
    return parts


def _sym_chain(doc):
    bf = doc.lin([(0, '#ffffff'), (1, '#c8a8ff')], 0, 0, 0, 1)
    parts = []
    nodes = [(24, 32), (50, 58), (76, 30), (66, 80), (30, 78)]
    for a, b in ((0, 1), (1, 2), (1, 3), (1, 4)):
        (x0, y0), (x1, y1) = nodes[a], nodes[b]
        mx, my = (x0 + x1) / 2 + (y1 - y0) * 0.18, (y0 + y1) / 2 - (x1 - x0) * 0.18
        pts = [(x0, y0), (mx, my), (x1, y1)]
        d = 'M%.1f %.1f L%.1f %.1f L%.1f %.1f' % (pts[0] + pts[1] + pts[2])
        parts.append(path(d, fill='none', stroke='#2e0e5a', stroke_width=8, stroke_linejoin='round',
                          stroke_linecap='round'))
        parts.append(path(d, fill='none', stroke=bf, stroke_width=4, stroke_linejoin='round', stroke_linecap='round'))
    for x, y in nodes:
        parts.append(circle(x, y, 6, fill='#fff6a0', stroke='#2e0e5a', stroke_width=2.2))
    return parts


def _snowflake(cx, cy, r, col, w):
    d = []
    for k in range(6):
        a = math.radians(60 * k - 90)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        d.append('M%.1f %.1f L%.1f %.1f' % (cx, cy, ex, ey))
        for t in (0.55, 0.8):
            bx, by = cx + r * t * math.cos(a), cy + r * t * math.sin(a)
            for s in (-1, 1):
                a2 = a + s * math.radians(40)
                L = r * 0.22
                d.append('M%.1f %.1f L%.1f %.1f' % (bx, by, bx + L * math.cos(a2), by + L * math.sin(a2)))
    return ' '.join(d)


def _sym_freeze(doc):
    face = doc.rad([(0, '#ffffff'), (1, '#cdeffc')], cx=0.4, cy=0.35)
    sf = _snowflake(50, 50, 38, '#ffffff', 4)
    return [path(sf, stroke='#0f5a80', stroke_width=8, stroke_linecap='round'),
            path(sf, stroke='#ffffff', stroke_width=4, stroke_linecap='round'),
            circle(50, 50, 17, fill=face, stroke='#0f5a80', stroke_width=2.8),
            path('M50 50 V39 M50 50 L58 54', stroke='#0f5a80', stroke_width=3, stroke_linecap='round'),
            circle(50, 50, 2.4, fill='#0f5a80')]


def _sym_reshuffle(doc):
    parts = []
    for rot in (0, 180):
        d = 'M26 44 A25 25 0 0 1 70 34'
        head = poly_d([(62, 24), (80, 30), (70, 46)])
        grp = g(path(d, fill='none', stroke='#10401a', stroke_width=12, stroke_linecap='round'),
                path(head, fill='#10401a', stroke='#10401a', stroke_width=5, stroke_linejoin='round'),
                path(d, fill='none', stroke='#ffffff', stroke_width=6.5, stroke_linecap='round'),
                path(head, fill='#ffffff'), transform='rotate(%d 50 50)' % rot)
        parts.append(grp)
    return parts


SYMBOLS = {1: _sym_earthquake, 2: _sym_hurricane, 3: _sym_lightning, 4: _sym_tsunami, 5: _sym_landslide,
           6: _sym_chain, 7: _sym_freeze, 8: _sym_reshuffle}


def weapon_group(doc, w):
    return g(*(_badge(doc, BADGE[w]) + SYMBOLS[w](doc) + [highlight(doc, 36, 24, 20, 9, 0.45, -20)]))


def weapon_icon_svg(w, size=64):
    doc = Doc(size, size, (0, 0, 100, 100))
    doc.add(weapon_group(doc, w))
    return doc.svg()


def golden_ring_svg():
    doc = Doc(88, 88, (0, 0, 88, 88))
    ring = doc.lin([(0, '#fff6c0'), (0.35, '#f7c94a'), (0.7, '#c8860e'), (1, '#7a4a04')], 0, 0, 1, 1)
    glow = doc.rad([(0.7, '#ffe066', 0), (0.82, '#ffe066', 0.7), (1, '#ffe066', 0)])
    ring_d = ('M44 1 A43 43 0 1 1 43.99 1 Z M44 11 A33 33 0 1 0 44.01 11 Z')
    parts = [circle(44, 44, 44, fill=glow),
             path(ring_d, fill=ring, fill_rule='evenodd', stroke='#5a3404', stroke_width=1.6),
             circle(44, 44, 38, fill='none', stroke='#fff8d0', stroke_opacity=0.7, stroke_width=1.5)]
    gemf = doc.rad([(0, '#ffffff'), (0.4, '#ff6a8a'), (1, '#a8103a')], cx=0.35, cy=0.35)
    for k in range(4):
        a = math.radians(45 + 90 * k)
        x, y = 44 + 38 * math.cos(a), 44 + 38 * math.sin(a)
        parts.append(circle(x, y, 4, fill=gemf, stroke='#5a0a1a', stroke_width=1))
    for (x, y, r) in ((12, 10, 6), (78, 14, 5), (80, 76, 6)):
        parts.append(path(sparkle_d(x, y, r), fill='#ffffff'))
    doc.add(*parts)
    return doc.svg()


# --- match score graphics ---------------------------------------------------------------------------

LABELS = {'match3': ('Nice!', 34, ('#fff7b0', '#ffd22e', '#f08a10'), '#6a3000'),
          'match4': ('Great!', 38, ('#ffe0f0', '#ff8ac0', '#e0307a'), '#5a0a30'),
          'match5p': ('Super!', 42, ('#e8fff0', '#7af0a0', '#18a860'), '#0a3a20')}


def _outlined_text(doc, text, x, y, size, cols, outline, ow):
    d = font.text_d(text, x, y, size, 'middle', spacing=size * 0.02)
    fill = doc.lin([(0, cols[0]), (0.45, cols[1]), (1, cols[2])], 0, 0, 0, 1)
    return [path(d, fill=outline, stroke=outline, stroke_width=ow * 2, stroke_linejoin='round'),
            path(d, fill=fill, stroke=fill, stroke_width=size * 0.045, stroke_linejoin='round')]


def label_svg(key):
    text, size, cols, outline = LABELS[key]
    w = int(font.text_width(text, size, spacing=size * 0.02) + 24)
    h = int(size * 1.45)
    doc = Doc(w, h)
    base = h * 0.72
    parts = [path(font.text_d(text, w / 2 + 2, base + 3, size, 'middle', spacing=size * 0.02), fill='#000000',
                  fill_opacity=0.3, stroke='#000000', stroke_opacity=0.3, stroke_width=8, stroke_linejoin='round')]
    parts += _outlined_text(doc, text, w / 2, base, size, cols, outline, 3.2)
    parts.append(path(sparkle_d(w - 10, 10, 8), fill='#ffffff'))
    doc.add(*parts)
    return doc.svg()


def digit_svg(ch):
    w, h = 34, 48
    doc = Doc(w, h)
    cols = ('#ffffff', '#ffe55a', '#f29a10')
    parts = _outlined_text(doc, ch, w / 2, 40, 40, cols, '#5a2a00', 3.4)
    doc.add(*parts)
    return doc.svg()


def plus_svg():
    doc = Doc(34, 48)
    fill = doc.lin([(0, '#ffffff'), (0.45, '#ffe55a'), (1, '#f29a10')], 0, 0, 0, 1)
    d = 'M14 12 H20 V21 H29 V27 H20 V36 H14 V27 H5 V21 H14 Z'
    doc.add(path(d, fill='#5a2a00', stroke='#5a2a00', stroke_width=6, stroke_linejoin='round'),
            path(d, fill=fill, stroke='#f29a10', stroke_width=0.8, stroke_linejoin='round'))
    return doc.svg()


def num_glow_svg():
    doc = Doc(150, 90)
    f = doc.rad([(0, '#fffbe0', 0.95), (0.35, '#ffe066', 0.7), (0.7, '#ffb020', 0.25), (1, '#ff9000', 0)])
    doc.add(ellipse(75, 45, 75, 45, fill=f))
    return doc.svg()


# --- lightning and particle textures ------------------------------------------------------------

def _zigzag(rng, x0, y0, x1, y1, n, amp):
    pts = [(x0, y0)]
    for i in range(1, n):
        t = i / n
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t
        dx, dy = y1 - y0, -(x1 - x0)
        ln = math.hypot(dx, dy)
        off = rng.uniform(-amp, amp) * (1 if i % 2 else -1)
        pts.append((x + dx / ln * off, y + dy / ln * off))
    pts.append((x1, y1))
    return pts


def bolt_svg(k):
    """A bolt from the cloud (top right) to the struck cell (bottom left) of a 96 x 100 picture."""
    rng = rng_for('bolt', k)
    doc = Doc(96, 100)
    main = _zigzag(rng, 66 + rng.uniform(-6, 6), 3, 8, 93, 7, 9)
    branches = []
    for _ in range(2):
        i = rng.randint(1, 4)
        bx, by = main[i]
        ex, ey = bx + rng.uniform(-30, 24), by + rng.uniform(14, 30)
        branches.append(_zigzag(rng, bx, by, ex, ey, 3, 5))
    glow = doc.blur(3.2)
    parts = []
    for pts, w in [(main, 1.0)] + [(b, 0.55) for b in branches]:
        d = 'M' + ' L'.join('%.1f %.1f' % p for p in pts)
        parts.append(path(d, fill='none', stroke='#9fd8ff', stroke_width=18 * w, stroke_opacity=0.75,
                          stroke_linejoin='round', stroke_linecap='round', filter=glow))
        parts.append(path(d, fill='none', stroke='#fff27a', stroke_width=8 * w, stroke_linejoin='round',
                          stroke_linecap='round'))
        parts.append(path(d, fill='none', stroke='#ffffff', stroke_width=3.6 * w, stroke_linejoin='round',
                          stroke_linecap='round'))
    parts.append(circle(8, 93, 6, fill=doc.rad([(0, '#ffffff'), (1, '#fff27a', 0)])))
    doc.add(*parts)
    return doc.svg()


def magic_glow_svg():
    doc = Doc(128, 128)
    f = doc.rad([(0, '#ffffff', 1), (0.2, '#e0f6ff', 0.9), (0.5, '#7fd0ff', 0.45), (1, '#4aa0ff', 0)])
    doc.add(circle(64, 64, 64, fill=f),
            path(sparkle_d(64, 64, 60, 0.06), fill='#ffffff', fill_opacity=0.8),
            path(sparkle_d(64, 64, 36, 0.08), fill='#ffffff', fill_opacity=0.6, transform='rotate(45 64 64)'))
    return doc.svg()


def particle_svg(name):
    rng = rng_for('particle', name)
    if name == 'p_smoke':
        doc = Doc(64, 64)
        f = doc.rad([(0, '#e8e8ea', 0.9), (0.5, '#c8c8cc', 0.55), (1, '#a8a8ae', 0)])
        doc.add(circle(32, 32, 32, fill=f))
    elif name == 'p_dust':
        doc = Doc(64, 64)
        f = doc.rad([(0, '#e0c49a', 0.9), (0.5, '#b89060', 0.5), (1, '#8a6438', 0)])
        doc.add(circle(32, 32, 32, fill=f))
    elif name == 'p_cloud':
        doc = Doc(128, 96)
        body = doc.rad([(0, '#b4bacb', 0.95), (0.7, '#7c8298', 0.85), (1, '#5a5e72', 0)], cx=0.5, cy=0.4)
        for (x, y, r) in ((40, 54, 26), (66, 42, 32), (92, 54, 24), (60, 62, 26), (82, 64, 20), (30, 66, 16)):
            doc.add(circle(x, y, r, fill=body))
    elif name == 'p_spark':
        doc = Doc(32, 32)
        f = doc.rad([(0, '#ffffff'), (0.4, '#fff6a0', 0.9), (1, '#ffc020', 0)])
        doc.add(circle(16, 16, 16, fill=f), path(sparkle_d(16, 16, 15, 0.16), fill='#ffffff'))
    elif name == 'p_flare':
        doc = Doc(64, 64)
        f = doc.rad([(0, '#ffffff', 1), (0.3, '#ffffff', 0.7), (1, '#ffffff', 0)])
        doc.add(circle(32, 32, 32, fill=f))
    elif name == 'p_ring':
        doc = Doc(64, 64)
        f = doc.rad([(0.6, '#ffffff', 0), (0.82, '#ffffff', 0.9), (1, '#ffffff', 0)])
        doc.add(circle(32, 32, 32, fill=f))
    elif name == 'p_rock':
        doc = Doc(32, 32)
        f = doc.lin([(0, '#c8b49a'), (1, '#6a5440')], 0, 0, 1, 1)
        pts = [(16 + 12 * math.cos(a) * rng.uniform(0.75, 1.1), 16 + 11 * math.sin(a) * rng.uniform(0.75, 1.1))
               for a in [i * math.pi / 3.5 for i in range(7)]]
        doc.add(path(poly_d(pts), fill=f, stroke='#3a2a1a', stroke_width=1.6, stroke_linejoin='round'),
                path(poly_d(pts[:3]), fill='#ffffff', fill_opacity=0.25))
    elif name == 'p_debris':
        doc = Doc(32, 32)
        f = doc.lin([(0, '#f08060'), (1, '#a8382a')], 0, 0, 1, 1)
        doc.add(path(poly_d([(4, 10), (26, 4), (28, 22), (10, 28)]), fill=f, stroke='#4a140a', stroke_width=1.6,
                     stroke_linejoin='round'))
    elif name == 'p_drop':
        doc = Doc(32, 32)
        f = doc.rad([(0, '#e0f8ff'), (0.5, '#6cc8ff'), (1, '#1a78d0')], cx=0.4, cy=0.6)
        doc.add(path('M16 2 C18 9 27 15 27 21 C27 27 22 30 16 30 C10 30 5 27 5 21 C5 15 14 9 16 2 Z', fill=f,
                     stroke='#0a4a90', stroke_width=1.4), ellipse(12, 20, 2, 4, fill='#ffffff', fill_opacity=0.8))
    elif name == 'p_foam':
        doc = Doc(64, 64)
        f = doc.rad([(0, '#ffffff', 0.95), (0.6, '#e8f8ff', 0.6), (1, '#c8ecff', 0)])
        doc.add(circle(32, 32, 32, fill=f))
        for _ in range(6):
            doc.add(circle(rng.uniform(14, 50), rng.uniform(14, 50), rng.uniform(2, 5), fill='none',
                           stroke='#ffffff', stroke_width=1.4))
    elif name == 'p_leaf':
        doc = Doc(32, 32)
        f = doc.lin([(0, '#a6e86a'), (1, '#3b8f22')], 0, 0, 1, 1)
        doc.add(path('M4 28 C4 14 14 4 28 4 C28 18 18 28 4 28 Z', fill=f, stroke='#22561a', stroke_width=1.6),
                path('M6 26 L24 8', stroke='#22561a', stroke_width=1.2))
    elif name == 'p_snow':
        doc = Doc(32, 32)
        sf = _snowflake(16, 16, 13, '#ffffff', 2)
        doc.add(path(sf, stroke='#5ab8e8', stroke_width=3.4, stroke_linecap='round'),
                path(sf, stroke='#ffffff', stroke_width=1.6, stroke_linecap='round'))
    elif name == 'p_wind':
        doc = Doc(96, 32)
        f = doc.lin([(0, '#ffffff', 0), (0.5, '#ffffff', 0.8), (1, '#ffffff', 0)], 0, 0, 1, 0)
        doc.add(path('M4 18 C30 6 60 26 92 12', fill='none', stroke=f, stroke_width=4, stroke_linecap='round'),
                path('M10 26 C34 18 56 30 80 22', fill='none', stroke=f, stroke_width=2.5, stroke_linecap='round'))
    else:
        raise KeyError(name)
    return doc.svg()


PARTICLES = ['p_smoke', 'p_dust', 'p_cloud', 'p_spark', 'p_flare', 'p_ring', 'p_rock', 'p_debris', 'p_drop', 'p_foam',
             'p_leaf', 'p_snow', 'p_wind']


# --- test tube (the extra item) and its sparkle ---------------------------------------------------

TUBE_FRAMES = 8


def _tube(doc, frame, hi):
    t = frame / TUBE_FRAMES
    tr = 'rotate(-14 50 52)'
    glass = 'M35 14 H65 V68 A15 15 0 0 1 35 68 Z'
    parts = [shadow(doc, 50, 93, 30, 6, 0.3)]
    pulse = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    halo = doc.rad([(0, '#c8ffe8', 0.55 + 0.35 * pulse), (0.6, '#5ff0b0', 0.25 + 0.2 * pulse), (1, '#5ff0b0', 0)])
    parts.append(circle(50, 56, 46 if not hi else 50, fill=halo))
    if hi:
        parts.append(g(path(glass, fill='#fffbe6', stroke='#fff3b0', stroke_width=12, stroke_linejoin='round'),
                       transform=tr))
    level = 44 + 3 * math.sin(t * 2 * math.pi)
    liquid = doc.lin([(0, '#b6ffd8'), (0.4, '#3ee89a'), (1, '#10985a')], 0, 0, 0, 1)
    clip = doc.clip(path(glass, transform=tr))
    wave = 'M30 %s Q40 %s 50 %s T70 %s V100 H30 Z' % (fmt(level), fmt(level - 4 * math.cos(t * 6.28)), fmt(level),
                                                      fmt(level))
    inner = [path(wave, fill=liquid)]
    for k in range(4):
        ph = (t + k / 4.0) % 1.0
        by = 82 - ph * (82 - level - 2)
        bx = 42 + 16 * ((k * 37) % 10) / 10.0 + 2 * math.sin((ph + k) * 6.28)
        inner.append(circle(bx, by, 2.2 + k % 2, fill='#ffffff', fill_opacity=0.75))
    parts.append(g(path(glass, fill='#e8f8ff', fill_opacity=0.35, transform=tr), g(*inner, transform=tr),
                   clip_path=clip))
    parts.append(g(path(glass, fill='none', stroke='#1f4a5a', stroke_width=SW, stroke_linejoin='round'),
                   rect(31, 8, 38, 8, rx=4, fill='#d8f4ff', stroke='#1f4a5a', stroke_width=SW * 0.8),
                   path('M42 20 V66', stroke='#ffffff', stroke_opacity=0.7, stroke_width=4.5, stroke_linecap='round'),
                   transform=tr))
    for k, (x, y) in enumerate(((78, 22), (20, 36), (80, 70))):
        a = 0.5 + 0.5 * math.sin((t + k / 3.0) * 2 * math.pi)
        parts.append(path(sparkle_d(x, y, 5 + 5 * a), fill='#ffffff', fill_opacity=0.4 + 0.6 * a))
    if hi:
        parts.append(g(path(glass, fill='#ffffff', fill_opacity=0.18), transform=tr))
    return parts


def tube_frame_svg(frame, hi):
    doc = Doc(40, 40, (0, 0, 100, 100))
    doc.add(*_tube(doc, frame, hi))
    return doc.svg()


SPARKLE_FRAMES = 6


def sparkle_frame_svg(frame):
    doc = Doc(80, 80)
    t = frame / SPARKLE_FRAMES
    rot = 15 * frame
    s = 0.85 + 0.15 * math.sin(t * 2 * math.pi)
    halo = doc.rad([(0, '#ffffff', 1), (0.25, '#fff6b0', 0.8), (0.6, '#ffd23a', 0.3), (1, '#ffb000', 0)])
    rays = []
    for k in range(8):
        a = math.radians(rot + 45 * k)
        ln = (36 if k % 2 == 0 else 24) * s
        rays.append(poly_d([(40 + 3 * math.cos(a + 1.57), 40 + 3 * math.sin(a + 1.57)),
                            (40 + ln * math.cos(a), 40 + ln * math.sin(a)),
                            (40 + 3 * math.cos(a - 1.57), 40 + 3 * math.sin(a - 1.57))]))
    doc.add(circle(40, 40, 36 * s, fill=halo),
            path(' '.join(rays), fill='#ffffff', fill_opacity=0.85),
            path(sparkle_d(40, 40, 20 * s, 0.18), fill='#ffffff'),
            circle(40, 40, 6, fill='#ffffff'))
    return doc.svg()


# --- quick challenge bubble ------------------------------------------------------------------------

def bubble_svg():
    # Wide enough for the challenge's texts in the game's own face at their real sizes, two rows high.
    W, H = 860, 120
    doc = Doc(W, H)
    body = rrect_d(8, 5, W - 16, 96, 30)
    tail = 'M70 94 L46 116 L104 96 Z'
    fill = doc.lin([(0, '#ffffff'), (0.6, '#fff8ea'), (1, '#f5e4c4')], 0, 0, 0, 1)
    doc.add(path(rrect_d(12, 10, W - 16, 96, 30), fill='#000000', fill_opacity=0.18),
            path(tail, fill='#5a3a1a', stroke='#5a3a1a', stroke_width=6, stroke_linejoin='round'),
            path(body, fill=fill, stroke='#5a3a1a', stroke_width=3),
            path(tail, fill='#f7e9cc', stroke='none'),
            path('M66 94 L100 94', stroke='#f7e9cc', stroke_width=6),
            path(rrect_d(22, 10, W - 44, 22, 11), fill='#ffffff', fill_opacity=0.75),
            path(sparkle_d(W - 26, 18, 9), fill='#ffd23a', stroke='#a86a08', stroke_width=1))
    return doc.svg()
