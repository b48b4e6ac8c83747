"""Dialog pictures (300 x 200), help pages and the farewell picture (640 x 480).

Where the game writes on a picture itself, the picture leaves room:
- dialogs: the text box at (30, 75)-(270, 125) of the picture (the password,
  the typed name) and the button row at y 147..187 (OK at x 90..210, Yes at
  24..144, No at 156..276);
- help pages: the footer from y 396 down, where "press SPACE ..." is written.
"""
import configparser
import os

from tgen.image import Image
from tgen import svg
from palette import PANEL, BRONZE, GOLD, TEXT_BODY, TEXT_DIM, TEXT_HI
import font
import sprites
import textures
import ui

HERE = os.path.dirname(os.path.abspath(__file__))


def texts():
    cp = configparser.RawConfigParser()
    cp.read(os.path.join(HERE, "..", "text", "screens.ini"), encoding="utf-8")
    return cp


def lines(value):
    return ["" if ln.strip() == "." else ln.strip() for ln in value.split("\n")]


def sprite_img(sheet_fn, row=0, col=0):
    img = sheet_fn()
    return img.crop(col * 40, row * 40, 40, 40)


def put(img, sprite, x, y, scale=1):
    s = sprite.scaled(scale) if scale > 1 else sprite
    img.paste(s, x, y, key=(0, 0, 0))


def text_block(x, y, rows, size=13, fill=TEXT_BODY, anchor="start", leading=None, gap=None):
    leading = leading or int(size * 1.45)
    gap = gap if gap is not None else leading // 2
    out = []
    for ln in rows:
        if ln:
            out.append(svg.text(x, y, ln, size=size, fill=fill, anchor=anchor))
            y += leading
        else:
            y += gap
    return "".join(out), y


# ---------------------------------------------------------------- dialogs

def dialog_base(seed, heading):
    img = Image(300, 200)
    ui.panel(img, 0, 0, 300, 200, seed, width=4)
    # heading plate
    font.pixel_text(img, heading, 150, 12, 2, 2, 2, centre=True)
    for x in range(20, 280):
        img.set(x, 33, BRONZE[1])
        img.set(x, 34, BRONZE[3])
    return img


def dialog_with_box(name, seed):
    t = texts()[name]
    img = dialog_base(seed, t["heading"])
    body, _ = text_block(150, 54, lines(t["text"]), size=12, anchor="middle")
    ui.svg_over(img, body)
    ui.well(img, 30, 75, 270, 125)
    if "hint" in t:
        ui.svg_over(img, svg.text(150, 141, t["hint"], size=10, fill=TEXT_DIM, anchor="middle", weight="normal"))
    return img


def question(name, seed):
    t = texts()[name]
    img = dialog_base(seed, t["heading"])
    body, _ = text_block(150, 62, lines(t["text"]), size=12, anchor="middle", leading=17)
    ui.svg_over(img, body)
    return img


def msg_victory():
    t = texts()["msg_victory"]
    img = dialog_base(91, t["heading"])
    body, _ = text_block(150, 54, lines(t["text"]), size=12, anchor="middle", leading=16)
    ui.svg_over(img, body)
    # a heap of treasure: a pyramid of coins under a gem, the digger and a heart beside it
    for (x, y) in ((92, 112), (116, 112), (140, 112), (164, 112), (104, 96), (128, 96), (152, 96)):
        put(img, sprites.coin(0).to_image(), x + 6, y - 8)
    put(img, sprites.gem(2).to_image(), 134, 72)
    put(img, sprites.digger_side(2).to_image(), 38, 96)
    put(img, sprites.heart(1.0).to_image(), 224, 96)
    return img


def msg_bk():
    t = texts()["msg_bk"]
    img = dialog_base(92, t["heading"])
    body, _ = text_block(150, 58, lines(t["text"]), size=12, anchor="middle", leading=17)
    ui.svg_over(img, body)
    # the digger looks back toward the way out
    put(img, sprites.digger_side(0).flipped_x().to_image(), 130, 92)
    return img


# ---------------------------------------------------------------- help pages

def page_base(seed, title, page):
    img = Image(640, 480)
    ui.stone_fill(img, 0, 0, 640, 480, PANEL, seed, 0.2, 0.7)
    ui.bevel(img, 0, 0, 640, 480, BRONZE, 4)
    # title plate
    ui.panel(img, 150, 14, 490, 62, seed + 1, width=3, rivets=True)
    font.pixel_text(img, title, 320, 24, 3, 3, 3, centre=True)
    # footer: a dark band for the game's "press SPACE" lines
    img.fill_rect(6, 396, 634, 452, (10, 8, 14))
    for x in range(6, 634):
        img.set(x, 395, BRONZE[1])
        img.set(x, 452, BRONZE[1])
    ui.svg_over(img, svg.text(620, 470, "%d / 4" % page, size=11, fill=TEXT_DIM, anchor="end", weight="normal"))
    return img


