// SPDX-License-Identifier: MIT
// Appending formatted pieces to the report buffer, with CR LF line ends and the size limit.
#pragma once

#include "formats/report_buffer.h"

// Longest piece that one append formats; a longer text is cut to this many characters.
inline constexpr int kReportPieceMax = 16380;

// Empties the buffer and clears its overflow flag, before a new report is written.
void ResetReport(ReportBuffer& report);

// Formats one piece with printf conventions in the "C" locale (three-digit exponents) and
// appends it, writing a CR before every LF. Returns 1 when appended (or when the piece is
// empty), 0 when refused: once the piece, its added CRs and the 80-byte reserve no longer fit
// the 64 KiB, the piece is dropped whole and every later append is refused as well.
int AppendReportText(ReportBuffer& report, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
