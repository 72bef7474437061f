// SPDX-License-Identifier: MIT
// Design time of DesignFilter at the highest order, one benchmark per kind and type, and the
// time of one minimum-order search of all three kinds, as a requirement dialog runs it on every
// keystroke.
#include "engine/design.h"
#include "engine/filter_types.h"
#include "engine/min_order.h"

#include <array>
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

struct SearchCase
{
    const char* name;
    OrderRequirement requirement;
};

OrderRequirement Requirement(FilterType type, double fc1, double fc2, double stop1, double stop2)
{
    OrderRequirement r {};
    r.type = type;
    r.fs = 48000.0;
    r.fc1 = fc1;
    r.stop1 = stop1;
    if (type == kBandPass || type == kBandStop) {
        r.fc2 = fc2;
        r.stop2 = stop2;
    }
    r.ripple = 0.5;
    r.attenuation = 60.0;
    return r;
}

// Pass to 3 kHz with 0.5 dB, 60 dB down from 4 kHz (Butterworth needs more than 16, so its search
// designs orders up to 16), and one requirement per other type that every kind meets.
const SearchCase kSearches[] = {
    { "LowPass3k4k", Requirement(kLowPass, 3000, 0, 4000, 0) },
    { "HighPass", Requirement(kHighPass, 4000, 0, 2000, 0) },
    { "BandPass", Requirement(kBandPass, 2000, 4000, 1000, 8000) },
    { "BandStop", Requirement(kBandStop, 1000, 8000, 2500, 3500) },
};

void SearchAllKinds(benchmark::State& state, SearchCase c)
{
    for (auto _ : state) {
        const std::array<MinimumOrder, 3> orders = FindMinimumOrders(c.requirement);
        benchmark::DoNotOptimize(orders);
        for (const MinimumOrder& m : orders) {
            if (m.outcome == OrderOutcome::kInvalid) {
                state.SkipWithError(m.message.c_str());
                return;
            }
        }
    }
}

const bool registered = [] {
    for (const DesignCase& c : kCases)
        benchmark::RegisterBenchmark(
            (std::string("DesignFilter/Order16/") + c.name).c_str(), DesignOrder16, c);
    for (const SearchCase& c : kSearches)
        benchmark::RegisterBenchmark(
            (std::string("FindMinimumOrders/") + c.name).c_str(), SearchAllKinds, c);
    return true;
}();

} // namespace
