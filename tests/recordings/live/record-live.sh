#!/bin/bash
# Records the live games of this folder again: each session starts the real
# game in a window on its own Xvfb display, plays it with xdotool as a person
# would (real key presses and releases, taps shorter than a frame, a focus
# loss, the window closed), and keeps the recording only when its playback
# ends in the digest the live game printed. Then writes digests.txt.
#
#     tests/recordings/live/record-live.sh [BUILD_DIR] [DISPLAY_NUMBER]
#
# Needs Xvfb, xdotool, xmessage and a C compiler with the X11 headers. Run it
# again after a change to the rules or the rounds: the tests replay these files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
display=:${2:-11}
tunnex=$build/tunnex
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

cc -O -o "$work/xclose" "$here/xclose.c" -lX11
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy

game=""   # the game's window
# One xdotool process for the whole tap: a busy machine cannot stretch it.
tap() { xdotool keydown "$1" sleep "${2:-0.04}" keyup "$1"; }
press() { for key in "$@"; do tap "$key" 0.08; sleep 0.25; done; }
typed() { for ((i = 0; i < ${#1}; i++)); do tap "${1:i:1}" 0.06; sleep 0.15; done; }
# Another window takes the focus for a while, then the game gets it back.
focus_away() {
    xmessage -geometry 200x80+0+0 "elsewhere" &
    local other_pid=$! other=""
    for _ in $(seq 50); do other=$(xdotool search --pid $other_pid 2>/dev/null | tail -1); [ -n "$other" ] && break; sleep 0.1; done
    xdotool windowfocus "$other"; sleep "$1"
    xdotool windowfocus "$game"; sleep 0.5
    kill $other_pid
}
close_window() { "$work/xclose" "$game"; }
# With SHOTS set, a picture of the screen into that folder.
shot() { [ -z "${SHOTS:-}" ] || import -window root "$SHOTS/$1.png"; }

# Runs one session: its steps are the function named after it.
record() {
    local name=$1
    local home=$work/home-$name
    mkdir -p "$home"
    HOME=$home XDG_CACHE_HOME=$home/cache TUNNEX_HOME=$home/tunnex \
        "$tunnex" --windowed --record "$work/$name.rec" >"$work/$name.out" 2>"$work/$name.err" &
    local pid=$!
    game=""
    for _ in $(seq 100); do game=$(xdotool search --pid $pid 2>/dev/null | head -1); [ -n "$game" ] && break; sleep 0.1; done
    [ -n "$game" ] || { echo "$name: the game's window did not open"; return 1; }
    xdotool windowfocus --sync "$game"
    sleep 1.5
    "session_$name"
    # A session that went astray is closed rather than left waiting.
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && { echo "$name: still running at its end; closed"; close_window; }
    wait $pid || { echo "$name: the game failed"; cat "$work/$name.err"; return 1; }
    local live replayed
    live=$(sed -n 's/.*, \(digest [0-9a-f]*\) .*/\1/p' "$work/$name.out")
    replayed=$(TUNNEX_HOME=$home/tunnex "$tunnex" --timedemo "$work/$name.rec" | sed -n 's/.*, \(digest [0-9a-f]*\) .*/\1/p')
    if [ -z "$live" ] || [ "$live" != "$replayed" ]; then
        echo "$name: live $live, replayed $replayed"
        return 1
    fi
    local file=${name//_/-}.rec
    cp "$work/$name.rec" "$here/$file"
    echo "$file ${live#digest }" >>"$work/digests.txt"
    echo "$name: $(cat "$work/$name.out")"
}

# New game; E tapped for 40 ms, then held for half a second (one life each);
# the round paused and resumed; the leave question answered No, then Yes; a
# name typed into the high scores; the window closed on the table.
session_give_up_and_leave() {
    press Return; sleep 1.5
    tap e 0.04; sleep 1.0
    tap e 0.5; sleep 1.0
    press Right Right Down; sleep 0.5
    press p; sleep 1.0; shot paused; press p; sleep 0.5
    press Escape; sleep 0.8; shot leave-question; press Tab Return; sleep 1.0
    press Escape; sleep 0.8; press Return; sleep 1.5
    typed live; press Return; sleep 1.5
    shot high-scores
    close_window
}

# A level password for round 2; a focus loss during play; the game left, the
# name entry skipped; the options changed; the program left from the menu.
session_password_focus_options() {
    press Down Return; sleep 1.0
    typed xzvkqkw; shot typed; press Return; sleep 1.5
    press Down Down Right; sleep 0.5
    shot password-round2
    focus_away 1.0
    press Down Left; sleep 0.5
    press Escape; sleep 0.8; press Return; sleep 1.5
    shot name-entry
    press Escape; sleep 1.0; press space; sleep 1.0
    press Down Down Down Return; sleep 0.8
    shot options
    press Return Down Return Down Down Down Return; sleep 1.0
    shot menu-after-options
    press Escape; sleep 0.8; press Return; sleep 1.0
    shot farewell
    press space; sleep 1.0
}

# The four help pages, the high-score table, the exit question (No), and the window
# closed at the menu.
session_help_and_scores() {
    press Down Down Down Down Return; sleep 0.8
    shot help; press space; sleep 0.6; press space; sleep 0.6; press space; sleep 0.6; press space; sleep 0.8
    press Down Down Return; sleep 0.8; shot table; press space; sleep 0.8
    press Escape; sleep 0.8; shot exit-question; press Tab Return; sleep 0.8
    close_window
}

status=0
: >"$work/digests.txt"
for name in ${SESSIONS:-give_up_and_leave password_focus_options help_and_scores}; do
    record "$name" || status=1
done
if [ $status -eq 0 ]; then
    { echo "# recording digest (the live game's own, which tunnex --timedemo must repeat); record-live.sh writes this file"
      cat "$work/digests.txt"; } >"$here/digests.txt"
fi
exit $status
