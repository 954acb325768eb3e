#!/usr/bin/python3
"""guardsweep: measures a threshold of the forward computation on the right
values it hides as well as the wrong ones it lets through.

    guardsweep.py CASES.csv --constant NAME=VALUE [--constant ...] [--jobs N]
    guardsweep.py CASES.csv --other PROGRAM [--base PROGRAM]

Builds engine_curve with each constant set to the value given (in a scratch
worktree of the repository's HEAD, under /tmp, by the project's build
script), runs the case list through it and through the build's own
engine_curve, and judges every stored value the change moves with the
checker: it prints how many went from right to missing, from missing to
right, from missing to wrong, and so on (unsure: the checker's estimate is
above 1e-3). --other compares with an engine_curve built otherwise.
Case lists: make_cases.py (its --family option makes the families the
thresholds were measured on).
"""

import argparse
import collections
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
                    new, n = re.subn(r"(constexpr\s+double\s+%s\s*=\s*)[^;]+;" % re.escape(name),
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
        return program
    finally:
        subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", tree], capture_output=True)


def changed_values(cases, base, other):
    a = E.run_engine(base, cases)
    b = E.run_engine(other, cases)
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
    a = p.parse_args()
    if not a.other and not a.constant:
        p.error("give --constant or --other")
    other = a.other or build_variant([tuple(c.split("=", 1)) for c in a.constant])
    cases = E.read_cases(a.cases)
    byname = {c["name"]: c for c in cases}
    moved = changed_values(cases, a.base, other)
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
