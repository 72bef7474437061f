// SPDX-License-Identifier: MIT
// Section order, scale factors and the norms of the cascade's node transfer functions.
#include "quant/section_scaling.h"

#include "quant/quantiser.h"
#include "util/extreme_search.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// A peak of a node's gain is polished until its interval of w is below 1e-15 rad, at most 80
// golden-section steps.
constexpr double kPeakTolerance = 1e-15;
constexpr int kPeakSteps = 80;

constexpr struct
{
    SectionOrder value;
    const char* name;
} kOrders[] = { { SectionOrder::kDesigned, "designed" }, { SectionOrder::kUp, "up" },
    { SectionOrder::kDown, "down" } };

constexpr struct
{
    ScaleNorm value;
    const char* name;
} kNorms[] = { { ScaleNorm::kNone, "none" }, { ScaleNorm::kLinf, "linf" }, { ScaleNorm::kL2, "l2" },
    { ScaleNorm::kL1, "l1" } };

bool Finite(const BIQUAD& s)
{
    return std::isfinite(s.a1) && std::isfinite(s.a2) && std::isfinite(s.b0) && std::isfinite(s.b1)
        && std::isfinite(s.b2);
}

// The first section, from 0, whose denominator is not strictly stable or whose coefficients are
// not finite; count when there is none.
int FirstUnbounded(const BIQUAD* sections, int count)
{
    for (int k = 0; k < count; ++k) {
        if (!Finite(sections[k])
            || ValueStatus(sections[k].a1, sections[k].a2) != SectionStatus::kStable)
            return k;
    }
    return count;
}

// |H(e^jw)| of one section, from the numerator and denominator evaluated at z^-1 = e^-jw.
double SectionMagnitude(const BIQUAD& s, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = s.b0 + s.b1 * z1 + s.b2 * z2;
    const std::complex<double> den = 1.0 + s.a1 * z1 + s.a2 * z2;
    return std::abs(num) / std::abs(den);
}

double ProductMagnitude(const BIQUAD* sections, int count, double w)
{
    double m = 1;
    for (int k = 0; k < count; ++k)
        m *= SectionMagnitude(sections[k], w);
    return m;
}

// Frequencies at which the peaks of a product of sections are looked for: a uniform grid over
// 0 .. pi, and around the angle of every complex pole pair points spaced by a fraction of the
// pole's distance to the unit circle (its peak's width), so that no resonance falls between
// two points.
std::vector<double> SearchGrid(const BIQUAD* sections, int count)
{
    constexpr int kUniform = 1024;
    std::vector<double> grid;
    grid.reserve(kUniform + 1 + 41 * static_cast<size_t>(count));
    for (int i = 0; i <= kUniform; ++i)
        grid.push_back(std::numbers::pi * i / kUniform);
    for (int k = 0; k < count; ++k) {
        const BIQUAD& s = sections[k];
        const double disc = s.a1 * s.a1 - 4 * s.a2;
        double angle = 0;
        double radius = 0;
        if (disc < 0) {
            radius = std::sqrt(s.a2);
            angle = std::acos(std::clamp(-s.a1 / (2 * radius), -1.0, 1.0));
        } else {
            radius = PoleRadius(s.a1, s.a2);
            // A real pole near +1 peaks at 0, near -1 at pi.
            const double r1 = (-s.a1 + std::sqrt(disc)) / 2;
            const double r2 = (-s.a1 - std::sqrt(disc)) / 2;
            angle = std::fabs(r1) >= std::fabs(r2) ? (r1 >= 0 ? 0.0 : std::numbers::pi)
                                                   : (r2 >= 0 ? 0.0 : std::numbers::pi);
        }
        const double width = std::max(1.0 - radius, 1e-12);
        for (int i = -20; i <= 20; ++i) {
            const double w = angle + width * i / 4.0;
            if (w >= 0 && w <= std::numbers::pi)
                grid.push_back(w);
        }
    }
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    return grid;
}

