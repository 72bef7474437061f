// SPDX-License-Identifier: MIT
// The magnitude sweep of a quantised cascade on the grid of an ideal sweep, done as squared
// moduli of each section's numerator and denominator with the unit-circle powers rotated from
// a few exact anchors; points where that form could lose accuracy take the general evaluation.
#include "analysis/precision_response.h"
#include "analysis/sweep_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
// Half of 20 / ln 10: dB of a squared magnitude from its natural logarithm.
const double kDbPerNeperSquared = 10.0 / std::log(10.0);

// The fast form is used for cascades whose coefficients all lie within this bound (fixed-point
// words reach 128 at most; only a float32 of a huge hand-edited value goes beyond it), so that
// squared moduli of sections stay far from the double range's ends.
constexpr double kCoefficientBound = 1048576.0;
// Below this squared modulus of a section denominator the general evaluation decides (it
// replaces a denominator under 1e-12 in modulus by 1e-12).
constexpr double kSmallDenominatorSquared = 4e-24;
// Running products of squared section gains outside this range go to the general evaluation,
// which keeps its own overflow and underflow rules.
constexpr double kProductLow = 1e-280;
constexpr double kProductHigh = 1e70;

// Four frequency points side by side (a GCC and Clang vector extension).
using Quad = double __attribute__((vector_size(16)));
constexpr int kLanes = 2;
// Points per exact anchor: the others are the anchor rotated by a tabled angle, an error of a
// few units in the last place of the powers of z^-1, with no accumulation along the sweep.
constexpr int kBlockPoints = 16;
constexpr int kBlockQuads = kBlockPoints / kLanes;
// Blocks start at multiples of kBlockPoints in every range the sweep hands out.
static_assert(kSweepChunkPoints % kBlockPoints == 0);

// The angle of f Hz in radians per sample, written as the ideal sweep writes it.
double AngleAt(double f, double fs)
{
    return kPi * f / (0.5 * fs);
}

bool Bounded(const FilterDesign& design, int sections)
{
    for (int k = 0; k < sections; ++k) {
        const BIQUAD& q = design.biquads[k];
        for (double c : { q.b0, q.b1, q.b2, q.a1, q.a2 }) {
            if (!(std::fabs(c) <= kCoefficientBound))
                return false;
        }
    }
    return true;
}

// Squared modulus of the cascade at the points of one block, with a flag per point that the
// general evaluation must decide it.
struct BlockResult
{
    Quad product[kBlockQuads];
    Quad general[kBlockQuads]; // non-zero: use the general evaluation
};

void EvaluateBlock(const FilterDesign& design, int sections, const Quad (&c1)[kBlockQuads],
    const Quad (&s1)[kBlockQuads], BlockResult& out)
{
    Quad c2[kBlockQuads];
    Quad s2[kBlockQuads];
    Quad lo[kBlockQuads];
    Quad hi[kBlockQuads];
    Quad small[kBlockQuads];
    for (int p = 0; p < kBlockQuads; ++p) {
        c2[p] = c1[p] * c1[p] - s1[p] * s1[p];
        s2[p] = 2.0 * s1[p] * c1[p];
        out.product[p] = Quad { 1.0, 1.0 };
        lo[p] = out.product[p];
        hi[p] = out.product[p];
        small[p] = Quad {};
    }
    for (int k = 0; k < sections; ++k) {
        const BIQUAD& q = design.biquads[k];
        for (int p = 0; p < kBlockQuads; ++p) {
            // N and D at z = e^jw; the sign of the imaginary parts does not change a modulus.
            const Quad nre = q.b0 + q.b1 * c1[p] + q.b2 * c2[p];
            const Quad nim = q.b1 * s1[p] + q.b2 * s2[p];
            const Quad dre = 1.0 + q.a1 * c1[p] + q.a2 * c2[p];
            const Quad dim = q.a1 * s1[p] + q.a2 * s2[p];
            const Quad n2 = nre * nre + nim * nim;
            const Quad d2 = dre * dre + dim * dim;
            small[p] = d2 < kSmallDenominatorSquared ? Quad { 1, 1 } : small[p];
            out.product[p] = out.product[p] * (n2 / d2);
            lo[p] = out.product[p] < lo[p] ? out.product[p] : lo[p];
            hi[p] = out.product[p] > hi[p] ? out.product[p] : hi[p];
        }
    }
    for (int p = 0; p < kBlockQuads; ++p) {
        // NaN compares false everywhere: a product that is not a number is flagged too.
        const auto inRange = (lo[p] >= kProductLow) & (hi[p] <= kProductHigh) & (small[p] == 0.0);
        out.general[p] = inRange ? Quad {} : Quad { 1, 1 };
    }
}

} // namespace

