#!/usr/bin/python3
"""The same model on grids that end at different times: does a time get the
same value whatever the grid's end? No checker: the engine against itself.

    gridends.py CASES.csv --engine build/tools/engine_curve [--show N]

CASES.csv is a case list (enginecheck.py's columns) in which the curves of
one model differ in their grid alone, named MODEL_GRID (`make_cases.py
--family thinlate` makes one). Per stored column (the curve, then the
record's three columns) it counts the times that lie on two grids or more
of a model, those whose drawn values differ by more than --within of each
other, and those drawn on one grid and missing on another, and prints the
largest differences.
"""

import argparse
import collections
import csv
import math
import subprocess
import sys

MISSING = 1.0e19
COLUMNS = ["value", "column1", "column2", "column3"]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cases")
    p.add_argument("--engine", required=True)
    p.add_argument("--within", type=float, default=1.0e-3, help="relative difference counted (default 1e-3)")
    p.add_argument("--show", type=int, default=10)
    a = p.parse_args()
    with open(a.cases) as f:
        rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
    lines = "".join("%s %s %s %s %s %s %s %s %s\n" % (
        r["name"], r["component"], r["display"], r["offset_m"], r["angle_deg"], r["first_s"], r["last_s"],
        r["resistivities"], r["thicknesses"] or "-") for r in rows)
    out = subprocess.run([a.engine], input=lines, capture_output=True, text=True, check=True).stdout
    # values[model][column][time on the grid of ten a decade] = [(grid, value)]
    values = collections.defaultdict(lambda: collections.defaultdict(lambda: collections.defaultdict(list)))
    name = None
    for line in out.splitlines():
        f = line.split()
        if f[0] == "case":
            name = f[1]
            continue
        if f[0] == "refused" or name is None:
            name = None if f[0] == "refused" else name
            continue
        model, grid = name.rsplit("_", 1)
        at = round(math.log10(float(f[0])) * 10)
        for c, text in enumerate(f[1:5]):
            if text != "nan":
                values[model][COLUMNS[c]][at].append((grid, float(text)))
    differ = []
    print("column    times on 2+ grids  differing  drawn/missing  largest difference")
    for column in COLUMNS:
        shared = apart = gone = 0
        largest = 0.0
        for model, by_time in values.items():
            for at, got in by_time[column].items():
                if len(got) < 2:
                    continue
                shared += 1
                drawn = [v for _, v in got if abs(v) < MISSING]
                if drawn and len(drawn) < len(got):
                    gone += 1
                    differ.append((math.inf, column, model, at, got))
                if len(drawn) >= 2 and min(abs(v) for v in drawn) > 0.0:
                    d = (max(drawn) - min(drawn)) / min(abs(v) for v in drawn)
                    largest = max(largest, d)
                    if d > a.within:
                        apart += 1
                        differ.append((d, column, model, at, got))
        if shared:
            print("%-9s %17d  %9d  %13d  %.3g" % (column, shared, apart, gone, largest))
    for d, column, model, at, got in sorted(differ, key=lambda x: -x[0])[:a.show]:
        print("%s %s at %.3g s: %s" % (model, column, 10 ** (at / 10.0),
                                      "  ".join("%s %.6g" % (g, v) if abs(v) < MISSING else "%s missing" % g
                                                for g, v in got)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
