#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Reference data for the quantiser and the quantised responses, from a model of the rules built
# here independently of the C++ code, with scipy and numpy for the designs, responses and roots.
# Writes reference_data.inc beside this script.
# Run with Debian's python3-scipy:  /usr/bin/python3 tests/quant/gen_reference.py
#
# The model:
# - Rounding is half away from zero, done exactly on fractions: q = sign(v) floor(|v| + 1/2)
#   with v = Fraction(c) 2^F. (numpy.round rounds halves to even and is not used.)
# - Fixed point: q clamped to -2^(W-1) .. 2^(W-1) - 1, a clamped coefficient counts as
#   saturated; Q15 and Q31 take the smallest shift s in 0..7 at which nothing is clamped (F =
#   W-1-s), else s = 7 with the clamped ones counted; qW.F has no shift.
# - Q15 and Q31 are the formats of the Cortex-M kernels, which store -a1 and -a2: an a word q
#   and its negation must both fit, so a1 and a2 are clamped to -(2^(W-1) - 1) .. 2^(W-1) - 1
#   (a1 = -1.0 needs one more bit of shift than b0 = -1.0).
# - float32: numpy.float32 (round to nearest, ties to even); a value that becomes infinite is
#   saturated to +-FLT_MAX and counted.
# - Status: the stability triangle on exact fractions, |a2| < 1 and |a1| < 1 + a2 (stable),
#   equality in either (marginal), else unstable.
# - Pole radius: max |numpy.roots([1, a1, a2])|, checked against mpmath.polyroots at 50 digits
#   on the exact coefficients; where they differ by more than 1e-12 (a double root, where the
#   eigenvalue solver loses half its digits) the 50-digit value is kept.
# - Responses: scipy.signal.sosfreqz on the quantised sections, 20 log10 |H|; a zero magnitude
#   is given the sweep's floor, 20 log10(2.2250738585072e-308).
import math
import os
from fractions import Fraction

import mpmath
import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
FS = 48000.0
NYQ = FS / 2
FLOAT_MAX = float(np.finfo(np.float32).max)
MAGNITUDE_FLOOR = 2.2250738585072e-308
OVERFLOW_DB = 20.0 * math.log10(1e38)
POINTS = 65536

# Points of the three-level sweep at which responses are compared: (level, index).
SWEEP_POINTS = [(0, 0), (0, 1), (0, 100), (0, 1000), (0, 4096), (0, 8192), (0, 16384),
                (0, 32768), (0, 49152), (0, 60000), (1, 1), (1, 5000), (1, 30000), (1, 65535),
                (2, 1), (2, 7), (2, 30000), (2, 65535)]


def sos_rows(rows):
    """Rows b0 b1 b2 a1 a2 (a0 = 1) as scipy's sos layout."""
    return np.array([[b0, b1, b2, 1.0, a1, a2] for b0, b1, b2, a1, a2 in rows])


TWO = 2.0
LSB14 = 2.0 ** -14
LSB15 = 2.0 ** -15
LSB30 = 2.0 ** -30

