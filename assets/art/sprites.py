"""The sprite sheets: the digger, the monster, stone, coin, the bonuses and the mask.

Every cell is 40 x 40 and is drawn by code from lit ellipses and polygons
(see tools/data/tgen/draw.py), so that all sprites share the light from the
upper left and the near-black outline.
"""
import math

from tgen.draw import Canvas, sheet, tone, lit, Rng
from palette import (OUTLINE, INK, WHITE, FUR, TAN, PINK, HELMET, LAMP, STEEL, MONSTER, MOUTH,
                     TOOTH, EYE_RED, ROCK, GOLD, RED, BOMB, GEM, PORTAL, GHOST, SPARK)

WALK = 6


def _phase(f):
    return 2 * math.pi * f / WALK


# ---------------------------------------------------------------- the digger

def digger_side(f, dead=False):
    """The digger facing right, walking frame f (0..5)."""
    c = Canvas()
    p = _phase(f)
    bob = -1 if f % 3 == 1 else 0
    # feet, back one first
    fx = math.sin(p) * 4
    c.ellipse(15 - fx, 35.5, 4.5, 2.8, FUR)
    c.ellipse(23 + fx, 35.5, 4.5, 2.8, FUR)
    # tail
    c.ellipse(6.5, 28 + bob, 2.5, 2, PINK)
    # body
    c.ellipse(19, 26 + bob, 12, 9.5, FUR)
    c.ellipse(21.5, 29 + bob, 6.5, 5, TAN, outline=None)
    # head
    c.ellipse(25.5, 17.5 + bob, 9, 8, FUR)
    c.ellipse(33, 20 + bob, 5, 3.6, TAN)
    c.ellipse(37.3, 19 + bob, 2.2, 2.1, PINK)
    # helmet with lamp
    c.shape(lambda x, y: ((x - 24.5) / 10) ** 2 + ((y - 12.5 - bob) / 7) ** 2 <= 1 and y < 13.5 + bob,
            lambda x, y: tone(HELMET, (lit((x - 24.5) / 10, (y - 12.5 - bob) / 7) + 0.3) / 1.2, x, y))
    c.rect(14, 13 + bob, 36, 15 + bob, lambda x, y: HELMET[1])
    c.ellipse(33, 9.5 + bob, 2.6, 2.6, LAMP)
    # the eye sits under the brim
    if dead:
        for d in (-1, 0, 1):
            c.dot(29 + d, 18 + d + bob, INK)
            c.dot(29 + d, 18 - d + bob, INK)
    else:
        c.rect(27, 16 + bob, 31, 20 + bob, WHITE, outline=None)
        c.rect(29, 17 + bob, 31, 20 + bob, INK, outline=None)
        c.dot(29, 17 + bob, WHITE)
        c.line(27, 20 + bob, 30, 20 + bob, FUR[0])
    # arm with claws, swinging as it digs
    a = math.sin(p + 1.0) * 0.6
    ax, ay = 29 + math.cos(a) * 3, 27 + bob + math.sin(a) * 3
    for k in (-1.2, 0, 1.2):
        c.line(ax + 2, ay + k, ax + 6, ay + k * 1.8 + 1, WHITE)
    c.ellipse(ax, ay, 4.2, 3.2, FUR)
    return c


