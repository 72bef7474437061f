// SPDX-License-Identifier: MIT
// What the report tests share: a message sink that records, a fixed clock, the report buffer
// on the heap and a context over them.
#pragma once

#include "formats/report_writer.h"
#include "tests/support/recording_sink.h"

#include <memory>
#include <string>
#include <vector>

// The filter state of a test and everything a writer needs around it.
struct ReportBench
{
    FilterSpec spec {};
    FilterDesign design {};
    bool designMade = true;
    bool analyzerMode = false;
    double nyquist = 24000.0;
    FixedReportClock clock { LocalDateTime { 14, 12, 2026, 16, 5 } };
    testsupport::RecordingSink sink;
    std::unique_ptr<ReportBuffer> buffer = std::make_unique<ReportBuffer>();

    ReportContext Context()
    {
        return { *buffer, spec, design, designMade, analyzerMode, nyquist, clock, sink };
    }
    std::string Text() const { return std::string(buffer->reportText, buffer->reportLength); }
};

// The text with every CR LF turned into LF, for comparisons written with "\n".
inline std::string WithoutCr(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

// The lines of a CR LF text, without their line ends.
inline std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}
