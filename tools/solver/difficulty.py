#!/usr/bin/env python3
"""The difficulty table of levels/README.md, measured from the solutions.

Reads levels/solutions/effort.txt (written by tunnex-solver) and the round files,
and rewrites the table between its two marker lines in levels/README.md.

    difficulty.py            rewrite the table
    difficulty.py --check    exit 1 when the curve is wrong: a round is a wall (see
                             WALL below), a world is not harder on average than
                             the one before, or a round after 20 is easier than
                             the mean of rounds 5 to 15
    difficulty.py --fresh    exit 1 when the table in levels/README.md is not the one
                             the solutions give
    difficulty.py --pick     print the lowest round whose solution kills a monster
                             with a stone and the lowest that takes the kill-all bonus
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
EFFORT = os.path.join(ROOT, "levels", "solutions", "effort.txt")
README = os.path.join(ROOT, "levels", "README.md")
BEGIN = "<!-- difficulty table: tools/solver/difficulty.py writes it -->"
END = "<!-- end of difficulty table -->"
# A round is a wall when its danger stands this many times above the mean of the
# five rounds before it.
WALL = 3.0
FIELDS = ["round", "frames", "allowance", "killed", "monster_calls", "stone_calls",
          "attempts", "searched", "stone_kills", "kill_all", "stones_moved"]
# First round of each world (levels/make_rounds.py).
WORLD_STARTS = [1, 10, 19, 28, 37, 46, 54, 62]
# No round after FLOOR_AFTER may be easier than the mean of the FLOOR_ROUNDS.
FLOOR_ROUNDS = range(5, 16)
FLOOR_AFTER = 20


def read_effort():
    rows = {}
    with open(EFFORT) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            values = [int(v) for v in line.split()]
            row = dict(zip(FIELDS, values))
            row.setdefault("stones_moved", 0)
            rows[values[0]] = row
    return rows


def round_name(n):
    with open(os.path.join(ROOT, "levels", "round%02d.txt" % n)) as f:
        for line in f:
            if line.startswith("name="):
                return line[5:].strip()
    return "?"


def danger(row):
    """One figure for how hard the round played: its length in squares walked,
    the close calls, and how often the search had to take a run up again."""
    return (row["frames"] / 40.0 + 3 * (row["monster_calls"] + row["stone_calls"])
            + 10 * math.log2(row["attempts"]))


def walls(rows):
    found = []
    ordered = sorted(rows)
    for i, n in enumerate(ordered):
        before = [danger(rows[m]) for m in ordered[max(0, i - 5):i]]
        if len(before) >= 3 and danger(rows[n]) > WALL * (sum(before) / len(before)):
            found.append(n)
    return found


def world_of(n):
    return max(i for i, start in enumerate(WORLD_STARTS) if n >= start)


def world_means(rows):
    worlds = {}
    for n in rows:
        worlds.setdefault(world_of(n), []).append(danger(rows[n]))
    return {w: sum(d) / len(d) for w, d in sorted(worlds.items())}


def floor(rows):
    dangers = [danger(rows[n]) for n in FLOOR_ROUNDS if n in rows]
    return sum(dangers) / len(dangers) if dangers else 0.0


def share(row):
    return 100.0 * row["frames"] / row["allowance"] if row["allowance"] else 0


def curve_faults(rows):
    faults = ["round %d is a wall: danger %.0f" % (n, danger(rows[n])) for n in walls(rows)]
    means = list(world_means(rows).items())
    for (w0, m0), (w1, m1) in zip(means, means[1:]):
        if m1 <= m0:
            faults.append("world %d (mean danger %.0f) is not harder than world %d (%.0f)" % (
                w1 + 1, m1, w0 + 1, m0))
    low = floor(rows)
    for n in sorted(rows):
        if n > FLOOR_AFTER and danger(rows[n]) < low:
            faults.append("round %d (danger %.0f) is easier than the mean of rounds 5 to 15 "
                          "(%.0f)" % (n, danger(rows[n]), low))
    return faults


def table(rows):
    out = [BEGIN, "",
           "| round | name | frames used / allowance | share of allowance | stones moved "
           "| monsters killed by stones | by the kill-all bonus "
           "| close calls: monster, stone | search: runs, frames played | danger |",
           "|---:|---|---|---:|---:|---:|---:|---|---|---:|"]
    for n in sorted(rows):
        r = rows[n]
        bonus = r["killed"] - r["stone_kills"]
        out.append("| %d | %s | %d / %d | %.0f %% | %d | %d | %d | %d, %d | %d, %d | %.0f |" % (
            n, round_name(n), r["frames"], r["allowance"], share(r), r["stones_moved"],
            r["stone_kills"], bonus, r["monster_calls"], r["stone_calls"], r["attempts"],
            r["searched"], danger(r)))
    missing = [n for n in range(1, 71) if n not in rows]
    if missing:
        out.append("")
        out.append("Not solved yet: %s." % ", ".join(str(n) for n in missing))
    out.append("")
    out.append("Mean danger by world: %s; mean of rounds 5 to 15: %.0f. Rounds whose solution "
               "uses more than half the allowance: %s." % (
                   ", ".join("%d: %.0f" % (w + 1, m) for w, m in world_means(rows).items()),
                   floor(rows),
                   ", ".join(str(n) for n in sorted(rows) if share(rows[n]) > 50) or "none"))
    out += ["", END]
    return "\n".join(out)


def main():
    rows = read_effort()
    if "--pick" in sys.argv:
        stone = min((n for n in rows if rows[n]["stone_kills"] > 0), default=None)
        kill_all = min((n for n in rows if rows[n]["kill_all"] > 0), default=None)
        if stone is None or kill_all is None:
            print("no solution kills by stone or takes the kill-all bonus", file=sys.stderr)
            return 1
        print(stone, kill_all)
        return 0
    if "--check" in sys.argv:
        found = curve_faults(rows)
        for fault in found:
            print(fault)
        return 1 if found else 0
    with open(README) as f:
        text = f.read()
    if "--fresh" in sys.argv:
        if table(rows) in text:
            return 0
        print("the difficulty table in levels/README.md is stale: run tools/solver/difficulty.py",
              file=sys.stderr)
        return 1
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        tail = rest.split(END, 1)[1]
        text = head + table(rows) + tail
    else:
        text = text.rstrip("\n") + "\n\n" + table(rows) + "\n"
    with open(README, "w", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
