// SPDX-License-Identifier: MIT
// The exports of the state's filter and of an editor text's filter, their names, warnings and
// saving.
#include "workflow/filter_export.h"

#include "formats/file_name.h"
#include "formats/report_writer.h"
#include "util/cformat.h"
#include "util/safe_save.h"

#include <cctype>
#include <cmath>

namespace {

// Turns a filter and its sampling frequency into export text, and each failure into a message for
// the user. The public functions fill an ExportSource from the state or from an editor text, and
// one shared function runs the export and words the refusals, so both routes report alike.
// ExportSource holds pointers to the caller's sections and request, which must stay alive during
// the call. Warnings travel in the result and are shown separately, and the file name is built
// independently of the text.
bool MakeExport(
    const ExportSource& source, ExportFormat format, MessageSink& messages, FilterExport& out)
{
    switch (MakeFilterExport(source, format, out)) {
    case kExportMade:
        return true;
    case kExportNoSections:
        // One status covers both no sections and too many, so the section count picks the message.
        // The pointer is tested first because a null cascade also has to end here.
        messages.ShowMessage(source.cascade && source.cascade->nbSections > kMaxSections
                ? "No coherent filter present!"
                : "No filter present!");
        return false;
    case kExportNotFinite:
        messages.ShowMessage(FormatC(
            "Nothing exported: %s is not a finite number", FirstNonFinite(*source.cascade).c_str())
                                 .c_str());
        return false;
    case kExportBadRate:
        messages.ShowMessage(
            FormatC("Nothing exported: the sampling frequency %g Hz is not above 0", source.fs)
                .c_str());
        return false;
    case kExportBadName: {
        std::string why;
        // The name is checked again here just to obtain the reason, as the export's status carries
        // no text.
        IsExportName(source.name, &why);
        messages.ShowMessage(("Nothing exported: the C name " + why).c_str());
        return false;
    }
    default:
        return false;
    }
}

// A text's header gives a request only with a type, a kind and a sampling frequency.
bool TextHasRequest(const FilterSpec& spec)
{
    return spec.fs > 0 && spec.kind > 0 && spec.type > 0;
}

} // namespace

// Searches section by section, and within each in the order b0, b1, b2, a1, a2, so the earliest
// section is named even when later ones are bad too. Sections are counted from 1 in the text.
std::string FirstNonFinite(const FilterDesign& cascade)
{
    for (int k = 0; k < cascade.nbSections; ++k) {
        const BIQUAD& b = cascade.biquads[k];
        const std::pair<const char*, double> named[]
            = { { "b0", b.b0 }, { "b1", b.b1 }, { "b2", b.b2 }, { "a1", b.a1 }, { "a2", b.a2 } };
        for (const auto& [name, value] : named) {
            if (!std::isfinite(value))
                return FormatC("%s of section %d", name, k + 1);
        }
    }
    return {};
}

bool ExportStateFilter(const FilterState& state, ExportFormat format, MessageSink& messages,
    FilterExport& out, const std::string& name)
{
    if (!state.designMade) {
        messages.ShowMessage("No filter designed!");
        return false;
    }
    ExportSource source;
    source.cascade = &state.design;
    source.fs = state.spec.fs;
    // Analysed sections have no design request, so null is passed and st.spec supplies just the
    // sampling frequency.
    source.request = state.analyzerMode ? nullptr : &state.spec;
    source.name = name;
    return MakeExport(source, format, messages, out);
}

bool ExportStateFilter(const FilterState& state, ExportFormat format, SectionOrder order,
    ScaleNorm norm, MessageSink& messages, FilterExport& out, const std::string& name)
{
    if (!state.designMade) {
        messages.ShowMessage("No filter designed!");
        return false;
    }
    ExportSource source;
    source.cascade = &state.design;
    source.fs = state.spec.fs;
    source.request = state.analyzerMode ? nullptr : &state.spec;
    source.name = name;
    // This flag tells this overload's source from the plain one's; order and norm are set along
    // with it.
    source.implement = true;
    source.order = order;
    source.norm = norm;
    return MakeExport(source, format, messages, out);
}

bool ExportTextFilter(const FilterSpec& spec, const FilterDesign& sections, ExportFormat format,
    MessageSink& messages, FilterExport& out, const std::string& name)
{
    ExportSource source;
    source.cascade = &sections;
    source.fs = spec.fs > 0 ? spec.fs : kExportDefaultFs;
    // A request needs fs above 0, so the default rate set above is never paired with one.
    source.request = TextHasRequest(spec) ? &spec : nullptr;
    source.name = name;
    return MakeExport(source, format, messages, out);
}

std::string ExportFileName(const FilterSpec* request, ExportFormat format)
{
    std::string base = "Orvane";
    if (request) {
        // When no default name can be built from the request, the base stays "Orvane".
        if (const std::optional<std::string> name = BuildDefaultFileName(*request))
            base = *name;
    }
    const ExportFormatInfo& info = ExportFormatDetails(format);
    const std::string end = ExportNameEnd(info);
    if (format != ExportFormat::kMatlab)
        return base + end;
    // MATLAB runs a script by its name, which must be an identifier of at most 63 characters:
    // every other character becomes an underscore, and the design's part is cut to make room.
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '_';
    // The 2 is the length of ".m", which is not part of the identifier. An end of 9 characters
    // uses 7 of the 63 and leaves 56 for the base. The base is cut rather than the end, so names
    // for different formats stay distinct.
    const size_t room = 63 - (end.size() - 2);
    if (base.size() > room)
        base.resize(room);
    return base + end;
}

std::string StateExportFileName(const FilterState& state, ExportFormat format)
{
    return ExportFileName(state.analyzerMode ? nullptr : &state.spec, format);
}

std::string TextExportFileName(const FilterSpec& spec, ExportFormat format)
{
    return ExportFileName(TextHasRequest(spec) ? &spec : nullptr, format);
}

std::string ExportWarningMessage(const FilterExport& exported)
{
    if (exported.warnings.empty())
        return {};
    std::string text
        = FormatC("The %s export has warnings:", ExportFormatDetails(exported.format).name);
    for (const std::string& line : exported.warnings)
        text += "\n" + line;
    return text;
}

void ShowExportWarnings(const FilterExport& exported, MessageSink& messages)
{
    const std::string text = ExportWarningMessage(exported);
    if (!text.empty())
        messages.ShowMessage(text.c_str());
}

bool SaveFilterExport(const FilterExport& exported, const char* path, MessageSink& messages)
{
    // A null path is passed on as an empty string. The size goes with the data, so the text's
    // length does not depend on a terminating zero.
    const SaveResult saved
        = SaveFileSafely(path ? path : "", exported.text.data(), exported.text.size());
    if (saved.Saved())
        return true;
    const std::string message = std::string(kCouldNotCreateFile) + "\n" + saved.Reason();
    messages.ShowMessage(message.c_str());
    return false;
}