// The L-infinity norm of every node k < count, sections stable and finite.
void PeakNorms(const BIQUAD* sections, int count, double* norms)
{
    const std::vector<double> grid = SearchGrid(sections, count);
    const size_t n = grid.size();
    // magnitudes[i] is the running product at grid[i], one node after the other.
    std::vector<double> magnitudes(n, 1.0);
    for (int k = 0; k < count; ++k) {
        for (size_t i = 0; i < n; ++i)
            magnitudes[i] *= SectionMagnitude(sections[k], grid[i]);
        const auto f = [&](double w) { return ProductMagnitude(sections, k + 1, w); };
        double best = *std::max_element(magnitudes.begin(), magnitudes.end());
        // Every local peak within a factor of two of the grid's maximum is polished.
        for (size_t i = 0; i < n; ++i) {
            const double m = magnitudes[i];
            const bool peak
                = (i == 0 || m >= magnitudes[i - 1]) && (i + 1 == n || m >= magnitudes[i + 1]);
            if (!peak || m < best / 2)
                continue;
            const double lo = grid[i == 0 ? 0 : i - 1];
            const double hi = grid[i + 1 == n ? n - 1 : i + 1];
            best = std::max(best, RefineMaximum(f, lo, hi, kPeakTolerance, kPeakSteps).value);
        }
        norms[k] = best;
    }
}

// The l1 or L2 norm of every node k < count from the impulse response of the cascade, sections
// stable and finite. The response is summed block by block, each block at least one time
// constant of the slowest pole, until a block adds less than 1e-13 of every node's sum twice
// in a row.
void ImpulseNorms(const BIQUAD* sections, int count, ScaleNorm norm, double* norms)
{
    double slowest = 0;
    for (int k = 0; k < count; ++k)
        slowest = std::max(slowest, PoleRadius(sections[k].a1, sections[k].a2));
    const double timeConstant = slowest > 0 ? 1.0 / (1.0 - std::min(slowest, 1 - 1e-12)) : 1.0;
    const long long block
        = std::clamp<long long>(static_cast<long long>(timeConstant), 64, 1 << 20);

    std::vector<double> q0(count, 0.0), q1(count, 0.0), sum(count, 0.0), blockSum(count, 0.0);
    const bool l1 = norm == ScaleNorm::kL1;
    int quiet = 0;
    for (long long n = 0; n < kMaxNormSamples && quiet < 2;) {
        std::fill(blockSum.begin(), blockSum.end(), 0.0);
        for (long long end = std::min<long long>(n + block, kMaxNormSamples); n < end; ++n) {
            double y = n == 0 ? 1.0 : 0.0;
            for (int k = 0; k < count; ++k) {
                const BIQUAD& s = sections[k];
                const double w = y - s.a1 * q0[k] - s.a2 * q1[k];
                y = s.b0 * w + s.b1 * q0[k] + s.b2 * q1[k];
                q1[k] = q0[k];
                q0[k] = w;
                blockSum[k] += l1 ? std::fabs(y) : y * y;
            }
        }
        bool small = true;
        for (int k = 0; k < count; ++k) {
            sum[k] += blockSum[k];
            if (blockSum[k] > 1e-13 * sum[k])
                small = false;
        }
        quiet = small ? quiet + 1 : 0;
    }
    for (int k = 0; k < count; ++k)
        norms[k] = l1 ? sum[k] : std::sqrt(sum[k]);
}

} // namespace

const char* SectionOrderName(SectionOrder order)
{
    for (const auto& o : kOrders) {
        if (o.value == order)
            return o.name;
    }
    return "designed";
}

const char* ScaleNormName(ScaleNorm norm)
{
    for (const auto& n : kNorms) {
        if (n.value == norm)
            return n.name;
    }
    return "none";
}

std::optional<SectionOrder> ParseSectionOrder(std::string_view name)
{
    for (const auto& o : kOrders) {
        if (name == o.name)
            return o.value;
    }
    return std::nullopt;
}

std::optional<ScaleNorm> ParseScaleNorm(std::string_view name)
{
    for (const auto& n : kNorms) {
        if (name == n.name)
            return n.value;
    }
    return std::nullopt;
}

