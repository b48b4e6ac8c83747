#!/usr/bin/python3
"""Draws the maps of all 70 rounds side by side into one PNG picture.

    /usr/bin/python3 levels/contact_sheet.py [OUT.png] [--scale N]

Each file square is an N x N block (4 by default) in the colour of its letter;
every map carries its round number. Needs nothing beyond Python itself.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

COLOURS = {
    "W": (70, 70, 80), "x": (150, 105, 60), "0": (15, 15, 20), "S": (200, 200, 205),
    "C": (250, 215, 40), "M": (230, 40, 40), "P": (60, 220, 80), "L": (60, 220, 230),
    "K": (220, 60, 220), "B": (255, 140, 20), "E": (255, 255, 255),
}
BACKGROUND = (40, 40, 48)
INK = (235, 235, 235)
# Digits of 3 x 5 pixels, row by row.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111",
          "101101111001001", "111100111001111", "111100111101111", "111001001001001",
          "111101111101111", "111101111001111"]
COLUMNS = 10


def read_grid(n):
    with open(os.path.join(HERE, "round%02d.txt" % n)) as f:
        lines = [line.rstrip("\n") for line in f]
    return lines[lines.index("Map") + 1:lines.index("EndMap")]


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rows = [bytearray(BACKGROUND * w) for _ in range(h)]

    def block(self, x, y, size, colour):
        for yy in range(y, y + size):
            row = self.rows[yy]
            for xx in range(x, x + size):
                row[3 * xx:3 * xx + 3] = bytes(colour)

    def number(self, x, y, n, size=2):
        for digit in str(n):
            glyph = DIGITS[int(digit)]
            for i, bit in enumerate(glyph):
                if bit == "1":
                    self.block(x + (i % 3) * size, y + (i // 3) * size, size, INK)
            x += 4 * size

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    scale = 4
    if "--scale" in args:
        i = args.index("--scale")
        scale = int(args[i + 1])
        del args[i:i + 2]
    out = args[0] if args else "rounds.png"
    grids = [read_grid(n) for n in range(1, 71)]
    cell_w = max(len(g[0]) for g in grids) * scale + 8
    cell_h = max(len(g) for g in grids) * scale + 20
    rows = (len(grids) + COLUMNS - 1) // COLUMNS
    pic = Picture(COLUMNS * cell_w, rows * cell_h)
    for i, grid in enumerate(grids):
        x0, y0 = (i % COLUMNS) * cell_w + 4, (i // COLUMNS) * cell_h + 2
        pic.number(x0, y0, i + 1)
        for y, line in enumerate(grid):
            for x, letter in enumerate(line):
                pic.block(x0 + x * scale, y0 + 14 + y * scale, scale,
                          COLOURS.get(letter, (255, 0, 255)))
    with open(out + ".new", "wb") as f:
        f.write(pic.png())
    os.replace(out + ".new", out)
    print("%s: %d rounds, %d x %d pixels" % (out, len(grids), pic.w, pic.h))
    return 0


if __name__ == "__main__":
    sys.exit(main())
