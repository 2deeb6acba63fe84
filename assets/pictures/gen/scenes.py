"""Landscapes: the 21 play backgrounds, the station backgrounds, the intro and outro pictures."""
import math
from .kit import (Doc, path, rect, circle, ellipse, g, poly_d, smooth_d, rrect_d, sparkle_d, cloud_d, light, dark,
                  mix, fmt, rng_for)
from . import landmarks as LM

W, H = 1024, 768


# --- scenery pieces ---------------------------------------------------------------------------------

def ridge_d(rng, base, amp, n, sharp=False, x0=-20, x1=W + 20, bottom=H + 10, phase=None):
    pts = []
    ph = [rng.uniform(0, 6.28) for _ in range(3)] if phase is None else phase
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        t = x / W
        y = base - amp * (0.55 * math.sin(t * 6.28 * 1.3 + ph[0]) + 0.3 * math.sin(t * 6.28 * 3.1 + ph[1]) +
                          0.15 * math.sin(t * 6.28 * 7.3 + ph[2]))
        if sharp:
            y -= amp * 0.5 * (rng.random() if i % 2 else -0.2)
        pts.append((x, y))
    top = poly_d(pts, False) if sharp else smooth_d(pts, False, 1.0)
    return top + ' L%d %d L%d %d Z' % (x1, bottom, x0, bottom), pts


def sky(doc, top, mid, bottom):
    return rect(0, 0, W, H, fill=doc.lin([(0, top), (0.55, mid), (1, bottom)], 0, 0, 0, 1))


def sun(doc, x, y, r, col='#fff6c0', halo='#fff0a0'):
    h = doc.rad([(0, halo, 0.9), (0.3, halo, 0.45), (1, halo, 0)])
    return g(circle(x, y, r * 4, fill=h), circle(x, y, r, fill=col))


def moon(doc, x, y, r):
    h = doc.rad([(0, '#e8f0ff', 0.5), (1, '#e8f0ff', 0)])
    return g(circle(x, y, r * 3, fill=h), circle(x, y, r, fill='#fdf6d8'),
             circle(x + r * 0.45, y - r * 0.2, r * 0.85, fill='#000000', fill_opacity=0),
             circle(x - r * 0.3, y + r * 0.2, r * 0.18, fill='#e8dcb0'),
             circle(x + r * 0.25, y - r * 0.35, r * 0.12, fill='#e8dcb0'))


def stars(rng, n, ymax):
    return ''.join(circle(rng.uniform(0, W), rng.uniform(0, ymax), rng.choice([0.8, 1.1, 1.5, 2.0]), fill='#ffffff',
                          fill_opacity=rng.uniform(0.5, 1)) for _ in range(n))


def clouds(doc, rng, n, ymin, ymax, col='#ffffff', op=0.95, scale=1.0):
    out = []
    shade = doc.lin([(0, col), (1, mix(col, '#a8b8d0', 0.35))], 0, 0, 0, 1)
    for _ in range(n):
        x = rng.uniform(-40, W + 40)
        y = rng.uniform(ymin, ymax)
        w = rng.uniform(120, 240) * scale
        out.append(path(cloud_d(x, y, w, w * 0.38, rng, rng.randint(3, 6)), fill=shade, fill_opacity=op))
    return ''.join(out)


def pine(x, y, h, col, trunk='#6a4020'):
    w = h * 0.42
    parts = [rect(x - h * 0.04, y - h * 0.15, h * 0.08, h * 0.15, fill=trunk)]
    for k in range(3):
        yb = y - h * 0.12 - k * h * 0.25
        ww = w * (1 - k * 0.25)
        parts.append(path(poly_d([(x - ww, yb), (x, yb - h * 0.45), (x + ww, yb)]), fill=mix(col, '#ffffff', k * 0.06),
                          stroke=dark(col, 0.45), stroke_width=1.2, stroke_linejoin='round'))
    return ''.join(parts)


