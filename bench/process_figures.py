#!/usr/bin/env python3
"""Whole-process figures of the game at its main menu, from outside the process.

For every run the game starts from a fresh TUNNEX_HOME (music on by default; an
options file switches it off for the music-off runs) with SDL's dummy video and
audio drivers, and the first-frame shim preloaded:

  first frame   milliseconds from just before the exec to the first present
                whose picture is not all black (the shim reads it back);
                "cpu by then" is the processor time the process had used by
                then, which other work on the machine changes far less
  peak memory   VmHWM from /proc/PID/status at the end of the idle window, MB
  idle          user + system time from /proc/PID/stat over the idle window
                (which starts SETTLE seconds after the first frame), in % of
                one core; "idle ns" is the same from the threads' schedstat,
                which counts nanoseconds rather than 10 ms ticks

Several builds are run interleaved (A, B, A, B, ...) and the medians printed.

  python3 bench/process_figures.py                  # build/ of this tree
  python3 bench/process_figures.py build ../base/build --runs 3

Each build is a folder holding `tunnex`; the shim is built beside the first
one's benchmarks (bench/libfirst_frame_shim.so) or given with --shim.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def read_cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; the split starts at field 3.
    return int(fields[11]) + int(fields[12])


def read_thread_ns(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # the thread ended meanwhile
    return total


def read_hwm_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def wait_for_file(path, proc, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                return [float(x) for x in f.read().split()]
        if proc.poll() is not None:
            return None
        time.sleep(0.005)
    return None


def spawn(argv, env, nice):
    """Starts the game at the niceness given, which it takes over from this
    process. Not by running `nice` in front of it: the preloaded shim, and with
    it SDL's fifty libraries, would be loaded into `nice` as well, and the
    first-frame figure would count that."""
    before = os.getpriority(os.PRIO_PROCESS, 0)
    if nice:
        os.setpriority(os.PRIO_PROCESS, 0, nice)
    try:
        return subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    finally:
        if nice:
            os.setpriority(os.PRIO_PROCESS, 0, before)


def one_run(tunnex, shim, music, settle, idle, nice):
    home = tempfile.mkdtemp(prefix="tunnex-figures-")
    try:
        if not music:
            with open(os.path.join(home, "tunnex.ini"), "w") as f:
                f.write("Sound=1\r\nMusic=0\r\nJoystick=0\r\nGameSpeed=3\r\nMusicPort=-1\r\n")
        figure_file = os.path.join(home, "first-frame")
        env = dict(os.environ)
        for key in ("TUNNEX_TRACE", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(key, None)
        env.update(
            SDL_VIDEODRIVER="dummy",
            SDL_AUDIODRIVER="dummy",
            TUNNEX_HOME=home,
            HOME=home,
            XDG_CONFIG_HOME=os.path.join(home, "config"),
            XDG_DATA_HOME=os.path.join(home, "data"),
            XDG_CACHE_HOME=os.path.join(home, "cache"),
            LD_PRELOAD=shim,
            FIRST_FRAME_FILE=figure_file,
        )
        env["FIRST_FRAME_T0_NS"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
        proc = spawn([tunnex, "--windowed"], env, nice)
        try:
            first = wait_for_file(figure_file, proc, 20)
            if first is None:
                raise RuntimeError(f"{tunnex}: no picture on screen")
            time.sleep(settle)
            ticks0, ns0, t0 = read_cpu_ticks(proc.pid), read_thread_ns(proc.pid), time.monotonic()
            time.sleep(idle)
            ticks1, ns1, t1 = read_cpu_ticks(proc.pid), read_thread_ns(proc.pid), time.monotonic()
            hwm = read_hwm_kb(proc.pid)
        finally:
            proc.send_signal(signal.SIGINT)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        span = t1 - t0
        return {
            "first frame ms": first[0],
            "cpu by then ms": first[1],
            "peak MB": hwm / 1000.0,
            "idle %": 100.0 * (ticks1 - ticks0) / CLOCK_TICKS / span,
            "idle ns %": 100.0 * (ns1 - ns0) / 1e9 / span,
        }
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("builds", nargs="*", default=["build"],
                        help="build folders holding tunnex (interleaved in this order)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--music", choices=["on", "off", "both"], default="both")
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds from the first frame to the idle window")
    parser.add_argument("--idle", type=float, default=10.0, help="seconds of the idle window")
    parser.add_argument("--shim", help="the first-frame shim (a shared library)")
    parser.add_argument("--nice", type=int, default=0, help="run the game at this niceness")
    args = parser.parse_args()
    # A handler of our own (not "ignored", as under a non-interactive shell's &):
    # the game then starts with SIGINT at its default, and SDL turns the SIGINT
    # that ends each run into a window close. No preexec hook, so the spawn is
    # quick and the first-frame figure carries next to nothing of ours.
    signal.signal(signal.SIGINT, signal.default_int_handler)

    builds = [os.path.abspath(b) for b in args.builds]
    shim = os.path.abspath(args.shim or os.path.join(builds[0], "bench",
                                                     "libfirst_frame_shim.so"))
    if not os.path.exists(shim):
        sys.exit(f"no shim at {shim}: build the target first_frame_shim or give --shim")
    modes = {"on": [True], "off": [False], "both": [True, False]}[args.music]

    results = {}
    for run in range(args.runs):
        for music in modes:
            for build in builds:
                figures = one_run(os.path.join(build, "tunnex"), shim, music, args.settle,
                                  args.idle, args.nice)
                results.setdefault((build, music), []).append(figures)
                print(f"run {run + 1} music {'on ' if music else 'off'} {build}: " +
                      "  ".join(f"{k} {v:.2f}" for k, v in figures.items()), flush=True)

    print("\nmedians of", args.runs, "runs")
    for (build, music), runs in results.items():
        medians = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
        print(f"music {'on ' if music else 'off'} {build}: " +
              "  ".join(f"{k} {v:.2f}" for k, v in medians.items()))


if __name__ == "__main__":
    main()
