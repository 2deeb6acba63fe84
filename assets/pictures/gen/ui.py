"""Interface pieces for the layout scripts: logo, dialog frames, buttons, sliders, check boxes, the text
field, the play window's bars and the application icon."""
import math
from .kit import (Doc, path, rect, circle, ellipse, g, poly_d, rrect_d, sparkle_d, rounded_star_d, highlight, light,
                  dark, mix, fmt)
from . import font
from . import items as IT
from . import geo

INK = '#4a2c12'

# button looks by state: (top, bottom, lip, outline, text-area shine)
STATES = {
    'normal': ('#ffd36a', '#f59a1e', '#b8600a', INK),
    'hover': ('#ffe79a', '#ffb43a', '#c8700e', INK),
    'pressed': ('#f0a830', '#d8780e', '#a04e06', INK),
    'disabled': ('#d8d4cc', '#aaa49a', '#7a756c', '#4a4640'),
}


def _pill(doc, w, h, state, r=None):
    top, bottom, lip, ol = STATES[state]
    r = h / 2 if r is None else r
    dy = 3 if state == 'pressed' else 0
    lipd = 5 if state != 'pressed' else 2
    body = doc.lin([(0, top), (1, bottom)], 0, 0, 0, 1)
    parts = [path(rrect_d(2, 3 + lipd, w - 4, h - 6 - lipd + 1, r - 1), fill='#000000', fill_opacity=0.22),
             path(rrect_d(2, 2 + dy, w - 4, h - 6 - lipd + lipd, r - 1), fill=lip, stroke=ol, stroke_width=2),
             path(rrect_d(2, 2 + dy, w - 4, h - 6 - lipd, r - 1), fill=body, stroke=ol, stroke_width=2),
             path(rrect_d(8, 5 + dy, w - 16, (h - 6 - lipd) * 0.42, max(2, r - 5)), fill='#ffffff',
                  fill_opacity=0.45 if state != 'disabled' else 0.25)]
    return parts


def button_svg(w, h, state, r=None):
    doc = Doc(w, h)
    doc.add(*_pill(doc, w, h, state, r))
    return doc.svg()


ICONS = ('pause', 'restart', 'info', 'shop', 'close', 'arrow_left', 'arrow_right', 'menu', 'play')


def _glyph(kind, s):
    """White symbol with a dark outline in a 56 x 56 box."""
    c = 27
    if kind == 'pause':
        d = 'M19 17 H25 V37 H19 Z M31 17 H37 V37 H31 Z'
    elif kind == 'play':
        d = 'M21 15 L39 27 L21 39 Z'
    elif kind == 'close':
        d = 'M19 15 L28 24 L37 15 L41 19 L32 28 L41 37 L37 41 L28 32 L19 41 L15 37 L24 28 L15 19 Z'
        return [path(d, fill=INK, stroke=INK, stroke_width=5, stroke_linejoin='round'), path(d, fill='#ffffff')]
    elif kind == 'arrow_left':
        d = 'M14 27 L30 13 V21 H41 V33 H30 V41 Z'
    elif kind == 'arrow_right':
        d = 'M42 27 L26 13 V21 H15 V33 H26 V41 Z'
    elif kind == 'menu':
        d = 'M16 17 H40 V22 H16 Z M16 25 H40 V30 H16 Z M16 33 H40 V38 H16 Z'
    elif kind == 'info':
        return [circle(28, 16, 4.5, fill='#ffffff', stroke=INK, stroke_width=2.5),
                path('M23 23 H31 V37 H34 V41 H22 V37 H25 V27 H23 Z', fill='#ffffff', stroke=INK, stroke_width=2.5,
                     stroke_linejoin='round')]
    elif kind == 'restart':
        arc = 'M38 29 A11 11 0 1 1 33 18'
        return [path(arc, fill='none', stroke=INK, stroke_width=9, stroke_linecap='round'),
                path(arc, fill='none', stroke='#ffffff', stroke_width=4.5, stroke_linecap='round'),
                path('M29 11 L40 16 L31 24 Z', fill='#ffffff', stroke=INK, stroke_width=2.2, stroke_linejoin='round')]
    elif kind == 'shop':
        return [path('M12 16 H18 L23 34 H38 L42 21 H20', fill='none', stroke=INK, stroke_width=7.5,
                     stroke_linejoin='round', stroke_linecap='round'),
                path('M12 16 H18 L23 34 H38 L42 21 H20', fill='none', stroke='#ffffff', stroke_width=3.5,
                     stroke_linejoin='round', stroke_linecap='round'),
                circle(25, 40, 3.5, fill='#ffffff', stroke=INK, stroke_width=2),
                circle(36, 40, 3.5, fill='#ffffff', stroke=INK, stroke_width=2)]
    else:
        raise KeyError(kind)
    return [path(d, fill='#ffffff', stroke=INK, stroke_width=2.6, stroke_linejoin='round')]


