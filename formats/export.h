// SPDX-License-Identifier: MIT
// Exports of a biquad cascade for the code that runs it: C headers in double and float, the
// Cortex-M biquad kernels' arrays (float, Q15, Q31), second-order section rows for numpy/scipy
// and MATLAB, CSV and JSON.
#pragma once

#include "engine/filter_types.h"
#include "quant/quantiser.h"
#include "quant/section_scaling.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ExportFormat
{
    kCDouble, // C99 header, transposed direct form II in double
    kCFloat, // the same in float, the expression order of the float32 arithmetic
    kCmsisDf1F32, // {b0, b1, b2, -a1, -a2} per stage for the float direct-form-I kernel
    kCmsisDf2tF32, // the same arrays for the float transposed direct-form-II kernel
    kCmsisQ15, // {b0, 0, b1, b2, -a1, -a2} as int16 words, with the postShift
    kCmsisQ31, // {b0, b1, b2, -a1, -a2} as int32 words, with the postShift
    kSos, // "b0 b1 b2 1 a1 a2" rows for numpy.loadtxt and scipy.signal.sosfilt
    kMatlab, // a script defining sos (the same rows) and g = 1
    kCsv, // "section,b0,b1,b2,a0,a1,a2" and one row per section
    kJson // {"fs", "sections": [{"b", "a"}], "design"}
};

struct ExportFormatInfo
{
    ExportFormat format;
    const char* name; // as orvane-cli's --format and the default file names spell it
    const char* extension; // of the default file name, without the point
    const char* description; // what the file is, for a file dialog's filter list
};

// Every format, in the order of the file dialog's filter list.
std::span<const ExportFormatInfo> ExportFormats();
const ExportFormatInfo& ExportFormatDetails(ExportFormat format);
// The end of a format's suggested file name: "_<name>.<extension>" ("_cmsis-q15.h"), where the
// extension does not say the format already: "_sections.csv", "_sections.json".
std::string ExportNameEnd(const ExportFormatInfo& info);
// The format of a name ("cmsis-q15"), compared exactly; nothing for an unknown name.
std::optional<ExportFormat> ParseExportFormat(std::string_view name);
// "c-double, c-float, ..., json": the names in list order, for usage messages.
std::string ExportFormatNames();

// The identifier of the C exports when none is given.
inline constexpr const char* kDefaultExportName = "orvane_filter";

// A name that can begin the C exports' symbols: a letter or an underscore, then letters,
// digits and underscores, at most 63 characters (what C99 keeps significant), not a keyword of
// C, and not one of the names reserved to the compiler (an underscore and a capital, or two
// underscores, at the start). Otherwise why (when given) receives what is wrong with it.
bool IsExportName(std::string_view name, std::string* why = nullptr);
// The C name derived from a file's name: its base name without the extension, each character
// that cannot stand in an identifier replaced by an underscore, "filter_" before a leading
// digit or a reserved start, cut to 63 characters; kDefaultExportName when nothing usable
// remains.
std::string ExportNameOfFile(std::string_view path);

// The filter an export is made of.
struct ExportSource
{
    const FilterDesign* cascade = nullptr; // nbSections and biquads are read
    double fs = 0; // sampling frequency, Hz
    // The request the cascade was designed from; null for sections that were analysed (read
    // from a text), which have no request.
    const FilterSpec* request = nullptr;
    // The C identifier of the C exports (IsExportName): it begins every symbol, and in capitals
    // every macro and the include guard, so that two exported filters live in one program.
    std::string name = kDefaultExportName;
    // The implementation: with implement set, the sections run in order and scaled for norm
    // (ScaleCascade), and the comment of a C or Cortex-M file states the order, the scaling,
    // overallGain, the round-off noise, the limit cycles found and, for Q15 and Q31, the
    // headroom computed for the scaled cascade. Unset (the default), the cascade is written as
    // it is.
    bool implement = false;
    SectionOrder order = SectionOrder::kDesigned;
    ScaleNorm norm = ScaleNorm::kNone;
};

// True for the formats that take an order and a scaling: c-double, c-float and the four
// Cortex-M forms.
bool ExportTakesImplementation(ExportFormat format);
// True for the formats whose symbols, macros and include guard the C name (ExportSource::name)
// begins: the same C formats.
bool ExportTakesName(ExportFormat format);

// One export: the file's text and what the user must be told of it.
struct FilterExport
{
    ExportFormat format = ExportFormat::kCDouble;
    std::string text; // LF line ends
    // One line each, the file's comment holds them too: saturated coefficients, marginal or
    // unstable sections and all-zero numerators of the quantised cascade.
    std::vector<std::string> warnings;
    // Coefficients clamped to the format's range (for Q15 and Q31 the a words to the range
    // whose negations fit, as the arrays hold them).
    int saturated = 0;
    // Stability of the cascade as the file's coefficients run it.
    SectionStatus worstStatus = SectionStatus::kStable;
};

// Results of MakeFilterExport.
enum ExportError : int
{
    kExportMade = 0,
    kExportNoSections = -1, // the cascade has no section, or more than kMaxSections
    kExportNotFinite = -2, // a coefficient is NaN or infinite
    kExportBadRate = -3, // fs is not a finite frequency above 0
    kExportBadName = -4 // the source's name is no usable C identifier (IsExportName)
};

// Makes the export of source in format. The fixed-point forms use QuantiseCascade's words and
// shift, the float forms its float32 values, the others the coefficients themselves (printed
// with 17 significant digits, which give each double back exactly). Returns kExportMade with out
// filled, or one of the errors above with out untouched.
int MakeFilterExport(const ExportSource& source, ExportFormat format, FilterExport& out);
