"""Round textures: 120 x 40, three seamless 40 x 40 tiles: wall, clay, background.

Clay is a heap of lit clods and pebbles (it looks soft and diggable), walls
are bevelled blocks (hard and regular), and the background is a dark, quiet
tunnel floor so that everything that moves stands out against it. Walls and
clay never use pure black: on the map layer that colour is see-through.
"""
import math

from tgen.image import Image
from tgen.draw import Rng, tone

T = 40


def periodic_noise(seed, cells=5):
    """Smooth value noise that repeats every 40 pixels in both directions."""
    rng = Rng(seed)
    g = [[rng.uniform() for _ in range(cells)] for _ in range(cells)]
    step = T / cells

    def n(x, y):
        fx, fy = x / step, y / step
        ix, iy = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = g[iy % cells][ix % cells]
        b = g[iy % cells][(ix + 1) % cells]
        c = g[(iy + 1) % cells][ix % cells]
        d = g[(iy + 1) % cells][(ix + 1) % cells]
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty

    return n


def wrap_d(a, b):
    d = (a - b) % T
    return d - T if d > T / 2 else d


def clay_tile(ramp, seed, clods=26, pebbles=(), pebble_count=6, speck=None):
    """Lumpy soil: overlapping clods, each lit from the upper left, plus a few pebbles."""
    rng = Rng(seed)
    noise = periodic_noise(seed + 1)
    img = Image(T, T)
    for y in range(T):
        for x in range(T):
            img.set(x, y, tone(ramp, 0.25 + noise(x, y) * 0.25, x, y))
    blobs = [(rng.uniform() * T, rng.uniform() * T, 3 + rng.uniform() * 4, 0.4 + rng.uniform() * 0.6)
             for _ in range(clods)]
    for (bx, by, r, k) in blobs:
        for y in range(T):
            for x in range(T):
                dx, dy = wrap_d(x + 0.5, bx), wrap_d(y + 0.5, by)
                d2 = (dx * dx + dy * dy) / (r * r)
                if d2 <= 1:
                    nz = math.sqrt(1 - d2)
                    light = (-0.55 * dx / r - 0.7 * dy / r + 0.55 * nz)
                    t = 0.2 + 0.5 * k + light * 0.35
                    img.set(x, y, tone(ramp, t, x, y))
                elif d2 <= 1.35 and dy > 0:
                    img.set(x, y, ramp[0])
    for i in range(pebble_count if pebbles else 0):
        px, py = rng.uniform() * T, rng.uniform() * T
        r = 1.3 + rng.uniform() * 1.5
        for y in range(T):
            for x in range(T):
                dx, dy = wrap_d(x + 0.5, px), wrap_d(y + 0.5, py)
                d2 = (dx * dx + dy * dy) / (r * r)
                if d2 <= 1:
                    t = 0.55 - 0.45 * (dx + dy) / (2 * r)
                    img.set(x, y, tone(pebbles, t, x, y, dither=False))
                elif d2 <= 1.9 and (dx + dy) > 0:
                    img.set(x, y, ramp[0])
    if speck:
        for _ in range(10):
            x, y = rng.randint(0, T - 1), rng.randint(0, T - 1)
            img.set(x, y, speck)
    return img


