#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Reference data for the phase, group delay, impulse and step tests, computed independently of
# the C++ code. Writes views_reference_data.inc beside this script.
# Run with Debian's python3-scipy and python3-mpmath:
#   /usr/bin/python3 tests/analysis/gen_views_reference.py
#
# Sections come from scipy's own designs in sos form (butter, cheby1, ellip; every type; narrow
# elliptic bands of order 8 to 16 at small fractions of the Nyquist frequency). For each, on the
# three-level grid of a sweep up to fs / 2 (point i of level L at i * step_L, step_0 =
# fmax / 65536, each level ten times finer), at selected points:
#   - group delay: the sum of scipy.signal.group_delay over the sections, and the same sum
#     evaluated with mpmath at 40 digits from Re(z P'(z) / P(z));
#   - phase: the angle of scipy.signal.sosfreqz unwrapped along every point of the level, on a
#     fine grid: where a step of the level could hide a turn (its angle changes by more than
#     22.5 degrees, its delay times the step exceeds that, or a root on the circle lies in it),
#     the step is cut in halves until each part is resolved. And the same curve with its digits
#     from the 40-digit product of the sections (the unwrapped curve picks the multiple of 360
#     degrees, mpmath the value).
# scipy evaluates each polynomial at z on the circle as it stands, so for a narrow band near 0 Hz
# its terms of size 1 cancel down to 1e-4 or less: its delay there is off by up to 30 % (the
# 16th-order low pass) and its phase by up to 2e-8 degrees; the 40-digit values are exact for the stored double coefficients. The
# tests check both: the exact values everywhere, scipy's wherever scipy itself is within a tenth
# of the tolerance of them.
# A point is undefined where a root of a section lies within 1e-6 of e^jw (both tables hold NaN
# there, and the phase is unwrapped across it).
# Impulse and step: scipy.signal.sosfilt of a unit impulse and a unit step, as many samples as
# the time picture of 20 ms at 48 kHz over 910 columns runs (962), or 2403 for a 50 ms span.
# Not for the 16th-order low pass 48 Hz wide: the first section of its direct form II (the form
# of the generated code and the simulation) holds a state 2.3e5 times its input, whose rounding
# moves the step response by 1.2e-12 at sample 886 from sosfilt's transposed form.
import math
import os

import mpmath as mp
import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
FS = 48000.0
NYQ = FS / 2
POINTS = 65536
TOLERANCE = 1e-6
mp.mp.dps = 40


def design(kind, order, edges, btype, rp=0.5, rs=60.0):
    if kind == "butter":
        return signal.butter(order, edges, btype, fs=FS, output="sos")
    if kind == "cheby1":
        return signal.cheby1(order, rp, edges, btype, fs=FS, output="sos")
    return signal.ellip(order, rp, rs, edges, btype, fs=FS, output="sos")


# (name, sos, band edges in Hz, whether its impulse and step are written)
CASCADES = [
    ("ButterworthLowPass5", design("butter", 5, 3000.0, "lowpass"), [3000.0], True),
    ("ButterworthHighPass4", design("butter", 4, 2000.0, "highpass"), [2000.0], True),
    ("ButterworthBandPass3", design("butter", 3, [1000.0, 4000.0], "bandpass"),
     [1000.0, 4000.0], True),
    ("ButterworthBandStop4", design("butter", 4, [2000.0, 6000.0], "bandstop"),
     [2000.0, 6000.0], True),
    ("ChebyshevLowPass6", design("cheby1", 6, 5000.0, "lowpass"), [5000.0], True),
    ("ChebyshevHighPass5", design("cheby1", 5, 8000.0, "highpass", rp=1.0), [8000.0], True),
    ("ChebyshevBandPass4", design("cheby1", 4, [3000.0, 5000.0], "bandpass"),
     [3000.0, 5000.0], True),
    ("ChebyshevBandStop3", design("cheby1", 3, [6000.0, 9000.0], "bandstop", rp=1.0),
     [6000.0, 9000.0], True),
    ("EllipticLowPass7", design("ellip", 7, 4000.0, "lowpass"), [4000.0], True),
    ("EllipticHighPass6", design("ellip", 6, 10000.0, "highpass", rp=0.1, rs=70.0), [10000.0],
     True),
    ("EllipticBandPass5", design("ellip", 5, [2000.0, 3000.0], "bandpass"), [2000.0, 3000.0],
     True),
    ("EllipticBandStop4", design("ellip", 4, [10000.0, 12000.0], "bandstop", rp=1.0, rs=50.0),
     [10000.0, 12000.0], True),
    # Narrow elliptic bands: the expanded direct form of these has no correct digit left.
    ("NarrowEllipticBandPass8", design("ellip", 8, [120.0, 144.0], "bandpass", rs=80.0),
     [120.0, 144.0], True),
    ("NarrowEllipticLowPass16", design("ellip", 16, 48.0, "lowpass", rp=0.1, rs=100.0), [48.0],
     False),
    ("NarrowEllipticLowPass12", design("ellip", 12, 120.0, "lowpass", rs=90.0), [120.0], False),
    ("NarrowEllipticBandStop10", design("ellip", 10, [240.0, 245.0], "bandstop"),
     [240.0, 245.0], False),
    ("NarrowEllipticHighPass12", design("ellip", 12, 23880.0, "highpass", rs=80.0), [23880.0],
     False),
    ("NarrowEllipticBandPass16", design("ellip", 16, [480.0, 500.0], "bandpass", rp=0.1,
                                        rs=90.0), [480.0, 500.0], False),
]

