"""Transients of a grounded point dipole over a layered earth, computed
without the forward computation's code: closed forms of the half-space, the
wavenumber integral of the field less the top layer's (or the basement's)
half-space by quadrature with extrapolation, its small-wavenumber (far-field)
expansion, all in the Laplace domain and inverted by a fixed Talbot contour.

Arrangement: an x-directed electric dipole of unit moment (1 A*m) on the
surface, the receiver at (r cos phi, r sin phi) on the surface, z up,
quasi-static (no displacement currents, the air an insulator).

Laplace-domain fields (s the Laplace variable, k_j^2 = s mu0 / rho_j,
u_j = sqrt(lambda^2 + k_j^2)), with the surface admittance Y (TE) and
impedance Z (TM) of the layers by the usual recursion from the basement up:

  Hz(s) = sin(phi) / (2 pi) int lambda^2 / (lambda + Y) J1(lambda r) dlambda
  Ex(s) = -1 / (4 pi) int lambda [(Z + E) J0 - cos(2 phi) (Z - E) J2] dlambda
  Ey(s) = sin(2 phi) / (4 pi) int lambda (Z - E) J2 dlambda,
  E = s mu0 / (lambda + Y)

Time domain: dBz/dt as the forward computation shows it (the step-off's,
positive over a half-space at phi = 90 degrees) is mu0 L^-1[Hz(s)]; the
step-on field is L^-1[F(s) / s]; the step-off Hz is Hz(0) less the step-on.
"""

import math

import mpmath
import numpy as np
from scipy import special

MU0 = 4.0e-7 * math.pi
SQRT_PI = math.sqrt(math.pi)

# ---------------------------------------------------------------------------
# Closed forms of the half-space (time domain), to 30 digits.

mpmath.mp.dps = 30


def induction_number(rho, r, t):
    return r * math.sqrt(MU0 / (4.0 * rho * t))


def hs_rate(rho, r, sinphi, t):
    """dBz/dt of the step-off (T/s per A*m), the forward computation's sign."""
    u = mpmath.mpf(r) * mpmath.sqrt(mpmath.mpf(MU0) / (4 * mpmath.mpf(rho) * mpmath.mpf(t)))
    if u < 0.5:
        # 3 erf(u) - 2/sqrt(pi) u (3 + 2 u^2) exp(-u^2) cancels: its series.
        g = mpmath.mpf(0)
        for n in range(2, 40):
            g += (-1) ** n * 4 * n * (n - 1) * u ** (2 * n + 1) / (mpmath.factorial(n) * (2 * n + 1))
        g *= 2 / mpmath.sqrt(mpmath.pi)
    else:
        g = 3 * mpmath.erf(u) - 2 / mpmath.sqrt(mpmath.pi) * u * (3 + 2 * u * u) * mpmath.exp(-u * u)
    return float(mpmath.mpf(rho) * sinphi / (2 * mpmath.pi * mpmath.mpf(r) ** 4) * g)


def hs_step_off(rho, r, sinphi, t):
    """Hz after the current is switched off (A/m per A*m)."""
    u = mpmath.mpf(r) * mpmath.sqrt(mpmath.mpf(MU0) / (4 * mpmath.mpf(rho) * mpmath.mpf(t)))
    h0 = mpmath.mpf(sinphi) / (4 * mpmath.pi * mpmath.mpf(r) ** 2)
    if u < 0.5:
        # (1 - 3/(2u^2)) erf(u) + 3 exp(-u^2) / (sqrt(pi) u), by its series
        # 2/sqrt(pi) sum (-1)^n c_n u^(2n+1) with the terms to u^1 cancelled.
        g = mpmath.mpf(0)
        for n in range(1, 40):
            a = (-1) ** n / (mpmath.factorial(n) * (2 * n + 1))  # erf
            b = -mpmath.mpf(3) / 2 * (-1) ** (n + 1) / (mpmath.factorial(n + 1) * (2 * n + 3))  # -3/(2u^2) erf
            c = mpmath.mpf(3) / 2 * (-1) ** (n + 1) / mpmath.factorial(n + 1)  # 3 e^-u^2 / (sqrt(pi) u)
            g += (a + b + c) * u ** (2 * n + 1)
        g *= 2 / mpmath.sqrt(mpmath.pi)
    else:
        g = (1 - 3 / (2 * u * u)) * mpmath.erf(u) + 3 * mpmath.exp(-u * u) / (mpmath.sqrt(mpmath.pi) * u)
    return float(h0 * g)


