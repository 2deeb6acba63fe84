"""The twenty landmarks of the stations, drawn in a 200 x 200 box standing on the line y = 190.

Each function returns one SVG group. The same drawings make the building icons, the station
backgrounds, the intro panoramas and the outro pictures.
"""
import math
from .kit import (path, rect, circle, ellipse, g, poly_d, smooth_d, rrect_d, sparkle_d, light, dark, mix, fmt,
                  rng_for)

OL = '#3b2a1c'
W = 2.4


def P(pts, fill, sw=W, **kw):
    return path(poly_d(pts), fill=fill, stroke=OL, stroke_width=sw, stroke_linejoin='round', **kw)


def R(x, y, w, h, fill, rx=0, sw=W, **kw):
    return rect(x, y, w, h, rx=rx or None, fill=fill, stroke=OL, stroke_width=sw, stroke_linejoin='round', **kw)


def D(d, fill, sw=W, **kw):
    return path(d, fill=fill, stroke=OL, stroke_width=sw, stroke_linejoin='round', **kw)


def vgrad(doc, top, bottom):
    return doc.lin([(0, top), (1, bottom)], 0, 0, 0, 1)


def hgrad(doc, left, right):
    return doc.lin([(0, left), (1, right)], 0, 0, 1, 0)


def shade(doc, c):
    """Side-lit fill: light on the left, darker on the right."""
    return doc.lin([(0, light(c, 0.25)), (0.55, c), (1, dark(c, 0.22))], 0, 0, 1, 0)


def arch_row(x0, y, n, w, h, gap, fill='#5a4632'):
    out = []
    for i in range(n):
        x = x0 + i * (w + gap)
        d = 'M%s %s V%s A%s %s 0 0 1 %s %s V%s Z' % tuple(fmt(float(v)) for v in (
            x, y + h, y + w / 2, w / 2, w / 2, x + w, y + w / 2, y + h))
        out.append(path(d, fill=fill, stroke=OL, stroke_width=1.2))
    return ''.join(out)


def windows(x0, y0, cols, rows, w, h, dx, dy, fill='#5a4632'):
    return ''.join(rect(x0 + c * dx, y0 + r * dy, w, h, fill=fill) for c in range(cols) for r in range(rows))


def dome_d(cx, base, rw, rh):
    return 'M%s %s A%s %s 0 0 1 %s %s Z' % tuple(fmt(float(v)) for v in (cx - rw, base, rw, rh, cx + rw, base))


def onion_d(cx, base, w, h):
    """Onion dome: bulging body ending in a point."""
    return ('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % tuple(fmt(float(v)) for v in (
        cx - w * 0.5, base,
        cx - w * 0.9, base - h * 0.45, cx - w * 0.1, base - h * 0.6, cx, base - h,
        cx + w * 0.1, base - h * 0.6, cx + w * 0.9, base - h * 0.45, cx + w * 0.5, base)))


# --- the landmarks -----------------------------------------------------------------------------------

def big_ben(doc):
    stone = shade(doc, '#d9b67a')
    roof = shade(doc, '#4e6f72')
    gold = vgrad(doc, '#fff2a8', '#d6a021')
    face = doc.rad([(0, '#ffffff'), (1, '#f1e6c8')])
    p = [
        R(78, 70, 44, 120, stone),
        R(72, 176, 56, 14, stone),
        R(74, 58, 52, 14, stone),
        R(80, 20 + 24, 40, 16, stone),
        P([(78, 44), (100, 4), (122, 44)], roof),
        P([(96, 14), (100, 0), (104, 14)], gold, 1.4),
        R(74, 34, 6, 24, stone, sw=1.6), R(120, 34, 6, 24, stone, sw=1.6),
        P([(73, 34), (77, 24), (81, 34)], roof, 1.4), P([(119, 34), (123, 24), (127, 34)], roof, 1.4),
        circle(100, 84, 15, fill=gold, stroke=OL, stroke_width=W),
        circle(100, 84, 11.5, fill=face, stroke=OL, stroke_width=1.2),
        path('M100 84 V76 M100 84 L106 87', stroke=OL, stroke_width=1.8, stroke_linecap='round'),
        ''.join(path('M%s 104 V170' % x, stroke=dark('#d9b67a', 0.35), stroke_width=1.6) for x in (86, 93, 100, 107, 114)),
        ''.join(rect(84 + 8 * i, 112 + 22 * j, 4, 12, fill='#6a5034') for i in range(4) for j in range(3)),
        arch_row(84, 62, 5, 4, 8, 2.5),
        path('M79 100 H121', stroke=OL, stroke_width=1.4),
    ]
    return g(*p)