# (name, format, sos). Scipy's own designs, then cascades built to hit the edges.
CASES = [
    ("ButterLowPass2At0p2Q15", "q15", signal.butter(2, 0.2, output="sos")),
    ("ButterLowPass4At0p001Q15", "q15", signal.butter(4, 0.001, output="sos")),
    ("Cheby1LowPass8At0p001Q15", "q15", signal.cheby1(8, 1.0, 0.001, output="sos")),
    ("EllipLowPass6Q16p14", "q16.14", signal.ellip(6, 0.5, 60.0, 0.2, output="sos")),
    ("EllipLowPass6Q31", "q31", signal.ellip(6, 0.5, 60.0, 0.2, output="sos")),
    ("EllipLowPass6Float32", "float32", signal.ellip(6, 0.5, 60.0, 0.2, output="sos")),
    ("EllipLowPass6Double", "double", signal.ellip(6, 0.5, 60.0, 0.2, output="sos")),
    ("ButterBandPass6Q31", "Q31", signal.butter(6, [0.2, 0.4], "bandpass", output="sos")),
    ("ButterBandPass16Q15", "q15", signal.butter(16, [0.1, 0.2], "bandpass", output="sos")),
    ("Cheby1HighPass5Q24p20", "q24.20", signal.cheby1(5, 0.5, 0.3, "highpass", output="sos")),
    # A numerator 1, 2, 1 holds exactly 2.0: Q15 needs s = 2 ...
    ("NumeratorTwoQ15", "q15", sos_rows([(0.25, 0.5, 0.25, -0.5, 0.1),
                                         (1.0, TWO, 1.0, -1.2, 0.5)])),
    # ... and q16.14 (largest value 2 - 2^-14) saturates it.
    ("NumeratorTwoQ16p14", "q16.14", sos_rows([(1.0, TWO, 1.0, -1.2, 0.5)])),
    # Exact half-LSB ties at s = 0: half away from zero and half to even differ on each.
    ("HalfLsbTiesQ15", "q15", sos_rows([(100.5 * LSB15, -100.5 * LSB15, 3.5 * LSB15,
                                         -16384.5 * LSB15, 0.5 * LSB15),
                                        (-0.5 * LSB15, 2.5 * LSB15, -2.5 * LSB15,
                                         -0.25, 16383.5 * LSB15)])),
    # Ties at F = 30 (s = 1, set by a1 beyond 1).
    ("HalfLsbTiesQ31", "q31", sos_rows([((2**20 + 0.5) * LSB30, -(2**20 + 0.5) * LSB30,
                                         0.5 * LSB30, -1.5 - 0.5 * LSB30, 0.75 + 0.5 * LSB30)])),
    # a1 = -1.0 and a2 = -1.0: their negations (what the kernel stores) need s = 1 in Q31, where
    # b0 = -1.0 alone fits at s = 0; a1 = -2.0 in Q15 needs s = 2.
    ("NegatedAWordsQ31", "q31", sos_rows([(0.5, 0.25, 0.125, -1.0, 0.5),
                                          (-1.0, 0.0, 0.0, 0.0, -1.0)])),
    ("NegatedAWordQ15", "q15", sos_rows([(0.5, 0.25, 0.125, -2.0, 0.5)])),
    ("BWordAtTheLowestQ31", "q31", sos_rows([(-1.0, 0.5, 0.25, -0.5, 0.25)])),
    # Q15 at s = 7 holds -128 .. 128 - 2^-8 exactly; 128 - 2^-9 rounds away to 128 and
    # saturates, as do 200 and -1000: s stays 7 with three saturated coefficients.
    ("SaturatesAtShift7Q15", "q15", sos_rows([(200.0, -128.0, 127.99609375, -1.0, 0.5),
                                              (128.0 - 2.0**-9, 1.0, -1000.0, 0.0, 0.0)])),
    ("LimitsAtShift7Q15", "q15", sos_rows([(127.99609375, -128.0, 1.0, -1.5, 0.5625)])),
    ("SaturatesQ31", "q31", sos_rows([(1.0e6, -1.0e6, 0.5, -1.9, 0.95)])),
    # W = 8: F = 0 (whole numbers -128 .. 127) and F = 7 (-1 .. 1 - 2^-7).
    ("IntegersQ8p0", "q8.0", sos_rows([(1.5, -2.5, 127.4, -1.0, 0.5),
                                       (200.0, -300.0, -128.0, 0.49, -0.5)])),
    ("ButterQ8p7", "q8.7", signal.butter(2, 0.3, output="sos")),
    ("FractionsQ8p4", "q8.4", sos_rows([(0.03125, -0.09375, 7.96875, -1.21875, 0.40625)])),
    # W = 32: F = 31 (-1 exactly, +1 saturates, ties at 2^-32) and F = 0.
    ("LimitsQ32p31", "q32.31", sos_rows([(1.0, -1.0, 0.5 + 2.0**-32, -0.5 - 2.0**-32,
                                          -(2.0**-32))])),
    ("IntegersQ32p0", "q32.0", sos_rows([(3.0e9, -2147483648.0, 2147483647.5, -2.5, 1.0)])),
    # Denominators on and beyond the unit circle: a complex pair at radius 1, a real pole at
    # +1, a real pole at -1, a pair at radius sqrt(1.2), a real pole beyond -1.
    ("EdgesOfStabilityDouble", "double", sos_rows([(1.0, 0.0, 0.0, -1.5, 1.0),
                                                   (1.0, 0.0, 0.0, -1.5, 0.5),
                                                   (1.0, 0.0, 0.0, 1.25, 0.25),
                                                   (1.0, 0.0, 0.0, -1.9, 1.2),
                                                   (1.0, 0.0, 0.0, 1.5, 0.0)])),
    ("EdgesOfStabilityFloat32", "float32", sos_rows([(1.0, 0.0, 0.0, -1.5, 1.0),
                                                     (1.0, 0.0, 0.0, -1.5, 0.5),
                                                     (1.0, 0.0, 0.0, 1.25, 0.25),
                                                     (1.0, 0.0, 0.0, -1.9, 1.2)])),
    ("EdgesOfStabilityQ16p13", "q16.13", sos_rows([(1.0, 0.0, 0.0, -1.5, 1.0),
                                                   (1.0, 0.0, 0.0, -1.5, 0.5),
                                                   (1.0, 0.0, 0.0, 1.25, 0.25),
                                                   (1.0, 0.0, 0.0, -1.9, 1.2)])),
    # Rounding moves stable denominators onto the unit circle (s = 1, LSB 2^-14): a1 half an
    # LSB inside |a1| < 1 + a2 rounds away from zero onto the edge (a pole at +1), a2 a quarter
    # LSB below 1 rounds up to it (a pair at radius 1); three quarters below stays inside.
    ("RoundedOntoTheCircleQ15", "q15", sos_rows([(0.5, 0.0, 0.0, -1.5 + 0.5 * LSB14, 0.5),
                                                 (0.5, 0.0, 0.0, -0.5, 1.0 - 0.25 * LSB14),
                                                 (0.5, 0.0, 0.0, -0.5, 1.0 - 0.75 * LSB14)])),
    # A first-order section and a double real root at 0.5.
    ("FirstOrderAndDoubleRootDouble", "double", sos_rows([(0.3, 0.3, 0.0, -0.4, 0.0),
                                                          (0.25, 0.5, 0.25, -1.0, 0.25)])),
    ("FirstOrderQ15", "q15", sos_rows([(0.3, 0.3, 0.0, -0.4, 0.0)])),
    # A numerator below half an LSB: all zeros in Q15, not in float32.
    ("TinyNumeratorQ15", "q15", sos_rows([(1e-6, 2e-6, 1e-6, -1.99, 0.9901),
                                          (0.5, 0.25, 0.125, -0.5, 0.25)])),
    ("TinyNumeratorFloat32", "float32", sos_rows([(1e-6, 2e-6, 1e-6, -1.99, 0.9901)])),
    # float32 ties (to even) and a value beyond the float range.
    ("TiesAndOverflowFloat32", "float32", sos_rows([(1.0 + 2.0**-24, 1.0 + 3 * 2.0**-24,
                                                     -1.0e39, 0.1, 1e-50)])),
]