def hs_step_on(rho, r, sinphi, t):
    """Hz after the current is switched on (A/m per A*m)."""
    u = mpmath.mpf(r) * mpmath.sqrt(mpmath.mpf(MU0) / (4 * mpmath.mpf(rho) * mpmath.mpf(t)))
    h0 = mpmath.mpf(sinphi) / (4 * mpmath.pi * mpmath.mpf(r) ** 2)
    if u < 0.5:
        return float(h0) - hs_step_off(rho, r, sinphi, t)
    # 1 - (1 - 3/(2u^2)) erf(u) - 3 exp(-u^2) / (sqrt(pi) u), with 1 - erf
    # as erfc: at early times (u up to 1e15 and more) the field is the
    # 3/(2u^2) that the plain form loses in 1 - erf(u).
    g = mpmath.erfc(u) + 3 / (2 * u * u) * mpmath.erf(u) - 3 * mpmath.exp(-u * u) / (mpmath.sqrt(mpmath.pi) * u)
    return float(h0 * g)


def hs_ex_on(rho, r, cosphi, t):
    """Ex after the current is switched on (V/m per A*m)."""
    u = mpmath.mpf(r) * mpmath.sqrt(mpmath.mpf(MU0) / (4 * mpmath.mpf(rho) * mpmath.mpf(t)))
    c = mpmath.mpf(cosphi)
    g = 3 * c * c - 2 + mpmath.erfc(u) + 2 / mpmath.sqrt(mpmath.pi) * u * mpmath.exp(-u * u)
    return float(mpmath.mpf(rho) / (2 * mpmath.pi * mpmath.mpf(r) ** 3) * g)


def hs_ey_on(rho, r, cosphi, sinphi):
    return 3.0 * rho * cosphi * sinphi / (2.0 * math.pi * r ** 3)


def hs_hz_laplace(rho, r, sinphi, s):
    """Hz(s) of the half-space less its direct-current value (A/m per A*m),
    for the inversion's own test: sin(phi) / (2 pi k^2 r^4) [3 - (3 + 3kr +
    k^2 r^2) e^(-kr)] - sin(phi) / (4 pi r^2), by its series where kr is
    small."""
    k = np.sqrt(s * MU0 / rho)
    x = k * r
    big = sinphi / (2.0 * math.pi * k * k * r ** 4) * (3.0 - (3.0 + 3.0 * x + x * x) * np.exp(-x)) - sinphi / (
        4.0 * math.pi * r * r)
    # 3 - (3 + 3x + x^2) e^-x = -sum (-1)^n (n-1)(n-3) x^n / n!, n >= 2; less x^2 / 2.
    small = np.zeros_like(x)
    term = np.ones_like(x)
    for n in range(1, 40):
        term = term * (-x) / n
        if n >= 3:
            small = small - (n - 1) * (n - 3) * term
    small = sinphi / (2.0 * math.pi * r ** 2) * small / (x * x)
    return np.where(np.abs(x) < 1.0, small, big)


# ---------------------------------------------------------------------------
# The fixed Talbot contour (Abate and Valko): f(t) from F at M nodes.

def talbot_nodes(t, m):
    theta = np.arange(m) * math.pi / m
    rt = 2.0 * m / (5.0 * t)
    s = np.empty(m, dtype=complex)
    w = np.empty(m, dtype=complex)
    s[0] = rt
    w[0] = 0.5 * math.exp(rt * t)
    th = theta[1:]
    cot = 1.0 / np.tan(th)
    s[1:] = rt * th * (cot + 1j)
    sigma = th + (th * cot - 1.0) * cot
    w[1:] = np.exp(t * s[1:]) * (1.0 + 1j * sigma)
    return s, w * rt / m


def talbot(values, weights):
    """f(t) = sum Re(w F) (F of a real function at the upper nodes)."""
    return float(np.real(np.sum(weights * values)))


# ---------------------------------------------------------------------------
# The layers' kernels.

