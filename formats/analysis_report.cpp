// SPDX-License-Identifier: MIT
// The analysis report: the sampling frequency, the sections offered for editing and the C code.
#include "formats/report_text.h"
#include "formats/report_writer.h"

// Builds the text report of the analyser and picks which of the two reports a mode gets.
// WriteModeReport chooses by analyzerMode; WriteAnalysisReport checks the section count, empties
// the shared ReportBuffer and appends the parts in reading order. A refusal shows a message and
// returns 0 with the buffer untouched; success returns 1.
int WriteAnalysisReport(const ReportContext& context)
{
    const FilterDesign& design = context.design;
    ReportBuffer& report = context.report;
    if (design.nbSections <= 0) {
        context.messages.ShowMessage("No filter present!");
        return 0;
    }
    if (design.nbSections > kMaxSections) {
        context.messages.ShowMessage("No coherent filter present!");
        return 0;
    }
    ResetReport(report);
    AppendReportText(report, "SAMPLING FREQUENCY\n");
    AppendReportText(report, "------------------\n");
    // nyquist is half the sampling frequency, so 24000 prints as fs = 48000.
    AppendReportText(report, "fs = %g\n\n", 2.0 * context.nyquist);
    AppendReportText(report, "BIQUAD COEFS FOR FILTER ANALYSIS\n");
    AppendReportText(report, "--------------------------------\n");
    AppendReportText(report, "Those Coefs can be modified for a new analysis\n\n");
    AppendReportText(report, "Biquads\n");
    // No line end here: the first section block begins with one.
    AppendReportText(report, "-------");
    WriteSectionBlocks(report, design);
    AppendReportText(report, "--------------------------------------------------------------\n\n");
    AppendReportText(report, "Implementation (C code for the Biquads)\n");
    AppendReportText(report, "---------------------------------------\n\n");
    WriteBiquadCode(report, design);
    return 1;
}

int WriteModeReport(const ReportContext& context)
{
    return context.analyzerMode ? WriteAnalysisReport(context) : WriteDesignReport(context);
}
