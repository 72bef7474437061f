// SPDX-License-Identifier: MIT
// Exporting the current filter (or the filter of an editor text) for the code that runs it, and
// saving the export as Save saves a report: what the window's Export entries and orvane-cli's
// export command both call.
#pragma once

#include "formats/export.h"
#include "formats/message_sink.h"
#include "workflow/filter_state.h"

#include <string>

// The first coefficient of the cascade that is not a finite number, named for a message:
// "a1 of section 2"; empty when all are finite.
std::string FirstNonFinite(const FilterDesign& cascade);

// The sampling frequency of sections whose text names none, as the Filter Analyzer takes them.
inline constexpr double kExportDefaultFs = 48000;

// Makes the export of the state's filter: the analysed sections at the request's sampling
// frequency in the Filter Analyzer (no design request), the design with its request otherwise.
// Returns true with out filled; false after showing why nothing can be exported: "No filter
// designed!" (no design or analysis yet), "No filter present!" (no section), "No coherent filter
// present!" (more than 18), or a message naming the coefficient or the sampling frequency that
// cannot be written, or the C name when it is no identifier ("Nothing exported: the C name
// ..."). The warnings are in out, not shown (ShowExportWarnings). name is the C exports'
// identifier (ExportSource::name).
bool ExportStateFilter(const FilterState& state, ExportFormat format, MessageSink& messages,
    FilterExport& out, const std::string& name = kDefaultExportName);

// The same with the sections put in order and scaled (ExportSource::implement): the file's
// comment then states the implementation. Only c-double, c-float and the Cortex-M forms take it.
bool ExportStateFilter(const FilterState& state, ExportFormat format, SectionOrder order,
    ScaleNorm norm, MessageSink& messages, FilterExport& out,
    const std::string& name = kDefaultExportName);

// The same for a filter read from a text as the editor's hand-off reads it: the sections, and a
// request when the text's header names a type and a kind with a sampling frequency (spec.fs
// above 0, kind and type 1 or more); otherwise only spec.fs is used, 48000 Hz when it is 0.
bool ExportTextFilter(const FilterSpec& spec, const FilterDesign& sections, ExportFormat format,
    MessageSink& messages, FilterExport& out, const std::string& name = kDefaultExportName);

// The suggested file name of an export: the default name of the design's request (as Save
// suggests it) or "Orvane" for analysed sections, then "_<format>.<extension>", e.g.
// "Orvane_LP_But_O4_Fc1000@Fs48000_cmsis-q15.h".
std::string ExportFileName(const FilterSpec* request, ExportFormat format);
// The suggested name for the state's filter: the request's in the Filter Synthesizer, "Orvane"
// in the Filter Analyzer.
std::string StateExportFileName(const FilterState& state, ExportFormat format);
// The same for a text's filter read as ExportTextFilter reads it.
std::string TextExportFileName(const FilterSpec& spec, ExportFormat format);

// The export's warnings as one message: "The <format> export has warnings:" and one line each;
// empty when there are none.
std::string ExportWarningMessage(const FilterExport& exported);
// Shows ExportWarningMessage through messages when it is not empty.
void ShowExportWarnings(const FilterExport& exported, MessageSink& messages);

// Saves the export's text at path with SaveFileSafely (util/safe_save.h): a failed save leaves
// any existing file whole and shows Save's two lines, "Could not create File!" and the reason
// with the file's name. True when saved.
bool SaveFilterExport(const FilterExport& exported, const char* path, MessageSink& messages);