class Model:
    def __init__(self, rho, thick):
        self.rho = np.asarray(rho, dtype=float)
        self.thick = np.asarray(list(thick) + [0.0] * (len(rho) - 1 - len(thick)), dtype=float)[: len(rho) - 1]
        self.n = len(self.rho)

    def homogeneous(self):
        return bool(np.all(self.rho == self.rho[0]))


def kernels(model, lam, s, reference="top"):
    """G = 1/(lambda + Y) - 1/(lambda + u_ref) and dZ = Z - Z_ref for the
    lambda (1-D) and s (1-D) given, shape (len(s), len(lam)); the reference
    is the top layer's half-space or the basement's."""
    lam = lam[None, :]
    s = s[:, None]
    rho, h, n = model.rho, model.thick, model.n
    u = [np.sqrt(lam * lam + s * (MU0 / rho[j])) for j in range(n)]
    if n == 1:
        z = np.zeros(np.broadcast(lam, s).shape, dtype=complex)
        return z, z
    y = u[n - 1]
    zz = u[n - 1] * rho[n - 1]
    for j in range(n - 2, 0, -1):
        e = np.exp(-2.0 * u[j] * h[j])
        rr = (u[j] - y) / (u[j] + y)
        y = u[j] * (1.0 - rr * e) / (1.0 + rr * e)
        zj = u[j] * rho[j]
        q = (zj - zz) / (zj + zz)
        zz = zj * (1.0 - q * e) / (1.0 + q * e)
    u1 = u[0]
    e = np.exp(-2.0 * u1 * h[0])
    rr = (u1 - y) / (u1 + y)
    dy = 2.0 * u1 * rr * e / (1.0 + rr * e)  # u1 - Y, small where the top hides the rest
    y1 = u1 - dy
    z1 = u1 * rho[0]
    q = (z1 - zz) / (z1 + zz)
    dz = -2.0 * z1 * q * e / (1.0 + q * e)  # Z - Z1
    if reference == "top":
        g = dy / ((lam + y1) * (lam + u1))
        return g, dz
    un = u[n - 1]
    kn2 = s * (MU0 / rho[n - 1])
    k12 = s * (MU0 / rho[0])
    # u_N - Y = (u_N - u1) + (u1 - Y), the first without cancellation.
    g = ((kn2 - k12) / (un + u1) + dy) / ((lam + y1) * (lam + un))
    dzn = dz + z1 - un * rho[n - 1]
    return g, dzn


# ---------------------------------------------------------------------------
# Quadrature over the wavenumber with extrapolation.

_GL = {}


def gauss_legendre(order):
    if order not in _GL:
        _GL[order] = np.polynomial.legendre.leggauss(order)
    return _GL[order]


def wynn_epsilon(partial):
    """The epsilon algorithm's estimate of the limit of the partial sums
    (axis 0), with the change of the estimate from the sums but the last."""
    def estimate(seq):
        e_prev = np.zeros_like(seq[1:])
        e_cur = seq
        best = seq[-1]
        col = 0
        with np.errstate(divide="ignore", invalid="ignore", over="ignore"):
            while e_cur.shape[0] > 1:
                diff = e_cur[1:] - e_cur[:-1]
                e_next = e_prev[: diff.shape[0]] + 1.0 / diff
                e_prev, e_cur = e_cur[1:], e_next
                col += 1
                if col % 2 == 0:
                    ok = np.isfinite(e_cur[-1])
                    best = np.where(ok, e_cur[-1], best)
        return best
    a = estimate(partial)
    b = estimate(partial[:-1]) if partial.shape[0] > 2 else partial[-1]
    return a, np.abs(a - b)