def sagrada(doc):
    stone = shade(doc, '#dcc59a')
    p = []
    spires = [(52, 70, 14), (72, 40, 15), (100, 8, 20), (128, 40, 15), (148, 70, 14), (86, 56, 12), (114, 56, 12)]
    order = [0, 4, 5, 6, 1, 3, 2]
    body = P([(36, 190), (36, 120), (164, 120), (164, 190)], stone)
    p.append(body)
    for i in order:
        x, top, w = spires[i]
        d = 'M%s 190 L%s %s Q%s %s %s %s Q%s %s %s %s L%s 190 Z' % tuple(fmt(float(v)) for v in (
            x - w / 2, x - w / 2, top + 40, x - w / 2, top + 8, x, top, x + w / 2, top + 8, x + w / 2, top + 40, x + w / 2))
        p.append(D(d, stone))
        for k in range(5):
            y = top + 22 + k * 14
            p.append(ellipse(x, y, w * 0.18, 3, fill='#6a5034'))
        col = ['#e84a3a', '#f2c230', '#3a8ae0', '#4ab84a'][i % 4]
        p.append(circle(x, top - 3, 4, fill=col, stroke=OL, stroke_width=1.4))
    p.append(arch_row(60, 148, 3, 20, 42, 20, '#5a4632'))
    p.append(D('M90 190 V160 A10 10 0 0 1 110 160 V190 Z', '#4a3826'))
    return g(*p)


def djenne(doc):
    mud = shade(doc, '#c98f52')
    p = [P([(20, 190), (26, 100), (174, 100), (180, 190)], mud)]
    for x, top in ((40, 56), (100, 40), (160, 56)):
        p.append(D('M%d 110 L%d %d Q%d %d %d %d Q%d %d %d %d L%d 110 Z' % (
            x - 14, x - 11, top + 16, x - 10, top, x, top - 6, x + 10, top, x + 11, top + 16, x + 14), mud))
        p.append(P([(x - 3, top - 6), (x, top - 16), (x + 3, top - 6)], '#f2e0b0', 1.4))
    for y in (74, 100, 126, 150):
        for x in range(30, 175, 14):
            if y < 100 and not any(abs(x - tx) < 12 for tx in (40, 100, 160)):
                continue
            p.append(path('M%d %d h7' % (x - 3, y), stroke='#6a4020', stroke_width=2.4, stroke_linecap='round'))
    for x in (30, 56, 82, 118, 144, 170):
        p.append(path('M%d 104 V186' % x, stroke=dark('#c98f52', 0.3), stroke_width=1.6))
    p.append(D('M90 190 V160 A10 10 0 0 1 110 160 V190 Z', '#5a3518'))
    return g(*p)


def pyramid(doc):
    sun = doc.lin([(0, '#f7d98a'), (1, '#d9a850')], 0, 0, 1, 0)
    shadowf = doc.lin([(0, '#b98a40'), (1, '#8a6028')], 0, 0, 1, 0)
    p = [P([(130, 190), (166, 120), (200, 190)], '#d9b06a', 2),
         P([(6, 190), (96, 40), (186, 190)], sun),
         P([(96, 40), (186, 190), (118, 190)], shadowf, 0)]
    for k in range(1, 9):
        y = 40 + k * 16.5
        x0 = 96 - (y - 40) * 0.6
        x1 = 96 + (y - 40) * 0.6
        p.append(path('M%.1f %.1f H%.1f' % (x0, y, x1), stroke=dark('#d9a850', 0.3), stroke_width=1.2))
    p.append(P([(6, 190), (96, 40), (186, 190)], 'none'))
    p.append(P([(90, 50), (96, 40), (102, 50)], '#fff4c8', 1.2))
    return g(*p)