# The figures: (name, format, sos, request or None). A request is (kind, type, fc1, fc2,
# attenuation) with the codes of the design record: kind 1 Butterworth, 2 Chebyshev, 3 Cauer;
# type 1 Low Pass, 2 Band Pass, 3 High Pass, 4 Band Stop.
FIGURE_CASES = [
    ("ButterLowPass4Q15", "q15", signal.butter(4, 1000.0, fs=FS, output="sos"),
     (1, 1, 1000.0, 0.0, 60.0)),
    ("CauerBandStop4Q16p14", "q16.14",
     signal.ellip(4, 1.0, 50.0, [3000.0, 9000.0], "bandstop", fs=FS, output="sos"),
     (3, 4, 3000.0, 9000.0, 50.0)),
    ("ChebyHighPass7Float32", "float32",
     signal.cheby1(7, 0.5, 5000.0, "highpass", fs=FS, output="sos"),
     (2, 3, 5000.0, 0.0, 60.0)),
    ("ButterBandPass8Q24p20", "q24.20",
     signal.butter(8, [2000.0, 6000.0], "bandpass", fs=FS, output="sos"),
     (1, 2, 2000.0, 6000.0, 60.0)),
    ("AnalysedEllipBandPassQ31", "q31",
     signal.ellip(3, 0.5, 60.0, [500.0, 2000.0], "bandpass", fs=FS, output="sos"), None),
    ("AnalysedButterLowPassQ15", "q15", signal.butter(6, 300.0, fs=FS, output="sos"), None),
]


