// SPDX-License-Identifier: MIT
// Sample-by-sample filtering of a quantised cascade in double, float32 and fixed point.
#include "quant/cascade_arithmetic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Smallest magnitude that rounds to infinity as a float: FLT_MAX plus half its spacing.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// The nearest float; from kFloatOverflow on, the infinity of that sign (NaN stays NaN).
float ToFloat(double x)
{
    // C++ leaves a cast beyond the float's range undefined, so the infinity is picked before the
    // cast; NaN fails this comparison and goes on to it.
    if (std::fabs(x) >= kFloatOverflow)
        return x > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(x);
}

} // namespace

// The clamped section count bounds each loop and index into the fixed-size arrays. The shift comes
// from the cascade's own fractionBits, not from the format's.
CascadeArithmetic::CascadeArithmetic(const QuantisedCascade& cascade)
    : fmt(cascade.format)
    , sections(std::clamp(cascade.nbSections, 0, kMaxSections))
    , fractionBits(cascade.fractionBits)
{
    // Only the coefficients of the format's own arithmetic are taken.
    for (int k = 0; k < sections; ++k) {
        const BIQUAD& v = cascade.sections[k].values;
        const BiquadWords& w = cascade.sections[k].words;
        biquads[k] = v;
        if (fmt.kind == PrecisionKind::kFloat32)
            floats[k] = { ToFloat(v.b0), ToFloat(v.b1), ToFloat(v.b2), ToFloat(v.a1), ToFloat(v.a2),
                0.0f, 0.0f };
        // The words are held as 64-bit integers so that FilterWord forms its products in 64 bits;
        // the four zeros are the cleared x1, x2, y1, y2.
        if (IsFixedPoint(fmt))
            fixed[k] = { w.b0, w.b1, w.b2, w.a1, w.a2, 0, 0, 0, 0 };
    }
}

void CascadeArithmetic::Reset()
{
    for (int k = 0; k < sections; ++k) {
        q0[k] = q1[k] = 0.0;
        floats[k].d1 = floats[k].d2 = 0.0f;
        fixed[k].x1 = fixed[k].x2 = fixed[k].y1 = fixed[k].y2 = 0;
    }
    // Assigning a fresh value puts firstSection and firstSample back to -1, which FilterWord needs
    // to recognise the first overflow.
    overflow = {};
    wordCalls = 0;
}

double CascadeArithmetic::FilterSample(int t, double x)
{
    if (t == 0)
        Reset();
    switch (fmt.kind) {
    case PrecisionKind::kDouble:
        return DoubleSample(x);
    case PrecisionKind::kFloat32:
        return FloatSample(x);
    case PrecisionKind::kQ15:
    case PrecisionKind::kQ31:
    case PrecisionKind::kQFormat:
        break;
    }
    // The word is scaled by W-1 bits both ways, whatever fractionBits is: with W = 16, 0.5 enters
    // as 16384, and an output word of 16384 returns as 0.5.
    const int32_t y = FilterWord(InputWord(x, fmt.wordBits));
    return std::ldexp(static_cast<double>(y), -(fmt.wordBits - 1));
}

double CascadeArithmetic::DoubleSample(double x)
{
    double y = x;
    for (int k = 0; k < sections; ++k) {
        const BIQUAD& q = biquads[k];
        const double w = y - q.a1 * q0[k] - q.a2 * q1[k];
        y = q.b0 * w + q.b1 * q0[k] + q.b2 * q1[k];
        // q1 takes the old q0 before w replaces it; both are read above with their values from the
        // previous sample.
        q1[k] = q0[k];
        q0[k] = w;
    }
    return y;
}

double CascadeArithmetic::FloatSample(double x)
{
    float in = ToFloat(x);
    for (int k = 0; k < sections; ++k) {
        FloatSection& s = floats[k];
        const float y = s.b0 * in + s.d1;
        // d1 needs the previous sample's d2, so it is updated before d2; in must stay the
        // section's input until both are done.
        s.d1 = s.b1 * in - s.a1 * y + s.d2;
        s.d2 = s.b2 * in - s.a2 * y;
        in = y;
    }
    return static_cast<double>(in);
}

int32_t CascadeArithmetic::FilterWord(int32_t x)
{
    if (!IsFixedPoint(fmt))
        return 0;
    const int64_t hi = (int64_t { 1 } << (fmt.wordBits - 1)) - 1;
    const int64_t lo = -hi - 1;
    const bool wraps = fmt.kind == PrecisionKind::kQ31;
    // Saturating the input here is not counted as an overflow.
    int64_t in = std::clamp<int64_t>(x, lo, hi);
    for (int k = 0; k < sections; ++k) {
        FixedSection& s = fixed[k];
        // Each product of two words of at most 32 bits fits in 63 bits; the sum is taken modulo
        // 2^64 as the kernels' accumulator does, without signed overflow.
        const uint64_t acc = static_cast<uint64_t>(s.b0 * in) + static_cast<uint64_t>(s.b1 * s.x1)
            + static_cast<uint64_t>(s.b2 * s.x2) - static_cast<uint64_t>(s.a1 * s.y1)
            - static_cast<uint64_t>(s.a2 * s.y2);
        // The shift rounds down: with fractionBits 14, an acc of -24576 (-1.5) gives -2, while
        // 24576 gives 1.
        const int64_t shifted = static_cast<int64_t>(acc) >> fractionBits;
        const int64_t y = wraps ? static_cast<int64_t>(static_cast<int32_t>(
                              static_cast<uint32_t>(static_cast<uint64_t>(shifted))))
                                : std::clamp(shifted, lo, hi);
        // y differs from shifted exactly when the result left the word range. Each section counts
        // for itself, so one call can add several.
        if (y != shifted) {
            ++(wraps ? overflow.wraps : overflow.saturations);
            if (overflow.firstSection < 0) {
                overflow.firstSection = k;
                overflow.firstSample = wordCalls;
            }
        }
        // The older words move first. y1 keeps the saturated or wrapped y, so the feedback sees
        // the same word as the next section.
        s.x2 = s.x1;
        s.x1 = in;
        s.y2 = s.y1;
        s.y1 = y;
        in = y;
    }
    // Counting after the loop makes firstSample zero-based.
    ++wordCalls;
    return static_cast<int32_t>(in);
}

int32_t CascadeArithmetic::InputWord(double x, int wordBits)
{
    if (std::isnan(x))
        return 0;
    const double full = std::ldexp(1.0, wordBits - 1);
    const double r = std::round(x * full);
    if (r <= -full)
        return static_cast<int32_t>(-full);
    // The limits are compared as doubles before the cast, so infinities saturate too. With W = 16,
    // 1.0 scales to 32768 and becomes 32767.
    if (r >= full - 1.0)
        return static_cast<int32_t>(full - 1.0);
    return static_cast<int32_t>(r);
}

CascadeArithmetic::WordState CascadeArithmetic::SectionState(int k) const
{
    if (k < 0 || k >= sections)
        return {};
    const FixedSection& s = fixed[k];
    return { s.x1, s.x2, s.y1, s.y2 };
}

void CascadeArithmetic::SetSectionState(int k, const WordState& state)
{
    if (k < 0 || k >= sections)
        return;
    // The words are stored as given and must fit in W bits, as FilterWord's products assume. The
    // overflow counts stay; a following FilterSample with t = 0 clears this state again.
    FixedSection& s = fixed[k];
    s.x1 = state.x1;
    s.x2 = state.x2;
    s.y1 = state.y1;
    s.y2 = state.y2;
}
