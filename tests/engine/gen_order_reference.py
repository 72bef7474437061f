#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes data/order_reference.txt: minimum orders of pass-band and stop-band requirements from
# scipy.signal.buttord, cheb1ord and ellipord, the reference for min_order_reference_test.cpp.
# Run with Debian's /usr/bin/python3 (python3-scipy):  /usr/bin/python3 gen_order_reference.py
#
# The calls: buttord(wp=fc, ws=stop, gpass=3.0103, gstop=A, fs=fs) (our Butterworth corner is the
# 3 dB point, 10 log10(2) = 3.0102999566 dB); cheb1ord and ellipord(wp=fc, ws=stop, gpass=ripple,
# gstop=A, fs=fs). For the band types wp = [fc1, fc2] and ws = [stop1, stop2]; an order N there
# means N sections (2N poles), as in our designs.
#
# Band Stop: the *ord functions do not keep the pass-band edges of a band stop. They move each
# pass-band edge towards its stop edge (scipy.signal.band_stop_obj minimised by fminbound) to
# balance the two stop edges, which the geometric symmetry of the band transformation otherwise
# leaves unequal, and return the order for the moved edges with the moved edges. Our designs keep
# fc1 and fc2 where the user puts them, so for Band Stop rows this script also writes the order
# for the kept edges: ceil of scipy.signal.band_stop_obj evaluated at the unmoved edge, scipy's
# own order formula without the minimisation. Where the two differ the *ord order is lower, and
# designing that lower order with the kept edges misses the attenuation at one stop edge; the
# header line counts these rows.
#
# One requirement per line, fields separated by spaces, numbers in %.17g:
#   name kind type fs fc1 fc2 stop1 stop2 ripple attenuation scipy_order kept_order
# kind: 1 Butterworth, 2 Chebyshev, 3 Cauer; type: 1 Low Pass, 2 Band Pass, 3 High Pass,
# 4 Band Stop. fc2 and stop2 are 0 for Low Pass and High Pass. kept_order equals scipy_order
# except for Band Stop. Orders above 16 are written as scipy gives them.
#
# Besides random requirements (corners from 0.0005 to 0.9999 of Nyquist for the one-edge types,
# band edges within 0.99 of Nyquist, transitions from 0.2 % to 20 times the corner), the table
# holds requirements placed on a boundary on purpose; their names start with "Edge":
#   EdgeCauer*: the stop edges are where scipy's elliptic design of order N, ripple R and
#     attenuation A reaches A dB (found by root search on its response), so the exact order of
#     the closed form is N and its rounding decides between N and N + 1.
#   EdgeButterworthSlack*: A is 4e-8 dB more than the Butterworth design of order N gives at the
#     stop edge. buttord's gpass of 3.0103 dB, 4.3e-8 dB above 10 log10(2), lets its formula
#     accept a shortfall of up to 10 log10(1 + 2e-8) = 8.7e-8 dB, so it answers N.
#   EdgeChebyshevBelow*/Above*: A is 1e-6 dB below / above what the Chebyshev design of order N
#     gives at the stop edge (N / N + 1).
import math
import os
import random

import numpy as np
import scipy
from scipy import optimize, signal

HERE = os.path.dirname(os.path.abspath(__file__))

KIND_NAMES = {1: "Butterworth", 2: "Chebyshev", 3: "Cauer"}
TYPE_NAMES = {1: "LowPass", 2: "BandPass", 3: "HighPass", 4: "BandStop"}
BTYPE = {1: "lowpass", 2: "bandpass", 3: "highpass", 4: "bandstop"}
SAMPLING = [48000.0, 44100.0, 8000.0, 1000.0, 96000.0]
RIPPLES = [0.01, 0.1, 0.5, 1.0, 2.0, 3.0]
ATTENUATIONS = [10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 80.0, 100.0, 120.0]
BUTTER_GPASS = 3.0103
ROWS_PER_GROUP = 40


def fmt(v):
    return "%.17g" % v


def name_number(v):
    text = "%.6g" % v
    return text.replace(".", "p").replace("-", "m").replace("+", "")