def icon_button_svg(kind, state, size=56):
    doc = Doc(size, size, (0, 0, 56, 56))
    top, bottom, lip, ol = STATES[state]
    dy = 2 if state == 'pressed' else 0
    body = doc.rad([(0, top), (1, bottom)], cx=0.4, cy=0.3, r=0.7)
    parts = [circle(28, 30, 25, fill='#000000', fill_opacity=0.22),
             circle(28, 28 + dy, 25, fill=lip, stroke=ol, stroke_width=2),
             circle(28, 26 + dy, 24, fill=body, stroke=ol, stroke_width=2),
             ellipse(28, 15 + dy, 15, 7, fill='#ffffff', fill_opacity=0.4)]
    glyph = _glyph(kind, 1)
    op = '0.55' if state == 'disabled' else '1'
    parts.append(g(*glyph, transform='translate(0 %d)' % (dy - 1), opacity=op))
    doc.add(*parts)
    return doc.svg()


def weapon_slot_svg(state, size=80):
    """The round socket a power-up icon sits in (the icon is 64 x 64 and goes on top, centred)."""
    doc = Doc(size, size, (0, 0, 80, 80))
    rim = {'normal': ('#fff0b0', '#e0a23a', '#8a5418'), 'hover': ('#ffffff', '#ffd050', '#a86a18'),
           'pressed': ('#e8c070', '#b8801a', '#6a4010'), 'disabled': ('#e0dcd4', '#a8a298', '#6a655c')}[state]
    f = doc.lin([(0, rim[0]), (0.5, rim[1]), (1, rim[2])], 0, 0, 1, 1)
    parts = [circle(40, 42, 38, fill='#000000', fill_opacity=0.25),
             circle(40, 40, 38, fill=f, stroke=INK, stroke_width=2),
             circle(40, 40, 33, fill='#2a1a0a', fill_opacity=0.55)]
    if state == 'hover':
        parts.insert(0, circle(40, 40, 40, fill=doc.rad([(0.8, '#fff6a0', 0.8), (1, '#fff6a0', 0)])))
    doc.add(*parts)
    return doc.svg()


def weapon_armed_svg():
    """A bright ring round a power-up's socket (80 x 80 in the middle of 96 x 96): it waits for its target."""
    doc = Doc(96, 96, (0, 0, 96, 96))
    glow = doc.rad([(0.72, '#fff6a0', 0), (0.86, '#ffe24a', 0.95), (1, '#ffb020', 0)])
    doc.add(circle(48, 48, 48, fill=glow),
            circle(48, 48, 41, fill='none', stroke='#fffbe0', stroke_width=3),
            circle(48, 48, 44.5, fill='none', stroke='#e07a10', stroke_width=1.5))
    return doc.svg()


