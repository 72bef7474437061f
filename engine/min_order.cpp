// SPDX-License-Identifier: MIT
// Minimum-order search: requirement checks, the classical order formulas on the pre-warped
// edges, and the confirmation by designing and measuring the cascade.
#include "engine/min_order.h"

#include "engine/design.h"
#include "engine/internal/elliptic.h"
#include "engine/internal/requirement_measure.h"
#include "engine/validate.h"
#include "util/cformat.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMaxRippleDb = 3.0;
// The design request keeps at most 120 dB (the panel limits it there); Cauer and Chebyshev II
// designs take the attenuation as a parameter, so their searches cannot ask for more.
constexpr double kMaxDesignAttenuationDb = 120.0;
// The unit roundoff of double: a coefficient stored in double lies within this, relatively, of
// the value the design computed.
constexpr double kUnitRoundoff = 0x1p-53;

// Grid of one band side (see ScanSegment): intervals of the even part, and the decades below the
// band's angle span that the geometric part reaches down to (about 11 points a decade). A band
// side holds at most 8 ripples of an order-16 design: the even part puts 16 points on each.
constexpr int kGridIntervals = 128;
constexpr double kGridDecades = 12.0;
// Golden-section refinement of a grid extreme stops when the bracket between its neighbours has
// shrunk by this factor (34 steps): the extreme is then known to far better than 1e-12 dB.
constexpr double kRefineRelativeWidth = 1e-7;
constexpr int kMaxRefineSteps = 60;
// Only grid extremes within this of the grid's own maximum (minimum) are refined: the grid puts
// several points on every ripple, so a ripple's best point lies within a fraction of a dB of its
// peak. The rest, among them the rounding noise of a deep stop band, cannot hold the extreme.
constexpr double kRefineMarginDb = 6.0;
// Nor is a grid point refined whose neighbours agree with it to this: the response is known there
// already (a flat pass band near 0 Hz, where rounding makes every other point an extreme).
constexpr double kFlatDb = 1e-12;

// 10^(dB/10) - 1 without the cancellation of small dB values.
double PowerExcess(double db)
{
    return std::expm1(db * std::numbers::ln10 / 10.0);
}

RequirementCheck Fail(RequirementError error, std::string message)
{
    return RequirementCheck { error, std::move(message) };
}

struct NamedValue
{
    const char* name;
    double value;
    const char* unit;
};

// A value in a message as it was given: "3.0000001", where "%g" would show "3".
std::string Shown(double x)
{
    return ShortestC(x);
}

// Whether the kind takes the ripple, and whether it takes the attenuation as a design parameter
// (and so the 120 dB limit of the request).
bool UsesRipple(FilterKind kind)
{
    return kind == kChebyshev || kind == kCauer || kind == kChebyshev2;
}

bool AttenuationIsDesigned(FilterKind kind)
{
    return kind == kCauer || kind == kChebyshev2;
}

