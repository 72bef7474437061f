// SPDX-License-Identifier: MIT
// Factoring b(z^-1) / a(z^-1) into biquad sections. The roots come from the Aberth-Ehrlich
// iteration in long double; the cascade is then checked against the polynomials themselves,
// so that a factoring that the coefficients do not support is refused instead of shown.
#include "formats/transfer_function.h"

#include "util/cformat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Cx = std::complex<long double>;

// p(x) and p'(x) of c[0] x^n + ... + c[n] by Horner's rule.
void Evaluate(const std::vector<long double>& c, Cx x, Cx& p, Cx& dp)
{
    p = c[0];
    dp = 0;
    for (size_t i = 1; i < c.size(); ++i) {
        dp = dp * x + p;
        p = p * x + c[i];
    }
}

// A factor of degree up to two in z^-1: c[0] + c[1] z^-1 + c[2] z^-2.
struct Quadratic
{
    long double c[3] = { 1, 0, 0 };
    long double radius = 0; // of its largest root; 0 for a factor without roots
    Cx root {}; // one of its roots, for the distance between a pole and a zero
    bool hasRoot = false;
};

Quadratic Product(const Quadratic& p, const Quadratic& q)
{
    Quadratic r;
    r.c[0] = p.c[0] * q.c[0];
    r.c[1] = p.c[0] * q.c[1] + p.c[1] * q.c[0];
    r.c[2] = p.c[0] * q.c[2] + p.c[1] * q.c[1] + p.c[2] * q.c[0];
    r.radius = std::max(p.radius, q.radius);
    r.hasRoot = p.hasRoot || q.hasRoot;
    r.root = p.hasRoot ? p.root : q.root;
    return r;
}

// 1 - r z^-1 for a real root r.
Quadratic RealFactor(long double r)
{
    Quadratic q;
    q.c[1] = -r;
    q.radius = std::fabs(r);
    q.root = r;
    q.hasRoot = true;
    return q;
}

// (1 - r z^-1)(1 - conj(r) z^-1) for a complex root r.
Quadratic ConjugateFactor(Cx r)
{
    Quadratic q;
    q.c[1] = -2 * r.real();
    q.c[2] = std::norm(r);
    q.radius = std::abs(r);
    q.root = r;
    q.hasRoot = true;
    return q;
}

// z^-1: a zero at infinity, which a numerator with leading zeros (a pure delay) has.
Quadratic DelayFactor()
{
    Quadratic q;
    q.c[0] = 0;
    q.c[1] = 1;
    return q;
}

