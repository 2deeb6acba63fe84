"""The world map picture, its station dots and the intro's map picture."""
import math
from .kit import (Doc, path, rect, circle, ellipse, g, poly_d, smooth_d, rrect_d, sparkle_d, rounded_star_d, light,
                  dark, mix, fmt, rng_for)
from . import geo
from . import landmarks as LM

MW, MH = geo.MAP_W, geo.MAP_H

# Where each station's dot stands on the map, as (longitude, latitude): on its landmark's own country, moved from
# the landmark's true place by at most 35 picture pixels. The map's view centres the selected station (its x kept
# within 70..950, its y never limited) and lets every other dot fall where it will; the dots stand where, whichever
# station is selected, none of them rests half off the screen, half under the info bar or under a button. The
# world map test checks the resting views; a station moved here needs that test to pass again.
DOT_PLACES = [
    (-0.56, 54.17),      # 0 London
    (-0.01, 40.25),      # 1 Barcelona
    (-4.75, 13.89),      # 2 Djenne
    (29.87, 25.95),      # 3 Giza
    (9.78, 45.24),       # 4 Pisa
    (29.91, 37.23),      # 5 Edirne
    (38.19, 55.51),      # 6 Moscow
    (55.14, 24.54),      # 7 Dubai
    (78.2, 26.64),       # 8 Agra
    (115.8, 37.13),      # 9 Great Wall
    (136.12, 36.01),     # 10 Himeji
    (106.02, 13.52),     # 11 Angkor Wat
    (110.18, -7.28),     # 12 Borobudur
    (150.99, -30.05),    # 13 Sydney
    (-111.96, -24.29),   # 14 Easter Island
    (-76.24, -13.71),    # 15 Machu Picchu
    (-40.1, -17.91),     # 16 Rio
    (-88.4, 19.84),      # 17 Chichen Itza
    (-122.2, 39.04),     # 18 San Francisco
    (-76.63, 41.83),     # 19 New York
]

# Easter Island is too small for the land outlines; it is drawn under its dot.
EASTER_ISLAND = 14


def _lat_y(lat):
    return geo.map_xy(0, lat)[1]


def _compass(doc, x, y, r):
    gold = doc.lin([(0, '#fff2b0'), (1, '#c8861a')], 0, 0, 1, 1)
    parts = [circle(x, y, r, fill='#f4ead0', fill_opacity=0.85, stroke='#6a4a1a', stroke_width=3),
             circle(x, y, r * 0.8, fill='none', stroke='#6a4a1a', stroke_width=1.5)]
    for k in range(8):
        a = math.radians(k * 45 - 90)
        ln = r * (0.95 if k % 2 == 0 else 0.6)
        w = r * 0.14
        tip = (x + ln * math.cos(a), y + ln * math.sin(a))
        l = (x + w * math.cos(a - 1.57), y + w * math.sin(a - 1.57))
        rr = (x + w * math.cos(a + 1.57), y + w * math.sin(a + 1.57))
        parts.append(path(poly_d([l, tip, rr, (x, y)]), fill=gold if k % 2 == 0 else '#e8d8b0', stroke='#6a4a1a',
                          stroke_width=1.5, stroke_linejoin='round'))
    parts.append(circle(x, y, r * 0.08, fill='#6a4a1a'))
    parts.append(path('M%.1f %.1f l-6 -14 l6 4 l6 -4 Z' % (x, y - r - 6), fill='#c83a2a'))
    return ''.join(parts)


