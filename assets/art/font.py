"""The two bitmap fonts: gold letters (27 cells of 14 x 17: blank, A..Z) and
gold digits (10 cells of 16 x 25: 0..9). Glyphs are drawn on a small grid,
doubled, filled with a gold ramp that darkens toward the bottom and outlined
in near-black; the cell background is pure black, the see-through colour.
"""
from tgen.image import Image
from palette import OUTLINE, TEXT_GOLD

LETTERS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
}

DIGITS = [
    [".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."],
    ["..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"],
    [".####.", "##..##", "....##", "....##", "...##.", "..##..", ".##...", "##....", "##....", "##....", "######"],
    [".####.", "##..##", "....##", "....##", "..###.", "....##", "....##", "....##", "....##", "##..##", ".####."],
    ["...##.", "..###.", ".####.", "##.##.", "##.##.", "##.##.", "######", "...##.", "...##.", "...##.", "...##."],
    ["######", "##....", "##....", "##....", "#####.", "....##", "....##", "....##", "....##", "##..##", ".####."],
    [".####.", "##..##", "##....", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."],
    ["######", "....##", "....##", "...##.", "...##.", "..##..", "..##..", "..##..", ".##...", ".##...", ".##..."],
    [".####.", "##..##", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."],
    [".####.", "##..##", "##..##", "##..##", "##..##", ".#####", "....##", "....##", "....##", "##..##", ".####."],
]


def glyph_mask(rows, sx=2, sy=2):
    h = len(rows) * sy
    w = len(rows[0]) * sx
    return w, h, {(x, y) for y in range(h) for x in range(w) if rows[y // sy][x // sx] == "#"}


def draw_glyph(img, rows, ox, oy, ramp=TEXT_GOLD, sx=2, sy=2):
    """Draws one outlined glyph with its top-left outline pixel at (ox, oy)."""
    w, h, mask = glyph_mask(rows, sx, sy)
    for (x, y) in mask:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in mask:
                    img.set(ox + 1 + x + dx, oy + 1 + y + dy, OUTLINE)
    for (x, y) in mask:
        t = y / max(1, h - 1)
        # light top, a bright rim on the upper-left edge of every stroke, darker foot
        i = 3 if t < 0.2 else (2 if t < 0.6 else 1)
        if (x - 1, y) not in mask and (x, y - 1) not in mask:
            i = 3
        elif (x, y + 1) not in mask and t > 0.5:
            i = 0
        img.set(ox + 1 + x, oy + 1 + y, ramp[i])


def letters():
    img = Image(27 * 14, 17)
    for i, ch in enumerate("ABCDEFGHIJKLMNOPQRSTUVWXYZ"):
        draw_glyph(img, LETTERS[ch], (i + 1) * 14 + 1, 0)
    return img


def numbers():
    img = Image(10 * 16, 25)
    for d in range(10):
        draw_glyph(img, DIGITS[d], d * 16 + 1, 0)
    return img


def text_width(s, sx=2, sy=2, gap=2):
    """Width in pixels of a line written with pixel_text."""
    return len(s) * (5 * sx + 2 + gap) - gap if s else 0


def pixel_text(img, s, x, y, sx=2, sy=2, gap=2, ramp=TEXT_GOLD, centre=False):
    """Writes capitals with the letter glyphs at any whole scale into a picture.

    With sx = sy = 2 and gap = 2 this is exactly the game's letter font.
    With centre, x is the middle of the line.
    """
    s = s.upper()
    if centre:
        x = x - text_width(s, sx, sy, gap) // 2
    adv = 5 * sx + 2 + gap
    for i, ch in enumerate(s):
        if ch in LETTERS:
            draw_glyph(img, LETTERS[ch], x + i * adv, y, ramp, sx, sy)
        elif ch in "0123456789":
            rows = DIGITS_SMALL[int(ch)]
            draw_glyph(img, rows, x + i * adv, y, ramp, sx, sy)
        elif ch in PUNCT:
            draw_glyph(img, PUNCT[ch], x + i * adv, y, ramp, sx, sy)


DIGITS_SMALL = [
    [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
]

PUNCT = {
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    ".": [".....", ".....", ".....", ".....", ".....", ".....", "..#.."],
    ",": [".....", ".....", ".....", ".....", ".....", "..#..", ".#..."],
    ":": [".....", "..#..", ".....", ".....", ".....", "..#..", "....."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    "'": ["..#..", "..#..", ".....", ".....", ".....", ".....", "....."],
}


def title_text(img, s, cx, y, scale, gap, ramp):
    """Big title lettering: every glyph cell is a bevelled gold block, with a
    two-pixel outline and a drop shadow; cx is the middle of the line."""
    s = s.upper()
    adv = 5 * scale + gap
    x0 = cx - (len(s) * adv - gap) // 2
    mask = set()
    for i, ch in enumerate(s):
        rows = LETTERS.get(ch)
        if not rows:
            continue
        for gy, row in enumerate(rows):
            for gx, v in enumerate(row):
                if v == "#":
                    mask.add((i * 5 + gx, gy, x0 + i * adv + gx * scale, y + gy * scale))
    cells = {(c[0], c[1]) for c in mask}
    px = {}
    h = 7 * scale
    for (gx, gy, bx, by) in mask:
        for dy in range(scale):
            for dx in range(scale):
                t = 1 - (gy * scale + dy) / h
                c = ramp[1] if t < 0.35 else (ramp[2] if t < 0.75 else ramp[3])
                if dy == 0 and (gx, gy - 1) not in cells:
                    c = ramp[4]
                elif dx == 0 and (gx - 1, gy) not in cells:
                    c = ramp[3] if t > 0.3 else ramp[2]
                elif dy == scale - 1 and (gx, gy + 1) not in cells:
                    c = ramp[0]
                elif dx == scale - 1 and (gx + 1, gy) not in cells:
                    c = ramp[1]
                px[(bx + dx, by + dy)] = c
    # shadow, then outline, then the letters
    for (x, y2) in px:
        for k in range(1, 5):
            p = (x + k, y2 + k)
            if p not in px and 0 <= p[0] < img.w and 0 <= p[1] < img.h:
                o = img.get(*p)
                img.set(p[0], p[1], tuple(v // 3 for v in o))
    for (x, y2) in px:
        for dx in (-2, -1, 0, 1, 2):
            for dy in (-2, -1, 0, 1, 2):
                if abs(dx) + abs(dy) <= 3 and (x + dx, y2 + dy) not in px:
                    img.set(x + dx, y2 + dy, OUTLINE)
    for (x, y2), c in px.items():
        img.set(x, y2, c)
