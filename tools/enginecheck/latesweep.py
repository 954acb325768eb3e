#!/usr/bin/python3
"""latesweep: the late times of layered models against their basement.

Late enough, the layers above the basement no longer count and dBz/dt, the
early and late apparent resistivities and the all-time value are those of
the basement's half-space, known in closed form (layered.py). This sweep
compares the engine's stored curves there, for every case of a list, with
no quadrature: it runs in seconds where the full checker (enginecheck.py
sweep) takes the better part of an hour on the same lists.

A time is compared where both hold:
  t >= LATE_FACTOR tau, tau = max(mu0 H^2 / rho_min, mu0 rho_N S^2), H and
      S the thickness and conductance of the layers above the basement,
      rho_min the least resistivity of all (the basement's too: the field
      in a conductive basement must have diffused far below its top): the
      layers' departure, of order sqrt(tau / t), is below 1e-3;
  the basement's induction number r sqrt(mu0 / (4 rho_N t)) < LATE_INDUCTION
      (the source's own near field no longer counts either).

  latesweep.py cases --seed S --from R1 --to R2 [--count N] [--class NAME]
      a case list (CSV, the columns of enginecheck.py sweep) of N random
      layered models (2 to 4 layers, 0.1 to 31600 ohm-m, 1 cm to 100 m)
      at offsets R1 to R2 m (log-uniform), Hz display 6 on 1e-5..1000 s.
  latesweep.py cases --family short --seed S --from R1 --to R2 [--count N] [--class NAME] [--late D]
      the shortest offsets: 2 to 4 layers of 0.1 to 20000 ohm-m, 0.1 to
      300 m thick, at R1 to R2 m (log-uniform; from 0.1 m), on 1e-5..1000 s,
      or with --late D on D decades from 1e6 tau. There the Hankel filter's
      lowest abscissa over r lies above the wavenumbers of the late field,
      and the sums of the model's own spectrum carry little of it.
  latesweep.py sweep CASES.csv [CASES.csv ...] --engine PROGRAM [--show N]
      per class: the late values compared, and of them the values drawn
      beyond tolerance (1 % for dBz/dt, read from the early column of
      display 6, and the late column; 2 % for the all-time value) and the
      values left missing; with --show the worst N drawn wrong and the
      first N missing.

  latesweep.py scale CASES.csv [CASES.csv ...] --engine PROGRAM [--factor K] [--show N]
      every time of the curves, where the basement's induction number u is
      below 1e-4: how many values are missing, per band of t / tau (below
      1, 1 to 1e2, 1e2 to 1e6, beyond) and of u (below 1e-6, 1e-5, 1e-4);
      and the values against those of the same curves at K (30) times the
      offset, where K u is below 3e-3: there the late field is linear in the
      offset (dBz/dt and the step fields; its error is of order (K u)^2), so
      that the early column scales as K^5 and the all-time value stays. The
      longer offset puts the field's wavenumbers K times further from the
      Hankel filter's lowest.
  latesweep.py check CASES.csv [CASES.csv ...] --engine PROGRAM [--sample N] [--seed S]
      dBz/dt at times from 1e2 to 1e6 tau (before the basement alone holds)
      against the checker's field (checker.field_point: the far-field
      expansion, quadrature or the Fourier integrals), for N values drawn at
      random; where u is below 1e-3 the checker runs at the offset where u
      is 1e-2 and is scaled to the offset (as above). Prints each value
      with the checker's estimate; the summary counts those whose estimate
      is within 5e-3.

The lists the engine's guards were set by are in cases/ (late_short.csv:
5 to 50 m, seed 1; late_mid.csv: 50 m to 3 km, seed 2), made by
    latesweep.py cases --seed 1 --from 5 --to 50 --class late_5_50m > cases/late_short.csv
    latesweep.py cases --seed 2 --from 50 --to 3000 --class late_50m_3km > cases/late_mid.csv
and swept by
    latesweep.py sweep cases/late_short.csv cases/late_mid.csv --engine build/tools/engine_curve
    latesweep.py scale cases/late_short.csv cases/late_mid.csv --engine build/tools/engine_curve
    latesweep.py check cases/late_short.csv cases/late_mid.csv --engine build/tools/engine_curve --sample 240
and at the shortest offsets (not kept in cases/; made again by these):
    latesweep.py cases --family short --seed 11 --from 0.1 --to 1 --count 400 --class short_0.1_1m > /tmp/s1.csv
    latesweep.py cases --family short --seed 12 --from 1 --to 5 --count 800 --class short_1_5m > /tmp/s2.csv
    latesweep.py cases --family short --seed 13 --from 1 --to 5 --count 400 --late 4 --class short_late4 > /tmp/s3.csv
    latesweep.py cases --family short --seed 14 --from 5 --to 100 --count 400 --class short_5_100m > /tmp/s4.csv
    latesweep.py sweep /tmp/s1.csv /tmp/s2.csv /tmp/s3.csv /tmp/s4.csv --engine build/tools/engine_curve

  latesweep.py compare CASES.csv [CASES.csv ...] --engine PROGRAM --base PROGRAM [--show N]
      every stored value of two engines' curves (the value, late and
      all-time columns): per column how many moved by more than 1e-4, 1e-3
      and 1e-2 of the base's value, went missing or were drawn where the
      base left them missing, and the largest moves. The model's own late
      values against those from the spectrum less the basement's half-space
      (kLateHeld in engine/TRANSFOR.cpp): the base an engine_curve built with
      kLateHeld = 1e300, which takes every late value from that spectrum.
"""

