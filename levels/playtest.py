#!/usr/bin/python3
"""A rough playtest of the rounds: a simple bot digs its way to every coin
while the stones fall and roll and the monsters walk and chase by the game's
rules. The bot pays no heed to monsters and carries on after every hit, so a
round's counts of stone hits and monster touches show how much danger lies on
the plain way to the coins; a player who watches out meets far less of it.

    /usr/bin/python3 levels/playtest.py            # every round
    /usr/bin/python3 levels/playtest.py 1 2 17     # some rounds
    /usr/bin/python3 levels/playtest.py --seeds 5  # five games each, the worst shown

For each round it prints whether the bot took every coin, how many frames it
needed against the time allowance, and the hits and touches on its way.
"""

import os
import random
import sys
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
SQ = 10       # pixels per square
FSQ = 4       # squares per file square
BOX = SQ * FSQ
RIGHT, UP, LEFT, DOWN, NONE = 0, 1, 2, 3, 4
STEP = {RIGHT: (1, 0), UP: (0, -1), LEFT: (-1, 0), DOWN: (0, 1), NONE: (0, 0)}


class Grid:
    """The pixel map: one letter per 10 x 10 square, as the game keeps it."""

    def __init__(self, lines):
        self.wf, self.hf = len(lines[0]), len(lines)
        self.w, self.h = self.wf * BOX, self.hf * BOX
        self.rows = [bytearray(b"0" * 250) for _ in range(250)]
        for j, line in enumerate(lines):
            for i, c in enumerate(line):
                k = FSQ if c == "x" else 1
                for yy in range(k):
                    for xx in range(k):
                        self.rows[j * FSQ + yy][i * FSQ + xx] = ord(c)

    def span(self, x, y, w, h, force):
        def first(v):
            return (v // SQ if v > 0 else 0) + (1 if force and v >= 0 else 0)

        def last(v):
            return int((v) / SQ)  # truncates toward zero like the game

        return first(x), min(last(x + w - 1), 249), first(y), min(last(y + h - 1), 249)

    def has(self, x, y, w, h, force, letters):
        if w <= 0 or h <= 0:
            return False
        c0, c1, r0, r1 = self.span(x, y, w, h, force)
        for r in range(r0, r1 + 1):
            row = self.rows[r]
            for c in range(c0, c1 + 1):
                if chr(row[c]) in letters:
                    return True
        return False

    def box(self, x, y, letters):
        return self.has(x, y, BOX, BOX, False, letters)

    def window(self, x, y, letters):
        return self.has(x - BOX, y - BOX, 2 * BOX, 2 * BOX, True, letters)

    def fill(self, x, y, w, h, letter):
        c0, c1 = max(x // SQ, 0), min(int((x + w - 1) / SQ), 249)
        r0, r1 = max(y // SQ, 0), min(int((y + h - 1) / SQ), 249)
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.rows[r][c] = ord(letter)

    def mark(self, x, y, letter):
        self.rows[max(y // SQ, 0)][max(x // SQ, 0)] = ord(letter)

    def at(self, x, y):
        return chr(self.rows[y // SQ][x // SQ])


class Stone:
    def __init__(self, x, y, world):
        self.x, self.y, self.world = x, y, world
        self.mode, self.run, self.delay, self.sleep = 1, DOWN, -1, 0
        self.dir, self.speed = NONE, 20

    def can_move_to(self, nx, ny):
        g = self.world.grid
        free = (not g.box(nx, ny, "x") and not g.window(nx, ny, "WCLKBESPM")
                and 0 <= nx <= g.w - BOX and 0 <= ny <= g.h - BOX)
        hit_p, hit_m = g.window(nx, ny, "P"), g.window(nx, ny, "M")
        if not hit_p and not hit_m:
            return free
        if not ((ny > self.y and self.dir == DOWN) or (nx < self.x and self.dir == LEFT)
                or (nx > self.x and self.dir == RIGHT)):
            return False
        if hit_p:
            self.world.hit_player()
        if hit_m:
            self.world.kill_monster_near(nx, ny)
        return False

    def roll_direction(self):
        g, x, y = self.world.grid, self.x, self.y
        if not g.has(x, y + BOX, BOX, 1, False, "S"):
            return NONE
        if g.at(x, y - BOX) == "S" if y >= BOX else False:
            return NONE
        result = NONE
        if (not g.has(x + BOX, y, BOX, 2 * BOX, False, "WPxS")
                and not g.has(x + BOX, y - BOX, 1, BOX, False, "P")):
            result = RIGHT
        if g.has(x - BOX, y, BOX, 2 * BOX, False, "WPxS"):
            return result
        if not g.has(x - BOX, y - BOX, 1, BOX, False, "P"):
            return LEFT
        return result

    def fall(self):
        g = self.world.grid
        if self.sleep > 0:
            self.sleep -= 1
            return
        g.mark(self.x, self.y, "0")
        move, target = False, None
        if self.mode == 2:
            target = (self.x, self.y + self.speed)
            move = self.can_move_to(*target)
            if not move:
                self.mode = 3
                if self.run == DOWN:
                    self.dir = LEFT if self.world.rng.random() >= 0.5 else RIGHT
                    self.run = self.dir
                else:
                    self.dir = self.run
                self.speed = 10
        elif self.mode == 1:
            if self.delay > 0:
                self.delay -= 1
            else:
                target = (self.x, self.y + self.speed)
                if self.can_move_to(*target):
                    if self.delay == -1:
                        self.delay = 3
                    else:
                        self.mode, self.run, self.dir, self.delay, move = 2, DOWN, DOWN, -1, True
                else:
                    d = self.roll_direction()
                    if d == NONE:
                        self.sleep = 4
                    elif self.delay == -1:
                        self.delay = 3
                    else:
                        self.mode, self.run, self.dir, self.speed, self.delay = 3, d, d, 10, -1
        else:
            if self.can_move_to(self.x, self.y + 20):
                self.dir, self.speed, self.mode, move = DOWN, 20, 2, True
                target = (self.x, self.y + 20)
            else:
                dx, dy = STEP[self.dir]
                target = (self.x + dx * self.speed, self.y + dy * self.speed)
                move = self.can_move_to(*target)
                if not move:
                    self.mode, self.dir, self.speed = 1, NONE, 20
        g.mark(self.x, self.y, "S")
        if move:
            g.mark(self.x, self.y, "0")
            self.x, self.y = target
            g.mark(self.x, self.y, "S")


CLOCKWISE = {UP: RIGHT, RIGHT: DOWN, DOWN: LEFT, LEFT: UP}
ANTICLOCKWISE = {UP: LEFT, RIGHT: UP, DOWN: RIGHT, LEFT: DOWN}


class Monster:
    """Walks open tunnels only; chases the player along a clear row or column."""

    def __init__(self, x, y, world):
        self.x, self.y, self.world = x, y, world
        self.dir, self.clockwise, self.straight = RIGHT, True, False
        self.mark, self.mark_wait, self.turns = (x, y), 0, 0
        self.touching = False

    def turn(self):
        table = CLOCKWISE if self.clockwise else ANTICLOCKWISE
        self.dir = table.get(self.dir, RIGHT)

    def path_clear(self, x, y, w, h):
        g = self.world.grid
        if g.has(x, y, w, h, False, "xWSLKBEC"):
            return False
        return not g.has(x - BOX, y - BOX, w + BOX, h + BOX, True, "WSLKBEC")

    def try_step(self):
        g = self.world.grid
        dx, dy = STEP[self.dir]
        nx, ny = self.x + dx * 10, self.y + dy * 10
        if g.box(nx, ny, "x"):
            return False
        if (g.box(nx, ny, "WSLKBEC") or g.window(nx, ny, "WSLKBEC") or nx < 0 or ny < 0
                or nx > g.w - BOX or ny > g.h - BOX):
            return False
        g.mark(self.x, self.y, "0")
        self.x, self.y = nx, ny
        g.mark(nx, ny, "M")
        return True

    def chase(self):
        px, py = self.world.player
        mx, my = self.x, self.y
        chasing = False
        if px == mx:
            if my < py:
                corridor, d = (mx, my + BOX, BOX, py - my - BOX), DOWN
            else:
                corridor, d = (mx, py + BOX, BOX, my - py - BOX), UP
            if self.path_clear(*corridor):
                self.dir, chasing = d, True
            if chasing and self.try_step():
                return True
        if py == my:
            if mx < px:
                corridor, d = (mx + BOX, my, px - mx - BOX, BOX), RIGHT
            else:
                corridor, d = (px + BOX, my, mx - px - BOX, BOX), LEFT
            if self.path_clear(*corridor):
                self.dir, chasing = d, True
            if chasing and self.try_step():
                return True
        return False

    def wander(self):
        d0 = self.dir
        if self.straight:
            if not self.try_step():
                self.straight = False
            return
        self.turn()
        self.turns += 1
        if not self.try_step():
            self.turns = 0
            self.dir = d0
            if not self.try_step():
                self.clockwise = not self.clockwise
                self.turn()
                self.clockwise = not self.clockwise
                if not self.try_step():
                    self.turn()
                    self.turn()
                    self.try_step()
        if self.turns > 3:
            self.straight = True
        if self.dir != d0:
            if self.mark_wait > 0:
                self.mark_wait -= 1
            else:
                self.mark_wait, self.mark = 20, (self.x, self.y)
        if (self.x, self.y) == self.mark:
            self.clockwise, self.mark = not self.clockwise, (-1, -1)

    def go(self):
        if not self.chase():
            self.wander()
        px, py = self.world.player
        touching = abs(px - self.x) < BOX and abs(py - self.y) < BOX
        if touching and not self.touching:
            self.world.touches += 1
        self.touching = touching


class World:
    def __init__(self, lines, seed):
        self.grid = Grid(lines)
        self.rng = random.Random(seed)
        self.stones, self.coins, self.monsters, self.bonuses = [], [], [], []
        self.player = (0, 0)
        for j, line in enumerate(lines):
            for i, c in enumerate(line):
                pos = (i * BOX, j * BOX)
                if c == "S":
                    self.stones.append(Stone(pos[0], pos[1], self))
                elif c == "C":
                    self.coins.append(pos)
                elif c == "M":
                    self.monsters.append(Monster(pos[0], pos[1], self))
                elif c == "P":
                    self.player = pos
                elif c in "LKBE":
                    self.bonuses.append((c, pos))
        self.ended = False  # a level end was taken
        self.hits = 0
        self.touches = 0
        self.hit_this_frame = False

    def hit_player(self):
        self.hit_this_frame = True

    def kill_monster_near(self, nx, ny):
        for m in self.monsters:
            if abs(m.x - nx) <= 40 and abs(m.y - ny) <= 40:
                self.grid.fill(m.x, m.y, 1, 1, "0")
                self.monsters.remove(m)
                return

    def step_player(self, d):
        g = self.grid
        x, y = self.player
        dx, dy = STEP[d]
        nx, ny = x + dx * 10, y + dy * 10
        window_held_coin = g.window(nx, ny, "C")
        window_held_bonus = g.window(nx, ny, "LKBEN")
        if (g.window(nx, ny, "WS") or nx < 0 or ny < 0 or nx > g.w - BOX or ny > g.h - BOX):
            return False
        g.mark(x, y, "0")
        self.player = (nx, ny)
        g.fill(nx, ny, BOX, BOX, "0")
        g.mark(nx, ny, "P")
        if window_held_coin:
            for c in [c for c in self.coins if abs(c[0] - nx) < 40 and abs(c[1] - ny) < 40]:
                g.mark(c[0], c[1], "0")
                self.coins.remove(c)
        if window_held_bonus:
            self.pick_up_bonuses(nx, ny)
        return True

    def pick_up_bonuses(self, x, y):
        """Bonuses in reach are taken in grid order, as the game takes them."""
        for kind, pos in [b for b in self.bonuses
                          if abs(b[1][0] - x) < BOX and abs(b[1][1] - y) < BOX]:
            self.grid.mark(pos[0], pos[1], "0")
            self.bonuses.remove((kind, pos))
            if kind == "K":
                for m in self.monsters:
                    self.grid.fill(m.x, m.y, 1, 1, "0")
                self.monsters = []
            elif kind == "E":
                self.ended = True

    def frame(self, d):
        moved = self.step_player(d) if d != NONE else False
        self.hit_this_frame = False
        for s in self.stones:
            s.fall()
        if self.hit_this_frame:
            self.hits += 1
        for m in list(self.monsters):
            m.go()
        # A monster that walked over the bot wiped its mark; in the game the
        # player would be dead, here the bot goes on and keeps its mark.
        self.grid.mark(self.player[0], self.player[1], "P")
        return moved


def stone_overhead(world, fx, fy):
    """A stone resting straight above file square (fx, fy), with only open ground between."""
    g = world.grid
    for k in range(1, 4):
        y = (fy - k) * BOX
        if y < 0:
            return False
        c = g.at(fx * BOX, y)
        if c == "S":
            return True
        if c != "0":
            return False
    return False


def plan(world, blocked_down):
    """The first step toward the nearest coin, over file squares."""
    g = world.grid
    px, py = world.player[0] // BOX, world.player[1] // BOX
    goals = {(c[0] // BOX, c[1] // BOX) for c in world.coins}
    seen = {(px, py): None}
    todo = deque([(px, py)])
    while todo:
        cur = todo.popleft()
        if cur in goals and cur != (px, py):
            while seen[cur] != (px, py):
                cur = seen[cur]
            return cur
        for d in (RIGHT, LEFT, DOWN, UP):
            dx, dy = STEP[d]
            nxt = (cur[0] + dx, cur[1] + dy)
            if not (0 <= nxt[0] < g.wf and 0 <= nxt[1] < g.hf) or nxt in seen:
                continue
            if g.window(nxt[0] * BOX, nxt[1] * BOX, "WS"):
                continue
            if cur == (px, py) and d == DOWN and blocked_down:
                continue
            seen[nxt] = cur
            todo.append(nxt)
    return None


def play(n, lines):
    world = World(lines, seed=n)
    allowance = 10 * len(lines) * len(lines[0])
    frames = 0
    waits = 0
    align = NONE
    dodge = False
    while world.coins and not world.ended and frames < allowance * 2:
        # A coin may lie under a stone's mark in the same file square: taken from the side.
        px, py = world.player
        if px % BOX or py % BOX:
            # Between file squares: carry on to the next whole square, or back.
            if align not in ((LEFT, RIGHT) if px % BOX else (UP, DOWN)):
                align = LEFT if px % BOX else UP
            frames += 1
            if not world.frame(align):
                align = {LEFT: RIGHT, RIGHT: LEFT, UP: DOWN, DOWN: UP}[align]
            continue
        here = (px // BOX, py // BOX)
        overhead = stone_overhead(world, *here)
        if dodge:
            # Just came down from under a stone: step aside before it follows.
            dodge = False
            side = [d for d in (LEFT, RIGHT)
                    if not world.grid.window(px + STEP[d][0] * BOX, py, "WS")]
            if side and stone_overhead(world, *here):
                for _ in range(4):
                    frames += 1
                    if not world.frame(side[0]):
                        break
                continue
        target = plan(world, False)
        if target is None:
            world.frame(NONE)
            frames += 1
            waits += 1
            if waits > 200:
                return frames, allowance, world, "stuck"
            continue
        waits = 0
        d = {(1, 0): RIGHT, (-1, 0): LEFT, (0, 1): DOWN, (0, -1): UP}[
            (target[0] - here[0], target[1] - here[1])]
        dodge = d == DOWN and overhead
        for _ in range(4):
            frames += 1
            if not world.frame(d):
                break
    if not world.coins:
        status = "won"
    elif world.ended:
        status = "level end"  # the round is won, the coins left stay
    else:
        status = "out of time"
    return frames, allowance, world, status


def rounds(numbers):
    for n in numbers:
        with open(os.path.join(HERE, "round%02d.txt" % n)) as f:
            text = f.read().split("\n")
        yield n, text[text.index("Map") + 1:text.index("EndMap")]


def main():
    args = sys.argv[1:]
    seeds = 1
    if "--seeds" in args:
        at = args.index("--seeds")
        seeds = int(args[at + 1])
        del args[at:at + 2]
    numbers = [int(a) for a in args] or list(range(1, 71))
    trouble = 0
    for n, lines in rounds(numbers):
        # Stones roll left or right at random; other seeds play other games.
        results = [play(n + 1000 * k, lines) for k in range(seeds)]
        frames, allowance, world, status = max(
            results, key=lambda r: (r[3] not in ("won", "level end"), r[0]))
        print("round %2d: %-11s %5d of %5d frames, %2d stone hits, %2d monster touches, "
              "%d coins left" % (n, status, frames, allowance, world.hits, world.touches,
                                 len(world.coins)))
        trouble += status not in ("won", "level end")
    return 1 if trouble else 0


if __name__ == "__main__":
    sys.exit(main())
