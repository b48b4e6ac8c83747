#!/usr/bin/python3
"""Writes the 70 round sources levels/roundNN.txt.

Rounds 1 to 4 are drawn by hand below. Rounds 5 to 70 are built from set pieces:
small hand-drawn patterns, each the picture of one idea (a stone on a coin, a
den under trap stones, a vault behind its keystone...). A round names its ideas
and lays its pieces out in bands with clay lanes between them; nothing is left
to chance, so running this script again gives the same files. After a change:

    /usr/bin/python3 levels/make_rounds.py
    build/tunnex-levels build levels data/levels/tunnex.lvm
    build/tunnex-levels check data/levels/tunnex.lvm

`--out DIR` writes the files into DIR instead; `--readme` also rewrites the table
of ideas and the design table in levels/README.md.

Grid letters: 0 open tunnel, x clay, W wall, S stone, C coin, M monster,
P player start, L extra life, K kill all, B bonus points, E level end.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

TEXTURES = ["earth.bmp", "sand.bmp", "moss.bmp", "ice.bmp",
            "lava.bmp", "crystal.bmp", "ruins.bmp", "deep.bmp"]
# First round of each world; a world keeps its texture.
WORLD_STARTS = [1, 10, 19, 28, 37, 46, 54, 62]
SCREEN = (16, 11)  # file squares of one screen
MAX_SCREENS = 6
MAX_FINALE_SCREENS = 9
MIN_COINS_PER_SCREEN = 4

HAND_MADE = {
    1: ("First Steps", [
        "WWWWWWWWWWWWWWWW",
        "WP00xxxxxxxxxxxW",
        "Wxx0xxCxxxxxCxxW",
        "Wxx0xxxxxxxxxxxW",
        "WxxCxxxxSxxxxxxW",
        "WxxxxxxxxxxxxxxW",
        "WxxxxxxxCxxxxxxW",
        "WxxxxxxxxxxxxxxW",
        "WxCxxxxxxxxxxCxW",
        "WxxxxxxxxxxxxxxW",
        "WWWWWWWWWWWWWWWW",
    ]),
    2: ("Stone Stack", [
        "WWWWWWWWWWWWWWWW",
        "WPxxxxxxxxxxxxxW",
        "WxxxxSxxxxxSxxxW",
        "WxxxxCxxxxSSxxxW",
        "WxxxxxxxxxxxxxxW",
        "WxxSxxxxCxxxxxxW",
        "WxxCxxxxxxxxCxxW",
        "WxxxxxxSxxxxxxxW",
        "WxxCxxxCxxxSxxCW",
        "WxxxxxxxxxxxxxxW",
        "WWWWWWWWWWWWWWWW",
    ]),
    3: ("Something Stirs", [
        "WWWWWWWWWWWWWWWWWWWW",
        "WPxxxxxxxxxxxxxxxxxW",
        "WxxxxxCxxxxxxxCxxxxW",
        "WxxxxxxxxxSSxxxxxxxW",
        "WxxCxxxxxxxxxxxxxxxW",
        "WxxxxxxxxW000000WxxW",
        "WxxxxxxxxW000M00WxxW",
        "WxxCxxxxxWWWWWWWWxxW",
        "WxxxxxxCxxxxxxxxxCxW",
        "WxxxxxxxxxxxxxxxxxxW",
        "WxxCxxxxxxxxCxxxxxxW",
        "WWWWWWWWWWWWWWWWWWWW",
    ]),
    4: ("The Vault", [
        "WWWWWWWWWWWWWWWWWWWWWWWW",
        "WPxxxxxxxxxxxxxxxxxxxxxW",
        "WxxxCxxxxxxxxxxSxxxCxxxW",
        "WxxxxxxxxxxxxxxxxxxxxxxW",
        "WxxxxxxWWWWWxWWWWWxxxxxW",
        "WxxCxxxWBxxxxxxxxWxxCxxW",
        "WxxxxxxWxWWWWWWWxWxxxxxW",
        "WxxxxxxWxWCxxxEWxxxxxxxW",
        "WxxxxxxWxWxWWWWWxWxxxxxW",
        "WxxSxxxWxxxxxxxxxWxxSxxW",
        "WxxCxxxWWWWWWWWWWWxxCxxW",
        "WxxxxxxxxxxxxxxxxxxxxxxW",
        "Wxxxx000000M000000xxxxxW",
        "WxCxxxxxxxxxxxxxxxxxxCxW",
        "WWWWWWWWWWWWWWWWWWWWWWWW",
    ]),
}


# What rounds 1 to 4 teach.
HAND_IDEAS = {1: ["digging"], 2: ["shafts"], 3: ["den"], 4: ["vault"]}

# ------------------------------------------------------------------ the ideas
# Each idea is a set piece: a function that draws it as rows of grid letters.
# "x" in a piece is clay that belongs to the idea (a prop, a seal); the lanes
# around the pieces are clay as well.

IDEAS = {
    "shafts": "Trap shafts: each coin holds up a stone; take it from the side",
    "pillar": "Stone pillar: a column of stones stands on one coin",
    "comb": "Comb: walled shafts, each a dead end with its coin at the bottom",
    "chaser": "Stone chaser: a walled chute of coins under a stone; take the top one and the stone comes down after you, out at the foot",
    "den": "Den drop: a monster's den with its coins, trap stones on the roof",
    "bottle": "Bottled monster: coins all round a sealed monster; never dig next to it",
    "vault": "Vault: the level end and treasure at the bottom of a walled switchback; the stone by its door rolls in after you",
    "switchback": "Switchback: wall shelves with one gap each, a long way down",
    "loop": "Patrol loop: a monster circles an island of coins",
    "shield": "Stone shield: a row of stones between a gallery of monsters and the coins",
    "twins": "Twin dens: a coin seam between two dens, one clay wall either side",
    "landslide": "Landslide: a heap of stones on a shelf slides down the coin seam beside it",
    "gallery": "Gallery run: coins in the roof of a monster's gallery, stones above them",
    "ceiling": "Falling ceiling: a row of stones on a row of coins comes down behind you",
    "killall": "Earned kill-all: a den full of coins, the kill-all bonus far away",
    "rain": "Stone rain: dig the props and a curtain of stones falls into the hall",
    "heap": "Treasure heap: bonus points under a pillar of stones",
    "serpent": "Serpent tunnel: a winding open tunnel a monster walks; coins between its bends",
    "lifeden": "Life in the den: an extra life at the end of a monster's den",
    "keystone": "Keystone room: a walled room that shuts behind you; the stone in its roof is the way out",
    "race": "Race: a small round packed with a tree of short walled dead ends, a coin in every pocket, and one threat in the tree; the walk fills more than half the time allowance",
}


def shafts(k, depth=1):
    """k stones, each on a column of `depth` coins."""
    top = "x".join("S" * k)
    return [top] + ["x".join("C" * k)] * depth


def pillar(height):
    return ["xSx"] * height + ["CCC"]


def heap(height):
    return ["xSx"] * height + ["CBC"]


def comb(teeth, depth):
    """Walled dead-end shafts open at the top; coin at the bottom of each."""
    w = 2 * teeth + 1
    rows = ["W" + "x" * (w - 2) + "W"]
    for d in range(depth):
        last = d == depth - 1
        row = "W"
        for t in range(teeth):
            mid = d == depth // 2 and t % 2 == 1
            row += ("C" if last or mid else "x") + "W"
        rows.append(row)
    rows.append("W" * w)
    return rows


def chaser(width=1):
    """Walled chutes, each a coin under a stone, open only at the foot: taken
    from below, the coin lets the stone come down the chute after you."""
    return ["W" + "SW" * width, "W" + "CW" * width, "x" * (2 * width + 1)]


def den(w, monsters=1, prize="C"):
    """An open den sealed in clay; trap stones on the clay roof."""
    stones = "".join("S" if i % 2 == 0 else "x" for i in range(w))
    coins = "".join(prize if i % 2 == 1 and prize == "C" else "0" for i in range(w))
    if prize != "C":
        coins = "0" * (w - 1) + prize
    floor = ["0"] * w
    for m in range(monsters):
        floor[(m + 1) * w // (monsters + 1)] = "M"
    return [stones, "x" * w, coins, "".join(floor)]


def bottle():
    return ["CxCxC",
            "xxxxx",
            "CxMxC",
            "xxxxx",
            "CxCxC"]


def vault(prize="E", levels=3):
    """The level end (or the kill-all bonus) and the treasure in a vault at the
    bottom of a walled switchback: the one way in is the long way down, and the
    stone beside the vault's roof door rolls in after you."""
    rows = switchback(7, levels)[:-1]
    return rows + ["WWWxWWWWW",
                   "WWSxWWWWW",
                   "WWSxCxBxW",
                   "WWWxCxC" + prize + "W",
                   "WWWWWWWWW"]