def bessel_integrals(model, s, r, reference="top", order=16, rtol=1e-12, max_panels=6000, electric=True):
    """For each s: I1 = int lam^2 G J1, I0 = int lam (dZ + s mu0 G) J0,
    I2 = int lam (dZ - s mu0 G) J2 (lam r). Returns (I, err, size) with I of
    shape (3, len(s)): err the extrapolation's last change, size the largest
    partial sum (the scale of the sums' rounding). Without electric only I1
    is computed (I0 and I2 are 0), and only it decides when to stop."""
    m = len(s)
    absk = np.sqrt(np.abs(s)[:, None] * MU0 / model.rho[None, :])
    depth = float(np.sum(model.thick)) if model.n > 1 else 0.0
    scales = [float(absk.min()), 1.0 / r]
    if depth > 0:
        scales.append(1.0 / depth)
    if model.n > 1:
        scales.append(1.0 / max(float(model.thick.min()), 1e-30))
    lo = 1e-4 * min(scales)
    half = math.pi / r
    # Log-spaced panels up to the first half period (ratio 1.25), then half
    # periods.
    edges = [0.0]
    x = lo
    while x < half:
        edges.append(x)
        x *= 1.25
    edges.append(half)
    xg, wg = gauss_legendre(order)

    def panels_integral(a, b):
        a = np.asarray(a)
        b = np.asarray(b)
        mid = 0.5 * (a + b)
        hw = 0.5 * (b - a)
        lam = (mid[:, None] + hw[:, None] * xg[None, :]).ravel()
        wts = (hw[:, None] * wg[None, :]).ravel()
        g, dz = kernels(model, lam, s, reference)
        lr = lam * r
        j1 = special.j1(lr)
        if electric:
            j0 = special.j0(lr)
            j2 = special.jv(2, lr)
        f1 = lam * lam * g * j1
        npan = len(a)
        out = np.zeros((3, m, npan), dtype=complex)
        out[0] = (f1 * wts[None, :]).reshape(m, npan, order).sum(axis=2)
        if electric:
            smg = (s[:, None] * MU0) * g
            f0 = lam * (dz + smg) * j0
            f2 = lam * (dz - smg) * j2
            out[1] = (f0 * wts[None, :]).reshape(m, npan, order).sum(axis=2)
            out[2] = (f2 * wts[None, :]).reshape(m, npan, order).sum(axis=2)
        return out

    e = np.asarray(edges)
    head = panels_integral(e[:-1], e[1:]).sum(axis=2)  # (3, m)
    # Half periods from there, in batches; the partial sums extrapolated.
    sums = [head]
    start = half
    batch = 16
    total = 0
    est = head
    err = np.full((3, m), np.inf)
    size = np.abs(head)
    converged = False
    while total < max_panels:
        a = start + half * np.arange(batch)
        parts = panels_integral(a, a + half)  # (3, m, batch)
        start += half * batch
        total += batch
        cum = sums[-1][:, :, None] + np.cumsum(parts, axis=2)
        for k in range(batch):
            sums.append(cum[:, :, k])
        size = np.maximum(size, np.abs(cum).max(axis=2))
        seq = np.array(sums[-40:])
        est, err = wynn_epsilon(seq)
        floor = 1e-15 * size
        tail = np.abs(parts[:, :, -8:]).max(axis=2)
        done = (err <= rtol * np.abs(est) + floor) | (tail <= 1e-17 * size)
        if np.all(done) and total >= 32:
            converged = True
            break
        if np.all(tail == 0.0):
            est = sums[-1]
            err = np.zeros_like(err)
            converged = True
            break
    if not converged:
        err = np.maximum(err, np.abs(est))  # no trust
    return est, err, size


def window_panels(r, c, w):
    """The panels of the windowed quadrature to c + 9 w: the first half
    period of J(lambda r) in log-spaced panels (the kernels' structure at
    small wavenumbers), then half periods."""
    half = math.pi / r
    panels = int(math.ceil((c + 9.0 * w) / half))
    return np.concatenate([[0.0], np.geomspace(1e-7 * half, half, 60), half * np.arange(2, panels + 1)])


def window_nodes(a, b, xg, wg, c, w):
    """The Gauss-Legendre nodes of the panels [a, b] and their weights times
    the window erfc((lambda - c) / w) / 2."""
    mid, hw = 0.5 * (a + b), 0.5 * (b - a)
    lam = (mid[:, None] + hw[:, None] * xg[None, :]).ravel()
    wts = (hw[:, None] * wg[None, :]).ravel() * 0.5 * special.erfc((lam - c) / w)
    return lam, wts