def block_wall(ramp, mortar, seed, rows=2, stagger=True, bevel=2, cracks=0, moss=None, rivets=None,
               glyph=None):
    """Bevelled blocks: light top and left edges, dark bottom and right edges."""
    rng = Rng(seed)
    noise = periodic_noise(seed + 5, 10)
    img = Image(T, T)
    bh = T // rows
    for y in range(T):
        row = y // bh
        off = (T // 4 if (row % 2 and stagger) else 0)
        for x in range(T):
            xx = (x + off) % T
            bw = T // 2
            lx, ly = xx % bw, y % bh
            if lx == 0 or ly == 0:
                img.set(x, y, mortar)
                continue
            base = 0.45 + (noise(x, y) - 0.5) * 0.35
            if ly <= bevel or lx <= bevel:
                base = 0.85 if (ly <= bevel and lx > ly - 0.5) or lx <= bevel and ly > lx else base
                if ly <= bevel or lx <= bevel:
                    base = 0.85
            if ly >= bh - bevel or lx >= bw - bevel:
                base = 0.12
            img.set(x, y, tone(ramp, base, x, y))
    for _ in range(cracks):
        x, y = rng.randint(3, T - 4), rng.randint(3, T - 4)
        for k in range(rng.randint(3, 6)):
            img.set(x, y, ramp[0])
            x += rng.randint(0, 2) - 1
            y += 1
    if moss:
        mn = periodic_noise(seed + 9, 5)
        for y in range(T):
            for x in range(T):
                # moss gathers on the top of every course of blocks and drips down a little
                depth = y % bh
                v = mn(x, y) * 0.9 + max(0.0, 0.55 - depth * 0.09)
                if v > 0.78:
                    img.set(x, y, tone(moss, (v - 0.78) * 3 + 0.25, x, y))
    if rivets:
        for (rx, ry) in ((4, 4), (35, 4), (4, 35), (35, 35), (4, 15), (35, 15), (4, 24), (35, 24)):
            img.set(rx, ry, rivets[1])
            img.set(rx + 1, ry, rivets[0])
            img.set(rx, ry - 1, rivets[2])
    if glyph:
        for (gx, gy) in glyph:
            img.set(gx, gy, ramp[0])
            img.set(gx + 1, gy + 1, ramp[-1])
    return img


def plate_wall(ramp, seed):
    """Riveted steel plates for the deep workings."""
    img = Image(T, T)
    noise = periodic_noise(seed, 10)
    for y in range(T):
        for x in range(T):
            lx, ly = x % 20, y % 40
            t = 0.45 + (noise(x, y) - 0.5) * 0.2 + (0.1 if (x // 20) % 2 else 0)
            if lx == 0 or ly == 0:
                t = 0.0
            elif lx == 1 or ly == 1:
                t = 0.95
            elif lx == 19 or ly == 39:
                t = 0.1
            img.set(x, y, tone(ramp, t, x, y))
    for (rx, ry) in ((4, 4), (15, 4), (4, 35), (15, 35), (24, 4), (35, 4), (24, 35), (35, 35)):
        img.set(rx, ry, ramp[-1])
        img.set(rx + 1, ry + 1, ramp[0])
        img.set(rx + 1, ry, ramp[2])
    # a hazard stripe across the middle
    for y in range(18, 23):
        for x in range(T):
            img.set(x, y, (196, 150, 30) if ((x + y) // 4) % 2 else (50, 44, 40))
    for x in range(T):
        img.set(x, 17, ramp[0])
        img.set(x, 23, ramp[0])
    return img


def crystal_wall(ramp, seed):
    """Faceted crystal blocks: each 20 x 20 block is a pyramid lit from the upper left."""
    img = Image(T, T)
    for y in range(T):
        for x in range(T):
            lx, ly = x % 20 - 9.5, y % 20 - 9.5
            if abs(lx) > 9 or abs(ly) > 9:
                img.set(x, y, ramp[0])
                continue
            if abs(lx) < 3 and abs(ly) < 3:
                t = 0.7
            elif abs(lx) > abs(ly):
                t = 0.85 if lx < 0 else 0.25
            else:
                t = 0.95 if ly < 0 else 0.15
            img.set(x, y, tone(ramp, t, x, y))
    return img


def background_tile(ramp, seed, strata=True, tiles=False, glow=None):
    """A dark tunnel floor: low contrast, faint strata and a few dim stones."""
    rng = Rng(seed)
    noise = periodic_noise(seed + 3, 5)
    fine = periodic_noise(seed + 4, 10)
    img = Image(T, T)
    for y in range(T):
        for x in range(T):
            t = 0.35 + (noise(x, y) - 0.5) * 0.5 + (fine(x, y) - 0.5) * 0.3
            if strata:
                t += 0.12 * math.sin((y + noise(x, y) * 6) * 2 * math.pi / 10)
            if tiles and (x % 20 == 0 or y % 20 == 0):
                t = 0.05
            img.set(x, y, tone(ramp, t, x, y))
    for _ in range(5):
        x, y = rng.randint(0, T - 2), rng.randint(0, T - 2)
        img.set(x, y, ramp[-1])
        img.set(x + 1, y, ramp[-2])
        img.set(x, y + 1, ramp[0])
    if glow:
        gn = periodic_noise(seed + 8, 5)
        for y in range(T):
            for x in range(T):
                v = gn(x, y)
                if v > 0.76:
                    img.set(x, y, tone(glow, (v - 0.76) * 4.0, x, y))
    return img


def compose(wall, clay, bk):
    img = Image(120, 40)
    img.paste(wall, 0, 0)
    img.paste(clay, 40, 0)
    img.paste(bk, 80, 0)
    # walls and clay are drawn with a colour key of pure black: never use it there
    for i, c in enumerate(img.px):
        if c == (0, 0, 0) and (i % 120) < 80:
            img.px[i] = (16, 12, 20)
    return img


GREY = [(58, 56, 64), (92, 88, 96), (126, 122, 128), (164, 160, 164), (204, 200, 200)]
PEBBLE = [(70, 66, 72), (120, 116, 120), (176, 172, 172)]


def earth():
    clay = [(74, 44, 26), (110, 70, 40), (146, 98, 58), (182, 130, 80), (214, 168, 112)]
    return compose(block_wall(GREY, (40, 36, 44), 11, cracks=2),
                   clay_tile(clay, 12, pebbles=PEBBLE),
                   background_tile([(22, 14, 12), (34, 22, 18), (46, 30, 24), (60, 40, 32)], 13))


def sand():
    wall = [(108, 70, 40), (150, 104, 60), (190, 142, 86), (222, 180, 118), (244, 214, 160)]
    clay = [(150, 108, 48), (188, 146, 72), (218, 180, 100), (238, 210, 134), (250, 234, 180)]
    return compose(block_wall(wall, (80, 52, 30), 21, rows=2),
                   clay_tile(clay, 22, clods=30, pebbles=[(130, 90, 50), (176, 130, 80), (220, 180, 120)],
                             pebble_count=4),
                   background_tile([(40, 28, 16), (58, 42, 24), (74, 54, 32), (92, 68, 40)], 23))


def moss():
    clay = [(44, 52, 26), (70, 84, 34), (100, 120, 44), (138, 160, 62), (182, 200, 100)]
    mossr = [(40, 90, 30), (70, 130, 40), (120, 176, 60)]
    return compose(block_wall(GREY, (36, 40, 34), 31, moss=mossr, cracks=1),
                   clay_tile(clay, 32, pebbles=[(60, 58, 52), (104, 100, 88), (150, 146, 130)], pebble_count=4),
                   background_tile([(14, 22, 14), (22, 34, 20), (32, 46, 28), (44, 60, 36)], 33))


def ice():
    wall = [(40, 90, 140), (70, 140, 190), (120, 190, 226), (180, 230, 250), (236, 252, 255)]
    clay = [(110, 134, 170), (150, 174, 206), (190, 210, 234), (222, 236, 250), (248, 252, 255)]
    return compose(block_wall(wall, (30, 60, 100), 41, rows=2, bevel=3),
                   clay_tile(clay, 42, clods=24, pebbles=[(80, 120, 170), (130, 180, 220), (200, 240, 255)],
                             pebble_count=5),
                   background_tile([(10, 16, 34), (16, 26, 50), (24, 38, 68), (34, 52, 88)], 43))


def lava():
    wall = [(44, 38, 58), (70, 62, 90), (100, 92, 126), (136, 128, 164), (180, 172, 206)]
    clay = [(58, 30, 28), (86, 46, 38), (116, 64, 50), (148, 88, 66), (180, 116, 86)]
    glow = [(150, 40, 10), (230, 100, 20), (255, 190, 60)]
    ember = [(54, 16, 10), (80, 26, 12), (110, 38, 14)]
    return compose(block_wall(wall, (26, 20, 32), 51, cracks=3),
                   clay_tile(clay, 52, pebbles=glow, pebble_count=5),
                   background_tile([(26, 8, 8), (38, 12, 10), (50, 18, 12), (64, 24, 14)], 53, glow=ember))


def crystal():
    wall = [(60, 30, 100), (100, 60, 160), (150, 110, 210), (200, 170, 240), (244, 230, 255)]
    clay = [(62, 40, 84), (90, 62, 118), (122, 90, 152), (158, 124, 186), (196, 166, 218)]
    return compose(crystal_wall(wall, 61),
                   clay_tile(clay, 62, pebbles=[(80, 150, 200), (140, 210, 240), (230, 250, 255)],
                             pebble_count=5),
                   background_tile([(18, 10, 30), (28, 16, 44), (38, 24, 58), (50, 34, 74)], 63))


def ruins():
    wall = [(96, 80, 60), (134, 114, 86), (170, 150, 116), (202, 184, 148), (230, 216, 184)]
    clay = [(70, 64, 58), (100, 92, 82), (130, 120, 106), (160, 150, 132), (192, 182, 164)]
    glyph = [(8, 7), (9, 7), (10, 8), (10, 9), (9, 10), (28, 27), (29, 28), (30, 27), (29, 29), (29, 30)]
    return compose(block_wall(wall, (64, 52, 40), 71, rows=2, bevel=2, cracks=2, glyph=glyph),
                   clay_tile(clay, 72, clods=22, pebbles=[(120, 100, 76), (170, 148, 116), (214, 196, 160)],
                             pebble_count=7),
                   background_tile([(26, 22, 20), (36, 32, 28), (48, 42, 36), (60, 54, 46)], 73, strata=False,
                                   tiles=True))


def deep():
    steel = [(40, 46, 60), (66, 74, 92), (98, 108, 128), (140, 150, 170), (196, 204, 220)]
    clay = [(40, 46, 62), (58, 66, 86), (80, 90, 112), (106, 118, 140), (140, 152, 172)]
    return compose(plate_wall(steel, 81),
                   clay_tile(clay, 82, pebbles=[(60, 110, 120), (90, 170, 170), (170, 240, 230)], pebble_count=4),
                   background_tile([(8, 10, 18), (14, 18, 28), (20, 26, 40), (28, 36, 54)], 83))


TEXTURES = {
    "earth.bmp": earth,
    "sand.bmp": sand,
    "moss.bmp": moss,
    "ice.bmp": ice,
    "lava.bmp": lava,
    "crystal.bmp": crystal,
    "ruins.bmp": ruins,
    "deep.bmp": deep,
}
