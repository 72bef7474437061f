// SPDX-License-Identifier: MIT
// Phase and group delay of the biquad cascade, each section's quadratics written about their
// middle tap, with the gaps and phase jumps of roots on the unit circle.
#include "analysis/frequency_views.h"

#include "analysis/pole_zero.h"
#include "analysis/response.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 180.0 / kPi;
const double kUndefined = std::numeric_limits<double>::quiet_NaN();

// a + b = s + e exactly.
void TwoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// a + b + c with the rounding errors of both additions added back: exact up to one rounding
// unless the terms cancel to far below their own rounding.
double SumOfThree(double a, double b, double c)
{
    double s1, e1, s2, e2;
    TwoSum(a, c, s1, e1);
    TwoSum(s1, b, s2, e2);
    return s2 + (e1 + e2);
}

struct Coefficients
{
    double p0;
    double p1;
    double p2;
};

// The quadratic scaled by a power of two so that its largest coefficient lies in [1, 2): exact,
// and neither its squares nor its roots can overflow. Delay and phase do not change.
Coefficients Scaled(double p0, double p1, double p2)
{
    const double largest = std::max({ std::fabs(p0), std::fabs(p1), std::fabs(p2) });
    if (largest == 0.0)
        return { 0.0, 0.0, 0.0 };
    // Each coefficient is scaled itself: the factor 2^-e alone overflows when the largest one
    // is subnormal (e below -1023).
    const int e = std::ilogb(largest);
    return { std::ldexp(p0, -e), std::ldexp(p1, -e), std::ldexp(p2, -e) };
}

CascadeViews::Quadratic Prepare(const Coefficients& c)
{
    return { c.p1, SumOfThree(c.p0, c.p1, c.p2), SumOfThree(c.p0, -c.p1, c.p2), c.p0 + c.p2,
        c.p0 - c.p2 };
}

bool Finite(const BIQUAD& q)
{
    return std::isfinite(q.a1) && std::isfinite(q.a2) && std::isfinite(q.b0) && std::isfinite(q.b1)
        && std::isfinite(q.b2);
}

// The angle in radians per sample of f Hz, as the magnitude sweep computes it; -1 when f is
// outside 0 .. fs / 2 or fs is not positive.
double AngleAt(double f, double fs)
{
    if (!(fs > 0.0) || !(f >= 0.0) || !(f <= 0.5 * fs))
        return -1.0;
    return std::min(kPi * f / (0.5 * fs), kPi);
}

} // namespace

bool IsDefined(double tableValue)
{
    return !std::isnan(tableValue);
}

CascadeViews::CascadeViews(const FilterDesign& design)
{
    const int sections = UsableSections(design);
    std::vector<Root> roots;
    for (int k = 0; k < sections; ++k) {
        const BIQUAD& q = design.biquads[k];
        if (!Finite(q) || (q.b0 == 0.0 && q.b1 == 0.0 && q.b2 == 0.0)) {
            nothingDefined = true;
            return;
        }
        const Coefficients num = Scaled(q.b0, q.b1, q.b2);
        const Coefficients den = Scaled(1.0, q.a1, q.a2);
        numerators.push_back(Prepare(num));
        denominators.push_back(Prepare(den));
        // P(z) = 0 for z != 0 where p0 z^2 + p1 z + p2 = 0; roots at the origin do not matter.
        Complex z[2];
        const int nz = QuadraticRoots(num.p0, num.p1, num.p2, z);
        for (int r = 0; r < nz; ++r)
            roots.push_back({ z[r], k, true });
        const int np = QuadraticRoots(den.p0, den.p1, den.p2, z);
        for (int r = 0; r < np; ++r)
            roots.push_back({ z[r], k, false });
    }
    FindGaps(roots);
    FindJumps(roots);
    FindOffset();
}

CascadeViews::Angle CascadeViews::AngleOf(double w)
{
    const double hs = std::sin(0.5 * w);
    const double hc = std::cos(0.5 * w);
    return { hs * hs, hc * hc, 2.0 * hs * hc, w <= 0.5 * kPi };
}

namespace {

// X + jY = e^jw P(e^jw): X = (p0 + p2) cos w + p1 from P(1) and sin^2(w/2), or from P(-1) and
// cos^2(w/2), whichever end of the axis is nearer; Y = (p0 - p2) sin w.
struct Centred
{
    double x;
    double y;
};

inline Centred CentredAt(
    const CascadeViews::Quadratic& q, double halfSin2, double halfCos2, double sinw, bool low)
{
    const double x = low ? q.atOne - 2.0 * q.sum * halfSin2 : 2.0 * q.sum * halfCos2 - q.atMinusOne;
    return { x, q.difference * sinw };
}

} // namespace

