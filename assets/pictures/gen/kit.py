"""Small SVG toolkit: a document with its own gradient ids, and colour and path functions.

Every picture of the game is built from these pieces so that the outlines, highlights and
gradients share one look.
"""
import math
import random


def _hex(c):
    c = c.lstrip('#')
    if len(c) == 3:
        c = ''.join(ch * 2 for ch in c)
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _rgb(t):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    """Colour between a and b (t = 0 gives a, 1 gives b)."""
    ca, cb = _hex(a), _hex(b)
    return _rgb(tuple(ca[i] + (cb[i] - ca[i]) * t for i in range(3)))


def light(c, t):
    return mix(c, '#ffffff', t)


def dark(c, t):
    return mix(c, '#000000', t)


def hsl(h, s, l):
    """Colour from hue in degrees, saturation and lightness 0..1."""
    h = (h % 360) / 360.0

    def f(p, q, t):
        t %= 1.0
        if t < 1 / 6:
            return p + (q - p) * 6 * t
        if t < 1 / 2:
            return q
        if t < 2 / 3:
            return p + (q - p) * (2 / 3 - t) * 6
        return p
    if s == 0:
        r = g = b = l
    else:
        q = l * (1 + s) if l < 0.5 else l + s - l * s
        p = 2 * l - q
        r, g, b = f(p, q, h + 1 / 3), f(p, q, h), f(p, q, h - 1 / 3)
    return _rgb((r * 255, g * 255, b * 255))


def fmt(v):
    if isinstance(v, float):
        s = ('%.1f' % v).rstrip('0').rstrip('.')
        return '0' if s in ('-0', '') else s
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip('_').replace('_', '-')
        out.append('%s="%s"' % (k, fmt(v)))
    return ' '.join(out)


class Doc:
    """One SVG picture. width/height are the output pixels; view is the drawing's coordinate box."""

    def __init__(self, width, height, view=None):
        self.width = width
        self.height = height
        self.view = view or (0, 0, width, height)
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix='g'):
        self._n += 1
        return '%s%d' % (prefix, self._n)

    # gradients -------------------------------------------------------------------------------
    def _stops(self, stops):
        out = []
        for s in stops:
            if len(s) == 2:
                off, col = s
                op = 1
            else:
                off, col, op = s
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (
                fmt(float(off)), col, '' if op == 1 else ' stop-opacity="%s"' % fmt(float(op))))
        return ''.join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, spread=None):
        i = self.uid('L')
        units = ' gradientUnits="userSpaceOnUse"' if user else ''
        sp = ' spreadMethod="%s"' % spread if spread else ''
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s%s>%s</linearGradient>' % (
            i, fmt(x1), fmt(y1), fmt(x2), fmt(y2), units, sp, self._stops(stops)))
        return 'url(#%s)' % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False, transform=None):
        i = self.uid('R')
        units = ' gradientUnits="userSpaceOnUse"' if user else ''
        f = ''
        if fx is not None:
            f = ' fx="%s" fy="%s"' % (fmt(fx), fmt(fy))
        tr = ' gradientTransform="%s"' % transform if transform else ''
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s%s>%s</radialGradient>' % (
            i, fmt(cx), fmt(cy), fmt(r), f, units, tr, self._stops(stops)))
        return 'url(#%s)' % i

    def clip(self, inner):
        i = self.uid('C')
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (i, inner))
        return 'url(#%s)' % i

    def blur(self, std):
        i = self.uid('F')
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (i, fmt(std)))
        return 'url(#%s)' % i

    def add(self, *parts):
        for p in parts:
            if p:
                self.body.append(p)
        return self

    def svg(self):
        vb = ' '.join(fmt(v) for v in self.view)
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">' %
                (self.width, self.height, vb))
        defs = '<defs>%s</defs>' % '\n'.join(self.defs) if self.defs else ''
        return head + '\n' + defs + '\n' + '\n'.join(self.body) + '\n</svg>\n'


# elements ------------------------------------------------------------------------------------

def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def rect(x, y, w, h, rx=None, **kw):
    return '<rect %s/>' % attrs(x=x, y=y, width=w, height=h, rx=rx, **kw)


