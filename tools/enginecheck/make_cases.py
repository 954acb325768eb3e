#!/usr/bin/python3
"""Writes the sweep's case list (cases/classes.csv): layered models drawn at
random (fixed seed, nothing tuned to the engine), per class of the regions
where the forward computation has been hard: the earliest and latest times
the pages accept, early E far from the source, very short offsets at late
times, steep knees, late Hz over resistive basements, thin resistive tops,
and ordinary models on the long grid.

    make_cases.py [--per-class N] [--seed S] > cases.csv
    make_cases.py --family far|thin|electric|broad [--count N] [--seed S] > family.csv
    make_cases.py --family topalone|thinfar|spectrum|thinlate [--count N] [--seed S] > family.csv
    make_cases.py --starts CASES.csv > starts.csv

The families are the populations the engine's rules were measured on
(engine/README.md names each rule's family, count and seed). --starts
draws nothing: it puts each case of a list on the grids of LATE_STARTS
(names NAME_<first>s), for gridends.py.
"""

import argparse
import csv
import math
import random
import sys


def log_uniform(rng, lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def sig(x, digits=4):
    return float("%.*g" % (digits, x))


def angle(rng, component):
    # Any angle the pages take; Hz needs a sine away from 0.
    while True:
        a = sig(rng.uniform(-300.0, 725.0), 5)
        s = math.sin(math.radians(a))
        c = math.cos(math.radians(a))
        if component == 3 and abs(s) > 0.05:
            return a
        if component == 1 and abs(3 * c * c - 2) > 0.05:
            return a
        if component == 2 and abs(s * c) > 0.05:
            return a


def model(rng, layers=None, rho=(0.1, 10000.0), thick=(0.5, 500.0)):
    n = layers or rng.randint(2, 5)
    rhos = [sig(log_uniform(rng, *rho)) for _ in range(n)]
    thicks = [sig(log_uniform(rng, *thick)) for _ in range(n - 1)]
    return rhos, thicks


def classes(rng, per):
    out = []

    def add(cls, comp, disp, r, first, last, rhos, thicks, ang=None):
        out.append({"class": cls, "component": comp, "display": disp, "offset_m": sig(r, 4),
                    "angle_deg": ang if ang is not None else angle(rng, comp), "first_s": first, "last_s": last,
                    "resistivities": ";".join(repr(x) for x in rhos),
                    "thicknesses": ";".join(repr(x) for x in thicks)})

    # 1. The earliest times: grids from 1e-30 to 1e-11 s.
    for i in range(per):
        rhos, thicks = model(rng)
        first = 10.0 ** rng.choice([-30, -24, -20, -16, -14, -12])
        last = min(first * 10.0 ** rng.choice([4, 6, 10]), 1e-11)
        add("1_earliest", 3, rng.choice([1, 6]), log_uniform(rng, 50, 10000), first, last, rhos, thicks)
    # 2. Early E: induction numbers of the top above 1e3 at the first times.
    for i in range(per):
        rhos, thicks = model(rng)
        r = log_uniform(rng, 1000, 10000)
        first = 10.0 ** rng.choice([-12, -10, -9, -8, -7])
        add("2_early_e", rng.choice([1, 2]), 3, r, first, first * 1e4, rhos, thicks)
    # 3. Very short offsets at late times, resistive tops.
    for i in range(per):
        rhos, thicks = model(rng, rho=(0.5, 20000.0), thick=(0.05, 20.0))
        rhos[0] = sig(max(rhos[0], rhos[-1] * log_uniform(rng, 3, 1000)))
        first, last = rng.choice([(1.0, 1000.0), (1e-5, 1000.0), (0.01, 100.0)])
        add("3_short_offset_late", 3, rng.choice([1, 6]), log_uniform(rng, 3, 50), first, last, rhos, thicks)
    # 4. The latest times and the farthest offsets.
    for i in range(per):
        rhos, thicks = model(rng)
        if i % 2 == 0:
            first = 10.0 ** rng.choice([8, 12, 15, 16, 20])
            last = min(first * 10.0 ** rng.choice([4, 8, 13]), 1e30)
            add("4_latest", 3, rng.choice([1, 6]), log_uniform(rng, 50, 10000), first, last, rhos, thicks)
        else:
            add("4_farthest", 3, rng.choice([1, 6]), log_uniform(rng, 2e4, 1e6), 1e-4, 1.0, rhos, thicks)
    # 5. Stored values beyond the 32-bit range: the late value at the
    # earliest times (display 6).
    for i in range(per // 2):
        rhos, thicks = model(rng)
        add("5_nonfinite", 3, 6, log_uniform(rng, 100, 10000), 1e-30, 1e-16, rhos, thicks)
    # 6. Steep knees: a conductive layer between resistive ones, 1-5 km.
    for i in range(per):
        rhos, thicks = model(rng, layers=rng.randint(2, 4))
        rhos[0] = sig(log_uniform(rng, 300, 5000))
        rhos[1] = sig(log_uniform(rng, 0.05, 3))
        thicks[0] = sig(log_uniform(rng, 50, 1000))
        first, last = rng.choice([(1e-4, 1.0), (1e-5, 1000.0)])
        add("6_steep_knee", 3, rng.choice([1, 6]), log_uniform(rng, 1000, 5000), first, last, rhos, thicks)
    # 7. Late Hz at short offsets over resistive basements.
    for i in range(per):
        rhos, thicks = model(rng, rho=(1.0, 3000.0), thick=(0.5, 100.0))
        rhos[-1] = sig(log_uniform(rng, 1000, 20000))
        add("7_resistive_basement", 3, rng.choice([1, 6]), log_uniform(rng, 50, 300), 1e-5, 1000.0, rhos, thicks)
    # 8. Thin resistive tops (1 mm to 5 cm) over conductive layers.
    for i in range(per):
        rhos, thicks = model(rng, layers=rng.randint(2, 4))
        rhos[0] = sig(log_uniform(rng, 300, 10000))
        rhos[1] = sig(log_uniform(rng, 0.05, 5))
        thicks[0] = sig(log_uniform(rng, 0.001, 0.05))
        comp = rng.choice([1, 1, 3])
        add("8_thin_resistive_top", comp, 3 if comp == 1 else rng.choice([1, 6]), log_uniform(rng, 1000, 8000),
            1e-4, 1.0, rhos, thicks)
    # Ordinary models on the long grid: no value that is right today may go.
    for i in range(per):
        rhos, thicks = model(rng)
        comp = rng.choice([1, 2, 3, 3])
        disp = 3 if comp != 3 else rng.choice([1, 6])
        add("9_ordinary", comp, disp, log_uniform(rng, 100, 5000), 1e-5, 1000.0, rhos, thicks)
    for k, c in enumerate(out):
        c["name"] = "%s_%03d" % (c["class"], k)
    return out


def family(rng, kind, count):
    """Curves drawn at random over a region, for measuring thresholds
    (guardsweep.py): far (Hz all-time at 1-15 km, first times 1 ns-1 ms),
    thin (tops 0.5 mm-1 m, every component), electric (Ex and Ey, angles
    near where 3 cos^2 phi - 2 vanishes among them), broad (anything)."""
    out = []
    for i in range(count):
        n = rng.randint(2, 5)
        if kind == "far":
            rhos = [sig(log_uniform(rng, 0.01, 20000)) for _ in range(n)]
            thicks = [sig(log_uniform(rng, 0.005, 500)) for _ in range(n - 1)]
            first = 10.0 ** rng.randint(-9, -3)
            last = first * 10 ** rng.randint(2, 5)
            comp, disp, r, ang = 3, 6, log_uniform(rng, 1000, 15000), sig(rng.uniform(10, 170))
        elif kind == "thin":
            rhos = [sig(log_uniform(rng, 0.005, 30000)) for _ in range(n)]
            thicks = [sig(log_uniform(rng, 0.0005, 1.0))] + [sig(log_uniform(rng, 0.01, 300)) for _ in range(n - 2)]
            comp = rng.choice([1, 2, 3, 3])
            disp = 3 if comp != 3 else rng.choice([1, 6])
            first = 10.0 ** rng.randint(-7, -1)
            last = min(first * 10 ** rng.randint(3, 7), 1e4)
            r, ang = log_uniform(rng, 10, 15000), sig(rng.uniform(10, 170))
        elif kind == "electric":
            rhos = [sig(log_uniform(rng, 0.01, 20000)) for _ in range(n)]
            thicks = [sig(log_uniform(rng, 0.001, 500)) for _ in range(n - 1)]
            first = 10.0 ** rng.randint(-10, 0)
            last = min(first * 10 ** rng.randint(3, 9), 1e4)
            comp, disp = rng.choice([1, 1, 2]), rng.choice([1, 3])
            r = log_uniform(rng, 5, 15000)
            ang = rng.choice([35.26, 35.264, 144.74, 0.0, 90.0, 45.0, sig(rng.uniform(-300, 725))])
        else:
            rhos = [sig(log_uniform(rng, 0.01, 20000)) for _ in range(n)]
            thicks = [sig(log_uniform(rng, 0.005, 500)) for _ in range(n - 1)]
            comp = rng.choice([1, 2, 3, 3, 3])
            disp = 3 if comp != 3 else rng.choice([1, 6, 6])
            first = 10.0 ** rng.randint(-8, 0)
            last = min(first * 10 ** rng.randint(3, 8), 1e4)
            r = log_uniform(rng, 5, 15000)
            ang = angle(rng, comp)
        out.append({"class": kind, "name": "%s_%04d" % (kind, i), "component": comp, "display": disp,
                    "offset_m": sig(r), "angle_deg": ang, "first_s": first, "last_s": last,
                    "resistivities": ";".join(repr(x) for x in rhos),
                    "thicknesses": ";".join(repr(x) for x in thicks)})
    return out


def spectrum_family(rng, count):
    """Models for the Hz spectrum one frequency at a time (enginecheck.py
    spectrum): tops of 1 cm to 300 m over 1 to 4 layers, conductive and
    resistive alike, at 30 m to 14 km; the time range is not used."""
    out = []
    for i in range(count):
        n = rng.randint(2, 5)
        rhos = [sig(log_uniform(rng, 0.005, 20000)) for _ in range(n)]
        thicks = [sig(log_uniform(rng, 0.01, 300))] + [sig(log_uniform(rng, 0.1, 500)) for _ in range(n - 2)]
        out.append({"class": "spectrum", "name": "spectrum_%04d" % i, "component": 3, "display": 1,
                    "offset_m": sig(log_uniform(rng, 30, 14000)), "angle_deg": angle(rng, 3),
                    "first_s": 1e-6, "last_s": 0.1,
                    "resistivities": ";".join(repr(x) for x in rhos),
                    "thicknesses": ";".join(repr(x) for x in thicks)})
    return out


def top_alone_family(rng, count):
    """The earliest times of a layered model, where the top layer alone is
    seen (kTopAlone): 2 to 4 layers at 100 m to 10 km, Ex, Ey and Hz, each
    curve from where the diffusion time across the top and back,
    x = mu0 h1^2 / (rho1 t), is 1000 down to 0.1."""
    out = []
    for i in range(count):
        n = rng.randint(2, 4)
        rhos = [sig(log_uniform(rng, 0.1, 10000)) for _ in range(n)]
        thicks = [sig(log_uniform(rng, 0.5, 500)) for _ in range(n - 1)]
        first = sig(4e-7 * math.pi * thicks[0] ** 2 / (rhos[0] * 1000.0), 2)
        comp = rng.choice([1, 2, 3])
        disp = 3 if comp != 3 else rng.choice([1, 6])
        out.append({"class": "topalone", "name": "topalone_%04d" % i, "component": comp, "display": disp,
                    "offset_m": sig(log_uniform(rng, 100, 10000)), "angle_deg": angle(rng, comp),
                    "first_s": first, "last_s": sig(first * 1e4, 2),
                    "resistivities": ";".join(repr(x) for x in rhos),
                    "thicknesses": ";".join(repr(x) for x in thicks)})
    return out


def thin_far_family(rng, count):
    """Hz of thin tops far from the source (kThinTopDoubt): tops of 0.5 mm
    to 0.5 m over 1 to 3 layers at 2 to 10 km, 10 us to 1 s."""
    out = []
    for i in range(count):
        n = rng.randint(2, 4)
        rhos = [sig(log_uniform(rng, 0.01, 20000)) for _ in range(n)]
        thicks = [sig(log_uniform(rng, 0.0005, 0.5))] + [sig(log_uniform(rng, 0.5, 500)) for _ in range(n - 2)]
        out.append({"class": "thinfar", "name": "thinfar_%04d" % i, "component": 3, "display": rng.choice([1, 6]),
                    "offset_m": sig(log_uniform(rng, 2000, 10000)), "angle_deg": angle(rng, 3),
                    "first_s": 1e-5, "last_s": 1.0,
                    "resistivities": ";".join(repr(x) for x in rhos),
                    "thicknesses": ";".join(repr(x) for x in thicks)})
    return out


# The grids each thin-conductive-top model is drawn on: the same times
# reached by grids that end at different places.
THIN_LATE_GRIDS = [(1e-4, 0.1), (1e-3, 1.0), (1e-2, 10.0), (1e-3, 100.0), (1e-1, 1000.0)]


def thin_late_family(rng, count):
    """Hz at 300 m to 2 km of a thin, very conductive top (12 to 150 S, 0.5
    to 4 m) over a resistive layer of 800 to 10000 ohm-m (over a basement of
    30 to 3000 ohm-m in half of them), dBz/dt or the early and late values,
    each model on every grid of THIN_LATE_GRIDS (class thinlate_<last>s):
    the latest times of a curve are drawn from the model's weakest late
    field, where a grid that ends earlier must give the same values."""
    out = []
    for i in range(count):
        h = sig(log_uniform(rng, 0.5, 4.0))
        rhos = [sig(h / log_uniform(rng, 12.0, 150.0)), sig(log_uniform(rng, 800.0, 10000.0))]
        thicks = [h]
        if rng.random() < 0.5:
            thicks.append(sig(log_uniform(rng, 10.0, 300.0)))
            rhos.append(sig(log_uniform(rng, 30.0, 3000.0)))
        display = rng.choice([1, 4])
        offset = sig(log_uniform(rng, 300.0, 2000.0))
        ang = angle(rng, 3)
        for first, last in THIN_LATE_GRIDS:
            out.append({"class": "thinlate_%gs" % last, "name": "thinlate_%04d_%gs" % (i, last), "component": 3,
                        "display": display, "offset_m": offset, "angle_deg": ang, "first_s": first,
                        "last_s": last, "resistivities": ";".join(repr(x) for x in rhos),
                        "thicknesses": ";".join(repr(x) for x in thicks)})
    return out


# The grids a case of a list is put on by --starts: starting 8, 7, 4 and 1
# decade before one last time, so that a grid starting late shares its
# times with grids reaching far before them.
LATE_STARTS = [(1e-5, 1000.0), (1e-4, 1000.0), (1e-1, 1000.0), (1e2, 1000.0)]


def late_starts(path):
    """Each case of the list at path on every grid of LATE_STARTS."""
    out = []
    with open(path) as f:
        for row in csv.DictReader(line for line in f if not line.startswith("#")):
            for first, last in LATE_STARTS:
                out.append(dict(row, name="%s_%gs" % (row["name"], first), first_s=first, last_s=last))
    return out


MEASURED_FAMILIES = {"spectrum": spectrum_family, "topalone": top_alone_family, "thinfar": thin_far_family,
                     "thinlate": thin_late_family}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--per-class", type=int, default=24)
    p.add_argument("--seed", type=int, default=58017)
    p.add_argument("--family", choices=["classes", "far", "thin", "electric", "broad"] + sorted(MEASURED_FAMILIES),
                   default="classes")
    p.add_argument("--count", type=int, default=3000, help="curves of a family")
    p.add_argument("--starts", metavar="CASES", help="the cases of a list on the grids of LATE_STARTS")
    a = p.parse_args()
    rng = random.Random(a.seed)
    fields = ["class", "name", "component", "display", "offset_m", "angle_deg", "first_s", "last_s",
              "resistivities", "thicknesses"]
    if a.starts:
        sys.stdout.write("# made by make_cases.py --starts %s\n" % a.starts)
        rows = late_starts(a.starts)
    elif a.family == "classes":
        sys.stdout.write("# made by make_cases.py --per-class %d --seed %d\n" % (a.per_class, a.seed))
        rows = classes(rng, a.per_class)
    else:
        sys.stdout.write("# made by make_cases.py --family %s --count %d --seed %d\n" % (a.family, a.count, a.seed))
        rows = (MEASURED_FAMILIES[a.family](rng, a.count) if a.family in MEASURED_FAMILIES
                else family(rng, a.family, a.count))
    w = csv.DictWriter(sys.stdout, fieldnames=fields, lineterminator="\n")
    w.writeheader()
    for c in rows:
        w.writerow(c)


if __name__ == "__main__":
    main()
