// SPDX-License-Identifier: MIT
// The two reports of the system (the design report with its generated C code, and the analysis
// report of a cascade of sections) and their writing to a file.
#pragma once

#include "engine/filter_types.h"
#include "formats/message_sink.h"
#include "formats/report_buffer.h"
#include "formats/report_clock.h"

// What the writers read and where they write: the caller's current filter state, its report
// buffer, the clock of the header date and the sink of the refusal messages. The flags and
// nyquist are copied when the context is built, so a caller builds one per call.
struct ReportContext
{
    ReportBuffer& report;
    const FilterSpec& spec;
    const FilterDesign& design;
    bool designMade; // a design or an analysis set-up has succeeded
    bool analyzerMode; // Filter Analyzer: the analysis report is the report of the mode
    double nyquist; // Hz; the analysis report shows twice this as the sampling frequency
    const ReportClock& clock;
    MessageSink& messages;
};

// Replaces the buffer's text with the design report of spec and design. Returns 1, or 0 after
// showing "No filter designed!" (no design made) or "Filter Design Error!" (a record whose
// counts exceed its arrays); on 0 the buffer is unchanged. A report that does not fit is cut
// after the last piece that fitted and still returns 1.
int WriteDesignReport(const ReportContext& context);

// Appends the C code that runs the cascade of design's sections (the "#define NBSECTIONS"
// block, the coefficient table and the two functions). Here and in WriteSectionBlocks the
// section count is taken within 0 .. 18, the capacity of the record.
void WriteBiquadCode(ReportBuffer& report, const FilterDesign& design);

// Replaces the buffer's text with the analysis report of design's sections at the sampling
// frequency 2 * nyquist. Returns 1, or 0 after showing "No filter present!" (no section) or
// "No coherent filter present!" (more than 18); on 0 the buffer is unchanged.
int WriteAnalysisReport(const ReportContext& context);

// The report of the current mode: the analysis report in Filter Analyzer mode, the design
// report otherwise. Same results as the writer it calls.
int WriteModeReport(const ReportContext& context);

// The message of a report that cannot be saved; its second line says why.
inline constexpr const char* kCouldNotCreateFile = "Could not create File!";

// Rewrites the report of the current mode and stores it in the file at path (CR LF lines, no
// NUL) with SaveFileSafely (util/safe_save.h): the text goes to a new file beside the target, is
// flushed to disk and then put in place, so a failed or interrupted save leaves any previous
// file whole; a device, FIFO or socket is refused, a symbolic link, the file's mode, owner and
// group and its hard links are kept. Returns 1 on success; 0 when the writer refused (its
// message was shown), when the report is empty (no message), or after showing two lines, "Could
// not create File!" and the reason with the file's name ("No space left on device: /a/x.txt",
// "not a regular file: /dev/null"), when the file could not be saved.
int SaveReportFile(const ReportContext& context, const char* path);

// Appends the "Biquad section" blocks of design's sections (header, column titles, a0 .. b2),
// as both reports write them.
void WriteSectionBlocks(ReportBuffer& report, const FilterDesign& design);
