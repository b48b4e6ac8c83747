#!/bin/sh
# Renders every picture of the data folder, enlarged twice, into one PNG to look at:
#   sh tools/data/contact-sheet.sh OUT.png
# Needs ImageMagick (montage).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-contact-sheet.png}
cd "$root/data"
montage -label '%f' -font DejaVu-Sans -pointsize 10 -fill '#e0d0b0' -background '#3a3040' \
    -filter point -resize 200% -geometry +6+6 -tile 6x \
    images/*.bmp textures/*.bmp "$out"
