// SPDX-License-Identifier: MIT
// Design time of DesignFilter at the highest order, one benchmark per kind and type.
#include "engine/design.h"
#include "engine/filter_types.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

struct DesignCase
{
    const char* name;
    int kind;
    int type;
};

// One row per kind and type the engine designs; a new kind adds its rows here.
constexpr DesignCase kCases[] = {
    { "Butterworth/LowPass", kButterworth, kLowPass },
    { "Butterworth/HighPass", kButterworth, kHighPass },
    { "Butterworth/BandPass", kButterworth, kBandPass },
    { "Butterworth/BandStop", kButterworth, kBandStop },
    { "Chebyshev/LowPass", kChebyshev, kLowPass },
    { "Chebyshev/HighPass", kChebyshev, kHighPass },
    { "Chebyshev/BandPass", kChebyshev, kBandPass },
    { "Chebyshev/BandStop", kChebyshev, kBandStop },
    { "Cauer/LowPass", kCauer, kLowPass },
    { "Cauer/HighPass", kCauer, kHighPass },
    { "Cauer/BandPass", kCauer, kBandPass },
    { "Cauer/BandStop", kCauer, kBandStop },
};

FilterSpec Order16Request(const DesignCase& c)
{
    FilterSpec spec {};
    spec.kind = static_cast<FilterKind>(c.kind);
    spec.type = static_cast<FilterType>(c.type);
    spec.order = kMaxOrder;
    spec.coefCapacity = kMaxRoots;
    spec.ripple = 1.0;
    spec.fs = 48000.0;
    spec.fc1 = 1000.0;
    spec.fc2 = c.type == kBandPass || c.type == kBandStop ? 4000.0 : 0.0;
    spec.attenuation = 60.0;
    return spec;
}

void DesignOrder16(benchmark::State& state, DesignCase c)
{
    const FilterSpec spec = Order16Request(c);
    for (auto _ : state) {
        FilterDesign design {};
        const int result = DesignFilter(spec, design);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(design);
        if (result != 0) {
            state.SkipWithError("DesignFilter refused the request");
            break;
        }
    }
}

const bool registered = [] {
    for (const DesignCase& c : kCases)
        benchmark::RegisterBenchmark(
            (std::string("DesignFilter/Order16/") + c.name).c_str(), DesignOrder16, c);
    return true;
}();

} // namespace
