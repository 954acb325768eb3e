"""The quantities of the forward computation's curves, computed
independently (see layered.py), with how sure each is.

Per time of a curve: the field per unit moment (Hz: dBz/dt of the step-off,
T/s per A*m, signed; Ex, Ey: the magnitude of the step-on field, V/m per
A*m), the early and late apparent resistivities derived from dBz/dt by the
displays' definitions, and the all-time apparent resistivity (the
resistivity of the half-space whose step-on or step-off Hz, the smaller,
has the magnitude of the model's, searched over 1e-6 .. 1e10 ohm-m).

Each value carries an error estimate and the method that gave it. Methods,
tried in this order, the first whose estimate is within TRUSTED kept (else
the one with the smallest estimate, marked unsure):
  closed     a half-space (or layers all of one resistivity): closed form
  top        closed form of the top layer's half-space plus the wavenumber
             integral of the rest, by quadrature (Gauss-Legendre panels,
             half periods extrapolated by the epsilon algorithm) at the
             nodes of two fixed Talbot contours (18 and 24 nodes)
  far        the small-wavenumber expansion of the whole field (six terms),
             at the same nodes; holds far from the source against the
             depths the field reaches
  fourier    Hz: the whole field less its direct-current value (the top
             layer's half-space in closed form plus the quadrature of the
             rest, summed per frequency) on the imaginary axis, by the
             cosine (dBz/dt) and sine (step fields) integrals over the
             frequency, quadrature with extrapolation in half periods of
             omega t; holds the late times, whose values the Talbot sums
             cancel (its analytic terms do not reach them here)
  basement   the basement's half-space in closed form plus the integral of
             the rest (only on request)
  window     as top, the kernels times a smooth window that ends a few
             hundred half periods of the Bessel functions out (erfc, from
             WINDOW_CYCLES / r or ten times the node's largest |k| on): the
             sums need not reach 1 / h1 of a thin top, which top must at
             long offsets; estimate the two contours' difference plus the
             change with a window twice as wide and the rounding of its
             terms (only on request)
  late       the basement's half-space alone, late enough that the layers
             above no longer count (estimate LATE_DEPARTURE sqrt(tau / t))
"""

import math

import numpy as np

import layered as L

# The two Talbot contours: the value is the second's, and their difference
# part of its error estimate (it holds the contours' own error and the
# quadrature's rounding, which they amplify differently).
TALBOT_NODES = (18, 24)
# Changes whenever a value the checker gives may change: a sweep's cache of
# values made by another version is not used.
VERSION = "3"
# An estimate below this part of the value: trusted to 1e-3 with a margin
# (the estimates were found up to three times short of the error).
TRUSTED = 1.0e-4
# An estimate below this decides a verdict at the tolerances below (1 % and
# more): the value is good to a few parts in 1e3.
DECIDES = 1.0e-3
# The basement's half-space departs from a layered model's late field by
# about sqrt(tau / t) (measured up to twice that: 0.1 / 10000 / 668 ohm-m
# at 5980 m, 3.9 % at 1000 s where sqrt(tau / t) is 1.9 %); its estimate
# is this many times that.
LATE_DEPARTURE = 5.0
# The Fourier integrals are tried at times whose basement induction number
# is below this (late times; elsewhere the Talbot contours hold).
FOURIER_BELOW = 0.3
# Relative rounding of the quadrature's sums (of their largest partial sum).
ROUNDING = 1.0e-14

# The smooth window of the window method: where it starts, in half periods
# times pi (c r), at least.
WINDOW_CYCLES = 120.0
WINDOW_NEGLIGIBLE = 1.0e-30

LATE_CONSTANT = (L.MU0 ** 2.5 / (60.0 * math.sqrt(math.pi))) ** (2.0 / 3.0)

TOLERANCE = {"value_hz": 0.01, "value_e": 0.015, "early": 0.01, "late": 0.01, "alltime": 0.02}


def curve_times(first, last):
    """The forward computation's time grid for a range (32-bit, ten a
    decade, from the decade below the first to the one above the last)."""
    f32 = np.float32
    lo = math.trunc(float(np.log10(f32(abs(f32(first)) * f32(1.001))))) - 1
    hi = math.trunc(float(np.log10(f32(abs(f32(last)) * f32(0.999))))) + 1
    n = 10 * (hi - lo) + 2
    t0 = f32(10.0 ** lo)
    step = float(f32(1.2589254))
    return [float(f32(step ** i * float(t0))) for i in range(n)]