def round_tree(doc, x, y, h, col, trunk='#7a4a22'):
    r = h * 0.32
    f = doc.rad([(0, light(col, 0.3)), (1, dark(col, 0.2))], cx=0.35, cy=0.3)
    return (rect(x - h * 0.05, y - h * 0.45, h * 0.1, h * 0.45, fill=trunk, stroke=dark(trunk, 0.4), stroke_width=1) +
            circle(x, y - h * 0.62, r, fill=f, stroke=dark(col, 0.45), stroke_width=1.4) +
            circle(x - r * 0.6, y - h * 0.5, r * 0.7, fill=f, stroke=dark(col, 0.45), stroke_width=1.4) +
            circle(x + r * 0.6, y - h * 0.5, r * 0.7, fill=f, stroke=dark(col, 0.45), stroke_width=1.4))


def palm(x, y, h, lean=1):
    top = (x + lean * h * 0.25, y - h)
    trunk = 'M%.1f %.1f Q%.1f %.1f %.1f %.1f' % (x, y, x + lean * h * 0.02, y - h * 0.6, top[0], top[1])
    parts = [path(trunk, fill='none', stroke='#5a3a1a', stroke_width=h * 0.08 + 2, stroke_linecap='round'),
             path(trunk, fill='none', stroke='#a8783c', stroke_width=h * 0.08, stroke_linecap='round')]
    for k in range(6):
        a = math.radians(-170 + k * 36)
        ex, ey = top[0] + h * 0.45 * math.cos(a), top[1] + h * 0.3 * math.sin(a) + h * 0.12
        d = 'M%.1f %.1f Q%.1f %.1f %.1f %.1f' % (top[0], top[1], (top[0] + ex) / 2, top[1] - h * 0.12, ex, ey)
        parts.append(path(d, fill='none', stroke='#1f5a1a', stroke_width=h * 0.07 + 2, stroke_linecap='round'))
        parts.append(path(d, fill='none', stroke='#4fae3a', stroke_width=h * 0.07, stroke_linecap='round'))
    return ''.join(parts)


def bush(doc, x, y, r, col):
    f = doc.rad([(0, light(col, 0.3)), (1, dark(col, 0.15))], cx=0.35, cy=0.3)
    o = dark(col, 0.45)
    return ''.join(circle(x + dx * r, y - dy * r, rr * r, fill=f, stroke=o, stroke_width=1.2)
                   for dx, dy, rr in ((-0.8, 0.4, 0.6), (0.8, 0.4, 0.6), (0, 0.7, 0.8)))


def flowers(rng, n, y0, y1, cols, x0=0, x1=W):
    out = []
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        c = rng.choice(cols)
        r = rng.uniform(2.2, 3.6)
        for k in range(5):
            a = k * 1.2566
            out.append(circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.7, fill=c))
        out.append(circle(x, y, r * 0.6, fill='#fff2a0'))
    return ''.join(out)


def water(doc, y, top_col, bottom_col, rng, lines=18, y_end=H):
    f = doc.lin([(0, top_col), (1, bottom_col)], 0, 0, 0, 1)
    out = [rect(0, y, W, y_end - y, fill=f)]
    for _ in range(lines):
        yy = rng.uniform(y + 6, y_end - 4)
        x = rng.uniform(0, W)
        ln = rng.uniform(20, 80)
        out.append(path('M%.1f %.1f h%.1f' % (x, yy, ln), stroke='#ffffff', stroke_opacity=0.45, stroke_width=2,
                        stroke_linecap='round'))
    return ''.join(out)


def snowcap(doc, pts, cap_y):
    """White caps on the peaks of a sharp ridge above cap_y."""
    out = []
    for i in range(1, len(pts) - 1):
        x, y = pts[i]
        if y < cap_y and y < pts[i - 1][1] and y < pts[i + 1][1]:
            (xl, yl), (xr, yr) = pts[i - 1], pts[i + 1]
            t = 0.35
            a = (x + (xl - x) * t, y + (yl - y) * t)
            b = (x + (xr - x) * t, y + (yr - y) * t)
            mid = (x, y + (min(yl, yr) - y) * t * 0.8)
            out.append(path(poly_d([(x, y), b, ((x + b[0]) / 2, mid[1] + 4), mid, ((x + a[0]) / 2, mid[1] + 6), a]),
                            fill='#ffffff', fill_opacity=0.95))
    return ''.join(out)