RequirementCheck CheckRequirement(const OrderRequirement& r, FilterKind kind)
{
    if (r.type != kLowPass && r.type != kHighPass && r.type != kBandPass && r.type != kBandStop)
        return Fail(RequirementError::kUnknownType,
            FormatC("filter type %d is not Low Pass, High Pass, Band Pass or Band Stop",
                static_cast<int>(r.type)));
    if (!HasMinimumOrderSearch(kind))
        return Fail(RequirementError::kUnknownKind,
            FormatC("filter kind %d is not Butterworth, Chebyshev, Cauer, Chebyshev II or Bessel",
                static_cast<int>(kind)));
    const bool band = IsBandType(r.type);
    const bool usesRipple = UsesRipple(kind);
    if (band && !r.fc2)
        return Fail(RequirementError::kBandEdgeMissing,
            FormatC("a %s needs fc2, the upper band edge", FilterTypeName(r.type)));
    if (band && !r.stop2)
        return Fail(RequirementError::kBandEdgeMissing,
            FormatC("a %s needs stop2, the upper stop-band edge", FilterTypeName(r.type)));

    const double fc2 = band ? *r.fc2 : 0.0;
    const double stop2 = band ? *r.stop2 : 0.0;

    // The values this kind and type use: fs, the frequency edges, then ripple and attenuation.
    std::array<NamedValue, 7> used;
    int count = 0;
    used[count++] = { "fs", r.fs, "Hz" };
    const int firstEdge = count;
    used[count++] = { "fc1", r.fc1, "Hz" };
    if (band)
        used[count++] = { "fc2", fc2, "Hz" };
    used[count++] = { "stop1", r.stop1, "Hz" };
    if (band)
        used[count++] = { "stop2", stop2, "Hz" };
    const int endEdges = count;
    if (usesRipple)
        used[count++] = { "ripple", r.ripple, "dB" };
    used[count++] = { "attenuation", r.attenuation, "dB" };

    // A NaN passes no comparison, so it is caught before the ranges.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(used[i].value))
            return Fail(RequirementError::kNotFinite,
                FormatC(
                    "%s is not a finite number (%s)", used[i].name, Shown(used[i].value).c_str()));
    if (!(r.fs > 0.0))
        return Fail(RequirementError::kSamplingFrequency,
            FormatC("fs = %s Hz must be above 0 Hz", Shown(r.fs).c_str()));
    // The order is for a design: one at 1e10 Hz and above is refused (its report could not be
    // read back), so no order is given for it either.
    if (!(r.fs < kWritableSamplingFrequency))
        return Fail(RequirementError::kSamplingFrequency,
            FormatC("fs = %s Hz must be below 1e10 Hz", Shown(r.fs).c_str()));
    for (int i = firstEdge; i < count; ++i)
        if (used[i].value < 0.0)
            return Fail(RequirementError::kNegative,
                FormatC("%s = %s %s is negative", used[i].name, Shown(used[i].value).c_str(),
                    used[i].unit));
    const double nyq = 0.5 * r.fs;
    for (int i = firstEdge; i < endEdges; ++i) {
        if (used[i].value == 0.0)
            return Fail(RequirementError::kEdgeAtZero,
                FormatC("%s = 0 Hz must be above 0 Hz", used[i].name));
        if (used[i].value >= nyq)
            return Fail(RequirementError::kEdgeAtNyquist,
                FormatC("%s = %s Hz must be below fs/2 = %s Hz", used[i].name,
                    Shown(used[i].value).c_str(), Shown(nyq).c_str()));
    }

    switch (r.type) {
    case kLowPass:
        if (!(r.stop1 > r.fc1))
            return Fail(RequirementError::kStopEdgeWrongSide,
                FormatC("stop1 = %s Hz must be above fc1 = %s Hz for a Low Pass",
                    Shown(r.stop1).c_str(), Shown(r.fc1).c_str()));
        break;
    case kHighPass:
        if (!(r.stop1 < r.fc1))
            return Fail(RequirementError::kStopEdgeWrongSide,
                FormatC("stop1 = %s Hz must be below fc1 = %s Hz for a High Pass",
                    Shown(r.stop1).c_str(), Shown(r.fc1).c_str()));
        break;
    case kBandPass:
        if (!(fc2 > r.fc1))
            return Fail(RequirementError::kBandEdgesReversed,
                FormatC("fc2 = %s Hz must be above fc1 = %s Hz", Shown(fc2).c_str(),
                    Shown(r.fc1).c_str()));
        if (!(r.stop1 < r.fc1))
            return Fail(RequirementError::kStopEdgesNotEnclosing,
                FormatC("stop1 = %s Hz must be below fc1 = %s Hz for a Band Pass",
                    Shown(r.stop1).c_str(), Shown(r.fc1).c_str()));
        if (!(stop2 > fc2))
            return Fail(RequirementError::kStopEdgesNotEnclosing,
                FormatC("stop2 = %s Hz must be above fc2 = %s Hz for a Band Pass",
                    Shown(stop2).c_str(), Shown(fc2).c_str()));
        break;
    default:
        if (!(fc2 > r.fc1))
            return Fail(RequirementError::kBandEdgesReversed,
                FormatC("fc2 = %s Hz must be above fc1 = %s Hz", Shown(fc2).c_str(),
                    Shown(r.fc1).c_str()));
        if (!(r.stop1 > r.fc1 && r.stop1 < fc2))
            return Fail(RequirementError::kStopEdgesNotInside,
                FormatC(
                    "stop1 = %s Hz must lie between fc1 = %s Hz and fc2 = %s Hz for a Band Stop",
                    Shown(r.stop1).c_str(), Shown(r.fc1).c_str(), Shown(fc2).c_str()));
        if (!(stop2 > r.fc1 && stop2 < fc2))
            return Fail(RequirementError::kStopEdgesNotInside,
                FormatC(
                    "stop2 = %s Hz must lie between fc1 = %s Hz and fc2 = %s Hz for a Band Stop",
                    Shown(stop2).c_str(), Shown(r.fc1).c_str(), Shown(fc2).c_str()));
        if (!(stop2 > r.stop1))
            return Fail(RequirementError::kStopEdgesNotInside,
                FormatC("stop2 = %s Hz must be above stop1 = %s Hz", Shown(stop2).c_str(),
                    Shown(r.stop1).c_str()));
        break;
    }

    if (usesRipple && !(r.ripple > 0.0 && r.ripple <= kMaxRippleDb))
        return Fail(RequirementError::kRippleRange,
            FormatC("ripple = %s dB must lie above 0 dB and at most %s dB", Shown(r.ripple).c_str(),
                Shown(kMaxRippleDb).c_str()));
    if (!(r.attenuation > 0.0))
        return Fail(RequirementError::kAttenuationRange,
            FormatC("attenuation = %s dB must be above 0 dB", Shown(r.attenuation).c_str()));
    if (AttenuationIsDesigned(kind) && r.attenuation > kMaxDesignAttenuationDb)
        return Fail(RequirementError::kAttenuationRange,
            FormatC("attenuation = %s dB must be at most %s dB for a %s design",
                Shown(r.attenuation).c_str(), Shown(kMaxDesignAttenuationDb).c_str(),
                kind == kCauer ? "Cauer" : "Chebyshev II"));
    if (usesRipple && !(r.attenuation > r.ripple))
        return Fail(RequirementError::kAttenuationNotAboveRipple,
            FormatC("attenuation = %s dB must be above the ripple = %s dB",
                Shown(r.attenuation).c_str(), Shown(r.ripple).c_str()));
    return RequirementCheck {};
}

