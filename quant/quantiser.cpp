// SPDX-License-Identifier: MIT
// Quantisation of a biquad cascade, the pole radius and the exact stability-triangle tests.
#include "quant/quantiser.h"

#include "util/cformat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdlib>

namespace {

// Smallest magnitude that rounds to infinity as a float: FLT_MAX plus half its spacing (the
// tie rounds to the even neighbour, 2^128).
constexpr double kFloatOverflow = 0x1.ffffffp127;
// Above this the quadratic is scaled by a power of two before its roots are taken, so that the
// discriminant cannot overflow.
constexpr double kRootScaleLimit = 0x1p100;

struct Word
{
    int64_t q;
    bool saturated;
};

// round(c 2^F) with halves away from zero, clamped to W bits; with negated, to the words whose
// negation fits W bits too (-2^(W-1) + 1 .. 2^(W-1) - 1). c 2^F is exact (a power-of-two
// scaling of a finite double that at worst overflows to infinity, which is then clamped).
Word QuantiseWord(double c, int wordBits, int fractionBits, bool negated)
{
    const double r = std::round(std::ldexp(c, fractionBits));
    const double hi = std::ldexp(1.0, wordBits - 1) - 1.0;
    const double lo = negated ? -hi : -hi - 1.0;
    if (r < lo)
        return { static_cast<int64_t>(lo), true };
    if (r > hi)
        return { static_cast<int64_t>(hi), true };
    return { static_cast<int64_t>(r), false };
}

// The nearest float, saturated to +-FLT_MAX where it would be infinite.
double QuantiseFloat(double c, bool& saturated)
{
    if (std::fabs(c) >= kFloatOverflow) {
        saturated = true;
        return std::copysign(static_cast<double>(FLT_MAX), c);
    }
    saturated = false;
    return static_cast<double>(static_cast<float>(c));
}

double* Coefficient(BIQUAD& b, int i)
{
    double* all[] = { &b.a1, &b.a2, &b.b0, &b.b1, &b.b2 };
    return all[i];
}

int32_t* Coefficient(BiquadWords& w, int i)
{
    int32_t* all[] = { &w.a1, &w.a2, &w.b0, &w.b1, &w.b2 };
    return all[i];
}

double Coefficient(const BIQUAD& b, int i)
{
    const double all[] = { b.a1, b.a2, b.b0, b.b1, b.b2 };
    return all[i];
}

constexpr int kCoefficients = 5;

// Whether coefficient i (in the order a1, a2, b0, b1, b2) is stored negated by the kernels of
// format: the Q15 and Q31 kernels add a1 y1 and a2 y2, so they hold -a1 and -a2, and an a word
// must have a negation in W bits. The shift is thereby chosen on the words those kernels store,
// and the window's quantised curve and the Cortex-M arrays are one cascade.
bool StoredNegated(const PrecisionFormat& format, int i)
{
    return i < 2 && (format.kind == PrecisionKind::kQ15 || format.kind == PrecisionKind::kQ31);
}

// Saturated coefficients of the first count sections at F fractional bits.
int CountSaturated(
    const FilterDesign& design, int count, const PrecisionFormat& format, int fractionBits)
{
    int saturated = 0;
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < kCoefficients; ++i)
            saturated += QuantiseWord(Coefficient(design.biquads[k], i), format.wordBits,
                fractionBits, StoredNegated(format, i))
                             .saturated;
    }
    return saturated;
}

// Sign of x - (1 + a) without rounding: 1 + a = s + e exactly (Knuth's two-sum), and a double x
// below or above the rounded sum s lies below or above the exact sum too.
int CompareWithOnePlus(double x, double a)
{
    const double s = 1.0 + a;
    const double av = s - 1.0;
    const double e = (1.0 - (s - av)) + (a - av);
    if (x < s)
        return -1;
    if (x > s)
        return 1;
    return e > 0.0 ? -1 : (e < 0.0 ? 1 : 0);
}

} // namespace

double PoleRadius(double a1, double a2)
{
    // z = k w turns z^2 + a1 z + a2 into w^2 + (a1 / k) w + a2 / k^2, exactly for k = 2^e.
    const double size = std::max(std::fabs(a1), std::sqrt(std::fabs(a2)));
    if (size > kRootScaleLimit) {
        const int e = std::ilogb(size);
        return std::ldexp(PoleRadius(std::ldexp(a1, -e), std::ldexp(a2, -2 * e)), e);
    }
    const double disc = std::fma(a1, a1, -4.0 * a2);
    if (disc < 0.0)
        return std::sqrt(a2); // a conjugate pair: |z|^2 = z conj(z) = a2
    const double r1 = -0.5 * (a1 + std::copysign(std::sqrt(disc), a1));
    if (r1 == 0.0)
        return 0.0; // a1 = a2 = 0: a double root at 0
    const double r2 = a2 / r1;
    return std::max(std::fabs(r1), std::fabs(r2));
}

SectionStatus WordStatus(int64_t a1, int64_t a2, int fractionBits)
{
    const int64_t one = int64_t { 1 } << fractionBits;
    const int64_t m1 = a1 < 0 ? -a1 : a1;
    const int64_t m2 = a2 < 0 ? -a2 : a2;
    if (m2 < one && m1 < one + a2)
        return SectionStatus::kStable;
    if (m2 <= one && m1 <= one + a2)
        return SectionStatus::kMarginal;
    return SectionStatus::kUnstable;
}