# --- themes ---------------------------------------------------------------------------------------
# Each theme: sky colours, far/mid/near layer colours and the features to scatter.

THEMES = {
    'meadow': dict(sky=('#6ec6ff', '#b8e6ff', '#eaf8ff'), far='#9cc8e0', mid='#8fd36a', near='#5fb043',
                   ground='#4f9a38', sun=True, clouds=6, trees='round', flowers=('#ff6a8a', '#ffffff', '#ffd23a')),
    'forest': dict(sky=('#7ec8f0', '#c8ecff', '#eef9ff'), far='#7fb8a0', mid='#4f9a5a', near='#3a7f46',
                   ground='#356f3a', sun=True, clouds=4, trees='pine'),
    'beach': dict(sky=('#4fb8f5', '#a8e0ff', '#e6f8ff'), far='#8ad0e8', sea=('#4ac0e8', '#1a7ac0'), near='#f2d79a',
                  ground='#e8c47a', sun=True, clouds=5, trees='palm'),
    'desert': dict(sky=('#ffb86a', '#ffd9a0', '#fff2d8'), far='#e8b87a', mid='#e0a860', near='#d69550',
                   ground='#c8843e', sun=True, clouds=2, trees='cactus', dunes=True),
    'alpine': dict(sky=('#5aa8e8', '#a8d8ff', '#e8f6ff'), far='#8ea8c8', mid='#6f9a7a', near='#6fb04a',
                   ground='#4f9a38', sun=True, clouds=4, trees='pine', peaks=True),
    'snow': dict(sky=('#8ab8e0', '#c8e0f5', '#f2f8ff'), far='#c8d8ea', mid='#e8f0f8', near='#f4f8fc',
                 ground='#e6eef6', sun=False, clouds=5, trees='snowpine', peaks=True, snowfall=True),
    'autumn': dict(sky=('#7ab8e8', '#c8e4f8', '#fbf2e0'), far='#c8a878', mid='#d8903a', near='#c0702a',
                   ground='#9a6a2a', sun=True, clouds=5, trees='autumn'),
    'sunset': dict(sky=('#3a3a8a', '#e86a6a', '#ffc878'), far='#8a4a7a', mid='#5a3a6a', near='#3a2a4a',
                   ground='#2a1f3a', sun='low', clouds=4, cloud_col='#ffb8a0', sea=('#e88a7a', '#5a3a7a'),
                   trees='pinedark'),
    'night': dict(sky=('#0a1a3a', '#1f3a6a', '#3a5a8a'), far='#2a3f6a', mid='#1f3358', near='#16284a',
                  ground='#10203a', sun=False, moon=True, starsky=True, clouds=3, cloud_col='#5a6a9a',
                  trees='pinedark'),
    'tropical': dict(sky=('#3ab0f0', '#98dcff', '#e0f8ff'), far='#5ac0a0', mid='#3aa86a', near='#2f9a4a',
                     ground='#2a8a40', sun=True, clouds=6, trees='palm', sea=('#3ad0e0', '#1a8ab8'),
                     flowers=('#ff4a8a', '#ffd23a', '#ff8a2a')),
    'canyon': dict(sky=('#5aa8f0', '#b0dcff', '#ffeed0'), far='#d8885a', mid='#c06a3a', near='#a8582e',
                   ground='#8a4a28', sun=True, clouds=3, trees='cactus', mesas=True),
    'terraces': dict(sky=('#8ad0f0', '#d0f0ff', '#f0fff0'), far='#8ac0a0', mid='#8ad05a', near='#6ab84a',
                     ground='#5aa83e', sun=True, clouds=5, trees='round', terraces=True),
    'savanna': dict(sky=('#f0b05a', '#ffd890', '#fff2c8'), far='#c8a860', mid='#d8b860', near='#c8a24a',
                    ground='#b08a3a', sun='low', clouds=2, trees='acacia'),
    'lavender': dict(sky=('#8ab8f0', '#d0d8ff', '#fff0f4'), far='#a8a0d0', mid='#9a7ad0', near='#8a5ac8',
                     ground='#6a8a3a', sun=True, clouds=5, trees='round', rows='#a070e0'),
    'blossom': dict(sky=('#9ad0f5', '#e0f0ff', '#fff4f8'), far='#b8c8e0', mid='#a8d890', near='#8ac870',
                    ground='#78b85a', sun=True, clouds=4, trees='blossom'),
    'volcano': dict(sky=('#ff9a6a', '#ffc8a0', '#fff0e0'), far='#8a6a6a', mid='#5a8a5a', near='#4a7a4a',
                    ground='#3a6a3a', sun=False, clouds=4, trees='palm', volcano=True, sea=('#4ab0d8', '#1a6aa8')),
    'mist': dict(sky=('#a8c0d0', '#d0dce6', '#eef2f6'), far='#b8c8d4', mid='#8aa8a0', near='#5a8a6a',
                 ground='#4a7a58', sun=False, clouds=7, cloud_col='#f4f8fa', trees='pine', mistband=True),
    'village': dict(sky=('#6ec0f8', '#b8e4ff', '#f4fbff'), far='#a0c8a0', mid='#8fd06a', near='#6ab84a',
                    ground='#5aa83e', sun=True, clouds=6, trees='round', houses=True),
    'glacier': dict(sky=('#4a90d8', '#a0d0f8', '#e8f8ff'), far='#b8d8f0', mid='#d8ecf8', near='#eef6fc',
                    ground='#dce8f4', sun=True, clouds=3, peaks=True, sea=('#5ab0e0', '#1a5a98'), trees=None),
    'oasis': dict(sky=('#ffc070', '#ffe0a8', '#fff6e0'), far='#e8c080', mid='#e0b070', near='#d8a05a',
                  ground='#c89048', sun=True, clouds=2, trees='palm', dunes=True, pond=True),
    'starsea': dict(sky=('#1a1040', '#3a2a7a', '#7a4a9a'), far='#3a2a6a', sea=('#4a3a8a', '#1a1440'), near='#2a2050',
                    ground='#1a1538', sun=False, moon=True, starsky=True, clouds=2, cloud_col='#8a7ab8', trees=None),
}