def round_sig(v, digits=4):
    return float("%.*g" % (digits, v))


def warp(f, fs):
    return math.tan(math.pi * f / fs)


def unwarp(t, fs):
    return math.atan(t) * fs / math.pi


def scipy_order(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att):
    wp = fc1 if ftype in (1, 3) else [fc1, fc2]
    ws = stop1 if ftype in (1, 3) else [stop1, stop2]
    if kind == 1:
        n, _ = signal.buttord(wp, ws, BUTTER_GPASS, att, fs=fs)
    elif kind == 2:
        n, _ = signal.cheb1ord(wp, ws, ripple, att, fs=fs)
    else:
        n, _ = signal.ellipord(wp, ws, ripple, att, fs=fs)
    return int(n)


def kept_order(kind, fs, fc1, fc2, stop1, stop2, ripple, att):
    passb = np.array([warp(fc1, fs), warp(fc2, fs)])
    stopb = np.array([warp(stop1, fs), warp(stop2, fs)])
    gpass = BUTTER_GPASS if kind == 1 else ripple
    ftype = {1: "butter", 2: "cheby", 3: "ellip"}[kind]
    n = signal.band_stop_obj(passb[0], 0, passb, stopb, gpass, att, ftype)
    return max(1, int(math.ceil(n)))


def row_name(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, prefix=""):
    name = "%s%s%s_Fs%s_F%s" % (prefix, KIND_NAMES[kind], TYPE_NAMES[ftype], name_number(fs),
                                 name_number(fc1))
    if ftype in (2, 4):
        name += "_%s" % name_number(fc2)
    name += "_S%s" % name_number(stop1)
    if ftype in (2, 4):
        name += "_%s" % name_number(stop2)
    if kind != 1:
        name += "_R%s" % name_number(ripple)
    name += "_A%s" % name_number(att)
    return name


def one_edge_requirement(rng, ftype):
    fs = rng.choice(SAMPLING)
    nyq = fs / 2
    # Corners spread log-uniformly from near 0 to near Nyquist, with extra weight at both ends.
    region = rng.random()
    if region < 0.2:
        frac = 10 ** rng.uniform(math.log10(0.0005), math.log10(0.01))
    elif region < 0.4:
        frac = rng.uniform(0.9, 0.9999 if ftype == 1 else 0.999)
    else:
        frac = 10 ** rng.uniform(math.log10(0.01), math.log10(0.9))
    fc = round_sig(frac * nyq, 5)
    # Transition as a ratio of pre-warped frequencies: narrow (1.002) to wide (20).
    ratio = 10 ** rng.uniform(math.log10(1.002), math.log10(20.0))
    tc = warp(fc, fs)
    stop = unwarp(tc * ratio, fs) if ftype == 1 else unwarp(tc / ratio, fs)
    stop = round_sig(stop, 6)
    if ftype == 1 and not (fc < stop < nyq):
        return None
    if ftype == 3 and not (0 < stop < fc):
        return None
    return fs, fc, 0.0, stop, 0.0


def band_requirement(rng, ftype):
    fs = rng.choice(SAMPLING)
    nyq = fs / 2
    limit = 0.99 * nyq
    lower = 10 ** rng.uniform(math.log10(0.002), math.log10(0.9))
    width = 10 ** rng.uniform(math.log10(0.005), math.log10(0.9))
    fc1 = round_sig(lower * nyq, 5)
    fc2 = round_sig(min(lower + width, 0.985) * nyq, 5)
    if not fc1 < fc2:
        return None
    t1, t2 = warp(fc1, fs), warp(fc2, fs)
    ratio1 = 10 ** rng.uniform(math.log10(1.005), math.log10(10.0))
    ratio2 = 10 ** rng.uniform(math.log10(1.005), math.log10(10.0))
    if ftype == 2:
        stop1 = round_sig(unwarp(t1 / ratio1, fs), 6)
        stop2 = round_sig(unwarp(min(t2 * ratio2, warp(limit, fs)), fs), 6)
        if not (0 < stop1 < fc1 and fc2 < stop2 <= limit):
            return None
    else:
        # Stop edges somewhere inside the band, not always around its centre.
        a, b = sorted((rng.uniform(0.02, 0.98), rng.uniform(0.02, 0.98)))
        if b - a < 0.01:
            return None
        stop1 = round_sig(unwarp(t1 + a * (t2 - t1), fs), 6)
        stop2 = round_sig(unwarp(t1 + b * (t2 - t1), fs), 6)
        if not (fc1 < stop1 < stop2 < fc2):
            return None
    return fs, fc1, fc2, stop1, stop2