def parse_format(text):
    t = text.lower()
    if t == "double":
        return ("double", 0, 0)
    if t == "float32":
        return ("float32", 0, 0)
    if t == "q15":
        return ("shifted", 16, 0)
    if t == "q31":
        return ("shifted", 32, 0)
    w, f = t[1:].split(".")
    return ("fixed", int(w), int(f))


def round_half_away(v):
    """Nearest integer to the fraction v, halves away from zero."""
    n = math.floor(abs(v) + Fraction(1, 2))
    return n if v >= 0 else -n


def quantise_word(c, w, f, negated=False):
    """round(c 2^f) clamped to w bits; negated: the word's negation must fit too."""
    q = round_half_away(Fraction(c) * 2**f)
    lo, hi = -(2 ** (w - 1)), 2 ** (w - 1) - 1
    if negated:
        lo = -hi
    if q < lo:
        return lo, True
    if q > hi:
        return hi, True
    return q, False


def triangle_status(a1, a2):
    """0 stable, 1 marginal, 2 unstable for exact fractions a1, a2."""
    if abs(a2) < 1 and abs(a1) < 1 + a2:
        return 0
    if abs(a2) <= 1 and abs(a1) <= 1 + a2:
        return 1
    return 2


def pole_radius(a1, a2):
    roots = np.roots([1.0, a1, a2]) if (a1 != 0.0 or a2 != 0.0) else np.array([0.0])
    r_numpy = float(np.max(np.abs(roots))) if len(roots) else 0.0
    mpmath.mp.dps = 50
    exact = mpmath.polyroots([1, mpmath.mpf(a1), mpmath.mpf(a2)], maxsteps=200, extraprec=200)
    r_exact = float(max(abs(r) for r in exact))
    if abs(r_numpy - r_exact) > 1e-12:
        print(f"  radius of z^2 + {a1!r} z + {a2!r}: numpy {r_numpy!r}, 50 digits {r_exact!r}:"
              " the 50-digit value is kept")
        return r_exact
    return r_numpy


def quantise(sos, fmt):
    """The model's quantisation of sos rows to the format text fmt."""
    kind, w, f = parse_format(fmt)
    rows = [(r[0], r[1], r[2], r[4], r[5]) for r in sos]  # b0 b1 b2 a1 a2
    shift = 0
    shift_saturates = False
    frac = 0
    if kind == "shifted":
        shift = None
        for s in range(8):
            if not any(quantise_word(c, w, w - 1 - s, i >= 3)[1]
                       for row in rows for i, c in enumerate(row)):
                shift = s
                break
        if shift is None:
            shift, shift_saturates = 7, True
        frac = w - 1 - shift
    elif kind == "fixed":
        frac = f
    sections = []
    for row in rows:
        words, values, saturated = [], [], 0
        for i, c in enumerate(row):
            if kind in ("shifted", "fixed"):
                q, sat = quantise_word(c, w, frac, kind == "shifted" and i >= 3)
                words.append(q)
                values.append(Fraction(q, 2**frac))
            elif kind == "float32":
                with np.errstate(over="ignore"):
                    v = np.float32(c)
                sat = bool(np.isinf(v))
                v = math.copysign(FLOAT_MAX, c) if sat else float(v)
                words.append(0)
                values.append(Fraction(v))
            else:
                sat = False
                words.append(0)
                values.append(Fraction(c))
            saturated += int(sat)
        b0, b1, b2, a1, a2 = values
        sections.append({
            "ideal": row,
            "words": words,
            "values": [float(v) for v in values],
            "saturated": saturated,
            "radius": pole_radius(float(a1), float(a2)),
            "status": triangle_status(a1, a2),
            "numeratorZero": b0 == 0 and b1 == 0 and b2 == 0,
        })
    return {"shift": shift, "frac": frac, "shiftSaturates": shift_saturates,
            "sections": sections}