# play backgrounds 1..21
BG_THEMES = ['meadow', 'forest', 'beach', 'desert', 'alpine', 'snow', 'autumn', 'sunset', 'night', 'tropical',
             'canyon', 'terraces', 'savanna', 'lavender', 'blossom', 'volcano', 'mist', 'village', 'glacier', 'oasis',
             'starsea']

REGION_THEME = {'city': 'village', 'meadow': 'meadow', 'mediterranean': 'meadow', 'savanna': 'savanna', 'desert': 'desert',
                'snow': 'snow', 'garden': 'lavender', 'hills': 'terraces', 'blossom': 'blossom', 'jungle': 'tropical',
                'harbour': 'beach', 'island': 'beach', 'mountains': 'alpine', 'tropical': 'tropical'}


def _tree(doc, kind, x, y, h, rng):
    if kind == 'round':
        return round_tree(doc, x, y, h, rng.choice(['#5fb043', '#4f9a38', '#7ac24a']))
    if kind == 'autumn':
        return round_tree(doc, x, y, h, rng.choice(['#e8902a', '#d8602a', '#f0c03a', '#c8402a']))
    if kind == 'blossom':
        return round_tree(doc, x, y, h, rng.choice(['#ffb8d0', '#ff9ac0', '#ffd0e0']), '#6a3a2a')
    if kind == 'pine':
        return pine(x, y, h, rng.choice(['#2f7f46', '#3a8f4a', '#26703c']))
    if kind == 'snowpine':
        return pine(x, y, h, rng.choice(['#e8f2fa', '#d8e8f4']), '#6a5040')
    if kind == 'pinedark':
        return pine(x, y, h, '#1a2a3a', '#10181f')
    if kind == 'palm':
        return palm(x, y, h, rng.choice([-1, 1]))
    if kind == 'cactus':
        o = '#1f5a2a'
        f = '#4aa85a'
        return (rect(x - h * 0.08, y - h, h * 0.16, h, rx=h * 0.08, fill=f, stroke=o, stroke_width=1.4) +
                path('M%.1f %.1f h%.1f v%.1f' % (x - h * 0.08, y - h * 0.5, -h * 0.16, -h * 0.22), fill='none',
                     stroke=o, stroke_width=h * 0.12 + 2, stroke_linecap='round') +
                path('M%.1f %.1f h%.1f v%.1f' % (x - h * 0.08, y - h * 0.5, -h * 0.16, -h * 0.22), fill='none',
                     stroke=f, stroke_width=h * 0.12, stroke_linecap='round'))
    if kind == 'acacia':
        f = doc.rad([(0, '#8ab84a'), (1, '#4a7a2a')], cx=0.4, cy=0.3)
        return (path('M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f' % (x, y, x, y - h * 0.55, x, y - h * 0.45,
                                                                     x + h * 0.25, y - h * 0.7), stroke='#5a3a1a',
                     stroke_width=h * 0.06 + 1, stroke_linecap='round') +
                ellipse(x, y - h * 0.72, h * 0.55, h * 0.14, fill=f, stroke='#2f4a1a', stroke_width=1.4))
    return ''


