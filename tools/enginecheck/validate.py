"""The checker against values computed elsewhere: the reference transients
and hard curves (tests/data/engine), the single independent points, and the
half-space's closed forms through the checker's own inversion. Prints per
set the number of values compared, the largest relative difference, and the
rows beyond the given limit."""

import csv
import math
import os

import numpy as np

import checker
import layered as L

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "tests", "data", "engine")


def _rows(name):
    with open(os.path.join(DATA, name)) as f:
        lines = [ln for ln in f if not ln.startswith("#")]
    return list(csv.DictReader(lines))


def _floats(text):
    return [float(x) for x in text.split(";") if x.strip()] if text else []


def _groups(rows, keys):
    out = {}
    for row in rows:
        out.setdefault(tuple(row[k] for k in keys), []).append(row)
    return out


def reference_curves(limit=1e-3, only=None, verbose=True, pool=None):
    """transients.csv and the trusted rows of hard_curves.csv: dBz/dt,
    step-off Hz, the all-time value and |E|."""
    report = []
    jobs = []
    for name, trusted_key in (("transients.csv", None), ("hard_curves.csv", "trusted")):
        rows = _rows(name)
        for key, group in _groups(rows, ("model", "resistivities", "thicknesses", "offset_m", "angle_deg",
                                         "component")).items():
            if only and only not in key[0]:
                continue
            jobs.append((name, trusted_key, key, group))
    results = (pool.map(_reference_group, jobs) if pool else map(_reference_group, jobs))
    worst = {}
    for name, key, diffs in results:
        for kind, rel, row, info in diffs:
            w = worst.setdefault((name, kind), [0, 0.0, None])
            w[0] += 1
            if rel > w[1]:
                w[1], w[2] = rel, (key, row["time_s"], info)
            if rel > (5e-3 if kind == "alltime" and name == "hard_curves.csv" else limit) and verbose:
                report.append("  %s %s %s t=%s %s: %.2e (%s)" % (name, "/".join(key[:1] + key[3:]), kind,
                                                                   row["time_s"], info[0], rel, info[1]))
    for (name, kind), (n, rel, where) in sorted(worst.items()):
        print("%-18s %-8s %5d values, largest difference %.2e%s" % (name, kind, n, rel,
                                                                      "  at %s" % (where,) if where else ""))
    for line in report:
        print(line)


def _reference_group(job):
    name, trusted_key, key, group = job
    model, rhos, thicks, offset, angle, comp = key
    rho = _floats(rhos)
    thick = _floats(thicks)
    r = float(offset)
    component = {"hz": 3, "ex": 1, "ey": 2}[comp]
    times = [float(row["time_s"]) for row in group]
    rows = checker.curve(component, 6 if component == 3 else 3, r, float(angle), rho, thick, times)
    diffs = []
    for row, mine in zip(group, rows):
        if trusted_key and row[trusted_key] != "1":
            continue
        ref = float(row["value"])
        if component != 3:
            ref = abs(ref)
        if mine["value_err"] > checker.TRUSTED or ref == 0.0:
            continue
        info = ("%s %.6e vs %.6e" % (mine["method"], mine["value"], ref), "est %.1e" % mine["value_err"])
        diffs.append(("value", abs(mine["value"] / ref - 1.0), row, info))
        if component == 3:
            # transients.csv: the ideal all-time value where its spread is
            # below 1e-3; hard_curves.csv: where it is sure to 0.5 %.
            at_ok = (row.get("alltime_trusted", "1") == "1" and float(row.get("alltime_spread", "0") or 0) < 1e-3
                     and row.get("alltime_ideal_ohmm", ""))
            if at_ok and mine.get("alltime") is not None and mine["alltime_err"] <= checker.TRUSTED * 10:
                ref_at = float(row["alltime_ideal_ohmm"])
                info = ("%s %.6e vs %.6e" % (mine["step_method"], mine["alltime"], ref_at),
                        "est %.1e" % mine["alltime_err"])
                diffs.append(("alltime", abs(mine["alltime"] / ref_at - 1.0), row, info))
    return name, key, diffs


