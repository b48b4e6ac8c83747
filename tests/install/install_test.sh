#!/bin/sh
# install_test.sh PART CMAKE BUILD_DIR SOURCE_DIR with-notifier|without-notifier
# Installs BUILD_DIR into a temporary prefix and checks one part of the result:
#   tree     every installed file is where the desktop expects it
#   files    the installed game reads its data from the prefix and writes only
#            into the user's folders
#   entries  desktop entries, metainfo and systemd units pass their validators
#   manuals  the man pages render, and `tunnex --help` and `tunnex-levels --help` list
#            what the manuals describe
#   play     played on a virtual display with synthetic keys: a game lost and a
#            name entered, then an option changed, leave "hiscore.dat" and
#            "tunnex.ini" in the user's XDG folders and nothing anywhere else
# Exit status 77 marks a part that cannot run here (a missing tool).
set -eu
part=$1 cmake=$2 build=$3 source=$4 notifier=$5

work=$(mktemp -d /tmp/tunnex-install-XXXXXX)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_file() { [ -f "$1" ] || fail "missing $1"; }
expect_no_file() { [ ! -e "$1" ] || fail "unexpected $1"; }
need() {
    command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is not installed" >&2; exit 77; }
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log" >&2
    exit 1
}
app=example.tunnex_games
notifier_icons=$source/notifier/resources/icons

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }

check_icons() {  # name, folder of its sources
    for size in 16 24 32 48 64 128 256; do
        [ -f "$2/$1-$size.png" ] || continue
        png=$prefix/share/icons/hicolor/${size}x$size/apps/$1.png
        expect_file "$png"
        [ ! -f "$png" ] || [ "$(png_size "$png")" = "${size}x$size" ] ||
            fail "$png is $(png_size "$png"), not ${size}x$size"
    done
    [ ! -f "$2/$1.svg" ] || expect_file "$prefix/share/icons/hicolor/scalable/apps/$1.svg"
}

part_tree() {
    [ -x "$prefix/bin/tunnex" ] || fail "bin/tunnex is not an installed program"
    [ -x "$prefix/bin/tunnex-levels" ] || fail "bin/tunnex-levels is not an installed program"
    (cd "$source/data" && find . -type f) | while read -r f; do
        cmp -s "$source/data/$f" "$prefix/share/tunnex/data/$f" || echo "$f"
    done >"$work/data-diff"
    [ ! -s "$work/data-diff" ] || fail "data files not installed: $(cat "$work/data-diff")"
    expect_file "$prefix/share/tunnex/data/errors.ini"
    expect_file "$prefix/share/applications/$app.Tunnex.desktop"
    expect_file "$prefix/share/metainfo/$app.Tunnex.metainfo.xml"
    expect_file "$prefix/share/man/man6/tunnex.6"
    expect_file "$prefix/share/man/man6/tunnex-levels.6"
    for size in 16 24 32 48 64 128 256; do expect_file "$source/assets/icons/tunnex-$size.png"; done
    check_icons tunnex "$source/assets/icons"
    # What is started names the installed programs, with the right arguments.
    grep -qx "Exec=$prefix/bin/tunnex" "$prefix/share/applications/$app.Tunnex.desktop" ||
        fail "the game's entry does not start $prefix/bin/tunnex"
    [ "$notifier" = with-notifier ] || return 0

    [ -x "$prefix/bin/gleanwise" ] || fail "bin/gleanwise is not an installed program"
    expect_file "$prefix/share/applications/$app.Gleanwise.desktop"
    expect_file "$prefix/etc/xdg/autostart/gleanwise-autostart.desktop"
    expect_file "$prefix/lib/systemd/user/gleanwise-check.service"
    expect_file "$prefix/lib/systemd/user/gleanwise-check.timer"
    expect_file "$prefix/share/man/man1/gleanwise.1"
    check_icons gleanwise "$notifier_icons"
    grep -qx "Exec=$prefix/bin/gleanwise" "$prefix/share/applications/$app.Gleanwise.desktop" ||
        fail "the notifier's entry does not open its settings window"
    grep -qx "Exec=$prefix/bin/gleanwise /h" "$prefix/etc/xdg/autostart/gleanwise-autostart.desktop" ||
        fail "the autostart entry does not run the scheduled check"
    grep -qx "ExecStart=$prefix/bin/gleanwise /h" "$prefix/lib/systemd/user/gleanwise-check.service" ||
        fail "the service does not run the scheduled check"
}