def windowed_integrals(model, s, r, cycles, order=24, max_panels=100000, needed=None):
    """I1, I0, I2 of bessel_integrals, each kernel taken times the smooth
    window erfc((lambda - c) / w) / 2, per node c = max(cycles / r, 10 |k|)
    (|k| of its most conductive layer), w = c / 6, and integrated to c + 9 w
    (Gauss-Legendre per half period). What the window leaves out is the
    Hankel transform of a function that is smooth on the scale w (w r >=
    cycles / 6), vanishes near lambda = 0 and falls off as the top layer's
    exp(-2 lambda h1): it falls faster than any power of 1 / (w r). Beyond c
    every kernel is far from its branch points (|k|), so the sums need not
    reach 1 / h1 however thin the top is. Nodes not needed (a mask) are left
    0. Returns the integrals, shape (3, len(s)), and their largest partial
    sums over the panels (the scale of their rounding), or None where a node
    needed takes more than max_panels half periods (early times far out,
    where |k| r is large: the far-field expansion holds there)."""
    half = math.pi / r
    xg, wg = gauss_legendre(order)
    out = np.zeros((3, len(s)), dtype=complex)
    size = np.zeros((3, len(s)))
    for j in range(len(s)):
        if needed is not None and not needed[j]:
            continue
        sj = s[j:j + 1]
        k = float(np.max(np.abs(np.sqrt(sj[0] * MU0 / model.rho))))
        c = max(cycles / r, 10.0 * k)
        w = c / 6.0
        if int(math.ceil((c + 9.0 * w) / half)) > max_panels:
            return None
        edges = window_panels(r, c, w)
        batch = 4000
        for b0 in range(0, len(edges) - 1, batch):
            b = edges[b0 + 1:b0 + batch + 1]
            lam, wts = window_nodes(edges[b0:b0 + len(b)], b, xg, wg, c, w)
            g, dz = kernels(model, lam, sj, "top")
            g, dz = g[0], dz[0]
            lr = lam * r
            smg = (sj[0] * MU0) * g
            terms = (lam * lam * g * special.j1(lr) * wts, lam * (dz + smg) * special.j0(lr) * wts,
                     lam * (dz - smg) * special.jv(2, lr) * wts)
            for q, term in enumerate(terms):
                partial = out[q, j] + np.cumsum(term.reshape(len(b), order).sum(axis=1))
                size[q, j] = max(size[q, j], float(np.max(np.abs(partial))))
                out[q, j] = partial[-1]
    return out, size


def direct_current(model, r, cosphi, sinphi, component, cycles=120.0, order=32):
    """The electric field's direct-current limit (the late step-on Ex or Ey,
    V/m per A*m): the surface potential of a point source (1 / (2 pi)) int
    T(lambda) J0(lambda r), T the layers' resistivity transform, less the
    top layer's half-space in closed form, differentiated for a dipole; the
    wavenumber integrals of the rest under the smooth window of
    windowed_integrals (c = cycles / r, w = c / 6)."""
    rho, h = model.rho, model.thick
    c = cycles / r
    w = c / 6.0
    edges = window_panels(r, c, w)
    xg, wg = gauss_legendre(order)
    lam, wts = window_nodes(edges[:-1], edges[1:], xg, wg, c, w)
    t = np.full_like(lam, rho[-1])
    for j in range(model.n - 2, -1, -1):
        th = np.tanh(lam * h[j])
        t = (t + rho[j] * th) / (1.0 + t * th / rho[j])
    d = (t - rho[0]) * wts
    z = lam * r
    g1 = -rho[0] / (2.0 * math.pi * r * r) - np.sum(d * lam * special.j1(z)) / (2.0 * math.pi)  # G'
    g2 = rho[0] / (math.pi * r ** 3) - np.sum(d * lam * lam * (special.j0(z) - special.j1(z) / z)) / (2.0 * math.pi)
    if component == 1:
        return sinphi * sinphi * g1 / r + cosphi * cosphi * g2
    return sinphi * cosphi * (g2 - g1 / r)


# ---------------------------------------------------------------------------
# Small-wavenumber (far-field) expansion: the kernels as power series in
# lambda, whose odd (Hz) and low powers (E) give exact powers of 1/r.