def help1():
    t = texts()["help1"]
    img = page_base(101, t["title"], 1)
    # a little scene: clay with a dug tunnel, the digger, a coin, a stone and a monster
    tex = textures.earth()
    wall, clay, bk = tex.crop(0, 0, 40, 40), tex.crop(40, 0, 40, 40), tex.crop(80, 0, 40, 40)
    sx, sy = 40, 80
    grid = ["WxxSxxxxxxxxxW",
            "W....CxxxC...W",
            "WxxxxxxxxxxxxW"]
    for j, row in enumerate(grid):
        for i, ch in enumerate(row):
            x, y = sx + i * 40, sy + j * 40
            img.paste(bk, x, y)
            if ch == "W":
                img.paste(wall, x, y)
            elif ch == "x":
                img.paste(clay, x, y)
    put(img, sprites.stone_sheet(), sx + 3 * 40, sy)
    put(img, sprites.coin(0).to_image(), sx + 5 * 40, sy + 40)
    put(img, sprites.coin(4).to_image(), sx + 9 * 40, sy + 40)
    put(img, sprites.digger_side(1).to_image(), sx + 3 * 40, sy + 40)
    put(img, sprites.monster(1, 2).to_image(), sx + 11 * 40, sy + 40)
    ui.bevel(img, sx - 3, sy - 3, sx + 14 * 40 + 3, sy + 3 * 40 + 3, BRONZE, 1)
    body, _ = text_block(320, 234, lines(t["body"]), size=13, anchor="middle", leading=17, gap=6)
    ui.svg_over(img, body)
    return img


def keycap(img, x, y, w, label, size=13):
    ui.bevel(img, x, y, x + w, y + 30, [(70, 64, 80), (110, 104, 120), (160, 154, 170), (210, 206, 216),
                                       (240, 238, 244)], 2)
    img.fill_rect(x + 4, y + 4, x + w - 4, y + 26, (150, 144, 160))
    img.fill_rect(x + 4, y + 4, x + w - 4, y + 6, (190, 186, 200))
    return svg.text(x + w / 2, y + 20, label, size=size, fill="#201828", anchor="middle", shadow=None)


def help2():
    t = texts()["help2"]
    img = page_base(102, t["title"], 2)
    parts = []
    # arrow keys cluster
    x0, y0 = 56, 84
    parts.append(keycap(img, x0 + 36, y0, 32, "\u2191", 16))
    for i, a in enumerate(("\u2190", "\u2193", "\u2192")):
        parts.append(keycap(img, x0 + i * 36, y0 + 34, 32, a, 16))
    parts.append(keycap(img, x0 + 36, 156, 40, "ESC", 12))
    parts.append(keycap(img, x0 + 40, 192, 32, "E", 14))
    parts.append(keycap(img, x0 + 40, 228, 32, "P", 14))
    # a joystick: base, stick, ball
    jx, jy = x0 + 52, 262
    stick = sprites.Canvas()
    stick.rect(8, 28, 32, 36, lambda x, y: (90, 86, 100) if y < 31 else (60, 56, 70))
    stick.rect(18, 14, 22, 29, lambda x, y: (150, 150, 160) if x < 20 else (100, 100, 110))
    stick.ellipse(20, 11, 6, 6, sprites.RED)
    put(img, stick.to_image(), jx - 20, jy)
    tx = 200
    body = []
    for (y, rs) in ((y0 + 40, lines(t["arrows"])), (176, lines(t["esc"])), (212, lines(t["e"])),
                    (248, lines(t["p"])), (280, lines(t["joy"]))):
        b, _ = text_block(tx, y, rs, size=14, leading=18)
        body.append(b)
    # menu help below a rule
    for x in range(40, 600):
        img.set(x, 314, BRONZE[1])
    b, _ = text_block(320, 338, lines(t["menu"]), size=13, anchor="middle", leading=18)
    body.append(b)
    ui.svg_over(img, "".join(parts) + "".join(body))
    return img


def help3():
    t = texts()["help3"]
    img = page_base(103, t["title"], 3)
    tex = textures.earth()
    items = [
        ("coin", sprites.coin(0).to_image()),
        ("stone", sprites.stone_sheet()),
        ("monster", sprites.monster(0, 3).to_image()),
        ("clay", None),
        ("life", sprites.heart(1.0).to_image()),
        ("killall", sprites.bomb(0).to_image()),
        ("bonus", sprites.gem(0).to_image()),
        ("endlevel", sprites.portal(0).to_image()),
    ]
    body = []
    for k, (key, pic) in enumerate(items):
        col, row = k // 4, k % 4
        x, y = 28 + col * 306, 76 + row * 78
        ui.bevel(img, x - 4, y - 4, x + 44, y + 44, BRONZE, 1)
        if pic is None:
            img.paste(tex.crop(40, 0, 20, 40), x, y)
            img.paste(tex.crop(20, 0, 20, 40), x + 20, y)
        else:
            img.paste(tex.crop(80, 0, 40, 40), x, y)
            put(img, pic, x, y)
        rs = lines(t[key])
        top = y + 20 - (len(rs) * 16) // 2 + 12
        b, _ = text_block(x + 58, top, rs, size=13, leading=16)
        body.append(b)
    ui.svg_over(img, "".join(body))
    return img


