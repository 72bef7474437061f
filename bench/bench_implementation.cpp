// SPDX-License-Identifier: MIT
// The fixed-point implementation of a 16-section cascade: order and scaling in each norm, the
// whole implementation (scaling, quantisation, gains and the noise model), and the bounded
// limit-cycle search in Q15 and Q31.
#include "analysis/fixed_point_implementation.h"
#include "bench/bench_designs.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ScaleCascade(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    const ScaleNorm norm = static_cast<ScaleNorm>(state.range(0));
    ScaledCascade scaled;
    for (auto _ : state) {
        ScaleCascade(design, SectionOrder::kUp, norm, scaled);
        benchmark::DoNotOptimize(scaled.overallGain);
    }
    state.SetLabel(ScaleNormName(norm));
}
BENCHMARK(BM_ScaleCascade)
    ->Arg(static_cast<int>(ScaleNorm::kLinf))
    ->Arg(static_cast<int>(ScaleNorm::kL2))
    ->Arg(static_cast<int>(ScaleNorm::kL1))
    ->Unit(benchmark::kMillisecond);

// Order, l2 scaling, Q15 words, the gains of every node and the noise of every section.
void BM_ImplementCascade(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    FixedPointImplementation impl;
    for (auto _ : state) {
        ImplementCascade(design, kQ15Format, SectionOrder::kUp, ScaleNorm::kL2, impl);
        benchmark::DoNotOptimize(impl.noise.totalDbfs);
    }
}
BENCHMARK(BM_ImplementCascade)->Unit(benchmark::kMillisecond);

void BM_LimitCycleSearch(benchmark::State& state)
{
    const FilterDesign design = SixteenSections();
    FixedPointImplementation impl;
    ImplementCascade(design, state.range(0) == 15 ? kQ15Format : kQ31Format, SectionOrder::kUp,
        ScaleNorm::kL2, impl);
    for (auto _ : state) {
        SearchImplementationCycles(impl);
        benchmark::DoNotOptimize(impl.cycles.trials);
    }
    state.SetLabel(impl.cycles.complete ? "complete" : "cut short by its time bound");
}
BENCHMARK(BM_LimitCycleSearch)->Arg(15)->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
