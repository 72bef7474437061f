#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Checks orvane-cli's sos, matlab, csv and json exports with numpy and scipy: the files load as
# numpy.loadtxt, json and a plain reading of the MATLAB rows give them, all four hold the same
# doubles, those are exactly the biquad coefficients of the design report (written with 17
# significant digits), scipy.signal.sosfilt runs the rows as they load, and the filter is
# scipy's own design of the same request (same poles, same normalised magnitude; the impulse
# response too for Butterworth low pass, whose gain convention is the same).
#
# Run by CTest with Debian's /usr/bin/python3:  check_exports.py <orvane-cli>
# Exit status 0 when every check passes, 1 when one fails, 77 (skipped) without numpy/scipy.
import json
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from scipy import signal
except ImportError:
    print("numpy or scipy is missing: skipped")
    sys.exit(77)

CLI = sys.argv[1] if len(sys.argv) > 1 else "orvane-cli"

# (name, design options, scipy iirfilter arguments)
DESIGNS = [
    ("butterworth low pass 4",
     ["--type", "low-pass", "--kind", "butterworth", "--fs", "48000", "--fc1", "1000",
      "--order", "4"],
     dict(N=4, Wn=1000.0, btype="lowpass", ftype="butter", fs=48000.0)),
    ("chebyshev band pass 6",
     ["--type", "band-pass", "--kind", "chebyshev", "--fs", "48000", "--fc1", "500",
      "--fc2", "2000", "--order", "6", "--ripple", "1"],
     dict(N=6, Wn=[500.0, 2000.0], rp=1.0, btype="bandpass", ftype="cheby1", fs=48000.0)),
    ("elliptic band stop 5",
     ["--type", "band-stop", "--kind", "elliptic", "--fs", "44100", "--fc1", "1000",
      "--fc2", "3000", "--order", "5", "--ripple", "0.5", "--attenuation", "60"],
     dict(N=5, Wn=[1000.0, 3000.0], rp=0.5, rs=60.0, btype="bandstop", ftype="ellip",
          fs=44100.0)),
    ("elliptic high pass 3",
     ["--type", "high-pass", "--kind", "elliptic", "--fs", "8000", "--fc1", "1200",
      "--order", "3", "--ripple", "1", "--attenuation", "40"],
     dict(N=3, Wn=1200.0, rp=1.0, rs=40.0, btype="highpass", ftype="ellip", fs=8000.0)),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*arguments):
    result = subprocess.run([CLI, *arguments], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("orvane-cli %s failed: %s" % (" ".join(arguments), result.stderr))
    return result


def report_sections(report):
    """The a0..b2 of each "Biquad section" block of a design report, as [b0 b1 b2 a0 a1 a2]."""
    values = {}
    rows = []
    started = False
    for line in report.splitlines():
        if "Biquad section" in line and line.rstrip().endswith(":"):
            if values:
                rows.append(values)
            values = {}
            started = True
        if not started:
            continue  # the direct-form polynomials use the same names
        for part in line.split(","):
            name, _, number = part.partition("=")
            name = name.strip()
            if name in ("a0", "a1", "a2", "b0", "b1", "b2"):
                values[name] = float(number)
        if line.startswith("Implementation"):
            break
    if values:
        rows.append(values)
    return np.array([[v["b0"], v["b1"], v["b2"], v["a0"], v["a1"], v["a2"]] for v in rows])


def matlab_rows(text):
    lines = text.splitlines()
    start = lines.index("sos = [") + 1
    end = lines.index("];")
    check("g = 1;" in lines, "the MATLAB script does not set g = 1")
    return np.array([[float(v) for v in line.split()] for line in lines[start:end]])


def csv_rows(text):
    lines = [line for line in text.splitlines() if not line.startswith("#")]
    check(lines[0] == "section,b0,b1,b2,a0,a1,a2", "CSV header: %r" % lines[0])
    return np.array([[float(v) for v in line.split(",")[1:]] for line in lines[1:]])


def json_rows(document):
    return np.array([s["b"] + s["a"] for s in document["sections"]])


def same(a, b):
    """Exactly the same doubles (the sign of zero included)."""
    return a.shape == b.shape and np.array_equal(np.signbit(a), np.signbit(b)) and \
        np.array_equal(a, b)


def reference_frequency(kw):
    btype = kw["btype"]
    if btype == "lowpass":
        return 0.0
    if btype == "highpass":
        return kw["fs"] / 2
    if btype == "bandpass":
        return float(np.sqrt(kw["Wn"][0] * kw["Wn"][1]))
    return 0.0


def check_design(work, name, options, scipy_args):
    report_path = os.path.join(work, "design.txt")
    run("design", *options, "-o", report_path)
    with open(report_path, newline="") as f:
        report = f.read()
    expected = report_sections(report)

    files = {}
    for fmt in ("sos", "matlab", "csv", "json"):
        path = os.path.join(work, "export." + fmt)
        run("export", report_path, "--format", fmt, "-o", path)
        files[fmt] = path

    sos = np.loadtxt(files["sos"])
    sos2 = np.loadtxt(files["sos"], ndmin=2)
    with open(files["matlab"]) as f:
        mat = matlab_rows(f.read())
    with open(files["csv"]) as f:
        csv = csv_rows(f.read())
    with open(files["json"]) as f:
        document = json.load(f)
    js = json_rows(document)

    check(same(sos2, expected), "%s: sos rows differ from the report's sections" % name)
    check(same(mat, expected), "%s: MATLAB rows differ from the report's sections" % name)
    check(same(csv, expected), "%s: CSV rows differ from the report's sections" % name)
    check(same(js, expected), "%s: JSON sections differ from the report's sections" % name)
    check(document["fs"] == scipy_args["fs"], "%s: JSON fs %r" % (name, document["fs"]))
    design = document["design"]
    check(design is not None and design["order"] == scipy_args["N"],
          "%s: JSON design %r" % (name, design))

    # sosfilt takes the rows as numpy.loadtxt gives them, and runs the cascade of the (b, a)
    # pairs of the JSON.
    x = np.zeros(512)
    x[0] = 1.0
    y = signal.sosfilt(sos, x)
    y_pairs = x.copy()
    for s in document["sections"]:
        y_pairs = signal.lfilter(s["b"], s["a"], y_pairs)
    check(np.max(np.abs(y - y_pairs)) <= 1e-12 * max(1.0, np.max(np.abs(y))),
          "%s: sosfilt differs from the cascade of the JSON pairs" % name)

    # scipy's own design of the request: the same poles and the same magnitude normalised at
    # the type's reference frequency.
    z, p, k = signal.iirfilter(output="zpk", **scipy_args)
    ours = np.concatenate([np.roots(row[3:]) for row in sos2])
    ours = ours[np.abs(ours) > 0]  # first-order sections carry a pole at 0
    for pole in p:
        check(np.min(np.abs(ours - pole)) < 1e-6, "%s: scipy's pole %r not found" % (name, pole))
    fs = scipy_args["fs"]
    freqs = np.linspace(0, fs / 2 * 0.999, 400)
    _, h_ours = signal.sosfreqz(sos2, worN=freqs, fs=fs)
    _, h_ref = signal.freqz_zpk(z, p, k, worN=freqs, fs=fs)
    f0 = np.array([reference_frequency(scipy_args)])
    _, g_ours = signal.sosfreqz(sos2, worN=f0, fs=fs)
    _, g_ref = signal.freqz_zpk(z, p, k, worN=f0, fs=fs)
    ours_n = np.abs(h_ours) / np.abs(g_ours[0])
    ref_n = np.abs(h_ref) / np.abs(g_ref[0])
    check(np.max(np.abs(ours_n - ref_n)) < 1e-6,
          "%s: normalised magnitude differs from scipy's design by %g"
          % (name, np.max(np.abs(ours_n - ref_n))))

    if scipy_args["ftype"] == "butter" and scipy_args["btype"] == "lowpass":
        ref_sos = signal.iirfilter(output="sos", **scipy_args)
        y_ref = signal.sosfilt(ref_sos, x)
        check(np.max(np.abs(y - y_ref)) < 1e-9,
              "%s: impulse response differs from scipy's by %g" % (name, np.max(np.abs(y - y_ref))))


def check_analysed(work):
    # A text of sections: no design in the JSON, its own fs, one section loads as one row.
    path = os.path.join(work, "sections.txt")
    with open(path, "w") as f:
        f.write("fs = 8000\n Biquad section 1 :\n a0 = 1, b0 = 0.25\n a1 = -0.5, b1 = 0.5\n"
                " a2 = 0.125, b2 = 0.25\n")
    out = os.path.join(work, "sections.json")
    run("export", path, "--format", "json", "-o", out)
    with open(out) as f:
        document = json.load(f)
    check(document["design"] is None, "analysed text: design is %r" % document["design"])
    check(document["fs"] == 8000, "analysed text: fs is %r" % document["fs"])
    sos_path = os.path.join(work, "sections.sos")
    run("export", path, "--format", "sos", "-o", sos_path)
    one = np.loadtxt(sos_path)
    check(same(one, np.array([0.25, 0.5, 0.25, 1.0, -0.5, 0.125])), "one section: %r" % one)
    x = np.zeros(16)
    x[0] = 1.0
    check(np.allclose(signal.sosfilt(one, x), signal.lfilter([0.25, 0.5, 0.25],
                                                             [1.0, -0.5, 0.125], x),
                      rtol=0, atol=1e-15),
          "one section: sosfilt of the loaded row")


def main():
    with tempfile.TemporaryDirectory(prefix="orvane-scipy-") as work:
        for name, options, scipy_args in DESIGNS:
            check_design(work, name, options, scipy_args)
        check_analysed(work)
    for failure in failures:
        print("FAILED:", failure)
    if failures:
        return 1
    print("all export checks passed (%d designs)" % len(DESIGNS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