def weapon_locked_svg():
    doc = Doc(80, 80, (0, 0, 80, 80))
    body = doc.lin([(0, '#e8ecf0'), (1, '#8a929c')], 0, 0, 0, 1)
    doc.add(circle(40, 40, 33, fill='#1a1a1a', fill_opacity=0.55),
            path('M30 38 V30 A10 10 0 0 1 50 30 V38', fill='none', stroke=INK, stroke_width=7),
            path('M30 38 V30 A10 10 0 0 1 50 30 V38', fill='none', stroke='#c8ccd2', stroke_width=3.5),
            path(rrect_d(24, 37, 32, 24, 5), fill=body, stroke=INK, stroke_width=2.4),
            circle(40, 47, 3.2, fill=INK), path('M40 48 V54', stroke=INK, stroke_width=2.6, stroke_linecap='round'))
    return doc.svg()


def weapon_charge_svg():
    doc = Doc(26, 26)
    f = doc.rad([(0, '#d0ffb0'), (0.6, '#4fc83a'), (1, '#2a8a24')], cx=0.38, cy=0.35)
    doc.add(circle(13, 13, 12, fill=f, stroke='#1f4a14', stroke_width=1.8),
            path(font.text_d('1', 13, 18.5, 15), fill='#ffffff', stroke='#1f4a14', stroke_width=0.6))
    return doc.svg()


def _parchment(doc, w, h, r=26):
    fill = doc.lin([(0, '#fffaf0'), (0.5, '#fbefd6'), (1, '#f1ddb4')], 0, 0, 0, 1)
    rim = doc.lin([(0, '#fff2b8'), (0.5, '#e2a840'), (1, '#9a6218')], 0, 0, 1, 1)
    return [path(rrect_d(6, 10, w - 8, h - 12, r), fill='#000000', fill_opacity=0.25),
            path(rrect_d(2, 2, w - 8, h - 10, r), fill=rim, stroke=INK, stroke_width=2.5),
            path(rrect_d(12, 12, w - 28, h - 30, r - 8), fill=fill, stroke=dark('#e2a840', 0.35), stroke_width=1.6),
            path(rrect_d(20, 16, w - 44, 14, 7), fill='#ffffff', fill_opacity=0.5)]


def dialog_svg(w, h):
    doc = Doc(w, h)
    parts = _parchment(doc, w, h)
    for x, y in ((12, 12), (w - 22, 12), (12, h - 24), (w - 22, h - 24)):
        parts.append(path(sparkle_d(x + 3, y + 3, 7), fill='#fff6c8', stroke='#9a6218', stroke_width=1))
    doc.add(*parts)
    return doc.svg()


def ribbon_svg(w=420, h=70):
    doc = Doc(w, h)
    f = doc.lin([(0, '#ff8a6a'), (0.5, '#e84a3a'), (1, '#a8201a')], 0, 0, 0, 1)
    tail = doc.lin([(0, '#c83a2a'), (1, '#7a140e')], 0, 0, 0, 1)
    doc.add(path(poly_d([(4, 22), (44, 22), (44, 62), (4, 62), (18, 42)]), fill=tail, stroke=INK, stroke_width=2,
                 stroke_linejoin='round'),
            path(poly_d([(w - 4, 22), (w - 44, 22), (w - 44, 62), (w - 4, 62), (w - 18, 42)]), fill=tail, stroke=INK,
                 stroke_width=2, stroke_linejoin='round'),
            path(rrect_d(30, 8, w - 60, 48, 10), fill=f, stroke=INK, stroke_width=2.5),
            path(rrect_d(38, 12, w - 76, 12, 6), fill='#ffffff', fill_opacity=0.35))
    return doc.svg()


def panel_svg(w, h):
    """A translucent dark plate for texts over pictures."""
    doc = Doc(w, h)
    doc.add(path(rrect_d(1, 1, w - 2, h - 2, 18), fill='#1a1008', fill_opacity=0.55, stroke='#f2c86a',
                 stroke_opacity=0.8, stroke_width=2))
    return doc.svg()


def board_panel_svg():
    """The soft darker plate the play window stretches under its board (a nine-slice with 24 px corners), so the
    items stay readable on any background: a few layers, lighter towards the edge."""
    doc = Doc(64, 64)
    for k, op in enumerate((0.07, 0.07, 0.08, 0.10)):
        ins = 2 + k * 4
        doc.add(path(rrect_d(ins, ins, 64 - 2 * ins, 64 - 2 * ins, 22 - k * 3), fill='#0a1420', fill_opacity=op))
    return doc.svg()


