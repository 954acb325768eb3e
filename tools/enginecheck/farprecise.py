#!/usr/bin/python3
"""The electric step-on field far from the source by the small-wavenumber
expansion, in 40-digit arithmetic: the measure of the engine's own
expansion (engine/FIELDS.cpp FarFieldLaplace, TRANSFOR.cpp FarFieldCurveValue,
double precision, six terms, Talbot contours of 24 and 18 nodes) where it
draws a value, independent of its rounding and of its truncation.

    farprecise.py RHOS THICKS OFFSET ANGLE COMPONENT TIME...

RHOS and THICKS as the case lists have them ("1.057;0.02271;4512;0.142",
"0.0767;0.008409;124"), COMPONENT 1 (Ex) or 2 (Ey). Prints per time the
field (V/m per A*m, signed) with the series to lambda^13 on a contour of 40
nodes and to lambda^17 on one of 50: their difference is what the two
leave out. The expansion holds only where the terms e^(-r Re k) it leaves
out are small (the checker's far_field_leak): this measures its digits,
not where it holds."""
import sys

import mpmath as mp

mp.mp.dps = 40
MU0 = 4e-7 * mp.pi


def _mul(a, b):
    return [sum(a[i] * b[n - i] for i in range(n + 1)) for n in range(len(a))]


def _rec(a):
    b = [1 / a[0]]
    for n in range(1, len(a)):
        b.append(-sum(a[i] * b[n - i] for i in range(1, n + 1)) * b[0])
    return b


def _exp(a):
    c = [mp.exp(a[0])]
    for n in range(1, len(a)):
        c.append(sum(j * a[j] * c[n - j] for j in range(1, n + 1)) / n)
    return c


def field(rho, h, r, phi, s, component, terms):
    """The whole field at the Laplace frequency s from the expansion with
    the admittance to lambda^(2 (terms - 1))."""
    smu = s * MU0

    def useries(j):
        k2 = smu / rho[j]
        k = mp.sqrt(k2)
        return [mp.binomial(mp.mpf(1) / 2, i) * k / k2 ** i for i in range(terms)]

    n = len(rho)
    y = useries(n - 1)
    for j in range(n - 2, -1, -1):
        u = useries(j)
        e = _exp([-2 * h[j] * x for x in u])
        rr = _mul([u[i] - y[i] for i in range(terms)], _rec([u[i] + y[i] for i in range(terms)]))
        re = _mul(rr, e)
        one = [1] + [0] * (terms - 1)
        y = _mul(u, _mul([one[i] - re[i] for i in range(terms)], _rec([one[i] + re[i] for i in range(terms)])))
    d = [0] * (2 * terms)
    for i in range(terms):
        d[2 * i] = y[i]
    d[1] += 1
    inv = _rec(d)
    c, sn = mp.cos(phi), mp.sin(phi)
    cos2, sin2 = 2 * c * c - 1, 2 * c * sn

    def moment(mu, nu):
        return 2 ** mu * mp.gamma(mp.mpf(nu + mu + 1) / 2) * mp.rgamma(mp.mpf(nu - mu + 1) / 2) / r ** (mu + 1)

    out = 0
    for p in range(1, 2 * terms, 2):
        a = -smu * inv[p] / (4 * mp.pi)
        out += a * (moment(p + 1, 0) + cos2 * moment(p + 1, 2)) if component == 1 else sin2 * a * moment(p + 1, 2)
    return out


def step_on(f, t, m):
    """L^-1[f(s) / s] at t on the fixed Talbot contour of m nodes."""
    t = mp.mpf(t)
    c = mp.mpf(2 * m) / (5 * t)
    total = 0
    for k in range(m):
        if k == 0:
            s, w = c, mp.mpf(0.5)
        else:
            th = k * mp.pi / m
            cot = mp.cos(th) / mp.sin(th)
            s = c * th * (cot + 1j)
            w = 1 + 1j * (th + (th * cot - 1) * cot)
        total += (w * mp.exp(s * t) * f(s) / s * (c / m)).real
    return total


def main(argv):
    if len(argv) < 7:
        print(__doc__)
        return 2
    rho = [mp.mpf(x) for x in argv[1].split(";")]
    h = [mp.mpf(x) for x in argv[2].split(";")] if argv[2] not in ("", "-") else []
    r, phi, component = mp.mpf(argv[3]), mp.radians(mp.mpf(argv[4])), int(argv[5])
    for t in argv[6:]:
        a = step_on(lambda s: field(rho, h, r, phi, s, component, 7), t, 40)
        b = step_on(lambda s: field(rho, h, r, phi, s, component, 9), t, 50)
        print(t, mp.nstr(a, 12), mp.nstr(b, 12))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
