#!/bin/sh
# Runs a test program headless, in a home of its own: HOME and the XDG folders
# point into a fresh temporary folder that is removed afterwards, so that no test
# reads or writes the files of the person running the tests, nor another test's.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/tunnex-home-XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state"
export XDG_RUNTIME_DIR="$home/runtime"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY TUNNEX_HOME TUNNEX_TRACE
"$@"
