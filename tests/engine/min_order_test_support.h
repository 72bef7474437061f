// SPDX-License-Identifier: MIT
// Helpers of the minimum-order tests: requirements, the design of an order, and a measurement of
// a design against a requirement made independently of the engine's own (std::complex response,
// grids in the frequency, its logarithm and its distance to Nyquist, golden-section refinement).
#pragma once

#include "engine/design.h"
#include "engine/filter_types.h"
#include "engine/min_order.h"
#include "tests/engine/engine_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace order_test {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The limits a design must hold to meet a requirement.
// Butterworth: not more than 3.0103 dB down in the pass band (its corner is 10 log10(2) down).
constexpr double kButterworthPassDb = 3.0103;
// Chebyshev and Cauer put the ripple, and Cauer the stop-band peaks, exactly on the limit.
constexpr double kEquirippleToleranceDb = 1e-6;

inline OrderRequirement Requirement(int type, double fs, double fc1, double fc2, double stop1,
    double stop2, double ripple, double attenuation)
{
    OrderRequirement r {};
    r.type = static_cast<FilterType>(type);
    r.fs = fs;
    r.fc1 = fc1;
    r.stop1 = stop1;
    if (type == kBandPass || type == kBandStop) {
        r.fc2 = fc2;
        r.stop2 = stop2;
    }
    r.ripple = ripple;
    r.attenuation = attenuation;
    return r;
}

// The design the requirement asks for at an order, built field by field from the requirement.
inline bool DesignOrder(const OrderRequirement& r, int kind, int order, FilterDesign& design)
{
    const bool band = r.type == kBandPass || r.type == kBandStop;
    const FilterSpec spec = enginetest::MakeSpec(kind, r.type, order, r.fs, r.fc1,
        band ? *r.fc2 : 0.0, kind == kButterworth ? 1.0 : r.ripple, r.attenuation);
    design = FilterDesign {};
    return DesignFilter(spec, design) == 0;
}

inline double ResponseDb(const FilterDesign& d, double fs, double f)
{
    return 20.0 * std::log10(std::abs(enginetest::CascadeResponse(d, f, fs)));
}

struct Interval
{
    double low;
    double high;
};

// Pass and stop bands of the requirement in Hz.
struct Bands
{
    std::vector<Interval> pass;
    std::vector<Interval> stop;
    std::vector<double> stopEdges;
};

inline Bands RequirementBands(const OrderRequirement& r)
{
    const double nyq = 0.5 * r.fs;
    switch (r.type) {
    case kLowPass:
        return { { { 0.0, r.fc1 } }, { { r.stop1, nyq } }, { r.stop1 } };
    case kHighPass:
        return { { { r.fc1, nyq } }, { { 0.0, r.stop1 } }, { r.stop1 } };
    case kBandPass:
        return { { { r.fc1, *r.fc2 } }, { { 0.0, r.stop1 }, { *r.stop2, nyq } },
            { r.stop1, *r.stop2 } };
    default:
        return { { { 0.0, r.fc1 }, { *r.fc2, nyq } }, { { r.stop1, *r.stop2 } },
            { r.stop1, *r.stop2 } };
    }
}

// A grid of 3000 points puts a sample within a small fraction of a ripple of every peak, so a
// peak's samples lie well within 1 dB of it.
constexpr double kRefineMarginDb = 1.0;

struct Extremes
{
    double max = -kInf;
    double min = kInf;
};

