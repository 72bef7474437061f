#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes data/order_families_reference.txt: minimum orders of Chebyshev II and Bessel designs, and
# of every kind for corners a fraction of a hertz from 0 Hz, the second table of
# min_order_reference_test.cpp (the first is gen_order_reference.py's, in the same line format).
# Run with Debian's /usr/bin/python3 (python3-scipy):  /usr/bin/python3 gen_order_families_reference.py
#
# Chebyshev II (kind 5): fc1 and fc2 are the pass-band edges and ripple the loss allowed there;
# the design puts its corner(s) at the stop edge(s), where it reaches the attenuation.
#   scipy_order: scipy.signal.cheb2ord(wp, ws, ripple, A, fs=fs), its formula on the pass-band
#     edges (the Chebyshev one).
#   kept_order: found by design, the smallest order N whose scipy.signal.cheby2(N, A, ws) loses
#     at most the ripple at the pass-band edge(s) (sosfreqz; the pass-band maximum is 0 dB).
#   For Low Pass and High Pass the two agree. A band design centred between the stop edges sees
#   the pass-band edges at other prototype frequencies than the formula does when the edges are
#   not geometrically symmetric, and can need one order more or less; the header counts these.
# Bessel (kind 6) has no *ord function and no closed form: both orders are the smallest N whose
#   scipy.signal.bessel(N, wp, norm='mag') (3 dB down at the pass-band edges) is at least A dB
#   down at the stop edge(s) relative to its pass-band maximum of 0 dB (sosfreqz).
# Orders found by design are searched up to 16; 17 stands for "none up to 16".
#
# The requirements: random ones drawn as gen_order_reference.py draws them (its functions, its
# ranges), and, for every kind, corners a fraction of a hertz from 0 Hz at 48 kHz
# where the sections' poles crowd at z = 1, named "NearZ1"; for
# kinds 1 to 3 their orders are buttord's, cheb1ord's and ellipord's as in the first table.
#
# Line format: name kind type fs fc1 fc2 stop1 stop2 ripple attenuation scipy_order kept_order
import os
import random

import numpy as np
import scipy
from scipy import signal

import gen_order_reference as base

HERE = os.path.dirname(os.path.abspath(__file__))

KIND_NAMES = {1: "Butterworth", 2: "Chebyshev", 3: "Cauer", 5: "ChebyshevII", 6: "Bessel"}
ROWS_PER_GROUP = 20
MAX_ORDER = 16
ABOVE = 17


def edges_db(sos, fs, edges):
    _, h = signal.sosfreqz(sos, worN=np.array(edges, dtype=float), fs=fs)
    return 20 * np.log10(np.abs(h))


def cheby2_design_order(ftype, fs, fc1, fc2, stop1, stop2, ripple, att):
    wn = stop1 if ftype in (1, 3) else [stop1, stop2]
    edges = [fc1] if ftype in (1, 3) else [fc1, fc2]
    for n in range(1, MAX_ORDER + 1):
        sos = signal.cheby2(n, att, wn, base.BTYPE[ftype], output="sos", fs=fs)
        if np.all(-edges_db(sos, fs, edges) <= ripple):
            return n
    return ABOVE


def bessel_design_order(ftype, fs, fc1, fc2, stop1, stop2, att):
    wn = fc1 if ftype in (1, 3) else [fc1, fc2]
    edges = [stop1] if ftype in (1, 3) else [stop1, stop2]
    for n in range(1, MAX_ORDER + 1):
        sos = signal.bessel(n, wn, base.BTYPE[ftype], norm="mag", output="sos", fs=fs)
        if np.all(-edges_db(sos, fs, edges) >= att):
            return n
    return ABOVE