// The roots grouped into factors of degree two: each complex root with its conjugate (the
// nearest root to its mirror image, both then made exact conjugates), the real roots two by two
// in order of their value, and one real root left over for an odd count.
std::vector<Quadratic> Factors(std::vector<Cx> roots)
{
    std::vector<Quadratic> factors;
    std::vector<long double> reals;
    std::vector<bool> used(roots.size(), false);
    for (size_t i = 0; i < roots.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        const Cx r = roots[i];
        const long double scale = 1 + std::abs(r);
        if (std::fabs(r.imag()) <= 1e-14L * scale) {
            reals.push_back(r.real());
            continue;
        }
        size_t best = roots.size();
        long double bestDistance = std::numeric_limits<long double>::infinity();
        for (size_t j = 0; j < roots.size(); ++j) {
            if (used[j])
                continue;
            const long double d = std::abs(roots[j] - std::conj(r));
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        if (best == roots.size()) {
            reals.push_back(r.real());
            continue;
        }
        used[best] = true;
        const Cx mean = (r + std::conj(roots[best])) / 2.0L;
        factors.push_back(ConjugateFactor(mean));
    }
    std::sort(reals.begin(), reals.end());
    for (size_t i = 0; i + 1 < reals.size(); i += 2)
        factors.push_back(Product(RealFactor(reals[i]), RealFactor(reals[i + 1])));
    if (reals.size() % 2 == 1)
        factors.push_back(RealFactor(reals.back()));
    return factors;
}

// The polynomial sum c[i] x^(n-i) of the coefficients from the first one that is not 0 on; the
// number of leading zeros skipped goes to leading.
std::vector<long double> Leading(const std::vector<double>& c, size_t& leading)
{
    leading = 0;
    while (leading < c.size() && c[leading] == 0.0)
        ++leading;
    return std::vector<long double>(c.begin() + static_cast<std::ptrdiff_t>(leading), c.end());
}

// sum c[i] x^i in long double, with sum |c[i]| for the error bound of its rounding.
Cx Polynomial(const std::vector<double>& c, Cx x, long double& absSum)
{
    Cx value = 0;
    absSum = 0;
    for (size_t i = c.size(); i-- > 0;) {
        value = value * x + static_cast<long double>(c[i]);
        absSum += std::fabs(static_cast<long double>(c[i]));
    }
    return value;
}

Cx CascadeAt(const FilterDesign& design, Cx x)
{
    Cx h = 1;
    for (int k = 0; k < design.nbSections; ++k) {
        const BIQUAD& s = design.biquads[k];
        const Cx num = static_cast<long double>(s.b0)
            + x * (static_cast<long double>(s.b1) + x * static_cast<long double>(s.b2));
        const Cx den
            = 1.0L + x * (static_cast<long double>(s.a1) + x * static_cast<long double>(s.a2));
        h *= num / den;
    }
    return h;
}

// Compares the cascade with b / a at a dense grid and at the angle of every pole. Returns true
// when they agree to kFactoringToleranceDb wherever the response lies within 120 dB of its peak.
bool CheckFactoring(const std::vector<double>& b, const std::vector<double>& a,
    const std::vector<Cx>& poles, const FilterDesign& design, std::string& reason)
{
    std::vector<long double> angles;
    constexpr int kGrid = 8192;
    for (int i = 0; i <= kGrid; ++i)
        angles.push_back(std::numbers::pi_v<long double> * i / kGrid);
    for (const Cx& p : poles)
        angles.push_back(std::fabs(std::arg(p)));

    struct Point
    {
        long double angle;
        long double exactDb;
        long double cascadeDb;
        long double uncertainty; // relative, of b / a from the rounding of its coefficients
    };
    std::vector<Point> points;
    long double peak = -std::numeric_limits<long double>::infinity();
    constexpr long double kUnitRoundoff = 0x1p-53L;
    for (long double w : angles) {
        const Cx x = std::polar(1.0L, -w);
        long double sumB = 0;
        long double sumA = 0;
        const Cx nb = Polynomial(b, x, sumB);
        const Cx na = Polynomial(a, x, sumA);
        if (std::abs(na) == 0 || std::abs(nb) == 0)
            continue;
        const long double exact = 20 * std::log10(std::abs(nb / na));
        const long double cascade = 20 * std::log10(std::abs(CascadeAt(design, x)));
        const long double uncertainty = kUnitRoundoff * (sumA / std::abs(na) + sumB / std::abs(nb));
        points.push_back({ w, exact, cascade, uncertainty });
        if (std::isfinite(exact))
            peak = std::max(peak, exact);
    }
    const long double toleranceDb = kFactoringToleranceDb;
    const long double dbPerRelative = 20 / std::numbers::ln10_v<long double>;
    for (const Point& p : points) {
        if (!std::isfinite(p.exactDb) || p.exactDb < peak - 120)
            continue;
        const double where = static_cast<double>(p.angle / (2 * std::numbers::pi_v<long double>));
        if (p.uncertainty * dbPerRelative > toleranceDb) {
            reason = FormatC("the coefficients, as doubles, leave the response uncertain by %.2g "
                             "dB at %.6g fs (order %d as polynomials): give the filter as "
                             "second-order sections",
                static_cast<double>(p.uncertainty * dbPerRelative), where,
                static_cast<int>(std::max(a.size(), b.size())) - 1);
            return false;
        }
        if (!std::isfinite(p.cascadeDb) || std::fabs(p.cascadeDb - p.exactDb) > toleranceDb) {
            reason = FormatC("the roots cannot be found to %g dB of the response: the sections "
                             "differ by %.2g dB at %.6g fs",
                kFactoringToleranceDb, static_cast<double>(std::fabs(p.cascadeDb - p.exactDb)),
                where);
            return false;
        }
    }
    return true;
}

// The roots with each cluster (roots closer than radius to another of it, linked) replaced by
// copies of its centroid. A multiple root of a polynomial with rounded coefficients comes out as
// a ring of roots whose members are fixed only to the m-th root of the rounding, while their
// mean is fixed to the rounding itself: (1 + z^-1)^8 of a Butterworth numerator is a ring of
// radius 0.01 around -1 with its centre at -1 to 1e-16.
// The coefficients of the k-th derivative of c[0] x^n + ... + c[n].
std::vector<long double> Derivative(const std::vector<long double>& c, int k)
{
    std::vector<long double> d = c;
    for (int step = 0; step < k && d.size() > 1; ++step) {
        const size_t n = d.size() - 1;
        std::vector<long double> next(n);
        for (size_t i = 0; i < n; ++i)
            next[i] = d[i] * static_cast<long double>(n - i);
        d = std::move(next);
    }
    return d;
}

// The centre of a cluster of m roots: the root near the roots' mean of the (m-1)-th derivative,
// where the cluster is a simple root, found by Newton steps from the mean.
Cx ClusterCentre(const std::vector<long double>& c, Cx mean, int m)
{
    const std::vector<long double> d = Derivative(c, m - 1);
    Cx x = mean;
    for (int step = 0; step < 20 && d.size() > 1; ++step) {
        Cx p;
        Cx dp;
        Evaluate(d, x, p, dp);
        if (std::abs(dp) == 0)
            break;
        const Cx next = x - p / dp;
        if (!std::isfinite(next.real()) || !std::isfinite(next.imag())
            || std::abs(next - mean) > std::abs(x - mean) + 1e-3L * (1 + std::abs(mean)))
            break;
        const bool done = std::abs(next - x) <= 1e-18L * (1 + std::abs(x));
        x = next;
        if (done)
            break;
    }
    return x;
}

std::vector<Cx> MergeClusters(
    const std::vector<long double>& c, const std::vector<Cx>& roots, long double radius)
{
    const size_t n = roots.size();
    std::vector<size_t> group(n);
    for (size_t i = 0; i < n; ++i)
        group[i] = i;
    const auto find = [&group](size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (std::abs(roots[i] - roots[j]) < radius)
                group[find(i)] = find(j);
    std::vector<Cx> merged(n);
    for (size_t i = 0; i < n; ++i) {
        Cx sum = 0;
        int count = 0;
        for (size_t j = 0; j < n; ++j)
            if (find(j) == find(i)) {
                sum += roots[j];
                ++count;
            }
        Cx centre = sum / static_cast<long double>(count);
        if (count > 1)
            centre = ClusterCentre(c, centre, count);
        if (count > 1 && std::fabs(centre.imag()) < radius)
            centre.imag(0);
        merged[i] = centre;
    }
    return merged;
}

} // namespace

std::vector<Cx> PolynomialRoots(const std::vector<long double>& c)
{
    const int n = static_cast<int>(c.size()) - 1;
    std::vector<Cx> z;
    if (n < 1 || c[0] == 0)
        return z;
    // Start on a circle of the roots' geometric mean modulus (|c[n] / c[0]|^(1/n)); roots at 0
    // (c[n] = 0) start from the mean of the coefficients' ratios instead.
    long double radius = c[n] != 0 ? std::pow(std::fabs(c[n] / c[0]), 1.0L / n) : 0;
    if (!(radius > 0) || !std::isfinite(radius)) {
        radius = 0;
        for (int i = 1; i <= n; ++i)
            radius = std::max(radius, std::pow(std::fabs(c[i] / c[0]), 1.0L / i));
        if (!(radius > 0))
            radius = 1;
    }
    for (int k = 0; k < n; ++k)
        z.push_back(std::polar(radius, 2 * std::numbers::pi_v<long double> * k / n + 0.4L));

    constexpr long double kEpsilon = std::numeric_limits<long double>::epsilon();
    for (int iteration = 0; iteration < 2000; ++iteration) {
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            Cx p;
            Cx dp;
            Evaluate(c, z[i], p, dp);
            if (std::abs(p) == 0)
                continue;
            const Cx ratio = p / dp;
            Cx sum = 0;
            for (int j = 0; j < n; ++j)
                if (j != i && z[i] != z[j])
                    sum += 1.0L / (z[i] - z[j]);
            const Cx step = ratio / (1.0L - ratio * sum);
            if (!std::isfinite(step.real()) || !std::isfinite(step.imag()))
                continue;
            z[i] -= step;
            if (std::abs(step) > 4 * kEpsilon * std::max(std::abs(z[i]), 1e-30L))
                moved = true;
        }
        if (!moved)
            break;
    }
    // Newton steps on each root while they make |p| smaller.
    for (Cx& root : z) {
        for (int step = 0; step < 4; ++step) {
            Cx p;
            Cx dp;
            Evaluate(c, root, p, dp);
            if (std::abs(dp) == 0)
                break;
            const Cx next = root - p / dp;
            Cx q;
            Cx dq;
            Evaluate(c, next, q, dq);
            if (!(std::abs(q) < std::abs(p)))
                break;
            root = next;
        }
    }
    return z;
}