def pisa(doc, lean=-7):
    marble = shade(doc, '#f4efe4')
    p = [R(74, 30, 52, 160, marble), R(80, 12, 40, 20, marble)]
    p.append(D(dome_d(100, 13, 20, 6), '#c9c2b4'))
    for k in range(7):
        y = 36 + k * 21
        p.append(path('M74 %d H126' % y, stroke=OL, stroke_width=1.6))
        p.append(arch_row(77, y + 4, 6, 6, 14, 2.2, '#8a8070'))
    p.append(arch_row(83, 16, 5, 5, 12, 2.4, '#8a8070'))
    p.append(R(70, 176, 60, 14, marble))
    return g(*p, transform='rotate(%s 100 190)' % lean)


def selimiye(doc):
    stone = shade(doc, '#efe4d2')
    lead = vgrad(doc, '#a8b8cc', '#6a7d96')
    gold = vgrad(doc, '#fff2a8', '#d6a021')
    p = []
    for x in (20, 180, 50, 150):
        top = 16 if x in (20, 180) else 24
        p.append(R(x - 4.5, top + 14, 9, 190 - top - 14, stone, sw=1.8))
        p.append(P([(x - 5, top + 14), (x, top - 8), (x + 5, top + 14)], lead, 1.6))
        for yy in (top + 50, top + 90):
            p.append(R(x - 6.5, yy, 13, 4, stone, sw=1.4))
    p.append(R(40, 130, 120, 60, stone))
    p.append(D(dome_d(60, 132, 20, 16), lead))
    p.append(D(dome_d(140, 132, 20, 16), lead))
    p.append(R(62, 100, 76, 32, stone))
    p.append(D(dome_d(100, 102, 42, 40), lead))
    p.append(R(97, 52, 6, 12, gold, sw=1.2))
    p.append(circle(100, 50, 3.5, fill=gold, stroke=OL, stroke_width=1.2))
    p.append(arch_row(68, 110, 8, 6, 14, 2.9, '#6a5a48'))
    p.append(arch_row(48, 150, 10, 7, 26, 4.2, '#6a5a48'))
    return g(*p)


def st_basil(doc):
    p = []
    brick = shade(doc, '#c8503a')
    p.append(R(40, 128, 120, 62, brick))
    towers = [(58, 120, 18, 40, '#3a9a4a', '#f2d040'), (142, 120, 18, 40, '#3a7ae0', '#f2f2f2'),
              (78, 96, 20, 44, '#f2c030', '#e04040'), (122, 96, 20, 44, '#2aa0a0', '#f2c030'),
              (100, 60, 16, 80, '#e8e0c8', '#3a9a4a')]
    for x, base, w, h, c1, c2 in towers:
        p.append(R(x - w / 2 + 2, base, w - 4, 190 - base, brick, sw=1.8))
        if h == 80:
            p.append(P([(x - 10, base), (x, base - 44), (x + 10, base)], shade(doc, '#e8e0c8')))
            p.append(D(onion_d(x, base - 40, 12, 20), doc.lin([(0, c1), (1, c2)], 0, 0, 1, 1)))
        else:
            f = doc.lin([(0, c1), (0.5, c1), (0.5, c2), (1, c2)], 0, 0, 0.3, 0.3, spread='repeat')
            p.append(D(onion_d(x, base, w * 1.25, h), f))
        p.append(path('M%s %s V%s' % (fmt(x), fmt(base - (h if h != 80 else 60) - 2), fmt(base - (h if h != 80 else 60) - 12)),
                      stroke='#d6a021', stroke_width=2, stroke_linecap='round'))
    p.append(arch_row(50, 150, 6, 8, 18, 10, '#5a2a1a'))
    return g(*p)


def burj(doc):
    glass = doc.lin([(0, '#e8f4ff'), (0.5, '#a8c8e8'), (1, '#6a8ab0')], 0, 0, 1, 0)
    p = []
    tiers = [(58, 190, 150), (66, 150, 110), (74, 112, 76), (82, 78, 48), (88, 50, 28), (93, 30, 14)]
    for x0, y0, y1 in tiers:
        w = (100 - x0) * 2
        p.append(R(x0, y1, w, y0 - y1, glass, sw=1.8))
        for yy in range(int(y1) + 6, int(y0), 8):
            p.append(path('M%d %d H%d' % (x0 + 3, yy, x0 + w - 3), stroke='#ffffff', stroke_opacity=0.6,
                          stroke_width=1))
    p.append(P([(97, 14), (100, -8), (103, 14)], glass, 1.4))
    p.append(path('M100 190 V20', stroke='#ffffff', stroke_opacity=0.5, stroke_width=2))
    return g(*p)