def digger_front(f, back=False):
    """The digger seen from the front (walking down) or from behind (walking up)."""
    c = Canvas()
    p = _phase(f)
    bob = -1 if f % 3 == 1 else 0
    lift = math.sin(p) * 3
    # feet
    c.ellipse(13, 36 - max(0, lift), 4.5, 2.8, FUR)
    c.ellipse(27, 36 - max(0, -lift), 4.5, 2.8, FUR)
    # body
    c.ellipse(20, 26 + bob, 11.5, 9.5, FUR)
    if not back:
        c.ellipse(20, 28 + bob, 6.5, 5.5, TAN, outline=None)
    else:
        c.ellipse(20, 34 + bob, 2, 1.6, PINK)
    # arms with claws: reaching forward in turn
    for side, ph in ((-1, 0), (1, math.pi)):
        reach = math.sin(p + ph) * 3
        ax = 20 + side * 11
        ay = (24 if back else 28) + bob + (-reach if back else reach)
        tip = -1 if back else 1
        for k in (-1.5, 0, 1.5):
            c.line(ax + k, ay + tip * 3, ax + k * 1.4, ay + tip * 6, WHITE)
        c.ellipse(ax, ay, 3.6, 3.8, FUR)
    # head
    c.ellipse(20, 15 + bob, 9.5, 8, FUR)
    if not back:
        c.ellipse(20, 20.5 + bob, 4.6, 2.8, TAN)
        c.ellipse(20, 19.5 + bob, 2.2, 1.7, PINK)
    # helmet: brim and dome
    dome_y = 11.5 if not back else 12.5
    c.shape(lambda x, y: ((x - 20) / 10.5) ** 2 + ((y - dome_y - bob) / 8) ** 2 <= 1 and y < dome_y + 1 + bob,
            lambda x, y: tone(HELMET, (lit((x - 20) / 10.5, (y - dome_y - bob) / 8) + 0.3) / 1.2, x, y))
    if not back:
        c.rect(9, 11 + bob, 31, 13 + bob, lambda x, y: HELMET[1])
        c.ellipse(20, 7 + bob, 2.8, 2.6, LAMP)
        for ex in (14, 23):
            c.rect(ex, 14 + bob, ex + 4, 18 + bob, WHITE)
            c.rect(ex + 1, 15 + bob, ex + 3, 18 + bob, INK, outline=None)
            c.dot(ex + 1, 15 + bob, WHITE)
    else:
        c.rect(17, 5 + bob, 23, 7 + bob, lambda x, y: STEEL[1])
        c.rect(10, 12 + bob, 30, 14 + bob, lambda x, y: HELMET[1])
    return c


def player_sheet():
    cells = []
    for f in range(WALK):
        right = digger_side(f)
        cells.append([right, digger_front(f, back=True), right.flipped_x(), digger_front(f)])
    return sheet(cells, 4, WALK)


def _squash(c, k):
    """Squashes a canvas vertically toward its bottom edge."""
    return c.transformed(lambda x, y: (x, 40 - (40 - y) / k) if k > 0 else (-1, -1))


def ghost(rise, scale=1.0, wave=0.0):
    c = Canvas()
    cx, cy = 20, 20 - rise
    rx, ry = 9 * scale, 10 * scale

    def inside(x, y):
        if y < cy:
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
        hem = cy + ry * 0.9 + math.sin((x - cx) * 1.1 + wave) * 1.6 * scale
        return abs(x - cx) <= rx and y <= hem

    c.shape(inside, lambda x, y: tone(GHOST, (lit((x - cx) / (rx + 2), (y - cy) / (ry * 2)) + 0.35) / 1.2, x, y))
    for ex in (-3.5, 3.5):
        c.ellipse(cx + ex * scale, cy - 1 * scale, 1.4 * scale + 0.3, 2.0 * scale, [INK], outline=None)
    # the helmet it leaves with
    hy = cy - ry + 1
    c.shape(lambda x, y: ((x - cx) / (rx * 0.9)) ** 2 + ((y - hy) / (ry * 0.5)) ** 2 <= 1 and y < hy + 0.5,
            lambda x, y: tone(HELMET, (lit((x - cx) / rx, (y - hy) / ry) + 0.4) / 1.2, x, y))
    return c


def sparkles(n, radius, size, seed):
    c = Canvas()
    rng = Rng(seed)
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform() * 0.4
        x = 20 + math.cos(a) * radius
        y = 20 + math.sin(a) * radius
        col = SPARK[i % len(SPARK)]
        c.dot(x, y, col)
        for s in range(1, size + 1):
            for dx, dy in ((s, 0), (-s, 0), (0, s), (0, -s)):
                c.dot(x + dx, y + dy, col if s < size else SPARK[0])
    return c


def player_dead_sheet():
    frames = []
    # 0-4: stunned and squashed, little stars circling above
    for i, k in enumerate((1.0, 0.9, 0.78, 0.66, 0.56)):
        c = _squash(digger_side(0, dead=True), k)
        for j in range(3):
            a = 2 * math.pi * j / 3 + i * 0.9
            x = 20 + math.cos(a) * 9
            y = 40 - 40 * k + 2 + math.sin(a) * 2.5
            for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
                c.dot(x + dx, y + dy, SPARK[1] if (dx, dy) != (0, 0) else SPARK[2])
        frames.append(c)
    # 5-10: the ghost rises, shrinking
    for i in range(6):
        frames.append(ghost(i * 2.2, 1.0 - i * 0.07, wave=i * 1.3))
    # 11-14: it bursts into sparkles that fade out
    for i, (n, r, s) in enumerate(((8, 6, 2), (10, 10, 2), (10, 14, 1), (6, 17, 0))):
        frames.append(sparkles(n, r, s, 70 + i))
    return sheet([[f] for f in frames], 1, 15)