TIME_SHORT = 962  # samples of a 20 ms span at 48 kHz over 910 columns
TIME_LONG = 2403  # a 50 ms span over 910 columns: the samples of columns 0 .. 910


def fmt(v):
    v = float(v)
    if math.isnan(v):
        return "kU"
    return repr(v)


def level_steps():
    step = NYQ / POINTS
    steps = []
    for _ in range(3):
        steps.append(step)
        step = step / 10.0
    return steps


def angle(i, step):
    # As the C++ sweep forms it: pi * f / (fs / 2) with f = i * step.
    return math.pi * (i * step) / NYQ


def roots_of(sos):
    roots = []
    for row in sos:
        for poly in (row[:3], row[3:]):
            roots.extend(np.roots(poly))
    return [complex(r) for r in roots]


def undefined_mask(w, roots):
    near = [r for r in roots if abs(1.0 - abs(r)) <= TOLERANCE]
    mask = np.zeros(len(w), dtype=bool)
    e = np.exp(1j * w)
    for r in near:
        mask |= np.abs(e - r) <= TOLERANCE
    return mask


def selected_points(step, edges, roots):
    picks = set(range(0, POINTS, 1024))
    picks.add(POINTS - 1)
    for k in range(64):
        picks.add(min(POINTS - 1, int(round(math.exp(k * math.log(POINTS - 1) / 63)))))
    for f in edges:
        centre = f / step
        for d in (0, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000):
            for i in (int(math.floor(centre)) - d, int(math.ceil(centre)) + d):
                if 0 <= i < POINTS:
                    picks.add(i)
    # Both neighbours of every root on the circle: the delay there must be finite, no spike.
    for r in roots:
        if abs(1.0 - abs(r)) <= TOLERANCE and r.imag >= 0:
            centre = abs(math.atan2(r.imag, r.real)) * NYQ / math.pi / step
            for i in (int(math.floor(centre)) - 1, int(math.floor(centre)),
                      int(math.ceil(centre)), int(math.ceil(centre)) + 1):
                if 0 <= i < POINTS:
                    picks.add(i)
    return sorted(picks)


def exact_delay(sos, w):
    z = mp.exp(-1j * mp.mpf(w))
    total = mp.mpf(0)
    for row in sos:
        for poly, sign in ((row[:3], 1), (row[3:], -1)):
            p0, p1, p2 = (mp.mpf(float(c)) for c in poly)
            value = p0 + p1 * z + p2 * z * z
            ramp = p1 * z + 2 * p2 * z * z
            total += sign * mp.re(ramp / value)
    return float(total)


def exact_angle(sos, w):
    z = mp.exp(-1j * mp.mpf(w))
    h = mp.mpc(1)
    for row in sos:
        b0, b1, b2, a0, a1, a2 = (mp.mpf(float(c)) for c in row)
        h *= (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z)
    return mp.arg(h)


def wrap(d):
    return (d + math.pi) % (2 * math.pi) - math.pi


