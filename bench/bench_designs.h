// SPDX-License-Identifier: MIT
// The Butterworth designs the benchmarks share: requests at 48 kHz (1 dB, 60 dB where a kind
// reads them) and their cascades.
#pragma once

#include "engine/design.h"

#include <cstdlib>

inline FilterSpec BenchRequest(int order, FilterType type, double fc1, double fc2)
{
    FilterSpec spec {};
    spec.kind = kButterworth;
    spec.type = type;
    spec.order = order;
    spec.coefCapacity = 36;
    spec.ripple = 1.0;
    spec.fs = 48000.0;
    spec.fc1 = fc1;
    spec.fc2 = fc2;
    spec.attenuation = 60.0;
    return spec;
}

// The cascade of a request; a benchmark without its design cannot run.
inline FilterDesign BenchDesign(const FilterSpec& spec)
{
    FilterDesign design {};
    if (DesignFilter(spec, design) != 0)
        std::abort();
    return design;
}

// Butterworth band pass of order 16 from 2 to 6 kHz: 32 poles in 16 sections.
inline FilterDesign SixteenSections()
{
    const FilterDesign design = BenchDesign(BenchRequest(16, kBandPass, 2000.0, 6000.0));
    if (design.nbSections != 16)
        std::abort();
    return design;
}