# ---------------------------------------------------------------- the monster

def monster(f, d):
    """The cave monster walking in direction d (0 right, 1 up, 2 left, 3 down), frame f."""
    c = Canvas()
    p = _phase(f)
    sq = math.sin(p * 2) * 0.6
    cx, cy = 20, 19 - sq
    rx, ry = 14 + sq * 0.8, 12 - sq * 0.5

    def inside(x, y):
        if y < cy + 4:
            return ((x - cx) / rx) ** 2 + ((y - cy - 4) / (ry + 4)) ** 2 <= 1
        hem = 35 + math.sin(x * 0.9 + p) * 1.8
        return abs(x - cx) <= rx - (y - cy - 4) * 0.15 and y <= hem

    c.shape(inside, lambda x, y: tone(MONSTER, (lit((x - cx) / (rx + 3), (y - cy) / (ry + 9)) + 0.3) / 1.15, x, y))
    # horns
    for s in (-1, 1):
        c.poly([(cx + s * 6, cy - ry + 3), (cx + s * 11, cy - ry - 4), (cx + s * 10, cy - ry + 4)],
               lambda x, y: tone(TOOTH and [(150, 130, 110), (210, 196, 170), (246, 240, 220)],
                                 0.9 - (y - 4) / 14, x, y))
    look = {0: (2.5, 0), 1: (0, -2), 2: (-2.5, 0), 3: (0, 1.5)}[d]
    # eyes: white with a red iris that looks where it goes, under angry brows
    for side in (-1, 1):
        ex, ey = cx + side * 5.5 + look[0] * 0.6, cy - 1 + look[1] * 0.6
        c.ellipse(ex, ey, 4.3, 4.7, [(200, 196, 190), WHITE, WHITE])
        ix, iy = ex + look[0] * 0.7, ey + look[1] * 0.7 + 0.5
        c.ellipse(ix, iy, 2.5, 2.9, [(150, 20, 30), EYE_RED], outline=None)
        c.rect(int(ix) - 1 + (1 if look[0] > 0 else 0), int(iy) - 1, int(ix) + 1 + (1 if look[0] > 0 else 0),
               int(iy) + 2, INK, outline=None)
        c.dot(int(ix) - 1, int(iy) - 2, WHITE)
        c.line(ex + side * 4, ey - 6.5, ex - side * 2, ey - 4.5, OUTLINE)
        c.line(ex + side * 4, ey - 7.5, ex - side * 2, ey - 5.5, OUTLINE)
    if d != 1:
        my = cy + 8 + look[1] * 0.5
        open_ = 2.5 + math.sin(p) * 1.2
        c.ellipse(cx + look[0] * 0.5, my, 6.5, open_, [MOUTH], outline=OUTLINE)
        for tx in (-4, -1, 2, 5):
            x = cx + look[0] * 0.5 + tx - 0.5
            c.dot(x, my - open_ + 1, TOOTH)
            c.dot(x, my - open_ + 2, TOOTH)
    else:
        # seen from behind: a dark spine ridge instead of the face
        for k in range(4):
            c.dot(cx, cy + 5 + k * 2, MONSTER[0])
    return c


def monster_sheet():
    return sheet([[monster(f, d) for d in range(4)] for f in range(WALK)], 4, WALK)


# ---------------------------------------------------------------- things