def quantised_sos(model):
    """The model's quantised values as sos rows."""
    rows = []
    for s in model["sections"]:
        b0, b1, b2, a1, a2 = s["values"]
        rows.append([b0, b1, b2, 1.0, a1, a2])
    return np.array(rows)


def sweep_grid():
    """The frequencies of the three levels for fmax = fs / 2, as the sweep computes them."""
    levels = []
    step = NYQ / POINTS
    for _ in range(3):
        i = np.arange(POINTS)
        f = i * step
        levels.append(f[f <= NYQ])
        step = step / 10.0
    return levels


def response_db(sos, freqs):
    if len(freqs) == 0:
        return np.array([])
    # A pole on the unit circle at a point gives an infinite or undefined value there.
    with np.errstate(divide="ignore", invalid="ignore", over="ignore"):
        _, h = signal.sosfreqz(sos, worN=np.asarray(freqs, dtype=float), fs=FS)
        m = np.abs(h)
        db = 20.0 * np.log10(np.where(m > 0.0, m, MAGNITUDE_FLOOR))
    db[~np.isfinite(m)] = math.nan
    return db


def exact_db(sos, f):
    """20 log10 |H| at f Hz from the sections' exact values, in 40-digit arithmetic."""
    mpmath.mp.dps = 40
    zi = mpmath.exp(-2j * mpmath.pi * mpmath.mpf(f) / mpmath.mpf(FS))
    h = mpmath.mpc(1)
    for b0, b1, b2, _, a1, a2 in sos:
        num = mpmath.mpf(b0) + zi * (mpmath.mpf(b1) + zi * mpmath.mpf(b2))
        den = 1 + zi * (mpmath.mpf(a1) + zi * mpmath.mpf(a2))
        if den == 0:
            return math.inf
        h *= num / den
    m = abs(h)
    return float(20 * mpmath.log10(m)) if m > 0 else 20.0 * math.log10(MAGNITUDE_FLOOR)


def in_requested_pass_band(request, f):
    _, ftype, fc1, fc2, _ = request
    if ftype == 1:
        return f <= fc1
    if ftype == 3:
        return (f >= fc1) & (f <= NYQ)
    if ftype == 2:
        return (f >= fc1) & (f <= fc2)
    return (f <= fc1) | ((f >= fc2) & (f <= NYQ))


ZERO_DB = 20.0 * math.log10(MAGNITUDE_FLOOR)


def figures(sos, qsos, request):
    levels = sweep_grid()
    ideal = [response_db(sos, f) for f in levels]
    quant = [response_db(qsos, f) for f in levels]
    assert all(np.all(np.isfinite(d)) and np.all(d < OVERFLOW_DB) for d in ideal + quant)
    peak = max(float(np.max(d)) for d in ideal)
    depth = request[4] if (request is not None and request[0] == 3) else 40.0
    deviation, loudest = None, None
    margin = math.inf
    for f, i_db, q_db in zip(levels, ideal, quant):
        if request is not None:
            passing = in_requested_pass_band(request, f)
        else:
            passing = i_db >= peak - 3.0103
            margin = min(margin, float(np.min(np.abs(i_db - (peak - 3.0103)))))
        stopping = i_db <= peak - depth
        margin = min(margin, float(np.min(np.abs(i_db - (peak - depth)))))
        # A magnitude of 0 (a numerator quantised to zeros) has no dB: no figure is
        # measured on such a point.
        measurable = (i_db > ZERO_DB) & (q_db > ZERO_DB)
        passing = passing & measurable
        stopping = stopping & measurable
        if np.any(passing):
            d = float(np.max(np.abs(q_db[passing] - i_db[passing])))
            deviation = d if deviation is None else max(deviation, d)
        if np.any(stopping):
            lq = float(np.max(q_db[stopping]))
            loudest = lq if loudest is None else max(loudest, lq)
    # A point this close to a band threshold could fall on either side in the C++ sweep.
    assert margin > 1e-8, f"a sweep point lies {margin} dB from a band threshold"
    return deviation, (None if loudest is None else -loudest)