double CascadeViews::RawPhase(const Angle& a) const
{
    double phase = 0.0;
    for (size_t k = 0; k < numerators.size(); ++k) {
        const Centred n = CentredAt(numerators[k], a.halfSin2, a.halfCos2, a.sin, a.low);
        const Centred d = CentredAt(denominators[k], a.halfSin2, a.halfCos2, a.sin, a.low);
        phase += std::atan2(n.y, n.x) - std::atan2(d.y, d.x);
    }
    return phase;
}

namespace {

// 1 - (p0 - p2)(p0 + p2 + p1 cos w) / (X^2 + Y^2), the second factor again taken from the
// nearer end: P(1) - 2 p1 sin^2(w/2) or P(-1) + 2 p1 cos^2(w/2).
inline double QuadraticDelay(
    const CascadeViews::Quadratic& q, double halfSin2, double halfCos2, double sinw, bool low)
{
    const Centred c = CentredAt(q, halfSin2, halfCos2, sinw, low);
    const double slope
        = low ? q.atOne - 2.0 * q.p1 * halfSin2 : q.atMinusOne + 2.0 * q.p1 * halfCos2;
    return 1.0 - q.difference * slope / (c.x * c.x + c.y * c.y);
}

} // namespace

double CascadeViews::Delay(const Angle& a) const
{
    double delay = 0.0;
    for (size_t k = 0; k < numerators.size(); ++k)
        delay += QuadraticDelay(numerators[k], a.halfSin2, a.halfCos2, a.sin, a.low)
            - QuadraticDelay(denominators[k], a.halfSin2, a.halfCos2, a.sin, a.low);
    return delay;
}

bool CascadeViews::Undefined(double w) const
{
    if (nothingDefined)
        return true;
    const auto gap = std::lower_bound(
        gaps.begin(), gaps.end(), w, [](const Gap& g, double x) { return g.hi < x; });
    return gap != gaps.end() && gap->lo <= w;
}

double CascadeViews::Correction(double w) const
{
    double correction = 0.0;
    for (const Jump& j : jumps) {
        if (j.w >= w)
            break;
        correction += j.correction;
    }
    return correction;
}

// The frequencies within kOnCircleTolerance of a root: for a root r e^j theta the distance
// |e^jw - r e^j theta|^2 = (1 - r)^2 + 4 r sin^2((w - theta)/2), so the gap is theta +- delta
// with 4 r sin^2(delta/2) = tol^2 - (1 - r)^2. |theta| serves for both roots of a conjugate pair.
void CascadeViews::FindGaps(const std::vector<Root>& roots)
{
    const double tol = kOnCircleTolerance;
    std::vector<Gap> found;
    for (const Root& root : roots) {
        const double r = std::hypot(root.z.re, root.z.im);
        const double off = 1.0 - r;
        if (!(std::fabs(off) <= tol))
            continue;
        const double theta = std::fabs(std::atan2(root.z.im, root.z.re));
        const double half
            = 2.0 * std::asin(std::min(1.0, std::sqrt((tol * tol - off * off) / (4.0 * r))));
        found.push_back({ theta - half, theta + half });
    }
    std::sort(found.begin(), found.end(), [](const Gap& a, const Gap& b) { return a.lo < b.lo; });
    for (const Gap& g : found) {
        if (!gaps.empty() && g.lo <= gaps.back().hi)
            gaps.back().hi = std::max(gaps.back().hi, g.hi);
        else
            gaps.push_back(g);
    }
}

// A complex root pair on the circle makes its quadratic's X change sign at theta while Y stays
// (nearly) 0, so atan2(Y, X) turns by +-180 degrees there: +180 when X falls (p0 + p2 > 0) with
// Y >= 0, and the other signs accordingly. The roots of one gap jump together; their sum is
// replaced by its nearest 360-degree equivalent, the sign of an odd half turn following the
// delay just outside the gap (a positive delay is a falling phase, which the jump opposes).
void CascadeViews::FindJumps(const std::vector<Root>& roots)
{
    for (const Gap& gap : gaps) {
        double turn = 0.0;
        for (const Root& root : roots) {
            // One root of each pair on the circle; others at the same angle do not jump.
            if (!(root.z.im > 0.0)
                || !(std::fabs(1.0 - std::hypot(root.z.re, root.z.im)) <= kOnCircleTolerance))
                continue;
            const double theta = std::atan2(root.z.im, root.z.re);
            if (theta < gap.lo || theta > gap.hi)
                continue;
            const Quadratic& q
                = root.numerator ? numerators[root.section] : denominators[root.section];
            const double sign = (q.sum > 0.0 ? 1.0 : -1.0) * (std::signbit(q.difference) ? -1 : 1);
            turn += (root.numerator ? kPi : -kPi) * sign;
        }
        const long halfTurns = std::lround(turn / kPi);
        if (halfTurns == 0)
            continue;
        double nearest = 0.0;
        if (halfTurns % 2 != 0) {
            double delay = 0.0;
            for (const double w : { gap.lo - kOnCircleTolerance, gap.hi + kOnCircleTolerance }) {
                if (w >= 0.0 && w <= kPi && !Undefined(w))
                    delay += Delay(AngleOf(w));
            }
            nearest = delay > 0.0 ? kPi : (delay < 0.0 ? -kPi : std::copysign(kPi, turn));
        }
        jumps.push_back({ 0.5 * (gap.lo + gap.hi), nearest - halfTurns * kPi });
    }
}

