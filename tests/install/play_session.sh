#!/bin/sh
# play_session.sh TUNNEX WORK CONFIG DATA — runs on a virtual display (xvfb-run).
# Plays the installed game with synthetic keys as a person would: a new game
# whose lives are all given up with E, one press each, a name typed into the
# high-score table, then the sound switched off in the options. Succeeds when "tunnex.ini" (with
# the sound off) and "hiscore.dat" are in the XDG folders and the game ends
# cleanly when its window is closed.
set -u
tunnex=$1 work=$2 config=$3 data=$4
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Waits up to ten seconds for a file to hold a text.
await_text() {  # file, text
    tries=0
    until grep -q "$2" "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || return 1
        sleep 0.1
    done
}

# Taps each key briefly (the game sees every tap, however short) and leaves
# time for the screen's own pause after a key before the next one.
tap() {
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.05
        xdotool keyup "$key"
        sleep 0.4
    done
}

(cd "$work/cwd" && exec "$tunnex" --windowed --trace "$work/trace" >"$work/game.out" 2>&1) &
game=$!
await_text "$work/trace" "INITIALIZING GAME OK" || fail "the installed game did not start"
window=$(xdotool search --sync --name '^Tunnex$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5

# "New game"; E pressed five times, one life each. The empty table takes any score.
tap Return
await_text "$work/trace" "Running game" || fail "no round started"
tap e e e e e
sleep 0.3
# A late E may have typed itself into the name: clear it, type one, confirm.
tap BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
tap m o l e Return
# Waits up to ten seconds for the table to be saved.
tries=0
until [ -s "$data/tunnex/hiscore.dat" ] || [ $tries -ge 100 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
[ -s "$data/tunnex/hiscore.dat" ] || fail "the score was not saved in $data/tunnex/hiscore.dat"
sleep 0.5
tap Escape
sleep 0.5

# Back in the main menu: "Options", then the sound switched off.
tap Down Down Down Return
tap Return
await_text "$config/tunnex/tunnex.ini" "Sound=0" ||
    fail "the options change did not reach $config/tunnex/tunnex.ini"

kill -TERM $game 2>/dev/null || true
status=0
wait $game || status=$?
[ $status -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.out")"
[ $failures -eq 0 ]
