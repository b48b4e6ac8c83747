#!/bin/sh
# Fuzzes every reader of outside data for a number of seconds each, one target
# at a time on one core:  tools/fuzz.sh [seconds] [target...]
# Builds the clang fuzz build in build-fuzz/ first. Each target starts from its
# seed corpus (fuzz/corpus/<target>) in a working copy under build-fuzz/, so the
# committed corpus stays small; crashes, hangs and leaks are written to
# build-fuzz/findings/<target>/. A target with a dictionary (fuzz/<target>.dict)
# is given it. Each target runs as one process, so it takes one core only.
# Ends with one summary line per target; the exit status is 1 after any finding.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"level_line level_file level_plain round_file hiscore options error_files recording key_value service_answer recent_file"}
build=build-fuzz

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTUNNEX_FUZZ=ON \
    -DTUNNEX_BUILD_TESTS=OFF -DTUNNEX_BUILD_BENCH=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
for t in $targets; do
    cmake --build "$build" -j1 --target "fuzz_$t" >/dev/null
done

summary=""
status=0
for t in $targets; do
    work="$build/corpus-work/$t"
    findings="$build/findings/$t"
    mkdir -p "$work" "$findings"
    cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
    log="$build/findings/$t.log"
    dict=""
    [ -f "fuzz/$t.dict" ] && dict="-dict=fuzz/$t.dict"
    # Headless: no display and no sound card is ever needed.
    if SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz_$t" -max_total_time="$seconds" -timeout=2 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        $dict "$work" >"$log" 2>&1; then
        result=clean
    else
        result="FINDING (see $findings)"
        status=1
    fi
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | tail -1 | grep -Eo '[0-9]+$' || echo "?")
    summary="$summary$t: $runs runs in ${seconds}s, $result\n"
done
printf "%b" "$summary"
exit $status
