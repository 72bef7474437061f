// SPDX-License-Identifier: MIT
// Helpers of the minimum-order tests: requirements, the design of an order, and a measurement of
// a design against a requirement made independently of the engine's own (the sections' response
// in long double, grids in the frequency and in the distance to the band ends, golden-section
// refinement).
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

// The design the requirement asks for at an order, built field by field from the requirement: a
// Chebyshev II design has its corners at the stop edges, a Bessel design is normalised 'mag'.
inline bool DesignOrder(const OrderRequirement& r, int kind, int order, FilterDesign& design)
{
    const bool band = r.type == kBandPass || r.type == kBandStop;
    const bool atStop = kind == kChebyshev2;
    FilterSpec spec = enginetest::MakeSpec(kind, r.type, order, r.fs, atStop ? r.stop1 : r.fc1,
        band ? (atStop ? *r.stop2 : *r.fc2) : 0.0,
        kind == kButterworth || kind == kBessel ? 1.0 : r.ripple, r.attenuation);
    spec.besselNorm = kBesselMag;
    design = FilterDesign {};
    return DesignFilter(spec, design) == 0;
}

// |H| of the sections in dB, evaluated in long double: near 0 Hz the denominators
// 1 + a1 z^-1 + a2 z^-2 of narrow sections cancel to a few digits, which double would lose.
// Each quadratic p0 + p1 z^-1 + p2 z^-2 at z^-1 = cos w - j sin w has the real part
// p0 + p1 cos w + p2 cos 2w and the imaginary part -(p1 sin w + p2 sin 2w).
inline double ResponseDb(const FilterDesign& d, double fs, double f)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double w = 2.0L * pi * static_cast<long double>(f) / fs;
    const long double c1 = std::cos(w);
    const long double s1 = std::sin(w);
    const long double c2 = std::cos(2.0L * w);
    const long double s2 = std::sin(2.0L * w);
    const auto power = [&](long double p0, long double p1, long double p2) {
        const long double re = p0 + p1 * c1 + p2 * c2;
        const long double im = p1 * s1 + p2 * s2;
        return re * re + im * im;
    };
    long double h2 = 1.0L;
    for (int i = 0; i < d.nbSections; ++i) {
        const BIQUAD& s = d.biquads[i];
        h2 *= power(s.b0, s.b1, s.b2) / power(1.0L, s.a1, s.a2);
    }
    return static_cast<double>(10.0L * std::log10(h2));
}

// How far in dB the response at f may lie from that of the exact coefficients, from rounding
// each coefficient to double (relative error 2^-53): to first order |H| moves relatively by the
// sum over the quadratics P of 2^-53 (|p0| + |p1| + |p2|) / |P(e^jw)|. It matters only near
// z = 1 or z = -1, where the quadratics of narrow sections nearly vanish.
inline double RoundingDb(const FilterDesign& d, double fs, double f)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double w = 2.0L * pi * static_cast<long double>(f) / fs;
    const auto relative = [&](long double p0, long double p1, long double p2) {
        const long double re = p0 + p1 * std::cos(w) + p2 * std::cos(2.0L * w);
        const long double im = p1 * std::sin(w) + p2 * std::sin(2.0L * w);
        return (std::fabs(p0) + std::fabs(p1) + std::fabs(p2)) / std::sqrt(re * re + im * im);
    };
    long double sum = 0.0L;
    for (int i = 0; i < d.nbSections; ++i) {
        const BIQUAD& s = d.biquads[i];
        sum += relative(s.b0, s.b1, s.b2) + relative(1.0L, s.a1, s.a2);
    }
    return static_cast<double>(20.0L / std::log(10.0L) * std::ldexp(sum, -53));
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

// A grid of 1800 points puts a sample within a small fraction of a ripple of every peak, so a
// peak's samples lie well within 1 dB of it.
constexpr double kRefineMarginDb = 1.0;

struct Extremes
{
    double max = -kInf;
    double min = kInf;
    double rounding = 0.0; // the largest RoundingDb over the grid
};

