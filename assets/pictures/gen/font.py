"""Turns text into SVG outlines with a TrueType font, so the rasterizer never needs the font.

Only what the pictures need: simple and composite 'glyf' outlines, the format 4 character map and
the horizontal advances. No kerning or shaping.
"""
import os
import struct

FONT_DIRS = ['/usr/share/fonts/truetype/comfortaa', '/usr/share/fonts/truetype/dejavu']


class Font:
    def __init__(self, filename):
        with open(filename, 'rb') as f:
            self.data = f.read()
        d = self.data
        num = struct.unpack('>H', d[4:6])[0]
        self.tables = {}
        for i in range(num):
            tag, _, off, length = struct.unpack('>4sIII', d[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode('latin-1')] = (off, length)
        if 'glyf' not in self.tables:
            raise ValueError('%s: not a TrueType outline font' % filename)
        head = self.tables['head'][0]
        self.units = struct.unpack('>H', d[head + 18:head + 20])[0]
        self.loca_long = struct.unpack('>h', d[head + 50:head + 52])[0] == 1
        maxp = self.tables['maxp'][0]
        self.nglyphs = struct.unpack('>H', d[maxp + 4:maxp + 6])[0]
        hhea = self.tables['hhea'][0]
        self.ascent, self.descent = struct.unpack('>hh', d[hhea + 4:hhea + 8])
        self.nhm = struct.unpack('>H', d[hhea + 34:hhea + 36])[0]
        self._cmap()
        self._loca()

    def _cmap(self):
        d = self.data
        base = self.tables['cmap'][0]
        n = struct.unpack('>H', d[base + 2:base + 4])[0]
        self.cmap = {}
        for i in range(n):
            pid, eid, off = struct.unpack('>HHI', d[base + 4 + 8 * i:base + 12 + 8 * i])
            t = base + off
            if struct.unpack('>H', d[t:t + 2])[0] != 4 or pid not in (0, 3):
                continue
            segx2 = struct.unpack('>H', d[t + 6:t + 8])[0]
            seg = segx2 // 2
            ends = struct.unpack('>%dH' % seg, d[t + 14:t + 14 + segx2])
            starts = struct.unpack('>%dH' % seg, d[t + 16 + segx2:t + 16 + 2 * segx2])
            deltas = struct.unpack('>%dh' % seg, d[t + 16 + 2 * segx2:t + 16 + 3 * segx2])
            ro_at = t + 16 + 3 * segx2
            offs = struct.unpack('>%dH' % seg, d[ro_at:ro_at + segx2])
            for s in range(seg):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if offs[s] == 0:
                        gid = (c + deltas[s]) & 0xFFFF
                    else:
                        p = ro_at + 2 * s + offs[s] + 2 * (c - starts[s])
                        gid = struct.unpack('>H', d[p:p + 2])[0]
                        if gid:
                            gid = (gid + deltas[s]) & 0xFFFF
                    self.cmap.setdefault(c, gid)
            return

    def _loca(self):
        d = self.data
        off = self.tables['loca'][0]
        if self.loca_long:
            self.loca = struct.unpack('>%dI' % (self.nglyphs + 1), d[off:off + 4 * (self.nglyphs + 1)])
        else:
            self.loca = [v * 2 for v in struct.unpack('>%dH' % (self.nglyphs + 1), d[off:off + 2 * (self.nglyphs + 1)])]

    def advance(self, gid):
        off = self.tables['hmtx'][0]
        i = min(gid, self.nhm - 1)
        return struct.unpack('>H', self.data[off + 4 * i:off + 4 * i + 2])[0]

    def contours(self, gid, depth=0):
        """List of contours; each a list of (x, y, on_curve)."""
        d = self.data
        start = self.tables['glyf'][0] + self.loca[gid]
        end = self.tables['glyf'][0] + self.loca[gid + 1]
        if end <= start or depth > 4:
            return []
        ncont = struct.unpack('>h', d[start:start + 2])[0]
        p = start + 10
        if ncont >= 0:
            ends = struct.unpack('>%dH' % ncont, d[p:p + 2 * ncont])
            p += 2 * ncont
            ilen = struct.unpack('>H', d[p:p + 2])[0]
            p += 2 + ilen
            npts = ends[-1] + 1 if ends else 0
            flags = []
            while len(flags) < npts:
                f = d[p]
                p += 1
                flags.append(f)
                if f & 8:
                    r = d[p]
                    p += 1
                    flags.extend([f] * r)
            xs, ys = [], []
            v = 0
            for f in flags:
                if f & 2:
                    dx = d[p]
                    p += 1
                    v += dx if f & 16 else -dx
                elif not f & 16:
                    v += struct.unpack('>h', d[p:p + 2])[0]
                    p += 2
                xs.append(v)
            v = 0
            for f in flags:
                if f & 4:
                    dy = d[p]
                    p += 1
                    v += dy if f & 32 else -dy
                elif not f & 32:
                    v += struct.unpack('>h', d[p:p + 2])[0]
                    p += 2
                ys.append(v)
            out, s = [], 0
            for e in ends:
                out.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(s, e + 1)])
                s = e + 1
            return out
        out = []
        while True:
            flags, glyph = struct.unpack('>HH', d[p:p + 4])
            p += 4
            if flags & 1:
                a, b = struct.unpack('>hh', d[p:p + 4])
                p += 4
            else:
                a, b = struct.unpack('>bb', d[p:p + 2])
                p += 2
            sx, sy, s01, s10 = 1.0, 1.0, 0.0, 0.0
            if flags & 8:
                sx = sy = struct.unpack('>h', d[p:p + 2])[0] / 16384.0
                p += 2
            elif flags & 0x40:
                sx, sy = [v / 16384.0 for v in struct.unpack('>hh', d[p:p + 4])]
                p += 4
            elif flags & 0x80:
                sx, s01, s10, sy = [v / 16384.0 for v in struct.unpack('>hhhh', d[p:p + 8])]
                p += 8
            dx, dy = (a, b) if flags & 2 else (0, 0)
            for c in self.contours(glyph, depth + 1):
                out.append([(x * sx + y * s10 + dx, x * s01 + y * sy + dy, on) for x, y, on in c])
            if not flags & 0x20:
                break
        return out