def landscape(doc, theme, rng, horizon=420, detail=1.0, margin_trees=True):
    """Sky, sun or moon, clouds, far and near land; returns a list of parts."""
    t = THEMES[theme]
    p = [sky(doc, *t['sky'])]
    if t.get('starsky'):
        p.append(stars(rng, int(140 * detail), horizon))
    if t.get('moon'):
        p.append(moon(doc, rng.uniform(700, 900), rng.uniform(60, 120), 34))
    if t.get('sun') == 'low':
        p.append(sun(doc, rng.uniform(300, 700), horizon - 40, 46, '#fff0c0', '#ffd890'))
    elif t.get('sun'):
        p.append(sun(doc, rng.uniform(740, 940), rng.uniform(50, 110), 38))
    p.append(clouds(doc, rng, t.get('clouds', 3), 20, horizon - 160, t.get('cloud_col', '#ffffff')))
    if t.get('volcano'):
        d = 'M420 %d L520 %d Q540 %d 560 %d L660 %d Z' % (horizon + 20, horizon - 200, horizon - 212, horizon - 200,
                                                         horizon + 20)
        p.append(path(d, fill=doc.lin([(0, '#8a5a4a'), (1, '#5a3a3a')], 0, 0, 0, 1), stroke='#3a2020',
                      stroke_width=2))
        smoke = doc.rad([(0, '#c8c0c0', 0.8), (1, '#c8c0c0', 0)])
        for k in range(4):
            p.append(circle(540 + k * 24, horizon - 230 - k * 40, 30 + k * 12, fill=smoke))
    if t.get('mesas'):
        for k in range(3):
            x = rng.uniform(80, 900)
            w = rng.uniform(120, 220)
            hh = rng.uniform(90, 160)
            p.append(path(poly_d([(x, horizon + 20), (x + 18, horizon - hh), (x + w - 18, horizon - hh),
                                  (x + w, horizon + 20)]), fill=mix(t['far'], '#ffffff', 0.1), stroke=dark(t['far'], 0.4),
                          stroke_width=2, stroke_linejoin='round'))
    far_d, far_pts = ridge_d(rng, horizon - 40, 90 if t.get('peaks') else 50, 26 if t.get('peaks') else 40,
                             sharp=bool(t.get('peaks')))
    p.append(path(far_d, fill=doc.lin([(0, light(t['far'], 0.15)), (1, t['far'])], 0, 0, 0, 1)))
    if t.get('peaks'):
        p.append(snowcap(doc, far_pts, horizon - 80))
    if 'sea' in t:
        p.append(water(doc, horizon, t['sea'][0], t['sea'][1], rng, int(30 * detail)))
        if theme in ('beach', 'tropical', 'volcano'):
            d, _ = ridge_d(rng, horizon + 200, 20, 30, bottom=H + 10)
            p.append(path(d, fill=doc.lin([(0, t['near']), (1, t['ground'])], 0, 0, 0, 1)))
    else:
        if t.get('mistband'):
            p.append(rect(0, horizon - 60, W, 120, fill=doc.lin([(0, '#ffffff', 0), (0.5, '#ffffff', 0.7),
                                                               (1, '#ffffff', 0)], 0, 0, 0, 1)))
        mid_d, _ = ridge_d(rng, horizon + 40, 36, 40)
        p.append(path(mid_d, fill=doc.lin([(0, light(t['mid'], 0.1)), (1, t['mid'])], 0, 0, 0, 1)))
        if t.get('rows'):
            for k in range(14):
                y = horizon + 90 + k * 22
                p.append(path('M-10 %d Q512 %d 1034 %d' % (y, y - 30, y), fill='none', stroke=t['rows'],
                              stroke_width=8 + k, stroke_opacity=0.7))
        if t.get('terraces'):
            for k in range(12):
                y = horizon + 60 + k * 26
                p.append(path('M-10 %d Q300 %d 512 %d T1034 %d' % (y, y - 20, y, y), fill='none',
                              stroke=light(t['mid'], 0.35), stroke_width=3))
        near_d, near_pts = ridge_d(rng, horizon + 150, 30, 40)
        p.append(path(near_d, fill=doc.lin([(0, t['near']), (1, t['ground'])], 0, 0, 0, 1)))
        if t.get('dunes'):
            for k in range(3):
                d, _ = ridge_d(rng, horizon + 220 + k * 60, 26, 20)
                p.append(path(d, fill=mix(t['near'], t['ground'], k / 3.0), fill_opacity=0.9))
    if t.get('pond'):
        p.append(ellipse(512, horizon + 250, 260, 50, fill=doc.lin([(0, '#6ad0f0'), (1, '#2a8ac0')], 0, 0, 0, 1),
                         stroke='#1a5a80', stroke_width=2))
    if t.get('houses'):
        for k in range(5):
            x = rng.uniform(40, 980)
            y = horizon + rng.uniform(60, 120)
            s = rng.uniform(24, 36)
            p.append(rect(x - s / 2, y - s * 0.7, s, s * 0.7, fill='#f4ead8', stroke='#5a3a2a', stroke_width=1.4))
            p.append(path(poly_d([(x - s * 0.65, y - s * 0.7), (x, y - s * 1.2), (x + s * 0.65, y - s * 0.7)]),
                          fill=rng.choice(['#d8503a', '#c8602a', '#8a4a3a']), stroke='#5a2a1a', stroke_width=1.4))
    kind = t.get('trees')
    if kind and margin_trees:
        # trees stand at the sides and along the bottom, where the board does not cover them
        spots = []
        for k in range(int(7 * detail)):
            spots.append((rng.uniform(-10, 70), rng.uniform(horizon + 120, H - 10), rng.uniform(70, 130)))
            spots.append((rng.uniform(954, 1034), rng.uniform(horizon + 120, H - 10), rng.uniform(70, 130)))
        for k in range(int(12 * detail)):
            spots.append((rng.uniform(0, W), rng.uniform(H - 120, H + 20), rng.uniform(60, 110)))
        for k in range(int(10 * detail)):
            spots.append((rng.uniform(0, W), horizon + rng.uniform(10, 60), rng.uniform(24, 44)))
        for x, y, h in sorted(spots, key=lambda s: s[1]):
            p.append(_tree(doc, kind, x, y, h, rng))
    if t.get('flowers'):
        p.append(flowers(rng, int(60 * detail), H - 150, H - 6, t['flowers']))
    if t.get('snowfall'):
        p.append(''.join(circle(rng.uniform(0, W), rng.uniform(0, H), rng.uniform(1.2, 3), fill='#ffffff',
                                fill_opacity=0.8) for _ in range(int(120 * detail))))
    return p


