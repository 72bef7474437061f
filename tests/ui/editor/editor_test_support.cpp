// SPDX-License-Identifier: MIT
// Report texts for the editor tests, written by the report writers.
#include "tests/ui/editor/editor_test_support.h"

#include "engine/design.h"
#include "engine/validate.h"
#include "formats/report_writer.h"

#include <memory>

namespace {

class IgnoredMessages : public MessageSink
{
public:
    void ShowMessage(const char*) override { }
};

// The fixed clock makes the text the same on each run. The context gets half the sampling
// frequency, 24000 for 48000, and a writer result of 0 gives an empty array.
QByteArray WriteReport(const FilterSpec& spec, const FilterDesign& design, bool analyzer, double fs)
{
    auto buffer = std::make_unique<ReportBuffer>();
    const FixedReportClock clock({ 5, 5, 2026, 9, 7 });
    IgnoredMessages messages;
    const ReportContext context { *buffer, spec, design, true, analyzer, fs / 2.0, clock,
        messages };
    if (WriteModeReport(context) == 0)
        return {};
    return QByteArray(buffer->reportText, buffer->reportLength);
}

} // namespace

// Works on a copy, so the caller's request stays as it was. The design is tried only after
// validation succeeds, and either failure gives an empty array.
QByteArray DesignReportOf(const FilterSpec& spec)
{
    FilterSpec designed = spec;
    auto design = std::make_unique<FilterDesign>();
    if (!ValidateFilterSpec(designed).valid || DesignFilter(designed, *design) != 0)
        return {};
    return WriteReport(designed, *design, false, designed.fs);
}

// Sections read for analysis have no request behind them, so an empty one is passed and the
// sampling frequency comes separately.
QByteArray AnalysisReportOf(const FilterDesign& design, double fs)
{
    return WriteReport(FilterSpec {}, design, true, fs);
}

FilterSpec LowPassButterworth4()
{
    FilterSpec spec {};
    spec.kind = kButterworth;
    spec.type = kLowPass;
    spec.order = 4;
    spec.coefCapacity = kMaxRoots;
    spec.fs = 48000.0;
    spec.fc1 = 1000.0;
    spec.fc2 = 0.0;
    return spec;
}

FilterDesign TwoSections()
{
    FilterDesign design {};
    design.nbSections = 2;
    // All these values are exact binary fractions (0.03125 is 1/32), so they are stored without
    // rounding.
    design.biquads[0] = { -1.5, 0.625, 0.03125, 0.0625, 0.03125 };
    design.biquads[1] = { -1.25, 0.5, 0.25, 0.5, 0.25 };
    return design;
}
