// SPDX-License-Identifier: MIT
// Benchmarks of the phase and group delay tables of a 16-section cascade on the three-level grid
// (beside the magnitude sweep of bench_analysis) and of the impulse and step runs.
#include "analysis/burst_simulation.h"
#include "analysis/frequency_views.h"
#include "analysis/response.h"
#include "bench/bench_designs.h"
#include "engine/design.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// The grid of a sweep up to fs / 2: all 3 x 65536 points.
std::unique_ptr<ResponseTables> FullGrid(const FilterDesign& design)
{
    auto grid = std::make_unique<ResponseTables>();
    if (CResponse().ComputeFrequencyResponse(*grid, design, 48000.0, 24000.0, 0.0, 20, 0) != 1)
        std::abort();
    return grid;
}

// Preparing the cascade (roots, gaps, jumps) is part of every table.
void BM_PhaseTable16Sections(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    const auto grid = FullGrid(design);
    auto table = std::make_unique<ViewTable>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CascadeViews(design).PhaseTable(*table, *grid));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * grid->respCount[0] * 3);
}
BENCHMARK(BM_PhaseTable16Sections)->Unit(benchmark::kMillisecond);

void BM_GroupDelayTable16Sections(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    const auto grid = FullGrid(design);
    auto table = std::make_unique<ViewTable>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CascadeViews(design).GroupDelayTable(*table, *grid));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * grid->respCount[0] * 3);
}
BENCHMARK(BM_GroupDelayTable16Sections)->Unit(benchmark::kMillisecond);

// One marker readout: the cascade prepared and evaluated at one frequency.
void BM_GroupDelayAtOneFrequency(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    for (auto _ : state)
        benchmark::DoNotOptimize(GroupDelayAt(design, 48000.0, 3000.0));
}
BENCHMARK(BM_GroupDelayAtOneFrequency)->Unit(benchmark::kMicrosecond);

// 50 ms at 48 kHz over 910 columns: 2403 samples drawn directly, one vertex a column; 4 ms
// over 910 columns: 320 samples oversampled by 4 and 8.
void BM_TimeInput(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = 24000.0;
    double markerFrequency = 4000.0;
    double markerFreq = 4000.0;
    const bool longRun = state.range(1) != 0;
    BurstRequest request { 48000.0, 4000.0, longRun ? 0.05 : 0.004, 910, 0, true };
    request.input = static_cast<TimeInput>(state.range(0));
    for (auto _ : state) {
        if (sim->Run(request, design, BurstMarkers { nyquist, markerFrequency, markerFreq })
            != kBurstSimulated)
            state.SkipWithError("not simulated");
        benchmark::DoNotOptimize(sim->outputSamples().data());
    }
    if (longRun ? sim->result().lastColumn != 910 : sim->result().x32Count == 0)
        state.SkipWithError("not the intended path");
}
BENCHMARK(BM_TimeInput)
    ->ArgNames({ "input", "long" })
    ->Args({ kImpulseInput, 1 })
    ->Args({ kStepInput, 1 })
    ->Args({ kImpulseInput, 0 })
    ->Args({ kStepInput, 0 })
    ->Unit(benchmark::kMicrosecond);

} // namespace
