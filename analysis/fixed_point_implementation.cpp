// SPDX-License-Identifier: MIT
// Ordering, scaling, quantising and measuring a cascade for a fixed-point kernel.
#include "analysis/fixed_point_implementation.h"

#include <cmath>
#include <cstdio>

namespace {

// The quantised cascade's worst case at each section's output, relative to the largest word:
// the l1 gain of the quantised node (its response to the worst input within full scale) plus
// the bound on the truncations up to it, each of less than one LSB through the l1 gain of its
// path to that node. True with node and excess (> 1) for the first node that can exceed the
// word; false when none can or a section is not stable.
bool WorstCaseExcess(const QuantisedCascade& q, int& node, double& excess)
{
    const int count = q.nbSections;
    BIQUAD values[kMaxSections];
    for (int k = 0; k < count; ++k)
        values[k] = q.sections[k].values;
    double gains[kMaxSections];
    if (!NodeNorms(values, count, ScaleNorm::kL1, gains))
        return false;
    const double lsb = std::ldexp(1.0, -(q.format.wordBits - 1));
    double errors[kMaxSections] = {};
    for (int j = 0; j < count; ++j) {
        BIQUAD path[kMaxSections];
        path[0] = { values[j].a1, values[j].a2, 1.0, 0.0, 0.0 };
        for (int k = j + 1; k < count; ++k)
            path[k - j] = values[k];
        double norms[kMaxSections];
        if (!NodeNorms(path, count - j, ScaleNorm::kL1, norms))
            return false;
        for (int k = j; k < count; ++k)
            errors[k] += norms[k - j] * lsb;
    }
    const double top = 1 - lsb; // the largest positive word
    for (int k = 0; k < count; ++k) {
        const double need = (gains[k] * top + errors[k]) / top;
        if (need > 1) {
            node = k;
            excess = need;
            return true;
        }
    }
    return false;
}

} // namespace

int ImplementCascade(const FilterDesign& design, const PrecisionFormat& format, SectionOrder order,
    ScaleNorm norm, FixedPointImplementation& out)
{
    if (!IsValidFormat(format) || !IsFixedPoint(format))
        return -3;
    FixedPointImplementation impl;
    impl.format = format;
    const int scaled = ScaleCascade(design, order, norm, impl.scaled);
    if (scaled != 0)
        return scaled;
    if (QuantiseCascade(impl.scaled.design, format, impl.quantised) != 0)
        return -2;
    if (norm == ScaleNorm::kL1 && impl.scaled.scaled) {
        // Up to one pass per section, each lowering the first factor whose node needs it.
        for (int pass = 0; pass < impl.quantised.nbSections; ++pass) {
            int node = 0;
            double excess = 1;
            if (!WorstCaseExcess(impl.quantised, node, excess))
                break;
            ScaledCascade& sc = impl.scaled;
            const double factor = (1 - 0x1p-20) / excess;
            sc.scale[node] *= factor;
            sc.overallGain *= factor;
            BIQUAD& b = sc.design.biquads[node];
            b.b0 *= factor;
            b.b1 *= factor;
            b.b2 *= factor;
            if (QuantiseCascade(sc.design, format, impl.quantised) != 0)
                return -2;
        }
    }
    MeasureImplementation(impl);
    out = impl;
    return 0;
}

void MeasureImplementation(FixedPointImplementation& out)
{
    const QuantisedCascade& q = out.quantised;
    const int count = q.nbSections;
    BIQUAD values[kMaxSections];
    for (int k = 0; k < count; ++k)
        values[k] = q.sections[k].values;
    NodeNorms(values, count, ScaleNorm::kLinf, out.peakGain);
    NodeNorms(values, count, ScaleNorm::kL1, out.sumGain);
    out.noise = CascadeRoundoffNoise(q);
}

double LargestGain(const double* gains, int count, int& node)
{
    node = 0;
    double largest = 0;
    for (int k = 0; k < count; ++k) {
        if (gains[k] > largest || std::isnan(gains[k])) {
            largest = gains[k];
            node = k;
        }
    }
    return largest;
}

double HeadroomBits(double gain)
{
    return gain > 0 ? -std::log2(gain) : INFINITY;
}

void SearchImplementationCycles(FixedPointImplementation& impl, const std::atomic<bool>* cancel,
    std::function<void(double)> progress)
{
    LimitCycleOptions options;
    options.seconds = 0.2 + 0.8 * impl.quantised.nbSections / kMaxOrder;
    options.cancel = cancel;
    options.progress = std::move(progress);
    impl.cycles = SearchLimitCycles(impl.quantised, options);
    impl.cyclesSearched = true;
}

std::string LimitCycleText(const FixedPointImplementation& impl)
{
    if (!impl.cyclesSearched)
        return "not searched";
    const LimitCycleSearch& r = impl.cycles;
    if (!r.applies)
        return "does not apply";
    const LimitCycle& c = r.cascade;
    if (!c.found)
        return r.complete ? "none found" : "none found (search cut short)";
    char text[160];
    if (c.period == 1) {
        std::snprintf(text, sizeof text, "found, the dead band: a constant of %lld LSB",
            static_cast<long long>(c.amplitudeLsb));
    } else {
        std::snprintf(text, sizeof text, "found, %s of period %d, amplitude %lld LSB",
            c.overflow ? "an overflow oscillation" : "a granular cycle", c.period,
            static_cast<long long>(c.amplitudeLsb));
    }
    return text;
}
