#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes data/families_reference.txt: Chebyshev II and Bessel digital filters of all four types,
# orders 1 to 16, designed by scipy.signal.cheby2 and scipy.signal.bessel (norm 'mag', 'phase'
# and 'delay') with fs=, output='zpk': the reference for families_reference_test.cpp.
# Run with Debian's /usr/bin/python3 (python3-scipy):  /usr/bin/python3 gen_families_reference.py
#
# Every band edge is at or below 0.999 of Nyquist (above it the engine clamps the edge and scipy
# does not). Written: the poles, the zeros, the gain k, the magnitude relative to the response at
# the reference point where the analog prototype has 0 rad/s (0 Hz for Low Pass and Band Stop,
# Nyquist for High Pass, the band centre acos(cgam) for Band Pass, where both kinds are exactly
# 1), and for Bessel the group delay in samples.
#
# Format, one record per design, numbers in %.17g:
#   design <kind> <type> <order> <fs> <fc1> <fc2> <attenuation> <norm> <nroots> <nfreqs> <k>
#     kind 5 Chebyshev II, 6 Bessel; type 1 Low Pass, 2 Band Pass, 3 High Pass, 4 Band Stop;
#     norm 0 mag, 1 phase, 2 delay (Bessel; 0 for Chebyshev II); attenuation 0 for Bessel
#   p <re> <im>            nroots lines, the poles
#   z <re> <im>            nroots lines, the zeros (scipy's zeros at infinity written as the
#                          bilinear transformation puts them: -1 for Low Pass and Band Pass, +1
#                          for High Pass and Band Pass)
#   m <f> <dB> <gd>        nfreqs lines: magnitude in dB relative to the reference (-1000 for
#                          -inf) and the group delay in samples (Bessel; 0 for Chebyshev II;
#                          nan where a zero lies at f) at f Hz
import os

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "families_reference.txt")

TYPES = {1: "lowpass", 2: "bandpass", 3: "highpass", 4: "bandstop"}
NORMS = ["mag", "phase", "delay"]

# (fs, corner) for Low Pass and High Pass.
ONE_EDGE = [
    (48000.0, 1000.0),       # typical audio corner
    (44100.0, 2.0),          # near 0 Hz
    (8000.0, 3995.9),        # near Nyquist, just inside 0.999 nyq = 3996
    (1000.0, 250.0),         # half of Nyquist
    (1.0e6, 123456.7),       # large sampling frequency
]

# (fs, lower edge, upper edge) for Band Pass and Band Stop.
TWO_EDGE = [
    (48000.0, 1000.0, 3000.0),    # typical
    (48000.0, 1000.0, 1050.0),    # narrow
    (44100.0, 50.0, 21000.0),     # wide
    (8000.0, 3.0, 12.0),          # near 0 Hz
    (8000.0, 3900.0, 3995.0),     # near Nyquist
    (1000.0, 100.0, 400.0),       # moderate
]

ATTENUATIONS = [20.0, 40.0, 60.0, 80.0, 100.0, 30.5]


def centre(fs, f1, f2):
    cgam = np.cos(np.pi * (f1 + f2) / fs) / np.cos(np.pi * (f2 - f1) / fs)
    return np.arccos(np.clip(cgam, -1.0, 1.0)) * fs / (2.0 * np.pi)


def reference_point(fs, typ, f1, f2):
    if typ == 1 or typ == 4:
        return 0.0
    if typ == 3:
        return fs / 2
    return centre(fs, f1, f2)


def frequencies(fs, typ, f1, f2):
    nyq = fs / 2
    points = set(np.linspace(0.0, nyq, 25)[:-1].tolist())
    edges = [f1] if typ in (1, 3) else [f1, f2]
    for e in edges:
        for factor in (0.25, 0.5, 0.8, 0.95, 0.99, 1.0, 1.01, 1.05, 1.25, 2.0, 4.0):
            f = e * factor
            if f < nyq:
                points.add(f)
    if typ in (2, 4):
        points.add(0.5 * (f1 + f2))
        points.add(centre(fs, f1, f2))
    return sorted(points)


def group_delay(z, p, w):
    # -d(arg H)/dw of k prod(e^jw - z) / prod(e^jw - p): sum over the poles of
    # Re(e^jw / (e^jw - p)) minus the same sum over the zeros, in samples. A zero on the unit
    # circle at w itself (+1 at 0 Hz for a High Pass) has no delay defined: written as nan.
    x = np.exp(1j * w)
    total = np.zeros_like(w)
    with np.errstate(divide="ignore", invalid="ignore"):
        for r in p:
            total += np.real(x / (x - r))
        for r in z:
            total -= np.real(x / (x - r))
    return np.where(np.isfinite(total), total, np.nan)


def complete_zeros(z, p, typ):
    z = list(z)
    missing = len(p) - len(z)
    if typ == 1:
        z += [-1.0] * missing
    elif typ == 3:
        z += [1.0] * missing
    elif typ == 2:
        z += [-1.0, 1.0] * (missing // 2)
    assert len(z) == len(p)
    return np.asarray(z, dtype=complex)


def write_design(out, kind, typ, order, fs, f1, f2, attenuation, norm):
    wn = f1 if typ in (1, 3) else [f1, f2]
    if kind == 5:
        z, p, k = signal.cheby2(order, attenuation, wn, btype=TYPES[typ], fs=fs, output="zpk")
    else:
        z, p, k = signal.bessel(order, wn, btype=TYPES[typ], norm=NORMS[norm], fs=fs,
                                output="zpk")
    z = complete_zeros(z, p, typ)
    freqs = frequencies(fs, typ, f1, f2)
    ref = reference_point(fs, typ, f1, f2)
    _, h = signal.freqz_zpk(z, p, k, worN=np.asarray(freqs + [ref]), fs=fs)
    with np.errstate(divide="ignore"):
        db = 20.0 * np.log10(np.abs(h[:-1]) / np.abs(h[-1]))
    db = np.where(np.isfinite(db), db, -1000.0)
    if kind == 6:
        gd = group_delay(z, p, 2.0 * np.pi * np.asarray(freqs) / fs)
    else:
        gd = np.zeros(len(freqs))
    fc2 = f2 if typ in (2, 4) else 0.0
    out.write("design %d %d %d %.17g %.17g %.17g %.17g %d %d %d %.17g\n"
              % (kind, typ, order, fs, f1, fc2, attenuation, norm, len(p), len(freqs), k))
    for root in p:
        out.write("p %.17g %.17g\n" % (root.real, root.imag))
    for root in z:
        out.write("z %.17g %.17g\n" % (root.real, root.imag))
    for f, value, delay in zip(freqs, db, gd):
        out.write("m %.17g %.12g %.12g\n" % (f, value, delay))


def main():
    count = 0
    with open(OUT, "w") as out:
        out.write("# Chebyshev II and Bessel designs by scipy.signal.cheby2 and "
                  "scipy.signal.bessel; written by gen_families_reference.py\n")
        for typ in (1, 2, 3, 4):
            configs = ONE_EDGE if typ in (1, 3) else TWO_EDGE
            for order in range(1, 17):
                for index, config in enumerate(configs):
                    fs, f1 = config[0], config[1]
                    f2 = config[2] if len(config) > 2 else 0.0
                    attenuation = ATTENUATIONS[(order + index) % len(ATTENUATIONS)]
                    write_design(out, 5, typ, order, fs, f1, f2, attenuation, 0)
                    norm = (order + index) % 3
                    write_design(out, 6, typ, order, fs, f1, f2, 0.0, norm)
                    count += 2
    print("%d designs written to %s" % (count, OUT))


if __name__ == "__main__":
    main()