def late_tau(model):
    """The time after which the layers above the basement no longer count:
    max(mu0 H^2 / rho_min, mu0 rho_N S^2), H and S the thickness and
    conductance of the layers above the basement, rho_min the least
    resistivity of all the layers, the basement's too (a conductive
    basement sees a thin resistive top until its own diffusion depth is far
    beyond the top's thickness)."""
    if model.n < 2:
        return 0.0
    h = float(np.sum(model.thick))
    rho_min = float(np.min(model.rho))
    cond = float(np.sum(model.thick / model.rho[:-1]))
    return max(L.MU0 * h * h / rho_min, L.MU0 * model.rho[-1] * cond * cond)


class Point:
    __slots__ = ("value", "err", "method", "on", "off", "step_err")

    def __init__(self):
        self.value = math.nan
        self.err = math.inf
        self.method = ""
        self.on = math.nan
        self.off = math.nan
        self.step_err = math.inf


def _nodes(t):
    (s1, w1), (s2, w2) = (L.talbot_nodes(t, m) for m in TALBOT_NODES)
    n1 = len(s1)
    return np.concatenate([s1, s2]), (slice(0, n1), w1), (slice(n1, None), w2)


def _invert(f, first, second, extra=None):
    """The inverse by both contours: value, error estimate (their
    difference plus what extra, a size per node, amounts to through the
    second's weights)."""
    v1 = L.talbot(f[first[0]], first[1])
    v2 = L.talbot(f[second[0]], second[1])
    err = abs(v1 - v2)
    if extra is not None:
        err += float(np.sum(np.abs(second[1]) * extra[second[0]]))
    return v2, err


def _from_integrals(method, top, r, t, s, first, second, cosphi, sinphi, component, need_steps, ints, errs):
    """The field from the integrals I1, I0, I2 of the kernels less the
    half-space of resistivity top (at the nodes of both contours) and a
    size of each one's error per node."""
    i1, i0, i2 = ints
    e1, e0, e2 = errs
    out = Point()
    out.method = method
    if component == 3:
        f = sinphi / (2.0 * math.pi) * i1
        fe = abs(sinphi) / (2.0 * math.pi) * e1
        rate, rate_err = _invert(f, first, second, fe)
        out.value = L.hs_rate(top, r, sinphi, t) + L.MU0 * rate
        out.err = L.MU0 * rate_err
        if need_steps:
            on, out.step_err = _invert(f / s, first, second, fe / np.abs(s))
            out.on = L.hs_step_on(top, r, sinphi, t) + on
            out.off = L.hs_step_off(top, r, sinphi, t) - on
        return out
    cos2 = cosphi * cosphi - sinphi * sinphi
    sin2 = 2.0 * sinphi * cosphi
    if component == 1:
        f = -(1.0 / (4.0 * math.pi)) * (i0 - cos2 * i2)
        fe = (1.0 / (4.0 * math.pi)) * (e0 + abs(cos2) * e2)
        closed = L.hs_ex_on(top, r, cosphi, t)
    else:
        f = sin2 / (4.0 * math.pi) * i2
        fe = abs(sin2) / (4.0 * math.pi) * e2
        closed = L.hs_ey_on(top, r, cosphi, sinphi)
    v, out.err = _invert(f / s, first, second, fe / np.abs(s))
    out.value = closed + v
    return out


def _quadrature(model, r, t, reference, cosphi, sinphi, component, need_steps):
    s, first, second = _nodes(t)
    ints, err, size = L.bessel_integrals(model, s, r, reference, electric=component != 3)
    top = model.rho[0] if reference == "top" else model.rho[-1]
    return _from_integrals(reference, top, r, t, s, first, second, cosphi, sinphi, component, need_steps, ints,
                           err + ROUNDING * size)


def _window(model, r, t, cosphi, sinphi, component, need_steps):
    s, first, second = _nodes(t)
    # Nodes whose exp(s t) is below WINDOW_NEGLIGIBLE add nothing the
    # value holds (their kernels, the departure from the top's half-space,
    # vanish as |s| grows): left out, as the largest |k| they have would
    # set the window far out.
    needed = np.abs(np.exp(s * t)) >= WINDOW_NEGLIGIBLE
    narrow = L.windowed_integrals(model, s, r, WINDOW_CYCLES, needed=needed)
    wide = L.windowed_integrals(model, s, r, 2.0 * WINDOW_CYCLES, needed=needed)
    if narrow is None or wide is None:
        return None
    (ints, size), (other, other_size) = narrow, wide
    return _from_integrals("window", model.rho[0], r, t, s, first, second, cosphi, sinphi, component, need_steps,
                           ints, np.abs(other - ints) + ROUNDING * np.maximum(size, other_size))


