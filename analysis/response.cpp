// SPDX-License-Identifier: MIT
// Frequency response of a biquad cascade and its direct form II filtering.
#include "analysis/response.h"

#include "analysis/internal/cascade_arithmetic.h"
#include "analysis/internal/magnitude_kernels.h"
#include "analysis/sweep_grid.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr double kAxisLimitDb = 120.0;

// What the threads of a sweep share; the extremes have one pair per chunk so that the threads
// never write the same one.
struct SweepContext
{
    MagnitudeKernel kernel;
    const FilterDesign* design;
    int sections;
    SweepUnitCircle* unitCircle;
    ResponseTables* tables;
    DbExtremes extremes[kMaxSweepChunks];
};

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
    const cascade::UnitCirclePowers z = cascade::PowersAt(cascade::AngleAt(f, fs));
    const int sections = UsableSections(design);
    Complex h { 1.0, 0.0 };
    for (int k = 0; k < sections; ++k)
        h = cascade::SectionProduct(complx, h, design.biquads[k], z);
    const cascade::MagnitudeDb m = cascade::FinishProduct(complx, h);
    return { h.re, h.im, m.magnitude, m.dB };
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

void SetDbRange(ResponseTables& tables, double lo, double hi, uint32_t dBRounding, int analyzerMode)
{
    tables.respMaxDb = std::clamp(hi, -kAxisLimitDb, kAxisLimitDb);
    tables.respMinDb = std::clamp(lo, -kAxisLimitDb, kAxisLimitDb);
    const DbAxis axis = RoundDbAxis(hi, lo, dBRounding);
    if (analyzerMode == 0) {
        tables.respMaxDb = 0.0;
        tables.respMinDb = -kAxisLimitDb;
    }
    tables.respTopDb = axis.top;
    tables.respBottomDb = axis.bottom;
}

int CResponse::ComputeFrequencyResponse(ResponseTables& tables, const FilterDesign& design,
    double fs, double fmax, double requestFs, uint32_t dBRounding, int analyzerMode) const
{
    return SweepResponseTables(BestMagnitudeKernel(), tables, design, fs, fmax, requestFs,
        dBRounding, analyzerMode, &unitCircles);
}

int SweepResponseTables(MagnitudeKernel kernel, ResponseTables& tables, const FilterDesign& design,
    double fs, double fmax, double requestFs, uint32_t dBRounding, int analyzerMode,
    UnitCircleTable* unitCircles)
{
    if (!(fs > 0.0))
        fs = requestFs;
    if (!(fs > 0.0))
        return 0;

    const SweepGrid grid = MakeSweepGrid(fs, fmax);
    tables.nyquist = grid.nyquist;
    int evaluated = 0;
    for (int level = 0; level < kRespLevels; ++level) {
        tables.respStep[level] = grid.step[level];
        tables.respCount[level] = grid.count[level];
        evaluated += grid.count[level];
    }

    // Extremes over every evaluated point. A response entirely below -1000 dB (a zero numerator)
    // is still a response: only a sweep without any point counts as a failure.
    SweepUnitCircle unitCircle(grid, unitCircles);
    SweepContext sweep { kernel, &design, UsableSections(design), &unitCircle, &tables, {} };
    for (DbExtremes& e : sweep.extremes)
        e = { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    RunSweepRanges(
        grid,
        [](void* context, const SweepRange& range) {
            SweepContext& s = *static_cast<SweepContext*>(context);
            double scratchCosines[kSweepChunkPoints];
            double scratchSines[kSweepChunkPoints];
            const SweepUnitCircle::Span z
                = s.unitCircle->Points(range, scratchCosines, scratchSines);
            s.kernel(s.design->biquads, s.sections, z.cosines, z.sines, range.end - range.first,
                s.tables->respDb[range.level] + range.first, s.extremes[range.chunk]);
        },
        &sweep);
    // The values are finite, so the order in which the chunks' extremes are combined does not
    // change the result.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const DbExtremes& e : sweep.extremes) {
        lo = std::min(lo, e.lo);
        hi = std::max(hi, e.hi);
    }

    if (evaluated == 0)
        return 0;

    SetDbRange(tables, lo, hi, dBRounding, analyzerMode);
    return 1;
}
