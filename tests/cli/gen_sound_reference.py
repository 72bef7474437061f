#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes the reference of the sound-file filtering test with scipy: a band-pass cascade as
# numpy.savetxt writes sections (read by orvane-cli through --fs 48000), and scipy.signal.sosfilt's
# output for the test's stereo input at chosen frames, and scipy.signal.welch's averaged
# periodogram of that input (Hann window, 256-sample segments overlapping by half, no
# detrending, averaged over the two channels) for the spectrum test. The input is made from integers alone (a
# linear congruential generator), so that the test makes exactly the same samples.
#   /usr/bin/python3 tests/cli/gen_sound_reference.py
import os

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "sound")

FRAMES = 9000  # longer than one block of the filter (8192 frames)
CHANNELS = 2


def lcg_words(count):
    """PCM16 words: state = (1103515245 state + 12345) mod 2^31, word = (state >> 8) mod 2^16 - 2^15."""
    state = 12345
    words = []
    for _ in range(count):
        state = (1103515245 * state + 12345) % (1 << 31)
        words.append(((state >> 8) % (1 << 16)) - (1 << 15))
    return np.array(words, dtype=np.int64)


def checked_frames():
    return list(range(64)) + list(range(64, FRAMES, 16)) + [FRAMES - 1]


def main():
    os.makedirs(OUT, exist_ok=True)
    sos = signal.butter(8, [500, 4000], btype="bandpass", fs=48000, output="sos")
    np.savetxt(os.path.join(OUT, "bandpass_sos.txt"), sos)
    words = lcg_words(FRAMES * CHANNELS).reshape(FRAMES, CHANNELS)
    x = words.astype(np.float64) / 32768.0
    y = signal.sosfilt(sos, x, axis=0)
    with open(os.path.join(OUT, "bandpass_sosfilt.txt"), "w") as f:
        f.write("# frame, channel 0, channel 1: scipy.signal.sosfilt of the LCG input / 32768\n")
        for n in checked_frames():
            f.write("%d %.17g %.17g\n" % (n, y[n, 0], y[n, 1]))
    f, pxx = signal.welch(x, fs=48000, window="hann", nperseg=256, noverlap=128,
                          detrend=False, axis=0)
    with open(os.path.join(OUT, "welch_256.txt"), "w") as out:
        out.write("# frequency (Hz), density of the LCG input / 32768 averaged over both channels\n")
        for k in range(len(f)):
            out.write("%.17g %.17g\n" % (f[k], pxx[k].mean()))


if __name__ == "__main__":
    main()