import argparse
import csv
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import enginecheck  # noqa: E402
import layered as L  # noqa: E402

LATE_FACTOR = 1.0e6
LATE_INDUCTION = 0.1
TOLERANCE = {"value": 0.01, "late": 0.01, "alltime": 0.02}


def make_cases(count, seed, rmin, rmax, name):
    """The random models of one class (the draw is the one the guards'
    figures were measured on: keep its order)."""
    rng = random.Random(seed)
    rows = []
    for k in range(count):
        nl = rng.randint(2, 4)
        rho = [10 ** rng.uniform(-1, 4.5) for _ in range(nl)]
        th = [10 ** rng.uniform(-2, 2) for _ in range(nl - 1)]
        r = 10 ** rng.uniform(math.log10(rmin), math.log10(rmax))
        ang = rng.uniform(-180, 180)
        if abs(math.sin(math.radians(ang))) < 0.05:
            ang += 30
        rows.append([name, "%s_%03d" % (name, k), 3, 6, "%.4g" % r, "%.4g" % ang, "1e-5", "1000",
                     ";".join("%.4g" % x for x in rho), ";".join("%.4g" % x for x in th)])
    return rows


def make_short_cases(count, seed, rmin, rmax, name, late_decades=None):
    """Random models at the shortest offsets, on the fixed grid or on
    late_decades decades from LATE_FACTOR tau."""
    rng = random.Random(seed)
    rows = []
    for k in range(count):
        nl = rng.randint(2, 4)
        rho = [float("%.4g" % 10 ** rng.uniform(-1, math.log10(2.0e4))) for _ in range(nl)]
        th = [float("%.4g" % 10 ** rng.uniform(-1, math.log10(300.0))) for _ in range(nl - 1)]
        r = 10 ** rng.uniform(math.log10(rmin), math.log10(rmax))
        ang = rng.uniform(-180, 180)
        if abs(math.sin(math.radians(ang))) < 0.05:
            ang += 30
        first, last = "1e-5", "1000"
        if late_decades:
            t0 = LATE_FACTOR * late_tau(rho, th)
            first, last = "%.4g" % t0, "%.4g" % (t0 * 10 ** late_decades)
        rows.append([name, "%s_%03d" % (name, k), 3, 6, "%.4g" % r, "%.4g" % ang, first, last,
                     ";".join("%.4g" % x for x in rho), ";".join("%.4g" % x for x in th)])
    return rows


def late_tau(rho, thick):
    if len(rho) < 2:
        return 0.0
    h = sum(thick)
    cond = sum(t / p for t, p in zip(thick, rho[:-1]))
    return max(L.MU0 * h * h / min(rho), L.MU0 * rho[-1] * cond * cond)


