#!/usr/bin/python3
"""Builds the game's data folder (all but data/levels) from the sources in assets/.

usage: generate.py [--only images|textures|sound|music|errors] [--out DIR] REPO_ROOT

The files go to REPO_ROOT/data, or to DIR with --out (to compare with the
committed data without touching it).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv):
    only = None
    data = None
    while len(argv) > 2 and argv[0] in ("--only", "--out"):
        if argv[0] == "--only":
            only = argv[1]
        else:
            data = os.path.abspath(argv[1])
        argv = argv[2:]
    root = os.path.abspath(argv[0] if argv else os.path.join(HERE, "..", ".."))
    assets = os.path.join(root, "assets")
    sys.path[:0] = [HERE, os.path.join(assets, "art"), os.path.join(assets, "sounds"),
                    os.path.join(assets, "music")]
    data = data or os.path.join(root, "data")

    def out(*parts):
        path = os.path.join(data, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def want(kind):
        return only in (None, kind)

    if want("images"):
        import sprites
        import font
        import ui
        import screens
        jobs = dict(sprites.SHEETS)
        jobs.update(ui.WIDGETS)
        jobs.update(screens.SCREENS)
        jobs["letters.bmp"] = font.letters
        jobs["numbers.bmp"] = font.numbers
        for name in sorted(jobs):
            jobs[name]().save_bmp(out("images", name))
            print("images/" + name)
    if want("textures"):
        import textures
        for name in sorted(textures.TEXTURES):
            textures.TEXTURES[name]().save_bmp(out("textures", name))
            print("textures/" + name)
    if want("sound"):
        import effects
        for name in sorted(effects.EFFECTS):
            effects.write_wav(out("sound", name), effects.EFFECTS[name]())
            print("sound/" + name)
    if want("music"):
        import tunes
        for name in sorted(tunes.TUNES):
            with open(out("sound", name), "wb") as f:
                f.write(tunes.TUNES[name]())
            print("sound/" + name)
    if want("errors"):
        src = os.path.join(assets, "text", "errors.ini")
        with open(src, "rb") as f:
            body = f.read().replace(b"\r\n", b"\n")
        with open(out("errors.ini"), "wb") as f:
            f.write(body)
        print("errors.ini")


if __name__ == "__main__":
    main(sys.argv[1:])