SectionStatus ValueStatus(double a1, double a2)
{
    const double m2 = std::fabs(a2);
    const int c = CompareWithOnePlus(std::fabs(a1), a2);
    if (m2 < 1.0 && c < 0)
        return SectionStatus::kStable;
    if (m2 <= 1.0 && c <= 0)
        return SectionStatus::kMarginal;
    return SectionStatus::kUnstable;
}

const char* SectionStatusName(SectionStatus status)
{
    switch (status) {
    case SectionStatus::kStable:
        return "stable";
    case SectionStatus::kMarginal:
        return "marginal";
    case SectionStatus::kUnstable:
        return "unstable";
    }
    return "unstable";
}

int QuantiseCascade(
    const FilterDesign& design, const PrecisionFormat& format, QuantisedCascade& out)
{
    if (!IsValidFormat(format))
        return -1;
    const int count = std::clamp(design.nbSections, 0, kMaxSections);
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < kCoefficients; ++i) {
            if (!std::isfinite(Coefficient(design.biquads[k], i)))
                return -2;
        }
    }

    QuantisedCascade q;
    q.format = format;
    q.nbSections = count;
    const bool fixed = IsFixedPoint(format);
    if (format.kind == PrecisionKind::kQ15 || format.kind == PrecisionKind::kQ31) {
        // The smallest shift at which nothing is clamped; the words then have W - 1 - s
        // fractional bits.
        q.shift = kMaxShift;
        q.shiftSaturates = true;
        for (int s = 0; s <= kMaxShift; ++s) {
            if (CountSaturated(design, count, format, format.wordBits - 1 - s) == 0) {
                q.shift = s;
                q.shiftSaturates = false;
                break;
            }
        }
        q.fractionBits = format.wordBits - 1 - q.shift;
    } else if (format.kind == PrecisionKind::kQFormat) {
        q.fractionBits = format.fractionBits;
    }

    for (int k = 0; k < count; ++k) {
        const BIQUAD& ideal = design.biquads[k];
        QuantisedSection& section = q.sections[k];
        section = QuantisedSection {};
        for (int i = 0; i < kCoefficients; ++i) {
            const double c = Coefficient(ideal, i);
            bool saturated = false;
            double value = c;
            if (fixed) {
                const Word w
                    = QuantiseWord(c, format.wordBits, q.fractionBits, StoredNegated(format, i));
                *Coefficient(section.words, i) = static_cast<int32_t>(w.q);
                saturated = w.saturated;
                value = std::ldexp(static_cast<double>(w.q), -q.fractionBits);
            } else if (format.kind == PrecisionKind::kFloat32) {
                value = QuantiseFloat(c, saturated);
            }
            *Coefficient(section.values, i) = value;
            section.saturated += saturated;
        }
        const BIQUAD& v = section.values;
        section.poleRadius = PoleRadius(v.a1, v.a2);
        section.status = fixed ? WordStatus(section.words.a1, section.words.a2, q.fractionBits)
                               : ValueStatus(v.a1, v.a2);
        section.numeratorZero = v.b0 == 0.0 && v.b1 == 0.0 && v.b2 == 0.0;
        q.saturated += section.saturated;
        q.worstStatus = std::max(q.worstStatus, section.status);
    }
    out = q;
    return 0;
}

FilterDesign QuantisedDesign(const QuantisedCascade& cascade)
{
    FilterDesign design {};
    design.nbSections = std::clamp(cascade.nbSections, 0, kMaxSections);
    for (int k = 0; k < design.nbSections; ++k)
        design.biquads[k] = cascade.sections[k].values;
    return design;
}

std::vector<std::string> QuantisationWarnings(const QuantisedCascade& cascade)
{
    std::vector<std::string> lines;
    const int count = std::clamp(cascade.nbSections, 0, kMaxSections);
    for (int k = 0; k < count; ++k) {
        const QuantisedSection& s = cascade.sections[k];
        if (s.saturated == 1)
            lines.push_back(FormatC("Section %d: 1 coefficient saturated", k + 1));
        else if (s.saturated > 1)
            lines.push_back(FormatC("Section %d: %d coefficients saturated", k + 1, s.saturated));
        if (s.status == SectionStatus::kMarginal)
            lines.push_back(FormatC("Section %d: marginal, a pole on the unit circle (radius %.9g)",
                k + 1, s.poleRadius));
        else if (s.status == SectionStatus::kUnstable)
            lines.push_back(
                FormatC("Section %d: unstable, a pole outside the unit circle (radius %.9g)", k + 1,
                    s.poleRadius));
        if (s.numeratorZero)
            lines.push_back(FormatC("Section %d: the numerator quantises to all zeros in %s", k + 1,
                PrecisionFormatName(cascade.format).c_str()));
    }
    if (cascade.shiftSaturates)
        lines.push_back(FormatC("No shift up to s = %d holds every coefficient in %s", kMaxShift,
            PrecisionFormatName(cascade.format).c_str()));
    return lines;
}

std::string PrecisionLegend(const QuantisedCascade& cascade)
{
    const std::string name = PrecisionFormatName(cascade.format);
    const char* status = SectionStatusName(cascade.worstStatus);
    if (cascade.format.kind == PrecisionKind::kQ15 || cascade.format.kind == PrecisionKind::kQ31)
        return FormatC("%s, s = %d, %s", name.c_str(), cascade.shift, status);
    return FormatC("%s, %s", name.c_str(), status);
}

double QuantisedMagnitudeDb(const QuantisedCascade& cascade, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (int k = 0; k < cascade.nbSections; ++k) {
        const BIQUAD& s = cascade.sections[k].values;
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    }
    return 20 * std::log10(std::max(std::abs(h), 1e-300));
}
