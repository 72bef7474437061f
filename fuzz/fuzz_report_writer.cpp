// SPDX-License-Identifier: MIT
// Fuzz target of the report writers and the suggested file name: random requests, designs,
// sections, dates and modes. Whatever the records hold, a report stays inside the buffer with
// CR LF lines and no NUL, a refused report leaves the buffer as it was, and the sections and
// the request of a written report read back as they were written.
#include "formats/file_name.h"
#include "formats/report_reader.h"
#include "formats/report_writer.h"
#include "fuzz/fuzz_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>

namespace {

class CountingSink : public MessageSink
{
public:
    void ShowMessage(const char* text) override
    {
        FUZZ_CHECK(text != nullptr && *text != '\0');
        ++count;
    }
    int count = 0;
};

// A double that is either any bit pattern or an ordinary value of the given range.
double ConsumeValue(FuzzedDataProvider& input, double low, double high)
{
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0) {
        const uint64_t bits = input.ConsumeIntegral<uint64_t>();
        double x;
        memcpy(&x, &bits, sizeof x);
        return x;
    }
    return input.ConsumeFloatingPointInRange<double>(low, high);
}

int32_t ConsumeCount(FuzzedDataProvider& input, int32_t usual)
{
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0)
        return input.ConsumeIntegral<int32_t>();
    return input.ConsumeIntegralInRange<int32_t>(0, usual);
}

void FillSpec(FuzzedDataProvider& input, FilterSpec& spec)
{
    spec.kind = static_cast<FilterKind>(input.ConsumeIntegralInRange<int32_t>(-1, 5));
    spec.type = static_cast<FilterType>(input.ConsumeIntegralInRange<int32_t>(-1, 5));
    spec.order = ConsumeCount(input, 20);
    spec.coefCapacity = kMaxRoots;
    spec.ripple = ConsumeValue(input, 0, 3);
    spec.fs = ConsumeValue(input, 1, 1e6);
    spec.fc1 = ConsumeValue(input, 0, 5e5);
    spec.fc2 = ConsumeValue(input, -1, 5e5);
    spec.attenuation = ConsumeValue(input, 0, 120);
}

void FillDesign(FuzzedDataProvider& input, FilterDesign& design)
{
    design.nbPoles = ConsumeCount(input, kMaxRoots);
    design.nbCoefs = ConsumeCount(input, kMaxRoots);
    design.nbSections = ConsumeCount(input, kMaxSections);
    design.gain = ConsumeValue(input, -10, 10);
    // Repeated roots are common in designs (conjugates, zeros at -1): half the time a root
    // copies the one before it.
    for (int i = 0; i < kMaxRoots; ++i) {
        const bool repeat = i > 0 && input.ConsumeBool();
        design.poles[i] = repeat
            ? design.poles[i - 1]
            : Complex { ConsumeValue(input, -1, 1), ConsumeValue(input, -1, 1) };
        design.zeros[i] = repeat
            ? design.zeros[i - 1]
            : Complex { ConsumeValue(input, -1, 1), ConsumeValue(input, -1, 1) };
        design.numCoefs[i] = ConsumeValue(input, -100, 100);
        design.denCoefs[i] = ConsumeValue(input, -100, 100);
    }
    for (BIQUAD& s : design.biquads)
        s = { ConsumeValue(input, -2, 2), ConsumeValue(input, -1, 1), ConsumeValue(input, -4, 4),
            ConsumeValue(input, -4, 4), ConsumeValue(input, -4, 4) };
}

bool Finite(const BIQUAD& s)
{
    return std::isfinite(s.a1) && std::isfinite(s.a2) && std::isfinite(s.b0) && std::isfinite(s.b1)
        && std::isfinite(s.b2);
}

bool Near(double read, double written)
{
    return std::fabs(read - written) <= 1e-5 * std::fabs(written);
}

void CheckLines(const ReportBuffer& report)
{
    FUZZ_CHECK(report.reportLength >= 0);
    FUZZ_CHECK(report.reportLength <= kReportCapacity - kReportReserve);
    for (int i = 0; i < report.reportLength; ++i) {
        const char c = report.reportText[i];
        FUZZ_CHECK(c != '\0');
        if (c == '\n')
            FUZZ_CHECK(i > 0 && report.reportText[i - 1] == '\r');
        if (c == '\r')
            FUZZ_CHECK(i + 1 < report.reportLength && report.reportText[i + 1] == '\n');
    }
}

