// SPDX-License-Identifier: MIT
// Frequency response of a biquad cascade and its direct form II filtering.
#include "analysis/response.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
// Smallest magnitude whose logarithm is taken; a zero magnitude gives its dB instead.
constexpr double kMagnitudeFloor = 2.2250738585072e-308;
// A section denominator smaller than this in modulus is replaced by (kDenominatorFloor, 0).
constexpr double kDenominatorFloor = 1e-12;
// The sweep evaluates blocks of kBlockPairs pairs of neighbouring points.
constexpr int kBlockPairs = 4;
constexpr int kBlockPoints = 2 * kBlockPairs;
constexpr double kAxisLimitDb = 120.0;

const double kDbPerNeper = 20.0 / std::log(10.0);

// z^-1 and z^-2 on the unit circle at angle w (radians per sample).
struct UnitCirclePowers
{
    Complex e1;
    Complex e2;
};

UnitCirclePowers PowersAt(double w)
{
    const double c = std::cos(w);
    const double s = std::sin(w);
    return { { c, -s }, { c * c - s * s, -2.0 * s * c } };
}

// Angle in radians per sample of f Hz at the sampling frequency fs.
double AngleAt(double f, double fs)
{
    return kPi * f / (0.5 * fs);
}

// 2^k for -1022 <= k <= 1023.
inline double PowerOfTwo(int k)
{
    return std::bit_cast<double>(static_cast<uint64_t>(1023 + k) << 52);
}

// Ccomplx::ComplexModulus for x, y >= 0, with its exponent scaling done on the bits when both
// parts are normal numbers within 2^+-500: frexp's exponent is the biased exponent - 1022, and
// scaling by 2^-s and back is exact there and can neither overflow nor underflow, so the result
// is the same double. Other values take the engine's own routine.
inline double ScaledModulus(const Ccomplx& complx, double x, double y)
{
    if (y == 0.0)
        return x;
    if (x == 0.0)
        return y;
    const int bx = static_cast<int>(std::bit_cast<uint64_t>(x) >> 52);
    const int by = static_cast<int>(std::bit_cast<uint64_t>(y) >> 52);
    if (bx < 1023 - 500 || bx > 1023 + 500 || by < 1023 - 500 || by > 1023 + 500)
        return complx.ComplexModulus(x, y);
    const int ex = bx - 1022;
    const int ey = by - 1022;
    if (ex - ey > 27)
        return x;
    if (ex - ey < -27)
        return y;
    const int s = (ex + ey) >> 1;
    const double down = PowerOfTwo(-s);
    const double xs = x * down;
    const double ys = y * down;
    return std::sqrt(xs * xs + ys * ys) * PowerOfTwo(s);
}

// |x| of the engine's arithmetic: the scaled modulus, or |Im x| when Re x is 0.
double Modulus(const Ccomplx& complx, Complex x)
{
    if (x.re == 0.0)
        return std::fabs(x.im);
    return ScaledModulus(complx, std::fabs(x.re), std::fabs(x.im));
}

// One section's factor: h * N(z) / D(z). The division repeats Ccomplx::ComplexDivide operation
// for operation (inlined for the sweep), overflow rule included. The modulus test on D is taken
// through the scaled modulus only when D is small, where the result can depend on it.
inline Complex SectionProduct(
    const Ccomplx& complx, Complex h, const BIQUAD& q, const UnitCirclePowers& z)
{
    const Complex n { q.b0 + q.b1 * z.e1.re + q.b2 * z.e2.re, q.b1 * z.e1.im + q.b2 * z.e2.im };
    Complex d { 1.0 + q.a1 * z.e1.re + q.a2 * z.e2.re, q.a1 * z.e1.im + q.a2 * z.e2.im };
    if (!(d.re * d.re + d.im * d.im >= 4.0 * kDenominatorFloor * kDenominatorFloor)
        && Modulus(complx, d) < kDenominatorFloor)
        d = { kDenominatorFloor, 0.0 };
    const double u = h.re * n.re - h.im * n.im;
    const double v = h.re * n.im + h.im * n.re;
    const double c = d.re * d.re + d.im * d.im;
    const double e = d.re * u + d.im * v;
    const double f = d.re * v - d.im * u;
    // Evaluated without short-circuits so that the common case has no branch to mispredict.
    const bool overflow = (c < 1.0)
        & ((std::fabs(e) > c * kOverflowValue) | (std::fabs(f) > c * kOverflowValue) | (c == 0.0));
    const Complex quotient { e / c, f / c };
    return overflow ? Complex { kOverflowValue, kOverflowValue } : quotient;
}

