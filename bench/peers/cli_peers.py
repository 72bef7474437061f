#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Whole-process timings of orvane-cli design, response --points 65536 and plot beside a python3
# process doing the same work with scipy (and matplotlib for the picture). Each process is started
# in turn, Orvane's and the peer's interleaved so that both see the same load; the median and the
# fastest wall-clock time and the median CPU time (user + system of the process) are printed.
# Run with Debian's python3-scipy and python3-matplotlib:
#   /usr/bin/python3 bench/peers/cli_peers.py build/cli/orvane-cli [--runs N]
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

FS = 48000.0

DESIGN_ARGS = ["design", "--type", "band-pass", "--kind", "elliptic", "--fs", "48000", "--fc1",
               "1000", "--fc2", "4000", "--order", "16", "--ripple", "1", "--attenuation", "60"]

# The peer of design: the same order-16 elliptic band pass as second-order sections, written as
# text with every coefficient.
PEER_DESIGN = """
import sys
from scipy import signal
sos = signal.iirfilter(16, [1000.0, 4000.0], rp=1.0, rs=60.0, btype="bandpass", ftype="ellip",
                       fs=48000.0, output="sos")
lines = ["b0 = %.17g, b1 = %.17g, b2 = %.17g, a0 = %.17g, a1 = %.17g, a2 = %.17g" % tuple(s)
         for s in sos]
sys.stdout.write("\\n".join(lines) + "\\n")
"""

# The peer of response --points 65536: the design, its magnitude in dB at 65 536 points from 0
# to fs / 2, written as CSV lines with 12 significant digits.
PEER_RESPONSE = """
import sys
import numpy as np
from scipy import signal
sos = signal.iirfilter(16, [1000.0, 4000.0], rp=1.0, rs=60.0, btype="bandpass", ftype="ellip",
                       fs=48000.0, output="sos")
f = np.linspace(0.0, 24000.0, 65536)
_, h = signal.sosfreqz(sos, worN=f, fs=48000.0)
db = 20.0 * np.log10(np.maximum(np.abs(h), 1e-300))
sys.stdout.write("frequency_hz,magnitude_db\\n")
np.savetxt(sys.stdout, np.column_stack((f, db)), fmt="%.12g", delimiter=",")
"""

# The peer of plot: the magnitude response above the cascade's response to a sine burst at the
# band centre, two pictures of 1060 x 333 pixels in one PNG.
PEER_PLOT = """
import sys
import numpy as np
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
from scipy import signal
sos = signal.iirfilter(16, [1000.0, 4000.0], rp=1.0, rs=60.0, btype="bandpass", ftype="ellip",
                       fs=48000.0, output="sos")
f = np.linspace(0.0, 24000.0, 65536)
_, h = signal.sosfreqz(sos, worN=f, fs=48000.0)
db = 20.0 * np.log10(np.maximum(np.abs(h), 1e-300))
marker = 2500.0
t = np.arange(int(0.01 * 48000.0)) / 48000.0
burst = np.where(t < 0.005, np.sin(2 * np.pi * marker * t), 0.0)
y = signal.sosfilt(sos, burst)
fig, (top, bottom) = plt.subplots(2, 1, figsize=(10.6, 6.66), dpi=100)
top.plot(f, db, linewidth=0.8)
top.set_ylim(-100, 5)
top.axvline(marker, color="red")
top.grid(True)
bottom.plot(t, burst, linewidth=0.8)
bottom.plot(t, y, linewidth=0.8)
bottom.grid(True)
fig.savefig(sys.argv[1], format="png")
"""


def run_once(command):
    """Wall-clock and CPU seconds of one process, its output discarded."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"failed ({process.returncode}): {' '.join(command)}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("cli", help="the orvane-cli program to time")
    parser.add_argument("--runs", type=int, default=21, help="timed runs of each process")
    parser.add_argument("--only", choices=["design", "response", "plot"], action="append",
                        help="time only these commands")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="orvane_peers_")
    report = os.path.join(scratch, "band_pass.txt")
    png = os.path.join(scratch, "picture.png")
    subprocess.run([args.cli] + DESIGN_ARGS + ["-o", report], check=True)
    python = "/usr/bin/python3"
    cases = [
        ("design", [args.cli] + DESIGN_ARGS, [python, "-c", PEER_DESIGN]),
        ("response", [args.cli, "response", report, "--points", "65536"],
         [python, "-c", PEER_RESPONSE]),
        ("plot", [args.cli, "plot", report, "-o", png], [python, "-c", PEER_PLOT, png]),
    ]
    for name, ours, peer in cases:
        if args.only and name not in args.only:
            continue
        run_once(ours)  # warm-up: the page cache, the font cache
        run_once(peer)
        figures = {"orvane": ([], []), "peer": ([], [])}
        for _ in range(args.runs):
            for label, command in (("orvane", ours), ("peer", peer)):
                wall, cpu = run_once(command)
                figures[label][0].append(wall)
                figures[label][1].append(cpu)
        medians = {}
        for label in ("orvane", "peer"):
            wall, cpu = figures[label]
            medians[label] = (statistics.median(wall), statistics.median(cpu))
            print(f"{name:8} {label:6}: median {statistics.median(wall) * 1e3:8.2f} ms "
                  f"(fastest {min(wall) * 1e3:8.2f} ms, CPU median "
                  f"{statistics.median(cpu) * 1e3:8.2f} ms)")
        print(f"{name:8} ratio : wall {medians['peer'][0] / medians['orvane'][0]:.1f}, "
              f"CPU {medians['peer'][1] / medians['orvane'][1]:.1f}")


if __name__ == "__main__":
    main()
