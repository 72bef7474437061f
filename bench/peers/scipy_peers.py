#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Peer timings for bench_analysis and bench_engine: scipy.signal.sosfreqz on the three-level
# sweep grid of a 16-section cascade (3 x 65 536 points) and scipy.signal.iirfilter designing an
# order-16 elliptic band pass. Prints the median of repeated runs of each.
# Run with Debian's python3-scipy:  /usr/bin/python3 bench/peers/scipy_peers.py [--runs N]
import argparse
import statistics
import time

import numpy as np
from scipy import signal

FS = 48000.0
FMAX = FS / 2
POINTS = 65536
LEVELS = 3


def sweep_grids():
    """The frequencies of the three levels, point i of level L at i * step_L Hz, with
    step_0 = fmax / 65536 and each finer level a tenth of the one before (as the sweep does)."""
    grids = []
    step = FMAX / POINTS
    for _ in range(LEVELS):
        f = np.arange(POINTS) * step
        grids.append(f[(f <= FS / 2) & (f <= FMAX)])
        step = step / 10.0
    return grids


def sixteen_sections():
    """The benchmark's cascade: a Butterworth band pass of order 16 (32 poles) over
    2000 .. 6000 Hz at 48 kHz, 16 sections. sosfreqz evaluates every section at every point
    whatever the coefficients are, so its time depends only on the section and point counts."""
    sos = signal.butter(16, [2000.0, 6000.0], "bandpass", fs=FS, output="sos")
    assert sos.shape == (16, 6)
    return sos


def median_time(work, runs):
    work()  # warm-up: imports, caches
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times), min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=21, help="timed runs per figure")
    args = parser.parse_args()

    sos = sixteen_sections()
    grids = sweep_grids()

    def sweep():
        for f in grids:
            signal.sosfreqz(sos, worN=f, fs=FS)

    def design():
        signal.iirfilter(16, [1000.0, 4000.0], rp=1.0, rs=60.0, btype="bandpass",
                         ftype="ellip", fs=FS, output="sos")

    sweep_median, sweep_min = median_time(sweep, max(5, args.runs // 4))
    design_median, design_min = median_time(design, args.runs * 10)
    print(f"scipy {__import__('scipy').__version__}, numpy {np.__version__}")
    print(f"sosfreqz, 16 sections, {sum(len(g) for g in grids)} points: "
          f"median {sweep_median * 1e3:.1f} ms (min {sweep_min * 1e3:.1f} ms)")
    print(f"iirfilter, elliptic band pass of order 16: "
          f"median {design_median * 1e3:.3f} ms (min {design_min * 1e3:.3f} ms)")


if __name__ == "__main__":
    main()
