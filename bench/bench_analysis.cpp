// SPDX-License-Identifier: MIT
// Benchmarks of the response analysis: the three-level sweep of a 16-section cascade and one
// burst simulation on the x32 path.
#include "analysis/burst_simulation.h"
#include "analysis/response.h"
#include "engine/design.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// Butterworth band pass of order 16 at 48 kHz: 32 poles in 16 sections.
FilterDesign SixteenSections()
{
    FilterSpec spec {};
    spec.kind = kButterworth;
    spec.type = kBandPass;
    spec.order = 16;
    spec.coefCapacity = 36;
    spec.ripple = 1.0;
    spec.fs = 48000.0;
    spec.fc1 = 2000.0;
    spec.fc2 = 6000.0;
    spec.attenuation = 60.0;
    FilterDesign design {};
    if (DesignFilter(spec, design) != 0 || design.nbSections != 16)
        std::abort();
    return design;
}

// fmax = fs / 2: all 3 x 65536 points are evaluated.
void BM_ComputeFrequencyResponse16Sections(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            response.ComputeFrequencyResponse(*tables, design, 48000.0, 24000.0, 0.0, 20, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tables->respCount[0] * 3);
}
BENCHMARK(BM_ComputeFrequencyResponse16Sections)->Unit(benchmark::kMillisecond);

// 4 ms at 48 kHz over 910 columns: 192 samples + 128, oversampled by 4 and 8.
void BM_BurstSimulationX32(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = 4000.0;
    double markerFreq = 4000.0;
    const BurstRequest request { 48000.0, 4000.0, 0.004, 910, 0, true };
    for (auto _ : state) {
        const int status
            = sim->Run(request, design, BurstMarkers { nyquist, markerFrequency, markerFreq });
        if (status != kBurstSimulated || sim->result().x32Count == 0)
            state.SkipWithError("not on the x32 path");
        benchmark::DoNotOptimize(sim->x32Signal().data());
    }
}
BENCHMARK(BM_BurstSimulationX32)->Unit(benchmark::kMicrosecond);

// The longest x32 run: 2048 samples, both signals filled to capacity.
void BM_BurstSimulationX32Full(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = 4000.0;
    double markerFreq = 4000.0;
    const BurstRequest request { 48000.0, 1000.0, 0.04, 2000, 0, true };
    for (auto _ : state) {
        sim->Run(request, design, BurstMarkers { nyquist, markerFrequency, markerFreq });
        if (sim->result().x32Count != kX32Capacity)
            state.SkipWithError("x32 signal not full");
        benchmark::DoNotOptimize(sim->x32Signal().data());
    }
}
BENCHMARK(BM_BurstSimulationX32Full)->Unit(benchmark::kMicrosecond);

} // namespace