def taj(doc):
    marble = shade(doc, '#f7f4ee')
    p = []
    for x in (16, 184):
        p.append(R(x - 5, 70, 10, 120, marble, sw=1.8))
        p.append(D(onion_d(x, 70, 14, 16), marble, 1.6))
        for yy in (100, 130, 160):
            p.append(R(x - 7, yy, 14, 3, marble, sw=1.2))
    p.append(R(34, 110, 132, 80, marble))
    p.append(R(70, 96, 60, 94, marble))
    p.append(D('M84 190 V142 Q84 120 100 112 Q116 120 116 142 V190 Z', '#c8c0b0'))
    for x in (46, 154):
        p.append(D('M%d 170 V146 Q%d 134 %d 130 Q%d 134 %d 146 V170 Z' % (x - 8, x - 8, x, x + 8, x + 8), '#c8c0b0'))
        p.append(R(x - 8, 96, 16, 14, marble, sw=1.6))
        p.append(D(onion_d(x, 96, 18, 16), marble, 1.6))
    p.append(R(78, 80, 44, 18, marble))
    p.append(D(onion_d(100, 82, 62, 62), doc.lin([(0, '#ffffff'), (0.6, '#f0ece2'), (1, '#cfc8b8')], 0, 0, 1, 0)))
    p.append(path('M100 20 V8', stroke='#d6a021', stroke_width=2.4, stroke_linecap='round'))
    p.append(circle(100, 16, 2.6, fill='#f2c030', stroke=OL, stroke_width=1))
    return g(*p)


def great_wall(doc):
    hill = vgrad(doc, '#8fd06a', '#4f9a3a')
    wall = shade(doc, '#b8a07a')
    p = [D('M0 190 L0 130 Q40 96 80 120 T160 90 Q186 80 200 92 L200 190 Z', hill)]
    wall_pts = [(0, 150), (30, 134), (60, 140), (90, 124), (120, 112), (150, 100), (176, 96), (200, 100)]
    top = [(x, y - 16) for x, y in wall_pts]
    p.append(P(wall_pts + top[::-1], wall))
    for i in range(len(top) - 1):
        (x0, y0), (x1, y1) = top[i], top[i + 1]
        for k in range(4):
            t = (k + 0.5) / 4
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            p.append(R(x - 2.5, y - 5, 5, 5, wall, sw=1.2))
    for x, y in ((30, 134), (120, 112), (176, 96)):
        p.append(R(x - 14, y - 44, 28, 36, wall))
        p.append(windows(x - 8, y - 34, 2, 1, 5, 9, 11, 0, '#4a3826'))
        for k in range(5):
            p.append(R(x - 14 + k * 6, y - 50, 4, 6, wall, sw=1.2))
    return g(*p)


def himeji(doc):
    white = shade(doc, '#fbfaf6')
    roof = vgrad(doc, '#7a8898', '#4a5666')
    stone = shade(doc, '#a8a090')
    p = [P([(30, 190), (44, 140), (156, 140), (170, 190)], stone)]
    for i in range(5):
        yb = 140 - i * 24
        hw = 56 - i * 9
        p.append(R(100 - hw + 6, yb - 18, (hw - 6) * 2, 18, white, sw=1.8))
        p.append(D('M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z' % tuple(fmt(float(v)) for v in (
            100 - hw - 8, yb - 16, 100 - hw, yb - 22, 100 - hw + 10, yb - 26, 100 + hw - 10, yb - 26,
            100 + hw, yb - 22, 100 + hw + 8, yb - 16)), roof, 1.8))
        p.append(windows(100 - hw + 12, yb - 14, max(1, int(hw / 10)), 1, 5, 7, 12, 0, '#3a3a3a'))
    p.append(D('M84 20 Q100 4 116 20 Z', roof, 1.6))
    p.append(path('M86 14 l-4 -6 M114 14 l4 -6', stroke='#d6a021', stroke_width=2.4, stroke_linecap='round'))
    return g(*p)


