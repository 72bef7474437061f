#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Peer timings for bench_analysis and bench_engine: scipy.signal.sosfreqz on the three-level
# sweep grid of a 16-section cascade (3 x 65 536 points) and scipy.signal.iirfilter designing an
# order-16 elliptic band pass. Prints the median (and the fastest) of repeated runs, as wall-clock
# time and as the process's CPU time, so that a busy machine can be told from a slow program.
# Run with Debian's python3-scipy:  /usr/bin/python3 bench/peers/scipy_peers.py [--runs N]
import argparse
import statistics
import time

import numpy as np
import scipy
from scipy import signal

FS = 48000.0
FMAX = FS / 2
POINTS = 65536
LEVELS = 3


def sweep_grids():
    """The frequencies of the three levels: point i of level L at i * step_L Hz, with
    step_0 = fmax / 65536 and each finer level a tenth of the one before, kept while not above
    fs / 2 nor fmax (as Orvane's sweep does)."""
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


def timings(work, runs):
    """Median and fastest of runs calls of work, wall-clock and CPU, in seconds."""
    work()  # warm-up: imports, caches
    wall = []
    cpu = []
    for _ in range(runs):
        w0 = time.perf_counter()
        c0 = time.process_time()
        work()
        cpu.append(time.process_time() - c0)
        wall.append(time.perf_counter() - w0)
    return statistics.median(wall), min(wall), statistics.median(cpu)


def report(label, unit, scale, figures):
    wall, fastest, cpu = figures
    print(f"{label}: median {wall * scale:.3f} {unit} (fastest {fastest * scale:.3f} {unit}, "
          f"CPU median {cpu * scale:.3f} {unit})")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=21, help="timed sweeps (designs: 20 times as many)")
    args = parser.parse_args()

    sos = sixteen_sections()
    grids = sweep_grids()

    def sweep():
        for f in grids:
            signal.sosfreqz(sos, worN=f, fs=FS)

    def design(output):
        return lambda: signal.iirfilter(16, [1000.0, 4000.0], rp=1.0, rs=60.0, btype="bandpass",
                                        ftype="ellip", fs=FS, output=output)

    print(f"scipy {scipy.__version__}, numpy {np.__version__}")
    report(f"sosfreqz, 16 sections, {sum(len(g) for g in grids)} points", "ms", 1e3,
           timings(sweep, args.runs))
    report("iirfilter, elliptic band pass of order 16, output='ba' (the default)", "ms", 1e3,
           timings(design("ba"), args.runs * 20))
    report("iirfilter, elliptic band pass of order 16, output='sos'", "ms", 1e3,
           timings(design("sos"), args.runs * 20))


if __name__ == "__main__":
    main()