// The frequency transformation of a design, seen from the requirement's edges.
//
// With t = tan(pi f / fs) the pre-warped frequency, the bilinear transformation makes the
// digital response at f the analog one at t, and the low-pass prototype frequency Omega is:
//   Low Pass  t / tc           High Pass  tc / t
//   Band Pass |t^2 - P| / (t B)    Band Stop  t B / |t^2 - P|
// where tc = tan(pi fc1 / fs), and t1, t2 the pre-warped band edges, P = t1 t2 and B = t2 - t1.
// The pass band is Omega <= 1 and the stop band lies at Omega >= Omega(stop edge). A band type
// reaches each Omega once below the band centre sqrt(P) and once above it.

enum class Side
{
    kLower,
    kUpper,
};

// tan(pi a / fs) - tan(pi b / fs) as sin(pi (a - b) / fs) / (cos cos): exact for close edges.
double WarpDifference(double a, double b, double fs)
{
    return std::sin(kPi * (a - b) / fs) / (std::cos(kPi * a / fs) * std::cos(kPi * b / fs));
}

class PrototypeMap
{
public:
    explicit PrototypeMap(const OrderRequirement& r)
        : type_(r.type)
        , fs_(r.fs)
    {
        if (IsBandType(type_)) {
            f1_ = r.fc1;
            f2_ = *r.fc2;
            t1_ = Warp(f1_);
            t2_ = Warp(f2_);
            product_ = t1_ * t2_;
            width_ = WarpDifference(f2_, f1_, fs_);
        } else {
            f1_ = f2_ = r.fc1;
            t1_ = t2_ = Warp(r.fc1);
        }
    }

    double Warp(double f) const { return std::tan(kPi * f / fs_); }

    // Omega - 1 of a stop edge, in forms that avoid the cancellation of a narrow transition
    // (the factorisations t^2 - B t - P = (t - t2)(t + t1) and t^2 + B t - P = (t + t2)(t - t1)).
    double StopExcess(double stop) const
    {
        const double t = Warp(stop);
        switch (type_) {
        case kLowPass:
            return WarpDifference(stop, f1_, fs_) / t1_;
        case kHighPass:
            return WarpDifference(f1_, stop, fs_) / t;
        case kBandPass:
            if (stop > f2_)
                return WarpDifference(stop, f2_, fs_) * (t + t1_) / (t * width_);
            return WarpDifference(f1_, stop, fs_) * (t2_ + t) / (t * width_);
        default:
            if (t * t < product_)
                return WarpDifference(stop, f1_, fs_) * (t + t2_) / (product_ - t * t);
            return WarpDifference(f2_, stop, fs_) * (t + t1_) / (t * t - product_);
        }
    }

    // Whether f lies below the band centre sqrt(P) of a band type.
    bool BelowCentre(double f) const
    {
        const double t = Warp(f);
        return t * t < product_;
    }