def fmt_double(v):
    if math.isnan(v):
        return "kNotCompared"
    return repr(float(v))


def check_worked_examples():
    """The numbers of the fixed-point notes (scipy 1.10): the model must reproduce them."""
    m = quantise(signal.butter(2, 0.2, output="sos"), "q15")
    s = m["sections"][0]["words"]
    assert m["shift"] == 1 and s == [1105, 2210, 1105, -18727, 6763], (m["shift"], s)
    m = quantise(signal.butter(4, 0.001, output="sos"), "q15")
    s = m["sections"][0]["words"]
    assert m["shift"] == 2 and s[3] == -16337 and s[4] == 8145, (m["shift"], s)
    assert m["sections"][0]["status"] == 1


def orvane_butter4_denominators():
    """Denominators 1 + a1 z^-1 + a2 z^-2 of the conjugate pole pairs of a fourth-order
    Butterworth low pass at 0.0005 Nyquist, in Q15 words at s = 1 (F = 14). The design's own
    sections hold the same poles, so their quantised denominators are these."""
    _, p, _ = signal.butter(4, 0.0005, output="zpk")
    upper = sorted([r for r in p if r.imag > 0], key=lambda r: r.imag)
    words = []
    for r in upper:
        a1 = -2.0 * r.real
        a2 = r.real * r.real + r.imag * r.imag
        q1, _ = quantise_word(a1, 16, 14)
        q2, _ = quantise_word(a2, 16, 14)
        words.append((q1, q2, triangle_status(Fraction(q1, 2**14), Fraction(q2, 2**14))))
    return words