def orders(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att):
    """(scipy_order, kept_order) of a requirement."""
    if kind == 6:
        n = bessel_design_order(ftype, fs, fc1, fc2, stop1, stop2, att)
        return n, n
    if kind == 5:
        wp = fc1 if ftype in (1, 3) else [fc1, fc2]
        ws = stop1 if ftype in (1, 3) else [stop1, stop2]
        n, _ = signal.cheb2ord(wp, ws, ripple, att, fs=fs)
        return int(n), cheby2_design_order(ftype, fs, fc1, fc2, stop1, stop2, ripple, att)
    n = base.scipy_order(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att)
    kept = base.kept_order(kind, fs, fc1, fc2, stop1, stop2, ripple, att) if ftype == 4 else n
    return n, kept


def row_name(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, prefix):
    name = "%s%s_Fs%s_F%s" % (KIND_NAMES[kind], base.TYPE_NAMES[ftype], base.name_number(fs),
                              base.name_number(fc1))
    if ftype in (2, 4):
        name += "_%s" % base.name_number(fc2)
    name += "_S%s" % base.name_number(stop1)
    if ftype in (2, 4):
        name += "_%s" % base.name_number(stop2)
    if kind not in (1, 6):
        name += "_R%s" % base.name_number(ripple)
    name += "_A%s" % base.name_number(att)
    return prefix + "_" + name if prefix else name


def random_rows(rng):
    rows = []
    for kind in (5, 6):
        for ftype in (1, 3, 2, 4):
            made = 0
            above = 0
            while made < ROWS_PER_GROUP:
                req = (base.one_edge_requirement(rng, ftype) if ftype in (1, 3)
                       else base.band_requirement(rng, ftype))
                if req is None:
                    continue
                fs, fc1, fc2, stop1, stop2 = req
                ripple = rng.choice(base.RIPPLES)
                att = rng.choice(base.ATTENUATIONS)
                if att <= ripple:
                    continue
                _, kept = orders(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att)
                # Mostly orders the engine designs, a few beyond (at most one row in eight).
                if kept > MAX_ORDER:
                    if above >= ROWS_PER_GROUP // 8:
                        continue
                    above += 1
                rows.append((kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, ""))
                made += 1
    return rows


def near_end_rows():
    # 48 kHz, 0.1 dB, 60 dB; the Bessel rows with stop edges its slow skirt reaches.
    rows = []
    for kind in (1, 2, 3, 5):
        for fc, stop in ((0.5, 1.0), (0.2, 0.4)):
            rows.append((kind, 1, 48000.0, fc, 0.0, stop, 0.0, 0.1, 60.0, "NearZ1"))
        rows.append((kind, 2, 48000.0, 0.4, 0.8, 0.2, 1.6, 0.1, 60.0, "NearZ1"))
        rows.append((kind, 4, 48000.0, 0.2, 3.2, 0.4, 1.6, 0.1, 60.0, "NearZ1"))
    for fc, stop in ((0.5, 4.0), (0.2, 1.6)):
        rows.append((6, 1, 48000.0, fc, 0.0, stop, 0.0, 0.1, 60.0, "NearZ1"))
    return rows


def main():
    rng = random.Random(20261218)
    rows = random_rows(rng) + near_end_rows()
    lines = []
    centred = 0
    names = set()
    for kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, prefix in rows:
        n, kept = orders(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att)
        if kind == 5:
            centred += min(n, ABOVE) != kept
        name = row_name(kind, ftype, fs, fc1, fc2, stop1, stop2, ripple, att, prefix)
        assert name not in names, name
        names.add(name)
        lines.append(" ".join([name, str(kind), str(ftype), base.fmt(fs), base.fmt(fc1),
                               base.fmt(fc2), base.fmt(stop1), base.fmt(stop2), base.fmt(ripple),
                               base.fmt(att), str(n), str(kept)]))
    header = ["# Generated by gen_order_families_reference.py with scipy %s, numpy %s"
              % (scipy.__version__, np.__version__),
              "# %d requirements; %d Chebyshev II rows where cheb2ord's order differs from the"
              " order found by design with the corners at the stop edges" % (len(lines), centred)]
    with open(os.path.join(HERE, "data", "order_families_reference.txt"), "w") as out:
        out.write("\n".join(header + lines) + "\n")


if __name__ == "__main__":
    main()
