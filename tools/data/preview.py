#!/usr/bin/python3
"""Draws mock-ups of the game's screens from the data folder, the way the game
lays them out (menus, a dialog over a round, help pages, the status bar), so
the art can be judged in place. Writes BMP files into the folder given.

usage: preview.py DATA_DIR OUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tgen.image import Image, read_bmp  # noqa: E402


def rnd(v):
    return int(round(v))  # Python rounds halves to even, like the game


def frame(bmp, parts_x, parts_y, fx, fy):
    w, h = bmp.w // parts_x, bmp.h // parts_y
    return bmp.crop((fx - 1) * w, (fy - 1) * h, w, h)


def draw_centred(dst, pic, cx, cy, key=None):
    dst.paste(pic, cx - pic.w // 2, cy - pic.h // 2, key)


def draw_text(dst, text, rect, letters, numbers, align):
    text = text.upper()
    if not text:
        return
    if "0" <= text[0] <= "9":
        font, base, cells = numbers, 48, 10
    else:
        font, base, cells = letters, 64, 27
    w, h = font.w // cells, font.h
    left, top, right, bottom = rect
    n = len(text)
    e = rnd((top + bottom - h) / 2)
    for i, ch in enumerate(text, start=1):
        if align == 0:
            x = left + (i - 1) * w
        elif align == 1:
            x = rnd((left + right - n * w) / 2 + (i - 1) * w)
        else:
            x = right - (n - i) * w
        code = ord(ch) - base
        cell = code if code > 0 else 0
        if cell >= cells:
            cell = 0
        dst.paste(font.crop(cell * w, 0, w, h), x, e, key=(0, 0, 0))


def main(data, out):
    os.makedirs(out, exist_ok=True)
    img = lambda n: read_bmp(os.path.join(data, "images", n))
    letters, numbers = img("letters.bmp"), img("numbers.bmp")
    bg, bar, check, slider = img("menubg.bmp"), img("menubar.bmp"), img("check.bmp"), img("slider.bmp")

    def menu(items, active):
        scr = Image(640, 480)
        draw_centred(scr, bg, 320, rnd(137 / 2))
        for i, (txt, kind, state) in enumerate(items, start=1):
            top = 137 + (i - 1) * 41 + 30
            r = (170, top, 470, top + 41)
            draw_centred(scr, frame(bar, 1, 2, 1, 2 if i == active else 1), 320, rnd((r[1] + r[3]) / 2))
            draw_text(scr, txt, r, letters, numbers, 1)
            if kind == 1 and state:
                draw_centred(scr, check, r[2] + 80, rnd((r[1] + r[3]) / 2))
            if kind == 2:
                draw_centred(scr, frame(slider, 1, 5, 1, state), r[2] + 80, rnd((r[1] + r[3]) / 2))
        return scr

    menu([("New game", 0, 0), ("Level Password", 0, 0), ("High scores", 0, 0), ("Options", 0, 0),
          ("Help", 0, 0), ("Exit", 0, 0)], 2).save_bmp(os.path.join(out, "menu.bmp"))
    menu([("Sound", 1, 1), ("Music", 1, 0), ("Joystick", 1, 1), ("Game speed", 2, 3), ("Back", 0, 0)],
         4).save_bmp(os.path.join(out, "options.bmp"))

    # a round: texture tiles from a small grid, sprites, the status bar
    tex = read_bmp(os.path.join(data, "textures", "earth.bmp"))
    for texname in sorted(os.listdir(os.path.join(data, "textures"))):
        tex = read_bmp(os.path.join(data, "textures", texname))
        scr = Image(640, 480)
        grid = ["WWWWWWWWWWWWWWWW",
                "WxxxSxxxxxxCxxxW",
                "Wx...xxxxxxxxxxW",
                "Wx.C.....PxxxLxW",
                "WxxxxxxxSx.xxxxW",
                "WxCxxKxxxx.xxBxW",
                "WxxxxxxxxM.....W",
                "WxxWWWWxxxxxxxxW",
                "WxxxxxxxxxxxxxxW",
                "WxxxxCxxxxxxExxW",
                "WWWWWWWWWWWWWWWW"]
        # the map layer holds walls and clay; dug squares become round holes, as the
        # digger's steps of 10 pixels cut them, and the tunnel tile shows through
        layer = Image(640, 440)
        for j, row in enumerate(grid):
            for i, ch in enumerate(row):
                scr.paste(tex.crop(80, 0, 40, 40), i * 40, j * 40)
                if ch == "W":
                    layer.paste(tex.crop(0, 0, 40, 40), i * 40, j * 40)
                else:
                    layer.paste(tex.crop(40, 0, 40, 40), i * 40, j * 40)
        dug = {(i, j) for j, row in enumerate(grid) for i, ch in enumerate(row) if ch not in "Wx"}
        centres = set()
        for (i, j) in dug:
            centres.add((40 * i + 20, 40 * j + 20))
            for (di, dj) in ((1, 0), (0, 1)):
                if (i + di, j + dj) in dug:
                    for k in range(10, 40, 10):
                        centres.add((40 * i + 20 + di * k, 40 * j + 20 + dj * k))
        for (cx, cy) in centres:
            for y in range(cy - 20, cy + 21):
                for x in range(cx - 20, cx + 21):
                    if (x - cx) ** 2 + (y - cy) ** 2 <= 400 and 0 <= x < 640 and 0 <= y < 440:
                        if grid[y // 40][x // 40] != "W":
                            layer.set(x, y, (0, 0, 0))
        scr.paste(layer, 0, 0, key=(0, 0, 0))
        sheets = {"S": ("stone.bmp", 0, 0), "C": ("coin.bmp", 0, 2), "P": ("tunnex.bmp", 0, 1),
                  "M": ("monster.bmp", 2, 3), "L": ("life.bmp", 0, 1), "K": ("killall.bmp", 0, 0),
                  "B": ("bonus.bmp", 0, 1), "E": ("endlevel.bmp", 0, 3)}
        for j, row in enumerate(grid):
            for i, ch in enumerate(row):
                if ch in sheets:
                    name, col, fr = sheets[ch]
                    scr.paste(img(name).crop(col * 40, fr * 40, 40, 40), i * 40, j * 40, key=(0, 0, 0))
        scr.paste(img("statusbar.bmp"), 0, 440)
        for value, right in ((5, 93), (123450, 275), (1760, 458), (12, 578)):
            draw_text(scr, str(value), (right - 160, 447, right, 472), letters, numbers, 2)
        scr.save_bmp(os.path.join(out, "round_" + texname))
        if texname == "earth.bmp":
            # the password message over the round
            dlg = scr.crop(0, 0, 640, 480)
            draw_centred(dlg, img("msg_passis.bmp"), 320, 240)
            draw_text(dlg, "GOLDMOLE", (200, 215, 440, 265), letters, numbers, 1)
            draw_centred(dlg, frame(img("msg_ok.bmp"), 1, 2, 1, 1), 320, 307)
            dlg.save_bmp(os.path.join(out, "dialog_password.bmp"))
            q = scr.crop(0, 0, 640, 480)
            draw_centred(q, img("msg_bk.bmp"), 320, 240)
            draw_centred(q, frame(img("msg_yes.bmp"), 1, 2, 1, 1), 254, 307)
            draw_centred(q, frame(img("msg_no.bmp"), 1, 2, 1, 2), 386, 307)
            q.save_bmp(os.path.join(out, "dialog_leave.bmp"))
            e = scr.crop(0, 0, 640, 480)
            draw_centred(e, img("msg_hisc.bmp"), 320, 240)
            e.fill_rect(200, 215, 440, 265, (0, 0, 0))
            draw_text(e, "DIGGER DAN", (200, 215, 440, 265), letters, numbers, 0)
            draw_centred(e, frame(img("msg_ok.bmp"), 1, 2, 1, 1), 320, 307)
            e.save_bmp(os.path.join(out, "dialog_name.bmp"))
    for p in range(1, 5):
        scr = Image(640, 480)
        draw_centred(scr, img("help%d.bmp" % p), 320, 240)
        if p == 4:
            draw_text(scr, "press SPACE to main menu", (0, 410, 640, 460), letters, numbers, 1)
        else:
            draw_text(scr, "press SPACE to next page", (0, 390, 640, 440), letters, numbers, 1)
            draw_text(scr, "or ESCAPE to main menu", (0, 410, 640, 460), letters, numbers, 1)
        scr.save_bmp(os.path.join(out, "help%d.bmp" % p))
    hs = Image(640, 480)
    draw_centred(hs, bg, 320, 68)
    draw_text(hs, "TUNNEX HIGH SCORES TABLE", (0, 90, 640, 140), letters, numbers, 1)
    for i, (name, score) in enumerate((("DIGGER DAN", 48210), ("MOLE", 31000), ("ANNA", 9870)), start=1):
        draw_text(hs, name, (50, 110 + 30 * i, 250, 140 + 30 * i), letters, numbers, 0)
        draw_text(hs, str(score), (450, 110 + 30 * i, 550, 140 + 30 * i), letters, numbers, 2)
    draw_text(hs, "press SPACE to continue", (0, 410, 640, 460), letters, numbers, 1)
    hs.save_bmp(os.path.join(out, "hiscores.bmp"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
