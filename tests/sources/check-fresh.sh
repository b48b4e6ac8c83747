#!/bin/sh
# check-fresh.sh level-file TUNNEX_LEVELS | round-files PYTHON3 | data-folder
# Run from the source folder. Makes the files again in a temporary folder and
# names every committed one that differs.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
case $1 in
level-file)
    "$2" build levels "$tmp/tunnex.lvm" >/dev/null
    cmp -s "$tmp/tunnex.lvm" data/levels/tunnex.lvm && exit 0
    echo "stale: data/levels/tunnex.lvm (see levels/README.md, Making the level file)"
    exit 1 ;;
round-files)
    "$2" levels/make_rounds.py --out "$tmp"
    status=0
    for f in "$tmp"/round*.txt; do
        cmp -s "$f" "levels/$(basename "$f")" || { echo "stale: levels/$(basename "$f")"; status=1; }
    done
    exit $status ;;
data-folder)
    for face in "DejaVu Sans" "DejaVu Sans:bold"; do
        case $(fc-match "$face" file 2>/dev/null) in
        *DejaVuSans*) ;;
        *) echo "skipped: fc-match finds no $face"; exit 77 ;;
        esac
    done
    exec sh tools/data/check-fresh.sh ;;
esac
echo "check-fresh.sh: unknown check $1" >&2
exit 2