def response_angle(sos, w):
    _, h = signal.sosfreqz(sos, worN=np.array([w]))
    return float(np.angle(h[0]))


def response_delay(sos, w):
    total = 0.0
    with np.errstate(all="ignore"):
        for row in sos:
            total += signal.group_delay((row[:3], row[3:]), w=[w])[1][0]
    return total


def gap_around(w, roots):
    """The interval of undefined frequencies around w (w itself undefined), widened a little."""
    lo = hi = w
    for r in roots:
        if abs(1.0 - abs(r)) > TOLERANCE:
            continue
        theta = abs(math.atan2(r.imag, r.real))
        half = 2 * math.asin(min(1.0, math.sqrt((TOLERANCE ** 2 - (1 - abs(r)) ** 2)
                                                 / (4 * abs(r)))))
        if theta - half <= hi and theta + half >= lo:
            lo = min(lo, theta - half)
            hi = max(hi, theta + half)
    return lo - 1e-12, hi + 1e-12


def resolved(d, turn, roots, w0, w1):
    return abs(d) < math.pi / 8 and turn < math.pi / 8 and not root_between(roots, w0, w1)


def fine_increment(sos, roots, w0, w1, a0, a1, t0, t1, depth=0):
    """The unwrapped change of the angle from w0 to w1 (angles a, delays t at both ends) on a
    grid fine enough to resolve it."""
    d = wrap(a1 - a0)
    if depth > 48 or resolved(d, max(abs(t0), abs(t1)) * (w1 - w0), roots, w0, w1):
        return d
    mid = 0.5 * (w0 + w1)
    if undefined_mask(np.array([mid]), roots)[0]:
        lo, hi = gap_around(mid, roots)
        if lo <= w0 or hi >= w1:
            return d  # the gap fills the step: nearest, as the unwrapping of the level
        alo, ahi = response_angle(sos, lo), response_angle(sos, hi)
        tlo, thi = response_delay(sos, lo), response_delay(sos, hi)
        return (fine_increment(sos, roots, w0, lo, a0, alo, t0, tlo, depth + 1) + wrap(ahi - alo)
                + fine_increment(sos, roots, hi, w1, ahi, a1, thi, t1, depth + 1))
    am, tm = response_angle(sos, mid), response_delay(sos, mid)
    return (fine_increment(sos, roots, w0, mid, a0, am, t0, tm, depth + 1)
            + fine_increment(sos, roots, mid, w1, am, a1, tm, t1, depth + 1))


def root_between(roots, w0, w1):
    for r in roots:
        if abs(1.0 - abs(r)) <= TOLERANCE:
            theta = abs(math.atan2(r.imag, r.real))
            if w0 < theta < w1:
                return True
    return False


def level_reference(sos, step, edges, roots):
    """Indices and the four values at the selected points of one level."""
    w_all = np.array([angle(i, step) for i in range(POINTS)])
    undefined = undefined_mask(w_all, roots)
    _, h = signal.sosfreqz(sos, worN=w_all)
    principal = np.angle(h)
    delay = np.zeros(POINTS)
    with np.errstate(all="ignore"):
        for row in sos:
            delay += signal.group_delay((row[:3], row[3:]), w=w_all)[1]
    defined_idx = np.nonzero(~undefined)[0]
    unwrapped = np.full(POINTS, np.nan)
    if len(defined_idx):
        value = principal[defined_idx[0]]
        unwrapped[defined_idx[0]] = value
        for a, b in zip(defined_idx[:-1], defined_idx[1:]):
            value += fine_increment(sos, roots, w_all[a], w_all[b], principal[a], principal[b],
                                    delay[a], delay[b])
            unwrapped[b] = value
    picks = selected_points(step, edges, roots)
    delay_scipy = np.zeros(len(picks))
    with np.errstate(all="ignore"):
        for row in sos:
            delay_scipy += signal.group_delay((row[:3], row[3:]), w=w_all[picks])[1]
    rows = []
    for k, i in enumerate(picks):
        w = w_all[i]
        if undefined[i]:
            rows.append((i, math.nan, math.nan, math.nan, math.nan))
            continue
        delay_exact = exact_delay(sos, w)
        principal = exact_angle(sos, w)
        turns = mp.nint((mp.mpf(unwrapped[i]) - principal) / (2 * mp.pi))
        phase_exact = float((principal + 2 * mp.pi * turns) * 180 / mp.pi)
        phase_scipy = unwrapped[i] * 180.0 / math.pi
        rows.append((i, delay_exact, delay_scipy[k], phase_exact, phase_scipy))
    return rows


