#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Builds the golden reports under golden/ from the design records under data/, with a layout
# written here independently of the C++ writers, from the file format's description: CR LF
# line ends, "%g", "%+13.12f" and "% 17.16e" with three-digit exponents, the fixed texts.
#
#   /usr/bin/python3 make_goldens.py                 rebuild the goldens from data/
#   /usr/bin/python3 make_goldens.py --dump DUMPER   first rewrite data/ with the engine's
#                                                    records (DUMPER: formats_dump_design)
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# name, request for the dumper (kind type order ripple fs fc1 fc2 attenuation),
# report ("design" with its date day month year hour minute, or "analysis" with its nyquist)
CASES = [
    ("butterworth_low_pass_4", "1 1 4 0.1 48000 1000 0 60", "design 5 5 2026 9 7"),
    ("chebyshev_band_pass_6", "2 2 6 1 48000 500 2000 60", "design 14 12 2026 16 5"),
    ("elliptic_band_stop_13", "3 4 13 0.5 48000 4000 8000 60", "design 1 1 2030 0 0"),
    ("analysis_high_pass_3", "1 3 3 0.1 44100 2000 0 60", "analysis 22050"),
]

TYPE_NAMES = ["Low Pass", "Band Pass", "High Pass", "Band Stop"]
KIND_NAMES = ["Butterworth", "Chebychev", "Cauer (Elliptic)", "Papoulis"]
MONTHS = ["jan.", "feb.", "mar.", "apr.", "may ", "jun.", "jul.", "aug.", "sep.", "oct.",
          "nov.", "dec."]


def three_digit_exponent(text):
    """Python, like glibc, writes at least two exponent digits; the format wants three."""
    return re.sub(r"([eE][+-])(\d\d)$", lambda m: m.group(1) + "0" + m.group(2), text) \
        if re.search(r"[eE][+-]\d\d$", text) else text


def g(x):
    return three_digit_exponent("%g" % x)


def e(x):
    return three_digit_exponent("% 17.16e" % x)


def f(x):
    return "%+13.12f" % x


def read_record(path):
    record = {"poles": [], "zeros": [], "coefs": [], "biquads": []}
    for line in open(path):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        key, values = words[0], words[1:]
        if key == "spec":
            record["kind"], record["type"], record["order"] = (int(v) for v in values[:3])
            (record["ripple"], record["fs"], record["fc1"], record["fc2"],
             record["attenuation"]) = (float.fromhex(v) for v in values[3:])
        elif key == "counts":
            record["nbPoles"], record["nbCoefs"], record["nbSections"] = (int(v) for v in values)
        elif key in ("pole", "zero", "coef", "biquad"):
            record[key + "s"].append([float.fromhex(v) for v in values])
    return record


def distinct(roots):
    out = []
    for root in roots:
        if root not in out:  # exact equality of both parts
            out.append(root)
    return out


def section_blocks(r):
    """The "Biquad section" blocks: each begins with a line end (the one after the dashes of
    the title, or the empty line after the previous block) and ends with one."""
    text = ""
    for i, (a1, a2, b0, b1, b2) in enumerate(r["biquads"], start=1):
        text += "\n Biquad section %2d :\n" % i
        text += " Denominator                     Numerator\n"
        text += " a0 = %s,  b0 = %s\n" % (e(1.0), e(b0))
        text += " a1 = %s,  b1 = %s\n" % (e(a1), e(b1))
        text += " a2 = %s,  b2 = %s\n" % (e(a2), e(b2))
    return text


CODE_TAIL = r'''
//Code

// Biquad second order filter section:
// each Biquad section uses the transposed Direct Form II structure shown below:

//   x(n)                              y(n)
//    >------->b0---->|+|--------------->
//       |             ^             |
//       |             |             |
//       |            z-1            |
//       |             ^             |
//       |             |             |
//       |---->b1---->|+|<-- -a1<----|       (a0 is always equal to 1)
//       |             ^             |
//       |             |             |
//       |            z-1            |
//       |             ^             |
//       |             |             |
//       ----->b2---->|+|<-- -a2<-----

// Coefficients b0, b1 and b2 multiply the input signal x[n] and are referred to@
// as the feedforward coefficients.
// Coefficients a1 and a2 multiply the output signal y[n] and are referred to@
// as the feedback coefficients. They must be negated.

//  y[n] = b0 * x[n] + d1;
//    d1 = b1 * x[n] - a1 * y[n] + d2;
//    d2 = b2 * x[n] - a2 * y[n];

// "input" is the input sample
// "n" is the biquad cell index
// returns the output sample
static inline double biQuadSection(double input, int n)
{
    double a1 = m_biquad[n].a1;
    double a2 = m_biquad[n].a2;
    double b0 = m_biquad[n].b0;
    double b1 = m_biquad[n].b1;
    double b2 = m_biquad[n].b2;

    // Direct form II implementation
    double a = input -  m_qBuf0[n] * a1 -  m_qBuf1[n] * a2;
    double b = a * b0 + m_qBuf0[n] * b1 +  m_qBuf1[n] * b2;
    m_qBuf1[n] = m_qBuf0[n];
    m_qBuf0[n] = a;

    return b;
}

// Filtering using "Biquad" Second Order Sections
// "input" is the input sample
// "t" = is the "time". Only t = 0 is used to init the filter
// returns the output sample
double biQuadfiltering(double input, int t)
{
    int n;

    if(t == 0)
    {
        for(n = 0; n < NBSECTIONS; n++)
        {
            // init the filter
            m_qBuf0[n] = 0.0;
            m_qBuf1[n] = 0.0;
        }
    }
    // The biquad implementation is recursive
    double out = input;
    for(n = 0; n < NBSECTIONS; n++)
    {
        out = biQuadSection(out, n);
    }
    return out;
}

'''.replace("@", " ")  # the two "referred to" lines end with a blank