# Runs the installed game headless until it is asked to close, from an empty
# working folder, with HOME and the XDG folders in $work/user. Extra
# "NAME=VALUE" arguments go into its environment. Leaves the trace in $work/trace.
run_game() {
    mkdir -p "$work/cwd"
    rm -f "$work/trace"
    (cd "$work/cwd" && exec env -i PATH=/usr/bin:/bin HOME="$work/user/home" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${ASAN_OPTIONS+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
        ${UBSAN_OPTIONS+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} "$@" \
        "$prefix/bin/tunnex" --windowed --trace "$work/trace" >"$work/game.out" 2>&1) &
    game=$!
    # Once start-up is through (or the game has ended), a close request (SIGTERM)
    # ends it like the window's close box.
    tries=0
    until grep -q "INITIALIZING GAME OK" "$work/trace" 2>/dev/null || ! kill -0 $game 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || break
        sleep 0.1
    done
    kill -TERM $game 2>/dev/null || true
    status=0
    wait $game || status=$?
    grep -q "INITIALIZING GAME OK" "$work/trace" 2>/dev/null || fail "the installed game did not start: $(cat "$work/game.out")"
    [ $status -eq 0 ] || fail "the installed game ended with status $status"
    [ -z "$(ls -A "$work/cwd")" ] || fail "the game wrote into its working folder: $(ls -A "$work/cwd")"
}

# Every file below $work/user except those named is a fault.
only_files() {
    (cd "$work/user" && find . -type f | sed 's|^\./||' | sort) >"$work/found"
    printf '%s\n' "$@" | sort >"$work/expected"
    diff "$work/expected" "$work/found" >"$work/diff" || fail "files the game left:
$(cat "$work/diff")"
}

# Options that choose a music output that does not exist: the game reads them,
# reports the missing output once and remembers that in "noerror.ini", so one
# run shows where it reads options and where it writes.
place_options() {
    mkdir -p "$1"
    printf 'Sound=1\r\nMusic=1\r\nJoystick=0\r\nGameSpeed=3\r\nMusicPort=7\r\n' >"$1/tunnex.ini"
}
expect_options_read() {
    grep -q "SetPort to 7" "$work/trace" || fail "$1: the options in $2 were not read"
}

part_files() {
    # Read-only for a user; root may still write, so the tree is compared after.
    chmod -R a-w "$prefix"
    before=$(cd "$prefix" && find . | sort | cksum)
    touch "$work/started"
    # Each run names every file it may leave, in the folder it belongs in: a run
    # that also saves a score adds data/tunnex/hiscore.dat (or its HOME or
    # TUNNEX_HOME counterpart), and a file anywhere else fails the check.

    # XDG folders set: options and error memory in the config folder.
    rm -rf "$work/user"
    place_options "$work/user/config/tunnex"
    run_game XDG_CONFIG_HOME="$work/user/config" XDG_DATA_HOME="$work/user/data"
    expect_options_read "XDG_CONFIG_HOME" "$work/user/config/tunnex"
    grep -q "The music output chosen in tunnex.ini" "$work/game.out" ||
        fail "the error texts were not read from the installed data folder"
    only_files config/tunnex/tunnex.ini config/tunnex/noerror.ini
    grep -q "|IDM" "$work/user/config/tunnex/noerror.ini" 2>/dev/null || fail "the report was not remembered"

    # Without XDG settings the folders below HOME hold them; they are created.
    rm -rf "$work/user"
    place_options "$work/user/home/.config/tunnex"
    run_game
    expect_options_read "HOME" "~/.config/tunnex"
    only_files home/.config/tunnex/tunnex.ini home/.config/tunnex/noerror.ini

    # TUNNEX_HOME holds every written file.
    rm -rf "$work/user"
    place_options "$work/user/portable"
    run_game TUNNEX_HOME="$work/user/portable" XDG_CONFIG_HOME="$work/user/config"
    expect_options_read "TUNNEX_HOME" "$work/user/portable"
    only_files portable/tunnex.ini portable/noerror.ini

    # Folders that cannot be made (below a plain file) cost the memory, not the game.
    rm -rf "$work/user"
    mkdir -p "$work/user"
    : >"$work/user/blocker"
    run_game XDG_CONFIG_HOME="$work/user/blocker/config" XDG_DATA_HOME="$work/user/blocker/data"
    only_files blocker

    after=$(cd "$prefix" && find . | sort | cksum)
    [ "$before" = "$after" ] || fail "the game added to or removed from the install tree"
    changed=$(find "$prefix" -newer "$work/started")
    [ -z "$changed" ] || fail "the game changed files of the install tree: $changed"
}

part_entries() {
    need desktop-file-validate
    need appstreamcli
    entries=$prefix/share/applications/$app.Tunnex.desktop
    [ "$notifier" = without-notifier ] || entries="$entries $prefix/share/applications/$app.Gleanwise.desktop
        $prefix/etc/xdg/autostart/gleanwise-autostart.desktop"
    for entry in $entries; do
        desktop-file-validate "$entry" >"$work/validate.log" 2>&1 ||
            fail "$entry: $(cat "$work/validate.log")"
    done
    appstreamcli validate --no-net "$prefix/share/metainfo/$app.Tunnex.metainfo.xml" \
        >"$work/validate.log" 2>&1 || fail "metainfo: $(cat "$work/validate.log")"
    grep -q "<caption>" "$prefix/share/metainfo/$app.Tunnex.metainfo.xml" || fail "screenshots without captions"
    [ "$notifier" = without-notifier ] || check_units
}

# systemd-analyze needs a user manager's runtime folder; a container without one
# skips the check (and says so).
check_units() {
    if ! command -v systemd-analyze >/dev/null 2>&1; then
        echo "NOTE: systemd-analyze is not installed; units not verified" >&2
        return 0
    fi
    mkdir -m 700 "$work/runtime"
    cat >"$work/probe.service" <<'UNIT'
[Service]
ExecStart=/bin/true
UNIT
    if ! XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user --man=no verify "$work/probe.service" \
        >/dev/null 2>&1; then
        echo "NOTE: systemd-analyze cannot run here; units not verified" >&2
        return 0
    fi
    units=$prefix/lib/systemd/user
    (cd "$units" && XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user --man=no verify \
        ./gleanwise-check.service ./gleanwise-check.timer) >"$work/verify.log" 2>&1 ||
        fail "units: $(cat "$work/verify.log")"
    # A line it cannot parse is only a warning to systemd; here it is a fault.
    [ ! -s "$work/verify.log" ] || fail "units: $(cat "$work/verify.log")"
    grep -q '^RuntimeMaxSec=' "$units/gleanwise-check.service" || fail "the check has no run time limit"
    grep -qx 'NotifyAccess=main' "$units/gleanwise-check.service" ||
        fail "the check cannot ask for more time while its window is open"
    grep -q '^WantedBy=graphical-session.target' "$units/gleanwise-check.timer" ||
        fail "the timer is not tied to the graphical session"
}

# The option words (--name, -x) at the start of the lines of a text.
option_words() { grep -oE '^ *(-[a-z]|--[a-z][a-z-]*)(, *--[a-z][a-z-]*)?' | tr -d ' ' | tr ',' '\n' | sort -u; }

part_manuals() {
    need man
    pages="$prefix/share/man/man6/tunnex.6 $prefix/share/man/man6/tunnex-levels.6"
    [ "$notifier" = without-notifier ] || pages="$pages $prefix/share/man/man1/gleanwise.1"
    for page in $pages; do
        MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/man.log" || fail "$page does not render"
        [ ! -s "$work/man.log" ] || fail "$page: $(cat "$work/man.log")"
        for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES; do
            grep -q "^$section" "$work/page.txt" || fail "$page has no $section section"
        done
    done
    MANWIDTH=80 man -l "$prefix/share/man/man6/tunnex.6" 2>/dev/null |
        sed -n '/^OPTIONS/,/^[A-Z]/p' | option_words >"$work/man-options"
    "$prefix/bin/tunnex" --help | option_words >"$work/help-options"
    diff "$work/man-options" "$work/help-options" >"$work/diff" ||
        fail "the manual's options (<) and tunnex --help (>) differ: $(cat "$work/diff")"
    [ -s "$work/help-options" ] || fail "tunnex --help lists no options"
    for command in build decode check; do
        MANWIDTH=80 man -l "$prefix/share/man/man6/tunnex-levels.6" 2>/dev/null | grep -q "^       $command " ||
            fail "the round tool's manual does not describe $command"
        "$prefix/bin/tunnex-levels" --help | grep -q "tunnex-levels $command" ||
            fail "tunnex-levels --help does not list $command"
    done
    # Every file the programs use is in their manuals.
    expect_named "$prefix/share/man/man6/tunnex.6" tunnex.ini hiscore.dat noerror.ini errors.ini \
        tunnex.lvm TUNNEX_HOME TUNNEX_TRACE
    [ "$notifier" = without-notifier ] ||
        expect_named "$prefix/share/man/man1/gleanwise.1" Gleanwise.conf glenox.ini glenox.tmp \
        glenox.gif glenoxlg.ini glenoxrc.ini gleanwise-check.timer Hidden=true
}

expect_named() {  # page, names
    page=$1
    shift
    MANWIDTH=80 man -l "$page" 2>/dev/null >"$work/page.txt"
    for name in "$@"; do grep -q -- "$name" "$work/page.txt" || fail "$page does not name $name"; done
}

part_play() {
    need xvfb-run
    need xdotool
    chmod -R a-w "$prefix"
    rm -rf "$work/user"
    mkdir -p "$work/user/home" "$work/cwd"
    config=$work/user/config
    data=$work/user/data
    export HOME="$work/user/home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data"
    # The display driver's shader cache is not the game's: keep it out of the check.
    export XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy
    unset SDL_VIDEODRIVER TUNNEX_HOME
    # On a real display the system's display and bus libraries keep memory to the
    # end; the game's own leaks are checked by every other test (dummy drivers).
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    xvfb-run -a -s "-screen 0 800x600x24" \
        sh "$(dirname "$0")/play_session.sh" "$prefix/bin/tunnex" "$work" "$config" "$data" ||
        fail "the game played on the virtual display did not leave its files where they belong"
    only_files config/tunnex/tunnex.ini data/tunnex/hiscore.dat
    [ -z "$(ls -A "$work/cwd")" ] || fail "the game wrote into its working folder: $(ls -A "$work/cwd")"
}

"part_$part"
[ $failures -eq 0 ] || exit 1
echo "install $part: ok"
