// SPDX-License-Identifier: MIT
// Benchmarks of the response analysis: the three-level sweep of a 16-section cascade (as a
// whole on the same grid and on a new one, and one magnitude kernel per instruction set on one
// core) and one burst simulation on the x32 path.
#include "analysis/burst_simulation.h"
#include "analysis/internal/cascade_arithmetic.h"
#include "analysis/internal/magnitude_kernels.h"
#include "analysis/response.h"
#include "analysis/sweep_grid.h"
#include "bench/bench_designs.h"
#include "engine/design.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// fmax = fs / 2: all 3 x 65536 points are evaluated. The sweep runs on every core, so the
// figure is wall-clock time; the CPU column is that of the whole process. Every iteration sweeps
// the grid of the one before, as a new design on an unchanged display does, so the unit-circle
// values of the points are read back.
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
BENCHMARK(BM_ComputeFrequencyResponse16Sections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The same sweep when the display range has just changed: fmax alternates between fs / 2 and
// a little less, so the unit-circle values of every point are computed anew.
void BM_ComputeFrequencyResponse16SectionsNewGrid(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    bool full = false;
    for (auto _ : state) {
        full = !full;
        benchmark::DoNotOptimize(response.ComputeFrequencyResponse(
            *tables, design, 48000.0, full ? 24000.0 : 23999.0, 0.0, 20, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tables->respCount[0] * 3);
}
BENCHMARK(BM_ComputeFrequencyResponse16SectionsNewGrid)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The same 3 x 65536 points through one kernel on the calling thread only, from their
// unit-circle values: the gain of the wider vectors alone.
void BM_MagnitudeKernel16Sections(benchmark::State& state, SimdLevel level)
{
    const MagnitudeKernel kernel = MagnitudeKernelFor(level);
    if (kernel == nullptr) {
        state.SkipWithError("this processor lacks the instruction set");
        return;
    }
    const FilterDesign design = SixteenSections();
    auto tables = std::make_unique<ResponseTables>();
    const SweepGrid grid = MakeSweepGrid(48000.0, 24000.0);
    std::vector<double> cosines(kRespLevels * kRespPoints);
    std::vector<double> sines(kRespLevels * kRespPoints);
    for (int level = 0; level < kRespLevels; ++level)
        cascade::UnitCircleAngles(grid.fs, grid.step[level], 0, grid.count[level],
            &cosines[level * kRespPoints], &sines[level * kRespPoints]);
    for (auto _ : state) {
        DbExtremes extremes { std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity() };
        for (int level = 0; level < kRespLevels; ++level)
            kernel(design.biquads, design.nbSections, &cosines[level * kRespPoints],
                &sines[level * kRespPoints], grid.count[level], tables->respDb[level], extremes);
        benchmark::DoNotOptimize(extremes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3 * kRespPoints);
}

const bool kernelsRegistered = [] {
    for (const SimdLevel level : kSimdLevels)
        benchmark::RegisterBenchmark(
            (std::string("BM_MagnitudeKernel16Sections/") + SimdLevelName(level)).c_str(),
            BM_MagnitudeKernel16Sections, level)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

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

// A long x32 run: 1920 samples + 128 over 2000 columns, every sample oversampled by 4 and 8.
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
        if (sim->result().x32Count != 32 * (sim->result().sampleCount + 128))
            state.SkipWithError("x32 signal not whole");
        benchmark::DoNotOptimize(sim->x32Signal().data());
    }
}
BENCHMARK(BM_BurstSimulationX32Full)->Unit(benchmark::kMicrosecond);

} // namespace