def play_background_svg(n):
    theme = BG_THEMES[(n - 1) % len(BG_THEMES)]
    rng = rng_for('bg', n)
    doc = Doc(W, H)
    doc.add(*landscape(doc, theme, rng, horizon=rng.uniform(330, 400)))
    return doc.svg()


def station_background_svg(i):
    name, lon, lat, fn, region = LM.STATIONS[i]
    theme = REGION_THEME[region]
    rng = rng_for('station', i)
    doc = Doc(W, H)
    doc.add(*landscape(doc, theme, rng, horizon=470, detail=0.7))
    # the landmark, large, on the right; a soft glow behind it
    glow = doc.rad([(0, '#ffffff', 0.55), (1, '#ffffff', 0)])
    doc.add(ellipse(760, 420, 300, 260, fill=glow))
    doc.add(ellipse(760, 694, 230, 28, fill='#000000', fill_opacity=0.18))
    doc.add(g(fn(doc), transform='translate(760 700) scale(2.5) translate(-100 -190)'))
    return doc.svg()


# --- intro and outro --------------------------------------------------------------------------------

PANORAMA = [(14, 108, 1.15), (5, 300, 1.05), (4, 512, 1.25), (0, 724, 1.2), (13, 914, 1.05)]
PANORAMA_BACK = [(3, 205, 0.7), (10, 410, 0.62), (9, 618, 0.62), (8, 820, 0.68)]
GROUND_Y = 640


