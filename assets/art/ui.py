"""Widgets and strips: status bar, menu header, item bar, check mark, slider, buttons.

They share one look: dark cave stone panels in a bronze frame that is lit
from the upper left, gold pixel lettering with a near-black outline.
"""

from tgen.image import Image
from tgen.draw import Rng, tone, mix
from tgen import svg
from palette import OUTLINE, PANEL, BRONZE, GOLD, TEXT_GOLD
import font
import sprites


def stone_fill(img, x0, y0, x1, y1, ramp=PANEL, seed=1, lo=0.25, hi=0.75):
    """Dark cave stone: two octaves of soft value noise in the panel ramp, dithered."""
    rng = Rng(seed)
    grids = []
    for cell in (14, 5):
        gw, gh = (x1 - x0) // cell + 2, (y1 - y0) // cell + 2
        grids.append((cell, gw, [rng.uniform() for _ in range(gw * gh)]))
    for y in range(y0, y1):
        for x in range(x0, x1):
            v = 0.0
            for k, (cell, gw, g) in enumerate(grids):
                fx, fy = (x - x0) / cell, (y - y0) / cell
                ix, iy = int(fx), int(fy)
                tx, ty = fx - ix, fy - iy
                tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
                a, b = g[iy * gw + ix], g[iy * gw + ix + 1]
                c, d = g[(iy + 1) * gw + ix], g[(iy + 1) * gw + ix + 1]
                n = (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty
                v += n * (0.7 if k == 0 else 0.3)
            img.set(x, y, tone(ramp, lo + (hi - lo) * v, x, y))


def bevel(img, x0, y0, x1, y1, ramp=BRONZE, width=3, sunken=False):
    """A bronze frame [x0, x1) x [y0, y1): outlined, lit top-left (or bottom-right when sunken)."""
    for i in range(width + 2):
        for x in range(x0 + i, x1 - i):
            for y in (y0 + i, y1 - 1 - i):
                img.set(x, y, _frame_colour(ramp, i, width, y == y0 + i, sunken))
        for y in range(y0 + i, y1 - i):
            for x in (x0 + i, x1 - 1 - i):
                img.set(x, y, _frame_colour(ramp, i, width, x == x0 + i, sunken))


def _frame_colour(ramp, i, width, lit_side, sunken):
    if i == 0 or i == width + 1:
        return OUTLINE
    if sunken:
        lit_side = not lit_side
    k = (i - 1) / max(1, width - 1)
    if lit_side:
        return ramp[min(len(ramp) - 1, 4 - int(k * 2))] if len(ramp) > 4 else ramp[-1]
    return ramp[max(0, 1 - int(k))]


def rivet(img, x, y, ramp=BRONZE):
    img.set(x, y, ramp[4])
    img.set(x + 1, y, ramp[2])
    img.set(x, y + 1, ramp[2])
    img.set(x + 1, y + 1, ramp[0])


def panel(img, x0, y0, x1, y1, seed=1, width=3, ramp=PANEL, frame=BRONZE, rivets=True):
    stone_fill(img, x0, y0, x1, y1, ramp, seed)
    bevel(img, x0, y0, x1, y1, frame, width)
    if rivets and x1 - x0 > 30 and y1 - y0 > 30:
        o = width + 4
        for (x, y) in ((x0 + o, y0 + o), (x1 - o - 2, y0 + o), (x0 + o, y1 - o - 2), (x1 - o - 2, y1 - o - 2)):
            rivet(img, x, y, frame)


def well(img, x0, y0, x1, y1, frame=BRONZE):
    """A sunken box whose inside is colour 0, the colour the game clears text boxes with."""
    bevel(img, x0 - 3, y0 - 3, x1 + 3, y1 + 3, frame, 1, sunken=True)
    img.fill_rect(x0, y0, x1, y1, (0, 0, 0))


def svg_over(img, body, dx=0, dy=0, w=None, h=None):
    svg.render(w or img.w, h or img.h, body).composite_onto(img, dx, dy)


# ---------------------------------------------------------------- status bar

# Numbers are drawn right-aligned: the last digit starts at the field's x and
# is 16 pixels wide, so the field must reach x + 16.
STATUS_FIELDS = [
    ("LIVES", 93, 58, 114),
    ("SCORE", 275, 178, 296),
    ("TIME", 458, 345, 480),
    ("ROUND", 578, 546, 600),
]


def statusbar():
    img = Image(640, 40)
    stone_fill(img, 0, 0, 640, 40, PANEL, 5, 0.35, 0.8)
    for x in range(640):
        img.set(x, 0, OUTLINE)
        img.set(x, 1, BRONZE[3])
        img.set(x, 2, BRONZE[2])
        img.set(x, 3, BRONZE[1])
        img.set(x, 4, OUTLINE)
        img.set(x, 39, OUTLINE)
    label_ends = {"LIVES": 52, "SCORE": 174, "TIME": 341, "ROUND": 542}
    for (name, right, f0, f1) in STATUS_FIELDS:
        # a sunken, near-black slot for the digits
        bevel(img, f0, 6, f1, 34, BRONZE, 1, sunken=True)
        img.fill_rect(f0 + 3, 9, f1 - 3, 31, (10, 8, 14))
        w = font.text_width(name, 1, 2, 1)
        font.pixel_text(img, name, label_ends[name] - w, 12, 1, 2, 1)
    # a coin at the far end, where there is room
    img.paste(_half(sprites.coin(0).to_image()), 614, 10, key=(0, 0, 0))
    return img


def _half(src):
    """Halves a sprite: a pixel stays visible when any of its four sources is."""
    out = Image(src.w // 2, src.h // 2)
    for y in range(out.h):
        for x in range(out.w):
            cands = [src.get(2 * x + dx, 2 * y + dy) for dy in (0, 1) for dx in (0, 1)]
            vis = [c for c in cands if c != (0, 0, 0)]
            out.set(x, y, vis[0] if len(vis) >= 2 else (0, 0, 0))
    return out


# ---------------------------------------------------------------- menu pieces

def menubg():
    img = Image(640, 137)
    rock = [(20, 16, 24), (34, 28, 38), (48, 40, 52), (62, 52, 66)]
    stone_fill(img, 0, 0, 640, 96, rock, 3, 0.2, 0.8)
    # a bronze rail closes the rock off; below it the menu's black begins
    for x in range(640):
        for y, c in ((96, OUTLINE), (97, BRONZE[3]), (98, BRONZE[2]), (99, BRONZE[1]), (100, OUTLINE)):
            img.set(x, y, c)
    for x in range(8, 640, 40):
        rivet(img, x, 97)
    # the title in big bevelled gold blocks
    font.title_text(img, "TUNNEX", 320, 9, 7, 8, GOLD)
    # the digger and a monster flank the title, coins scattered about
    img.paste(sprites.digger_side(1).to_image().scaled(2), 62, 10, key=(0, 0, 0))
    img.paste(sprites.monster(2, 2).to_image().scaled(2), 498, 10, key=(0, 0, 0))
    for (cx, cy, f) in ((14, 50, 0), (590, 58, 3), (150, 56, 6), (452, 50, 1)):
        img.paste(sprites.coin(f).to_image(), cx, cy, key=(0, 0, 0))
    svg_over(img, svg.text(320, 85, "DIG  \u2022  COLLECT  \u2022  ESCAPE", size=12, fill="#d8c49a",
                           anchor="middle", extra='letter-spacing="3"'))
    return img


def menubar():
    img = Image(300, 82)
    for frame, lit in ((0, False), (1, True)):
        y0 = frame * 41
        if lit:
            ramp = [(70, 36, 16), (104, 58, 22), (140, 84, 30), (170, 108, 40)]
            stone_fill(img, 0, y0, 300, y0 + 41, ramp, 8, 0.3, 0.75)
            bevel(img, 0, y0, 300, y0 + 41, [(120, 70, 20), (200, 140, 40), (240, 190, 70), (255, 230, 130),
                                             (255, 250, 210)], 3)
            for s in (1, -1):
                cx = 16 if s == 1 else 283
                for k in range(6):
                    for yy in range(-k, k + 1):
                        img.set(cx + s * (k - 5) + (0 if s == 1 else 0), y0 + 20 + yy,
                                GOLD[3] if k > 1 else GOLD[4])
                for yy in range(-6, 7):
                    img.set(cx + s * 1, y0 + 20 + yy, OUTLINE) if abs(yy) == 6 else None
        else:
            stone_fill(img, 0, y0, 300, y0 + 41, PANEL, 7, 0.3, 0.75)
            bevel(img, 0, y0, 300, y0 + 41, BRONZE, 2)
    return img


def check():
    img = Image(26, 26)
    stone_fill(img, 0, 0, 26, 26, PANEL, 3)
    bevel(img, 0, 0, 26, 26, BRONZE, 1, sunken=True)
    img.fill_rect(3, 3, 23, 23, (12, 10, 16))
    mark = {(x, y) for x in range(26) for y in range(26)
            if (abs((y - 14) - (x - 6)) <= 1.5 and 6 <= x <= 11 and y >= 13)
            or (abs((y - 19) + (x - 11) * 1.25) <= 1.6 and 10 <= x <= 20 and y >= 5)}
    for (x, y) in mark:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in mark:
                    img.set(x + dx, y + dy, OUTLINE)
    for (x, y) in mark:
        img.set(x, y, [(110, 220, 90), (70, 180, 60), (40, 130, 40)][min(2, max(0, (y - 6) // 6))])
    return img


def slider():
    img = Image(125, 170)
    colours = [(80, 190, 80), (160, 210, 70), (240, 200, 50), (250, 140, 40), (236, 70, 50)]
    for lvl in range(1, 6):
        y0 = (lvl - 1) * 34
        stone_fill(img, 0, y0, 125, y0 + 34, PANEL, 20 + lvl)
        bevel(img, 0, y0, 125, y0 + 34, BRONZE, 2)
        for b in range(5):
            x = 9 + b * 22
            top = y0 + 29 - (8 + b * 4)
            on = b < lvl
            c = colours[b] if on else (44, 38, 50)
            for yy in range(top, y0 + 30):
                for xx in range(x, x + 19):
                    if xx in (x, x + 18) or yy in (top, y0 + 29):
                        img.set(xx, yy, OUTLINE)
                    elif yy == top + 1 or xx == x + 1:
                        img.set(xx, yy, mix(c, (255, 255, 230), 0.45) if on else (60, 54, 66))
                    elif yy == y0 + 28 or xx == x + 17:
                        img.set(xx, yy, mix(c, (0, 0, 0), 0.35))
                    else:
                        img.set(xx, yy, c)
    return img


def button(label):
    img = Image(120, 80)
    for frame, lit in ((0, True), (1, False)):
        y0 = frame * 40
        if lit:
            ramp = [(96, 52, 18), (136, 82, 28), (176, 112, 40), (206, 140, 56)]
            frame_ramp = [(120, 70, 20), (200, 140, 40), (240, 190, 70), (255, 230, 130), (255, 250, 210)]
            text_ramp = [(190, 140, 60), (250, 226, 150), (255, 248, 210), (255, 255, 250)]
        else:
            ramp = PANEL
            frame_ramp = BRONZE
            text_ramp = TEXT_GOLD
        stone_fill(img, 0, y0, 120, y0 + 40, ramp, 30 + frame, 0.3, 0.75)
        bevel(img, 0, y0, 120, y0 + 40, frame_ramp, 3)
        font.pixel_text(img, label, 60, y0 + 12, 2, 2, 2, ramp=text_ramp, centre=True)
    return img


WIDGETS = {
    "statusbar.bmp": statusbar,
    "menubg.bmp": menubg,
    "menubar.bmp": menubar,
    "check.bmp": check,
    "slider.bmp": slider,
    "msg_ok.bmp": lambda: button("OK"),
    "msg_yes.bmp": lambda: button("YES"),
    "msg_no.bmp": lambda: button("NO"),
}
