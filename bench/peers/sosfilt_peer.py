#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The double cascade of bench_sound beside scipy.signal.sosfilt on the same data in the same run:
# the 16 sections of the Butterworth band pass of order 16 from 2 to 6 kHz at 48 kHz
# (scipy.signal.butter) and one second of stereo noise are written to a temporary folder;
# bench_sound's BM_DoubleCascade16 runs on them (ORVANE_SOSFILT_SOS, ORVANE_SOSFILT_SIGNAL) and
# sosfilt on the same array (axis 0, each channel on its own), and both throughputs are printed
# in samples per second, with the median and the fastest of repeated sosfilt runs.
# Run with Debian's python3-scipy:
#   /usr/bin/python3 bench/peers/sosfilt_peer.py build/bench/bench_sound [--runs N]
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_sound")
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()

    sos = signal.butter(16, [2000.0, 6000.0], btype="bandpass", fs=FS, output="sos")
    rng = np.random.default_rng(1)
    x = rng.uniform(-0.25, 0.25, size=(FS, CHANNELS))
    with tempfile.TemporaryDirectory() as folder:
        sos_path = os.path.join(folder, "sos.txt")
        signal_path = os.path.join(folder, "signal.f64")
        np.savetxt(sos_path, sos)
        x.astype("<f8").tofile(signal_path)  # interleaved: frame by frame

        env = dict(os.environ, ORVANE_SOSFILT_SOS=sos_path, ORVANE_SOSFILT_SIGNAL=signal_path)
        result = subprocess.run(
            [args.bench_sound, "--benchmark_filter=BM_(Double|Q15)Cascade16",
             "--benchmark_format=json", "--benchmark_repetitions=5",
             "--benchmark_report_aggregates_only=true"],
            env=env, check=True, capture_output=True, text=True)
        report = json.loads(result.stdout)

        times = []
        for _ in range(args.runs):
            start = time.perf_counter()
            y = signal.sosfilt(sos, x, axis=0)
            times.append(time.perf_counter() - start)
        del y

    samples = x.size
    print("16 sections, %d channels, %d frames at %d Hz" % (CHANNELS, FS, FS))
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            print("%-34s %8.1f Msamples/s (median of 5)"
                  % (entry["run_name"], entry["samples_per_s"] / 1e6))
    print("%-34s %8.1f Msamples/s (median of %d), %.1f Msamples/s fastest"
          % ("scipy.signal.sosfilt (double)", samples / statistics.median(times) / 1e6,
             args.runs, samples / min(times) / 1e6))


if __name__ == "__main__":
    main()
