"""Pixel-art drawing: shapes lit from the top left, cut into a few tones and
outlined in near-black, so every sprite shares one light and one outline.

A Canvas holds None for transparent pixels; to_image() turns it into an
Image whose transparent pixels are pure black (the sprites' colour key) and
makes sure no opaque pixel is pure black.
"""
import math

from .image import Image

OUTLINE = (16, 12, 20)
KEY = (0, 0, 0)
LIGHT = (-0.55, -0.7, 0.55)
_LN = math.sqrt(sum(v * v for v in LIGHT))
LIGHT = tuple(v / _LN for v in LIGHT)
BAYER = ((0.0, 0.5), (0.75, 0.25))


class Rng:
    """A small deterministic generator (xorshift32) so that runs repeat exactly."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def uniform(self):
        return self.next() / 4294967296.0

    def randint(self, a, b):
        return a + self.next() % (b - a + 1)


def lit(nx, ny):
    """Lambert light of a surface normal given by its x and y parts."""
    nz2 = 1.0 - nx * nx - ny * ny
    nz = math.sqrt(nz2) if nz2 > 0 else 0.0
    return nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]


def tone(ramp, t, x, y, dither=True):
    """Picks a ramp colour for brightness t in 0..1, with ordered dithering between tones."""
    t = min(1.0, max(0.0, t))
    v = t * (len(ramp) - 1)
    if dither:
        v += BAYER[y & 1][x & 1] - 0.375
    i = int(math.floor(v + 0.5))
    return ramp[min(len(ramp) - 1, max(0, i))]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    def __init__(self, w=40, h=40):
        self.w = w
        self.h = h
        self.px = [None] * (w * h)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def shape(self, inside, colour, outline=OUTLINE, thick=1):
        """Paints every pixel whose centre satisfies inside(x, y).

        colour is either a fixed colour or a function (x, y) -> colour. With an
        outline, the ring of pixels around the shape is painted first, which
        also draws the line where this part overlaps an earlier one.
        """
        cells = [(x, y) for y in range(self.h) for x in range(self.w) if inside(x + 0.5, y + 0.5)]
        if not cells:
            return
        if outline is not None:
            mask = set(cells)
            ring = set()
            for (x, y) in cells:
                for dx in range(-thick, thick + 1):
                    for dy in range(-thick, thick + 1):
                        if abs(dx) + abs(dy) > thick:
                            continue
                        p = (x + dx, y + dy)
                        if p not in mask:
                            ring.add(p)
            for (x, y) in ring:
                self.set(x, y, outline)
        for (x, y) in cells:
            self.set(x, y, colour(x, y) if callable(colour) else colour)

    def ellipse(self, cx, cy, rx, ry, ramp, outline=OUTLINE, gain=1.0, bias=0.0, dither=True):
        """A lit ellipsoid: brightest toward the top left."""
        def inside(x, y):
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

        def col(x, y):
            nx = (x + 0.5 - cx) / rx
            ny = (y + 0.5 - cy) / ry
            t = (lit(nx * 0.9, ny * 0.9) + 0.25) / 1.2 * gain + bias
            return tone(ramp, t, x, y, dither)

        self.shape(inside, col if isinstance(ramp, (list, tuple)) and isinstance(ramp[0], tuple) else ramp,
                   outline)

    def poly(self, pts, colour, outline=OUTLINE):
        def inside(x, y):
            c = False
            n = len(pts)
            j = n - 1
            for i in range(n):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        self.shape(inside, colour, outline)

    def rect(self, x0, y0, x1, y1, colour, outline=OUTLINE):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour, outline)

    def line(self, x0, y0, x1, y1, c):
        x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def dot(self, x, y, c):
        self.set(int(x), int(y), c)

    def outline_all(self, c=OUTLINE):
        """Adds an outer outline around everything drawn so far."""
        add = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y * self.w + x] is None:
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        if self.get(x + dx, y + dy) not in (None,):
                            add.append((x, y))
                            break
        for (x, y) in add:
            self.set(x, y, c)

    def flipped_x(self):
        out = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                out.px[y * self.w + x] = self.px[y * self.w + self.w - 1 - x]
        return out

    def transformed(self, fn):
        """Resamples: the new pixel (x, y) takes the old pixel fn(x, y) (nearest)."""
        out = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                sx, sy = fn(x + 0.5, y + 0.5)
                out.px[y * self.w + x] = self.get(int(math.floor(sx)), int(math.floor(sy)))
        return out

    def paste(self, other, dx=0, dy=0):
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y * other.w + x]
                if c is not None:
                    self.set(x + dx, y + dy, c)

    def to_image(self):
        """The canvas on the colour key. Gaps enclosed by the body (which the
        colour key would turn into see-through pinholes) are closed in outline."""
        img = Image(self.w, self.h, KEY)
        outside = self._outside()
        for i, c in enumerate(self.px):
            if c is not None:
                img.px[i] = OUTLINE if c == KEY else c
            elif i not in outside:
                img.px[i] = OUTLINE
        return img

    def _outside(self):
        """Indices of the empty pixels reachable from the border through empty pixels."""
        w, h = self.w, self.h
        seen = set()
        todo = [y * w + x for x in range(w) for y in (0, h - 1)] + [y * w + x for y in range(h) for x in (0, w - 1)]
        while todo:
            i = todo.pop()
            if i in seen or self.px[i] is not None:
                continue
            seen.add(i)
            x, y = i % w, i // w
            if x > 0:
                todo.append(i - 1)
            if x < w - 1:
                todo.append(i + 1)
            if y > 0:
                todo.append(i - w)
            if y < h - 1:
                todo.append(i + w)
        return seen


def sheet(cells, cols, rows, w=40, h=40):
    """Lays out canvases row by row (cells[row][col]) into one sheet image."""
    img = Image(cols * w, rows * h, KEY)
    for r in range(rows):
        for c in range(cols):
            img.paste(cells[r][c].to_image(), c * w, r * h)
    return img