namespace {

// The cascade of the given roots of b and a (delays leading zeros of b), poles paired with their
// nearest zeros; false with reason set when it needs more sections than a cascade holds.
bool BuildSections(const std::vector<double>& b, const std::vector<double>& a,
    const std::vector<Cx>& zeros, const std::vector<Cx>& poles, size_t delays, FilterDesign& design,
    std::string& reason)
{
    std::vector<Quadratic> zeroFactors = Factors(zeros);
    std::vector<Quadratic> poleFactors = Factors(poles);
    // A single real zero left over joins a delay before delays pair up.
    size_t delaysLeft = delays;
    if (delaysLeft > 0 && !zeroFactors.empty() && zeroFactors.back().c[2] == 0
        && zeroFactors.back().hasRoot) {
        zeroFactors.back() = Product(zeroFactors.back(), DelayFactor());
        --delaysLeft;
    }
    for (; delaysLeft >= 2; delaysLeft -= 2)
        zeroFactors.push_back(Product(DelayFactor(), DelayFactor()));
    if (delaysLeft == 1)
        zeroFactors.push_back(DelayFactor());

    const size_t count = std::max(zeroFactors.size(), poleFactors.size());
    if (count > static_cast<size_t>(kMaxSections)) {
        reason = FormatC("the transfer function needs %d sections; a cascade holds at most %d",
            static_cast<int>(count), kMaxSections);
        return false;
    }

    // The poles nearest the unit circle choose first, each the zero factor nearest to it; a
    // zero factor without roots (a delay) goes last.
    std::stable_sort(poleFactors.begin(), poleFactors.end(),
        [](const Quadratic& x, const Quadratic& y) { return x.radius > y.radius; });
    std::vector<std::pair<Quadratic, Quadratic>> sections; // numerator, denominator
    std::vector<bool> taken(zeroFactors.size(), false);
    for (const Quadratic& pole : poleFactors) {
        size_t best = zeroFactors.size();
        long double bestDistance = std::numeric_limits<long double>::infinity();
        for (size_t j = 0; j < zeroFactors.size(); ++j) {
            if (taken[j])
                continue;
            const long double d = zeroFactors[j].hasRoot
                ? std::min(std::abs(zeroFactors[j].root - pole.root),
                    std::abs(std::conj(zeroFactors[j].root) - pole.root))
                : std::numeric_limits<long double>::max();
            if (best == zeroFactors.size() || d < bestDistance) {
                best = j;
                bestDistance = d;
            }
        }
        Quadratic numerator;
        if (best < zeroFactors.size()) {
            taken[best] = true;
            numerator = zeroFactors[best];
        }
        sections.emplace_back(numerator, pole);
    }
    for (size_t j = 0; j < zeroFactors.size(); ++j)
        if (!taken[j])
            sections.emplace_back(zeroFactors[j], Quadratic {});
    // The poles nearest the unit circle end the cascade.
    std::reverse(sections.begin(), sections.end());
    if (sections.empty())
        sections.emplace_back(Quadratic {}, Quadratic {});

    const long double gain = static_cast<long double>(b[delays]) / static_cast<long double>(a[0]);
    design = FilterDesign {};
    design.nbSections = static_cast<int32_t>(sections.size());
    for (size_t k = 0; k < sections.size(); ++k) {
        const Quadratic& n = sections[k].first;
        const Quadratic& d = sections[k].second;
        const long double g = k == 0 ? gain : 1;
        design.biquads[k] = { static_cast<double>(d.c[1]), static_cast<double>(d.c[2]),
            static_cast<double>(g * n.c[0]), static_cast<double>(g * n.c[1]),
            static_cast<double>(g * n.c[2]) };
    }
    return true;
}

} // namespace

