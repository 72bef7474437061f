// SPDX-License-Identifier: MIT
// The margin of a cascade against a requirement: extremes of |H| in dB over each band.
#include "analysis/requirement_margin.h"

#include "util/extreme_search.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// |H(e^jw)| in dB of the cascade at f Hz, as 10 log10 |H|^2 from the sections' own products.
double MagnitudeDb(const FilterDesign& cascade, double f, double fs)
{
    const double w = 2 * std::numbers::pi * f / fs;
    const std::complex<double> z1(std::cos(w), -std::sin(w));
    const std::complex<double> z2 = z1 * z1;
    double power = 1;
    for (int k = 0; k < cascade.nbSections; ++k) {
        const BIQUAD& s = cascade.biquads[k];
        const std::complex<double> num = s.b0 + s.b1 * z1 + s.b2 * z2;
        const std::complex<double> den = 1.0 + s.a1 * z1 + s.a2 * z2;
        power *= std::norm(num) / std::norm(den);
    }
    return 10 * std::log10(power);
}

// The largest value of sign * dB over [lo, hi].
double Extreme(const FilterDesign& cascade, double fs, double lo, double hi, double sign)
{
    const auto value = [&](double f) { return sign * MagnitudeDb(cascade, f, fs); };
    constexpr int kIntervals = 4096;
    std::vector<double> grid(kIntervals + 1);
    for (int i = 0; i <= kIntervals; ++i)
        grid[i] = value(lo + (hi - lo) * i / kIntervals);
    // NaN (0/0 at a pole-zero cancellation on the circle) never wins.
    double best = -HUGE_VAL;
    for (double v : { grid.front(), grid.back() })
        if (v > best)
            best = v;
    const double tolerance = 1e-12 * std::max(hi - lo, 1e-300);
    // Every grid point not below its neighbours, the two ends included (an extreme may lie
    // between an end and its neighbour), is refined over the intervals beside it.
    for (int i = 0; i <= kIntervals; ++i) {
        if ((i > 0 && !(grid[i] >= grid[i - 1])) || (i < kIntervals && !(grid[i] >= grid[i + 1])))
            continue;
        const double a = lo + (hi - lo) * std::max(i - 1, 0) / kIntervals;
        const double b = lo + (hi - lo) * std::min(i + 1, kIntervals) / kIntervals;
        // The interval shrinks by a constant ratio: the step bound is never reached first.
        const RefinedMaximum peak = RefineMaximum(value, a, b, tolerance, 4096);
        best = std::max({ best, grid[i], peak.value });
    }
    return best;
}

struct Bands
{
    std::vector<std::pair<double, double>> pass;
    std::vector<std::pair<double, double>> stop;
};

Bands BandsOf(const OrderRequirement& r)
{
    const double nyquist = r.fs / 2;
    switch (r.type) {
    case kHighPass:
        return { { { r.fc1, nyquist } }, { { 0, r.stop1 } } };
    case kBandPass:
        return { { { r.fc1, r.fc2.value_or(r.fc1) } },
            { { 0, r.stop1 }, { r.stop2.value_or(nyquist), nyquist } } };
    case kBandStop:
        return { { { 0, r.fc1 }, { r.fc2.value_or(nyquist), nyquist } },
            { { r.stop1, r.stop2.value_or(r.stop1) } } };
    case kLowPass:
    default:
        return { { { 0, r.fc1 } }, { { r.stop1, nyquist } } };
    }
}

} // namespace

std::vector<RequirementBand> RequirementBands(const OrderRequirement& r)
{
    const Bands bands = BandsOf(r);
    std::vector<RequirementBand> out;
    for (const auto& [lo, hi] : bands.pass)
        out.push_back({ lo, hi, true });
    for (const auto& [lo, hi] : bands.stop)
        out.push_back({ lo, hi, false });
    return out;
}

RequirementMargin MeasureMargin(const FilterDesign& cascade, const OrderRequirement& r)
{
    RequirementMargin m;
    const Bands bands = BandsOf(r);
    m.passMaxDb = -HUGE_VAL;
    m.passMinDb = HUGE_VAL;
    for (const auto& [lo, hi] : bands.pass) {
        m.passMaxDb = std::max(m.passMaxDb, Extreme(cascade, r.fs, lo, hi, 1));
        m.passMinDb = std::min(m.passMinDb, -Extreme(cascade, r.fs, lo, hi, -1));
    }
    m.stopMaxDb = -HUGE_VAL;
    for (const auto& [lo, hi] : bands.stop)
        m.stopMaxDb = std::max(m.stopMaxDb, Extreme(cascade, r.fs, lo, hi, 1));
    m.passbandDeviationDb = m.passMaxDb - m.passMinDb;
    m.stopbandAttenuationDb = m.passMaxDb - m.stopMaxDb;
    m.marginDb
        = std::min(r.ripple - m.passbandDeviationDb, m.stopbandAttenuationDb - r.attenuation);
    m.meets = m.marginDb >= -kMarginToleranceDb;
    return m;
}