// Two frequency points side by side (a GCC and Clang vector extension). Each operation below
// is the element-wise IEEE operation of SectionProduct, in the same order, so every lane gives
// the scalar result; the pair only halves the instruction count of the sweep.
using Pair = double __attribute__((vector_size(16)));
using PairMask = int64_t __attribute__((vector_size(16)));

// Unit-circle powers and running products of a block of points, as pairs.
struct PairBlock
{
    Pair e1re[kBlockPairs];
    Pair e1im[kBlockPairs];
    Pair e2re[kBlockPairs];
    Pair e2im[kBlockPairs];
    Pair hre[kBlockPairs];
    Pair him[kBlockPairs];
};

inline Pair Select(PairMask mask, Pair yes, Pair no)
{
    return reinterpret_cast<Pair>(
        (mask & reinterpret_cast<PairMask>(yes)) | (~mask & reinterpret_cast<PairMask>(no)));
}

// SectionProduct of section q on every point of the block.
inline void SectionProductOnPairs(const Ccomplx& complx, const BIQUAD& q, PairBlock& b)
{
    const Pair overflowValue = { kOverflowValue, kOverflowValue };
    const Pair floor2 = { 4.0 * kDenominatorFloor * kDenominatorFloor,
        4.0 * kDenominatorFloor * kDenominatorFloor };
    for (int p = 0; p < kBlockPairs; ++p) {
        const Pair nre = q.b0 + q.b1 * b.e1re[p] + q.b2 * b.e2re[p];
        const Pair nim = q.b1 * b.e1im[p] + q.b2 * b.e2im[p];
        Pair dre = 1.0 + q.a1 * b.e1re[p] + q.a2 * b.e2re[p];
        Pair dim = q.a1 * b.e1im[p] + q.a2 * b.e2im[p];
        Pair c = dre * dre + dim * dim;
        const PairMask small = ~(c >= floor2);
        if (small[0] | small[1]) {
            for (int lane = 0; lane < 2; ++lane) {
                if (small[lane] && Modulus(complx, { dre[lane], dim[lane] }) < kDenominatorFloor) {
                    dre[lane] = kDenominatorFloor;
                    dim[lane] = 0.0;
                }
            }
            c = dre * dre + dim * dim;
        }
        const Pair u = b.hre[p] * nre - b.him[p] * nim;
        const Pair v = b.hre[p] * nim + b.him[p] * nre;
        const Pair e = dre * u + dim * v;
        const Pair f = dre * v - dim * u;
        const Pair limit = c * kOverflowValue;
        // |e| > limit written as two comparisons: the same truth for every value, NaN included.
        const PairMask overflow
            = (c < 1.0) & ((e > limit) | (-e > limit) | (f > limit) | (-f > limit) | (c == 0.0));
        b.hre[p] = Select(overflow, overflowValue, e / c);
        b.him[p] = Select(overflow, overflowValue, f / c);
    }
}

// Magnitude and dB of the cascade's product. A product that left the double range (huge or
// non-finite coefficients) counts as the overflow value, so tables stay finite.
inline BiquadResponse Finish(const Ccomplx& complx, Complex h)
{
    if (!std::isfinite(h.re) || !std::isfinite(h.im))
        h = { kOverflowValue, kOverflowValue };
    double magnitude = Modulus(complx, h);
    if (!std::isfinite(magnitude))
        magnitude = kOverflowValue;
    const double m = magnitude <= 0.0 ? kMagnitudeFloor : magnitude;
    return { h.re, h.im, magnitude, std::log(m) * kDbPerNeper };
}

// Number of leading points i = 0, 1, ... of a level with f = i * step <= min(nyq, fmax).
int LevelCount(double step, double nyq, double fmax)
{
    int count = 0;
    while (count < kRespPoints) {
        const double f = count * step;
        if (f > nyq || f > fmax)
            break;
        ++count;
    }
    return count;
}

} // namespace

int UsableSections(const FilterDesign& design)
{
    return std::clamp(design.nbSections, 0, kMaxSections);
}

void CResponse::ResetBiquadState()
{
    std::fill(std::begin(q0), std::end(q0), 0.0);
    std::fill(std::begin(q1), std::end(q1), 0.0);
}