class Series:
    """A truncated power series in x (coefficients along axis 0)."""

    def __init__(self, c):
        self.c = np.asarray(c, dtype=complex)

    @property
    def n(self):
        return self.c.shape[0]

    def __add__(self, o):
        if isinstance(o, Series):
            return Series(self.c + o.c)
        c = self.c.copy()
        c[0] = c[0] + o
        return Series(c)

    __radd__ = __add__

    def __neg__(self):
        return Series(-self.c)

    def __sub__(self, o):
        return self + (-o)

    def __rsub__(self, o):
        return (-self) + o

    def __mul__(self, o):
        if not isinstance(o, Series):
            return Series(self.c * o)
        n = self.n
        c = np.zeros_like(self.c)
        for i in range(n):
            for j in range(n - i):
                c[i + j] = c[i + j] + self.c[i] * o.c[j]
        return Series(c)

    __rmul__ = __mul__

    def __truediv__(self, o):
        if not isinstance(o, Series):
            return Series(self.c / o)
        n = self.n
        c = np.zeros_like(self.c)
        for i in range(n):
            acc = self.c[i]
            for j in range(1, i + 1):
                acc = acc - o.c[j] * c[i - j]
            c[i] = acc / o.c[0]
        return Series(c)

    def __rtruediv__(self, o):
        one = np.zeros_like(self.c)
        one[0] = o
        return Series(one) / self

    def exp(self):
        n = self.n
        c = np.zeros_like(self.c)
        c[0] = np.exp(self.c[0])
        for i in range(1, n):
            acc = 0
            for j in range(1, i + 1):
                acc = acc + j * self.c[j] * c[i - j]
            c[i] = acc / i
        return Series(c)


def far_field(model, s, r, cosphi, sinphi, terms=6):
    """Hz, Ex, Ey (s-domain, per unit moment) from the expansion, with the
    size of the last term kept (its truncation), each shape (len(s),)."""
    n_x = terms + 1  # powers of lambda^2 for Y and Z
    rho, h, n = model.rho, model.thick, model.n
    ns = len(s)

    def u_series(j):
        k2 = s * MU0 / rho[j]
        k = np.sqrt(k2)
        c = np.zeros((n_x, ns), dtype=complex)
        for i in range(n_x):
            c[i] = float(special.binom(0.5, i)) * k / k2 ** i
        return Series(c)

    u = [u_series(j) for j in range(n)]
    y = u[n - 1]
    zz = u[n - 1] * rho[n - 1]
    for j in range(n - 2, -1, -1):
        e = (u[j] * (-2.0 * h[j])).exp()
        rr = (u[j] - y) / (u[j] + y)
        y = u[j] * ((1.0 - rr * e) / (1.0 + rr * e))
        zj = u[j] * rho[j]
        q = (zj - zz) / (zj + zz)
        zz = zj * ((1.0 - q * e) / (1.0 + q * e))
    # To series in lambda: even powers from x = lambda^2.
    nl = 2 * n_x
    yl = np.zeros((nl, ns), dtype=complex)
    zl = np.zeros((nl, ns), dtype=complex)
    yl[0::2] = y.c
    zl[0::2] = zz.c
    denom = Series(yl.copy())
    denom.c[1] = denom.c[1] + 1.0  # lambda + Y
    inv = 1.0 / denom
    # int lambda^mu J_nu(lambda r) = 2^mu Gamma((nu+mu+1)/2) / (r^(mu+1) Gamma((nu-mu+1)/2))
    def moment(mu, nu):
        return 2.0 ** mu * special.gamma((nu + mu + 1) / 2.0) * special.rgamma((nu - mu + 1) / 2.0) / r ** (mu + 1)

    hz_terms = []
    for p in range(nl - 2):  # kernel lambda^2 inv: lambda^(p+2)
        mu = p + 2
        w = moment(mu, 1)
        if w != 0.0:
            hz_terms.append(inv.c[p] * w)
    e_te = inv * (s * MU0)
    ex_terms, ey_terms = [], []
    cos2 = cosphi * cosphi - sinphi * sinphi
    sin2 = 2.0 * sinphi * cosphi
    for p in range(nl - 1):  # kernel lambda (Z + E): lambda^(p+1)
        mu = p + 1
        w0, w2 = moment(mu, 0), moment(mu, 2)
        tp, ep = zl[p], e_te.c[p]
        tx = -(1.0 / (4.0 * math.pi)) * ((tp + ep) * w0 - cos2 * (tp - ep) * w2)
        ty = (sin2 / (4.0 * math.pi)) * (tp - ep) * w2
        if w0 != 0.0 or w2 != 0.0:
            ex_terms.append(tx)
            ey_terms.append(ty)
    hz = sinphi / (2.0 * math.pi) * np.sum(hz_terms, axis=0)
    hz_last = abs(sinphi) / (2.0 * math.pi) * np.abs(hz_terms[-1])
    ex = np.sum(ex_terms, axis=0)
    ey = np.sum(ey_terms, axis=0)
    ex_last = np.abs(ex_terms[-1]) + np.abs(ex_terms[-2])
    ey_last = np.abs(ey_terms[-1]) + np.abs(ey_terms[-2])
    return (hz, hz_last), (ex, ex_last), (ey, ey_last)