    // The digital frequency in Hz at which the prototype frequency omega (0 .. infinity) appears
    // on the given side.
    double ToFrequency(double omega, Side side) const
    {
        double t;
        switch (type_) {
        case kLowPass:
            t = omega * t1_;
            break;
        case kHighPass:
            t = t1_ / omega;
            break;
        default: {
            // Band Pass: (t^2 - P) / (t B) = +-omega; Band Stop: the same with 1 / omega. The
            // larger root of t^2 - w B t - P = 0 lies above the centre, P over it below.
            const double w = type_ == kBandPass ? omega : 1.0 / omega;
            const double upper = w > 1e150
                ? kInf
                : 0.5 * (w * width_ + std::sqrt(w * width_ * w * width_ + 4.0 * product_));
            t = side == Side::kUpper ? upper : product_ / upper;
            break;
        }
        }
        return std::atan(t) * fs_ / kPi;
    }

private:
    int type_;
    double fs_;
    double f1_;
    double f2_;
    double t1_;
    double t2_;
    double product_ = 0.0;
    double width_ = 0.0;
};

// The selectivity excess Omega_s - 1 of the requirement: the smaller of the two stop edges' for
// the band types, since the design must meet both.
double SelectivityExcess(const OrderRequirement& r)
{
    const PrototypeMap map(r);
    double excess = map.StopExcess(r.stop1);
    if (IsBandType(r.type))
        excess = std::min(excess, map.StopExcess(*r.stop2));
    return excess;
}

// The sections on the unit circle at f Hz. Each quadratic b0 + b1 z^-1 + b2 z^-2 there is
// e^{-jw} ((b0 + b2) cos w + b1 + j (b0 - b2) sin w); with cos w = 1 - 2 sin^2(w/2) the real part
// is (b0 + b1 + b2) - 2 (b0 + b2) sin^2(w/2), and near Nyquist, with cos w = 2 cos^2(w/2) - 1,
// (b1 - b0 - b2) + 2 (b0 + b2) cos^2(w/2). The sums of coefficients carry the section's value at
// 0 Hz or Nyquist exactly, so no rounding of cos w swamps a narrow band near either end.
class UnitCirclePoint
{
public:
    UnitCirclePoint(double fs, double f)
        : s_(std::sin(kPi * f / fs)) // sin(w/2)
        , c_(std::sin(kPi * (0.5 * fs - f) / fs)) // cos(w/2)
        , sinW_(2.0 * s_ * c_)
        , lowHalf_(s_ * s_ <= 0.5)
    { }

    // |p0 + p1 z^-1 + p2 z^-2|^2
    double QuadraticPower(double p0, double p1, double p2) const
    {
        const double re = lowHalf_ ? (p0 + p1 + p2) - 2.0 * (p0 + p2) * s_ * s_
                                   : (p1 - p0 - p2) + 2.0 * (p0 + p2) * c_ * c_;
        const double im = (p0 - p2) * sinW_;
        return re * re + im * im;
    }

private:
    double s_;
    double c_;
    double sinW_;
    bool lowHalf_;
};

// |H|^2 of the sections at f Hz.
double CascadePower(const FilterDesign& design, double fs, double f)
{
    const UnitCirclePoint z(fs, f);
    double power = 1.0;
    for (int i = 0; i < design.nbSections; ++i) {
        const BIQUAD& q = design.biquads[i];
        power *= z.QuadraticPower(q.b0, q.b1, q.b2) / z.QuadraticPower(1.0, q.a1, q.a2);
    }
    return power;
}

double CascadeDb(const FilterDesign& design, double fs, double f)
{
    return 10.0 * std::log10(CascadePower(design, fs, f));
}

// How far, in dB, the response at f Hz may lie from that of the exact coefficients the design
// computed, from the rounding of each coefficient to double alone: to first order a quadratic
// P(z) moves by at most u (|p0| + |p1| + |p2|) for a relative rounding u of each coefficient, so
// |H| moves relatively by the sum over the quadratics of u (|p0| + |p1| + |p2|) / |P|. This is
// negligible (below 1e-12 dB) for corners above about 1 % of Nyquist; near z = 1 (or -1) the
// quadratics of narrow sections nearly vanish (1 + a1 + a2 of a pole pair at w from z = 1 is
// about w^2) and the bound grows as 1 / w^2: 5e-6 dB for a corner at 0.5 Hz of 48 kHz. No set of
// double coefficients holds the design more closely, so the confirmation allows this much.
double CascadeRoundingDb(const FilterDesign& design, double fs, double f)
{
    const UnitCirclePoint z(fs, f);
    const auto relative = [&](double p0, double p1, double p2) {
        return (std::fabs(p0) + std::fabs(p1) + std::fabs(p2))
            / std::sqrt(z.QuadraticPower(p0, p1, p2));
    };
    double sum = 0.0;
    for (int i = 0; i < design.nbSections; ++i) {
        const BIQUAD& q = design.biquads[i];
        sum += relative(q.b0, q.b1, q.b2) + relative(1.0, q.a1, q.a2);
    }
    return 20.0 / std::numbers::ln10 * kUnitRoundoff * sum;
}