def slider_track_svg():
    doc = Doc(260, 22)
    f = doc.lin([(0, '#6a4a2a'), (1, '#a8804a')], 0, 0, 0, 1)
    doc.add(path(rrect_d(2, 4, 256, 14, 7), fill=f, stroke=INK, stroke_width=2),
            path(rrect_d(6, 13, 248, 3, 1.5), fill='#ffffff', fill_opacity=0.25))
    return doc.svg()


def slider_fill_svg():
    doc = Doc(260, 22)
    f = doc.lin([(0, '#c8ff8a'), (1, '#3aa82a')], 0, 0, 0, 1)
    doc.add(path(rrect_d(4, 6, 252, 10, 5), fill=f),
            path(rrect_d(8, 7, 244, 3, 1.5), fill='#ffffff', fill_opacity=0.5))
    return doc.svg()


def slider_knob_svg(hover=False):
    doc = Doc(32, 32)
    f = doc.rad([(0, '#ffffff'), (0.5, '#ffe07a' if hover else '#ffd050'), (1, '#d8860e')], cx=0.38, cy=0.35)
    doc.add(circle(16, 17.5, 13.5, fill='#000000', fill_opacity=0.25),
            circle(16, 16, 13.5, fill=f, stroke=INK, stroke_width=2),
            circle(16, 16, 5, fill='none', stroke=dark('#d8860e', 0.3), stroke_width=1.6))
    return doc.svg()


def checkbox_svg(on, hover=False):
    doc = Doc(36, 36)
    f = doc.lin([(0, '#ffffff'), (1, '#f4e6c8' if not hover else '#fff2c0')], 0, 0, 0, 1)
    parts = [path(rrect_d(3, 5, 30, 30, 7), fill='#000000', fill_opacity=0.22),
             path(rrect_d(3, 3, 30, 30, 7), fill=f, stroke=INK, stroke_width=2.2)]
    if hover:
        parts.append(path(rrect_d(5, 5, 26, 26, 6), fill='none', stroke='#ffb43a', stroke_width=2))
    if on:
        tick = 'M9 18 L15 25 L28 9'
        parts += [path(tick, fill='none', stroke=INK, stroke_width=7, stroke_linecap='round', stroke_linejoin='round'),
                  path(tick, fill='none', stroke='#4fc83a', stroke_width=4, stroke_linecap='round',
                       stroke_linejoin='round')]
    doc.add(*parts)
    return doc.svg()


def textfield_svg():
    doc = Doc(320, 46)
    f = doc.lin([(0, '#f4ead6'), (1, '#ffffff')], 0, 0, 0, 1)
    doc.add(path(rrect_d(2, 2, 316, 42, 12), fill=f, stroke=INK, stroke_width=2.2),
            path(rrect_d(6, 5, 308, 6, 3), fill='#000000', fill_opacity=0.08))
    return doc.svg()


# The loading bar's groove: the game fills it from the left between the groove and the frame.
LOADING_GROOVE = (10, 9, 420, 22)


def loading_bar_svg():
    """The frame drawn over the bar: a brass rim with the groove left open, and a soft gloss over the fill."""
    doc = Doc(440, 40)
    rim = doc.lin([(0, '#fff2b8'), (0.5, '#e2a840'), (1, '#9a6218')], 0, 0, 0, 1)
    gx, gy, gw, gh = LOADING_GROOVE
    doc.add(path(rrect_d(2, 2, 436, 36, 18) + ' ' + rrect_d(gx, gy, gw, gh, 11), fill=rim, fill_rule='evenodd',
                 stroke=INK, stroke_width=2),
            path(rrect_d(gx + 4, gy + 2, gw - 8, 6, 3), fill='#ffffff', fill_opacity=0.35))
    return doc.svg()