def _contour_d(c, ox, oy, s):
    def P(pt):
        return (ox + pt[0] * s, oy - pt[1] * s)
    n = len(c)
    if n == 0:
        return ''
    # start at an on-curve point (or the midpoint of two off-curve points)
    start = next((i for i in range(n) if c[i][2]), None)
    if start is None:
        a, b = c[0], c[1]
        pts = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True)] + c[1:] + c[:1]
    else:
        pts = c[start:] + c[:start]
    first = P(pts[0])
    out = ['M%.1f %.1f' % first]
    i = 1
    m = len(pts)
    ctrl = None
    while i <= m:
        pt = pts[i % m]
        if pt[2]:
            q = P(pt)
            if ctrl is None:
                out.append('L%.1f %.1f' % q)
            else:
                out.append('Q%.1f %.1f %.1f %.1f' % (ctrl[0], ctrl[1], q[0], q[1]))
                ctrl = None
        else:
            q = P(pt)
            if ctrl is not None:
                mid = ((ctrl[0] + q[0]) / 2, (ctrl[1] + q[1]) / 2)
                out.append('Q%.1f %.1f %.1f %.1f' % (ctrl[0], ctrl[1], mid[0], mid[1]))
            ctrl = q
        i += 1
    if ctrl is not None:
        out.append('Q%.1f %.1f %.1f %.1f' % (ctrl[0], ctrl[1], first[0], first[1]))
    out.append('Z')
    return ' '.join(out)


_cache = {}


def load(name='Comfortaa-Bold.ttf'):
    if name not in _cache:
        for d in FONT_DIRS:
            fn = os.path.join(d, name)
            if os.path.exists(fn):
                _cache[name] = Font(fn)
                break
        else:
            raise SystemExit('generate: font %s not found (install fonts-comfortaa and fonts-dejavu-core)' % name)
    return _cache[name]


def text_width(text, size, font=None, spacing=0.0):
    f = font or load()
    s = size / f.units
    return sum(f.advance(f.cmap.get(ord(ch), 0)) * s + spacing for ch in text) - spacing


def text_d(text, x, y, size, anchor='middle', font=None, spacing=0.0):
    """Path data of the text with its baseline at y; anchor start/middle/end on x."""
    f = font or load()
    s = size / f.units
    w = text_width(text, size, f, spacing)
    if anchor == 'middle':
        x -= w / 2
    elif anchor == 'end':
        x -= w
    parts = []
    for ch in text:
        gid = f.cmap.get(ord(ch), 0)
        for c in f.contours(gid):
            parts.append(_contour_d(c, x, y, s))
        x += f.advance(gid) * s + spacing
    return ' '.join(parts)


def cap_height(size, font=None):
    f = font or load()
    gid = f.cmap.get(ord('H'), 0)
    ys = [p[1] for c in f.contours(gid) for p in c]
    return (max(ys) if ys else f.ascent * 0.7) * size / f.units
