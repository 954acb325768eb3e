#!/usr/bin/python3
"""enginecheck: the forward computation's curves against values computed
independently of its code (see README.md in this folder).

  enginecheck.py case COMPONENT DISPLAY OFFSET ANGLE FIRST LAST RHOS [THICKS] [--engine PROGRAM]
                  [--methods M1,M2,..]
      one case, as one call of the forward computation: component 1 Ex,
      2 Ey, 3 Hz; display 1 (dBz/dt or E per unit moment), 3 (E field),
      4 (early and late), 5 (all-time), 6 (early, late, all-time); offset m;
      angle degrees; first and last time typed, s; resistivities and
      thicknesses separated by ";". Prints the checker's value per time of
      the curve's grid, its error estimate and method; with --engine (the
      engine_curve program of a build) the engine's stored value beside it
      and the verdict.
  enginecheck.py sweep CASES.csv --engine PROGRAM [--jobs N] [--details OUT.csv] [--counts OUT.csv]
                   [--cache FILE] [--methods M1,M2,..]
      every case of a list (columns class, name, component, display,
      offset_m, angle_deg, first_s, last_s, resistivities, thicknesses);
      prints per class the values compared and how many the engine draws
      wrong or leaves missing. With --cache the checker's values are kept in
      FILE and taken from there by a later sweep of the same cases (they do
      not depend on the engine): a sweep after an engine change runs the
      engine and the comparisons only. --methods: the checker's methods
      to try, in order (checker.py names them; window only on request).
  enginecheck.py spectrum CASES.csv --engine PROGRAM [--omegas W1,W2,..] [--jobs N] [--details OUT.csv]
      Hz one angular frequency at a time, for each case of a list (its
      offset, angle and layers; its times and component are not used): the
      engine's Hankel sums of the kernel less the top layer's half-space
      and its windowed quadrature (the engine_spectrum program of a build)
      against the wavenumber quadrature of the same kernel. Prints per
      frequency the real parts' errors, and the sums' error over the
      estimate they claim; then the spread of each over the list. Default
      frequencies: 1 to 1e7 rad/s, two a decade.
  enginecheck.py variant NAME=VALUE [NAME=VALUE ..]
      builds engine_curve with the engine's constants set to the values
      given (a scratch tree of HEAD, as guardsweep.py builds its own) and
      prints the program's path: for the sweeps that judge a constant other
      than by the checker's verdicts (latesweep.py sweep, scale, compare).
  enginecheck.py validate [--quick]
      the checker against the reference values in tests/data/engine and
      against closed forms.
"""

import argparse
import csv
import json
import math
import multiprocessing
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checker  # noqa: E402
import layered as L  # noqa: E402
import numpy as np  # noqa: E402

# The missing mark as the curves store it (a 32-bit 1e20).
MISSING = 1.0000000200408773e20
# A value outside the range of the curves' 32-bit reals cannot be stored:
# the missing mark is then the right display.
FLOAT_MAX = 3.4028234663852886e38
FLOAT_MIN = 1.1754943508222875e-38

COLUMNS = {
    # display: the stored columns and the quantity each holds
    1: ["value"],
    3: ["value"],
    4: ["early", "late"],
    5: ["alltime"],
    6: ["early", "late", "alltime"],
}


def parse_list(text):
    text = (text or "").strip()
    if text in ("", "-"):
        return []
    return [float(x) for x in text.split(";") if x.strip()]


def run_engine(program, cases):
    """The engine's stored curves for cases (dicts): name -> (times, rows of
    three stored values) or the refusal's message. The engine's curves are
    known by their names: cases of one run must not share one (lists made
    apart number their cases alike)."""
    seen, repeated = set(), []
    for c in cases:
        if c["name"] in seen:
            repeated.append(c["name"])
        seen.add(c["name"])
    if repeated:
        raise SystemExit("error: case names repeat in one run (%s%s): each case needs its own name"
                         % (", ".join(repeated[:5]), ", ..." if len(repeated) > 5 else ""))
    lines = []
    for c in cases:
        thick = ";".join(repr(x) for x in c["thick"]) or "-"
        lines.append("%s %d %d %r %r %r %r %s %s" % (c["name"], c["component"], c["display"], c["offset"],
                                                     c["angle"], c["first"], c["last"],
                                                     ";".join(repr(x) for x in c["rho"]), thick))
    result = {}
    for name, body in _program_cases(program, lines, result):
        times, rows = [], []
        for f in body:
            f = [float(x) for x in f]
            times.append(f[0])
            rows.append(f[2:5])
        result[name] = (times, rows)
    return result