// The extremes of a band side, with where they lie (in the scan's variable, then in Hz).
struct Extremes
{
    double maxDb = -kInf;
    double minDb = kInf;
    double maxAt = 0.0;
    double minAt = 0.0;
};

struct Extreme
{
    double value;
    double at;
};

// Golden-section search for an extreme of g (sign +1 a maximum, -1 a minimum) within [a, b];
// returns the extreme value found and where.
template <class Function> Extreme RefineExtreme(const Function& g, double a, double b, double sign)
{
    constexpr double golden = 0.6180339887498949;
    const double width = std::fabs(b - a) * kRefineRelativeWidth;
    double x1 = b - golden * (b - a);
    double x2 = a + golden * (b - a);
    double g1 = sign * g(x1);
    double g2 = sign * g(x2);
    for (int step = 0; step < kMaxRefineSteps && std::fabs(b - a) > width; ++step) {
        if (g1 >= g2) {
            b = x2;
            x2 = x1;
            g2 = g1;
            x1 = b - golden * (b - a);
            g1 = sign * g(x1);
        } else {
            a = x1;
            x1 = x2;
            g1 = g2;
            x2 = a + golden * (b - a);
            g2 = sign * g(x2);
        }
    }
    return g1 >= g2 ? Extreme { sign * g1, x1 } : Extreme { sign * g2, x2 };
}

// The grid of ScanExtremes on [0, 1], sorted: kGridIntervals + 1 points evenly spaced and as many
// spaced geometrically from 10^-kGridDecades up to 1.
using UnitGrid = std::array<double, 2 * (kGridIntervals + 1)>;

const UnitGrid& MakeUnitGrid()
{
    static const UnitGrid grid = [] {
        UnitGrid x;
        for (int i = 0; i <= kGridIntervals; ++i) {
            const double u = static_cast<double>(i) / kGridIntervals;
            x[2 * i] = u;
            x[2 * i + 1] = std::pow(10.0, -kGridDecades * (1.0 - u));
        }
        std::sort(x.begin(), x.end());
        return x;
    }();
    return grid;
}

// Extremes of g(phi) over [0, span]: the unit grid scaled to the span, then every local extreme
// of the grid (ends included) that could be the band's extreme refined between its neighbours.
template <class Function> Extremes ScanExtremes(const Function& g, double span, bool minima)
{
    const UnitGrid& unit = MakeUnitGrid();
    constexpr int count = static_cast<int>(std::tuple_size_v<UnitGrid>);
    std::array<double, count> x;
    std::array<double, count> y;
    Extremes e;
    const auto keep = [&e](double value, double at) {
        if (value > e.maxDb) {
            e.maxDb = value;
            e.maxAt = at;
        }
        if (value < e.minDb) {
            e.minDb = value;
            e.minAt = at;
        }
    };
    for (int i = 0; i < count; ++i) {
        x[i] = span * unit[i];
        y[i] = g(x[i]);
        keep(y[i], x[i]);
    }
    const double gridMax = e.maxDb;
    const double gridMin = e.minDb;
    for (int i = 0; i < count; ++i) {
        const int lo = std::max(i - 1, 0);
        const int hi = std::min(i + 1, count - 1);
        if (std::fabs(y[lo] - y[i]) < kFlatDb && std::fabs(y[hi] - y[i]) < kFlatDb)
            continue;
        if (y[i] >= y[lo] && y[i] >= y[hi] && y[i] > gridMax - kRefineMarginDb) {
            const Extreme peak = RefineExtreme(g, x[lo], x[hi], 1.0);
            keep(peak.value, peak.at);
        }
        if (minima && y[i] <= y[lo] && y[i] <= y[hi] && y[i] < gridMin + kRefineMarginDb) {
            const Extreme dip = RefineExtreme(g, x[lo], x[hi], -1.0);
            keep(dip.value, dip.at);
        }
    }
    return e;
}

// One side of a band in prototype frequencies, scanned in an angle phi that is 0 at the band's
// edge. A pass band, Omega in [0, 1], takes Omega = cos(phi): a Chebyshev ripple
// cos(n acos(Omega)) is then evenly spread in phi. A stop band, Omega from the edge Omega_a to
// Omega_b (possibly infinite), takes Omega = Omega_a / cos(phi), which maps an elliptic stop band,
// the image of its pass band under Omega -> Omega_a / Omega, the same way. The ripples of a steep
// elliptic filter crowd at the edge, each next one closer to it by a roughly constant factor:
// the geometric part of the grid spreads those evenly.
struct Segment
{
    Side side;
    bool pass;
    double from; // stop: Omega_a
    double to; // stop: Omega_b
};