def stone_sheet():
    c = Canvas()
    rng = Rng(7)
    bumps = [rng.uniform() * 0.12 for _ in range(12)]

    def radius(a):
        k = (a / (2 * math.pi)) * 12
        i = int(k) % 12
        t = k - int(k)
        return 1 - (bumps[i] * (1 - t) + bumps[(i + 1) % 12] * t)

    cx, cy, rx, ry = 20, 21, 17.5, 16.5

    def inside(x, y):
        a = math.atan2(y - cy, x - cx) % (2 * math.pi)
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= radius(a) ** 2

    def col(x, y):
        t = (lit((x - cx) / (rx + 2), (y - cy) / (ry + 2)) + 0.3) / 1.2
        return tone(ROCK, t, x, y)

    c.shape(inside, col)
    # cracks and speckles
    for pts in (((12, 14), (16, 18), (15, 23)), ((26, 26), (30, 29), (29, 33)), ((23, 10), (25, 13))):
        for a, b in zip(pts, pts[1:]):
            c.line(a[0], a[1], b[0], b[1], ROCK[0])
    for _ in range(14):
        x, y = rng.randint(6, 33), rng.randint(7, 34)
        if c.get(x, y) not in (None, OUTLINE):
            c.set(x, y, ROCK[3] if y < 20 else ROCK[1])
    c.rect(11, 10, 14, 12, ROCK[4], outline=None)
    return sheet([[c]], 1, 1)


def coin(f):
    c = Canvas()
    a = 2 * math.pi * f / 10
    w = abs(math.cos(a))
    rx = max(1.6, 13.5 * w)
    cx, cy, ry = 20, 20, 14
    edge = 2.5 * math.sqrt(max(0.0, 1 - w * w))
    side = 1 if math.sin(a) >= 0 else -1
    if edge > 0.6:
        c.ellipse(cx + side * edge, cy, rx, ry, [GOLD[0], GOLD[1], GOLD[1]])
    c.ellipse(cx, cy, rx, ry, GOLD)
    if rx > 5:
        c.ellipse(cx, cy, rx * 0.72, ry * 0.72, [GOLD[1], GOLD[2], GOLD[2], GOLD[3]], outline=None,
                  gain=-0.8, bias=0.85)
        # an embossed star in the middle, squeezed with the coin's turn
        k = rx / 13.5
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            r = 7.5 if i % 2 == 0 else 3.2
            pts.append((cx + math.cos(a) * r * k, cy + 0.5 + math.sin(a) * r))
        c.poly(pts, lambda x, y: GOLD[4] if (x - cx) + (y - cy) < -2 else GOLD[3], outline=GOLD[1])
    if f in (0, 5):
        for d in range(-3, 4):
            c.dot(cx - 6 + d, cy - 7, GOLD[4] if abs(d) < 2 else GOLD[3])
            c.dot(cx - 6, cy - 7 + d, GOLD[4] if abs(d) < 2 else GOLD[3])
    return c


def coin_sheet():
    return sheet([[coin(f)] for f in range(10)], 1, 10)


def heart(k):
    """A glossy red heart: one more life. k scales it for the beat."""
    c = Canvas()

    def inside(x, y):
        u = (x - 20) / (15 * k)
        v = -(y - 21) / (15 * k)
        return (u * u + v * v - 0.5) ** 3 - u * u * v ** 3 * 1.6 <= 0 if abs(u) < 1.2 else False

    c.shape(inside, lambda x, y: tone(RED, (lit((x - 20) / 24, (y - 17) / 24) + 0.05) / 1.25, x, y))
    # the gloss on the left lobe and a sparkle on the right
    c.ellipse(14.5, 15, 3 * k, 2.2 * k, [RED[3], RED[4], RED[4]], outline=None)
    c.dot(14, 14, WHITE)
    sx, sy = 27, 12
    for d in range(-2, 3):
        c.dot(sx + d, sy, WHITE if abs(d) < 2 else RED[4])
        c.dot(sx, sy + d, WHITE if abs(d) < 2 else RED[4])
    return c


def life_sheet():
    return sheet([[heart(k)] for k in (1.0, 1.06, 1.12, 1.06)], 1, 4)