def loading_groove_svg():
    """The empty groove under the bar."""
    doc = Doc(440, 40)
    gx, gy, gw, gh = LOADING_GROOVE
    doc.add(path(rrect_d(gx - 2, gy - 2, gw + 4, gh + 4, 12), fill='#2a1a0a'),
            path(rrect_d(gx, gy + gh - 6, gw, 5, 2.5), fill='#ffffff', fill_opacity=0.08))
    return doc.svg()


def loading_plate_svg(w, h):
    """The light plate that carries "Loading..." and the bar over the busy picture behind them."""
    doc = Doc(w, h)
    f = doc.lin([(0, '#fffaf0'), (1, '#f1dfb8')], 0, 0, 0, 1)
    doc.add(path(rrect_d(2, 2, w - 4, h - 4, 22), fill=f, fill_opacity=0.94, stroke=INK, stroke_width=2),
            path(rrect_d(10, 6, w - 20, 14, 7), fill='#ffffff', fill_opacity=0.5))
    return doc.svg()


# --- play window and world map bars ---------------------------------------------------------------

LABEL_X = (50, 260, 471, 680, 883)


def top_bar_svg():
    """Strip behind the five point labels (labels at y 15, 130 x 30, at the x positions above); each plaque
    leaves 36 px on its left for the resource picture."""
    doc = Doc(1024, 62)
    band = doc.lin([(0, '#8a5a2a'), (1, '#5a3418')], 0, 0, 0, 1)
    plaque = doc.lin([(0, '#fffaf0'), (1, '#f1ddb4')], 0, 0, 0, 1)
    parts = [path('M0 0 H1024 V46 Q512 64 0 46 Z', fill=band),
             path('M0 46 Q512 64 1024 46', fill='none', stroke='#f2c86a', stroke_width=3),
             rect(0, 0, 1024, 6, fill='#ffffff', fill_opacity=0.12)]
    for x in LABEL_X:
        x0 = x - 38
        w = min(176, 1020 - x0)
        parts.append(path(rrect_d(x0, 9, w, 36, 18), fill='#2a1608', fill_opacity=0.6))
        parts.append(path(rrect_d(x0 + 1, 10, w - 2, 33, 16), fill=plaque, stroke=INK, stroke_width=1.6))
        parts.append(circle(x0 + 17, 26.5, 15, fill='#ffffff', fill_opacity=0.6, stroke=dark('#e2a840', 0.2),
                            stroke_width=1.2))
    doc.add(*parts)
    return doc.svg()


def bottom_bar_svg():
    """Strip along the bottom of the play window for the power-up buttons; round socket at the left for the
    globe timer (globe picture centred at (88, 670))."""
    doc = Doc(1024, 176)
    band = doc.lin([(0, '#8a5a2a'), (1, '#4a2a12')], 0, 0, 0, 1)
    doc.add(path('M0 40 Q512 10 1024 40 V176 H0 Z', fill=band),
            path('M0 40 Q512 10 1024 40', fill='none', stroke='#f2c86a', stroke_width=3),
            circle(88, 78, 84, fill='#2a1608', fill_opacity=0.55),
            circle(88, 78, 84, fill='none', stroke='#f2c86a', stroke_width=3))
    for k in range(8):
        x = 250 + k * 92
        doc.add(circle(x, 92, 42, fill='#2a1608', fill_opacity=0.45))
    return doc.svg()


def lock_svg():
    """Shown over the point labels once the time has run out."""
    doc = Doc(34, 40)
    body = doc.lin([(0, '#ffe680'), (0.5, '#f1b823'), (1, '#b87a08')], 0, 0, 0, 1)
    doc.add(path('M9 18 V12 A8 8 0 0 1 25 12 V18', fill='none', stroke=INK, stroke_width=6.5),
            path('M9 18 V12 A8 8 0 0 1 25 12 V18', fill='none', stroke='#d6dbe2', stroke_width=3),
            path(rrect_d(3, 16, 28, 22, 5), fill=body, stroke=INK, stroke_width=2),
            circle(17, 25, 3, fill=INK), path('M17 26 V32', stroke=INK, stroke_width=2.6, stroke_linecap='round'))
    return doc.svg()