def keystone(width=7):
    """A walled room of coins that shuts behind you like a vault; the way out is the
    keystone in its roof: dig under it and let it drop."""
    inner = width - 2
    mid = width // 2
    return ["W" * mid + "S" + "W" * (width - mid - 1),
            "W" + "".join("C" if i % 2 == 0 else "x" for i in range(inner)) + "W",
            "WCSx" + "".join("C" if i % 2 == 0 else "x" for i in range(inner - 3)) + "W",
            "WWSx" + "W" * (width - 4),
            "WWWx" + "W" * (width - 4)]


def switchback(w, levels):
    """Shelves of wall, each with one gap at alternating ends; coins on every level."""
    rows = []
    for lv in range(levels):
        rows.append("W" + "".join("C" if i % 4 == 0 or i == w - 1 else "x" for i in range(w)) + "W")
        if lv < levels - 1:
            gap = w - 1 if lv % 2 == 0 else 0
            rows.append("W" + "".join("x" if i == gap else "W" for i in range(w)) + "W")
    rows.append("W" * (w + 2))
    return rows


def loop():
    return ["0000000",
            "0xCxCx0",
            "0CxBxC0",
            "0xCxCx0",
            "000M000"]


def shield(w):
    gallery = "".join("M" if i == w // 2 else "0" for i in range(w))
    return [gallery, "S" * w, "x" * w, "".join("C" if i % 2 == 0 else "x" for i in range(w))]


def twins():
    return ["000xCx000",
            "0M0xxx0M0",
            "000xCx000"]


def landslide(w, h):
    """A block of stones on a wall shelf; the coin seam beside it is its way down."""
    rows = []
    for y in range(h):
        rows.append("S" * w + ("C" if y % 2 == 0 else "x"))
    rows.append("W" * w + "C")
    return rows


def gallery(w):
    cols = [i for i in range(1, w - 1, 3)]
    stones = "".join("S" if i in cols else "x" for i in range(w))
    coins = "".join("C" if i in cols else "x" for i in range(w))
    run = "".join("M" if i == w // 2 else "0" for i in range(w))
    return [stones, coins, run]


def ceiling(w):
    return ["S" * w, "C" * w, "x" * w]


def rain(w, monsters=2):
    hall = ["0"] * w
    for m in range(monsters):
        hall[(m + 1) * w // (monsters + 1)] = "M"
    coins = "".join("C" if i % 4 == 2 else "0" for i in range(w))
    return ["S" * w, "x" * w, coins, "".join(hall)]


def hall(w, monsters=2):
    """A den full of coins: its monsters are cleared by the kill-all bonus."""
    floor = ["0"] * w
    for m in range(monsters):
        floor[(m + 1) * w // (monsters + 1)] = "M"
    return ["x" * w,
            "".join("C" if i % 2 == 0 else "0" for i in range(w)),
            "".join(floor),
            "".join("C" if i % 2 == 1 else "0" for i in range(w))]


def kchute():
    """The kill-all bonus holds up a stone in a walled chute open at the foot."""
    return ["WSW", "WKW", "xxx"]


def serpent(w, legs):
    rows = []
    for leg in range(legs):
        rows.append("0" * w)
        if leg < legs - 1:
            turn = w - 1 if leg % 2 == 0 else 0
            rows.append("".join("0" if i == turn else ("C" if i % 3 == 1 else "x") for i in range(w)))
    first = list(rows[0])
    first[w // 2] = "M"
    rows[0] = "".join(first)
    return rows


def lifeden(w):
    return den(w, 1, prize="L")


PIECES = {
    "shafts": shafts, "pillar": pillar, "heap": heap, "comb": comb, "chaser": chaser,
    "den": den, "bottle": bottle, "vault": vault, "keystone": keystone,
    "switchback": switchback, "loop": loop, "shield": shield, "twins": twins,
    "landslide": landslide, "gallery": gallery, "ceiling": ceiling, "rain": rain,
    "hall": hall, "kchute": kchute, "serpent": serpent, "lifeden": lifeden,
}


# ------------------------------------------------------------------ rounds

class Canvas:
    def __init__(self, w, h, fill="x"):
        self.w, self.h = w, h
        self.g = [[fill] * w for _ in range(h)]
        self.piece = [[False] * w for _ in range(h)]

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        return self.g[y][x] if self.inside(x, y) else None

    def set(self, x, y, c):
        if self.inside(x, y):
            self.g[y][x] = c

    def stamp(self, rows, x0, y0):
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                self.set(x0 + dx, y0 + dy, c)
                self.piece[y0 + dy][x0 + dx] = True

    def frame(self):
        for x in range(self.w):
            self.set(x, 0, "W")
            self.set(x, self.h - 1, "W")
        for y in range(self.h):
            self.set(0, y, "W")
            self.set(self.w - 1, y, "W")

    def cells(self, letters):
        return [(x, y) for y in range(self.h) for x in range(self.w) if self.g[y][x] in letters]

    def lines(self):
        return ["".join(row) for row in self.g]


def piece_rows(piece):
    """'comb:4,5' -> the rows of comb(4, 5)."""
    name, _, args = piece.partition(":")
    values = [int(a) if a.isdigit() else a for a in args.split(",") if a]
    return PIECES[name](*values)


GAP = 2  # clay between two pieces of a band, and between two bands


def coins_per_screen(n):
    """The coins a round holds at least: 4 a screen, one more in each world from the third."""
    return MIN_COINS_PER_SCREEN + max(0, world_of(n) - 1)


def compose(n, bands, extra=()):
    """Lays the bands of pieces out under a lane of clay where the player starts."""
    drawn = [[piece_rows(piece) for piece in band.split()] for band in bands]
    widths = [sum(len(p[0]) for p in band) + GAP * (len(band) - 1) for band in drawn]
    heights = [max(len(p) for p in band) for band in drawn]
    w = max(SCREEN[0], max(widths) + 2 + 2 * GAP)
    h = max(SCREEN[1], 1 + 2 + sum(heights) + GAP * (len(drawn) - 1) + GAP + 1)
    cv = Canvas(w, h)
    cv.frame()
    y = 3
    for band, bw, bh in zip(drawn, widths, heights):
        # Each band is centred, its pieces spread evenly over the width.
        spare = w - 2 - 2 * GAP - bw
        gaps = len(band) + 1
        x = 1 + GAP + spare // gaps
        for i, rows in enumerate(band):
            cv.stamp(rows, x, y)
            x += len(rows[0]) + GAP + spare // gaps
        y += bh + GAP
    cv.set(1, 1, "P")
    for letter, (x, y) in extra:
        cv.set(x if x >= 0 else w + x, y if y >= 0 else h + y, letter)
    top_up_coins(cv, coins_per_screen(n))
    return cv


def lane_cell(cv, x, y):
    """A clay square of a lane with nothing but clay or wall around it."""
    if cv.piece[y][x] or cv.get(x, y) != "x":
        return False
    around = [cv.get(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
    return all(c in ("x", "W", "C", "P") for c in around) and cv.get(x, y - 1) != "S"


def top_up_coins(cv, per_screen):
    """Coins along the lanes until there are enough for the round's size."""
    wanted = -(-per_screen * cv.w * cv.h // (SCREEN[0] * SCREEN[1]))
    have = len(cv.cells("C"))
    if have >= wanted:
        return
    spots = [(x, y) for y in range(2, cv.h - 1) for x in range(3, cv.w - 1, 3)
             if lane_cell(cv, x, y)]
    # Spread evenly over the spots found.
    need = wanted - have
    step = max(1, len(spots) // need) if spots else 1
    for x, y in spots[::step][:need]:
        cv.set(x, y, "C")

# Every round from 5 on: its name, its ideas (the first is its main one) and
# its bands of pieces, top to bottom. A world of about nine rounds brings one to
# three new ideas and then mixes them with the ones before.
ROUNDS = {
    # World 1: stones that hang on coins, and long ways down.
    5: ("Pillars of Stone", "pillar shafts", ["pillar:3 pillar:2 pillar:3", "shafts:3,1 pillar:2"]),
    6: ("The Comb", "comb shafts", ["comb:4,4 comb:3,5", "shafts:4,1"]),
    7: ("Switchback", "switchback shafts", ["switchback:14,3", "shafts:4,1 pillar:2 shafts:4,1"]),
    8: ("Trap Shafts", "shafts", ["shafts:4,1 shafts:3,1", "shafts:5,1"]),
    9: ("Down the Switchback", "race switchback comb", ["switchback:18,5", "comb:6,4"]),
    # World 2: monsters in dens, the first vault, and stones that chase.
    10: ("Den Drop", "den shafts", ["den:5 shafts:3,1 den:5", "pillar:2 den:7"]),
    11: ("Bottled Monster", "bottle pillar shafts", ["bottle pillar:3 pillar:3", "shafts:3,1 shafts:3,1"]),
    12: ("The Vault at the Bottom", "vault comb pillar", ["vault", "comb:4,4 pillar:2 shafts:3,1"]),
    13: ("Stone Chaser", "chaser comb shafts", ["chaser shafts:3,1 chaser", "comb:3,3 shafts:4,1"]),
    14: ("Row of Dens", "den chaser comb", ["den:5 den:5", "chaser:2 comb:4,4 chaser:2"]),
    15: ("Bottles and Pillars", "bottle pillar den",
         ["bottle pillar:3 pillar:3", "den:7 shafts:3,2"]),
    16: ("Chutes and Pillars", "chaser pillar comb",
        ["chaser pillar:3 shafts:3,1", "comb:5,4 pillar:2 chaser"]),
    17: ("Vault beside the Den", "vault den bottle",
         ["vault den:7", "bottle shafts:4,2 chaser:2"]),
    18: ("Strongrooms", "vault den switchback",
         ["vault den:5 vault", "switchback:12,3 bottle", "chaser:2 den:7 chaser:2"]),
    # World 3: open ground that monsters walk.
    19: ("Patrol Loop", "loop shafts", ["loop loop", "shafts:4,1 pillar:2"]),
    20: ("Stone Shield", "shield pillar comb", ["shield:15", "shield:11 pillar:3", "comb:5,4"]),
    21: ("Twin Dens", "twins chaser pillar", ["twins twins", "chaser:2 pillar:3 chaser:2"]),
    22: ("Loops and Shafts", "loop shafts comb", ["loop shafts:3,2 loop", "comb:5,5"]),
    23: ("Shielded Comb", "shield comb den twins loop",
         ["shield:13 twins", "comb:6,5 den:5", "loop bottle"]),
    24: ("Twins under Stones", "twins den switchback",
         ["twins den:7 twins", "bottle switchback:10,2 bottle"]),
    25: ("Round the Loops", "race loop switchback twins",
         ["loop loop loop", "switchback:20,4", "comb:8,5 twins"]),
    26: ("The Shielded Vault", "vault shield twins den",
         ["shield:9 twins", "pillar:3 den:5 pillar:3", "chaser:2 vault"]),
    27: ("Crossings", "loop twins shield den chaser",
         ["loop twins shield:7", "den:7 chaser:2", "pillar:3 comb:5,4"]),
    # World 4: stones that roll and slide.
    28: ("Landslide", "landslide loop chaser twins",
         ["landslide:3,3 landslide:2,3 landslide:3,2", "loop shafts:4,1 chaser:3", "twins bottle"]),
    29: ("Gallery Run", "gallery bottle twins",
         ["gallery:13 twins", "gallery:10 bottle", "pillar:2 gallery:13 bottle"]),
    30: ("Falling Ceiling", "ceiling bottle den loop", ["ceiling:9 ceiling:7", "ceiling:5 bottle den:5", "twins loop"]),
    31: ("Slides and Chutes", "landslide chaser twins",
         ["landslide:3,3 chaser:3 landslide:3,2 chaser:3", "comb:6,5 twins"]),
    32: ("The Long Gallery", "race gallery switchback twins",
         ["gallery:22", "gallery:22", "switchback:20,3 twins"]),
    33: ("Ceiling over the Loop", "ceiling loop landslide shield",
         ["ceiling:9 loop", "twins landslide:2,3 bottle", "shield:11"]),
    34: ("Rockfall Vault", "vault landslide gallery", ["vault landslide:3,3 bottle", "gallery:16 twins"]),
    35: ("Race in the Comb", "race comb bottle twins loop", ["comb:9,6 bottle loop", "comb:9,6 twins"]),
    36: ("Slide, Run and Fall", "landslide gallery ceiling shield",
         ["landslide:3,3 gallery:13", "ceiling:7 den:7 shield:9", "comb:5,5 bottle"]),
    # World 5: clear the monsters: the kill-all, the stone rain.
    37: ("Earn the Kill-All", "killall shafts bottle switchback",
         ["hall:9 hall:9 hall:9", "shafts:4,1 pillar:2 bottle", "switchback:16,3 kchute"]),
    38: ("Stone Rain", "rain bottle loop", ["rain:13 pillar:3", "rain:11 shafts:3,1", "bottle loop"]),
    39: ("Treasure Heaps", "heap comb twins bottle",
         ["heap:3 heap:2 heap:3 heap:2", "comb:5,4 heap:3 twins", "bottle chaser:3 bottle"]),
    40: ("Rain on the Gallery", "rain gallery heap landslide",
         ["rain:11 gallery:11", "heap:3 den:7 heap:3", "landslide:3,3 chaser:3 landslide:3,3"]),
    41: ("Kill-All in the Vault", "killall vault ceiling twins",
         ["hall:11 hall:11", "ceiling:9 bottle twins", "gallery:13 vault:K landslide:3,3"]),
    42: ("Heaps and Slides", "heap landslide comb loop twins",
         ["heap:3 landslide:3,3 heap:3 landslide:3,3", "comb:7,5 loop", "twins gallery:13 bottle"]),
    43: ("Downpour", "race rain switchback", ["rain:20", "rain:20", "switchback:18,3"]),
    44: ("The Guarded Hoard", "killall heap twins shield bottle",
         ["hall:11 hall:11 kchute", "heap:3 twins heap:3", "shield:13 bottle"]),
    45: ("Storm Front", "rain killall vault gallery",
         ["rain:13 vault hall:9", "landslide:3,3 gallery:16 heap:3", "comb:6,5 kchute loop twins"]),
    # World 6: the serpent, and lives in the dens.
    46: ("Serpent Tunnel", "serpent heap", ["serpent:19,4", "shafts:4,1 pillar:3", "heap:2 bottle heap:2"]),
    47: ("Life in the Den", "lifeden den rain",
         ["lifeden:7 den:5 lifeden:7", "rain:11 bottle", "comb:6,4 chaser:3"]),
    48: ("Two Serpents", "serpent landslide gallery twins",
         ["serpent:11,3 serpent:11,3", "landslide:3,3 gallery:13", "twins heap:3"]),
    49: ("Serpent Race", "race serpent switchback comb twins",
         ["serpent:22,4", "switchback:20,3 bottle", "comb:8,5 twins"]),
    50: ("A Life for a Stone", "lifeden ceiling killall shield",
         ["lifeden:9 ceiling:9 lifeden:9", "hall:9 kchute shield:11", "bottle landslide:3,3 bottle"]),
    51: ("Serpent's Hoard", "serpent vault rain heap", ["serpent:15,4 vault", "rain:13 heap:3 twins"]),
    52: ("Dens and Lives", "lifeden den gallery loop",
         ["lifeden:7 den:7 lifeden:7 den:7", "gallery:16 loop", "landslide:3,3 chaser:3 comb:5,5"]),
    53: ("The Coiled Deep", "serpent killall vault rain",
         ["serpent:17,5 hall:11 kchute", "vault rain:15 lifeden:7", "comb:7,5 landslide:3,3 twins"]),
    # World 7: doors shut by stones, and races.
    54: ("Keystone Gates", "keystone den loop bottle twins",
         ["keystone keystone keystone", "shafts:4,1 den:7", "loop bottle twins"]),
    55: ("Behind the Keystones", "keystone rain gallery lifeden",
         ["keystone:9 rain:11 keystone:9", "gallery:13 heap:3 lifeden:7", "comb:6,5 twins"]),
    56: ("The Great Race", "race switchback comb twins",
         ["switchback:16,4 twins", "comb:12,5", "switchback:18,2 bottle"]),
    57: ("Keystones in the Rain", "keystone rain serpent ceiling killall bottle twins",
         ["rain:13 keystone kchute", "serpent:15,3 keystone", "heap:3 ceiling:11 heap:3", "bottle twins"]),
    58: ("Locked Hoards", "keystone vault killall shield",
         ["vault keystone vault", "hall:11 kchute hall:11", "shield:13 landslide:3,3 bottle"]),
    59: ("Race through the Serpent", "race serpent comb switchback bottle",
         ["serpent:24,5", "comb:11,5", "switchback:13,2 bottle"]),
    60: ("Dens behind Doors", "keystone lifeden twins gallery",
         ["keystone den:7 keystone lifeden:7", "twins bottle twins", "gallery:20 chaser:3"]),
    61: ("The Serpent's Vaults", "vault keystone serpent killall rain landslide lifeden bottle",
         ["vault:K keystone:9 vault hall:7", "serpent:21,4 rain:15",
          "comb:8,5 landslide:3,3 lifeden:7 bottle"]),
    # World 8: everything at once.
    62: ("Old Friends", "shafts pillar chaser bottle den comb loop twins",
         ["shafts:5,2 pillar:3 chaser:3 bottle", "den:7 comb:6,5 loop", "twins"]),
    63: ("Shields and Slides", "shield landslide twins gallery keystone bottle",
         ["shield:13 landslide:3,3 shield:13", "twins gallery:13 heap:3", "keystone switchback:14,3 bottle"]),
    64: ("Serpent and Shield", "serpent shield rain lifeden ceiling",
         ["serpent:17,4 shield:11", "rain:13 lifeden:7 bottle", "ceiling:11 heap:3 chaser:3"]),
    65: ("The Last Race", "race comb switchback bottle", ["comb:13,6", "switchback:16,3 bottle", "comb:13,5"]),
    66: ("Bottles by the Vault", "bottle twins gallery loop vault landslide",
         ["bottle twins bottle", "gallery:13 loop", "landslide:3,3 vault landslide:3,3"]),
    67: ("Every Trick", "den bottle twins ceiling rain serpent keystone",
         ["den:7 bottle twins", "ceiling:11 rain:11", "serpent:13,3 keystone heap:3"]),
    68: ("Deep Hoard", "vault rain killall serpent shield bottle",
         ["vault hall:13 vault", "rain:17 lifeden:9 kchute", "serpent:19,3 heap:3 bottle",
          "landslide:3,3 shield:13 twins"]),
    69: ("The Gauntlet", "gallery shield landslide rain keystone killall",
         ["gallery:20 twins", "shield:15 landslide:3,3 bottle", "rain:15 keystone kchute"]),
    70: ("Heart of the Deep", "keystone vault rain killall serpent bottle",
         ["vault keystone:9 vault keystone:9", "rain:15 hall:11 kchute",
          "serpent:15,4 landslide:3,3 comb:6,5 bottle"]),
}
FINALES = {45, 53, 61, 68, 70}

# ------------------------------------------------------------------ races
# A race is a small round packed with a tree of short dead ends: spines three
# squares apart in walls, a one-square pocket with its coin off every spine
# square, left and right by turns. Every spine is walked down and back, every
# pocket in and out, so the walk fills more than half the time allowance. The
# grid's own edge is the wall round a race: a frame of walls would add area and
# time that nobody walks. Each race has its own shape and a threat to read.

class Race(Canvas):
    def __init__(self, w, h):
        Canvas.__init__(self, w, h, "W")
        self.kept = [[False] * w for _ in range(h)]  # a piece's squares and its clay

    def open(self, x, y):
        return self.inside(x, y) and self.g[y][x] in "xCP" and not self.kept[y][x]

    def open_around(self, x, y):
        return sum(self.open(ax, ay) for ax, ay in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))

    def spine(self, x0, y0, x1, y1):
        """A straight line of clay, up to the first square a piece keeps."""
        dx, dy = (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0)
        x, y = x0, y0
        while self.inside(x, y) and not self.kept[y][x]:
            self.g[y][x] = "x"
            if (x, y) == (x1, y1):
                break
            x, y = x + dx, y + dy

    def place(self, rows, x0, y0):
        """A set piece in a ring of clay; the tree grows round it."""
        for y in range(y0 - 1, y0 + len(rows) + 1):
            for x in range(x0 - 1, x0 + len(rows[0]) + 1):
                if self.inside(x, y):
                    self.g[y][x] = "x"
                    self.kept[y][x] = True
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                self.set(x0 + dx, y0 + dy, c)

    def pockets(self):
        """A coin pocket in every wall square that touches the tree at one square
        only, then a coin at the tip of every spine."""
        for wanted in "Wx":
            for y in range(self.h):
                for x in range(self.w):
                    if self.g[y][x] == wanted and not self.kept[y][x] and self.open_around(x, y) == 1:
                        self.g[y][x] = "C"

    def trap_lowest(self, rows):
        """A stone over each pocket of the lowest rows that is entered from the side:
        the stone drops in behind the digger and may roll out down the spine."""
        for y in range(self.h - rows, self.h):
            for x in range(self.w):
                if (self.g[y][x] == "C" and self.g[y - 1][x] == "W"
                        and (self.open(x - 1, y) or self.open(x + 1, y))):
                    self.g[y - 1][x] = "S"


def comb_spines(race, bottom=False):
    """Shafts hanging from a lane along the top, or rising from one along the bottom."""
    lane, far = (race.h - 1, 0) if bottom else (0, race.h - 1)
    race.spine(0, lane, race.w - 1, lane)
    for x in range(0, race.w, 3):
        race.spine(x, lane + (-1 if bottom else 1), x, far)


def herringbone_spines(race, trunk=0):
    """Spines off a trunk down the left side, or down the middle both ways."""
    race.spine(trunk, 0, trunk, race.h - 1)
    for y in range(0, race.h, 3):
        race.spine(trunk + 1, y, race.w - 1, y)
        if trunk:
            race.spine(trunk - 1, y, 0, y)


def centipede_spines(race):
    """A spine across the middle, legs up and down from it."""
    mid = race.h // 2
    race.spine(0, mid, race.w - 1, mid)
    for x in range(0, race.w, 3):
        race.spine(x, mid - 1, x, 0)
        race.spine(x, mid + 1, x, race.h - 1)


def interlock_spines(race):
    """Teeth from a top lane between teeth from a bottom lane; the lanes join down
    the left side."""
    w, h = race.w, race.h
    race.spine(0, 0, w - 1, 0)
    race.spine(0, 1, 0, h - 1)
    race.spine(1, h - 1, w - 1, h - 1)
    for i, x in enumerate(range(3, w, 3)):
        if i % 2 == 0:
            race.spine(x, 1, x, h - 3)
        else:
            race.spine(x, h - 2, x, 2)


def pinwheel_spines(race):
    """Four small combs round a hub, each turned a quarter from the last."""
    w, h = race.w, race.h
    cx, cy = w // 2, h // 2
    race.spine(0, cy, w - 1, cy)
    race.spine(cx, 0, cx, h - 1)
    for x in range(cx - 3, -1, -3):
        race.spine(x, cy - 1, x, 0)
    for x in range(cx + 3, w, 3):
        race.spine(x, cy + 1, x, h - 1)
    for y in range(cy + 3, h, 3):
        race.spine(cx - 1, y, 0, y)
    for y in range(cy - 3, -1, -3):
        race.spine(cx + 1, y, w - 1, y)


def ladder_spines(race):
    """Rungs from a left and a right trunk by turns; the last rung from the left."""
    w, h = race.w, race.h
    race.spine(0, 0, 0, h - 1)
    race.spine(1, 0, w - 1, 0)
    race.spine(w - 1, 1, w - 1, h - 1)
    for i, y in enumerate(range(3, h, 3)):
        if i % 2 == 0 or y + 3 >= h:
            race.spine(1, y, w - 4, y)
        else:
            race.spine(w - 2, y, 3, y)


def branching_spines(race):
    """A trunk down the left, two branches off it, twigs up and down off the branches."""
    top, low = 4, race.h - 5
    race.spine(0, 0, 0, race.h - 1)
    race.spine(1, top, race.w - 1, top)
    race.spine(1, low, race.w - 1, low)
    for x in range(3, race.w, 3):
        race.spine(x, top - 1, x, 0)
        race.spine(x, low + 1, x, race.h - 1)
        if x % 6:
            race.spine(x, top + 1, x, low - 2)
        else:
            race.spine(x, low - 1, x, top + 2)


def joined_spines(race):
    """Two trees joined at the top: a comb on the left, a herringbone off a trunk
    down the right."""
    w, h = race.w, race.h
    race.spine(0, 0, w - 1, 0)
    race.spine(w - 1, 1, w - 1, h - 1)
    for x in range(0, w // 2, 3):
        race.spine(x, 1, x, h - 1)
    for y in range(3, h, 3):
        race.spine(w - 2, y, w // 2 + 2, y)


def race(size, spines, pieces=(), start=(0, 0), traps=0, extra=()):
    """A race of `size`: its pieces first, then the tree round them."""
    drawn = Race(*size)
    for rows, x, y in pieces:
        drawn.place(rows, x, y)
    spines(drawn)
    drawn.pockets()
    drawn.trap_lowest(traps)
    for letter, x, y in extra:
        drawn.set(x, y, letter)
    drawn.set(start[0], start[1], "P")
    return drawn


# The race rounds: name, ideas, and how each is drawn.
RACES = {
    9: ("Fishbone Race", "race comb shafts", lambda: race((21, 13), comb_spines, traps=1)),
    25: ("Herringbone round the Loop", "race loop",
         lambda: race((24, 15), herringbone_spines, [(loop(), 15, 5)])),
    32: ("Centipede Race", "race shafts",
         lambda: race((24, 15), centipede_spines, start=(0, 7), traps=2)),
    35: ("Interlocking Combs", "race bottle",
         lambda: race((25, 16), interlock_spines, [(bottle(), 18, 1)])),
    41: ("Race for the Kill-All", "race killall",
         lambda: race((25, 16), lambda r: herringbone_spines(r, 12), [(hall(7, 2), 17, 1)],
                      start=(12, 0), extra=[("K", 0, 15)])),
    43: ("Rain over the Comb", "race rain",
         lambda: race((24, 15), lambda r: comb_spines(r, bottom=True), [(rain(9, 2), 14, 1)],
                      start=(0, 14))),
    49: ("Serpent in the Pinwheel", "race serpent shafts",
         lambda: race((25, 15), pinwheel_spines, [(serpent(8, 2), 1, 0)], start=(12, 7),
                      traps=2)),
    56: ("The Great Race", "race bottle",
         lambda: race((25, 16), branching_spines, [(bottle(), 19, 6)])),
    59: ("Den under the Ladder", "race den",
         lambda: race((25, 15), ladder_spines, [(den(5), 18, 11)])),
    65: ("The Last Race", "race bottle den",
         lambda: race((26, 16), joined_spines, [(bottle(), 2, 10), (den(5), 16, 11)])),
}


def holds_stone(cv, x, y):
    """Whether a stone at (x, y) stays put at the start of the round."""
    below = cv.get(x, y + 1)
    if below is None or below in "xWCLKBE":
        return True
    if below != "S":
        return False
    for side in (-1, 1):
        beside, low = cv.get(x + side, y), cv.get(x + side, y + 1)
        if not (beside is None or beside in "xWS" or low in "xWS"):
            return False
    return holds_stone(cv, x, y + 1)


def reachable(cv, start, passes):
    seen = {start}
    todo = [start]
    while todo:
        x, y = todo.pop()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            c = cv.get(nx, ny)
            if c is not None and (nx, ny) not in seen and passes(c):
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def screens(cv):
    return cv.w * cv.h / float(SCREEN[0] * SCREEN[1])


def sound(n, cv, player):
    """Problems a round must never have."""
    problems = []
    if len(cv.cells("P")) != 1:
        problems.append("player starts")
    # A stone can be dropped out of the way, so it does not shut anything in.
    reach = reachable(cv, player, lambda c: c != "W")
    for cell in cv.cells("CLKBE"):
        if cell not in reach:
            problems.append("unreachable %s" % (cell,))
    walk = reachable(cv, player, lambda c: c not in "xWSCLKBE")
    if any(cell in walk for cell in cv.cells("M")):
        problems.append("monster reaches the start")
    for (x, y) in cv.cells("S"):
        if not holds_stone(cv, x, y):
            problems.append("loose stone %s" % ((x, y),))
    if not cv.cells("C"):
        problems.append("no coins")
    if n >= 5:
        limit = MAX_FINALE_SCREENS if n in FINALES else MAX_SCREENS
        if screens(cv) > limit:
            problems.append("%.1f screens, more than %d" % (screens(cv), limit))
        if len(cv.cells("C")) < MIN_COINS_PER_SCREEN * screens(cv):
            problems.append("fewer than %d coins a screen" % MIN_COINS_PER_SCREEN)
    return problems


def world_of(n):
    return max(i for i, start in enumerate(WORLD_STARTS) if n >= start)


def music_of(n):
    # Each world alternates two tunes; together the worlds use all eight.
    w = world_of(n)
    return "round%d.mid" % ((w if n % 2 else (w + 3) % 8) + 1)


def build_round(n):
    """The round's name, ideas and grid."""
    if n in HAND_MADE:
        name, grid = HAND_MADE[n]
        return name, HAND_IDEAS[n], grid
    if n in RACES:
        name, ideas, make = RACES[n]
        return name, ideas.split(), make().lines()
    name, ideas, bands = ROUNDS[n]
    return name, ideas.split(), compose(n, bands).lines()


def write_round(folder, n, name, grid):
    lines = ["Round%d" % n, "name=%s" % name, "texture=%s" % TEXTURES[world_of(n)],
             "music=%s" % music_of(n), "Map"] + grid + ["EndMap"]
    with open(os.path.join(folder, "round%02d.txt" % n), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def design_table(rows):
    out = ["| round | name | idea | size | screens | monsters | stones | coins | bonuses "
           "| texture | tune |",
           "|---:|---|---|---|---:|---:|---:|---:|---|---|---|"]
    for n, name, ideas, grid in rows:
        text = "".join(grid)
        bonuses = " ".join("%s%s" % (text.count(b), b) for b in "LKBE" if text.count(b)) or "-"
        w, h = len(grid[0]), len(grid)
        out.append("| %d | %s | %s | %d x %d | %.1f | %d | %d | %d | %s | %s | %s |" % (
            n, name, ", ".join(ideas), w, h, w * h / float(SCREEN[0] * SCREEN[1]),
            text.count("M"), text.count("S"), text.count("C"), bonuses,
            TEXTURES[world_of(n)][:-4], music_of(n)[:-4]))
    return "\n".join(out) + "\n"


def ideas_table(rows):
    out = ["| idea | what it is | rounds |", "|---|---|---|"]
    for key, text in IDEAS.items():
        used = [str(n) for n, _, ideas, _ in rows if key in ideas]
        first = [str(n) for n, _, ideas, _ in rows if ideas and ideas[0] == key]
        label, _, what = text.partition(": ")
        out.append("| %s | %s | %s (main idea of %s) |" % (
            label, what, ", ".join(used), ", ".join(first) or "none"))
    return "\n".join(out) + "\n"


README_TABLES = [
    ("<!-- ideas table: make_rounds.py --readme writes it -->", "<!-- end of ideas table -->",
     ideas_table),
    ("<!-- design table: make_rounds.py --readme writes it -->", "<!-- end of design table -->",
     design_table),
]


def write_readme_tables(rows):
    path = os.path.join(HERE, "README.md")
    with open(path) as f:
        text = f.read()
    for begin, end, make in README_TABLES:
        head, rest = text.split(begin, 1)
        text = head + begin + "\n\n" + make(rows) + "\n" + end + rest.split(end, 1)[1]
    with open(path + ".new", "w", newline="\n") as f:
        f.write(text)
    os.replace(path + ".new", path)


def main():
    # --out DIR writes the round files there instead of beside this script.
    folder = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else HERE
    failures = 0
    rows = []
    names = set()
    for n in range(1, 71):
        name, ideas, grid = build_round(n)
        cv = Canvas(len(grid[0]), len(grid))
        cv.g = [list(row) for row in grid]
        player = cv.cells("P")[0] if cv.cells("P") else (0, 0)
        problems = sound(n, cv, player)
        if name in names:
            problems.append("name used twice")
        names.add(name)
        for problem in problems:
            print("round %d (%s): %s" % (n, name, problem), file=sys.stderr)
            failures += 1
        write_round(folder, n, name, grid)
        rows.append((n, name, ideas, grid))
    if "--readme" in sys.argv:
        write_readme_tables(rows)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
