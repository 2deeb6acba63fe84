"""Land outlines and the two projections the pictures use: the world map's and the globe's."""
import json
import math
import os

_HERE = os.path.dirname(os.path.abspath(__file__))
_land = None


def land():
    global _land
    if _land is None:
        with open(os.path.join(_HERE, 'data', 'land_110m.json')) as f:
            _land = json.load(f)['polygons']
    return _land


# The world map picture: 1920 x 1440 pixels, 5.02 px per degree of longitude (so the picture spans about 382
# degrees: the degrees west of the left edge show again at the right edge), 4.82 px per degree of latitude with
# latitude 3.8 S on the middle row. The left edge is longitude 137.6 E (-222.4), which keeps every station's map
# coordinate positive: the stations file cannot hold a minus sign. Together with the station dots' places (see
# worldmap.py) these numbers let the map's view rest on any station without a dot half under an edge.
MAP_W, MAP_H = 1920, 1440
LON0 = -222.4
PX_LON = 5.02
PX_LAT = 4.82
LAT_MID = -3.8
WRAP = MAP_W / PX_LON - 360.0   # degrees shown twice, at both edges


def map_xy(lon, lat):
    """Picture pixel of a place on the world map (the right-hand copy where a place shows twice)."""
    t = (lon - LON0) % 360.0
    if t < WRAP:
        t += 360.0
    return t * PX_LON, MAP_H / 2 + (LAT_MID - lat) * PX_LAT


def map_coordinate(lon, lat):
    """The stations file's mapCoordinate of a place: picture units with the picture centre at (512, 384)."""
    x, y = map_xy(lon, lat)
    return x - MAP_W / 2 + 512, y - MAP_H / 2 + 384


def _unwrap(ring):
    """Longitudes made continuous. Returns (points, turns): turns is +1 or -1 for a ring that goes once
    round a pole (Antarctica), 0 otherwise."""
    out = []
    prev = None
    for lon, lat in ring:
        if prev is not None:
            while lon - prev > 180:
                lon -= 360
            while prev - lon > 180:
                lon += 360
        out.append((lon, lat))
        prev = lon
    span = out[-1][0] - out[0][0]
    return out, (0 if abs(span) < 180 else (1 if span > 0 else -1))


def map_rings():
    """Land rings in map pixels, repeated one turn to each side where they show on the picture."""
    out = []

    def to_px(lon, lat):
        return (lon - LON0) * PX_LON, MAP_H / 2 + (LAT_MID - lat) * PX_LAT
    for poly in land():
        for k, ring in enumerate(poly):
            ring, turns = _unwrap(ring)
            if turns:
                # three turns laid end to end, closed far beyond the pole, cover the whole picture seamlessly
                pts = []
                for t in (-1, 0, 1, 2):
                    pts += [(lon + 360.0 * turns * t, lat) for lon, lat in ring]
                pole = -160.0 if sum(p[1] for p in ring) < 0 else 160.0
                pts += [(pts[-1][0], pole), (pts[0][0], pole)]
                out.append((k == 0, [to_px(lon, lat) for lon, lat in pts]))
                continue
            for shift in (-360.0, 0.0, 360.0):
                pts = [to_px(lon + shift, lat) for lon, lat in ring]
                xs = [p[0] for p in pts]
                if max(xs) < -20 or min(xs) > MAP_W + 20:
                    continue
                out.append((k == 0, pts))
    return out


def ortho(lon, lat, lon0, lat0, r, cx, cy):
    """Orthographic projection; points on the far side are pulled to the rim."""
    la, lo = math.radians(lat), math.radians(lon - lon0)
    la0 = math.radians(lat0)
    x = math.cos(la) * math.sin(lo)
    y = math.cos(la0) * math.sin(la) - math.sin(la0) * math.cos(la) * math.cos(lo)
    c = math.sin(la0) * math.sin(la) + math.cos(la0) * math.cos(la) * math.cos(lo)
    if c < 0:
        n = math.hypot(x, y) or 1.0
        x, y = x / n, y / n
    return cx + r * x, cy - r * y


def globe_rings(lon0, lat0, r, cx, cy):
    out = []
    for poly in land():
        for k, ring in enumerate(poly):
            vis = False
            pts = []
            for lon, lat in ring:
                la, lo = math.radians(lat), math.radians(lon - lon0)
                la0 = math.radians(lat0)
                c = math.sin(la0) * math.sin(la) + math.cos(la0) * math.cos(la) * math.cos(lo)
                if c > 0:
                    vis = True
                pts.append(ortho(lon, lat, lon0, lat0, r, cx, cy))
            if vis:
                out.append((k == 0, pts))
    return out


def rings_d(rings):
    parts = []
    for outer, pts in rings:
        parts.append('M' + ' L'.join('%d %d' % (round(p[0]), round(p[1])) for p in pts) + ' Z')
    return ' '.join(parts)