def info_bar_svg():
    """The world map's bottom bar: resource totals on the left, the station and its six levels in the middle, the
    place of Play and Start over on the right. The top edge is straight and the bar opaque, so a station dot that
    goes under it is hidden whole, never cut."""
    doc = Doc(1024, 150)
    band = doc.lin([(0, '#8a5a2a'), (1, '#4a2a12')], 0, 0, 0, 1)
    plaque = doc.lin([(0, '#fffaf0'), (1, '#f1ddb4')], 0, 0, 0, 1)
    parts = [rect(0, 0, 1024, 150, fill=band),
             path('M0 1.5 H1024', fill='none', stroke='#f2c86a', stroke_width=3),
             path('M0 5.5 H1024', fill='none', stroke='#ffffff', stroke_opacity=0.18, stroke_width=1.5)]
    for k in range(5):
        x = 14 if k < 3 else 172
        y = 14 + (k % 3) * 38 if k < 3 else 14 + (k - 3) * 38
        parts.append(path(rrect_d(x, y, 150, 32, 16), fill=plaque, stroke=INK, stroke_width=1.6))
        parts.append(circle(x + 16, y + 16, 13, fill='#ffffff', fill_opacity=0.6))
    for x, w in ((336, 444), (788, 228)):
        parts.append(path(rrect_d(x, 10, w, 130, 18), fill='#2a1608', fill_opacity=0.55, stroke='#f2c86a',
                          stroke_width=1.6))
    for k in range(6):
        parts.append(path(rrect_d(342 + k * 73, 62, 68, 70, 10), fill=plaque, stroke=INK, stroke_width=1.4))
    doc.add(*parts)
    return doc.svg()


# --- logo and application icon --------------------------------------------------------------------

def _globe(doc, cx, cy, r):
    sea = doc.rad([(0, '#9ae8ff'), (0.55, '#2d9be0'), (1, '#0f4f99')], cx=0.38, cy=0.35, r=0.7)
    landf = doc.lin([(0, '#9be36a'), (1, '#3f9a3a')], 0, 0, 0, 1)
    clip = doc.clip(circle(cx, cy, r))
    return g(circle(cx, cy, r + r * 0.08, fill='#4a2c12'),
             g(circle(cx, cy, r, fill=sea),
               path(geo.rings_d(geo.globe_rings(10, 25, r, cx, cy)), fill=landf, stroke='#2a6b2a',
                    stroke_width=max(0.6, r / 60), fill_rule='evenodd'),
               clip_path=clip),
             ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.38, r * 0.22, fill='#ffffff', fill_opacity=0.5,
                     transform='rotate(-30 %s %s)' % (fmt(cx - r * 0.35), fmt(cy - r * 0.45))))


def logo_svg():
    text = 'Veltrana'
    size = 104
    base = 168
    tx = 128
    tw = font.text_width(text, size, spacing=2)
    W, H = int(tx + tw + 40), 230
    doc = Doc(W, H)
    d = font.text_d(text, tx, base, size, 'start', spacing=2)
    fill = doc.lin([(0, '#fff6b0'), (0.45, '#ffc62a'), (1, '#f0780e')], 0, 0, 0, 1)
    ring = doc.lin([(0, '#fff2b0'), (1, '#c8861a')], 0, 0, 1, 1)
    parts = [path(font.text_d(text, tx + 4, base + 8, size, 'start', spacing=2), fill='#000000',
                  fill_opacity=0.3, stroke='#000000', stroke_opacity=0.3, stroke_width=16, stroke_linejoin='round'),
             path(d, fill='#ffffff', stroke='#ffffff', stroke_width=22, stroke_linejoin='round'),
             path(d, fill=INK, stroke=INK, stroke_width=12, stroke_linejoin='round'),
             path(d, fill=fill, stroke=fill, stroke_width=3, stroke_linejoin='round'),
             _globe(doc, 66, 120, 54),
             path('M8 134 A62 24 -18 0 0 128 98', fill='none', stroke=ring, stroke_width=6, stroke_linecap='round'),
             path(sparkle_d(W - 24, 52, 20), fill='#ffffff'),
             path(sparkle_d(W - 56, 204, 11), fill='#fff6b0')]
    # the four resources dancing on top of the name
    for k, name in enumerate(('food_l1', 'money_l2', 'stone_l1', 'wood_l1')):
        x = tx + 60 + k * (tw - 120) / 3.0
        parts.append(g(IT.item_group(doc, name), transform='translate(%s %d) scale(0.5)' % (fmt(x - 25), 14 + (k % 2) * 8)))
    doc.add(*parts)
    return doc.svg()