def compare(case, times, rows):
    """Per late time and quantity: (time, quantity, engine, exact,
    verdict), the verdict right, wrong or missing."""
    r, rho, thick = case["offset"], case["rho"], case["thick"]
    rb = rho[-1]
    tau = late_tau(rho, thick)
    sinphi = math.sin(math.radians(case["angle"]))
    early_scale = 2.0 * math.pi * r ** 4 / (3.0 * sinphi)
    out = []
    for t, stored in zip(times, rows):
        if t < LATE_FACTOR * tau or L.induction_number(rb, r, t) >= LATE_INDUCTION:
            continue
        rate = L.hs_rate(rb, r, sinphi, t)
        early = rate * early_scale
        late = enginecheck.checker.LATE_CONSTANT * (r ** 5 / (t ** 2.5 * abs(early))) ** (2.0 / 3.0)
        for q, col, exact, signed in (("value", 0, early, True), ("late", 1, late, False),
                                      ("alltime", 2, rb, False)):
            e = stored[col]
            if abs(e) >= 1.0e19 and math.isfinite(e):  # the missing mark, 1e20 as printed
                verdict = "missing"
            elif not math.isfinite(e):
                verdict = "wrong"
            else:
                got = e if signed else abs(e)
                verdict = "right" if abs(got - exact) <= TOLERANCE[q] * abs(exact) else "wrong"
            out.append((t, q, e, exact, verdict))
    return out


def cmd_cases(a):
    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["class", "name", "component", "display", "offset_m", "angle_deg", "first_s", "last_s",
                "resistivities", "thicknesses"])
    if a.family == "short":
        w.writerows(make_short_cases(a.count, a.seed, a.rmin, a.rmax, a.cls, a.late))
    else:
        w.writerows(make_cases(a.count, a.seed, a.rmin, a.rmax, a.cls))
    return 0


def cmd_sweep(a):
    cases = []
    for path in a.cases:
        cases += enginecheck.read_cases(path)
    engine = enginecheck.run_engine(a.engine, cases)
    counts = {}
    wrong, missing = [], []
    for case in cases:
        k = counts.setdefault(case["class"], {})
        got = engine[case["name"]]
        if isinstance(got, str):
            k["refused"] = k.get("refused", 0) + 1
            continue
        for t, q, e, exact, verdict in compare(case, *got):
            k[q] = k.get(q, 0) + 1
            if verdict == "wrong":
                k[q + "_wrong"] = k.get(q + "_wrong", 0) + 1
                err = abs(abs(e) / abs(exact) - 1.0) if math.isfinite(e) else math.inf
                wrong.append((err, case, t, q, e, exact))
            elif verdict == "missing":
                k[q + "_missing"] = k.get(q + "_missing", 0) + 1
                missing.append((case, t, q, exact))
    head = ["values", "wrong", "missing"]
    print("%-16s" % "class" + "".join("%11s" % (q + ":" + h if h != "values" else q)
                                       for q in ("value", "late", "alltime") for h in head))
    for cls in sorted(counts):
        k = counts[cls]
        print("%-16s" % cls + "".join("%11d" % k.get(q if h == "values" else q + "_" + h, 0)
                                       for q in ("value", "late", "alltime") for h in head))
        if k.get("refused"):
            print("  refused: %d" % k["refused"])

    def describe(case, t):
        return "%s %g m %g deg %s over %s, %.4g s" % (case["name"], case["offset"], case["angle"],
                                                       "/".join("%g" % x for x in case["rho"]),
                                                       "/".join("%g" % x for x in case["thick"]), t)

    if a.show:
        wrong.sort(key=lambda w: -w[0])
        for err, case, t, q, e, exact in wrong[:a.show]:
            print("wrong   %-8s %+8.3f %%  %s: %.6g, exact %.6g" % (q, 100.0 * (abs(e) / abs(exact) - 1.0),
                                                                    describe(case, t), e, exact))
        for case, t, q, exact in missing[:a.show]:
            print("missing %-8s %s (exact %.6g)" % (q, describe(case, t), exact))
    return 0