def independent_points(limit=1e-3):
    rows = _rows("independent_points.csv")
    worst = 0.0
    n = unsure = 0
    for row in rows:
        comp = int(row["component"])
        disp = int(row["display"])
        t = float(row["time_s"])
        mine = checker.curve(comp, 6 if comp == 3 else 3, float(row["offset_m"]), float(row["angle_deg"]),
                             _floats(row["resistivities"]), _floats(row["thicknesses"]), [t])[0]
        ref = float(row["value"])
        if row["quantity"] == "alltime":
            v, e = mine.get("alltime"), mine.get("alltime_err")
        else:
            v, e = mine["value"], mine["value_err"]
        if v is None:
            print("  %s t=%s %s: no value (reference %.6e)" % (row["case"], row["time_s"], row["quantity"], ref))
            continue
        rel = abs(v / ref - 1.0)
        sure = e <= checker.TRUSTED
        if sure:
            n += 1
            worst = max(worst, rel)
        else:
            unsure += 1
        flag = " <--" if rel > limit and sure else ("  (unsure)" if not sure else "")
        print("  %-28s t=%.3e %-7s %-8s %.6e vs %.6e  %.2e (est %.1e)%s" % (
            row["case"], t, row["quantity"], mine.get("step_method", mine["method"]) if row["quantity"] == "alltime"
            else mine["method"], v, ref, rel, e, flag))
    print("independent_points.csv: %d values the checker is sure of, largest difference %.2e; %d unsure" % (
        n, worst, unsure))


def closed_forms():
    """The half-space's dBz/dt and step fields through the checker's own
    Talbot inversion of its Laplace-domain closed form, 1 us to 1e4 s, at
    induction numbers 1e-3 to 100 (beyond, the field is the closed form's
    e^(-u^2) tail, which neither contour follows)."""
    worst_rate = worst_off = 0.0
    for rho in (0.1, 100.0, 1.0e4):
        for r in (10.0, 1000.0, 1.0e4):
            for t in np.logspace(-6, 4, 21):
                if not 1e-3 <= L.induction_number(rho, r, t) <= 100.0:
                    continue
                for m in checker.TALBOT_NODES:
                    s, w = L.talbot_nodes(t, m)
                    f = L.hs_hz_laplace(rho, r, 1.0, s)
                    worst_rate = max(worst_rate, abs(L.MU0 * L.talbot(f, w) / L.hs_rate(rho, r, 1.0, t) - 1))
                    worst_off = max(worst_off, abs(-L.talbot(f / s, w) / L.hs_step_off(rho, r, 1.0, t) - 1))
    print("half-space through either contour (u 1e-3 to 100): dBz/dt %.2e, step-off %.2e" % (worst_rate, worst_off))
    # A top 1 mm thick: the layered integral is the difference of the two
    # half-spaces' closed forms (each method that holds there).
    worst = 0.0
    compared = 0
    for comp in (3, 1, 2):
        for t in (1e-4, 1e-3, 1e-2, 1e-1):
            for angle in (30.0, 90.0):
                if comp == 3:
                    exact = L.hs_rate(10.0, 1000.0, math.sin(math.radians(angle)), t)
                else:
                    c, s_ = math.cos(math.radians(angle)), math.sin(math.radians(angle))
                    exact = abs(L.hs_ex_on(10.0, 1000.0, c, t) if comp == 1 else L.hs_ey_on(10.0, 1000.0, c, s_))
                if exact < 1e-20:
                    continue  # Ey across the wire: 0
                for method in ("top", "far", "window"):
                    row = checker.curve(comp, 1 if comp == 3 else 3, 1000.0, angle, [100.0, 10.0], [1e-3], [t],
                                        methods=[method])[0]
                    if row["value_err"] > checker.TRUSTED:
                        continue
                    worst = max(worst, abs(row["value"] / exact - 1.0))
                    compared += 1
    print("1 mm of 100 over 10 ohm-m against the 10 ohm-m half-space (Hz, Ex, Ey): %d values, %.2e" % (
        compared, worst))
