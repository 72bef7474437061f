#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes data/clamped_band_reference.txt: Band Pass and Band Stop requests whose upper edge lies
# above 0.999 of Nyquist, where the engine clamps it, and the response of the filter that
# scipy.signal designs at the clamped edges (butter, cheby1, ellip with fs=, output='zpk'): the
# reference for clamped_band_reference_test.cpp.
# Run with Debian's /usr/bin/python3 (python3-scipy):  /usr/bin/python3 gen_clamped_band_reference.py
#
# The magnitude is normalised at the pass band's peak, found on a dense grid and refined, so
# that the comparison does not depend on how either side chooses the gain.
#
# Format, one record per request, numbers in %.17g:
#   case <name> <kind> <type> <order> <fs> <fc1> <fc2> <ripple> <attenuation> <nfreqs>
#     kind 1 Butterworth, 2 Chebyshev, 3 Cauer; type 2 Band Pass, 4 Band Stop; fc1, fc2 as
#     requested (fc2 above 0.999 Nyquist)
#   peak <f>            the frequency at which both responses are normalised
#   m <f> <dB>          nfreqs lines, magnitude (dB) at f Hz relative to the peak
import os

import numpy as np
from scipy import optimize, signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "clamped_band_reference.txt")

# name, kind, type, order, fs, fc1, fc2, ripple (dB), attenuation (dB)
CASES = [
    # The request of the report: the panel clamps 30000 Hz typed at 48 kHz to 24000 Hz.
    ("ChebyshevBandPassOrder6To24kHz", 2, 2, 6, 48000.0, 5000.0, 24000.0, 0.5, 60.0),
    ("ButterworthBandPassOrder4AtNyquist", 1, 2, 4, 48000.0, 5000.0, 24000.0, 0.1, 60.0),
    ("CauerBandPassOrder4AtNyquist", 3, 2, 4, 48000.0, 5000.0, 24000.0, 0.5, 60.0),
    ("ChebyshevBandPassOrder3JustAboveTheClamp", 2, 2, 3, 8000.0, 500.0, 3999.5, 1.0, 60.0),
    ("ButterworthBandPassOrder8WideAtNyquist", 1, 2, 8, 44100.0, 300.0, 22050.0, 0.1, 60.0),
    ("ButterworthBandStopOrder4AtNyquist", 1, 4, 4, 8000.0, 1000.0, 4000.0, 0.1, 60.0),
    ("ChebyshevBandStopOrder5AtNyquist", 2, 4, 5, 44100.0, 3000.0, 22050.0, 1.0, 60.0),
    ("CauerBandStopOrder3AboveTheClamp", 3, 4, 3, 48000.0, 2000.0, 23990.0, 0.5, 50.0),
    # Lower edges of a few hertz: with the width measured to the unclamped edge these had poles
    # on or outside the unit circle and were refused.
    ("ButterworthBandPassOrder4From3Hz", 1, 2, 4, 48000.0, 3.0, 23999.0, 0.1, 60.0),
    ("ChebyshevBandStopOrder5From2Hz", 2, 4, 5, 48000.0, 2.0, 24000.0, 1.0, 60.0),
]

BTYPE = {2: "bandpass", 4: "bandstop"}


def design(kind, typ, order, fs, f1, f2, ripple, attenuation):
    wn = [f1, f2]
    if kind == 1:
        return signal.butter(order, wn, btype=BTYPE[typ], fs=fs, output="zpk")
    if kind == 2:
        return signal.cheby1(order, ripple, wn, btype=BTYPE[typ], fs=fs, output="zpk")
    return signal.ellip(order, ripple, attenuation, wn, btype=BTYPE[typ], fs=fs, output="zpk")


def magnitude(zpk, f, fs):
    z, p, k = zpk
    _, h = signal.freqz_zpk(z, p, k, worN=np.atleast_1d(np.asarray(f, dtype=float)), fs=fs)
    return np.abs(h)


def pass_band_peak(zpk, fs, typ, f1, f2):
    # Band Pass: between the edges. Band Stop: both outer pass bands.
    if typ == 2:
        ranges = [(f1, f2)]
    else:
        ranges = [(0.0, f1), (f2, fs / 2)]
    best_f, best_m = None, -1.0
    for lo, hi in ranges:
        grid = np.linspace(lo, hi, 20001)
        m = magnitude(zpk, grid, fs)
        i = int(np.argmax(m))
        a, b = grid[max(i - 1, 0)], grid[min(i + 1, len(grid) - 1)]
        if b > a:
            res = optimize.minimize_scalar(lambda f: -magnitude(zpk, f, fs)[0],
                                           bounds=(a, b), method="bounded",
                                           options={"xatol": 1e-9 * fs})
            f_peak = float(res.x)
        else:
            f_peak = float(grid[i])
        m_peak = magnitude(zpk, f_peak, fs)[0]
        if m_peak > best_m:
            best_f, best_m = f_peak, m_peak
    return best_f, best_m


def frequencies(fs, f1, f2):
    nyq = fs / 2
    points = set(np.linspace(0.0, nyq, 49).tolist())
    for e in (f1, f2):
        for factor in (0.5, 0.8, 0.9, 0.95, 0.99, 0.999, 1.0, 1.001, 1.01, 1.05, 1.1, 1.25, 2.0):
            f = e * factor
            if 0.0 <= f <= nyq:
                points.add(f)
    return sorted(points)


def main():
    with open(OUT, "w") as out:
        out.write("# Band designs at the clamped edges (0.999 Nyquist) by scipy.signal; "
                  "written by gen_clamped_band_reference.py\n")
        for name, kind, typ, order, fs, fc1, fc2, ripple, attenuation in CASES:
            limit = 0.999 * fs / 2
            f1, f2 = min(fc1, limit), min(fc2, limit)
            assert fc2 > limit, name
            zpk = design(kind, typ, order, fs, f1, f2, ripple, attenuation)
            assert np.all(np.abs(zpk[1]) < 1.0), name
            f_peak, m_peak = pass_band_peak(zpk, fs, typ, f1, f2)
            freqs = frequencies(fs, f1, f2)
            with np.errstate(divide="ignore"):
                db = 20.0 * np.log10(magnitude(zpk, freqs, fs) / m_peak)
            db = np.where(np.isfinite(db), db, -1000.0)
            out.write("case %s %d %d %d %.17g %.17g %.17g %.17g %.17g %d\n"
                      % (name, kind, typ, order, fs, fc1, fc2, ripple, attenuation, len(freqs)))
            out.write("peak %.17g\n" % f_peak)
            for f, value in zip(freqs, db):
                out.write("m %.17g %.12g\n" % (f, value))
    print("%d cases written to %s" % (len(CASES), OUT))


if __name__ == "__main__":
    main()
