#!/bin/sh
# Regenerates the data into a temporary folder and compares it with the
# committed data folder: fails when a source in assets/ changed without the
# data being regenerated (or when the generator is not deterministic).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sh "$here/make-data.sh" --out "$tmp" >/dev/null
status=0
for f in $(cd "$tmp" && find . -type f | sort); do
    if ! cmp -s "$tmp/$f" "$root/data/$f"; then
        echo "stale: data/${f#./}"
        status=1
    fi
done
[ $status -eq 0 ] && echo "data folder is up to date"
exit $status
