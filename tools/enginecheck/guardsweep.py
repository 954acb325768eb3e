#!/usr/bin/python3
"""guardsweep: measures a threshold of the forward computation on the right
values it hides as well as the wrong ones it lets through.

    guardsweep.py CASES.csv --constant NAME=VALUE [--constant ...] [--jobs N]
    guardsweep.py CASES.csv --other PROGRAM [--base PROGRAM]
    guardsweep.py CASES.csv (--constant NAME=VALUE | --other PROGRAM) --diff

Builds engine_curve with each constant set to the value given (in a scratch
worktree of the repository's HEAD, under /tmp, by the project's build
script), runs the case list through it and through the build's own
engine_curve, and judges every stored value the change moves with the
checker: it prints how many went from right to missing, from missing to
right, from missing to wrong, and so on (unsure: the checker's estimate is
above 1e-3). --other compares with an engine_curve built otherwise.
--diff runs no checker: it counts, per stored column, the values the two
builds store differently (drawn by one only, or moved) and the largest
relative move among those both draw.
Case lists: make_cases.py (its --family option makes the families the
thresholds were measured on).
"""

import argparse
import collections
import concurrent.futures
import math
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checker  # noqa: E402
import enginecheck as E  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def build_variant(constants):
    """engine_curve of HEAD with the constants changed; its path."""
    scratch = tempfile.mkdtemp(prefix="guardsweep-")
    tree = os.path.join(scratch, "tree")
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, "HEAD"], check=True,
                   capture_output=True)
    try:
        for name, value in constants:
            hits = 0
            for folder in ("engine",):
                for f in os.listdir(os.path.join(tree, folder)):
                    path = os.path.join(tree, folder, f)
                    if not f.endswith((".cpp", ".h")):
                        continue
                    text = open(path).read()
                    new, n = re.subn(r"(constexpr\s+(?:double|int|int32_t)\s+%s\s*=\s*)[^;]+;" % re.escape(name),
                                     r"\g<1>%s;" % value, text)
                    if n:
                        open(path, "w").write(new)
                        hits += n
            if hits != 1:
                raise SystemExit("constant %s: %d definitions found" % (name, hits))
        env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4"))
        subprocess.run(["bash", os.path.join(tree, "scripts", "build.sh"), os.path.join(tree, "build"),
                        "-DQUILLON_BENCHMARKS=OFF", "--", "engine_curve"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        program = os.path.join(scratch, "engine_curve")
        os.replace(os.path.join(tree, "build", "tools", "engine_curve"), program)
        print("built %s" % program, file=sys.stderr)
        return program
    finally:
        subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", tree], capture_output=True)


def run_engine(program, cases, jobs):
    """E.run_engine over the cases in jobs parts at once (one engine_curve
    process each)."""
    parts = [cases[i::jobs] for i in range(jobs)]
    out = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for r in pool.map(lambda part: E.run_engine(program, part), [q for q in parts if q]):
            out.update(r)
    return out


def changed_values(cases, base, other, jobs=1):
    a = run_engine(base, cases, jobs)
    b = run_engine(other, cases, jobs)
    out = collections.defaultdict(list)
    for c in cases:
        x, y = a[c["name"]], b[c["name"]]
        if isinstance(x, str) or isinstance(y, str):
            continue
        for t, rx, ry in zip(x[0], x[1], y[1]):
            for col, q in enumerate(E.COLUMNS[c["display"]]):
                u, v = rx[col], ry[col]
                if not (u == v or (math.isnan(u) and math.isnan(v))):
                    out[c["name"]].append((t, col, q, u, v))
    return out


def is_missing(e):
    return math.isnan(e) or abs(e / E.MISSING - 1.0) < 1e-6


def count_differences(cases, moved, listing=False):
    """The --diff report: per column the values stored differently, by what
    became of them, and the largest relative move of a value both draw."""
    byname = {c["name"]: c for c in cases}
    rows = collections.OrderedDict((q, collections.Counter()) for q in ("value", "early", "late", "alltime"))
    largest = {}
    for name, points in moved.items():
        for t, col, q, u, v in points:
            if is_missing(u) and not is_missing(v):
                kind = "missing->drawn"
            elif is_missing(v) and not is_missing(u):
                kind = "drawn->missing"
            else:
                kind = "moved"
                rel = abs(v - u) / abs(u) if u != 0.0 else math.inf
                if rel > largest.get(q, (-1.0,))[0]:
                    largest[q] = (rel, name, t, u, v)
            rows[q][kind] += 1
            if listing:
                print("%s %.5e %s %.8e -> %.8e %s" % (name, t, q, u, v, kind))
    total = sum(sum(c.values()) for c in rows.values())
    print("%d curves, %d stored values differ" % (len(byname), total))
    print("  %-8s %8s %15s %15s %8s  %s" % ("column", "differ", "drawn->missing", "missing->drawn", "moved",
                                             "largest relative move"))
    for q, c in rows.items():
        big = largest.get(q)
        where = "-" if big is None else "%.3g (%s at %.5e s: %.6e -> %.6e)" % big
        print("  %-8s %8d %15d %15d %8d  %s" % (q, sum(c.values()), c["drawn->missing"], c["missing->drawn"],
                                                  c["moved"], where))


def _judge(job):
    case, points = job
    times = sorted(set(p[0] for p in points))
    rows = E.checker_rows(case, times)
    result = []
    for t, col, q, u, v in points:
        row = rows[times.index(t)]
        mine, err = row.get(q), row.get(q + "_err", math.inf)
        tol = E.tolerance(case["component"], q)

        def verdict(e):
            if abs(e / E.MISSING - 1.0) < 1e-6 or math.isnan(e):
                return "missing"
            if not math.isfinite(e):
                return "wrong"
            if mine is None:
                return "wrong"
            if not (err <= checker.DECIDES):
                return "unsure"
            ref = abs(mine) if q == "alltime" else mine
            got = abs(e) if q == "alltime" else e
            return "right" if abs(got - ref) <= tol * abs(ref) else "wrong"

        result.append((case["name"], t, q, u, v, mine, err, verdict(u), verdict(v)))
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cases")
    p.add_argument("--constant", action="append", default=[], help="NAME=VALUE")
    p.add_argument("--other")
    p.add_argument("--base", default=os.path.join(ROOT, "build", "tools", "engine_curve"))
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--list", action="store_true", help="print every value that changed")
    p.add_argument("--diff", action="store_true", help="count the values stored differently, without the checker")
    a = p.parse_args()
    if not a.other and not a.constant:
        p.error("give --constant or --other")
    other = a.other or build_variant([tuple(c.split("=", 1)) for c in a.constant])
    cases = E.read_cases(a.cases)
    byname = {c["name"]: c for c in cases}
    moved = changed_values(cases, a.base, other, a.jobs)
    if a.diff:
        count_differences(cases, moved, a.list)
        return
    counts = collections.Counter()
    with multiprocessing.Pool(a.jobs) as pool:
        for result in pool.imap(_judge, [(byname[n], pts) for n, pts in moved.items()]):
            for name, t, q, u, v, mine, err, before, after in result:
                counts[(before, after)] += 1
                if a.list:
                    print("%s %.5e %s %.8e -> %.8e checker %s (estimate %.1e): %s -> %s" % (
                        name, t, q, u, v, "none" if mine is None else "%.8e" % mine, err, before, after))
    print("%d curves, %d values changed" % (len(cases), sum(counts.values())))
    for (before, after), n in sorted(counts.items(), key=lambda kv: -kv[1]):
        print("  %6d  %s -> %s" % (n, before, after))


if __name__ == "__main__":
    main()