def circle(cx, cy, r, **kw):
    return '<circle %s/>' % attrs(cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse %s/>' % attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def line(x1, y1, x2, y2, **kw):
    return '<line %s/>' % attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def g(*parts, **kw):
    return '<g %s>%s</g>' % (attrs(**kw), ''.join(p for p in parts if p))


def poly_d(pts, close=True):
    d = 'M' + ' L'.join('%s %s' % (fmt(float(x)), fmt(float(y))) for x, y in pts)
    return d + (' Z' if close else '')


def smooth_d(pts, close=True, tension=1.0):
    """Catmull-Rom spline through the points, as cubic Bezier segments."""
    n = len(pts)
    if n < 3:
        return poly_d(pts, close)
    out = ['M%s %s' % (fmt(float(pts[0][0])), fmt(float(pts[0][1])))]
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else pts[(i + 1) % n]
        t = tension / 6.0
        c1 = (p1[0] + (p2[0] - p0[0]) * t, p1[1] + (p2[1] - p0[1]) * t)
        c2 = (p2[0] - (p3[0] - p1[0]) * t, p2[1] - (p3[1] - p1[1]) * t)
        out.append('C%s %s %s %s %s %s' % tuple(fmt(float(v)) for v in (c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])))
    if close:
        out.append('Z')
    return ' '.join(out)


def rrect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ('M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z' %
            tuple(fmt(float(v)) for v in (x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
                                          x + r, r, r, x, y + h - r, y + r, r, r, x + r, y)))


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180.0 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star_d(cx, cy, ro, ri, n=5, rot=-90, round_=0.35):
    """Star with soft points: quadratic curves through the tips."""
    pts = star_pts(cx, cy, ro, ri, n, rot)
    m = len(pts)
    d = []
    for i in range(m):
        p = pts[i]
        a = pts[i - 1]
        b = pts[(i + 1) % m]
        s = (p[0] + (a[0] - p[0]) * round_, p[1] + (a[1] - p[1]) * round_)
        e = (p[0] + (b[0] - p[0]) * round_, p[1] + (b[1] - p[1]) * round_)
        d.append(('M' if i == 0 else 'L') + '%s %s Q%s %s %s %s' % tuple(
            fmt(float(v)) for v in (s[0], s[1], p[0], p[1], e[0], e[1])))
    return ' '.join(d) + ' Z'


def sparkle_d(cx, cy, r, w=0.22):
    """Four-pointed twinkle."""
    k = r * w
    return ('M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z' % tuple(fmt(float(v)) for v in (
        cx, cy - r, cx + k, cy - k, cx + r, cy, cx + k, cy + k, cx, cy + r, cx - k, cy + k, cx - r, cy,
        cx - k, cy - k, cx, cy - r)))


def arc_pts(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def wobble_circle(cx, cy, r, n, amount, rng):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + rng.uniform(-amount, amount))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def cloud_d(cx, cy, w, h, rng, bumps=5):
    """Fluffy cloud outline: a flat-ish bottom and round bumps on top."""
    pts = []
    left, right = cx - w / 2, cx + w / 2
    base = cy + h * 0.3
    pts.append((right - h * 0.25, base))
    pts.append((left + h * 0.25, base))
    for i in range(bumps + 1):
        t = i / bumps
        x = left + t * w
        peak = math.sin(t * math.pi)
        y = cy + h * 0.15 - h * (0.35 + 0.6 * peak) * rng.uniform(0.8, 1.1)
        if i == 0:
            y = cy
        if i == bumps:
            y = cy + h * 0.05
        pts.append((x, y))
    return smooth_d(pts, True, 1.1)


def highlight(doc, cx, cy, rx, ry, op=0.75, rot=0):
    """Soft glossy highlight that fades out, used on every item."""
    f = doc.rad([(0, '#ffffff', op), (0.6, '#ffffff', op * 0.35), (1, '#ffffff', 0)])
    tr = 'rotate(%s %s %s)' % (fmt(float(rot)), fmt(float(cx)), fmt(float(cy))) if rot else None
    return ellipse(cx, cy, rx, ry, fill=f, transform=tr)


def shadow(doc, cx, cy, rx, ry, op=0.35):
    f = doc.rad([(0, '#1a0f05', op), (0.7, '#1a0f05', op * 0.4), (1, '#1a0f05', 0)])
    return ellipse(cx, cy, rx, ry, fill=f)


def rng_for(*key):
    return random.Random('|'.join(str(k) for k in key))