def far_field_leak(model, s, r):
    """The expansion leaves out terms of order (1 + |k r|) exp(-r Re k) of
    every layer the field sees (relative to the field's direct-current
    size), each weakened by the layers above it (exp(-2 Re k h) each):
    their largest size at every node."""
    rho, h = model.rho, model.thick
    worst = np.zeros(len(s))
    att = np.ones(len(s))
    for j in range(model.n):
        k = np.sqrt(s * MU0 / rho[j])
        leak = att * np.abs(1.0 + k * r) * np.exp(-r * np.real(k))
        worst = np.maximum(worst, leak)
        if j < model.n - 1:
            att = att * np.exp(-2.0 * np.real(k) * h[j])
    return worst


# ---------------------------------------------------------------------------
# The Fourier inversion on the imaginary axis: late times.

def fourier_transforms(field, t, log_from=1.0e-5, max_panels=512):
    """For a causal f with Laplace transform F, from field(omega) = (F(i
    omega) - F(0), its error) at arrays of omega: the cosine transform
    (2/pi) int Re(.) cos(omega t) d omega (f at t) and the sine transform
    (2/pi) int Re(.) / omega sin(omega t) d omega (the step response at t,
    less F(0)), each with an error estimate. The analytic terms of F in s
    (i omega, -omega^2, ...) are imaginary or vanish at low frequencies here,
    so a late time's value, the small non-analytic remainder, keeps its
    digits (on a Laplace contour they cancel).
    In x = omega t: log-spaced panels (ratio 2, 8 points) from log_from to
    pi, then half periods (8 points) extrapolated by the epsilon algorithm."""
    xg, wg = gauss_legendre(8)
    edges = [log_from]
    while edges[-1] * 2.0 < math.pi:
        edges.append(edges[-1] * 2.0)
    edges.append(math.pi)
    a = np.asarray(edges[:-1])
    b = np.asarray(edges[1:])
    x = ((a + b)[:, None] / 2 + (b - a)[:, None] / 2 * xg[None, :]).ravel()
    w = ((b - a)[:, None] / 2 * wg[None, :]).ravel()
    g, ge = field(x / t)
    g = np.real(g)
    cos_sum = float(np.sum(w * g * np.cos(x))) / t
    sin_sum = float(np.sum(w * g / x * np.sin(x)))
    cos_err = float(np.sum(w * ge)) / t
    sin_err = float(np.sum(w * ge / x))
    start = math.pi
    batch = 8
    partial = [(cos_sum, sin_sum)]
    total = 0
    est = np.array([cos_sum, sin_sum])
    change = np.array([np.inf, np.inf])
    size = np.abs(est)
    while total < max_panels:
        lo = start + math.pi * np.arange(batch)
        x = (lo[:, None] + math.pi / 2 * (1 + xg[None, :])).ravel()
        w = np.tile(math.pi / 2 * wg, batch)
        g, ge = field(x / t)
        g = np.real(g)
        c = (w * g * np.cos(x)).reshape(batch, -1).sum(axis=1) / t
        s = (w * g / x * np.sin(x)).reshape(batch, -1).sum(axis=1)
        cos_err += float(np.sum(w * ge)) / t
        sin_err += float(np.sum(w * ge / x))
        cum_c = partial[-1][0] + np.cumsum(c)
        cum_s = partial[-1][1] + np.cumsum(s)
        partial.extend(zip(cum_c, cum_s))
        size = np.maximum(size, [np.abs(cum_c).max(), np.abs(cum_s).max()])
        start += math.pi * batch
        total += batch
        est, change = wynn_epsilon(np.array(partial[-40:]))
        if total >= 16 and np.all(change <= 1e-12 * np.abs(est) + 1e-15 * size):
            break
    k = 2.0 / math.pi
    return (k * est[0], k * (change[0] + cos_err + 1e-15 * size[0])), (k * est[1],
                                                                        k * (change[1] + sin_err + 1e-15 * size[1]))