def bands(case, t):
    tau = late_tau(case["rho"], case["thick"])
    ratio = t / tau if tau > 0.0 else math.inf
    u = L.induction_number(case["rho"][-1], case["offset"], t)
    band = ("t<tau" if ratio < 1.0 else "t<1e2tau" if ratio < 1.0e2 else "t<1e6tau" if ratio < 1.0e6
            else "t>=1e6tau")
    return band, u


def cmd_scale(a):
    cases = []
    for path in a.cases:
        cases += enginecheck.read_cases(path)
    far = [dict(c, name=c["name"] + "_far", offset=c["offset"] * a.factor) for c in cases]
    near = enginecheck.run_engine(a.engine, cases)
    away = enginecheck.run_engine(a.engine, far)
    missing, compared, worst = {}, {}, []
    for c in cases:
        (times, rows), (_, rows_far) = near[c["name"]], away[c["name"] + "_far"]
        for t, row, row_far in zip(times, rows, rows_far):
            band, u = bands(c, t)
            if u >= 1.0e-4:
                continue
            ub = "u<1e-6" if u < 1.0e-6 else "u<1e-5" if u < 1.0e-5 else "u<1e-4"
            for q, col, power, tol in (("value", 0, 5.0, 0.01), ("alltime", 2, 0.0, 0.02)):
                key = (band, ub, q)
                k = missing.setdefault(key, [0, 0])
                k[0] += 1
                if abs(row[col]) >= 1.0e19:
                    k[1] += 1
                    continue
                if a.factor * u >= 3.0e-3 or abs(row_far[col]) >= 1.0e19:
                    continue
                err = row[col] / row_far[col] * a.factor ** power - 1.0
                m = compared.setdefault(key, [0, 0, 0.0])
                m[0] += 1
                m[1] += abs(err) > tol
                m[2] = max(m[2], abs(err))
                worst.append((abs(err), q, c["name"], c["offset"], t, u, err))
    print("%-10s %-7s %-8s %8s %8s %9s %7s %9s" % ("band", "u", "quantity", "values", "missing", "compared",
                                                  "beyond", "worst"))
    for key in sorted(missing):
        m = compared.get(key, [0, 0, 0.0])
        print("%-10s %-7s %-8s %8d %8d %9d %7d %9.2e" % (*key, *missing[key], *m))
    worst.sort(reverse=True)
    for err, q, name, r, t, u, e in worst[:a.show]:
        print("%-8s %s %g m, %.4g s, u %.2e: %+.3e" % (q, name, r, t, u, e))
    return 0


def _check_job(job):
    import checker
    case, t, value = job
    model = L.Model(case["rho"], case["thick"])
    r, u = case["offset"], L.induction_number(case["rho"][-1], case["offset"], t)
    scale = 1.0
    if u < 1.0e-3:
        scale = 1.0e-2 / u
    # Not the checker's "late" method: the basement's half-space alone is
    # what is being checked.
    p = checker.field_point(model, r * scale, case["angle"], t, 3, methods=["far", "top", "fourier"])
    sinphi = math.sin(math.radians(case["angle"]))
    exact = p.value / scale * 2.0 * math.pi * r ** 4 / (3.0 * sinphi)
    est = p.err / abs(p.value) if p.value else math.inf
    return case["name"], r, t, u, value, exact, est, p.method


def cmd_check(a):
    import multiprocessing
    cases = []
    for path in a.cases:
        cases += enginecheck.read_cases(path)
    got = enginecheck.run_engine(a.engine, cases)
    jobs = []
    for c in cases:
        times, rows = got[c["name"]]
        for t, row in zip(times, rows):
            band, u = bands(c, t)
            if band == "t<1e6tau" and abs(row[0]) < 1.0e19:
                jobs.append((c, t, row[0]))
    random.Random(a.seed).shuffle(jobs)
    held, worst = 0, 0.0
    with multiprocessing.Pool(a.jobs) as pool:
        for name, r, t, u, value, exact, est, method in pool.imap_unordered(_check_job, jobs[:a.sample]):
            err = value / exact - 1.0 if exact else math.inf
            print("%s %g m %.4g s u %.2e: engine %.6e checker %.6e (%s, estimate %.1e) %+.3e" % (
                name, r, t, u, value, exact, method, est, err), flush=True)
            if est <= 5.0e-3:
                held += 1
                worst = max(worst, abs(err))
    print("of %d values (from %d), %d where the checker's estimate is within 5e-3: worst %.2e" % (
        min(a.sample, len(jobs)), len(jobs), held, worst))
    return 0