def _far(model, r, t, cosphi, sinphi, component, need_steps):
    s, first, second = _nodes(t)
    (hz, hz_last), (ex, ex_last), (ey, ey_last) = L.far_field(model, s, r, cosphi, sinphi)
    leak = L.far_field_leak(model, s, r)
    out = Point()
    out.method = "far"
    if component == 3:
        h0 = sinphi / (4.0 * math.pi * r * r)
        left = hz_last + 2.0 * abs(h0) * leak
        v, e = _invert(hz, first, second, left)
        out.value, out.err = L.MU0 * v, L.MU0 * e
        if need_steps:
            out.on, out.step_err = _invert(hz / s, first, second, left / np.abs(s))
            out.off = h0 - out.on
        return out
    f, last = (ex, ex_last) if component == 1 else (ey, ey_last)
    scale = model.rho.max() / (2.0 * math.pi * r ** 3)
    out.value, out.err = _invert(f / s, first, second, (last + scale * leak) / np.abs(s))
    return out


def _fourier(model, r, t, cosphi, sinphi, component, need_steps):
    """Hz: the basement's half-space in closed form plus the Fourier
    integrals of the rest (the top layer's half-space in closed form and the
    quadrature of the rest, less the basement's half-space, summed at each
    frequency). Its real part falls off at high frequencies (the half-spaces'
    1 / s terms are imaginary there), and at late times the basement's
    closed form is nearly the whole value."""
    if component != 3:
        return None
    rho1, rhon = model.rho[0], model.rho[-1]

    def field(omega):
        s = 1j * omega
        ints, err, size = L.bessel_integrals(model, s, r, "top", electric=False)
        w = (L.hs_hz_laplace(rho1, r, sinphi, s) - L.hs_hz_laplace(rhon, r, sinphi, s)
             + sinphi / (2.0 * math.pi) * ints[0])
        return w, abs(sinphi) / (2.0 * math.pi) * (err[0] + ROUNDING * size[0])

    (c, ce), (sn, se) = L.fourier_transforms(field, t)
    out = Point()
    out.method = "fourier"
    out.value = L.hs_rate(rhon, r, sinphi, t) + L.MU0 * c
    out.err = L.MU0 * ce
    if need_steps:
        out.off = L.hs_step_off(rhon, r, sinphi, t) - sn
        out.on = L.hs_step_on(rhon, r, sinphi, t) + sn
        out.step_err = se
    return out


def _late(model, r, t, cosphi, sinphi, component, need_steps):
    out = Point()
    out.method = "late"
    rho = model.rho[-1]
    dep = LATE_DEPARTURE * math.sqrt(late_tau(model) / t)
    if component == 3:
        out.value = L.hs_rate(rho, r, sinphi, t)
        out.err = dep * abs(out.value)
        if need_steps:
            out.on = L.hs_step_on(rho, r, sinphi, t)
            out.off = L.hs_step_off(rho, r, sinphi, t)
            out.step_err = dep * min(abs(out.on), abs(out.off))
        return out
    return None  # the electric field's late value is the layers' direct current: no closed form


def _closed(model, r, t, cosphi, sinphi, component, need_steps):
    out = Point()
    out.method = "closed"
    rho = model.rho[0]
    out.err = 0.0
    if component == 3:
        out.value = L.hs_rate(rho, r, sinphi, t)
        if need_steps:
            out.on = L.hs_step_on(rho, r, sinphi, t)
            out.off = L.hs_step_off(rho, r, sinphi, t)
            out.step_err = 0.0
    elif component == 1:
        out.value = L.hs_ex_on(rho, r, cosphi, t)
    else:
        out.value = L.hs_ey_on(rho, r, cosphi, sinphi)
    return out


def _relative(p, steps):
    if steps:
        target = min(abs(p.on), abs(p.off))
        e = p.step_err / target if target > 0 else math.inf
        return max(p.err / abs(p.value) if p.value != 0 else math.inf, e)
    if p.value == 0.0:
        return 0.0 if p.err == 0.0 else math.inf
    return p.err / abs(p.value)