def random_rows(rng):
    rows = []
    for kind in (1, 2, 3):
        for ftype in (1, 3, 2, 4):
            made = 0
            above = 0
            while made < ROWS_PER_GROUP:
                req = (one_edge_requirement(rng, ftype) if ftype in (1, 3)
                       else band_requirement(rng, ftype))
                if req is None:
                    continue
                fs, fc1, fc2, stop1, stop2 = req
                ripple = rng.choice(RIPPLES)
                att = rng.choice(ATTENUATIONS)
                if att <= ripple:
                    continue
                n = scipy_order(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att)
                # Mostly orders the engine designs, a few beyond (at most one row in eight).
                if n > 16:
                    if above >= ROWS_PER_GROUP // 8:
                        continue
                    above += 1
                rows.append((kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, ""))
                made += 1
    return rows


def design_sos(kind, ftype, order, fs, fc1, fc2, ripple, att):
    wn = fc1 if ftype in (1, 3) else [fc1, fc2]
    if kind == 1:
        return signal.butter(order, wn, BTYPE[ftype], output="sos", fs=fs)
    if kind == 2:
        return signal.cheby1(order, ripple, wn, BTYPE[ftype], output="sos", fs=fs)
    return signal.ellip(order, ripple, att, wn, BTYPE[ftype], output="sos", fs=fs)


def response_db(sos, fs, f):
    _, h = signal.sosfreqz(sos, worN=np.array([f]), fs=fs)
    return 20 * math.log10(abs(h[0]))


def elliptic_stop_edge(sos, zeros, fs, near, ripple, att, side):
    # The frequency between the pass edge `near` and the nearest zero on the unit circle where
    # the elliptic response, whose pass-band maximum is 0 dB, is A dB down.
    angles = sorted(abs(np.angle(z)) * fs / (2 * math.pi) for z in zeros if abs(abs(z) - 1) < 1e-9)
    if side > 0:
        zero = min(f for f in angles if f > near)
    else:
        zero = max(f for f in angles if f < near)
    g = lambda f: response_db(sos, fs, f) + att
    a = near + side * 1e-9 * fs
    b = zero - side * 1e-9 * fs
    return optimize.brentq(g, min(a, b), max(a, b), xtol=1e-13, rtol=4 * np.finfo(float).eps)