// The shift by a multiple of 2 pi that brings the first defined value into -pi .. pi.
void CascadeViews::FindOffset()
{
    double w = 0.0;
    for (const Gap& g : gaps) {
        if (g.lo <= w && w <= g.hi)
            w = std::nextafter(g.hi, 4.0);
    }
    if (w > kPi || Undefined(w))
        return;
    const double value = RawPhase(AngleOf(w)) + Correction(w);
    offset = -2.0 * kPi * std::ceil((value - kPi) / (2.0 * kPi));
}

ViewValue CascadeViews::Phase(double f, double fs) const
{
    const double w = AngleAt(f, fs);
    if (w < 0.0 || Undefined(w))
        return { false, 0.0 };
    return { true, (RawPhase(AngleOf(w)) + Correction(w) + offset) * kDegreesPerRadian };
}

ViewValue CascadeViews::GroupDelay(double f, double fs) const
{
    const double w = AngleAt(f, fs);
    if (w < 0.0 || Undefined(w))
        return { false, 0.0 };
    return { true, Delay(AngleOf(w)) };
}

template <typename Value>
int CascadeViews::Fill(ViewTable& table, const ResponseTables& grid, Value value) const
{
    const double nyquist = grid.nyquist;
    if (!(nyquist > 0.0))
        return 0;
    for (int level = 0; level < kRespLevels; ++level) {
        const double step = grid.respStep[level];
        const int count = std::clamp(grid.respCount[level], 0, kRespPoints);
        double* out = table.value[level];
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        int undefined = 0;
        for (int i = 0; i < count; ++i) {
            // The point's angle exactly as the magnitude sweep forms it (nyquist = fs / 2).
            const double w = kPi * (i * step) / nyquist;
            if (!(w >= 0.0 && w <= kPi) || Undefined(w)) {
                out[i] = kUndefined;
                ++undefined;
                continue;
            }
            const double v = value(AngleOf(w), w);
            out[i] = v;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        table.step[level] = step;
        table.count[level] = count;
        table.undefinedCount[level] = undefined;
        table.lowest[level] = undefined < count ? lowest : 0.0;
        table.highest[level] = undefined < count ? highest : 0.0;
    }
    return 1;
}

int CascadeViews::PhaseTable(ViewTable& table, const ResponseTables& grid) const
{
    return Fill(table, grid, [this](const Angle& a, double w) {
        return (RawPhase(a) + Correction(w) + offset) * kDegreesPerRadian;
    });
}

int CascadeViews::GroupDelayTable(ViewTable& table, const ResponseTables& grid) const
{
    return Fill(table, grid, [this](const Angle& a, double) { return Delay(a); });
}

std::vector<FrequencyInterval> CascadeViews::UndefinedIntervals(double fs) const
{
    std::vector<FrequencyInterval> out;
    if (!(fs > 0.0))
        return out;
    const double nyquist = 0.5 * fs;
    if (nothingDefined) {
        out.push_back({ 0.0, nyquist });
        return out;
    }
    // w = pi f / (fs / 2), the angle the sweep and the single values use.
    for (const Gap& g : gaps) {
        const double lo = std::max(0.0, g.lo / kPi * nyquist);
        const double hi = std::min(nyquist, g.hi / kPi * nyquist);
        if (lo <= hi)
            out.push_back({ lo, hi });
    }
    return out;
}

ViewValue PhaseAt(const FilterDesign& design, double fs, double f)
{
    return CascadeViews(design).Phase(f, fs);
}

ViewValue GroupDelayAt(const FilterDesign& design, double fs, double f)
{
    return CascadeViews(design).GroupDelay(f, fs);
}

double DelaySeconds(double samples, double fs)
{
    return fs > 0.0 ? samples / fs : 0.0;
}