def _ship(doc, x, y, s):
    hull = doc.lin([(0, '#a8683a'), (1, '#6a3a1a')], 0, 0, 0, 1)
    return g(path('M-40 0 L40 0 L30 16 L-30 16 Z', fill=hull, stroke='#3a2010', stroke_width=2.5),
             path('M0 0 V-60', stroke='#3a2010', stroke_width=3),
             path('M2 -56 Q30 -36 2 -12 Z', fill='#fffaf0', stroke='#6a5a4a', stroke_width=2),
             path('M-2 -50 Q-26 -34 -2 -16 Z', fill='#fffaf0', stroke='#6a5a4a', stroke_width=2),
             path('M0 -60 l14 4 l-14 4 Z', fill='#e84a3a'),
             path('M-50 20 Q-30 14 -10 20 T30 20 T60 20', fill='none', stroke='#ffffff', stroke_opacity=0.7,
                  stroke_width=2.5),
             transform='translate(%s %s) scale(%s)' % (fmt(float(x)), fmt(float(y)), fmt(float(s))))


def _mountains(doc, x, y, s):
    parts = []
    for dx, h in ((-16, 26), (0, 36), (16, 24)):
        parts.append(path(poly_d([(x + (dx - 14) * s, y), (x + dx * s, y - h * s), (x + (dx + 14) * s, y)]),
                          fill='#a8906a', stroke='#5a4a32', stroke_width=1.6, stroke_linejoin='round'))
        parts.append(path(poly_d([(x + (dx - 5) * s, y - h * s * 0.65), (x + dx * s, y - h * s),
                                  (x + (dx + 5) * s, y - h * s * 0.65)]), fill='#ffffff'))
    return ''.join(parts)


def _trees(doc, x, y, s, rng):
    out = []
    for k in range(4):
        xx = x + rng.uniform(-18, 18) * s
        yy = y + rng.uniform(-8, 8) * s
        out.append(path(poly_d([(xx - 7 * s, yy), (xx, yy - 18 * s), (xx + 7 * s, yy)]), fill='#2f7f46',
                        stroke='#1a4a2a', stroke_width=1.2, stroke_linejoin='round'))
    return ''.join(out)


def map_body(doc):
    rng = rng_for('worldmap')
    sea = doc.lin([(0, '#3f9ee0'), (0.5, '#5ab8ec'), (1, '#2f86cc')], 0, 0, 0, 1)
    stops = []
    for lat, col in ((84, '#f6f9fc'), (70, '#e6eee4'), (62, '#b8d8a0'), (50, '#8fcf6a'), (38, '#a6d46a'),
                     (30, '#e4c87a'), (22, '#eed08a'), (12, '#9ad060'), (0, '#5fbf4a'), (-12, '#8acb5a'),
                     (-24, '#e4c87a'), (-34, '#a6d46a'), (-50, '#9ac870'), (-62, '#f6f9fc')):
        stops.append(((_lat_y(lat) - _lat_y(86)) / (_lat_y(-64) - _lat_y(86)), col))
    landf = doc.lin(stops, 0, _lat_y(86), 0, _lat_y(-64), user=True)
    rings = geo.map_rings()
    land_d = geo.rings_d(rings)
    parts = [rect(0, 0, MW, MH, fill=sea)]
    # latitude and longitude lines, faint
    for lon in range(-150, 181, 30):
        x, _ = geo.map_xy(lon, 0)
        parts.append(path('M%.1f 0 V%d' % (x, MH), stroke='#ffffff', stroke_opacity=0.14, stroke_width=2))
    for lat in range(-60, 81, 30):
        y = _lat_y(lat)
        parts.append(path('M0 %.1f H%d' % (y, MW), stroke='#ffffff', stroke_opacity=0.14 if lat else 0.25,
                          stroke_width=2 if lat else 3, stroke_dasharray=None if lat else '14 10'))
    # little wave marks over the sea (land covers those that fall on it)
    for _ in range(260):
        x, y = rng.uniform(0, MW), rng.uniform(0, MH)
        parts.append(path('M%.1f %.1f q8 -6 16 0 q8 6 16 0' % (x, y), fill='none', stroke='#ffffff',
                          stroke_opacity=0.28, stroke_width=2.2, stroke_linecap='round'))
    parts.append(path(land_d, fill='none', stroke='#bfeaf8', stroke_opacity=0.55, stroke_width=22,
                      stroke_linejoin='round', fill_rule='evenodd'))
    parts.append(path(land_d, fill='none', stroke='#f4e2ae', stroke_width=7, stroke_linejoin='round',
                      fill_rule='evenodd'))
    parts.append(path(land_d, fill=landf, stroke='#4a6a32', stroke_width=1.6, stroke_linejoin='round',
                      fill_rule='evenodd'))
    ex, ey = geo.map_xy(*DOT_PLACES[EASTER_ISLAND])
    island = smooth_d([(ex + dx, ey + dy) for dx, dy in ((-27, 10), (-12, -12), (4, -19), (25, -9), (21, 10),
                                                            (2, 18), (-14, 17))])
    parts.append(path(island, fill='none', stroke='#bfeaf8', stroke_opacity=0.55, stroke_width=22,
                      stroke_linejoin='round'))
    parts.append(path(island, fill='none', stroke='#f4e2ae', stroke_width=7, stroke_linejoin='round'))
    parts.append(path(island, fill='#a6d46a', stroke='#4a6a32', stroke_width=1.6, stroke_linejoin='round'))
    # mountain ranges and forests as small drawings
    for lon, lat, s in ((86, 29, 1.4), (-70, -20, 1.2), (-110, 42, 1.2), (9, 46.5, 0.9), (44, 42, 0.9),
                        (100, 34, 1.1), (-68, -38, 1.0), (37, -4, 0.8)):
        x, y = geo.map_xy(lon, lat)
        parts.append(_mountains(doc, x, y, s))
    for lon, lat in ((-60, -5), (20, 0), (100, 60), (-100, 55), (25, 60), (140, -25), (-50, -12)):
        x, y = geo.map_xy(lon, lat)
        parts.append(_trees(doc, x, y, 1.2, rng))
    # sea decorations
    for lon, lat, s in ((-40, 25, 1.0), (75, -20, 0.9), (-150, 15, 0.9)):
        x, y = geo.map_xy(lon, lat)
        parts.append(_ship(doc, x, y, s))
    cx, cy = geo.map_xy(-92, -56)
    parts.append(_compass(doc, cx, cy, 80))
    # a soft vignette at the edges
    parts.append(rect(0, 0, MW, MH, fill=doc.rad([(0.6, '#000000', 0), (1, '#0a2040', 0.35)], r=0.75)))
    return parts


