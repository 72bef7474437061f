// SPDX-License-Identifier: MIT
// Helpers of the Cauer design tests: requests, responses of a design evaluated independently of
// the engine, and the pass-band and stop-band masks of an elliptic filter.
#pragma once

#include "engine/design.h"
#include "engine/filter_types.h"
#include "engine/internal/design_driver.h"
#include "engine/internal/engine_state.h"
#include "tests/engine/engine_test_support.h"
#include "util/cformat.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace cauer_test {

constexpr double kPi = std::numbers::pi;

inline FilterSpec CauerSpec(
    int type, int order, double fs, double fc1, double fc2, double ripple, double attenuation)
{
    return enginetest::MakeSpec(kCauer, type, order, fs, fc1, fc2, ripple, attenuation);
}

using enginetest::TypeName;

// A readable test name: letters, digits and underscores only.
inline std::string SpecName(const FilterSpec& s)
{
    std::string name = FormatC("%s_O%d_Fs%g_F%g", TypeName(s.type), s.order, s.fs, s.fc1);
    if (s.type == kBandPass || s.type == kBandStop)
        name += FormatC("_%g", s.fc2);
    name += FormatC("_R%g_A%g", s.ripple, s.attenuation);
    for (char& ch : name) {
        if (ch == '.')
            ch = 'p';
        else if (ch == '-')
            ch = 'm';
        else if (ch == '+')
            ch = 'P';
        else if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

// A group of test cases: one type and one order.
struct TypeAndOrder
{
    int type;
    int order;
};

// Every type with the orders 1 .. oneEdgeMax (Low Pass, High Pass) and 1 .. bandMax (Band Pass,
// Band Stop).
inline std::vector<TypeAndOrder> TypesAndOrders(int oneEdgeMax, int bandMax)
{
    std::vector<TypeAndOrder> groups;
    for (int type = kLowPass; type <= kBandStop; ++type) {
        const int maxOrder = type == kBandPass || type == kBandStop ? bandMax : oneEdgeMax;
        for (int order = 1; order <= maxOrder; ++order)
            groups.push_back({ type, order });
    }
    return groups;
}

inline std::string TypeAndOrderName(const testing::TestParamInfo<TypeAndOrder>& info)
{
    return std::string(TypeName(info.param.type)) + "_Order" + std::to_string(info.param.order);
}

// A design together with the working state it left behind.
struct DesignRun
{
    FilterDesign design {};
    std::unique_ptr<EngineState> state = std::make_unique<EngineState>();
    int result = 0;
};

inline DesignRun RunDesign(const FilterSpec& spec)
{
    DesignRun run;
    run.result = DesignFilter(spec, run.design, *run.state);
    return run;
}

// |H| of the cascade of sections at f Hz, in dB.
inline double CascadeDb(const FilterDesign& d, double fs, double f)
{
    return enginetest::Db(std::abs(enginetest::CascadeResponse(d, f, fs)));
}

// |prod (x - zero) / prod (x - pole)| at x = exp(j 2 pi f / fs), in dB, without gain.
inline double RootsDb(const std::vector<std::complex<double>>& poles,
    const std::vector<std::complex<double>>& zeros, double fs, double f)
{
    const std::complex<double> x = std::polar(1.0, 2.0 * kPi * f / fs);
    double db = 0.0;
    for (const auto& z : zeros)
        db += 20.0 * std::log10(std::abs(x - z));
    for (const auto& p : poles)
        db -= 20.0 * std::log10(std::abs(x - p));
    return db;
}

struct Interval
{
    double low;
    double high;
};

// Pass and stop bands (Hz) of an elliptic design of the given type with working edges f1, f2
// and stop-band edge f3. A band filter's second stop-band edge is the image of f3 under the band
// transformation: tan(pi f / fs) tan(pi f3 / fs) = tan(pi f1 / fs) tan(pi f2 / fs).
struct Bands
{
    std::vector<Interval> pass;
    std::vector<Interval> stop;
};

inline Bands EllipticBands(int type, double fs, double f1, double f2, double f3)
{
    const double nyq = fs / 2.0;
    const auto mirror = [&](double f) {
        const double t = std::tan(kPi * f1 / fs) * std::tan(kPi * f2 / fs) / std::tan(kPi * f / fs);
        return std::atan(t) * fs / kPi;
    };
    switch (type) {
    case kLowPass:
        return { { { 0.0, f2 } }, { { f3, nyq } } };
    case kHighPass:
        return { { { f2, nyq } }, { { 0.0, f3 } } };
    case kBandPass:
        return { { { f1, f2 } }, { { 0.0, f3 }, { mirror(f3), nyq } } };
    default:
        return { { { 0.0, f1 }, { f2, nyq } }, { { f3, mirror(f3) } } };
    }
}

// The worst of the dense response over the bands: the pass-band ripple (dB, maximum minus
// minimum) and the smallest attenuation in the stop bands relative to the pass-band maximum.
struct MaskMeasure
{
    double passRippleDb;
    double stopAttenuationDb;
    double worstStopFrequency;
};

// Extremes of the response over one band: a dense grid, uniform in the pre-warped frequency
// tan(pi f / fs) where the ripples of the analog prototype live, then a golden-section search
// around every local extreme of the grid so that no narrow ripple peak is missed.
struct BandExtremes
{
    double maxDb;
    double maxFrequency;
    double minDb;
};

inline BandExtremes ScanBand(const FilterDesign& d, double fs, Interval band, int points)
{
    const double lowWarp = std::atan(std::tan(kPi * band.low / fs));
    const double highWarp = std::atan(std::tan(kPi * std::min(band.high, 0.5 * fs) / fs));
    const auto frequencyAt
        = [&](double t) { return std::clamp(t * fs / kPi, band.low, band.high); };
    std::vector<double> grid(points + 1);
    std::vector<double> db(points + 1);
    for (int i = 0; i <= points; ++i) {
        grid[i] = frequencyAt(lowWarp + (highWarp - lowWarp) * i / points);
        db[i] = CascadeDb(d, fs, grid[i]);
    }
    BandExtremes e { -1e300, band.low, 1e300 };
    const auto consider = [&](double f, double value) {
        if (value > e.maxDb) {
            e.maxDb = value;
            e.maxFrequency = f;
        }
        e.minDb = std::min(e.minDb, value);
    };
    const auto refine = [&](int i, double sign) {
        double a = grid[std::max(i - 1, 0)];
        double b = grid[std::min(i + 1, points)];
        const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
        for (int step = 0; step < 60 && b - a > 1e-12 * std::max(1.0, b); ++step) {
            const double x1 = b - golden * (b - a);
            const double x2 = a + golden * (b - a);
            if (sign * CascadeDb(d, fs, x1) > sign * CascadeDb(d, fs, x2))
                b = x2;
            else
                a = x1;
        }
        const double f = 0.5 * (a + b);
        consider(f, CascadeDb(d, fs, f));
    };
    for (int i = 0; i <= points; ++i) {
        consider(grid[i], db[i]);
        const double left = i > 0 ? db[i - 1] : -1e300;
        const double right = i < points ? db[i + 1] : -1e300;
        if (db[i] >= left && db[i] >= right)
            refine(i, 1.0);
        const double leftLow = i > 0 ? db[i - 1] : 1e300;
        const double rightLow = i < points ? db[i + 1] : 1e300;
        if (db[i] <= leftLow && db[i] <= rightLow)
            refine(i, -1.0);
    }
    return e;
}

// Every band is narrowed by margin Hz at both ends: at extreme selectivity the response falls by
// the whole attenuation within a few microhertz, so that the rounding of a band edge alone
// (1e-12 Hz) is worth 1e-6 dB there.
inline MaskMeasure MeasureMasks(
    const FilterDesign& d, double fs, const Bands& bands, double margin, int pointsPerBand = 2000)
{
    const auto narrowed = [&](Interval band) {
        return Interval { band.low + margin, band.high - margin };
    };
    double passMax = -1e300;
    double passMin = 1e300;
    for (const Interval& band : bands.pass) {
        const BandExtremes e = ScanBand(d, fs, narrowed(band), pointsPerBand);
        passMax = std::max(passMax, e.maxDb);
        passMin = std::min(passMin, e.minDb);
    }
    double stopMax = -1e300;
    double worstF = 0.0;
    for (const Interval& band : bands.stop) {
        const BandExtremes e = ScanBand(d, fs, narrowed(band), pointsPerBand);
        if (e.maxDb > stopMax) {
            stopMax = e.maxDb;
            worstF = e.maxFrequency;
        }
    }
    return { passMax - passMin, passMax - stopMax, worstF };
}

} // namespace cauer_test