bool SectionsFromTransferFunction(const std::vector<double>& bIn, const std::vector<double>& aIn,
    FilterDesign& design, std::string& reason)
{
    design = FilterDesign {};
    for (const std::vector<double>* v : { &bIn, &aIn })
        for (double c : *v)
            if (!std::isfinite(c)) {
                reason = "a coefficient is NaN or infinite";
                return false;
            }
    // Trailing zeros are terms that are not there.
    std::vector<double> b = bIn;
    std::vector<double> a = aIn;
    while (!b.empty() && b.back() == 0.0)
        b.pop_back();
    while (!a.empty() && a.back() == 0.0)
        a.pop_back();
    if (b.empty()) {
        reason = "b is all zeros: the filter has no output";
        return false;
    }
    if (a.empty() || a[0] == 0.0) {
        reason = "a0 is 0: a transfer function needs a0 not 0";
        return false;
    }

    size_t delays = 0;
    size_t skipped = 0;
    const std::vector<long double> bPolynomial = Leading(b, delays);
    const std::vector<long double> aPolynomial = Leading(a, skipped);
    const std::vector<Cx> zeros = PolynomialRoots(bPolynomial);
    const std::vector<Cx> poles = PolynomialRoots(aPolynomial);
    // The roots as found first; where the cascade misses the polynomials, clusters of roots
    // (multiple roots) are merged into their centres, over widening radii.
    for (long double radius : { 0.0L, 1e-6L, 1e-4L, 1e-3L, 1e-2L, 3e-2L }) {
        const std::vector<Cx> z = radius > 0 ? MergeClusters(bPolynomial, zeros, radius) : zeros;
        const std::vector<Cx> p = radius > 0 ? MergeClusters(aPolynomial, poles, radius) : poles;
        if (!BuildSections(b, a, z, p, delays, design, reason))
            break;
        if (CheckFactoring(b, a, poles, design, reason))
            return true;
    }
    design = FilterDesign {};
    return false;
}