def world_map_svg():
    doc = Doc(MW, MH)
    doc.add(*map_body(doc))
    return doc.svg()


def intro_map_svg():
    """The map as the world map window first shows it: at zoom 1, centred on the first station."""
    x, y = geo.map_xy(*DOT_PLACES[0])
    doc = Doc(1024, 768, (x - 512, y - 384, 1024, 768))
    doc.add(*map_body(doc))
    return doc.svg()


# --- station dots ---------------------------------------------------------------------------------

def dot_svg(kind):
    if kind == 'selected':
        return _dot_selected()
    # Drawn in a 40 x 40 box, shown at 36 x 36: small enough that the dots of every resting view find room.
    doc = Doc(36, 36, (0, 0, 40, 40))
    if kind == 'default':
        face = doc.rad([(0, '#c8ff9a'), (0.6, '#4fc83a'), (1, '#2a8a24')], cx=0.38, cy=0.35)
        rim = doc.lin([(0, '#fff2b0'), (1, '#c8861a')], 0, 0, 1, 1)
        doc.add(circle(20, 22, 17, fill='#000000', fill_opacity=0.25),
                circle(20, 20, 17, fill=rim, stroke='#4a2c0c', stroke_width=1.6),
                circle(20, 20, 12.5, fill=face, stroke='#1f5a1a', stroke_width=1.2),
                path(rounded_star_d(20, 20.5, 8, 3.6, 5, -90, 0.2), fill='#ffffff'),
                ellipse(15, 13, 5, 3, fill='#ffffff', fill_opacity=0.55))
    else:
        face = doc.rad([(0, '#e8ecf0'), (0.6, '#9aa2ac'), (1, '#6a727c')], cx=0.38, cy=0.35)
        doc.add(circle(20, 22, 16, fill='#000000', fill_opacity=0.25),
                circle(20, 20, 16, fill='#c8ccd2', stroke='#3a3f48', stroke_width=1.6),
                circle(20, 20, 12, fill=face, stroke='#4a5058', stroke_width=1.2),
                path('M16 19 V16.5 A4 4 0 0 1 24 16.5 V19', fill='none', stroke='#3a3f48', stroke_width=2.2),
                rect(14, 18.5, 12, 9, rx=2, fill='#f2c23a', stroke='#5a3a04', stroke_width=1.2),
                circle(20, 22.5, 1.4, fill='#5a3a04'))
    return doc.svg()


