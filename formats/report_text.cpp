// SPDX-License-Identifier: MIT
// The report buffer's append operation.
#include "formats/report_text.h"

#include "util/cformat.h"

#include <cstdarg>
#include <string>

void ResetReport(ReportBuffer& report)
{
    report.reportLength = 0;
    report.reportOverflow = 0;
}

int AppendReportText(ReportBuffer& report, const char* format, ...)
{
    if (report.reportOverflow)
        return 0;
    va_list args;
    va_start(args, format);
    std::string piece = FormatCv(format, args);
    va_end(args);
    if (piece.size() > static_cast<size_t>(kReportPieceMax))
        piece.resize(kReportPieceMax);
    if (piece.empty())
        return 1;

    // Every LF grows by the CR written before it; those bytes count like the others, so the
    // reserve at the end of the buffer always stays free.
    int lineEnds = 0;
    for (char c : piece)
        lineEnds += c == '\n';
    const long grown = static_cast<long>(report.reportLength) + static_cast<long>(piece.size())
        + lineEnds + kReportReserve;
    if (report.reportLength < 0 || grown >= kReportCapacity) {
        report.reportOverflow = 1;
        return 0;
    }
    char* out = report.reportText + report.reportLength;
    for (char c : piece) {
        if (c == '\n')
            *out++ = '\r';
        *out++ = c;
    }
    report.reportLength = static_cast<int32_t>(out - report.reportText);
    return 1;
}