double CResponse::FilterSample(int t, double x, const FilterDesign& design)
{
    const int sections = UsableSections(design);
    if (t == 0) {
        std::fill(q0, q0 + sections, 0.0);
        std::fill(q1, q1 + sections, 0.0);
    }
    double y = x;
    for (int k = 0; k < sections; ++k) {
        const BIQUAD& q = design.biquads[k];
        const double w = y - q.a1 * q0[k] - q.a2 * q1[k];
        y = q.b0 * w + q.b1 * q0[k] + q.b2 * q1[k];
        q1[k] = q0[k];
        q0[k] = w;
    }
    return y;
}

BiquadResponse CResponse::ResponseFromBiquads(const FilterDesign& design, double fs, double f) const
{
    const UnitCirclePowers z = PowersAt(AngleAt(f, fs));
    const int sections = UsableSections(design);
    Complex h { 1.0, 0.0 };
    for (int k = 0; k < sections; ++k)
        h = SectionProduct(complx, h, design.biquads[k], z);
    return Finish(complx, h);
}

DbAxis RoundDbAxis(double hi, double lo, uint32_t dBRounding)
{
    hi = std::clamp(hi, -kAxisLimitDb, kAxisLimitDb);
    lo = std::clamp(lo, -kAxisLimitDb, kAxisLimitDb);
    const double r = std::clamp(dBRounding, 10u, 100u) / 10.0;
    const int ir = static_cast<int>(r);
    double top = ir * std::trunc((hi + (r - 0.1)) / r);
    double bottom = ir * std::trunc((lo - (r - 0.1)) / r);
    bottom = std::max(bottom, -kAxisLimitDb);
    top = std::min(top, kAxisLimitDb);
    // Rounding toward zero maps every value within r of 0 dB to 0: a flat response would
    // otherwise give an axis of zero height.
    if (top <= bottom) {
        top += ir;
        bottom -= ir;
    }
    return { top, bottom };
}

int CResponse::ComputeFrequencyResponse(ResponseTables& tables, const FilterDesign& design,
    double fs, double fmax, double requestFs, uint32_t dBRounding, int analyzerMode) const
{
    if (!(fs > 0.0))
        fs = requestFs;
    if (!(fs > 0.0))
        return 0;

    const double nyq = 0.5 * fs;
    tables.nyquist = nyq;
    const int sections = UsableSections(design);
    double step = fmax / kRespPoints;
    // Extremes over every evaluated point. A response entirely below -1000 dB (a zero numerator)
    // is still a response: only a sweep without any point counts as a failure.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    int evaluated = 0;

    for (int level = 0; level < kRespLevels; ++level) {
        tables.respStep[level] = step;
        const int count = LevelCount(step, nyq, fmax);
        double* db = tables.respDb[level];
        // Points are evaluated in blocks, section by section, so that the independent products
        // of neighbouring frequencies overlap in the pipeline; the trigonometry of a point is
        // computed once for all sections.
        for (int first = 0; first < count; first += kBlockPoints) {
            const int points = std::min(kBlockPoints, count - first);
            PairBlock b;
            for (int i = 0; i < kBlockPoints; ++i) {
                // Lanes past the level's end repeat its last point and are not stored.
                const int point = first + std::min(i, points - 1);
                const UnitCirclePowers z = PowersAt(AngleAt(point * step, fs));
                b.e1re[i / 2][i % 2] = z.e1.re;
                b.e1im[i / 2][i % 2] = z.e1.im;
                b.e2re[i / 2][i % 2] = z.e2.re;
                b.e2im[i / 2][i % 2] = z.e2.im;
                b.hre[i / 2][i % 2] = 1.0;
                b.him[i / 2][i % 2] = 0.0;
            }
            for (int k = 0; k < sections; ++k)
                SectionProductOnPairs(complx, design.biquads[k], b);
            for (int i = 0; i < points; ++i) {
                const double value
                    = Finish(complx, { b.hre[i / 2][i % 2], b.him[i / 2][i % 2] }).dB;
                db[first + i] = value;
                lo = std::min(lo, value);
                hi = std::max(hi, value);
            }
        }
        tables.respCount[level] = count;
        evaluated += count;
        step = step / 10.0;
    }

    if (evaluated == 0)
        return 0;

    tables.respMaxDb = std::clamp(hi, -kAxisLimitDb, kAxisLimitDb);
    tables.respMinDb = std::clamp(lo, -kAxisLimitDb, kAxisLimitDb);
    const DbAxis axis = RoundDbAxis(hi, lo, dBRounding);
    if (analyzerMode == 0) {
        tables.respMaxDb = 0.0;
        tables.respMinDb = -kAxisLimitDb;
    }
    tables.respTopDb = axis.top;
    tables.respBottomDb = axis.bottom;
    return 1;
}