def _dot_selected():
    """The selected station: a glowing marker whose centre stands 88 px right of and 4 px below the
    picture's centre (the map shifts the selected dot by (-88, -4)), led to by a small aeroplane."""
    doc = Doc(224, 72)
    mx, my = 200, 40
    glow = doc.rad([(0, '#fff6a0', 0.95), (0.5, '#ffd23a', 0.5), (1, '#ffb000', 0)])
    face = doc.rad([(0, '#fff8d0'), (0.55, '#ffc830'), (1, '#e08a10')], cx=0.38, cy=0.35)
    parts = [circle(mx, my, 24, fill=glow),
             circle(mx, my, 15, fill=face, stroke='#6a3a04', stroke_width=2),
             path(rounded_star_d(mx, my + 0.5, 9.5, 4.2, 5, -90, 0.2), fill='#ffffff', stroke='#c87a10',
                  stroke_width=1),
             circle(mx, my, 20, fill='none', stroke='#ffffff', stroke_width=2, stroke_dasharray='4 4')]
    trail = 'M40 44 Q110 6 176 36'
    parts.append(path(trail, fill='none', stroke='#ffffff', stroke_width=5, stroke_linecap='round',
                      stroke_dasharray='2 9', stroke_opacity=0.95))
    parts.append(path(trail, fill='none', stroke='#c8501a', stroke_width=2.4, stroke_linecap='round',
                      stroke_dasharray='2 9'))
    body = doc.lin([(0, '#ffffff'), (1, '#c8d4e0')], 0, 0, 0, 1)
    plane = g(path('M-18 0 Q-18 -5 -10 -5 L14 -4 Q22 -2 22 0 Q22 2 14 4 L-10 5 Q-18 5 -18 0 Z', fill=body,
                   stroke='#2a3a4a', stroke_width=1.8),
              path('M-2 -4 L-10 -20 L-3 -20 L8 -4 Z', fill='#e84a3a', stroke='#2a3a4a', stroke_width=1.6,
                   stroke_linejoin='round'),
              path('M-2 4 L-10 20 L-3 20 L8 4 Z', fill='#e84a3a', stroke='#2a3a4a', stroke_width=1.6,
                   stroke_linejoin='round'),
              path('M-16 -2 L-22 -10 L-17 -10 L-12 -3 Z', fill='#e84a3a', stroke='#2a3a4a', stroke_width=1.4,
                   stroke_linejoin='round'),
              circle(10, -1, 1.6, fill='#3a6aa8'), circle(4, -1, 1.6, fill='#3a6aa8'),
              transform='translate(30 46) rotate(-28)')
    parts.append(plane)
    doc.add(*parts)
    return doc.svg()


def station_table():
    """(index, name, longitude, latitude, the dot's longitude and latitude, picture x, picture y, mapCoordinateX,
    mapCoordinateY); the picture pixel and the map coordinate are the dot's."""
    out = []
    for i, ((name, lon, lat, _, _), (dlon, dlat)) in enumerate(zip(LM.STATIONS, DOT_PLACES)):
        x, y = geo.map_xy(dlon, dlat)
        mx, my = geo.map_coordinate(dlon, dlat)
        out.append((i, name, lon, lat, dlon, dlat, x, y, mx, my))
    return out