std::string SectionOrderNames()
{
    std::string names;
    for (const auto& o : kOrders)
        names += (names.empty() ? "" : ", ") + std::string(o.name);
    return names;
}

std::string ScaleNormNames()
{
    std::string names;
    for (const auto& n : kNorms)
        names += (names.empty() ? "" : ", ") + std::string(n.name);
    return names;
}

bool NodeNorms(const BIQUAD* sections, int count, ScaleNorm norm, double* norms)
{
    const int bounded = FirstUnbounded(sections, count);
    for (int k = bounded; k < count; ++k)
        norms[k] = INFINITY;
    switch (norm) {
    case ScaleNorm::kNone:
        for (int k = 0; k < bounded; ++k)
            norms[k] = 1;
        break;
    case ScaleNorm::kLinf:
        PeakNorms(sections, bounded, norms);
        break;
    case ScaleNorm::kL2:
    case ScaleNorm::kL1:
        ImpulseNorms(sections, bounded, norm, norms);
        break;
    }
    return bounded == count;
}

double PeakGain(const BIQUAD* sections, int count, double* where)
{
    if (count <= 0)
        return 1;
    if (FirstUnbounded(sections, count) < count)
        return INFINITY;
    const std::vector<double> grid = SearchGrid(sections, count);
    const auto f = [&](double w) { return ProductMagnitude(sections, count, w); };
    std::vector<double> m(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        m[i] = f(grid[i]);
    const size_t top = static_cast<size_t>(std::max_element(m.begin(), m.end()) - m.begin());
    double best = m[top];
    double at = grid[top];
    for (size_t i = 0; i < grid.size(); ++i) {
        const bool peak = (i == 0 || m[i] >= m[i - 1]) && (i + 1 == m.size() || m[i] >= m[i + 1]);
        if (!peak || m[i] < best / 2)
            continue;
        const RefinedMaximum polished = RefineMaximum(f, grid[i == 0 ? 0 : i - 1],
            grid[i + 1 == grid.size() ? i : i + 1], kPeakTolerance, kPeakSteps);
        if (polished.value > best) {
            best = polished.value;
            at = polished.where;
        }
    }
    if (where)
        *where = at;
    return best;
}

int ScaleCascade(const FilterDesign& design, SectionOrder order, ScaleNorm norm, ScaledCascade& out)
{
    const int count = design.nbSections;
    if (count < 1 || count > kMaxSections)
        return -1;
    for (int k = 0; k < count; ++k) {
        if (!Finite(design.biquads[k]))
            return -2;
    }
    ScaledCascade s;
    s.order = order;
    s.norm = norm;
    s.nbSections = count;
    s.design.nbSections = count;
    double radius[kMaxSections] = {};
    for (int k = 0; k < count; ++k) {
        s.source[k] = k;
        radius[k] = PoleRadius(design.biquads[k].a1, design.biquads[k].a2);
    }
    if (order != SectionOrder::kDesigned) {
        std::stable_sort(s.source, s.source + count, [&](int a, int b) {
            return order == SectionOrder::kUp ? radius[a] < radius[b] : radius[a] > radius[b];
        });
    }
    for (int k = 0; k < count; ++k) {
        s.design.biquads[k] = design.biquads[s.source[k]];
        s.poleRadius[k] = radius[s.source[k]];
        s.scale[k] = 1;
    }
    double norms[kMaxSections];
    s.scaled = NodeNorms(s.design.biquads, count, norm, norms);
    if (s.scaled) {
        double previous = 1;
        for (int k = 0; k < count; ++k) {
            s.scale[k] = norms[k] > 0 ? previous / norms[k] : 1.0;
            previous = norms[k] > 0 ? norms[k] : previous;
            BIQUAD& b = s.design.biquads[k];
            b.b0 *= s.scale[k];
            b.b1 *= s.scale[k];
            b.b2 *= s.scale[k];
        }
    }
    s.overallGain = 1;
    for (int k = 0; k < count; ++k)
        s.overallGain *= s.scale[k];
    out = s;
    return 0;
}
