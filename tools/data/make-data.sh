#!/bin/sh
# Regenerates the game's data folder (everything but data/levels) from assets/.
# Needs: /usr/bin/python3 (standard library only) and rsvg-convert (librsvg2-bin)
# with the DejaVu fonts (fonts-dejavu-core). Running it twice gives identical files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
for tool in /usr/bin/python3 rsvg-convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "make-data: $tool is missing" >&2; exit 1; }
done
# Fixed locale and no stray font configuration of the user, so text renders the same everywhere.
export LC_ALL=C.UTF-8
export PYTHONHASHSEED=0
export PYTHONDONTWRITEBYTECODE=1
exec /usr/bin/python3 "$here/generate.py" "$@" "$root"