def angkor(doc):
    stone = shade(doc, '#bfa77a')
    water = vgrad(doc, '#8fd0f0', '#3a8ac0')
    p = [R(10, 150, 180, 40, stone), R(0, 178, 200, 12, water, sw=1.6)]

    def tower(x, base, w, h):
        d = 'M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % tuple(fmt(float(v)) for v in (
            x - w / 2, base, x - w / 2, base - h * 0.6, x - w * 0.25, base - h * 0.9, x, base - h,
            x + w * 0.25, base - h * 0.9, x + w / 2, base - h * 0.6, x + w / 2, base))
        out = [D(d, stone)]
        for k in range(1, 5):
            yy = base - h * k / 5.5
            ww = w / 2 * (1 - (k / 5.5) ** 2 * 0.6)
            out.append(path('M%.1f %.1f H%.1f' % (x - ww + 2, yy, x + ww - 2), stroke=OL, stroke_width=1.3))
        return out
    p += tower(36, 150, 26, 54) + tower(164, 150, 26, 54)
    p.append(R(50, 120, 100, 32, stone))
    p += tower(66, 122, 24, 58) + tower(134, 122, 24, 58)
    p.append(R(78, 96, 44, 28, stone))
    p += tower(100, 98, 30, 86)
    p.append(arch_row(18, 160, 12, 7, 14, 7.8, '#5a4632'))
    return g(*p)


def borobudur(doc):
    stone = shade(doc, '#a8a293')
    p = []
    for i, (hw, y0, y1) in enumerate([(92, 190, 170), (80, 170, 152), (68, 152, 136), (56, 136, 122), (44, 122, 110)]):
        p.append(R(100 - hw, y1, hw * 2, y0 - y1, stone, sw=1.8))
        if i >= 2:
            n = 5 - (i - 2)
            for k in range(n):
                x = 100 - hw + 12 + k * (2 * hw - 24) / max(1, n - 1)
                p.append(D(dome_d(x, y1, 6, 8), stone, 1.4))
                p.append(path('M%.1f %.1f V%.1f' % (x, y1 - 8, y1 - 12), stroke=OL, stroke_width=1.6))
        else:
            p.append(''.join(path('M%.1f %.1f V%.1f' % (100 - hw + 8 + k * 12, y1 + 3, y0 - 3), stroke=dark('#a8a293', 0.3),
                                  stroke_width=1.2) for k in range(int(hw * 2 / 12))))
    p.append(D(dome_d(100, 110, 22, 28), stone))
    p.append(R(96, 72, 8, 12, stone, sw=1.4))
    p.append(P([(97, 72), (100, 58), (103, 72)], stone, 1.4))
    return g(*p)


def opera(doc):
    shell = doc.lin([(0, '#ffffff'), (0.7, '#eef0ea'), (1, '#c8ccc2')], 0, 0, 1, 1)
    water = vgrad(doc, '#6ac0f0', '#2a78c0')
    base = shade(doc, '#d8b48a')
    p = [R(0, 176, 200, 14, water, sw=1.6), R(14, 150, 172, 28, base)]

    def sail(x0, x1, top, lean):
        d = 'M%s 152 Q%s %s %s %s Q%s %s %s 152 Z' % tuple(fmt(float(v)) for v in (
            x0, x0 + lean * 0.2, top + 30, x1 - 10 + lean, top, x1 + 4, top + 50, x1))
        return [D(d, shell), path('M%s 150 Q%s %s %s %s' % tuple(fmt(float(v)) for v in (
            (x0 + x1) / 2, (x0 + x1) / 2 + 4, top + 40, x1 - 8 + lean, top + 8)), fill='none', stroke='#b8bcb0',
            stroke_width=1.2)]
    for x0, x1, top in ((24, 70, 96), (56, 104, 74), (92, 138, 62), (124, 168, 92), (150, 186, 116)):
        p += sail(x0, x1, top, 8)
    p.append(windows(20, 158, 11, 1, 10, 10, 15, 0, '#5a6a80'))
    return g(*p)


