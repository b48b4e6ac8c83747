#!/usr/bin/env python3
"""The difficulty table of levels/README.md, measured from the solutions.

Reads levels/solutions/effort.txt (written by tunnex-solver) and the round files,
and rewrites the table between its two marker lines in levels/README.md.

    difficulty.py            rewrite the table
    difficulty.py --check    exit 1 when a round is a wall (see WALL below)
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
          "attempts", "searched", "stone_kills", "kill_all"]


def read_effort():
    rows = {}
    with open(EFFORT) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            values = [int(v) for v in line.split()]
            rows[values[0]] = dict(zip(FIELDS, values))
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


def table(rows):
    out = [BEGIN, "",
           "| round | name | frames used / allowance | monsters killed (stones + bonus) "
           "| close calls: monster, stone | search: runs, frames played | danger |",
           "|---:|---|---|---|---|---|---:|"]
    for n in sorted(rows):
        r = rows[n]
        share = 100.0 * r["frames"] / r["allowance"] if r["allowance"] else 0
        bonus = r["killed"] - r["stone_kills"]
        out.append("| %d | %s | %d / %d (%.0f %%) | %d (%d + %d) | %d, %d | %d, %d | %.0f |" % (
            n, round_name(n), r["frames"], r["allowance"], share, r["killed"], r["stone_kills"],
            bonus, r["monster_calls"], r["stone_calls"], r["attempts"], r["searched"],
            danger(r)))
    missing = [n for n in range(1, 71) if n not in rows]
    if missing:
        out.append("")
        out.append("Not solved yet: %s." % ", ".join(str(n) for n in missing))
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
        found = walls(rows)
        for n in found:
            print("round %d is a wall: danger %.0f" % (n, danger(rows[n])))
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