def edge_rows():
    rows = []
    # Cauer designs on their own stop edges.
    for ftype, order, fs, fc1, fc2, ripple, att in (
            (1, 4, 48000.0, 3000.0, 0.0, 0.5, 60.0),
            (1, 7, 44100.0, 1000.0, 0.0, 0.1, 80.0),
            (1, 9, 8000.0, 3800.0, 0.0, 1.0, 40.0),
            (3, 5, 48000.0, 6000.0, 0.0, 1.0, 50.0),
            (3, 12, 1000.0, 20.0, 0.0, 2.0, 100.0),
            (2, 3, 48000.0, 2000.0, 4000.0, 0.5, 60.0),
            (2, 6, 96000.0, 10000.0, 11000.0, 1.0, 70.0),
            (4, 4, 48000.0, 1000.0, 8000.0, 0.5, 50.0),
            (4, 5, 8000.0, 900.0, 1100.0, 3.0, 30.0)):
        sos = design_sos(3, ftype, order, fs, fc1, fc2, ripple, att)
        z, _, _ = signal.ellip(order, ripple, att, fc1 if ftype in (1, 3) else [fc1, fc2],
                               BTYPE[ftype], output="zpk", fs=fs)
        if ftype == 1:
            stop1, stop2 = elliptic_stop_edge(sos, z, fs, fc1, ripple, att, 1), 0.0
        elif ftype == 3:
            stop1, stop2 = elliptic_stop_edge(sos, z, fs, fc1, ripple, att, -1), 0.0
        elif ftype == 2:
            stop1 = elliptic_stop_edge(sos, z, fs, fc1, ripple, att, -1)
            stop2 = elliptic_stop_edge(sos, z, fs, fc2, ripple, att, 1)
        else:
            stop1 = elliptic_stop_edge(sos, z, fs, fc1, ripple, att, 1)
            stop2 = elliptic_stop_edge(sos, z, fs, fc2, ripple, att, -1)
        rows.append((3, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, "EdgeCauerO%d" % order))

    # Butterworth and Chebyshev requirements a hair from the order-N design's attenuation, from
    # the analog prototypes |H|^2 = 1 / (1 + Omega^2N) and 1 / (1 + eps^2 T_N(Omega)^2).
    def selectivity(ftype, fs, fc1, fc2, stop1, stop2):
        if ftype == 1:
            return warp(stop1, fs) / warp(fc1, fs)
        t1, t2 = warp(fc1, fs), warp(fc2, fs)
        omegas = [abs(t * t - t1 * t2) / (t * (t2 - t1)) for t in (warp(stop1, fs), warp(stop2, fs))]
        return min(omegas)

    for ftype, order, fs, fc1, fc2, stop1, stop2 in (
            (1, 5, 48000.0, 1000.0, 0.0, 1800.0, 0.0),
            (2, 4, 8000.0, 1000.0, 2000.0, 700.0, 2600.0)):
        omega = selectivity(ftype, fs, fc1, fc2, stop1, stop2)
        att = 10 * math.log10(1 + omega ** (2 * order)) + 4e-8
        rows.append((1, ftype, fs, fc1, fc2, stop1, stop2, 0.0, att,
                     "EdgeButterworthSlackO%d" % order))
    for ftype, order, fs, fc1, fc2, stop1, stop2, ripple in (
            (1, 6, 44100.0, 5000.0, 0.0, 6000.0, 0.0, 0.5),
            (2, 5, 48000.0, 3000.0, 6000.0, 2500.0, 7000.0, 1.0)):
        omega = selectivity(ftype, fs, fc1, fc2, stop1, stop2)
        eps2 = 10 ** (ripple / 10) - 1
        att = 10 * math.log10(1 + eps2 * math.cosh(order * math.acosh(omega)) ** 2)
        rows.append((2, ftype, fs, fc1, fc2, stop1, stop2, ripple, att - 1e-6,
                     "EdgeChebyshevBelowO%d" % order))
        rows.append((2, ftype, fs, fc1, fc2, stop1, stop2, ripple, att + 1e-6,
                     "EdgeChebyshevAboveO%d" % order))
    return rows


def main():
    rng = random.Random(20240621)
    rows = random_rows(rng) + edge_rows()
    lines = []
    moved = 0
    names = set()
    for kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, prefix in rows:
        n = scipy_order(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att)
        kept = n
        if ftype == 4:
            kept = kept_order(kind, fs, fc1, fc2, stop1, stop2, ripple, att)
            assert kept >= n
            moved += kept != n
        name = row_name(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, prefix)
        if prefix:
            name = prefix + "_" + name[len(prefix):]
        assert name not in names, name
        names.add(name)
        lines.append(" ".join([name, str(kind), str(ftype), fmt(fs), fmt(fc1), fmt(fc2),
                               fmt(stop1), fmt(stop2), fmt(ripple), fmt(att), str(n), str(kept)]))
    header = ["# Generated by gen_order_reference.py with scipy %s, numpy %s"
              % (scipy.__version__, np.__version__),
              "# %d requirements; %d Band Stop rows where the *ord order (moved pass-band edges)"
              " is below the kept-edge order" % (len(lines), moved)]
    with open(os.path.join(HERE, "data", "order_reference.txt"), "w") as out:
        out.write("\n".join(header + lines) + "\n")


if __name__ == "__main__":
    main()
