#!/bin/sh
# Solves every round again and records the whole games again, then writes the
# digests the tests compare and the difficulty table of levels/README.md. Run it
# from anywhere after a change to the rules or the rounds that changes play:
#
#     tools/solver/resolve-all.sh [BUILD_DIR]      (default: build)
#
# One solver process at a time, at low priority; about two minutes on one core.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cd "$root"
cmake --build "$build" --target tunnex tunnex-solver -j2

# Writes DIR/digests.txt: each recording's name and the digest of its final state.
digests() {
    dir=$1
    out="$dir/digests.txt.new"
    echo "# recording digest (tunnex --timedemo); tools/solver/resolve-all.sh writes this file" >"$out"
    for rec in "$dir"/*.rec; do
        line=$(nice "$build/tunnex" --timedemo "$rec")
        digest=$(printf '%s\n' "$line" | sed -n 's/.* digest \([0-9a-f]*\) .*/\1/p')
        echo "$(basename "$rec") $digest" >>"$out"
    done
    mv "$out" "$dir/digests.txt"
}

rm -f levels/solutions/round*.rec levels/solutions/effort.txt
status=0
nice "$build/tunnex-solver" --attempts 400 --seconds 300 levels/solutions 1 70 || status=1
digests levels/solutions
python3 "$here/difficulty.py"
mkdir -p tests/recordings
rm -f tests/recordings/*.rec
# shellcheck disable=SC2046  # two round numbers
nice "$build/tunnex-solver" --games tests/recordings $(python3 "$here/difficulty.py" --pick) || status=1
digests tests/recordings
python3 "$here/difficulty.py" --check || status=1
exit $status