def bomb(f):
    c = Canvas()
    c.rect(17, 8, 24, 13, lambda x, y: STEEL[2] if x < 20 else STEEL[1])
    c.ellipse(20, 24, 13, 13, BOMB)
    # white skull on the bomb
    c.ellipse(20, 22, 5.5, 5, [(200, 196, 190), WHITE], outline=None)
    c.rect(17, 25, 24, 29, lambda x, y: WHITE if x % 2 == 0 or y < 27 else (200, 196, 190), outline=None)
    for ex in (17.5, 22.5):
        c.ellipse(ex, 22, 1.6, 1.8, [INK], outline=None)
    c.dot(20, 25, INK)
    # fuse and its spark
    fuse = [(21, 8), (23, 5), (26, 4), (28, 5)]
    for a, b in zip(fuse, fuse[1:]):
        c.line(a[0], a[1], b[0], b[1], (170, 140, 100))
    sx, sy = 29, 4
    r = (3, 4, 2)[f]
    for k in range(-r, r + 1):
        c.dot(sx + k, sy, SPARK[1] if abs(k) < r else SPARK[0])
        c.dot(sx, sy + k, SPARK[1] if abs(k) < r else SPARK[0])
    if f != 2:
        c.dot(sx + r - 1, sy + r - 1, SPARK[0])
        c.dot(sx - r + 1, sy - r + 1, SPARK[0])
    c.dot(sx, sy, SPARK[2])
    return c


def killall_sheet():
    return sheet([[bomb(f)] for f in range(3)], 1, 3)


def gem(f):
    c = Canvas()
    top = [(8, 15), (14, 8), (26, 8), (32, 15)]
    pts = top + [(20, 34)]
    c.poly(pts, GEM[2])
    # facets
    c.poly([(8, 15), (32, 15), (20, 34)], lambda x, y: GEM[1] if x > 20 + (y - 15) * 0.0 else GEM[2], outline=None)
    c.poly([(14, 15), (26, 15), (20, 34)], GEM[3], outline=None)
    c.poly([(14, 8), (26, 8), (23, 15), (17, 15)], GEM[3], outline=None)
    c.poly([(8, 15), (14, 8), (17, 15)], GEM[2], outline=None)
    c.poly([(26, 8), (32, 15), (23, 15)], GEM[1], outline=None)
    c.line(8, 15, 32, 15, GEM[0])
    c.line(12, 11, 15, 9, GEM[4])
    # the glint walks across the gem
    gx, gy = ((13, 13), (21, 20), (27, 12))[f]
    for k in range(-3, 4):
        col = GEM[4] if abs(k) < 2 else GEM[3]
        c.dot(gx + k, gy, col)
        c.dot(gx, gy + k, col)
    return c


def bonus_sheet():
    return sheet([[gem(f)] for f in range(3)], 1, 3)


def portal(f):
    c = Canvas()
    cx, cy, rx, ry = 20, 21, 13.5, 17
    ph = 2 * math.pi * f / 7

    def inside(x, y):
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1

    def col(x, y):
        u, v = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
        r = math.sqrt(u * u + v * v)
        a = math.atan2(v, u)
        s = math.sin(3 * a + r * 7 - ph) * 0.5 + 0.5
        t = 0.15 + 0.6 * s * (1 - r * 0.4) + (0.35 if r < 0.25 else 0)
        return tone(PORTAL, t, x, y)

    # a stone arch around the swirl
    c.shape(lambda x, y: ((x - cx) / (rx + 4)) ** 2 + ((y - cy) / (ry + 3)) ** 2 <= 1 and y < 38,
            lambda x, y: tone(ROCK, (lit((x - cx) / (rx + 6), (y - cy) / (ry + 5)) + 0.4) / 1.1, x, y))
    c.shape(inside, col)
    # the keystone glows gold
    c.rect(17, 1, 23, 6, lambda x, y: GOLD[3] if y < 3 else GOLD[2])
    glow = (GOLD[4], GOLD[3], GOLD[2])[f % 3]
    c.dot(20, 3, glow)
    return c


def endlevel_sheet():
    return sheet([[portal(f)] for f in range(7)], 1, 7)


def maskcirc_sheet():
    c = Canvas()
    c.shape(lambda x, y: (x - 20) ** 2 + (y - 20) ** 2 <= 400, (255, 255, 255), outline=None)
    return sheet([[c]], 1, 1)


SHEETS = {
    "tunnex.bmp": player_sheet,
    "plrdead.bmp": player_dead_sheet,
    "monster.bmp": monster_sheet,
    "stone.bmp": stone_sheet,
    "coin.bmp": coin_sheet,
    "life.bmp": life_sheet,
    "killall.bmp": killall_sheet,
    "bonus.bmp": bonus_sheet,
    "endlevel.bmp": endlevel_sheet,
    "maskcirc.bmp": maskcirc_sheet,
}
