// SPDX-License-Identifier: MIT
// Ordering, scaling, quantising and measuring a cascade for a fixed-point kernel.
#include "analysis/fixed_point_implementation.h"

#include <cmath>
#include <cstdio>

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