def moai(doc):
    rockf = shade(doc, '#8a7e72')
    hat = shade(doc, '#b8583a')
    grass = vgrad(doc, '#8fd06a', '#4f9a3a')
    p = [D('M0 190 Q100 170 200 190 Z', grass, 1.8), R(18, 172, 164, 18, shade(doc, '#9a9080'))]

    def head(x, h, with_hat):
        w = h * 0.42
        top = 172 - h
        d = ('M%s 172 L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s 172 Z' % tuple(fmt(float(v)) for v in (
            x - w / 2, x - w / 2, top + h * 0.35, x - w / 2, top, x - w * 0.1, top, x + w * 0.2, top,
            x + w / 2 + 2, top, x + w / 2 + 2, top + h * 0.3, x + w / 2)))
        out = [D(d, rockf)]
        out.append(path('M%s %s H%s' % (fmt(x - w / 2 + 3), fmt(top + h * 0.26), fmt(x + w / 2 + 1)), stroke=OL,
                        stroke_width=2.6, stroke_linecap='round'))
        out.append(D('M%s %s L%s %s L%s %s Z' % tuple(fmt(float(v)) for v in (
            x + w * 0.12, top + h * 0.28, x + w * 0.42, top + h * 0.5, x + w * 0.1, top + h * 0.5)), dark('#8a7e72', 0.15),
            1.6))
        out.append(path('M%s %s H%s' % (fmt(x - w * 0.1), fmt(top + h * 0.62), fmt(x + w * 0.38)), stroke=OL,
                        stroke_width=2, stroke_linecap='round'))
        out.append(path('M%s %s V%s' % (fmt(x - w * 0.2), fmt(top + h * 0.75), fmt(170)), stroke=OL, stroke_opacity=0.4,
                        stroke_width=1.4))
        if with_hat:
            out.append(R(x - w * 0.32, top - 12, w * 0.75, 13, hat, rx=4))
        return out
    p += head(52, 96, False) + head(148, 96, False) + head(100, 118, True)
    return g(*p)


def machu(doc):
    mt = vgrad(doc, '#7ac060', '#3f7a3a')
    rock = shade(doc, '#8a8a80')
    stone = shade(doc, '#c8bca0')
    p = [D('M100 190 L128 40 Q140 20 150 36 L178 110 L200 190 Z', mt),
         D('M128 40 Q140 20 150 36 L158 58 Q140 52 128 60 Z', rock, 1.6),
         D('M0 190 L10 120 Q60 100 110 118 L140 190 Z', vgrad(doc, '#8fd06a', '#5a9a3a'))]
    for k in range(5):
        y = 128 + k * 12
        p.append(path('M%d %d H%d' % (6 + k * 2, y, 116 + k * 4), stroke='#4f7a2a', stroke_width=2.4))
    for x, y, w, h in ((30, 108, 18, 14), (54, 104, 22, 16), (82, 108, 16, 12), (66, 124, 20, 12)):
        p.append(R(x, y, w, h, stone, sw=1.6))
        p.append(P([(x - 2, y), (x + w / 2, y - 8), (x + w + 2, y)], '#a88a5a', 1.4))
        p.append(rect(x + w / 2 - 2, y + 4, 4, 6, fill='#4a3826'))
    return g(*p)


def christ(doc):
    mt = vgrad(doc, '#6ab058', '#2f6a34')
    stone = shade(doc, '#efeae0')
    p = [D('M0 190 Q40 170 70 120 Q90 96 100 98 Q112 96 130 120 Q160 168 200 190 Z', mt),
         R(92, 84, 16, 16, stone, sw=1.8)]
    p.append(D('M100 26 C94 26 92 32 93 40 L93 44 L38 46 L38 52 L93 54 L91 84 L109 84 L107 54 L162 52 L162 46 '
               'L107 44 L107 40 C108 32 106 26 100 26 Z', stone))
    p.append(circle(100, 20, 7, fill=stone, stroke=OL, stroke_width=W))
    p.append(path('M100 56 V82', stroke=dark('#efeae0', 0.25), stroke_width=1.4))
    return g(*p)


