// SPDX-License-Identifier: MIT
// Benchmarks of the precision core: quantising a 16-section cascade, the quantised sweep beside
// the ideal one, the design-and-sweep of a Create with and without a precision, the figures,
// and the burst through the fixed-point arithmetic.
#include "analysis/burst_simulation.h"
#include "analysis/precision_response.h"
#include "analysis/response.h"
#include "bench/bench_designs.h"
#include "engine/design.h"
#include "quant/cascade_arithmetic.h"
#include "quant/quantiser.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr double kFs = 48000.0;

// Butterworth band pass of order 16: 32 poles in 16 sections (as in bench_analysis).
const FilterSpec kSixteen = BenchRequest(16, kBandPass, 2000.0, 6000.0);
// A common small design: Butterworth low pass of order 4, 2 sections.
const FilterSpec kFour = BenchRequest(4, kLowPass, 1000.0, 0.0);

const PrecisionFormat kFormats[]
    = { kQ15Format, kQ31Format, kFloat32Format, { PrecisionKind::kQFormat, 16, 14 } };

// Q15 and Q31 search the shift (up to eight passes over the coefficients).
void BM_QuantiseCascade16Sections(benchmark::State& state)
{
    const FilterDesign design = BenchDesign(kSixteen);
    const PrecisionFormat format = kFormats[state.range(0)];
    QuantisedCascade q;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuantiseCascade(design, format, q));
        benchmark::ClobberMemory();
    }
    state.SetLabel(PrecisionFormatName(format));
}
BENCHMARK(BM_QuantiseCascade16Sections)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The sweep a Create runs: fmax = fs / 2, all 3 x 65536 points.
void BM_IdealSweep(benchmark::State& state)
{
    const FilterDesign design = BenchDesign(state.range(0) == 16 ? kSixteen : kFour);
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            response.ComputeFrequencyResponse(*tables, design, kFs, kFs / 2, 0.0, 20, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdealSweep)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// What a precision adds to it: quantising and the quantised sweep on the same grid.
void BM_QuantisedSweep(benchmark::State& state)
{
    const FilterDesign design = BenchDesign(state.range(0) == 16 ? kSixteen : kFour);
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    QuantisedCascade q;
    for (auto _ : state) {
        QuantiseCascade(design, kQ15Format, q);
        benchmark::DoNotOptimize(
            ComputeQuantisedResponse(response, *tables, q, kFs, kFs / 2, 0.0, 20, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuantisedSweep)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The quantised sweep a picture uses: on the grid of the ideal sweep already made.
void BM_QuantisedSweepOnGrid(benchmark::State& state)
{
    const FilterDesign design = BenchDesign(state.range(0) == 16 ? kSixteen : kFour);
    auto ideal = std::make_unique<ResponseTables>();
    auto tables = std::make_unique<ResponseTables>();
    const CResponse response;
    response.ComputeFrequencyResponse(*ideal, design, kFs, kFs / 2, 0.0, 20, 0);
    QuantisedCascade q;
    for (auto _ : state) {
        QuantiseCascade(design, kQ15Format, q);
        benchmark::DoNotOptimize(SweepQuantisedOnGrid(response, *ideal, q, 20, 0, *tables));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuantisedSweepOnGrid)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The computing part of a Create: design and sweep, then with a precision chosen also the
// quantisation and the quantised sweep (argument 1).
void BM_CreateDesignAndSweep(benchmark::State& state)
{
    const FilterSpec& spec = state.range(0) == 16 ? kSixteen : kFour;
    const bool precision = state.range(1) != 0;
    auto ideal = std::make_unique<ResponseTables>();
    auto quantised = std::make_unique<ResponseTables>();
    const CResponse response;
    QuantisedCascade q;
    for (auto _ : state) {
        FilterDesign design {};
        DesignFilter(spec, design);
        response.ComputeFrequencyResponse(*ideal, design, kFs, kFs / 2, 0.0, 20, 0);
        if (precision) {
            QuantiseCascade(design, kQ15Format, q);
            ComputeQuantisedResponse(response, *quantised, q, kFs, kFs / 2, 0.0, 20, 0);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(precision ? "q15" : "double only");
}
BENCHMARK(BM_CreateDesignAndSweep)
    ->Args({ 4, 0 })
    ->Args({ 4, 1 })
    ->Args({ 16, 0 })
    ->Args({ 16, 1 })
    ->Unit(benchmark::kMillisecond);

// The figures from two tables already on the Nyquist grid (the display's when fmax = fs / 2).
void BM_ComparePrecisionResponses(benchmark::State& state)
{
    const FilterDesign design = BenchDesign(kSixteen);
    QuantisedCascade q;
    QuantiseCascade(design, kQ15Format, q);
    auto ideal = std::make_unique<ResponseTables>();
    auto quantised = std::make_unique<ResponseTables>();
    const CResponse response;
    response.ComputeFrequencyResponse(*ideal, design, kFs, kFs / 2, 0.0, 20, 0);
    ComputeQuantisedResponse(response, *quantised, q, kFs, kFs / 2, 0.0, 20, 0);
    PrecisionFigures figures;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComparePrecisionResponses(*ideal, *quantised, &kSixteen, figures));
}
BENCHMARK(BM_ComparePrecisionResponses)->Unit(benchmark::kMillisecond);

// The figures with both sweeps of their own (the cli's path).
void BM_ComputePrecisionFigures(benchmark::State& state)
{
    const FilterDesign design = BenchDesign(kSixteen);
    QuantisedCascade q;
    QuantiseCascade(design, kQ15Format, q);
    PrecisionFigures figures;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ComputePrecisionFigures(CResponse(), design, q, &kSixteen, kFs, figures));
}
BENCHMARK(BM_ComputePrecisionFigures)->Unit(benchmark::kMillisecond);

// The longest burst (2048 samples, x32 path) through double (no arithmetic) and through the
// fixed-point model.
void BM_BurstThroughArithmetic(benchmark::State& state)
{
    const FilterDesign design = BenchDesign(kSixteen);
    QuantisedCascade q;
    QuantiseCascade(design, state.range(0) == 0 ? kDoubleFormat : kQ15Format, q);
    CascadeArithmetic arithmetic(q);
    auto sim = std::make_unique<BurstSimulation>();
    double nyquist = kFs / 2;
    double markerFrequency = 1000.0;
    double markerFreq = 1000.0;
    BurstRequest request { kFs, 1000.0, 0.04, 2000, 0, true };
    request.arithmetic = state.range(0) == 0 ? nullptr : &arithmetic;
    for (auto _ : state) {
        sim->Run(request, design, BurstMarkers { nyquist, markerFrequency, markerFreq });
        benchmark::DoNotOptimize(sim->x32Signal().data());
    }
    state.SetLabel(state.range(0) == 0 ? "double" : "q15");
}
BENCHMARK(BM_BurstThroughArithmetic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
