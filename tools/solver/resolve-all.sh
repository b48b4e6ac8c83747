#!/bin/sh
# Solves every round again and records the whole games again, then writes the
# digests the tests compare and the difficulty table of levels/README.md. Run it
# from anywhere after a change to the rules or the rounds that changes play:
#
#     tools/solver/resolve-all.sh [BUILD_DIR]      (default: build)
#
# Two solver processes at a time, at low priority; some twenty minutes on two cores.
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
# Two solvers at once, on the early and the late rounds, each into its own folder.
parts=$(mktemp -d)
trap 'rm -rf "$parts"' EXIT
solve() {
    nice "$build/tunnex-solver" --attempts 400 --seconds 300 "$parts/$1" "$2" "$3" || echo "$1" >>"$parts/failed"
}
solve early 1 49 &
solve late 50 70 &
wait
[ -e "$parts/failed" ] && status=1
for part in early late; do
    mv "$parts/$part"/round*.rec levels/solutions/ 2>/dev/null || true
done
{
    head -n 1 "$parts/early/effort.txt"
    cat "$parts"/early/effort.txt "$parts"/late/effort.txt | grep -v '^#' | sort -n
} >levels/solutions/effort.txt
digests levels/solutions
python3 "$here/difficulty.py"
mkdir -p tests/recordings
rm -f tests/recordings/*.rec
# shellcheck disable=SC2046  # two round numbers
nice "$build/tunnex-solver" --games tests/recordings $(python3 "$here/difficulty.py" --pick) || status=1
digests tests/recordings
python3 "$here/difficulty.py" --check || status=1
exit $status