def chichen(doc):
    stone = shade(doc, '#d8c090')
    p = []
    for i in range(9):
        hw = 90 - i * 8.5
        y1 = 190 - (i + 1) * 12
        p.append(R(100 - hw, y1, hw * 2, 12, stone, sw=1.6))
    p.append(P([(84, 190), (94, 82), (106, 82), (116, 190)], shade(doc, '#c8ae7a'), 1.8))
    for y in range(90, 190, 6):
        p.append(path('M%.1f %d H%.1f' % (84 + (190 - y) * 0.09, y, 116 - (190 - y) * 0.09), stroke=OL,
                      stroke_opacity=0.35, stroke_width=1))
    p.append(R(80, 60, 40, 24, stone))
    p.append(R(76, 54, 48, 8, stone, sw=1.6))
    p.append(D('M92 84 V72 H108 V84 Z', '#4a3826', 1.4))
    return g(*p)


def golden_gate(doc):
    red = shade(doc, '#d8502c')
    water = vgrad(doc, '#6ac0f0', '#2a78c0')
    p = [R(0, 170, 200, 20, water, sw=1.6)]
    deck_y = 132
    p.append(path('M0 100 Q26 128 50 40 Q100 132 150 40 Q174 128 200 100', fill='none', stroke=OL, stroke_width=4.4))
    p.append(path('M0 100 Q26 128 50 40 Q100 132 150 40 Q174 128 200 100', fill='none', stroke='#e8602c',
                  stroke_width=2.4))
    for x in range(6, 196, 8):
        if abs(x - 50) < 5 or abs(x - 150) < 5:
            continue
        if x < 50:
            t = x / 50.0
            y = (1 - t) ** 2 * 100 + 2 * (1 - t) * t * 128 + t * t * 40
        elif x < 150:
            t = (x - 50) / 100.0
            y = (1 - t) ** 2 * 40 + 2 * (1 - t) * t * 132 + t * t * 40
        else:
            t = (x - 150) / 50.0
            y = (1 - t) ** 2 * 40 + 2 * (1 - t) * t * 128 + t * t * 100
        p.append(path('M%d %.1f V%d' % (x, y, deck_y), stroke='#b8402a', stroke_width=1))
    p.append(R(0, deck_y, 200, 8, red, sw=1.8))
    for x in (50, 150):
        p.append(R(x - 7, 30, 4, 150, red, sw=1.6))
        p.append(R(x + 3, 30, 4, 150, red, sw=1.6))
        for y in (40, 70, 100, 124):
            p.append(R(x - 8, y, 16, 5, red, sw=1.4))
    return g(*p)


def liberty(doc):
    copper = shade(doc, '#6fbfa2')
    ped = shade(doc, '#d8c49a')
    flame = vgrad(doc, '#fff2a0', '#f08a10')
    p = [P([(62, 190), (70, 150), (130, 150), (138, 190)], ped), R(74, 132, 52, 20, ped)]
    body = ('M84 132 L88 90 Q86 74 92 66 L94 62 Q100 58 106 62 L110 68 Q116 78 112 92 L118 132 Z')
    p.append(D(body, copper))
    p.append(D('M106 66 L118 40 L124 42 L114 70 Z', copper, 2))
    p.append(R(116, 28, 10, 14, copper, sw=1.8))
    p.append(D('M121 28 Q114 18 121 6 Q128 18 121 28 Z', flame, 1.8))
    p.append(circle(100, 56, 9, fill=copper, stroke=OL, stroke_width=W))
    for k in range(7):
        a = math.radians(-160 + k * 23)
        p.append(path('M%.1f %.1f L%.1f %.1f' % (100 + 8 * math.cos(a), 52 + 8 * math.sin(a), 100 + 17 * math.cos(a),
                                                  52 + 17 * math.sin(a)), stroke=OL, stroke_width=3.6,
                      stroke_linecap='round'))
        p.append(path('M%.1f %.1f L%.1f %.1f' % (100 + 8 * math.cos(a), 52 + 8 * math.sin(a), 100 + 16 * math.cos(a),
                                                  52 + 16 * math.sin(a)), stroke='#8fd8ba', stroke_width=1.8,
                      stroke_linecap='round'))
    p.append(D('M88 96 L80 104 L86 110 L94 100 Z', copper, 1.8))
    p.append(path('M92 100 Q100 112 108 100 M90 116 Q100 124 112 116', fill='none', stroke=dark('#6fbfa2', 0.35),
                  stroke_width=1.4))
    return g(*p)


