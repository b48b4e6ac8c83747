#!/usr/bin/python3
"""Writes the 70 round sources levels/roundNN.txt.

Rounds 1 to 4 are drawn by hand below; rounds 5 to 70 are laid out by small
builders (fields, rooms, mazes, stone piles, vaults, caverns, strata) from a
fixed seed, so running this script again gives the same files. After a change:

    /usr/bin/python3 levels/make_rounds.py
    build/tunnex-levels build levels data/levels/tunnex.lvm
    build/tunnex-levels check data/levels/tunnex.lvm

`--out DIR` writes the files into DIR instead; `--table` also prints the design
table of levels/README.md.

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
MAX_CELLS = 3276  # 10 frames per file square must stay within 32767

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


class Noise:
    """xorshift32: the same sequence on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 0x9E3779B9

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def below(self, n):
        return self.next() % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def chance(self, percent):
        return self.below(100) < percent

    def pick(self, items):
        return items[self.below(len(items))]

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]


class Canvas:
    def __init__(self, w, h, fill="x"):
        self.w, self.h = w, h
        self.g = [[fill] * w for _ in range(h)]

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        return self.g[y][x] if self.inside(x, y) else None

    def set(self, x, y, c):
        if self.inside(x, y):
            self.g[y][x] = c

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def frame(self, x, y, w, h, c="W"):
        for xx in range(x, x + w):
            self.set(xx, y, c)
            self.set(xx, y + h - 1, c)
        for yy in range(y, y + h):
            self.set(x, yy, c)
            self.set(x + w - 1, yy, c)

    def cells(self, letters):
        return [(x, y) for y in range(self.h) for x in range(self.w) if self.g[y][x] in letters]

    def lines(self):
        return ["".join(row) for row in self.g]


# ---------------------------------------------------------------- placement

def free_clay(cv, noise, x0=0, y0=0, x1=None, y1=None, tries=400, accept=None):
    """A clay square in the area, or None."""
    x1 = cv.w - 1 if x1 is None else x1
    y1 = cv.h - 1 if y1 is None else y1
    for _ in range(tries):
        x, y = noise.between(x0, x1), noise.between(y0, y1)
        if cv.get(x, y) == "x" and (accept is None or accept(x, y)):
            return x, y
    return None


def far_from(points, dist):
    return lambda x, y: all(abs(x - px) + abs(y - py) >= dist for px, py in points)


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


def in_gap(cv, x, y):
    """A door or gate: an open or clay square between two walls."""
    if cv.get(x, y) in (None, "W"):
        return False
    return ((cv.get(x - 1, y) == "W" and cv.get(x + 1, y) == "W")
            or (cv.get(x, y - 1) == "W" and cv.get(x, y + 1) == "W"))


def place_stone(cv, x, y, player):
    # Never in a door or gate, nor beside one: a stone there shuts it.
    near_gap = any(in_gap(cv, x + dx, y + dy)
                   for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)))
    if cv.get(x, y) != "x" or (x, y) == (player[0], player[1] - 1) or near_gap:
        return False
    cv.set(x, y, "S")
    if holds_stone(cv, x, y):
        return True
    cv.set(x, y, "x")
    return False


def scatter(cv, noise, letter, count, keep_away, area=None, gap=2):
    placed = []
    x0, y0, x1, y1 = area or (0, 0, cv.w - 1, cv.h - 1)
    for _ in range(count):
        spot = free_clay(cv, noise, x0, y0, x1, y1,
                         accept=far_from(keep_away + placed, gap))
        if spot:
            cv.set(*spot, letter)
            placed.append(spot)
    return placed


def cave(cv, x, y, w, h, monsters, noise, coins=0):
    """An open pocket sealed in clay, with monsters roaming it."""
    cv.rect(x, y, w, h, "0")
    spots = [(xx, yy) for yy in range(y, y + h) for xx in range(x, x + w)]
    noise.shuffle(spots)
    for i in range(min(monsters, len(spots))):
        cv.set(*spots[i], "M")
    for j in range(monsters, min(monsters + coins, len(spots))):
        cv.set(*spots[j], "C")
    return spots[:monsters]