int SweepQuantisedOnGrid(const ResponseTables& grid, const QuantisedCascade& cascade,
    uint32_t dBRounding, int analyzerMode, ResponseTables& tables)
{
    const double nyq = grid.nyquist;
    const double fs = 2.0 * nyq;
    int evaluated = 0;
    for (int level = 0; level < kRespLevels; ++level)
        evaluated += std::clamp(grid.respCount[level], 0, kRespPoints);
    if (!(nyq > 0.0) || evaluated == 0)
        return 0;

    const FilterDesign design = QuantisedDesign(cascade);
    const int sections = UsableSections(design);
    const CResponse general;
    if (!Bounded(design, sections)) {
        // A float32 of a huge coefficient: the general sweep on the same grid (its fmax is
        // the level-0 step times the point count, exactly).
        return general.ComputeFrequencyResponse(
            tables, design, fs, grid.respStep[0] * kRespPoints, fs, dBRounding, analyzerMode);
    }

    // The ideal sweep's grid, its ranges spread over the cores as that sweep spreads them; each
    // range keeps its own extremes.
    SweepGrid sweepGrid {};
    sweepGrid.fs = fs;
    sweepGrid.nyquist = nyq;
    tables.nyquist = nyq;
    for (int level = 0; level < kRespLevels; ++level) {
        sweepGrid.step[level] = grid.respStep[level];
        sweepGrid.count[level] = std::clamp(grid.respCount[level], 0, kRespPoints);
        tables.respStep[level] = sweepGrid.step[level];
        tables.respCount[level] = sweepGrid.count[level];
    }
    struct Extremes
    {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
    };
    Extremes extremes[kMaxSweepChunks];
    ForEachSweepRange(sweepGrid, [&](const SweepRange& range) {
        const double step = sweepGrid.step[range.level];
        double* db = tables.respDb[range.level];
        Extremes& e = extremes[range.chunk];
        // Rotations by the angles of the first kBlockPoints points of the level.
        double rotC[kBlockPoints];
        double rotS[kBlockPoints];
        for (int k = 0; k < kBlockPoints; ++k) {
            const double w = AngleAt(k * step, fs);
            rotC[k] = std::cos(w);
            rotS[k] = std::sin(w);
        }
        for (int first = range.first; first < range.end; first += kBlockPoints) {
            const double wa = AngleAt(first * step, fs);
            const double ca = std::cos(wa);
            const double sa = std::sin(wa);
            Quad c1[kBlockQuads];
            Quad s1[kBlockQuads];
            for (int i = 0; i < kBlockPoints; ++i) {
                // The anchor itself keeps its exact powers.
                c1[i / kLanes][i % kLanes] = i == 0 ? ca : ca * rotC[i] - sa * rotS[i];
                s1[i / kLanes][i % kLanes] = i == 0 ? sa : sa * rotC[i] + ca * rotS[i];
            }
            BlockResult block;
            EvaluateBlock(design, sections, c1, s1, block);
            const int points = std::min(kBlockPoints, range.end - first);
            for (int i = 0; i < points; ++i) {
                const int point = first + i;
                const double value = block.general[i / kLanes][i % kLanes] != 0.0
                    ? general.ResponseFromBiquads(design, fs, point * step).dB
                    : std::log(block.product[i / kLanes][i % kLanes]) * kDbPerNeperSquared;
                db[point] = value;
                e.lo = std::min(e.lo, value);
                e.hi = std::max(e.hi, value);
            }
        }
    });
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const Extremes& e : extremes) {
        lo = std::min(lo, e.lo);
        hi = std::max(hi, e.hi);
    }

    SetDbRange(tables, lo, hi, dBRounding, analyzerMode);
    return 1;
}