def code(r):
    lines = ["#define NBSECTIONS %d" % len(r["biquads"]), "", "typedef struct", "{",
             "    double a1;", "    double a2;", "    double b0;", "    double b1;",
             "    double b2;", "} BIQUAD;", "", "double m_qBuf0[NBSECTIONS];",
             "double m_qBuf1[NBSECTIONS];", "", "//Coefficients", "",
             "static BIQUAD m_biquad[NBSECTIONS] = {"]
    n = len(r["biquads"])
    for i, (a1, a2, b0, b1, b2) in enumerate(r["biquads"], start=1):
        lines.append(" { %s,%s," % (e(a1), e(a2)))
        lines.append("   %s,%s,%s }%s" % (e(b0), e(b1), e(b2), "," if i < n else ""))
    lines.append("};")
    return "\n".join(lines) + "\n" + CODE_TAIL


def design_report(r, day, month, year, hour, minute):
    type_name = TYPE_NAMES[r["type"] - 1]
    kind_name = KIND_NAMES[r["kind"] - 1]
    if r["type"] in (2, 4):
        type_line = "Type : %s, fc1 = %s, fc2 = %s @ fs = %s" % (
            type_name, g(r["fc1"]), g(r["fc2"]), g(r["fs"]))
    else:
        type_line = "Type : %s, fc = %s @ fs = %s" % (type_name, g(r["fc1"]), g(r["fs"]))
    kind_line = "Kind : %s, Order %d" % (kind_name, r["order"])
    if r["kind"] == 2:
        kind_line += ", ripple %s dB" % g(r["ripple"])
    elif r["kind"] == 3:
        kind_line += ", ripple %s dB, attenuation %s dB" % (g(r["ripple"]), g(r["attenuation"]))

    lines = ["Orvane Filter Designed  :  %2d %s %4d at %2d:%2d" % (
        day, MONTHS[month - 1], year, hour, minute), "-" * 48, "",
        "PARAMETERS", "-" * 10, type_line, kind_line, "", "SYNTHESIS", "-" * 9]

    poles = distinct([tuple(p) for p in r["poles"]])
    lines += ["", "Poles", "-----"] if len(poles) > 1 else ["", "Pole", "----"]
    lines += ["Pole %2d: %s %s j" % (i, f(re_), f(im)) for i, (re_, im) in
              enumerate(poles, start=1)]
    zeros = distinct([tuple(z) for z in r["zeros"]])
    lines += ["", "Zeros", "-----"] if len(zeros) > 1 else ["", "Zero", "----"]
    if len(zeros) == 1 and zeros[0][1] == 0.0:
        lines.append("Zero %2d: %s" % (1, g(zeros[0][0])))
    else:
        lines += ["Zero %2d: %s %s j" % (i, f(re_), f(im)) for i, (re_, im) in
                  enumerate(zeros, start=1)]

    lines += ["", "Polynomes", "-" * 9]
    if r["order"] > 12:
        lines += ["The Direct Form cannot be implemented for such a high order.",
                  "Using the Biquad topology is mandatory."]
    else:
        lines.append(" Denominator                     Numerator")
        for i, (den, num) in enumerate(r["coefs"]):
            if i < 10:
                lines.append(" a%d = %s,  b%d = %s" % (i, e(den), i, e(num)))
            else:
                lines.append("a%2d = %s, b%2d = %s" % (i, e(den), i, e(num)))

    lines += ["", "Biquads", "-" * 7]
    # The dashes have no line end of their own: the next block or the separator brings it.
    text = "\n".join(lines) + section_blocks(r)
    text += "\n" + "-" * 62 + "\n\n"
    text += "Implementation (C code for the Biquads)\n" + "-" * 39 + "\n\n"
    text += "//IIR " + type_line + "\n" + "//    " + kind_line + "\n\n"
    return text + code(r)


def analysis_report(r, nyquist):
    lines = ["SAMPLING FREQUENCY", "-" * 18, "fs = %s" % g(2 * nyquist), "",
             "BIQUAD COEFS FOR FILTER ANALYSIS", "-" * 32,
             "Those Coefs can be modified for a new analysis", "", "Biquads", "-" * 7]
    text = "\n".join(lines) + section_blocks(r)
    text += "-" * 62 + "\n\n"
    text += "Implementation (C code for the Biquads)\n" + "-" * 39 + "\n\n"
    return text + code(r)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--dump":
        for name, request, _ in CASES:
            record = subprocess.run([sys.argv[2]] + request.split(), check=True,
                                    capture_output=True, text=True).stdout
            with open(os.path.join(HERE, "data", name + ".design"), "w") as out:
                out.write("# Design record of the engine for: %s\n" % request)
                out.write("# (kind type order ripple fs fc1 fc2 attenuation); C99 hex floats.\n")
                out.write(record)
    os.makedirs(os.path.join(HERE, "golden"), exist_ok=True)
    for name, _, report in CASES:
        record = read_record(os.path.join(HERE, "data", name + ".design"))
        words = report.split()
        if words[0] == "design":
            text = design_report(record, *(int(w) for w in words[1:]))
        else:
            text = analysis_report(record, float(words[1]))
        with open(os.path.join(HERE, "golden", name + ".txt"), "wb") as out:
            out.write(text.replace("\n", "\r\n").encode("ascii"))


main()
