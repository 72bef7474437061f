#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes the importer's reference data under data/import/: scipy designs written in each form a
# user brings (numpy's repr and print, numpy.savetxt with spaces and with commas, a MATLAB sos
# matrix as MATLAB prints it and as a script writes it, b/a lists in Python and MATLAB syntax),
# and for each file the magnitude in dB that scipy computes for it (sosfreqz or freqz) at 64
# frequencies, one "f_over_fs magnitude_db" line each, in <name>.ref.
# Run with Debian's python3 (numpy, scipy): /usr/bin/python3 tests/formats/make_import_data.py
import os

import numpy as np
import scipy.signal as sg

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "import")
FREQS = np.linspace(0.0, 0.5, 64)


def write(name, text, h):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)
    db = 20 * np.log10(np.maximum(np.abs(h), 1e-300))
    with open(os.path.join(HERE, name + ".ref"), "w") as f:
        for x, y in zip(FREQS, db):
            f.write("%.17g %.17g\n" % (x, y))


def sos_response(sos):
    _, h = sg.sosfreqz(sos, worN=FREQS * 2 * np.pi)
    return h


def ba_response(b, a):
    _, h = sg.freqz(b, a, worN=FREQS * 2 * np.pi)
    return h


def matlab_rows(sos):
    return "\n".join("    " + "  ".join("%.17g" % v for v in row) for row in sos)


def main():
    os.makedirs(HERE, exist_ok=True)
    np.set_printoptions(precision=17, linewidth=75)

    sos = sg.ellip(6, 0.5, 60, 0.2, output="sos")
    write("ellip6_numpy_repr.txt", repr(sos) + "\n", sos_response(sos))
    sos = sg.cheby1(5, 1.0, [0.1, 0.3], btype="bandpass", output="sos")
    write("cheby1_bp_numpy_print.txt", str(sos) + "\n", sos_response(sos))

    sos = sg.butter(7, 0.3, btype="highpass", output="sos")
    path = os.path.join(HERE, "butter7_hp_savetxt.txt")
    np.savetxt(path, sos, header="fs = 8000")
    write("butter7_hp_savetxt.txt", open(path).read(), sos_response(sos))
    sos = sg.cheby2(6, 50, 0.25, output="sos")
    path = os.path.join(HERE, "cheby2_savetxt_comma.txt")
    np.savetxt(path, sos, delimiter=",")
    write("cheby2_savetxt_comma.txt", open(path).read(), sos_response(sos))

    # a0 other than 1 in every row: the importer divides each row by it.
    sos = sg.ellip(4, 0.2, 70, [0.2, 0.3], btype="bandstop", output="sos")
    scaled = sos * np.array([[2.0], [0.5], [4.0], [8.0]])
    write("ellip_bs_matlab_printed.txt", "sos =\n\n" + matlab_rows(scaled) + "\n\n",
          sos_response(sos))
    sos = sg.butter(3, 0.05, output="sos")
    write("butter3_matlab_script.m",
          "% sections\nFs = 44100;\nsos = [" + ";\n".join(
              " ".join("%.17g" % v for v in row) for row in sos) + "];\ng = 2;\n",
          2 * sos_response(sos))

    b, a = sg.butter(8, 0.1)
    write("butter8_ba_python.txt", "fs = 48000\nb = %s\na = %s\n" % (
        repr([float(x) for x in b]), repr([float(x) for x in a])), ba_response(b, a))
    b, a = sg.cheby1(4, 0.5, [0.2, 0.35], btype="bandpass")
    write("cheby1_bp_ba_matlab.m", "b = [%s];\na = [%s];\n" % (
        " ".join("%.17g" % x for x in b), ", ".join("%.17g" % x for x in a)), ba_response(b, a))
    b, a = sg.ellip(5, 0.1, 60, 0.3)
    write("ellip5_ba_numpy_arrays.txt", "b = %s\na = %s\n" % (repr(b), repr(a)),
          ba_response(b, a))
    b, a = sg.iirnotch(0.2, 30.0)
    write("notch_ba_columns.m", "b = [%s];\na = [%s];\n" % (
        "; ".join("%.17g" % x for x in b), "; ".join("%.17g" % x for x in a)),
          ba_response(b, a))

    # Too high an order for polynomials: the importer refuses it (no reference needed).
    b, a = sg.ellip(14, 0.1, 80, [0.1, 0.11], btype="bandpass")
    with open(os.path.join(HERE, "ellip28_ba_refused.txt"), "w") as f:
        f.write("b = %s\na = %s\n" % (repr([float(x) for x in b]), repr([float(x) for x in a])))


if __name__ == "__main__":
    main()