def field_point(model, r, angle_deg, t, component, need_steps=False, methods=None):
    """The field (and step fields) at one time, by the first method that
    holds it."""
    phi = math.radians(angle_deg)
    cosphi, sinphi = math.cos(phi), math.sin(phi)
    if abs(cosphi) < 1e-12:
        cosphi = 0.0
    if abs(sinphi) < 1e-12:
        sinphi = 0.0
    if model.n == 1 or model.homogeneous():
        return _closed(model, r, t, cosphi, sinphi, component, need_steps)
    tried = []
    order = methods or ["late", "far", "top", "fourier"]
    for m in order:
        if m == "late":
            if component != 3 or LATE_DEPARTURE * math.sqrt(late_tau(model) / t) > TRUSTED:
                continue
            p = _late(model, r, t, cosphi, sinphi, component, need_steps)
        elif m == "far":
            p = _far(model, r, t, cosphi, sinphi, component, need_steps)
        elif m == "top":
            p = _quadrature(model, r, t, "top", cosphi, sinphi, component, need_steps)
        elif m == "fourier":
            if methods is None and L.induction_number(model.rho[-1], r, t) > FOURIER_BELOW:
                continue
            p = _fourier(model, r, t, cosphi, sinphi, component, need_steps)
        elif m == "window":
            p = _window(model, r, t, cosphi, sinphi, component, need_steps)
        elif m == "basement":
            if component != 3:
                continue
            p = _quadrature(model, r, t, "basement", cosphi, sinphi, component, need_steps)
        else:
            raise ValueError(m)
        if p is None or not math.isfinite(p.value):
            continue
        tried.append(p)
        if _relative(p, need_steps) <= TRUSTED:
            return p
    if not tried:
        return Point()
    return min(tried, key=lambda p: _relative(p, need_steps))


def alltime(r, sinphi, t, on, off):
    """The all-time apparent resistivity: the half-space whose step field,
    the smaller of the two in magnitude, matches; None where none does."""
    use_off = abs(off) <= abs(on)
    target = abs(off) if use_off else abs(on)
    sa = abs(sinphi)
    f = (lambda rho: L.hs_step_off(rho, r, sa, t)) if use_off else (lambda rho: L.hs_step_on(rho, r, sa, t))
    lo, hi = math.log(1e-6), math.log(1e10)
    flo, fhi = f(math.exp(lo)) - target, f(math.exp(hi)) - target
    if not (target > 0.0) or flo * fhi >= 0.0:
        return None
    rising = fhi > flo
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        if (f(math.exp(mid)) - target > 0.0) == rising:
            hi = mid
        else:
            lo = mid
        if hi - lo < 1e-10:
            break
    return math.exp(0.5 * (lo + hi))


def curve(component, display, r, angle_deg, rho, thick, times, methods=None):
    """Rows of the checker's values for a curve: per time a dict with
    value, early, late, alltime (None: no value exists; nan: not computed)
    and their relative error estimates and methods."""
    model = L.Model(rho, thick)
    sinphi = math.sin(math.radians(angle_deg))
    need_steps = component == 3 and display in (5, 6)
    rows = []
    for t in times:
        p = field_point(model, r, angle_deg, t, component, need_steps, methods)
        row = {"time": t, "method": p.method}
        v = p.value if component == 3 else abs(p.value)
        rel = _relative(p, False)
        row["value"], row["value_err"] = v, rel
        if component == 3 and display in (2, 4, 6) or component == 3 and display == 5:
            early = v * 2.0 * math.pi * r ** 4 / (3.0 * sinphi) if sinphi != 0 else math.nan
            a = abs(early)
            late = LATE_CONSTANT * (r ** 5 / (t ** 2.5 * a)) ** (2.0 / 3.0) if a > 0 else None
            row["early"], row["early_err"] = early, rel
            row["late"], row["late_err"] = late, rel * 2.0 / 3.0
        if need_steps:
            rho_a = alltime(r, sinphi, t, p.on, p.off) if math.isfinite(p.on) and math.isfinite(p.off) else None
            row["alltime"] = rho_a
            # The error of the step field carried to the resistivity matched.
            target = min(abs(p.on), abs(p.off))
            srel = p.step_err / target if target > 0 else math.inf
            if rho_a is not None and srel < 0.5:
                lo_on = p.on - math.copysign(p.step_err, p.on)
                lo_off = p.off - math.copysign(p.step_err, p.off)
                hi_on = p.on + math.copysign(p.step_err, p.on)
                hi_off = p.off + math.copysign(p.step_err, p.off)
                a1 = alltime(r, sinphi, t, lo_on, lo_off)
                a2 = alltime(r, sinphi, t, hi_on, hi_off)
                if a1 is None or a2 is None:
                    row["alltime_err"] = math.inf
                else:
                    row["alltime_err"] = max(abs(a1 / rho_a - 1), abs(a2 / rho_a - 1))
            else:
                row["alltime_err"] = srel if rho_a is not None else (0.0 if srel < 1e-3 else math.inf)
            row["step_method"] = p.method
        rows.append(row)
    return rows
