// SPDX-License-Identifier: MIT
// Speed of the conversions every report line, field and axis label goes through.
#include "util/cformat.h"
#include "util/util.h"

#include <benchmark/benchmark.h>

namespace {

// A design report writes a few hundred coefficients in this form.
void FormatCoefficient(benchmark::State& state)
{
    double x = -0.9076705123456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatC("% 17.16e", x));
        x *= -1.0000001;
    }
}
BENCHMARK(FormatCoefficient);

void ScanField(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CUtil::ScanNumber("1e+006 Hz"));
}
BENCHMARK(ScanField);

// A frequency axis draws about a dozen labels per paint.
void AxisLabel(benchmark::State& state)
{
    double x = 1.23456e-5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatLabel(x, 8));
        x *= 1.7;
        if (x > 1e9)
            x = 1.23456e-5;
    }
}
BENCHMARK(AxisLabel);

void LeadingDigitFloor(benchmark::State& state)
{
    double x = 3456.789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CUtil::FloorToLeadingDigit(x));
        x += 1.5;
    }
}
BENCHMARK(LeadingDigitFloor);

} // namespace