# Stations in game order: (name, longitude, latitude, drawing, region theme for its scenes)
STATIONS = [
    ('Big Ben, London', -0.1246, 51.5007, big_ben, 'city'),
    ('Sagrada Familia, Barcelona', 2.1744, 41.4036, sagrada, 'mediterranean'),
    ('Great Mosque of Djenne, Mali', -4.5556, 13.9053, djenne, 'savanna'),
    ('Great Pyramid of Giza, Egypt', 31.1342, 29.9792, pyramid, 'desert'),
    ('Leaning Tower of Pisa, Italy', 10.3966, 43.7230, pisa, 'mediterranean'),
    ('Selimiye Mosque, Edirne', 26.5594, 41.6781, selimiye, 'meadow'),
    ("Saint Basil's Cathedral, Moscow", 37.6231, 55.7525, st_basil, 'snow'),
    ('Burj Khalifa, Dubai', 55.2744, 25.1972, burj, 'desert'),
    ('Taj Mahal, Agra', 78.0421, 27.1751, taj, 'garden'),
    ('Great Wall of China', 116.0200, 40.3588, great_wall, 'hills'),
    ('Himeji Castle, Japan', 134.6939, 34.8394, himeji, 'blossom'),
    ('Angkor Wat, Cambodia', 103.8670, 13.4125, angkor, 'jungle'),
    ('Borobudur, Java', 110.2038, -7.6079, borobudur, 'jungle'),
    ('Sydney Opera House', 151.2153, -33.8568, opera, 'harbour'),
    ('Moai of Easter Island', -109.2770, -27.1258, moai, 'island'),
    ('Machu Picchu, Peru', -72.5450, -13.1631, machu, 'mountains'),
    ('Christ the Redeemer, Rio', -43.2105, -22.9519, christ, 'tropical'),
    ('Chichen Itza, Mexico', -88.5678, 20.6843, chichen, 'jungle'),
    ('Golden Gate Bridge, San Francisco', -122.4783, 37.8199, golden_gate, 'harbour'),
    ('Statue of Liberty, New York', -74.0445, 40.6892, liberty, 'harbour'),
]


def ruined(doc, drawing, cut_y, seed, fall=1):
    """The landmark broken by the earthquake: the part above a jagged line lies toppled beside the rest."""
    rng = rng_for('ruin', seed)
    pts = [(-20, cut_y + rng.uniform(-6, 6))]
    x = -20
    while x < 220:
        x += rng.uniform(12, 22)
        pts.append((x, cut_y + rng.uniform(-12, 12)))
    below = poly_d(pts + [(220, 260), (-20, 260)])
    above = poly_d(pts + [(220, -60), (-20, -60)])
    cb = doc.clip(path(below))
    ca = doc.clip(path(above))
    art = drawing(doc)
    ang = 78 * fall
    top = g(g(art, clip_path=ca), transform='translate(%d %d) rotate(%d 100 %d)' % (
        40 * fall, 190 - cut_y - 12, ang, cut_y))
    rubble = []
    for k in range(9):
        rx = 100 + rng.uniform(-70, 70)
        rr = rng.uniform(4, 9)
        rubble.append(path(poly_d([(rx + rr * math.cos(a) * rng.uniform(0.7, 1.2), 188 - rr * 0.6 + rr * math.sin(a) *
                                    rng.uniform(0.5, 1.0)) for a in [i * 1.1 for i in range(6)]]),
                           fill=rng.choice(['#b8a890', '#a89880', '#c8b8a0']), stroke=OL, stroke_width=1.4,
                           stroke_linejoin='round'))
    dust = doc.rad([(0, '#e8dcc8', 0.6), (1, '#e8dcc8', 0)])
    return g(g(art, clip_path=cb), g(top, clip_path=doc.clip(rect(-200, -100, 600, 292))), *rubble,
             ellipse(100, 182, 90, 20, fill=dust))