// The written sections read back bit for bit (17 significant digits), with the sampling
// frequency to the six digits of "%g".
void CheckSectionsReadBack(const char* text, const FilterDesign& design, double fs)
{
    const int count = design.nbSections;
    if (count < 1 || count > kMaxSections)
        return;
    for (int i = 0; i < count; ++i)
        if (!Finite(design.biquads[i]))
            return;
    auto read = std::make_unique<FilterDesign>();
    double readFs = -1;
    FUZZ_CHECK(ReadBiquadSections(text, *read, readFs) == count);
    FUZZ_CHECK(memcmp(read->biquads, design.biquads, sizeof(BIQUAD) * count) == 0);
    if (fs > 0 && fs < 0.99e10)
        FUZZ_CHECK(Near(readFs, fs));
}

void CheckHeaderReadBack(const char* text, const FilterSpec& spec, const LocalDateTime& date)
{
    const bool usualDate = date.day >= 0 && date.year >= 0 && date.hour >= 0 && date.minute >= 0;
    const bool twoEdges = spec.type == kBandPass || spec.type == kBandStop;
    const bool usualValues = std::isfinite(spec.fs) && spec.fs > 0 && std::isfinite(spec.fc1)
        && spec.fc1 >= 0 && (!twoEdges || (std::isfinite(spec.fc2) && spec.fc2 >= 0))
        && std::isfinite(spec.ripple) && std::isfinite(spec.attenuation);
    if (!usualDate || !usualValues || spec.type < 1 || spec.type > 4 || spec.kind < 1
        || spec.kind > 3 || spec.order < 1)
        return;
    FilterSpec read {};
    FUZZ_CHECK(ReadReportHeader(text, read) == 1);
    FUZZ_CHECK(read.type == spec.type && read.kind == spec.kind && read.order == spec.order);
    FUZZ_CHECK(Near(read.fs, spec.fs) && Near(read.fc1, spec.fc1));
    if (twoEdges)
        FUZZ_CHECK(Near(read.fc2, spec.fc2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool designMade = input.ConsumeIntegralInRange<int>(0, 15) != 0;
    const bool analyzerMode = input.ConsumeBool();
    const LocalDateTime date { input.ConsumeIntegralInRange<int>(-40, 40),
        input.ConsumeIntegralInRange<int>(-2, 14), input.ConsumeIntegralInRange<int>(-1, 99999),
        input.ConsumeIntegralInRange<int>(-1, 99), input.ConsumeIntegralInRange<int>(-1, 99) };
    const FixedReportClock clock(date);

    FilterSpec spec {};
    FillSpec(input, spec);
    const double nyquist = ConsumeValue(input, 0, 5e5);
    auto design = std::make_unique<FilterDesign>();
    FillDesign(input, *design);

    // The name of any request: no name for a request that describes no design, else a short
    // one that the 512-byte default file name holds.
    const std::optional<std::string> name = BuildDefaultFileName(spec);
    if (!(spec.fs > 0) || spec.kind < 1 || spec.type < 1)
        FUZZ_CHECK(!name);
    if (name)
        FUZZ_CHECK(!name->empty() && name->size() < 512 && name->find('\0') == std::string::npos);

    // The buffer starts with text of an earlier report, which a refusal must leave alone.
    auto report = std::make_unique<ReportBuffer>();
    memset(report->reportText, 'x', sizeof report->reportText);
    report->reportLength = 5;
    report->reportOverflow = 0;
    auto before = std::make_unique<ReportBuffer>(*report);

    CountingSink sink;
    const ReportContext context { *report, spec, *design, designMade, analyzerMode, nyquist, clock,
        sink };
    const int written = WriteModeReport(context);
    FUZZ_CHECK(written == 0 || written == 1);
    if (written == 0) {
        FUZZ_CHECK(sink.count == 1);
        FUZZ_CHECK(memcmp(report.get(), before.get(), sizeof(ReportBuffer)) == 0);
        return 0;
    }
    FUZZ_CHECK(sink.count == 0);
    CheckLines(*report);
    if (report->reportOverflow)
        return 0;

    // The text as Load hands it to the reader: NUL-terminated.
    std::string text(report->reportText, static_cast<size_t>(report->reportLength));
    CheckSectionsReadBack(text.c_str(), *design, analyzerMode ? 2 * nyquist : spec.fs);
    if (!analyzerMode)
        CheckHeaderReadBack(text.c_str(), spec, date);
    return 0;
}
