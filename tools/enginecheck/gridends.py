#!/usr/bin/python3
"""The same model on grids that end at different times: does a time get the
same value whatever the grid's end? No checker: the engine against itself.

    gridends.py CASES.csv --engine build/tools/engine_curve [--show N]
    gridends.py CASES.csv --engine build/tools/engine_curve --judge --cache FILE [--from T] [--jobs N]

CASES.csv is a case list (enginecheck.py's columns) in which the curves of
one model differ in their grid alone, named MODEL_GRID (`make_cases.py
--family thinlate` makes one). Per stored column (the curve, then the
record's three columns) it counts the times that lie on two grids or more
of a model, those whose drawn values differ by more than --within of each
other, and those drawn on one grid and missing on another, and prints the
largest differences.

With --judge the checker judges every stored value of every grid instead
(right, wrong, missing, absent, unsure, per class, as `enginecheck.py
sweep` counts them), computing each model once on the times of all its
grids together (the same time on two grids differs in its last digits
alone, by a part of 1e-7): five grids of a model cost about one curve.
--from leaves out the times before T. --cache keeps the checker's values
between runs (per model and times; they do not depend on the engine).
"""

import argparse
import collections
import csv
import json
import math
import multiprocessing
import subprocess
import sys

import enginecheck as E

MISSING = 1.0e19
COLUMNS = ["value", "column1", "column2", "column3"]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cases")
    p.add_argument("--engine", required=True)
    p.add_argument("--within", type=float, default=1.0e-3, help="relative difference counted (default 1e-3)")
    p.add_argument("--show", type=int, default=10)
    p.add_argument("--judge", action="store_true", help="the checker's verdicts per grid instead")
    p.add_argument("--cache", help="file of the checker's values kept between runs (made if missing)")
    p.add_argument("--from", dest="start", type=float, default=0.0, help="judge the times from this on (s)")
    p.add_argument("--jobs", type=int, default=4)
    a = p.parse_args()
    if a.judge:
        return judge(a)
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


def key_of(t):
    return round(math.log10(t) * 10)


def _model_job(args):
    model, case, times = args
    return model, E.checker_rows(case, times)


def judge(a):
    cases = E.read_cases(a.cases)
    engine = E.run_engine(a.engine, cases)
    models = collections.OrderedDict()
    for c in cases:
        got = engine[c["name"]]
        if isinstance(got, str):
            continue
        at = models.setdefault(c["name"].rsplit("_", 1)[0], (c, {}))[1]
        for t in got[0]:
            if t >= a.start:
                at.setdefault(key_of(t), t)
    cache = E.read_cache(a.cache)
    todo, keys = [], {}
    for model, (c, at) in models.items():
        times = [at[k] for k in sorted(at)]
        keys[model] = (E.case_key(c, times), sorted(at))
        if keys[model][0] not in cache:
            todo.append((model, c, times))
    # Each model's values go into the cache as they come: a run stopped
    # keeps what it made.
    with multiprocessing.Pool(a.jobs) as pool:
        for model, rows in pool.imap_unordered(_model_job, [(m, c, times) for m, c, times in todo]):
            cache[keys[model][0]] = rows
            if a.cache:
                with open(a.cache, "a") as f:
                    f.write(json.dumps([keys[model][0], rows]) + "\n")
    fields = ["curves", "refused", "values", "right", "wrong", "missing", "absent", "unsure"]
    counts = collections.OrderedDict()
    bad = []
    for c in cases:
        k = counts.setdefault(c["class"], dict.fromkeys(fields, 0))
        k["curves"] += 1
        got = engine[c["name"]]
        if isinstance(got, str):
            k["refused"] += 1
            continue
        model = c["name"].rsplit("_", 1)[0]
        rows_of = dict(zip(keys[model][1], cache[keys[model][0]]))
        times, stored = [], []
        for t, v in zip(*got):
            if t >= a.start:
                times.append(t)
                stored.append(v)
        for t, q, e, mine, err, method, verdict in E.verdicts(c, times, stored, [rows_of[key_of(t)] for t in times]):
            k["values"] += 1
            k[verdict] += 1
            if verdict in ("wrong", "missing"):
                bad.append((c["name"], t, q, e, mine, err, verdict))
    print("%-24s" % "class" + "".join("%9s" % f for f in fields))
    total = dict.fromkeys(fields, 0)
    for cls, k in counts.items():
        print("%-24s" % cls + "".join("%9d" % k[f] for f in fields))
        for f in fields:
            total[f] += k[f]
    print("%-24s" % "all" + "".join("%9d" % total[f] for f in fields))
    for name, t, q, e, mine, err, verdict in bad[:a.show]:
        print("%s %.5g s %s: %.6g, the checker %s (estimate %.1e): %s" % (
            name, t, q, e, "none" if mine is None else "%.6g" % mine, err, verdict))
    return 0


if __name__ == "__main__":
    sys.exit(main())