def app_icon_svg(size=256):
    doc = Doc(size, size, (0, 0, 256, 256))
    bg = doc.lin([(0, '#7ad0ff'), (1, '#2a70c8')], 0, 0, 0, 1)
    doc.add(path(rrect_d(8, 8, 240, 240, 54), fill=bg, stroke=INK, stroke_width=6),
            path(rrect_d(20, 16, 216, 80, 40), fill='#ffffff', fill_opacity=0.25),
            _globe(doc, 128, 132, 78),
            g(IT.item_group(doc, 'food_l1'), transform='translate(140 132) scale(0.95)'),
            g(IT.item_group(doc, 'money_l3'), transform='translate(18 140) scale(0.8)'),
            path(sparkle_d(206, 54, 20), fill='#ffffff'))
    return doc.svg()


# --- cursors ----------------------------------------------------------------------------------------
# The pointing tip of every cursor is at pixel (1, 1): the cursor is drawn from its top-left corner.

ARROW = 'M1.5 1.5 L1.5 29 L8.5 22.5 L13.5 34 L19.5 31.2 L14.6 20.4 L24.5 20.4 Z'


def cursor_svg(kind):
    doc = Doc(40, 40)
    if kind == 'menu':
        f = doc.lin([(0, '#fff6c0'), (1, '#f2a82a')], 0, 0, 1, 1)
        doc.add(path(ARROW, fill='#000000', fill_opacity=0.3, transform='translate(2 2)'),
                path(ARROW, fill=f, stroke=INK, stroke_width=2, stroke_linejoin='round'),
                path('M4 6 L4 20', stroke='#ffffff', stroke_opacity=0.8, stroke_width=1.6, stroke_linecap='round'))
    elif kind == 'game':
        f = doc.lin([(0, '#ffffff'), (1, '#a8dcff')], 0, 0, 1, 1)
        doc.add(path(ARROW, fill='#000000', fill_opacity=0.3, transform='translate(2 2)'),
                path(ARROW, fill=f, stroke='#12406a', stroke_width=2, stroke_linejoin='round'),
                path(sparkle_d(28, 30, 7), fill='#ffd23a', stroke='#8a5a06', stroke_width=1))
    else:
        wood = doc.lin([(0, '#8a4a9a'), (1, '#3a1a4a')], 0, 0, 1, 1)
        star = doc.lin([(0, '#ffffff'), (1, '#ffd23a')], 0, 0, 0, 1)
        doc.add(path('M12 12 L36 36', stroke='#000000', stroke_opacity=0.3, stroke_width=7, stroke_linecap='round',
                     transform='translate(2 2)'),
                path('M12 12 L35 35', stroke='#2a0a30', stroke_width=7, stroke_linecap='round'),
                path('M12 12 L35 35', stroke=wood, stroke_width=4, stroke_linecap='round'),
                path('M29 29 L35 35', stroke='#ffd23a', stroke_width=4, stroke_linecap='round'),
                path(rounded_star_d(8, 8, 9, 4, 5, -135, 0.15), fill=star, stroke='#8a3a06', stroke_width=1.4,
                     stroke_linejoin='round'),
                path('M1.5 1.5 L6 4 L4 6 Z', fill='#ff5a3a', stroke='#8a1a06', stroke_width=1))
    return doc.svg()