// The extremes of one segment, with where they lie in Hz.
Extremes ScanSegment(const FilterDesign& design, const OrderRequirement& r, const PrototypeMap& map,
    const Segment& segment)
{
    const auto frequency = [&](double phi) {
        return map.ToFrequency(
            segment.pass ? std::cos(phi) : segment.from / std::cos(phi), segment.side);
    };
    const auto g = [&](double phi) { return CascadeDb(design, r.fs, frequency(phi)); };
    const double span
        = segment.pass ? 0.5 * kPi : std::acos(std::min(1.0, segment.from / segment.to));
    Extremes e = ScanExtremes(g, span, segment.pass);
    e.maxAt = frequency(e.maxAt);
    e.minAt = frequency(e.minAt);
    return e;
}

bool Met(const RequirementMeasure& m, const OrderRequirement& r, FilterKind kind)
{
    // Both ends of a pass-band figure may be off by the rounding of the coefficients, an
    // attenuation by the pass band's and the stop band's.
    const double passRounding = 2.0 * m.passRoundingDb;
    const double stopRounding = m.passRoundingDb + m.stopRoundingDb;
    if (kind == kButterworth || kind == kBessel) {
        // A Bessel design of the 'mag' normalisation is 3 dB down at fc as Butterworth is.
        if (!(m.passMinDb >= m.passMaxDb - kButterworthCornerDb - passRounding))
            return false;
    } else {
        // Chebyshev and Cauer put the ripple on the limit; a Chebyshev II pass band loses at its
        // edge what the closed form gives, as Butterworth's stop band does.
        const double tolerance = kind == kChebyshev2 ? 0.0 : kEquirippleToleranceDb;
        if (!(m.passMaxDb - m.passMinDb <= r.ripple + tolerance + passRounding))
            return false;
    }
    // Butterworth, Chebyshev and Bessel stop bands fall monotonically from the stop edge, and
    // their attenuation there is the closed form's own quantity (or, for Bessel, what the search
    // asks for): no tolerance. Cauer and Chebyshev II put their stop-band peaks on the
    // attenuation by construction.
    const double tolerance = AttenuationIsDesigned(kind) ? kEquirippleToleranceDb : 0.0;
    return m.attenuationDb >= r.attenuation - tolerance - stopRounding;
}

struct Trial
{
    bool designed = false;
    RequirementMeasure measure {};
};

Trial TryOrder(const OrderRequirement& r, FilterKind kind, int order)
{
    Trial trial;
    FilterDesign design {};
    if (DesignFilter(MinimumOrderSpec(r, kind, order), design) != 0)
        return trial;
    trial.designed = true;
    trial.measure = MeasureRequirement(design, r, kind);
    return trial;
}

bool TrialMet(const Trial& trial)
{
    return trial.designed && trial.measure.met;
}

int EstimateFromExact(double exact)
{
    if (!(exact < static_cast<double>(INT_MAX / 2)))
        return 0;
    return std::max(1, static_cast<int>(std::ceil(exact)));
}

std::string ShortfallMessage(const MinimumOrder& m)
{
    std::string message;
    if (m.kind == kBessel) {
        // No closed form: every order up to the largest was designed.
        message = FormatC("no design up to order %d meets the requirement", kMaxSearchOrder);
    } else if (m.outcome == OrderOutcome::kAboveMaximum) {
        message = m.estimatedOrder > 0
            ? FormatC("no order up to %d meets the requirement: the closed form needs order %d",
                kMaxSearchOrder, m.estimatedOrder)
            : FormatC("no order up to %d meets the requirement, and the order it needs is too "
                      "large to compute",
                kMaxSearchOrder);
    } else {
        message = FormatC("no design up to order %d meets the requirement, although the closed "
                          "form gives order %d",
            kMaxSearchOrder, m.estimatedOrder);
    }
    if (std::isnan(m.attenuationAtStopDb))
        message += FormatC(" (order %d cannot be designed)", kMaxSearchOrder);
    else
        message += FormatC(
            " (order %d gives %.2f dB at the stop edge)", kMaxSearchOrder, m.attenuationAtStopDb);
    return message;
}

} // namespace

RequirementCheck CheckOrderRequirement(const OrderRequirement& requirement, FilterKind kind)
{
    return CheckRequirement(requirement, kind);
}