def _program_cases(program, lines, refusals):
    """Runs an engine program on its input lines and yields, per case it
    computed, its name and the fields of each of its lines; the cases it
    refused go into refusals (name -> message)."""
    out = subprocess.run([program], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    it = iter(out.stdout.splitlines())
    for line in it:
        head = line.split(None, 2)
        if head[0] == "refused":
            refusals[head[1]] = head[2] if len(head) > 2 else ""
            continue
        yield head[1], [next(it).split() for _ in range(int(head[2]))]


def moment_factor(component, display):
    """The factor from a field per unit moment to the stored value, for the
    arrangement engine_curve computes with (wire 1000 m, 10 A, receiver
    100 m and 1e5 m^2)."""
    if component != 3:
        return 1000.0 * 1.0e9 * 10.0 * (1.0 if display == 3 else 100.0)
    return 1000.0 * 1.65e9 * 10.0 * 1.0e5


def out_of_range(value, scale):
    """A value that the curve (per unit moment) or the record (stored) cannot
    hold as a 32-bit real: the missing mark is a right display of it."""
    if value is None or value == 0.0:
        return False
    return not (FLOAT_MIN <= abs(value) <= FLOAT_MAX and FLOAT_MIN <= abs(value * scale) <= FLOAT_MAX)


def tolerance(component, quantity):
    if quantity == "value":
        return checker.TOLERANCE["value_hz" if component == 3 else "value_e"]
    return checker.TOLERANCE[quantity]


def case_key(case, times):
    """What the checker's values of a case depend on (not the engine)."""
    key = [checker.VERSION, case["component"], case["display"], case["offset"], case["angle"], case["rho"],
           case["thick"], ["%.9e" % t for t in times]]
    if case.get("methods"):
        key.append(case["methods"])
    return json.dumps(key)


def checker_rows(case, times):
    return checker.curve(case["component"], case["display"], case["offset"], case["angle"], case["rho"],
                         case["thick"], times, case.get("methods"))


def verdicts(case, times, stored, rows=None):
    """Per stored value: (time, quantity, engine, checker, error estimate,
    method, verdict), the verdict one of right, wrong, missing (the engine
    leaves out a value the checker is sure of), absent (no value exists and
    none is drawn), unsure (the checker is not sure: not counted)."""
    comp, disp = case["component"], case["display"]
    scale = moment_factor(comp, disp)
    if rows is None:
        rows = checker_rows(case, times)
    out = []
    for t, row, values in zip(times, rows, stored):
        for col, q in enumerate(COLUMNS[disp]):
            e = values[col]
            mine = row.get(q)
            err = row.get(q + "_err", math.inf)
            method = row.get("step_method" if q == "alltime" else "method", "")
            tol = tolerance(comp, q)
            engine_missing = abs(e / MISSING - 1.0) < 1e-6 or math.isnan(e)
            if not math.isfinite(e) and not engine_missing:
                verdict = "wrong"  # a stored value that is no number
            elif engine_missing and out_of_range(mine, scale if q == "value" else 1.0):
                verdict = "absent"
            elif mine is None:
                # No value exists (no half-space matches): the right display
                # is the missing mark.
                verdict = "unsure" if err > checker.DECIDES else ("absent" if engine_missing else "wrong")
            elif not (err <= checker.DECIDES):
                verdict = "unsure"
            elif engine_missing:
                verdict = "missing"
            else:
                ref = abs(mine) if q == "alltime" else mine
                got = abs(e) if q == "alltime" else e
                verdict = "right" if abs(got - ref) <= tol * abs(ref) else "wrong"
            out.append((t, q, e, mine, err, method, verdict))
    return out


def _case_job(args):
    case, engine, cached = args
    if isinstance(engine, str):
        return case, engine, [], None
    times, stored = engine
    rows = cached if cached is not None else checker_rows(case, times)
    return case, None, verdicts(case, times, stored, rows), (case_key(case, times), rows)


def parse_methods(text):
    return [m for m in text.split(",") if m] if text else None


def read_cases(path, methods=None):
    cases = []
    with open(path) as f:
        for row in csv.DictReader(ln for ln in f if not ln.startswith("#")):
            cases.append({
                "class": row["class"], "name": row["name"], "component": int(row["component"]),
                "display": int(row["display"]), "offset": float(row["offset_m"]),
                "angle": float(row["angle_deg"]), "first": float(row["first_s"]), "last": float(row["last_s"]),
                "rho": parse_list(row["resistivities"]), "thick": parse_list(row["thicknesses"]),
                "methods": methods,
            })
    return cases


def cmd_case(a):
    case = {"name": "case", "component": a.component, "display": a.display, "offset": a.offset,
            "angle": a.angle, "first": a.first, "last": a.last, "rho": parse_list(a.rhos),
            "thick": parse_list(a.thicks), "methods": parse_methods(a.methods)}
    if a.engine:
        got = run_engine(a.engine, [case])["case"]
        if isinstance(got, str):
            print("refused:", got)
            return 0
        times, stored = got
        print("%-12s %-8s %-16s %-16s %-9s %-8s %s" % ("time_s", "quantity", "engine", "checker", "estimate",
                                                         "method", "verdict"))
        for t, q, e, mine, err, method, verdict in verdicts(case, times, stored):
            print("%-12.5e %-8s %-16.8e %-16s %-9.1e %-8s %s" % (
                t, q, e, "none" if mine is None else "%.8e" % mine, err, method, verdict))
        return 0
    times = checker.curve_times(a.first, a.last)
    rows = checker.curve(a.component, a.display, a.offset, a.angle, case["rho"], case["thick"], times,
                         case["methods"])
    print("%-12s %-8s %-16s %-9s %s" % ("time_s", "quantity", "checker", "estimate", "method"))
    for t, row in zip(times, rows):
        for q in COLUMNS[a.display]:
            v = row.get(q)
            method = row.get("step_method" if q == "alltime" else "method", "")
            print("%-12.5e %-8s %-16s %-9.1e %s" % (t, q, "none" if v is None else "%.8e" % v,
                                                    row.get(q + "_err", math.inf), method))
    return 0


def read_cache(path):
    """The checker's values kept by earlier runs in the file at path (one
    JSON [key, rows] a line); empty without one."""
    cache = {}
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                k, rows = json.loads(line)
                cache[k] = rows
    return cache


def cmd_sweep(a):
    cases = read_cases(a.cases, parse_methods(a.methods))
    engine = run_engine(a.engine, cases)
    # The checker's values depend on the case alone: kept between sweeps.
    cache = read_cache(a.cache)
    jobs = []
    for c in cases:
        e = engine[c["name"]]
        cached = None if isinstance(e, str) else cache.get(case_key(c, e[0]))
        jobs.append((c, e, cached))
    new_rows = []
    counts = {}
    details = []
    refused = []
    with multiprocessing.Pool(a.jobs) as pool:
        for case, refusal, rows, made in pool.imap(_case_job, jobs):
            if made is not None and made[0] not in cache:
                cache[made[0]] = made[1]
                new_rows.append(made)
            k = counts.setdefault(case["class"], {"curves": 0, "refused": 0, "values": 0, "right": 0, "wrong": 0,
                                                  "missing": 0, "absent": 0, "unsure": 0})
            k["curves"] += 1
            if refusal is not None:
                k["refused"] += 1
                refused.append((case["class"], case["name"], refusal))
                continue
            for t, q, e, mine, err, method, verdict in rows:
                k["values"] += 1
                k[verdict] += 1
                details.append((case["class"], case["name"], "%.6e" % t, q, "%.8e" % e,
                                "none" if mine is None else "%.8e" % mine, "%.1e" % err, method, verdict))
    if a.cache and new_rows:
        with open(a.cache, "a") as f:
            for k, rows in new_rows:
                f.write(json.dumps([k, rows]) + "\n")
    fields = ["curves", "refused", "values", "right", "wrong", "missing", "absent", "unsure"]
    print("%-24s" % "class" + "".join("%9s" % f for f in fields))
    total = {f: 0 for f in fields}
    for cls in sorted(counts):
        print("%-24s" % cls + "".join("%9d" % counts[cls][f] for f in fields))
        for f in fields:
            total[f] += counts[cls][f]
    print("%-24s" % "all" + "".join("%9d" % total[f] for f in fields))
    for cls, name, why in refused:
        print("refused %s %s: %s" % (cls, name, why))
    if a.details:
        with open(a.details, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["class", "name", "time_s", "quantity", "engine", "checker", "estimate", "method", "verdict"])
            w.writerows(details)
    if a.counts:
        with open(a.counts, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["class"] + fields)
            for cls in sorted(counts):
                w.writerow([cls] + [counts[cls][x] for x in fields])
            w.writerow(["all"] + [total[x] for x in fields])
    return 0


def run_spectrum_engine(program, cases, omegas):
    """The engine's Hz spectrum per case: name -> rows of (omega, sums,
    their claimed error, far-field flag, windowed value, windowed flag)."""
    lines = []
    for c in cases:
        lines.append("%s %r %r %s %s %s" % (c["name"], c["offset"], c["angle"], ";".join(repr(x) for x in c["rho"]),
                                            ";".join(repr(x) for x in c["thick"]) or "-",
                                            ";".join(repr(w) for w in omegas)))
    result = {}
    for name, body in _program_cases(program, lines, result):
        rows = []
        for f in body:
            rows.append((float(f[0]), complex(float(f[1]), float(f[2])), float(f[3]), f[4] == "1",
                         complex(float(f[5]), float(f[6])), f[7] == "1"))
        result[name] = rows
    return result


def _spectrum_job(job):
    """The checker's Hz less the top layer's half-space at one frequency, by
    the wavenumber quadrature, with its estimate. The layers and offset are
    taken at the 32-bit values the engine computes with: Hz goes as r^-4
    far out, and the typed offset's rounding alone would move it by 1e-7."""
    case, omega = job
    f32 = lambda x: float(np.float32(x))  # noqa: E731
    model = L.Model([f32(x) for x in case["rho"]], [f32(x) for x in case["thick"]])
    r = f32(case["offset"])
    ints, err, size = L.bessel_integrals(model, np.array([1j * omega]), r, "top", electric=False)
    sinphi = math.sin(math.radians(case["angle"]))
    scale = sinphi / (2.0 * math.pi)
    reduced = complex(ints[0, 0]) * scale
    # The whole field less its direct current: what a part of the reduced
    # field is worth in a time's value.
    whole = complex(L.hs_hz_laplace(model.rho[0], r, sinphi, np.array([1j * omega]))[0]) + reduced
    return case["name"], omega, (reduced, abs(whole)), abs(scale) * float(err[0, 0] + checker.ROUNDING * size[0, 0])


def _spread(values):
    v = sorted(values)
    if not v:
        return "none"
    return "%d frequencies: %.1e to %.1e, median %.1e, ninth decile %.1e" % (
        len(v), v[0], v[-1], v[len(v) // 2], v[min(len(v) - 1, (9 * len(v)) // 10)])


def cmd_spectrum(a):
    cases = read_cases(a.cases)
    omegas = ([float(w) for w in a.omegas.split(",") if w] if a.omegas
              else [10.0 ** (k / 2.0) for k in range(15)])
    engine = run_spectrum_engine(a.engine, cases, omegas)
    jobs = [(c, w) for c in cases if not isinstance(engine.get(c["name"]), str) for w in omegas]
    with multiprocessing.Pool(a.jobs) as pool:
        mine = {(n, w): (v, e) for n, w, v, e in pool.imap(_spectrum_job, jobs)}
    # The engine prints each frequency to ten digits: its rows are the
    # frequencies asked for, in order.
    for name, rows in engine.items():
        if not isinstance(rows, str):
            engine[name] = [(w,) + row[1:] for w, row in zip(omegas, rows)]
    # Per frequency: the real part (what the cosine transform into time
    # takes) from the sums and from the windowed rule against the
    # checker's, over the checker's real part; the sums' error over what
    # they claim. Compared only where the checker's estimate is below a
    # tenth of the difference or below 1e-12 of the field: elsewhere the
    # difference is the checker's.
    print("%-14s %-10s %-16s %-9s %-10s %-10s %-10s %-10s %-10s %-10s" % (
        "case", "omega", "checker_re", "estimate", "sums_err", "err/claim", "sums_whole", "window_re", "window_abs",
        "win_whole"))
    sums_err, claim_ratio, windowed_err, windowed_abs, unsure = [], [], [], [], 0
    sums_whole, windowed_whole = [], []
    details = []
    for c in cases:
        rows = engine.get(c["name"])
        if isinstance(rows, str) or rows is None:
            print("%-12s refused: %s" % (c["name"], rows))
            continue
        for omega, sums, claim, far, windowed, has_window in rows:
            (ref, whole), est = mine[(c["name"], omega)]
            size = max(abs(ref.real), 1e-300)
            d_sums = abs(sums.real - ref.real)
            d_win = abs(windowed.real - ref.real) if has_window else math.nan

            def held(d):
                return est <= 0.1 * d or est <= 1e-12 * abs(ref)
            row = [c["name"], "%.4e" % omega, "%.9e" % ref.real, "%.1e" % est,
                   "far" if far else "%.2e" % (d_sums / size), "-" if far or claim <= 0 else "%.2e" % (d_sums / claim),
                   "-" if far else "%.2e" % (d_sums / whole),
                   "%.2e" % (d_win / size) if has_window else "-",
                   "%.2e" % (d_win / max(abs(ref), 1e-300)) if has_window else "-",
                   "%.2e" % (d_win / whole) if has_window else "-"]
            if not held(d_sums) and not (has_window and held(d_win)):
                row.append("unsure")
                unsure += 1
            else:
                if not far and held(d_sums):
                    sums_err.append(d_sums / size)
                    sums_whole.append(d_sums / whole)
                    if claim > 0:
                        claim_ratio.append(d_sums / claim)
                # The engine takes the windowed rule only in place of the
                # Hankel sums (the expansion claims no error to mend).
                if has_window and not far and held(d_win):
                    windowed_err.append(d_win / size)
                    windowed_abs.append(d_win / max(abs(ref), 1e-300))
                    windowed_whole.append(d_win / whole)
            print("%-14s %-10s %-16s %-9s %-10s %-10s %-10s %-10s %-10s %-10s %s" % tuple(row + [""] * (11 - len(row))))
            details.append(row)
    print("sums, error over the real part: " + _spread(sums_err))
    print("sums, error over their claimed error: " + _spread(claim_ratio))
    print("sums, error over the whole field less its direct current: " + _spread(sums_whole))
    print("windowed (where the sums are taken), error over the real part: " + _spread(windowed_err))
    print("windowed (where the sums are taken), error over the field: " + _spread(windowed_abs))
    print("windowed (where the sums are taken), error over the whole field: " + _spread(windowed_whole))
    print("frequencies the checker does not hold: %d" % unsure)
    if a.details:
        with open(a.details, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["name", "omega", "checker_re", "estimate", "sums_err", "err_over_claim", "sums_whole",
                        "window_re", "window_abs", "window_whole", "note"])
            w.writerows(details)
    return 0


def cmd_variant(a):
    import guardsweep
    print(guardsweep.build_variant([tuple(c.split("=", 1)) for c in a.constants]))
    return 0


def cmd_validate(a):
    import validate
    validate.closed_forms()
    validate.independent_points()
    with multiprocessing.Pool(a.jobs) as pool:
        validate.reference_curves(pool=pool, only="hs100" if a.quick else None)
    return 0


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    c = sub.add_parser("case")
    c.add_argument("component", type=int, choices=(1, 2, 3))
    c.add_argument("display", type=int, choices=(1, 3, 4, 5, 6))
    c.add_argument("offset", type=float)
    c.add_argument("angle", type=float)
    c.add_argument("first", type=float)
    c.add_argument("last", type=float)
    c.add_argument("rhos")
    c.add_argument("thicks", nargs="?", default="")
    c.add_argument("--engine")
    c.add_argument("--methods", help="the checker's methods to try, in order (comma-separated): "
                   "closed is always first; default late,far,top,fourier")
    s = sub.add_parser("sweep")
    s.add_argument("cases")
    s.add_argument("--engine", required=True)
    s.add_argument("--jobs", type=int, default=4)
    s.add_argument("--details")
    s.add_argument("--counts")
    s.add_argument("--cache", help="file of the checker's values kept between sweeps (made if missing)")
    s.add_argument("--methods", help="as for case")
    sp = sub.add_parser("spectrum")
    sp.add_argument("cases")
    sp.add_argument("--engine", required=True, help="the engine_spectrum program of a build")
    sp.add_argument("--omegas", help="angular frequencies, rad/s, comma-separated")
    sp.add_argument("--jobs", type=int, default=4)
    sp.add_argument("--details")
    va = sub.add_parser("variant")
    va.add_argument("constants", nargs="+", help="NAME=VALUE")
    v = sub.add_parser("validate")
    v.add_argument("--jobs", type=int, default=4)
    v.add_argument("--quick", action="store_true")
    a = p.parse_args(argv)
    return {"case": cmd_case, "sweep": cmd_sweep, "spectrum": cmd_spectrum, "variant": cmd_variant,
            "validate": cmd_validate}[a.cmd](a)


if __name__ == "__main__":
    sys.exit(main())