// Extremes of the response over [low, high]: 1000 points evenly in f, 1000 evenly in log f and
// 1000 evenly in log(fs/2 - f), so that ripples crowded near 0 Hz or near Nyquist are seen, then
// a golden-section search between the neighbours of every local extreme of the grid.
inline Extremes ScanInterval(const FilterDesign& d, double fs, Interval band)
{
    const double nyq = 0.5 * fs;
    const int n = 1000;
    std::vector<double> grid;
    const double lowPositive = std::max(band.low, band.high * 1e-9);
    const double highBelowNyq = std::min(band.high, nyq - (nyq - band.low) * 1e-9);
    for (int i = 0; i <= n; ++i) {
        const double u = static_cast<double>(i) / n;
        grid.push_back(band.low + (band.high - band.low) * u);
        grid.push_back(lowPositive * std::pow(band.high / lowPositive, u));
        grid.push_back(
            nyq - (nyq - band.low) * std::pow((nyq - highBelowNyq) / (nyq - band.low), u));
    }
    for (double& f : grid)
        f = std::clamp(f, band.low, band.high);
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    std::vector<double> db(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        db[i] = ResponseDb(d, fs, grid[i]);

    Extremes e;
    const auto refine = [&](size_t i, double sign) {
        double a = grid[i > 0 ? i - 1 : 0];
        double b = grid[std::min(i + 1, grid.size() - 1)];
        const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
        double best = sign * db[i];
        for (int step = 0; step < 80 && b - a > 1e-13 * std::max(1.0, b); ++step) {
            const double x1 = b - golden * (b - a);
            const double x2 = a + golden * (b - a);
            const double g1 = sign * ResponseDb(d, fs, x1);
            const double g2 = sign * ResponseDb(d, fs, x2);
            best = std::max({ best, g1, g2 });
            if (g1 > g2)
                b = x2;
            else
                a = x1;
        }
        return sign * best;
    };
    for (size_t i = 0; i < grid.size(); ++i) {
        e.max = std::max(e.max, db[i]);
        e.min = std::min(e.min, db[i]);
    }
    // Only extremes within kRefineMarginDb of the grid's own can become the band's extreme; the
    // others (among them the rounding noise of a deep stop band) are left alone.
    const double gridMax = e.max;
    const double gridMin = e.min;
    for (size_t i = 0; i < grid.size(); ++i) {
        const double left = i > 0 ? db[i - 1] : -kInf;
        const double right = i + 1 < grid.size() ? db[i + 1] : -kInf;
        if (db[i] >= left && db[i] >= right && db[i] > gridMax - kRefineMarginDb)
            e.max = std::max(e.max, refine(i, 1.0));
        const double leftLow = i > 0 ? db[i - 1] : kInf;
        const double rightLow = i + 1 < grid.size() ? db[i + 1] : kInf;
        if (db[i] <= leftLow && db[i] <= rightLow && db[i] < gridMin + kRefineMarginDb)
            e.min = std::min(e.min, refine(i, -1.0));
    }
    return e;
}

struct Measure
{
    double passMaxDb = -kInf;
    double passMinDb = kInf;
    double stopMaxDb = -kInf;
    double attenuationAtStopDb = kInf; // relative to the pass-band maximum, worst stop edge
    bool met = false;
    std::string why; // the broken limit, empty when met
};

inline Measure MeasureDesign(const FilterDesign& d, const OrderRequirement& r, int kind)
{
    const Bands bands = RequirementBands(r);
    Measure m;
    for (const Interval& band : bands.pass) {
        const Extremes e = ScanInterval(d, r.fs, band);
        m.passMaxDb = std::max(m.passMaxDb, e.max);
        m.passMinDb = std::min(m.passMinDb, e.min);
    }
    for (const Interval& band : bands.stop)
        m.stopMaxDb = std::max(m.stopMaxDb, ScanInterval(d, r.fs, band).max);
    double edgeDb = -kInf;
    for (double f : bands.stopEdges)
        edgeDb = std::max(edgeDb, ResponseDb(d, r.fs, f));
    m.stopMaxDb = std::max(m.stopMaxDb, edgeDb);
    m.attenuationAtStopDb = m.passMaxDb - edgeDb;

    const double ripple = m.passMaxDb - m.passMinDb;
    const double attenuation = m.passMaxDb - m.stopMaxDb;
    if (kind == kButterworth && ripple > kButterworthPassDb)
        m.why = "pass band falls " + std::to_string(ripple) + " dB";
    else if (kind != kButterworth && ripple > r.ripple + kEquirippleToleranceDb)
        m.why = "pass-band ripple " + std::to_string(ripple) + " dB";
    else if (attenuation < r.attenuation - (kind == kCauer ? kEquirippleToleranceDb : 0.0))
        m.why = "stop-band attenuation " + std::to_string(attenuation) + " dB";
    m.met = m.why.empty();
    return m;
}

} // namespace order_test
