// SPDX-License-Identifier: MIT
// The whole Create of the workflow (the request taken and validated, the design, the sweep up to
// f. max, the marker and range rules, the derived data) with double and with a number format
// chosen: the second must stay within twice the first.
#include "bench/bench_designs.h"
#include "workflow/filter_session.h"
#include "workflow/filter_workflow.h"

#include <benchmark/benchmark.h>

namespace {

const PrecisionFormat kFormats[]
    = { kDoubleFormat, kQ15Format, kFloat32Format, { PrecisionKind::kQFormat, 16, 14 } };

// Argument 0: 4 (a low pass of order 4, 2 sections) or 16 (a band pass of order 16, 16
// sections); argument 1: the format (double, q15, float32, q16.14).
void BM_WorkflowCreate(benchmark::State& state)
{
    const FilterSpec request = state.range(0) == 16 ? BenchRequest(16, kBandPass, 2000.0, 6000.0)
                                                    : BenchRequest(4, kLowPass, 1000.0, 0.0);
    const PrecisionFormat format = kFormats[state.range(1)];
    FilterSession session;
    FilterWorkflow& workflow = session.workflow;
    FilterState* const filter = session.state;
    workflow.SetPrecision(format);
    for (auto _ : state) {
        // A changed request each time, as a user's next Create: the range is reset too.
        filter->spec.fs = 0;
        benchmark::DoNotOptimize(workflow.DesignRequest(request));
        benchmark::ClobberMemory();
    }
    state.SetLabel(PrecisionFormatName(format));
}
BENCHMARK(BM_WorkflowCreate)
    ->ArgsProduct({ { 4, 16 }, { 0, 1, 2, 3 } })
    ->Unit(benchmark::kMillisecond);

} // namespace
