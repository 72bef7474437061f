#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes data/design_reference.txt: Butterworth and Chebyshev (type I) digital filters of all
# four types, orders 1 to 16, designed by scipy.signal.iirfilter(..., fs=, output='zpk'), the
# reference for design_reference_test.cpp.
# Run with Debian's /usr/bin/python3 (python3-scipy):  /usr/bin/python3 gen_reference.py
#
# Every band edge is at or below 0.999 of Nyquist (above it the engine clamps the edge and
# scipy does not). Only convention-free quantities are written: the poles, the zeros, and the
# magnitude normalised at the type's reference frequency (Low Pass 0 Hz, High Pass Nyquist,
# Band Pass the mean of the edges, Band Stop the larger of 0 Hz and Nyquist). The gain scipy
# chooses (and whether Chebyshev even orders start at -ripple dB) is not compared.
#
# Format, one record per design, numbers in %.17g:
#   design <kind> <type> <order> <fs> <fc1> <fc2> <ripple> <nroots> <nfreqs>
#     kind 1 Butterworth, 2 Chebyshev; type 1 Low Pass, 2 Band Pass, 3 High Pass, 4 Band Stop
#   p <re> <im>        nroots lines, the poles
#   z <re> <im>        nroots lines, the zeros
#   m <f> <dB>         nfreqs lines, normalised magnitude (dB) at f Hz; -inf written as -1000
import os

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "design_reference.txt")

KINDS = {1: "butter", 2: "cheby1"}
TYPES = {1: "lowpass", 2: "bandpass", 3: "highpass", 4: "bandstop"}

# (fs, corner) for Low Pass and High Pass.
ONE_EDGE = [
    (48000.0, 1000.0),       # typical audio corner
    (44100.0, 0.5),          # near 0 Hz
    (8000.0, 3995.9),        # near Nyquist, just inside 0.999 nyq = 3996
    (1000.0, 250.0),         # half of Nyquist
    (96000.0, 20.0),         # low corner at a high rate
    (1.0e6, 123456.7),       # large sampling frequency
]

# (fs, lower edge, upper edge) for Band Pass and Band Stop.
TWO_EDGE = [
    (48000.0, 1000.0, 3000.0),    # typical
    (48000.0, 1000.0, 1010.0),    # narrow
    (44100.0, 5.0, 21000.0),      # wide
    (8000.0, 1.0, 10.0),          # near 0 Hz
    (8000.0, 3900.0, 3995.0),     # near Nyquist
    (1000.0, 100.0, 400.0),       # moderate
    (192000.0, 0.5, 95900.0),     # from near 0 Hz to near Nyquist
]

RIPPLES = [0.01, 0.1, 0.5, 1.0, 2.0, 3.0]


def reference_magnitude(z, p, k, fs, typ, f1, f2):
    nyq = fs / 2

    def mag(f):
        _, h = signal.freqz_zpk(z, p, k, worN=np.atleast_1d(np.asarray(f, dtype=float)), fs=fs)
        return np.abs(h)

    if typ == 1:
        return mag(0.0)[0]
    if typ == 3:
        return mag(nyq)[0]
    if typ == 2:
        return mag(0.5 * (f1 + f2))[0]
    return max(mag(0.0)[0], mag(nyq)[0])


def frequencies(fs, typ, f1, f2):
    nyq = fs / 2
    points = set(np.linspace(0.0, nyq, 25).tolist())
    edges = [f1] if typ in (1, 3) else [f1, f2]
    for e in edges:
        for factor in (0.25, 0.5, 0.8, 0.95, 0.99, 1.0, 1.01, 1.05, 1.25, 2.0, 4.0):
            f = e * factor
            if f <= nyq:
                points.add(f)
    if typ in (2, 4):
        points.add(0.5 * (f1 + f2))
    return sorted(points)


def write_design(out, kind, typ, order, fs, f1, f2, ripple):
    wn = f1 if typ in (1, 3) else [f1, f2]
    rp = ripple if kind == 2 else None
    z, p, k = signal.iirfilter(order, wn, rp=rp, btype=TYPES[typ], ftype=KINDS[kind],
                               fs=fs, output="zpk")
    assert len(z) == len(p), (kind, typ, order, fs, f1, f2)
    ref = reference_magnitude(z, p, k, fs, typ, f1, f2)
    freqs = frequencies(fs, typ, f1, f2)
    _, h = signal.freqz_zpk(z, p, k, worN=np.asarray(freqs), fs=fs)
    with np.errstate(divide="ignore"):
        db = 20.0 * np.log10(np.abs(h) / ref)
    db = np.where(np.isfinite(db), db, -1000.0)
    fc2 = f2 if typ in (2, 4) else 0.0
    out.write("design %d %d %d %.17g %.17g %.17g %.17g %d %d\n"
              % (kind, typ, order, fs, f1, fc2, ripple, len(p), len(freqs)))
    for root in p:
        out.write("p %.17g %.17g\n" % (root.real, root.imag))
    for root in z:
        out.write("z %.17g %.17g\n" % (root.real, root.imag))
    for f, value in zip(freqs, db):
        out.write("m %.17g %.12g\n" % (f, value))


def main():
    count = 0
    with open(OUT, "w") as out:
        out.write("# Butterworth and Chebyshev designs by scipy.signal.iirfilter; "
                  "written by gen_reference.py\n")
        for kind in (1, 2):
            for typ in (1, 2, 3, 4):
                configs = ONE_EDGE if typ in (1, 3) else TWO_EDGE
                for order in range(1, 17):
                    for index, config in enumerate(configs):
                        fs, f1 = config[0], config[1]
                        f2 = config[2] if len(config) > 2 else 0.0
                        ripple = RIPPLES[(order + index) % len(RIPPLES)]
                        write_design(out, kind, typ, order, fs, f1, f2, ripple)
                        count += 1
    print("%d designs written to %s" % (count, OUT))


if __name__ == "__main__":
    main()