def help4():
    t = texts()["help4"]
    img = page_base(104, t["title"], 4)
    rows = [("coin", sprites.coin(0).to_image()), ("bonus", sprites.gem(0).to_image()),
            ("stone", sprites.stone_sheet()), ("time", None)]
    parts = []
    y = 72
    for key, pic in rows:
        label, pts = t[key].split("|")
        ui.panel(img, 60, y, 580, y + 42, 200 + y, width=2, rivets=False)
        put(img, pic if pic is not None else _hourglass(), 70, y + 1)
        parts.append(svg.text(124, y + 26, label, size=15, fill=TEXT_BODY))
        font.pixel_text(img, pts, 560 - font.text_width(pts, 2, 2, 2), y + 13, 2, 2, 2)
        y += 46
    b, y2 = text_block(320, 276, lines(t["text"]), size=13, anchor="middle", leading=17, gap=6)
    parts.append(b)
    # the status bar as it looks in play, with sample numbers where the game puts them
    bar = ui.statusbar()
    digits = font.numbers()
    for value, right in ((5, 93), (12340, 275), (1176, 458), (7, 578)):
        s = str(value)
        for i, ch in enumerate(s):
            x = right - (len(s) - 1 - i) * 16
            bar.paste(digits.crop(int(ch) * 16, 0, 16, 25), x, 7, key=(0, 0, 0))
    img.paste(bar, 0, 336)
    ui.svg_over(img, "".join(parts))
    return img


def _hourglass():
    c = sprites.Canvas()
    c.rect(10, 5, 30, 9, lambda x, y: BRONZE[3] if y < 7 else BRONZE[2])
    c.rect(10, 31, 30, 35, lambda x, y: BRONZE[3] if y < 33 else BRONZE[2])
    c.poly([(12, 9), (28, 9), (21, 20), (28, 31), (12, 31), (19, 20)], (200, 220, 236))
    c.poly([(14, 29), (26, 29), (20, 22)], GOLD[3], outline=None)
    c.poly([(15, 11), (25, 11), (20, 16)], GOLD[2], outline=None)
    return c.to_image()


# ---------------------------------------------------------------- farewell

def goodbye():
    t = texts()["goodbye"]
    img = Image(640, 480)
    ui.stone_fill(img, 0, 0, 640, 480, PANEL, 120, 0.2, 0.7)
    # a wide tunnel across the middle, dug through earth
    tex = textures.earth()
    for j in range(4, 12):
        for i in range(16):
            x, y = i * 40, j * 40
            img.paste(tex.crop(80, 0, 40, 40), x, y)
            if j in (4, 5, 10, 11) or (j == 6 and i % 5 == 0):
                img.paste(tex.crop(40, 0, 40, 40), x, y)
    for i in range(16):
        img.paste(tex.crop(0, 0, 40, 40), i * 40, 440)
        img.paste(tex.crop(0, 0, 40, 40), i * 40, 120)
    ui.bevel(img, 0, 0, 640, 480, BRONZE, 4)
    # title over the rock above
    font.title_text(img, "TUNNEX", 320, 22, 8, 9, GOLD)
    ui.panel(img, 170, 258, 470, 292, 121, width=2, rivets=False)
    font.pixel_text(img, t["title"], 320, 267, 2, 2, 2, centre=True)
    # the digger waves goodbye among coins, the monster sulks at the side
    put(img, sprites.digger_front(1).to_image(), 280, 296, 2)
    for (x, y, f) in ((200, 344, 0), (240, 348, 9), (380, 348, 1), (420, 344, 0), (156, 350, 8), (464, 350, 2)):
        put(img, sprites.coin(f).to_image(), x, y)
    put(img, sprites.monster(3, 2).to_image(), 560, 350)
    put(img, sprites.gem(2).to_image(), 60, 348)
    ui.svg_over(img, svg.text(320, 420, t["text"], size=16, fill=TEXT_HI, anchor="middle"))
    return img


SCREENS = {
    "msg_passis.bmp": lambda: dialog_with_box("msg_passis", 81),
    "msg_victory.bmp": msg_victory,
    "msg_hisc.bmp": lambda: dialog_with_box("msg_hisc", 83),
    "msg_pasenter.bmp": lambda: dialog_with_box("msg_pasenter", 84),
    "msg_bk.bmp": msg_bk,
    "msg_edname.bmp": lambda: dialog_with_box("msg_edname", 85),
    "msg_edsave.bmp": lambda: question("msg_edsave", 86),
    "msg_edleave.bmp": lambda: question("msg_edleave", 87),
    "help1.bmp": help1,
    "help2.bmp": help2,
    "help3.bmp": help3,
    "help4.bmp": help4,
    "goodbye.bmp": goodbye,
}