def cmd_compare(a):
    cases = []
    for path in a.cases:
        cases += enginecheck.read_cases(path)
    new, base = enginecheck.run_engine(a.engine, cases), enginecheck.run_engine(a.base, cases)
    names = ("value", "late", "alltime")
    counts = {q: {"values": 0, "1e-4": 0, "1e-3": 0, "1e-2": 0, "missing": 0, "drawn": 0} for q in names}
    moves = []
    for c in cases:
        got, was = new[c["name"]], base[c["name"]]
        if isinstance(got, str) or isinstance(was, str):
            continue
        for t, rn, rb in zip(got[0], got[1], was[1]):
            for col, q in enumerate(names):
                x, y = rb[col], rn[col]
                if not (math.isfinite(x) and math.isfinite(y)):
                    continue
                k = counts[q]
                mx, my = abs(x) >= 1.0e19, abs(y) >= 1.0e19
                if mx and my:
                    continue
                k["values"] += 1
                if mx or my:
                    k["drawn" if mx else "missing"] += 1
                    continue
                d = abs(y / x - 1.0) if x else (0.0 if y == 0.0 else math.inf)
                for limit in ("1e-4", "1e-3", "1e-2"):
                    k[limit] += d > float(limit)
                moves.append((d, q, c["name"], c["offset"], t, x, y))
    print("%-8s %9s %8s %8s %8s %8s %8s" % ("column", "values", ">1e-4", ">1e-3", ">1e-2", "missing", "drawn"))
    for q in names:
        k = counts[q]
        print("%-8s %9d %8d %8d %8d %8d %8d" % (q, k["values"], k["1e-4"], k["1e-3"], k["1e-2"], k["missing"], k["drawn"]))
    moves.sort(reverse=True)
    for d, q, name, r, t, x, y in moves[:a.show]:
        print("%-8s %s %g m, %.4g s: %.6g -> %.6g (%.2e)" % (q, name, r, t, x, y, d))
    return 0


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    c = sub.add_parser("cases")
    c.add_argument("--seed", type=int, required=True)
    c.add_argument("--from", dest="rmin", type=float, required=True)
    c.add_argument("--to", dest="rmax", type=float, required=True)
    c.add_argument("--count", type=int, default=300)
    c.add_argument("--class", dest="cls", default="late")
    c.add_argument("--family", choices=("late", "short"), default="late")
    c.add_argument("--late", type=float, default=None)
    s = sub.add_parser("sweep")
    s.add_argument("cases", nargs="+")
    s.add_argument("--engine", required=True)
    s.add_argument("--show", type=int, default=0)
    k = sub.add_parser("scale")
    k.add_argument("cases", nargs="+")
    k.add_argument("--engine", required=True)
    k.add_argument("--factor", type=float, default=30.0)
    k.add_argument("--show", type=int, default=0)
    h = sub.add_parser("check")
    h.add_argument("cases", nargs="+")
    h.add_argument("--engine", required=True)
    h.add_argument("--sample", type=int, default=240)
    h.add_argument("--seed", type=int, default=3)
    h.add_argument("--jobs", type=int, default=4)
    m = sub.add_parser("compare")
    m.add_argument("cases", nargs="+")
    m.add_argument("--engine", required=True)
    m.add_argument("--base", required=True)
    m.add_argument("--show", type=int, default=0)
    a = p.parse_args(argv)
    return {"cases": cmd_cases, "sweep": cmd_sweep, "scale": cmd_scale, "check": cmd_check,
            "compare": cmd_compare}[a.cmd](a)


if __name__ == "__main__":
    sys.exit(main())
