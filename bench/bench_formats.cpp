// SPDX-License-Identifier: MIT
// Speed of the report formats: writing the largest design report, reading it back by its
// header and by its sections, and the append of one coefficient line.
#include "engine/design.h"
#include "engine/validate.h"
#include "formats/report_reader.h"
#include "formats/report_text.h"
#include "formats/report_writer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

class NoMessages : public MessageSink
{
public:
    void ShowMessage(const char*) override { }
};

// An elliptic band stop of order 16: 32 poles, 16 sections, the longest report.
struct LargestReport
{
    // The design is computed here, once per object, so benchmarks that build the object before
    // their loop do not time it. The report buffer is reset last and is ready for the first write.
    LargestReport()
    {
        spec = { kCauer, kBandStop, 16, 36, 0.5, 48000, 4000, 8000, 60 };
        ValidateFilterSpec(spec);
        DesignFilter(spec, design);
        ResetReport(*report);
    }
    ReportContext Context()
    {
        return { *report, spec, design, true, false, spec.fs / 2, clock, messages };
    }
    // The report's text, written once.
    std::string Text()
    {
        WriteDesignReport(Context());
        // Copies exactly reportLength characters, so the string stays valid after the report
        // buffer is gone.
        return std::string(report->reportText, report->reportLength);
    }
    FilterSpec spec {};
    FilterDesign design {};
    std::unique_ptr<ReportBuffer> report = std::make_unique<ReportBuffer>();
    // A fixed date and time keep the report's text the same from run to run.
    FixedReportClock clock { LocalDateTime { 5, 5, 2026, 9, 7 } };
    NoMessages messages;
};

void BM_WriteDesignReport(benchmark::State& state)
{
    LargestReport largest;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteDesignReport(largest.Context()));
    // Multiplies the length left by the last write by the iterations, which relies on every write
    // giving the same length; spec, design and clock do not change in the loop.
    state.SetBytesProcessed(state.iterations() * largest.report->reportLength);
}
BENCHMARK(BM_WriteDesignReport);

void BM_ReadReportHeader(benchmark::State& state)
{
    // The temporary LargestReport is destroyed at the end of this statement; the loop reads the
    // string's own copy.
    const std::string text = LargestReport().Text();
    FilterSpec spec;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadReportHeader(text.c_str(), spec));
}
BENCHMARK(BM_ReadReportHeader);

void BM_ReadBiquadSections(benchmark::State& state)
{
    const std::string text = LargestReport().Text();
    FilterDesign design;
    double fs;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBiquadSections(text.c_str(), design, fs));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadBiquadSections);

void BM_AppendCoefficientLine(benchmark::State& state)
{
    auto report = std::make_unique<ReportBuffer>();
    ResetReport(*report);
    for (auto _ : state) {
        // Starts the report over before it can fill up. A line is about 61 characters, since 16
        // decimals and the exponent exceed the field width of 17, so roughly one append in a
        // thousand also pays for a reset.
        if (report->reportLength > 60000)
            ResetReport(*report);
        AppendReportText(*report, " a1 = % 17.16e,  b1 = % 17.16e\n", -1.5, 0.25);
    }
}
BENCHMARK(BM_AppendCoefficientLine);

} // namespace