double ClosedFormOrder(const OrderRequirement& r, FilterKind kind)
{
    const double d = SelectivityExcess(r); // Omega_s - 1
    const double stopExcess = PowerExcess(r.attenuation);
    switch (kind) {
    case kButterworth:
        return std::log(stopExcess) / (2.0 * std::log1p(d));
    case kBessel:
        return kNaN;
    case kChebyshev:
    case kChebyshev2: {
        const double ratio = stopExcess / PowerExcess(r.ripple);
        // acosh(1 + d) = log1p(d + sqrt(d (2 + d)))
        return std::acosh(std::sqrt(ratio)) / std::log1p(d + std::sqrt(d * (2.0 + d)));
    }
    default: {
        // EllipticK takes the complementary parameter: K(m) = EllipticK(1 - m).
        const double mc = d * (2.0 + d) / ((1.0 + d) * (1.0 + d)); // 1 - k^2, k = 1 / Omega_s
        const double m = 1.0 / ((1.0 + d) * (1.0 + d));
        const double m1 = PowerExcess(r.ripple) / stopExcess; // k1^2
        return EllipticK(mc) * EllipticK(m1) / (EllipticK(m) * EllipticK(1.0 - m1));
    }
    }
}

RequirementMeasure MeasureRequirement(
    const FilterDesign& design, const OrderRequirement& r, FilterKind kind)
{
    const PrototypeMap map(r);
    const bool band = IsBandType(r.type);
    const Side one = Side::kUpper; // the one-edge types have one side; which does not matter
    std::array<Segment, 4> segments {};
    int count = 0;
    if (!band) {
        segments[count++] = { one, true, 0.0, 1.0 };
        segments[count++] = { one, false, 1.0 + map.StopExcess(r.stop1), kInf };
    } else {
        segments[count++] = { Side::kLower, true, 0.0, 1.0 };
        segments[count++] = { Side::kUpper, true, 0.0, 1.0 };
        const double omega1 = 1.0 + map.StopExcess(r.stop1);
        const double omega2 = 1.0 + map.StopExcess(*r.stop2);
        if (r.type == kBandPass || (map.BelowCentre(r.stop1) && !map.BelowCentre(*r.stop2))) {
            // One stop band on each side, reaching out to 0 Hz and Nyquist (Band Pass) or in to
            // the centre (Band Stop).
            segments[count++] = { Side::kLower, false, omega1, kInf };
            segments[count++] = { Side::kUpper, false, omega2, kInf };
        } else if (map.BelowCentre(r.stop1)) {
            // A band-stop interval below the centre: Omega grows from stop1 to stop2.
            segments[count++] = { Side::kLower, false, omega1, omega2 };
        } else {
            segments[count++] = { Side::kUpper, false, omega2, omega1 };
        }
    }

    RequirementMeasure m {};
    m.passMaxDb = -kInf;
    m.passMinDb = kInf;
    m.stopMaxDb = -kInf;
    // The rounding bound is taken where the figures are: at the extremes found and the edges.
    const auto rounding = [&](double f) { return CascadeRoundingDb(design, r.fs, f); };
    for (int i = 0; i < count; ++i) {
        const Extremes e = ScanSegment(design, r, map, segments[i]);
        if (segments[i].pass) {
            m.passMaxDb = std::max(m.passMaxDb, e.maxDb);
            m.passMinDb = std::min(m.passMinDb, e.minDb);
            m.passRoundingDb = std::max({ m.passRoundingDb, rounding(e.maxAt), rounding(e.minAt) });
        } else {
            m.stopMaxDb = std::max(m.stopMaxDb, e.maxDb);
            m.stopRoundingDb = std::max(m.stopRoundingDb, rounding(e.maxAt));
        }
    }
    // The edges as given, not as the grid rebuilds them from Omega.
    const double passEdges[] = { r.fc1, band ? *r.fc2 : r.fc1 };
    for (double f : passEdges) {
        const double db = CascadeDb(design, r.fs, f);
        m.passMaxDb = std::max(m.passMaxDb, db);
        m.passMinDb = std::min(m.passMinDb, db);
        m.passRoundingDb = std::max(m.passRoundingDb, rounding(f));
    }
    // A Chebyshev II band pass is centred between its corners, the stop edges, where its gain
    // is greatest (0 dB): that centre may lie outside [fc1, fc2] when the edges are not
    // geometrically symmetric, and the loss at the pass-band edges is counted from it.
    if (kind == kChebyshev2 && r.type == kBandPass) {
        const double centre
            = std::atan(std::sqrt(map.Warp(r.stop1) * map.Warp(*r.stop2))) * r.fs / kPi;
        m.passMaxDb = std::max(m.passMaxDb, CascadeDb(design, r.fs, centre));
        m.passRoundingDb = std::max(m.passRoundingDb, rounding(centre));
    }
    double stopEdgeDb = CascadeDb(design, r.fs, r.stop1);
    m.stopRoundingDb = std::max(m.stopRoundingDb, rounding(r.stop1));
    if (band) {
        stopEdgeDb = std::max(stopEdgeDb, CascadeDb(design, r.fs, *r.stop2));
        m.stopRoundingDb = std::max(m.stopRoundingDb, rounding(*r.stop2));
    }
    m.stopMaxDb = std::max(m.stopMaxDb, stopEdgeDb);

    m.attenuationDb = m.passMaxDb - m.stopMaxDb;
    m.attenuationAtStopDb = m.passMaxDb - stopEdgeDb;
    m.met = Met(m, r, kind);
    return m;
}