// Extremes of the response over [low, high]: 600 points evenly in f and 600 each spaced
// geometrically in the distance to either end, down to 1e-12 of the interval, so that ripples
// crowded at a band edge, at 0 Hz or at Nyquist are seen; then a golden-section search between
// the neighbours of every local extreme of the grid.
inline Extremes ScanInterval(const FilterDesign& d, double fs, Interval band)
{
    const int n = 600;
    const double width = band.high - band.low;
    std::vector<double> grid;
    for (int i = 0; i <= n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double near = width * std::pow(10.0, -12.0 * (1.0 - u));
        grid.push_back(band.low + width * u);
        grid.push_back(band.low + near);
        grid.push_back(band.high - near);
    }
    for (double& f : grid)
        f = std::clamp(f, band.low, band.high);
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    std::vector<double> db(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        db[i] = ResponseDb(d, fs, grid[i]);

    Extremes e;
    for (size_t i = 0; i < grid.size(); i += 8)
        e.rounding = std::max(e.rounding, RoundingDb(d, fs, grid[i]));
    const auto refine = [&](size_t i, double sign) {
        double a = grid[i > 0 ? i - 1 : 0];
        double b = grid[std::min(i + 1, grid.size() - 1)];
        const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
        const double width = 1e-8 * (b - a);
        double x1 = b - golden * (b - a);
        double x2 = a + golden * (b - a);
        double g1 = sign * ResponseDb(d, fs, x1);
        double g2 = sign * ResponseDb(d, fs, x2);
        double best = std::max({ sign * db[i], g1, g2 });
        for (int step = 0; step < 60 && b - a > width; ++step) {
            if (g1 > g2) {
                b = x2;
                x2 = x1;
                g2 = g1;
                x1 = b - golden * (b - a);
                g1 = sign * ResponseDb(d, fs, x1);
            } else {
                a = x1;
                x1 = x2;
                g1 = g2;
                x2 = a + golden * (b - a);
                g2 = sign * ResponseDb(d, fs, x2);
            }
            best = std::max({ best, g1, g2 });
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
        // Where the neighbours agree to 1e-12 dB the response is known without refining.
        const double flatLeft = i > 0 ? std::fabs(db[i - 1] - db[i]) : 0.0;
        const double flatRight = i + 1 < grid.size() ? std::fabs(db[i + 1] - db[i]) : 0.0;
        if (flatLeft < 1e-12 && flatRight < 1e-12)
            continue;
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

// Butterworth and Bessel ('mag') designs are 3 dB down at fc; Chebyshev, Cauer and Chebyshev II
// hold the ripple (Chebyshev II: the loss at the pass-band edge). Every limit is widened by the
// rounding bound of the coefficients (RoundingDb): the pass band's twice, the stop band's where
// an attenuation is measured from the pass band.
inline Measure MeasureDesign(const FilterDesign& d, const OrderRequirement& r, int kind)
{
    const Bands bands = RequirementBands(r);
    Measure m;
    double passRounding = 0.0;
    for (const Interval& band : bands.pass) {
        const Extremes e = ScanInterval(d, r.fs, band);
        m.passMaxDb = std::max(m.passMaxDb, e.max);
        m.passMinDb = std::min(m.passMinDb, e.min);
        passRounding = std::max(passRounding, e.rounding);
    }
    // A Chebyshev II band pass has its greatest gain between its corners, the stop edges; the
    // loss at the pass-band edges is counted from there, also when that lies outside them.
    if (kind == kChebyshev2 && r.type == kBandPass) {
        const Extremes e = ScanInterval(d, r.fs, { r.stop1, *r.stop2 });
        m.passMaxDb = std::max(m.passMaxDb, e.max);
    }
    for (const Interval& band : bands.stop)
        m.stopMaxDb = std::max(m.stopMaxDb, ScanInterval(d, r.fs, band).max);
    double edgeDb = -kInf;
    double stopRounding = 0.0;
    for (double f : bands.stopEdges) {
        edgeDb = std::max(edgeDb, ResponseDb(d, r.fs, f));
        stopRounding = std::max(stopRounding, RoundingDb(d, r.fs, f));
    }
    m.stopMaxDb = std::max(m.stopMaxDb, edgeDb);
    m.attenuationAtStopDb = m.passMaxDb - edgeDb;

    const double ripple = m.passMaxDb - m.passMinDb;
    const double attenuation = m.passMaxDb - m.stopMaxDb;
    const bool corner3Db = kind == kButterworth || kind == kBessel;
    const bool stopOnLimit = kind == kCauer || kind == kChebyshev2;
    if (corner3Db && ripple > kButterworthPassDb + 2.0 * passRounding)
        m.why = "pass band falls " + std::to_string(ripple) + " dB";
    else if (!corner3Db && ripple > r.ripple + kEquirippleToleranceDb + 2.0 * passRounding)
        m.why = "pass-band ripple " + std::to_string(ripple) + " dB";
    else if (attenuation < r.attenuation - (stopOnLimit ? kEquirippleToleranceDb : 0.0)
            - passRounding - stopRounding)
        m.why = "stop-band attenuation " + std::to_string(attenuation) + " dB";
    m.met = m.why.empty();
    return m;
}

} // namespace order_test