def trap_stones(cv, x, y, w, noise, player, every=2):
    """Stones on the clay roof above a cave: dig under one to drop it in."""
    for xx in range(x, x + w, every):
        if cv.get(xx, y - 1) == "x" and cv.get(xx, y - 2) == "x":
            place_stone(cv, xx, y - 2, player)


def start_pocket(cv, x, y):
    cv.set(x, y, "P")


# ------------------------------------------------------------------ builders

def build_field(n, p, noise):
    """Open clay field: caves with monsters, trap stones, loose stones, coins."""
    cv = Canvas(p["w"], p["h"])
    if p["border"]:
        cv.frame(0, 0, cv.w, cv.h)
    player = (2, 1) if noise.chance(50) else (cv.w - 3, 1)
    keep = [player]
    monsters_left = p["monsters"]
    tries = 0
    while monsters_left > 0 and tries < 200:
        tries += 1
        w, h = noise.between(3, 7), noise.between(1, 3)
        x, y = noise.between(2, cv.w - w - 2), noise.between(4, cv.h - h - 2)
        if any(cv.get(xx, yy) != "x" for yy in range(y - 1, y + h + 1)
               for xx in range(x - 1, x + w + 1)):
            continue
        if min(abs(x - player[0]), abs(x + w - player[0])) + abs(y - player[1]) < 7:
            continue
        count = min(monsters_left, 1 + (w * h) // 8)
        coins = noise.below(2)
        # Where many monsters roam and no kill-all bonus clears them, a coin in a
        # den could only be had under their noses: such rounds keep their dens bare.
        if p["monsters"] >= 4 and not p["kill_all"]:
            coins = 0
        cave(cv, x, y, w, h, count, noise, coins=coins)
        trap_stones(cv, x, y, w, noise, player, every=noise.pick([1, 2, 3]))
        monsters_left -= count
        keep.append((x, y))
    for _ in range(p["stones"]):
        spot = free_clay(cv, noise, 1, 2, cv.w - 2, cv.h - 2)
        if spot:
            place_stone(cv, spot[0], spot[1], player)
    start_pocket(cv, *player)
    return cv, player


def build_rooms(n, p, noise):
    """Walled rooms with clay doors; some rooms are open dens with monsters."""
    cv = Canvas(p["w"], p["h"])
    cv.frame(0, 0, cv.w, cv.h)
    rw, rh = noise.between(6, 9), noise.between(5, 7)
    cols = max(2, (cv.w - 1) // rw)
    rows = max(2, (cv.h - 1) // rh)
    rw, rh = (cv.w - 1) // cols, (cv.h - 1) // rows
    for c in range(1, cols):
        for y in range(cv.h):
            cv.set(c * rw, y, "W")
    for r in range(1, rows):
        for x in range(cv.w):
            cv.set(x, r * rh, "W")
    # Doors: every wall between two rooms gets one or two clay gaps.
    for r in range(rows):
        for c in range(cols):
            x0, y0 = c * rw, r * rh
            if c + 1 < cols:
                for _ in range(1 + noise.below(2)):
                    cv.set((c + 1) * rw, noise.between(y0 + 1, y0 + rh - 1), "x")
            if r + 1 < rows:
                for _ in range(1 + noise.below(2)):
                    cv.set(noise.between(x0 + 1, x0 + rw - 1), (r + 1) * rh, "x")
    player = (1, 1)
    rooms = [(c, r) for r in range(rows) for c in range(cols) if (c, r) != (0, 0)]
    noise.shuffle(rooms)
    monsters_left = p["monsters"]
    for (c, r) in rooms:
        if monsters_left <= 0:
            break
        if c + r < 2:
            continue
        x0, y0 = c * rw + 1, r * rh + 1
        iw, ih = rw - 1, rh - 1
        # The den keeps a rim of clay so that its monsters stay in.
        dx, dy = noise.between(1, max(1, iw - 4)), noise.between(1, max(1, ih - 3))
        dw, dh = min(iw - dx - 1, noise.between(3, 5)), min(ih - dy - 1, noise.between(1, 3))
        if dw < 2 or dh < 1:
            continue
        count = min(monsters_left, noise.between(1, 3))
        cave(cv, x0 + dx, y0 + dy, dw, dh, count, noise)
        trap_stones(cv, x0 + dx, y0 + dy, dw, noise, player)
        monsters_left -= count
    def away_from_doors(x, y):
        # Not beside a wall, and not above the door in the wall under its room:
        # a stone that falls into a door shuts it for good.
        if any(cv.get(x + dx, y + dy) == "W" for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            return False
        return cv.get(x, (y // rh + 1) * rh) != "x"
    for _ in range(p["stones"]):
        spot = free_clay(cv, noise, 1, 2, cv.w - 2, cv.h - 2, accept=away_from_doors)
        if spot:
            place_stone(cv, spot[0], spot[1], player)
    start_pocket(cv, *player)
    return cv, player


def maze_walls(cv, x0, y0, cols, rows, noise, braid):
    """A maze of walls with clay corridors; braid percent of dead ends opened."""
    cv.rect(x0, y0, cols * 2 + 1, rows * 2 + 1, "W")
    seen = {(0, 0)}
    stack = [(0, 0)]
    cv.set(x0 + 1, y0 + 1, "x")
    while stack:
        c, r = stack[-1]
        options = [(c + dc, r + dr, dc, dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= c + dc < cols and 0 <= r + dr < rows and (c + dc, r + dr) not in seen]
        if not options:
            stack.pop()
            continue
        nc, nr, dc, dr = noise.pick(options)
        cv.set(x0 + 1 + 2 * c + dc, y0 + 1 + 2 * r + dr, "x")
        cv.set(x0 + 1 + 2 * nc, y0 + 1 + 2 * nr, "x")
        seen.add((nc, nr))
        stack.append((nc, nr))
    dead_ends = []
    for r in range(rows):
        for c in range(cols):
            x, y = x0 + 1 + 2 * c, y0 + 1 + 2 * r
            walls = [(dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                     if cv.get(x + dx, y + dy) == "W"]
            if len(walls) == 3:
                dead_ends.append((x, y, walls))
    ends = []
    for x, y, walls in dead_ends:
        inner = [(dx, dy) for dx, dy in walls
                 if x0 < x + 2 * dx < x0 + cols * 2 and y0 < y + 2 * dy < y0 + rows * 2]
        if inner and noise.chance(braid):
            dx, dy = noise.pick(inner)
            cv.set(x + dx, y + dy, "x")
        else:
            ends.append((x, y))
    return ends


def den_run(cv, x, y):
    """A straight clay stretch of three to five squares from (x, y), or None."""
    for dx, dy in ((1, 0), (0, 1)):
        run = [(x, y)]
        xx, yy = x + dx, y + dy
        while cv.get(xx, yy) == "x" and len(run) < 5:
            run.append((xx, yy))
            xx, yy = xx + dx, yy + dy
        if len(run) >= 3:
            return run
    return None


def den_fits(cv, run, player, walled, dens):
    # A den beside a coin at a dead end would shut the coin in with its
    # monster: the corridor to the coin would be the monster's own.
    if any(cv.get(cx + dx, cy + dy) in ("C", "L", "K", "B", "E")
           for (cx, cy) in run for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
        return False
    across = ((0, 1), (0, -1)) if run[1][1] == run[0][1] else ((1, 0), (-1, 0))
    if walled and any(cv.get(cx + dx, cy + dy) not in ("W", None)
                      for (cx, cy) in run for dx, dy in across):
        return False
    # Nor may the dens and their mouths, where the player stands in line with a
    # monster, together be the only way to a coin.
    around = reachable(cv, player, lambda c: c not in "WS", avoid=dens | den_reach(run))
    return all(cell in around for cell in cv.cells("C"))


def den_reach(run):
    """A den's squares and the square beyond each of its ends."""
    (x0, y0), (x1, y1) = run[0], run[-1]
    dx, dy = (1, 0) if y0 == y1 else (0, 1)
    return set(run) | {(x0 - dx, y0 - dy), (x1 + dx, y1 + dy)}


def build_maze(n, p, noise):
    """A wall maze dug through clay; treasure at the dead ends, dens in loops."""
    cv = Canvas(p["w"], p["h"])
    cols, rows = (cv.w - 1) // 2, (cv.h - 1) // 2
    ends = maze_walls(cv, 0, 0, cols, rows, noise, braid=p["braid"])
    player = (1, 1)
    noise.shuffle(ends)
    ends = [e for e in ends if abs(e[0] - 1) + abs(e[1] - 1) > 4]
    coins = 0
    for (x, y) in ends:
        if coins >= p["coins"]:
            break
        cv.set(x, y, "C")
        coins += 1
    # Monsters walk open corridor stretches sealed by clay at both ends.
    corridor = [(x, y) for (x, y) in cv.cells("x") if abs(x - 1) + abs(y - 1) > 12]
    noise.shuffle(corridor)
    placed = []
    dens = set()
    # First dens walled in along their length, where the player meets the
    # monster only at a den's two ends; then, if the maze has too few of those,
    # dens that a corridor crosses.
    for walled in (True, False):
        for (x, y) in corridor:
            if len(placed) >= p["monsters"]:
                break
            if any(abs(x - a) + abs(y - b) < 6 for a, b in placed):
                continue
            run = den_run(cv, x, y)
            if run and den_fits(cv, run, player, walled, dens):
                dens.update(den_reach(run))
                for cell in run:
                    cv.set(*cell, "0")
                cv.set(*run[len(run) // 2], "M")
                placed.append((x, y))
    start_pocket(cv, *player)
    return cv, player


def pyramid(cv, x, base_y, width, player):
    """Stones stacked in a pyramid on a wall ledge; clay all around holds it."""
    cv.rect(x - 1, base_y + 1, width + 2, 1, "W")
    row = 0
    while width - 2 * row > 0:
        for xx in range(x + row, x + width - row):
            place_stone(cv, xx, base_y - row, player)
        row += 1


def build_piles(n, p, noise):
    """Stone pyramids on ledges above dens and coin seams."""
    cv = Canvas(p["w"], p["h"])
    player = (cv.w // 2, 1)
    spots = []
    tries = 0
    while len(spots) < p["piles"] and tries < 300:
        tries += 1
        width = noise.between(3, 6)
        x, y = noise.between(2, cv.w - width - 3), noise.between(5, cv.h - 7)
        if any(abs(x - a) < width + 4 and abs(y - b) < 7 for a, b in spots):
            continue
        if abs(x - player[0]) < width + 2 and y < 8:
            continue
        pyramid(cv, x, y, width, player)
        spots.append((x, y))
        # Beneath the ledge: a den or a seam of coins.
        if noise.chance(60) and y + 4 < cv.h - 1:
            # Stones that roll off the pile drop into the den below its sides.
            cave(cv, x - 2, y + 3, width + 4, 1, 1, noise)
        else:
            for xx in range(x, x + width, 2):
                cv.set(xx, y + 3, "C")
    extra = p["monsters"] - len(cv.cells("M"))
    for _ in range(max(0, extra)):
        spot = free_clay(cv, noise, 2, 8, cv.w - 6, cv.h - 3,
                         accept=lambda x, y: all(cv.get(x + i, y + j) == "x"
                                                 for i in range(-1, 5) for j in range(-1, 2)))
        if spot:
            cave(cv, spot[0], spot[1], 4, 1, 1, noise)
    start_pocket(cv, *player)
    return cv, player


def build_vault(n, p, noise):
    """A thick-walled vault holds the level end; everything else is a field."""
    cv, player = build_field(n, dict(p, monsters=0, stones=p["stones"] // 2), noise)
    vw = max(11, cv.w // 3 + noise.between(0, 3))
    vh = max(8, cv.h // 3 + noise.between(0, 2))
    vx = cv.w - vw - 3 if player[0] < cv.w // 2 else 2
    vy = cv.h - vh - 2
    cv.rect(vx, vy, vw, vh, "x")
    cv.frame(vx, vy, vw, vh, "W")
    cv.frame(vx + 2, vy + 2, vw - 4, vh - 4, "W")
    cv.rect(vx + 3, vy + 3, vw - 6, vh - 6, "x")
    # The treasure: coins in rows across the inner room.
    for y in range(vy + 4, vy + vh - 4, 2):
        for x in range(vx + 4, vx + vw - 4, 3):
            cv.set(x, y, "C")
    # Three clay gates lead into the ring: two in the roof, one in the side
    # that faces the middle of the map. One stone that comes to rest on a gate
    # can shut it, so there is always another way in.
    side_x = vx if vx > cv.w // 2 else vx + vw - 1
    gates = [(vx + vw // 3, vy), (vx + 2 * vw // 3, vy), (side_x, vy + vh // 2)]
    entries = [(vx + vw // 3, vy + 1), (vx + 2 * vw // 3, vy + 1),
               (vx + 1 if side_x == vx else vx + vw - 2, vy + vh // 2)]
    for g in gates:
        cv.set(*g, "x")
    # No stone waits right above the vault: it would follow the player in.
    for y in range(max(0, vy - 4), vy):
        for x in range(vx - 1, vx + vw + 1):
            if cv.get(x, y) == "S":
                cv.set(x, y, "x")
    # Gates on opposite sides of the inner room make the way wind around the ring.
    cv.set(vx + 2, vy + vh - 4, "x")
    cv.set(vx + vw - 3, vy + 3, "0")
    cv.set(vx + vw - 4, vy + 3, "E")
    cv.set(vx + 3, vy + vh - 4, "B")
    # The ring between the walls is a corridor patrolled by monsters.
    ring = ([(x, vy + 1) for x in range(vx + 1, vx + vw - 1)] +
            [(vx + vw - 2, y) for y in range(vy + 2, vy + vh - 1)] +
            [(x, vy + vh - 2) for x in range(vx + vw - 3, vx, -1)] +
            [(vx + 1, y) for y in range(vy + vh - 3, vy + 1, -1)])
    for cell in ring:
        cv.set(*cell, "0")
    guards = p["guards"] + (vw + vh) // 16
    start = ring.index(entries[0])
    # Nor just outside the inner gates: a guard there stands over the treasure's way in.
    entries += [(vx + vw - 2, vy + 3), (vx + 1, vy + vh - 4)]
    placed = 0
    for i in range(len(ring)):
        if placed >= guards:
            break
        # Evenly spread, and never just inside a gate.
        cell = ring[(start + (placed + 1) * len(ring) // (guards + 1) + i) % len(ring)]
        if all(abs(cell[0] - e[0]) + abs(cell[1] - e[1]) > 2 for e in entries):
            cv.set(*cell, "M")
            placed += 1
    guards = placed
    rest = dict(p, monsters=p["monsters"] - guards)
    add_caves(cv, rest, noise, player)
    return cv, player


def add_caves(cv, p, noise, player):
    left = p["monsters"]
    tries = 0
    while left > 0 and tries < 300:
        tries += 1
        w, h = noise.between(3, 6), noise.between(1, 2)
        x, y = noise.between(2, cv.w - w - 2), noise.between(4, cv.h - h - 2)
        if any(cv.get(xx, yy) != "x" for yy in range(y - 2, y + h + 1)
               for xx in range(x - 1, x + w + 1)):
            continue
        if abs(x - player[0]) + abs(y - player[1]) < 8:
            continue
        count = min(left, 1 + (w * h) // 6)
        cave(cv, x, y, w, h, count, noise)
        trap_stones(cv, x, y, w, noise, player)
        left -= count


def build_caverns(n, p, noise):
    """Wide open caverns around clay islands; coins hide in the islands."""
    cv = Canvas(p["w"], p["h"], "0")
    cv.frame(0, 0, cv.w, cv.h, "W")
    # The player starts in a clay bastion in one corner.
    player = (2, 2)
    cv.rect(1, 1, 7, 6, "x")
    islands = []
    tries = 0
    while len(islands) < p["islands"] and tries < 400:
        tries += 1
        w, h = noise.between(3, 7), noise.between(3, 5)
        x, y = noise.between(2, cv.w - w - 2), noise.between(2, cv.h - h - 2)
        if x < 10 and y < 9:
            continue
        if any(x < a + c + 1 and a < x + w + 1 and y < b + d + 1 and b < y + h + 1
               for a, b, c, d in islands):
            continue
        cv.rect(x, y, w, h, "x")
        islands.append((x, y, w, h))
    for (x, y, w, h) in islands:
        cv.set(x + w // 2, y + h // 2, "C")
        if w >= 5 and noise.chance(50):
            cv.set(x + 1, y + h - 2, "C")
        if noise.chance(55):
            place_stone(cv, x + noise.below(w), y, player)
    open_cells = [c for c in cv.cells("0") if c[0] > 12 or c[1] > 11]
    noise.shuffle(open_cells)
    placed = []
    # In the open a monster is far more dangerous: fewer of them.
    wanted = max(2, p["monsters"] * 2 // 3)
    for c in open_cells:
        if len(placed) >= wanted:
            break
        if all(abs(c[0] - a) + abs(c[1] - b) >= 6 for a, b in placed):
            cv.set(*c, "M")
            placed.append(c)
    start_pocket(cv, *player)
    return cv, player


def build_strata(n, p, noise):
    """Clay bands with stones on top, and open galleries between them."""
    cv = Canvas(p["w"], p["h"])
    player = (1, 1)
    y = 4
    while y < cv.h - 3:
        # A gallery: open, broken by wall pillars so that chases stay short.
        cv.rect(1, y, cv.w - 2, 1, "0")
        x = noise.between(4, 9)
        while x < cv.w - 2:
            cv.set(x, y, "W")
            x += noise.between(7, 12)
        # Stones on the clay roof, one square above the gallery.
        for xx in range(2, cv.w - 2):
            if cv.get(xx, y) == "0" and noise.chance(p["roof"]):
                place_stone(cv, xx, y - 2, player)
        y += noise.between(4, 5)
    galleries = [yy for yy in range(cv.h) if cv.get(3, yy) in "0WM" and yy > 2]
    spots = [(x, yy) for yy in galleries for x in range(1, cv.w - 1)
             if cv.get(x, yy) == "0" and x + yy > 12]
    noise.shuffle(spots)
    placed = []
    for s in spots:
        if len(placed) >= p["monsters"]:
            break
        if all(abs(s[0] - a) + abs(s[1] - b) >= 7 for a, b in placed):
            cv.set(*s, "M")
            placed.append(s)
    start_pocket(cv, *player)
    return cv, player


def build_mixed(n, p, noise):
    """Four quarters, each laid out by another builder: a tour of the world."""
    cv = Canvas(p["w"], p["h"])
    kinds = ["field", "rooms", "piles", "maze", "strata", "caverns"]
    noise.shuffle(kinds)
    hw, hh = p["w"] // 2, p["h"] // 2
    quarters = [(0, 0), (hw, 0), (0, hh), (hw, hh)]
    player = None
    for i, (qx, qy) in enumerate(quarters):
        qw = hw if qx == 0 else p["w"] - hw
        qh = hh if qy == 0 else p["h"] - hh
        kind = kinds[i]
        if kind == "maze":
            qw, qh = qw - (1 - qw % 2), qh - (1 - qh % 2)
        sub = dict(p, w=qw, h=qh, monsters=0 if i == 0 else max(1, p["monsters"] // 3),
                   stones=p["stones"] // 4, coins=0, border=False,
                   piles=1 + qw * qh // 260, islands=2 + qw * qh // 55)
        part, _ = BUILDERS[kind](n, sub, noise)
        for y in range(qh):
            for x in range(qw):
                c = part.g[y][x]
                if c == "P":
                    c = "P" if i == 0 else "x"
                    if i == 0:
                        player = (qx + x, qy + y)
                cv.set(qx + x, qy + y, c)
    # Quarters meet along clay seams; walls between them get clay gates.
    for x in range(1, cv.w - 1, 5):
        for y in (hh - 1, hh):
            if cv.get(x, y) == "W":
                cv.set(x, y, "x")
    for y in range(1, cv.h - 1, 5):
        for x in (hw - 1, hw):
            if cv.get(x, y) == "W":
                cv.set(x, y, "x")
    return cv, player


BUILDERS = {
    "field": build_field, "rooms": build_rooms, "maze": build_maze, "piles": build_piles,
    "vault": build_vault, "caverns": build_caverns, "strata": build_strata,
    "mixed": build_mixed,
}

# The order of layouts within the game; each world plays several of them.
LAYOUT_CYCLE = ["field", "rooms", "piles", "maze", "strata", "vault", "field", "caverns"]

NAMES = {
    "field": ["Open Ground", "Soft Soil", "Wide Acres", "Deep Field", "Long Haul",
              "Far Reaches", "Wild Country", "The Expanse", "Endless Loam", "Topsoil",
              "Clay Country", "Mudflats", "Rich Earth", "Burrows", "Tilled Land", "Back Forty",
              "Hinterland", "Last Acre"],
    "rooms": ["Cellars", "Side Rooms", "Cloisters", "The Barracks", "Honeycomb",
              "Crypt Rows", "Chambers", "Quarters", "Warrens"],
    "piles": ["Rock Heaps", "Cairns", "Stone Garden", "Pyramids", "Slag Hills",
              "Boulder Yard", "Landslide", "Rubble Peaks", "Avalanche"],
    "maze": ["Corridors", "Twists", "Labyrinth", "Dead Ends", "Winding Ways",
             "Knotwork", "The Tangle", "Lost Paths", "Minotaur"],
    "strata": ["Layers", "Galleries", "Seams", "Bedrock", "Shelves",
               "Terraces", "Fault Lines", "Sediment", "Deep Strata"],
    "vault": ["Strongroom", "Treasury", "Hoard", "Sealed Vault", "Counting House",
              "Bank Job", "Crown Jewels", "Reliquary", "The Mint"],
    "mixed": ["Crossroads", "Four Corners", "Patchwork", "Grand Tour", "Borderlands"],
    "caverns": ["Echo Hall", "Hollow Hills", "Great Cavern", "Grotto", "Sinkholes",
                "Underhall", "The Void", "Abyss", "Dark Halls"],
}


def world_of(n):
    return max(i for i, start in enumerate(WORLD_STARTS) if n >= start)


def music_of(n):
    # Each world alternates two tunes; together the worlds use all eight.
    w = world_of(n)
    return "round%d.mid" % ((w if n % 2 else (w + 3) % 8) + 1)


def params(n, layout, noise):
    t = (n - 5) / 65.0  # 0 at round 5, 1 at round 70
    w = int(round(20 + t * 42)) + noise.between(-2, 2)
    h = int(round(12 + t * 40)) + noise.between(-2, 2)
    if layout == "maze":
        w, h = w | 1, h | 1
    w, h = max(16, min(62, w)), max(11, min(62, h))
    while w * h > MAX_CELLS:
        h -= 2 if layout == "maze" else 1
    monsters = int(round(1 + t * 15))
    cells = w * h
    return {
        "w": w, "h": h, "border": n % 3 != 0,
        "monsters": monsters,
        "kill_all": holds_kill_all(n, layout, monsters),
        "stones": int(cells * (0.025 + 0.035 * t)),
        "coins": int(10 + t * 50),
        "braid": 20 + int(40 * t),
        "piles": 2 + int(cells / 260),
        "islands": 4 + int(cells / 55),
        "guards": min(3, 1 + int(t * 3)),
        "roof": 20 + int(30 * t),
    }


def holds_kill_all(n, layout, monsters):
    # Caverns, mazes and strata always hold one: their monsters have the most ground,
    # and a maze or strata round without one stood out as a wall in the solutions.
    return ((monsters >= 4 and n % 3 != 1) or (layout == "caverns" and monsters >= 3)
            or (layout in ("maze", "strata") and monsters >= 4))


def coins_and_bonuses(cv, n, p, layout, noise, player):
    keep = [player] + cv.cells("M")
    if layout == "field":
        # Not at a cave's side: a coin there can only be taken in a monster's line.
        keep += cv.cells("0")
    gap = 2
    if layout == "rooms":
        # Not within reach of a den: a room's dens open as soon as a tunnel meets them.
        keep += cv.cells("0")
        gap = 4
    elif layout == "piles":
        keep += cv.cells("0")
        gap = 3
    have = len(cv.cells("C"))
    if have < p["coins"]:
        scatter(cv, noise, "C", max(0, p["coins"] - have), keep, area=(1, 1, cv.w - 2, cv.h - 2),
                gap=gap)
    bonus = []
    if n % 4 == 1 or (n > 40 and n % 4 == 3):
        bonus.append("L")
    if p["kill_all"]:
        bonus.append("K")
    bonus += ["B"] * (1 + n // 25)
    if layout != "vault" and n % 9 == 5 and n > 20:
        bonus.append("E")
    for b in bonus:
        # Bonuses lie far from the start, so that they are worth the trip.
        scatter(cv, noise, b, 1, [player], gap=min(cv.w, cv.h) // 2)


def reachable(cv, start, passes, avoid=()):
    seen = {start}
    todo = [start]
    while todo:
        x, y = todo.pop()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            c = cv.get(nx, ny)
            if c is not None and (nx, ny) not in seen and (nx, ny) not in avoid and passes(c):
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def sound(cv, player):
    """Problems the builders must never make."""
    problems = []
    if len(cv.cells("P")) != 1:
        problems.append("player starts")
    reach = reachable(cv, player, lambda c: c not in "WS")
    for cell in cv.cells("CLKBE"):
        if cell not in reach:
            problems.append("unreachable %s" % (cell,))
    walk = reachable(cv, player, lambda c: c not in "xWSCLKBE")
    if any(cell in walk for cell in cv.cells("M")):
        problems.append("monster reaches the start")
    for (x, y) in cv.cells("S"):
        if not holds_stone(cv, x, y):
            problems.append("loose stone %s" % ((x, y),))
    if not cv.cells("C") and not cv.cells("E"):
        problems.append("nothing to collect")
    return problems


def unblock(cv, player):
    """Clears walls or stones that shut pickups away (rare builder corners)."""
    for _ in range(50):
        reach = reachable(cv, player, lambda c: c not in "WS")
        shut = [c for c in cv.cells("CLKBE") if c not in reach]
        if not shut:
            return
        x, y = shut[0]
        # Dig a clay way straight toward the start until it meets reach.
        while (x, y) not in reach:
            x += (player[0] > x) - (player[0] < x)
            if (x, y) not in reach:
                y += (player[1] > y) - (player[1] < y) if x == player[0] else 0
            if cv.get(x, y) in "WS":
                cv.set(x, y, "x")
        for (sx, sy) in cv.cells("S"):
            if not holds_stone(cv, sx, sy):
                cv.set(sx, sy, "x")


def layout_of(n):
    if n == 70:
        return "vault"  # the finale: the largest vault of all
    layout = LAYOUT_CYCLE[(n - 5) % len(LAYOUT_CYCLE)]
    # Later on, the second field of each cycle becomes a mix of four layouts.
    if n >= 30 and layout == "field" and (n - 5) % len(LAYOUT_CYCLE) == 6:
        return "mixed"
    return layout


def generated_round(n):
    noise = Noise(0x7A11 + 7919 * n)
    layout = layout_of(n)
    p = params(n, layout, noise)
    cv, player = BUILDERS[layout](n, p, noise)
    coins_and_bonuses(cv, n, p, layout, noise, player)
    unblock(cv, player)
    names = NAMES[layout]
    earlier = sum(1 for m in range(5, n) if layout_of(m) == layout)
    name = names[earlier % len(names)] if n != 70 else "Heart of the Deep"
    return name, cv.lines(), layout


def write_round(folder, n, name, grid):
    lines = ["Round%d" % n, "name=%s" % name, "texture=%s" % TEXTURES[world_of(n)],
             "music=%s" % music_of(n), "Map"] + grid + ["EndMap"]
    with open(os.path.join(folder, "round%02d.txt" % n), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def design_table(rows):
    out = ["| round | name | layout | size | monsters | stones | coins | bonuses | texture | tune |",
           "|---:|---|---|---|---:|---:|---:|---|---|---|"]
    for n, name, layout, grid in rows:
        text = "".join(grid)
        bonuses = " ".join("%s%s" % (text.count(b), b) for b in "LKBE" if text.count(b)) or "-"
        out.append("| %d | %s | %s | %d x %d | %d | %d | %d | %s | %s | %s |" % (
            n, name, layout, len(grid[0]), len(grid), text.count("M"), text.count("S"),
            text.count("C"), bonuses, TEXTURES[world_of(n)][:-4], music_of(n)[:-4]))
    return "\n".join(out) + "\n"


def main():
    # --out DIR writes the round files there instead of beside this script.
    folder = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else HERE
    failures = 0
    rows = []
    for n in range(1, 71):
        if n in HAND_MADE:
            name, grid = HAND_MADE[n]
            layout = "hand-made"
        else:
            name, grid, layout = generated_round(n)
        cv = Canvas(len(grid[0]), len(grid))
        cv.g = [list(row) for row in grid]
        player = cv.cells("P")[0] if cv.cells("P") else (0, 0)
        for problem in sound(cv, player):
            print("round %d (%s): %s" % (n, layout, problem), file=sys.stderr)
            failures += 1
        write_round(folder, n, name, grid)
        rows.append((n, name, layout, grid))
    if "--table" in sys.argv:
        sys.stdout.write(design_table(rows))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