def _panorama_land(doc, rng, theme, night=False):
    p = landscape(doc, theme, rng, horizon=520, detail=0.8, margin_trees=False)
    return p


def _place(doc, art, x, s, y=GROUND_Y):
    return g(art, transform='translate(%s %s) scale(%s) translate(-100 -190)' % (fmt(float(x)), fmt(float(y)),
                                                                              fmt(float(s))))


def _ground_band(doc, night=False):
    top = '#6ab84a' if not night else '#1a2a40'
    bottom = '#3f8a34' if not night else '#0f1a2a'
    return path('M0 %d Q256 %d 512 %d T1024 %d V768 H0 Z' % (GROUND_Y - 8, GROUND_Y - 22, GROUND_Y - 8, GROUND_Y - 8),
                fill=doc.lin([(0, top), (1, bottom)], 0, 0, 0, 1))


def panorama_svg(kind):
    """kind: 'menu' bright and whole, 'night' dark and whole, 'day' after the earthquake."""
    rng = rng_for('pano', kind)
    doc = Doc(W, H)
    theme = {'menu': 'meadow', 'night': 'night', 'day': 'meadow'}[kind]
    doc.add(*_panorama_land(doc, rng, theme))
    night = kind == 'night'
    for idx, x, s in PANORAMA_BACK:
        art = LM.STATIONS[idx][3](doc)
        if night:
            doc.add(g(_place(doc, art, x, s, GROUND_Y - 30), opacity='0.55'))
        elif kind == 'day':
            doc.add(_place(doc, LM.ruined(doc, LM.STATIONS[idx][3], 120, idx), x, s, GROUND_Y - 30))
        else:
            doc.add(_place(doc, art, x, s, GROUND_Y - 30))
    doc.add(_ground_band(doc, night))
    for idx, x, s in PANORAMA:
        if kind == 'day':
            doc.add(_place(doc, LM.ruined(doc, LM.STATIONS[idx][3], 105, idx + 50), x, s))
        else:
            doc.add(_place(doc, LM.STATIONS[idx][3](doc), x, s))
    if night:
        doc.add(rect(0, 0, W, H, fill='#0a1030', fill_opacity=0.35))
        for idx, x, s in PANORAMA:
            for k in range(4):
                doc.add(circle(x + rng.uniform(-20, 20) * s, GROUND_Y - rng.uniform(30, 90) * s, 2.2,
                               fill='#ffe88a', fill_opacity=0.9))
    if kind == 'day':
        # builders' cranes: the player is about to rebuild
        for x, h in ((200, 300), (830, 260)):
            y0 = GROUND_Y
            doc.add(path('M%d %d V%d M%d %d H%d M%d %d L%d %d' % (x, y0, y0 - h, x - 40, y0 - h, x + 150, x + 120,
                                                                   y0 - h, x + 120, y0 - h + 80),
                         stroke='#3a2a10', stroke_width=9, fill='none', stroke_linecap='round'))
            doc.add(path('M%d %d V%d M%d %d H%d M%d %d L%d %d' % (x, y0, y0 - h, x - 40, y0 - h, x + 150, x + 120,
                                                                   y0 - h, x + 120, y0 - h + 80),
                         stroke='#f2b42a', stroke_width=5, fill='none', stroke_linecap='round'))
            doc.add(rect(x + 110, y0 - h + 80, 20, 14, fill='#c8502a', stroke='#3a2a10', stroke_width=2))
        dust = doc.rad([(0, '#e8dcc8', 0.5), (1, '#e8dcc8', 0)])
        doc.add(ellipse(512, GROUND_Y - 20, 520, 60, fill=dust))
    return doc.svg()


