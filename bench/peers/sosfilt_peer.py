#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The double cascade of bench_sound beside scipy.signal.sosfilt on the same data in the same run:
# the 16 sections of the Butterworth band pass of order 16 from 2 to 6 kHz at 48 kHz
# (scipy.signal.butter) and one second of stereo noise are written to a temporary folder;
# bench_sound's BM_DoubleCascade16 and BM_Q15Cascade16 run on them (ORVANE_SOSFILT_SOS,
# ORVANE_SOSFILT_SIGNAL) and sosfilt on the same array (axis 0, each channel on its own).
# Both sides are measured alike: a repetition is the mean processor time (of this process, not
# the wall clock, which a loaded machine stretches; Google Benchmark divides its rates by the
# processor time too) of as many calls as fill about half a second, repeated --repetitions times
# (default 5); the median and the fastest repetition of each are printed in samples per second,
# with the load average before and after.
# Run with Debian's python3-scipy:
#   /usr/bin/python3 bench/peers/sosfilt_peer.py build/bench/bench_sound [--repetitions N]
import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time

import numpy as np
from scipy import signal

FS = 48000
CHANNELS = 2
MIN_TIME = 0.5  # seconds of calls a repetition


def sosfilt_repetitions(sos, x, repetitions):
    """The mean processor seconds per sosfilt call of each repetition."""
    signal.sosfilt(sos, x, axis=0)  # warm-up
    start = time.process_time()
    signal.sosfilt(sos, x, axis=0)
    calls = max(1, int(MIN_TIME / max(time.process_time() - start, 1e-3)))
    means = []
    for _ in range(repetitions):
        start = time.process_time()
        for _ in range(calls):
            signal.sosfilt(sos, x, axis=0)
        means.append((time.process_time() - start) / calls)
    return means


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_sound")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()

    sos = signal.butter(16, [2000.0, 6000.0], btype="bandpass", fs=FS, output="sos")
    rng = np.random.default_rng(1)
    x = rng.uniform(-0.25, 0.25, size=(FS, CHANNELS))
    load_before = os.getloadavg()
    with tempfile.TemporaryDirectory() as folder:
        sos_path = os.path.join(folder, "sos.txt")
        signal_path = os.path.join(folder, "signal.f64")
        np.savetxt(sos_path, sos)
        x.astype("<f8").tofile(signal_path)  # interleaved: frame by frame

        env = dict(os.environ, ORVANE_SOSFILT_SOS=sos_path, ORVANE_SOSFILT_SIGNAL=signal_path)
        result = subprocess.run(
            [args.bench_sound, "--benchmark_filter=BM_(Double|Q15)Cascade16",
             "--benchmark_format=json", "--benchmark_repetitions=%d" % args.repetitions,
             "--benchmark_min_time=%g" % MIN_TIME],
            env=env, check=True, capture_output=True, text=True)
        report = json.loads(result.stdout)
        scipy_means = sosfilt_repetitions(sos, x, args.repetitions)
    load_after = os.getloadavg()

    samples = x.size
    rates = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") == "iteration":
            rates.setdefault(entry["run_name"], []).append(entry["samples_per_s"])
    rates["scipy.signal.sosfilt (double)"] = [samples / t for t in scipy_means]

    print("16 sections, %d channels, %d frames at %d Hz; load average %.1f before, %.1f after"
          % (CHANNELS, FS, FS, load_before[0], load_after[0]))
    for name, values in rates.items():
        print("%-34s %8.1f Msamples/s median, %8.1f fastest (%d repetitions)"
              % (name, statistics.median(values) / 1e6, max(values) / 1e6, len(values)))


if __name__ == "__main__":
    main()
