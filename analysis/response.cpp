// SPDX-License-Identifier: MIT
// Frequency response of a biquad cascade and its direct form II filtering.
#include "response.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kPi = 3.141592653589793;
// Smallest magnitude whose logarithm is taken; a zero magnitude gives its dB instead.
constexpr double kMagnitudeFloor = 2.2250738585072e-308;
// A section denominator smaller than this in modulus is replaced by (kDenominatorFloor, 0).
constexpr double kDenominatorFloor = 1e-12;
constexpr int kBlockPoints = 8;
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

// |x| of the engine's arithmetic: the scaled modulus, or |Im x| when Re x is 0.
double Modulus(const Ccomplx& complx, Complex x)
{
    if (x.re == 0.0)
        return std::fabs(x.im);
    return complx.ComplexModulus(std::fabs(x.re), std::fabs(x.im));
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
    if (c < 1.0
        && (std::fabs(e) > c * kOverflowValue || std::fabs(f) > c * kOverflowValue || c == 0.0))
        return { kOverflowValue, kOverflowValue };
    return { e / c, f / c };
}

// Magnitude and dB of the cascade's product. A product that left the double range (huge or
// non-finite coefficients) counts as the overflow value, so tables stay finite.
BiquadResponse Finish(const Ccomplx& complx, Complex h)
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
    double lo = 1000.0;
    double hi = -1000.0;

    for (int level = 0; level < kRespLevels; ++level) {
        tables.respStep[level] = step;
        const int count = LevelCount(step, nyq, fmax);
        double* db = tables.respDb[level];
        // Points are evaluated in small blocks, section by section, so that the independent
        // products of neighbouring frequencies overlap in the pipeline.
        for (int first = 0; first < count; first += kBlockPoints) {
            const int points = std::min(kBlockPoints, count - first);
            UnitCirclePowers z[kBlockPoints];
            Complex h[kBlockPoints];
            for (int p = 0; p < points; ++p) {
                z[p] = PowersAt(AngleAt((first + p) * step, fs));
                h[p] = { 1.0, 0.0 };
            }
            for (int k = 0; k < sections; ++k) {
                const BIQUAD& q = design.biquads[k];
                for (int p = 0; p < points; ++p)
                    h[p] = SectionProduct(complx, h[p], q, z[p]);
            }
            for (int p = 0; p < points; ++p) {
                const double value = Finish(complx, h[p]).dB;
                db[first + p] = value;
                lo = std::min(lo, value);
                hi = std::max(hi, value);
            }
        }
        tables.respCount[level] = count;
        step = step / 10.0;
    }

    if (hi == -1000.0 || lo == 1000.0)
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
