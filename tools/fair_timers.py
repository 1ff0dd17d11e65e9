#!/usr/bin/env python3
"""Prints how fair each level's timer is (standard library only):

    tools/build.sh                  # once: the tool plays the levels with the built game
    tools/fair_timers.py [--exe build/app/baypark] [--jobs 3] [--markdown] [LEVEL ...]

LEVEL is 9 for "Game_Theme_1" level 9, or Game_Theme_2/1. For every level of the game's level
catalog (`baypark levels`) and every car its drive plan lists (every car of `baypark cars` but
its "notForCars"), the planning autopilot plays the level headless (`baypark autopilot`); its
clean drive is the time from the start of play to the last accepted parking. A line per level
and car gives the clean drive, the timer (the level's countdowns summed) and the slack, the share
of the timer left over (a crash level has no timer); a line per level names the slowest car. A
timer that leaves less than 40 % slack over its level's slowest car is marked UNFAIR and makes
the exit status 1; a car the autopilot does not win with, or wins only after planning again on
the way (not a clean drive), is marked and left out of the verdict (the autopilot runs of the
suite list those).
BAYPARK_ASSETS=DIR plays the asset folder DIR instead of the repository's assets/.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys

ASSETS = os.environ.get("BAYPARK_ASSETS") or os.path.join(os.path.dirname(__file__), "..", "assets")
MIN_SLACK = 40.0
DRIVE = re.compile(r"won with (\d) stars?; .*drive ([0-9.]+) s of a ([0-9.]+) s timer")


def listing(exe, what):
    out = subprocess.run([exe, what], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"fair_timers: `baypark {what}` failed: {out.stderr.strip()}")
    return [line.split("\t") for line in out.stdout.splitlines() if line]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default=os.path.join(os.path.dirname(__file__), "..", "build", "app",
                                                  "baypark"))
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    ap.add_argument("levels", nargs="*")
    a = ap.parse_args()
    if not os.access(a.exe, os.X_OK):
        sys.exit(f"fair_timers: no game executable at {a.exe}: build it first (tools/build.sh)")
    cars = [int(row[0]) for row in listing(a.exe, "cars")]
    runs = []
    for scene, number, _name, level_file in listing(a.exe, "levels"):
        name = number if scene == "Game_Theme_1" else f"{scene}/{number}"
        if a.levels and name not in a.levels:
            continue
        plan_file = os.path.join(ASSETS, level_file[:-len(".json")] + ".drive.json")
        with open(plan_file) as f:
            not_for = set(json.load(f).get("notForCars", []))
        runs += [(scene, int(number), name, car) for car in cars if car not in not_for]

    def play(run):
        scene, number, _name, car = run
        out = subprocess.run([a.exe, "autopilot", "--scene", scene, "--level", str(number),
                              "--car", str(car)], capture_output=True, text=True)
        m = DRIVE.search(out.stdout)
        if "(crash level)" in out.stdout:
            return run, None, "a crash level: no timer"
        if m and "not a clean drive: " in out.stdout:
            return run, None, "not a clean drive: " + out.stdout.split("not a clean drive: ")[1]
        if not m:
            why = (out.stderr.strip().splitlines() or ["no result"])[-1]
            return run, None, "not won: " + why.split(": ", 2)[-1]
        return run, (int(m[1]), float(m[2]), float(m[3])), ""

    with concurrent.futures.ThreadPoolExecutor(max(1, a.jobs)) as pool:
        results = list(pool.map(play, runs))

    if a.markdown:
        print("| level | car | clean drive (s) | timer (s) | slack | stars |")
        print("|---|---|---|---|---|---|")
    unfair = 0
    by_level = {}
    for run, got, why in results:
        by_level.setdefault(run[2], []).append((run, got, why))
    for name, rows in by_level.items():
        slowest = None
        for (scene, number, _n, car), got, why in rows:
            if got is None:
                why = why.strip()
                if a.markdown:
                    print(f"| {name} | {car} | - | - | - | {why} |")
                else:
                    print(f"level {name:<16} car {car:2}  {why}")
                continue
            stars, drive, timer = got
            slack = 100.0 * (1.0 - drive / timer) if timer > 0 else 0.0
            if slowest is None or drive > slowest[1]:
                slowest = (car, drive, timer, slack)
            if a.markdown:
                print(f"| {name} | {car} | {drive:.1f} | {timer:.0f} | {slack:.0f} % | {stars} |")
            else:
                print(f"level {name:<16} car {car:2}  clean drive {drive:5.1f} s  timer {timer:4.0f} s"
                      f"  slack {slack:3.0f} %  ({stars} stars)")
        if slowest is None:
            continue
        car, drive, timer, slack = slowest
        verdict = "UNFAIR" if slack < MIN_SLACK else "fair"
        unfair += slack < MIN_SLACK
        if not a.markdown:
            print(f"level {name:<16} slowest car {car}: {drive:.1f} s of {timer:.0f} s, "
                  f"{slack:.0f} % slack: {verdict} (at least {MIN_SLACK:.0f} % wanted)")
    if unfair:
        print(f"fair_timers: {unfair} level(s) leave less than {MIN_SLACK:.0f} % slack over their "
              "slowest car", file=sys.stderr)
    return 1 if unfair else 0


if __name__ == "__main__":
    sys.exit(main())