def main():
    check_worked_examples()
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// Quantised cascades and responses from an independent model of the quantisation rules",
        "// (exact fractions, halves away from zero), numpy.roots and scipy.signal.sosfreqz.",
        "// Generated by gen_reference.py; do not edit by hand.",
        "#pragma once",
        "",
        "#include \"engine/filter_types.h\"",
        "",
        "#include <cstdint>",
        "#include <limits>",
        "#include <ostream>",
        "",
        "namespace quantref {",
        "",
        "// A response the reference cannot give (a pole on the unit circle at that point).",
        "inline const double kNotCompared = std::numeric_limits<double>::quiet_NaN();",
        f"inline constexpr double kFs = {FS!r};",
        "",
        "struct SweepPoint",
        "{",
        "    int level;",
        "    int index;",
        "};",
        "inline const SweepPoint kSweepPoints[] = {",
        "    " + " ".join(f"{{ {lv}, {ix} }}," for lv, ix in SWEEP_POINTS),
        "};",
        f"inline constexpr int kSweepPointCount = {len(SWEEP_POINTS)};",
        "",
        "struct Words",
        "{",
        "    int64_t a1, a2, b0, b1, b2;",
        "};",
        "",
        "struct Section",
        "{",
        "    BIQUAD ideal; // the input",
        "    Words words; // 0 for double and float32",
        "    BIQUAD values;",
        "    int saturated;",
        "    double radius;",
        "    int status; // 0 stable, 1 marginal, 2 unstable",
        "    bool numeratorZero;",
        "};",
        "",
        "struct Case",
        "{",
        "    const char* name;",
        "    const char* format;",
        "    int shift;",
        "    int fractionBits;",
        "    bool shiftSaturates;",
        "    int sectionCount;",
        "    Section sections[16];",
        "    double dB[%d]; // of the quantised sections at kSweepPoints, fmax = fs / 2" % len(SWEEP_POINTS),
        "};",
        "",
        "inline void PrintTo(const Case& c, std::ostream* os)",
        "{",
        "    *os << c.name;",
        "}",
        "",
        "inline const Case kCases[] = {",
    ]
    for name, fmt_text, sos in CASES:
        print(name)
        model = quantise(sos, fmt_text)
        levels = sweep_grid()
        freqs = [levels[lv][ix] for lv, ix in SWEEP_POINTS]
        qsos = quantised_sos(model)
        db = response_db(qsos, freqs)
        # Not compared: a pole on the unit circle at the point (scipy divides by zero),
        # magnitudes near 1.7e38, where the sweep gives its overflow value instead, and points so
        # close to a zero on the unit circle that no evaluation in double holds 1e-10 of the dB
        # value (scipy's differs from the 40-digit value by more).
        exact = [exact_db(qsos, f) for f in freqs]
        db = [d if math.isfinite(d) and d < OVERFLOW_DB
              and abs(d - e) <= 1e-10 * max(1.0, abs(e)) else math.nan
              for d, e in zip(db, exact)]
        lines.append(f"    {{ \"{name}\", \"{fmt_text}\", {model['shift']}, {model['frac']}, "
                     f"{'true' if model['shiftSaturates'] else 'false'}, "
                     f"{len(model['sections'])},")
        lines.append("        {")
        for s in model["sections"]:
            b0, b1, b2, a1, a2 = s["ideal"]
            wb0, wb1, wb2, wa1, wa2 = s["words"]
            vb0, vb1, vb2, va1, va2 = s["values"]
            lines.append(f"            {{ {{ {a1!r}, {a2!r}, {b0!r}, {b1!r}, {b2!r} }},")
            lines.append(f"                {{ {wa1}, {wa2}, {wb0}, {wb1}, {wb2} }},")
            lines.append(f"                {{ {va1!r}, {va2!r}, {vb0!r}, {vb1!r}, {vb2!r} }},")
            lines.append(f"                {s['saturated']}, {s['radius']!r}, {s['status']}, "
                         f"{'true' if s['numeratorZero'] else 'false'} }},")
        lines.append("        },")
        lines.append("        { " + ", ".join(fmt_double(d) for d in db) + " } },")
    lines.append("};")
    lines.append("")

    lines += [
        "// The pass-band deviation and stop-band attenuation of the quantised sections against",
        "// the input ones over all points of a sweep to fs / 2. A request of kind 0 is none",
        "// (analysed sections). A figure of kUndefined has no point in its band.",
        "inline constexpr double kUndefined = -1.0;",
        "",
        "struct FigureCase",
        "{",
        "    const char* name;",
        "    const char* format;",
        "    int kind, type;",
        "    double fc1, fc2, attenuation;",
        "    int sectionCount;",
        "    BIQUAD sections[16];",
        "    double passbandDeviationDb;",
        "    double stopbandAttenuationDb;",
        "};",
        "",
        "inline void PrintTo(const FigureCase& c, std::ostream* os)",
        "{",
        "    *os << c.name;",
        "}",
        "",
        "inline const FigureCase kFigureCases[] = {",
    ]
    for name, fmt_text, sos, request in FIGURE_CASES:
        print(name)
        model = quantise(sos, fmt_text)
        deviation, attenuation = figures(sos, quantised_sos(model), request)
        kind, ftype, fc1, fc2, att = request if request is not None else (0, 0, 0.0, 0.0, 0.0)
        lines.append(f"    {{ \"{name}\", \"{fmt_text}\", {kind}, {ftype}, {fc1!r}, {fc2!r}, "
                     f"{att!r}, {len(sos)},")
        lines.append("        {")
        for b0, b1, b2, _, a1, a2 in sos:
            lines.append(f"            {{ {a1!r}, {a2!r}, {b0!r}, {b1!r}, {b2!r} }},")
        lines.append("        },")
        lines.append(f"        {-1.0 if deviation is None else deviation!r}, "
                     f"{-1.0 if attenuation is None else attenuation!r} }},")
    lines.append("};")
    lines.append("")

    lines += [
        "// Q15 denominator words (s = 1) of the pole pairs of a fourth-order Butterworth low pass",
        "// at 0.0005 Nyquist (scipy's poles), with their status.",
        "struct Denominator",
        "{",
        "    int64_t a1, a2;",
        "    int status;",
        "};",
        "inline const Denominator kButter4At0p0005Denominators[] = {",
    ]
    for q1, q2, st in orvane_butter4_denominators():
        lines.append(f"    {{ {q1}, {q2}, {st} }},")
    lines.append("};")
    lines.append("")
    lines.append("} // namespace quantref")
    lines.append("")
    out = os.path.join(HERE, "reference_data.inc")
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