def emit_values(lines, name, values, per_line=4):
    lines.append(f"inline const double {name}[] = {{")
    for k in range(0, len(values), per_line):
        lines.append("    " + " ".join(f"{fmt(v)}," for v in values[k:k + per_line]))
    lines.append("};")


def main():
    steps = level_steps()
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// Reference phase, group delay, impulse and step responses from scipy.signal and mpmath.",
        "// Generated by gen_views_reference.py; do not edit by hand.",
        "#pragma once",
        "",
        "#include \"engine/filter_types.h\"",
        "",
        "#include <limits>",
        "#include <ostream>",
        "",
        "// An undefined point: a root of a section within 1e-6 of e^jw.",
        "inline const double kU = std::numeric_limits<double>::quiet_NaN();",
        "",
        "// One selected point of a level of the sweep up to fs / 2.",
        "struct ViewReferencePoint",
        "{",
        "    int level;",
        "    int index;",
        "    double delayExact; // samples, 40-digit evaluation",
        "    double delayScipy; // samples, sum of scipy.signal.group_delay over the sections",
        "    double phaseExact; // degrees, unwrapped along the level, 40-digit value",
        "    double phaseScipy; // degrees, np.unwrap of the angle of scipy.signal.sosfreqz",
        "};",
        "",
        "struct ViewReferenceCascade",
        "{",
        "    const char* name;",
        "    int sections;",
        "    BIQUAD biquads[18];",
        "    const ViewReferencePoint* points;",
        "    int pointCount;",
        "    const double* impulse; // sosfilt of a unit impulse, nullptr when not written",
        "    const double* step; // sosfilt of a unit step",
        "};",
        "",
        "// Shows a cascade by its name in test output.",
        "inline void PrintTo(const ViewReferenceCascade& c, std::ostream* os)",
        "{",
        "    *os << c.name;",
        "}",
        "",
        f"inline constexpr double kViewReferenceFs = {fmt(FS)};",
        f"inline constexpr int kTimeShortSamples = {TIME_SHORT};",
        f"inline constexpr int kTimeLongSamples = {TIME_LONG};",
        "",
    ]
    table = []
    for name, sos, edges, timed in CASCADES:
        roots = roots_of(sos)
        lines.append(f"inline const ViewReferencePoint k{name}Points[] = {{")
        count = 0
        for level, step in enumerate(steps):
            for i, de, ds, pe, ps in level_reference(sos, step, edges, roots):
                lines.append(f"    {{ {level}, {i}, {fmt(de)}, {fmt(ds)}, {fmt(pe)}, {fmt(ps)} }},")
                count += 1
        lines.append("};")
        if timed:
            impulse = np.zeros(TIME_SHORT)
            impulse[0] = 1.0
            emit_values(lines, f"k{name}Impulse", signal.sosfilt(sos, impulse))
            emit_values(lines, f"k{name}Step", signal.sosfilt(sos, np.ones(TIME_SHORT)))
        table.append((name, sos, count, timed))
        print(f"{name}: {count} points")
    x = np.ones(TIME_LONG)
    lines.append(f"// The step response of the first cascade over {TIME_LONG} samples.")
    emit_values(lines, "kLongStep", signal.sosfilt(CASCADES[0][1], x))
    lines.append("")
    lines.append("inline const ViewReferenceCascade kViewReferenceCascades[] = {")
    for name, sos, count, timed in table:
        lines.append(f"    {{ \"{name}\", {len(sos)},")
        lines.append("        {")
        for b0, b1, b2, _, a1, a2 in sos:
            lines.append(f"            {{ {fmt(a1)}, {fmt(a2)}, {fmt(b0)}, {fmt(b1)}, {fmt(b2)} }},")
        lines.append("        },")
        impulse = f"k{name}Impulse" if timed else "nullptr"
        step = f"k{name}Step" if timed else "nullptr"
        lines.append(f"        k{name}Points, {count}, {impulse}, {step} }},")
    lines.append("};")
    lines.append("")
    out = os.path.join(HERE, "views_reference_data.inc")
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