OUTRO_LAYERS = {
    'o_easter_rebuilt': (14, False), 'o_selimiye_rebuilt': (5, False), 'o_pisa_rebuilt': (4, False),
    'o_bigben_rebuilt': (0, False), 'o_sydney_rebuilt': (13, False),
    'o_pisa_collapsed': (4, True), 'o_bigben_collapsed': (0, True),
}


def outro_panorama_svg():
    """The outro's base picture: the panorama with the five places still empty."""
    rng = rng_for('pano', 'outro')
    doc = Doc(W, H)
    doc.add(*_panorama_land(doc, rng, 'sunset'))
    for idx, x, s in PANORAMA_BACK:
        doc.add(_place(doc, LM.STATIONS[idx][3](doc), x, s, GROUND_Y - 30))
    doc.add(_ground_band(doc))
    for idx, x, s in PANORAMA:
        doc.add(ellipse(x, GROUND_Y + 2, 70 * s, 10 * s, fill='#000000', fill_opacity=0.2))
    doc.add(rect(0, 0, W, H, fill='#ff9a5a', fill_opacity=0.08))
    return doc.svg()


def outro_layer_svg(name):
    """One landmark of the outro on its own, at its place on the panorama, on a transparent picture."""
    idx, broken = OUTRO_LAYERS[name]
    x, s = next((px, ps) for i, px, ps in PANORAMA if i == idx)
    doc = Doc(W, H)
    if broken:
        doc.add(_place(doc, LM.ruined(doc, LM.STATIONS[idx][3], 96, 'outro%d' % idx), x, s))
    else:
        glow = doc.rad([(0, '#fff6c0', 0.5), (1, '#fff6c0', 0)])
        doc.add(ellipse(x, GROUND_Y - 110 * s, 120 * s, 140 * s, fill=glow))
        doc.add(_place(doc, LM.STATIONS[idx][3](doc), x, s))
        doc.add(path(sparkle_d(x + 60 * s, GROUND_Y - 170 * s, 14), fill='#ffffff'))
    return doc.svg()


def black_svg():
    doc = Doc(W, H)
    doc.add(rect(0, 0, W, H, fill='#000000'))
    return doc.svg()


def building_icon_svg(i, size=240):
    """The landmark on a round badge: sky, ground and a gold rim."""
    name, lon, lat, fn, region = LM.STATIONS[i]
    theme = THEMES[REGION_THEME[region]]
    doc = Doc(size, size, (0, 0, 240, 240))
    skyf = doc.lin([(0, theme['sky'][0]), (1, theme['sky'][2])], 0, 0, 0, 1)
    rim = doc.lin([(0, '#fff2b0'), (0.5, '#e9b44a'), (1, '#8a5a18')], 0, 0, 1, 1)
    clip = doc.clip(circle(120, 120, 104))
    ground = doc.lin([(0, theme.get('near', '#6ab84a')), (1, theme.get('ground', '#4f9a38'))], 0, 0, 0, 1)
    doc.add(circle(122, 126, 116, fill='#000000', fill_opacity=0.25),
            circle(120, 120, 116, fill=rim, stroke='#4a2c0c', stroke_width=3),
            g(circle(120, 120, 104, fill=skyf),
              circle(178, 62, 16, fill='#fff6c0', fill_opacity=0.9),
              path('M0 196 Q120 176 240 196 V240 H0 Z', fill=ground),
              g(fn(doc), transform='translate(120 202) scale(0.86) translate(-100 -190)'),
              clip_path=clip),
            circle(120, 120, 104, fill='none', stroke='#4a2c0c', stroke_width=3),
            path('M44 70 A90 90 0 0 1 120 28', fill='none', stroke='#ffffff', stroke_opacity=0.5, stroke_width=6,
                 stroke_linecap='round'))
    return doc.svg()
