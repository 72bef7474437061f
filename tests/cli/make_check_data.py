#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes the reference data of orvane-cli check under data/check/: scipy designs as section rows
# with their sampling frequency, and cases.csv with a requirement per line and the figures that
# scipy's own dense computation gives for it (the magnitude on 200001 points per band, each grid
# extreme refined by scipy.optimize.minimize_scalar). Some requirements are set 3e-6 dB beside
# the measured figures, so that the design misses or meets them by a hair.
# Run with Debian's python3 (numpy, scipy): /usr/bin/python3 tests/cli/make_check_data.py
import os

import numpy as np
import scipy.optimize as so
import scipy.signal as sg

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "check")


def db(sos, f, fs):
    _, h = sg.sosfreqz(sos, worN=np.atleast_1d(f), fs=fs)
    return 20 * np.log10(np.abs(h))


def extreme(sos, fs, lo, hi, sign):
    grid = np.linspace(lo, hi, 200001)
    v = sign * db(sos, grid, fs)
    best = max(v[0], v[-1])
    step = grid[1] - grid[0]
    peaks = [i for i in range(len(v)) if (i == 0 or v[i] >= v[i - 1])
             and (i == len(v) - 1 or v[i] >= v[i + 1])]
    for i in peaks:
        a = max(lo, grid[i] - step)
        b = min(hi, grid[i] + step)
        r = so.minimize_scalar(lambda x: -sign * db(sos, x, fs)[0], bounds=(a, b),
                               method="bounded", options={"xatol": 1e-9 * (hi - lo)})
        best = max(best, v[i], -r.fun)
    return best


def bands(kind, fs, fc1, fc2, s1, s2):
    n = fs / 2
    if kind == "low-pass":
        return [(0, fc1)], [(s1, n)]
    if kind == "high-pass":
        return [(fc1, n)], [(0, s1)]
    if kind == "band-pass":
        return [(fc1, fc2)], [(0, s1), (s2, n)]
    return [(0, fc1), (fc2, n)], [(s1, s2)]


def measure(sos, fs, kind, fc1, fc2, s1, s2):
    passes, stops = bands(kind, fs, fc1, fc2, s1, s2)
    pmax = max(extreme(sos, fs, lo, hi, 1) for lo, hi in passes)
    pmin = min(-extreme(sos, fs, lo, hi, -1) for lo, hi in passes)
    smax = max(extreme(sos, fs, lo, hi, 1) for lo, hi in stops)
    return pmax - pmin, pmax - smax


def main():
    os.makedirs(HERE, exist_ok=True)
    fs = 48000.0
    designs = [
        ("ellip_lp5", sg.ellip(5, 0.5, 60, 1000, fs=fs, output="sos"), "low-pass", 1000, 0, 1400, 0),
        ("cheby1_hp6", sg.cheby1(6, 1.0, 6000, btype="highpass", fs=fs, output="sos"),
         "high-pass", 6000, 0, 3500, 0),
        ("butter_bp4", sg.butter(4, [4000, 8000], btype="bandpass", fs=fs, output="sos"),
         "band-pass", 4500, 7500, 2000, 12000),
        ("ellip_bs4", sg.ellip(4, 0.2, 50, [3000, 9000], btype="bandstop", fs=fs, output="sos"),
         "band-stop", 3000, 9000, 4000, 7000),
        ("cheby2_lp7", sg.cheby2(7, 70, 5000, fs=fs, output="sos"), "low-pass", 2500, 0, 5000, 0),
    ]
    lines = ["file,type,fc1,fc2,stop1,stop2,ripple,attenuation,deviation_db,attenuation_db"]
    for name, sos, kind, fc1, fc2, s1, s2 in designs:
        path = os.path.join(HERE, name + ".txt")
        np.savetxt(path, sos, fmt="%.17g", header="fs = %g" % fs)
        dev, att = measure(sos, fs, kind, fc1, fc2, s1, s2)
        # Generous, then missed by a hair on each side, then met by a hair.
        for ripple, attenuation in ((dev + 0.5, att - 5), (dev - 3e-6, att - 5),
                                    (dev + 0.5, att + 3e-6), (dev + 3e-6, att - 3e-6)):
            lines.append("%s.txt,%s,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g" % (
                name, kind, fc1, fc2, s1, s2, ripple, attenuation, dev, att))
    with open(os.path.join(HERE, "cases.csv"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
