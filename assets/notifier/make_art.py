#!/usr/bin/python3
"""Builds the notifier's banner and icons from the sources in this folder.

usage: make_art.py [REPO_ROOT]

Writes notifier/resources/banner.gif (480 x 94), notifier/resources/icons/
gleanwise.svg and gleanwise-<N>.png for N in 16 24 32 48 64 128 256, and
assets/notifier/sample-picture.gif (a pick's picture for screenshots.sh). Uses the
game's palette, pixel lettering and stone panels (assets/art, tools/data/tgen),
python3's standard library and rsvg-convert; running it twice gives the same bytes.
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
BANNER_W, BANNER_H = 480, 94
# The windows' own background; the banner's margin is this colour so that it
# meets the window without a seam.
WINDOW_STONE = (34, 28, 40)


def gif_bytes(img):
    """A GIF89a of an Image with at most 256 colours, LZW-compressed, no extensions."""
    colours = sorted(set(img.px))
    assert len(colours) <= 256, "the banner must keep to 256 colours"
    index = {c: i for i, c in enumerate(colours)}
    bits = max(1, (len(colours) - 1).bit_length())
    table = colours + [(0, 0, 0)] * ((1 << bits) - len(colours))
    header = b"GIF89a" + img.w.to_bytes(2, "little") + img.h.to_bytes(2, "little")
    header += bytes((0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0))
    header += b"".join(bytes(c) for c in table)
    descriptor = b"," + bytes(4) + img.w.to_bytes(2, "little") + img.h.to_bytes(2, "little") + b"\0"
    min_code = max(2, bits)
    data = lzw(bytes(index[c] for c in img.px), min_code)
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255))
    return header + descriptor + bytes((min_code,)) + blocks + b"\0;"


def lzw(pixels, min_code):
    clear, end = 1 << min_code, (1 << min_code) + 1
    out = bytearray()
    acc = nbits = 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def fresh():
        return {bytes((i,)): i for i in range(clear)}

    table, width, next_code = fresh(), min_code + 1, end + 1
    emit(clear, width)
    run = b""
    for p in pixels:
        grown = run + bytes((p,))
        if grown in table:
            run = grown
            continue
        emit(table[run], width)
        if next_code < 4096:
            table[grown] = next_code
            if next_code == (1 << width) and width < 12:
                width += 1
            next_code += 1
        else:
            emit(clear, width)
            table, width, next_code = fresh(), min_code + 1, end + 1
        run = bytes((p,))
    if run:
        emit(table[run], width)
    emit(end, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def banner():
    from tgen.image import Image
    from palette import PANEL, BRONZE, GOLD, TEXT_GOLD
    import font
    import sprites
    import ui

    img = Image(BANNER_W, BANNER_H, WINDOW_STONE)
    # A bronze-framed plaque of cave stone; the window's buttons stand right of it.
    x0, y0, x1, y1 = 6, 6, 406, 88
    ui.panel(img, x0, y0, x1, y1, seed=11, width=3)
    font.title_text(img, "Gleanwise", (x0 + x1) // 2, 17, 4, 4, GOLD)
    font.pixel_text(img, "new games from the deep", (x0 + x1) // 2, 58, 1, 2, 2,
                    TEXT_GOLD, centre=True)
    coin = sprites.coin(0).to_image()
    img.paste(coin, x0 + 14, (y0 + y1) // 2 - 20, key=(0, 0, 0))
    gem = sprites.gem(0).to_image()
    img.paste(gem, x1 - 56, (y0 + y1) // 2 - 20, key=(0, 0, 0))
    return img


def sample_picture():
    """The picture of a made-up pick, for looking at the offer window: a tunnel
    with the digger, a coin and a gem, in the game's style."""
    from tgen.image import Image
    from palette import PANEL, ROCK
    import sprites
    import ui

    img = Image(200, 150, WINDOW_STONE)
    ui.stone_fill(img, 0, 0, 200, 150, ROCK, seed=5, lo=0.1, hi=0.6)
    img.fill_rect(0, 70, 200, 110, PANEL[0])
    img.paste(sprites.digger_side(0).to_image(), 30, 70, key=(0, 0, 0))
    img.paste(sprites.coin(0).to_image(), 90, 70, key=(0, 0, 0))
    img.paste(sprites.gem(0).to_image(), 140, 70, key=(0, 0, 0))
    return img


def main(argv):
    root = os.path.abspath(argv[0] if argv else os.path.join(HERE, "..", ".."))
    sys.path[:0] = [os.path.join(root, "tools", "data"), os.path.join(root, "assets", "art")]
    resources = os.path.join(root, "notifier", "resources")
    icons = os.path.join(resources, "icons")
    os.makedirs(icons, exist_ok=True)
    with open(os.path.join(resources, "banner.gif"), "wb") as f:
        f.write(gif_bytes(banner()))
    with open(os.path.join(HERE, "sample-picture.gif"), "wb") as f:
        f.write(gif_bytes(sample_picture()))
    source = os.path.join(HERE, "gleanwise.svg")
    shutil.copyfile(source, os.path.join(icons, "gleanwise.svg"))
    for size in ICON_SIZES:
        subprocess.run(["rsvg-convert", "--format=png", "--width=%d" % size, "--height=%d" % size,
                        "--output", os.path.join(icons, "gleanwise-%d.png" % size), source],
                       check=True)


if __name__ == "__main__":
    main(sys.argv[1:])
