#!/bin/sh
# Renders the game's icon, assets/icons/tunnex.svg, into the PNG sizes of the
# hicolor theme beside it (assets/icons/tunnex-<size>.png). Needs rsvg-convert
# (package librsvg2-bin); the same source gives the same bytes on every run.
# The PNGs are committed, so a build needs no renderer.
set -eu
cd "$(dirname "$0")/../../assets/icons"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png tunnex.svg >"tunnex-$size.png.new"
    mv "tunnex-$size.png.new" "tunnex-$size.png"
done