FilterSpec MinimumOrderSpec(const OrderRequirement& r, FilterKind kind, int order)
{
    FilterSpec spec {};
    spec.kind = kind;
    spec.type = r.type;
    spec.order = order;
    spec.coefCapacity = kMaxRoots;
    // A Butterworth design ignores the ripple, which its search leaves unchecked.
    spec.ripple = std::isfinite(r.ripple) ? r.ripple : 0.0;
    spec.fs = r.fs;
    spec.fc1 = r.fc1;
    spec.fc2 = IsBandType(r.type) && r.fc2 ? *r.fc2 : 0.0;
    spec.attenuation = r.attenuation;
    if (kind == kChebyshev2) {
        // Its corner is where the stop band begins.
        spec.fc1 = r.stop1;
        spec.fc2 = IsBandType(r.type) && r.stop2 ? *r.stop2 : 0.0;
    }
    spec.besselNorm = kBesselMag;
    return spec;
}

MinimumOrder FindMinimumOrder(const OrderRequirement& r, FilterKind kind)
{
    MinimumOrder result {};
    result.kind = kind;
    result.attenuationAtStopDb = kNaN;
    result.check = CheckRequirement(r, kind);
    if (result.check.error != RequirementError::kNone) {
        result.outcome = OrderOutcome::kInvalid;
        result.message = result.check.message;
        return result;
    }

    // Bessel has no closed form: its search starts at order 1 and steps up, so the order below
    // the one found has failed, and none found is "above the maximum" (estimatedOrder 0).
    const bool fromOne = kind == kBessel;
    result.estimatedOrder = fromOne ? 0 : EstimateFromExact(ClosedFormOrder(r, kind));
    const int start = fromOne        ? 1
        : result.estimatedOrder == 0 ? kMaxSearchOrder
                                     : std::min(result.estimatedOrder, kMaxSearchOrder);

    Trial trial = TryOrder(r, kind, start);
    if (TrialMet(trial)) {
        // The closed form rounds up an exact order that may sit on an integer; the order below
        // decides. A higher order never does worse, so the first failure ends the descent.
        int order = start;
        while (order > 1) {
            const Trial below = TryOrder(r, kind, order - 1);
            if (!TrialMet(below))
                break;
            trial = below;
            --order;
        }
        result.outcome = OrderOutcome::kFound;
        result.order = order;
        result.attenuationAtStopDb = trial.measure.attenuationAtStopDb;
        return result;
    }
    for (int order = start + 1; order <= kMaxSearchOrder; ++order) {
        trial = TryOrder(r, kind, order);
        if (TrialMet(trial)) {
            result.outcome = OrderOutcome::kFound;
            result.order = order;
            result.attenuationAtStopDb = trial.measure.attenuationAtStopDb;
            return result;
        }
    }
    // trial is now the order-16 design.
    result.outcome = result.estimatedOrder == 0 || result.estimatedOrder > kMaxSearchOrder
        ? OrderOutcome::kAboveMaximum
        : OrderOutcome::kNotConfirmed;
    result.attenuationAtStopDb = trial.designed ? trial.measure.attenuationAtStopDb : kNaN;
    result.message = ShortfallMessage(result);
    return result;
}

std::array<MinimumOrder, 3> FindMinimumOrders(const OrderRequirement& requirement)
{
    return { FindMinimumOrder(requirement, kButterworth), FindMinimumOrder(requirement, kChebyshev),
        FindMinimumOrder(requirement, kCauer) };
}

bool HasMinimumOrderSearch(int kind)
{
    return kind == kButterworth || kind == kChebyshev || kind == kCauer || kind == kChebyshev2
        || kind == kBessel;
}
