// SPDX-License-Identifier: MIT
// orvane-cli quantize: the cascade of a filter text in a number format: the stored words and
// their values per section, saturation, each section's pole radius and stability, and the
// pass-band deviation and stop-band attenuation against the ideal response; as text or JSON.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/precision_option.h"
#include "util/cformat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Quantises the cascade of one filter file and prints the outcome as a text report or a JSON
// object. The command reads its options first, loads the file into a session, quantises the
// session's filter and obtains the figures for the result. Both report builders take the same
// cascade and figures and return a complete string, so nothing reaches standard output until
// quantisation has succeeded. This struct pairs a coefficient's label with its value and stored
// word for the text report.
struct Coefficient
{
    const char* name;
    double value;
    int32_t word;
};

// b0, b1, b2, a1, a2 of a section, in the report's sign.
std::vector<Coefficient> CoefficientsOf(const QuantisedSection& s)
{
    return { { "b0", s.values.b0, s.words.b0 }, { "b1", s.values.b1, s.words.b1 },
        { "b2", s.values.b2, s.words.b2 }, { "a1", s.values.a1, s.words.a1 },
        { "a2", s.values.a2, s.words.a2 } };
}

// The text report's form of a figure. The flag is tested first, and a defined but infinite or NaN
// value is also written as "undefined", without the dB unit.
std::string FigureText(bool defined, double value)
{
    return defined && std::isfinite(value) ? FormatC("%.6g dB", value) : std::string("undefined");
}

std::string Text(const QuantisedCascade& q, const PrecisionFigures& figures)
{
    // Decides whether stored words are shown: they are printed for fixed-point formats only, while
    // the other formats show just the values.
    const bool fixed = IsFixedPoint(q.format);
    std::string out = FormatC("format: %s\n", PrecisionFormatName(q.format).c_str());
    // qW.F has no shift: the line is left out, its fractional bits say where the point is.
    if (HasShift(q.format))
        out += FormatC("shift: %d\n", q.shift);
    else if (!fixed)
        out += "shift: none\n";
    if (fixed)
        out += FormatC("fractional bits: %d\n", q.fractionBits);
    for (int k = 0; k < q.nbSections; ++k) {
        const QuantisedSection& s = q.sections[k];
        // Sections are numbered from 1 for the reader, while the array index starts at 0.
        out += FormatC("section %d:\n", k + 1);
        for (const Coefficient& c : CoefficientsOf(s)) {
            // With 17 significant digits a double can be read back exactly. A fixed-point b0 with
            // word 16384 and value 0.5 gives "  b0: 16384 = 0.5"; without fixed point the line is
            // "  b0: 0.5".
            out += fixed ? FormatC("  %s: %d = %.17g\n", c.name, c.word, c.value)
                         : FormatC("  %s: %.17g\n", c.name, c.value);
        }
        out += FormatC("  pole radius: %.17g\n", s.poleRadius);
        out += FormatC("  status: %s\n", SectionStatusName(s.status));
    }
    // The cascade's worst section, in every format: double shows an unstable text as it is.
    out += FormatC("cascade status: %s\n", SectionStatusName(q.worstStatus));
    out += FormatC("saturated: %d\n", q.saturated);
    out += "passband deviation: " + FigureText(figures.passbandDefined, figures.passbandDeviationDb)
        + "\n";
    out += "stopband attenuation: "
        + FigureText(figures.stopbandDefined, figures.stopbandAttenuationDb) + "\n";
    // One line per warning, at the end of the report; without warnings nothing is added. The JSON
    // form has no such entries, so RunQuantizeCommand sends them to standard error there.
    for (const std::string& warning : QuantisationWarnings(q))
        out += "warning: " + warning + "\n";
    return out;
}

// Assembles the object by hand, so each piece must supply its own commas and line ends. Keys that
// do not apply are either null (shift, the two figures) or left out (bInt, aInt).
std::string Json(const QuantisedCascade& q, const PrecisionFigures& figures)
{
    const bool fixed = IsFixedPoint(q.format);
    std::string out = FormatC("{\n  \"format\": \"%s\",\n", PrecisionFormatName(q.format).c_str());
    // The key is present in every format, so a reader need not test for it; null stands for a
    // format without a shift.
    out += "  \"shift\": " + (HasShift(q.format) ? FormatC("%d", q.shift) : std::string("null"))
        + ",\n";
    out += "  \"sections\": [";
    for (int k = 0; k < q.nbSections; ++k) {
        const QuantisedSection& s = q.sections[k];
        // The separator goes before each section rather than after it, so no comma trails the last
        // one.
        out += k == 0 ? "\n" : ",\n";
        out += "    {\n";
        out += "      \"b\": [" + JsonNumber(s.values.b0) + ", " + JsonNumber(s.values.b1) + ", "
            + JsonNumber(s.values.b2) + "],\n";
        // a0 = 1 leads, as in every JSON of a cascade Orvane writes; aInt stays the stored words.
        out += "      \"a\": [1, " + JsonNumber(s.values.a1) + ", " + JsonNumber(s.values.a2)
            + "],\n";
        // Written between "a" and "poleRadius", each line ending in a comma. That is valid because
        // "poleRadius" follows in every case.
        if (fixed) {
            out += FormatC("      \"bInt\": [%d, %d, %d],\n", s.words.b0, s.words.b1, s.words.b2);
            out += FormatC("      \"aInt\": [%d, %d],\n", s.words.a1, s.words.a2);
        }
        out += "      \"poleRadius\": " + JsonNumber(s.poleRadius) + ",\n";
        out += FormatC("      \"status\": \"%s\"\n", SectionStatusName(s.status));
        out += "    }";
    }
    // The closing bracket gets its own line only after at least one section; an empty cascade
    // gives "sections": [] on a single line.
    out += q.nbSections > 0 ? "\n  ],\n" : "],\n";
    out += FormatC("  \"cascadeStatus\": \"%s\",\n", SectionStatusName(q.worstStatus));
    out += FormatC("  \"saturated\": %d,\n", q.saturated);
    out += "  \"passbandDeviationDb\": "
        + (figures.passbandDefined ? JsonNumber(figures.passbandDeviationDb) : "null") + ",\n";
    // The last member, hence no comma after it; anything added below needs one here.
    out += "  \"stopbandAttenuationDb\": "
        + (figures.stopbandDefined ? JsonNumber(figures.stopbandAttenuationDb) : "null") + "\n";
    out += "}\n";
    return out;
}

} // namespace

int RunQuantizeCommand(const QStringList& arguments)
{
    CommandParser command("quantize",
        QStringLiteral("Reads a filter text as the analyze command does and quantises its biquad "
                       "cascade to a number format: it prints the format and the shift, each "
                       "section's coefficients (the stored integers and their values for fixed "
                       "point; a1 and a2 in the report's sign, a0 = 1; qW.F has no shift), the "
                       "number of saturated "
                       "coefficients, each section's largest pole radius and status (stable, "
                       "marginal or unstable), and the largest pass-band deviation and smallest "
                       "stop-band attenuation of the quantised response in dB. The stop band is "
                       "where the ideal response lies the design's attenuation (elliptic) or 40 "
                       "dB (every other filter) below its peak; a figure without a point, or of a "
                       "cascade whose numerator is all zeros, is undefined."),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The filter text to read."));
    AddPrecisionOption(parser);
    parser.addOption({ QStringLiteral("json"),
        QStringLiteral("Print one JSON object (format, shift (null without one), sections with "
                       "b, a as [1, a1, a2], bInt, aInt, poleRadius and status, saturated, "
                       "passbandDeviationDb, "
                       "stopbandAttenuationDb; undefined figures as null).") });
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    // Each reader below returns false once it has put the exit code in status, so the command just
    // passes it on. All options are checked before the file is opened.
    if (!command.Parse(arguments, 1, status))
        return status;
    double fileFs = 0;
    if (!ReadFileFs(command, fileFs, status))
        return status;
    std::optional<PrecisionFormat> format;
    if (!ReadPrecisionOption(command, format, status))
        return status;
    // ReadPrecisionOption accepts an absent option, but this command has no default format, so the
    // absence becomes a usage error here.
    if (!format)
        return command.UsageError(QStringLiteral("--precision: the number format is missing"));

    CliSession session;
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow, fileFs);
    if (status != kExitSuccess)
        return status;
    auto result = MakeLarge<PrecisionResult>();
    // FiguresOf is called only after a successful quantisation, because it works on the result
    // that QuantiseCurrent filled. A failure of either step leaves a null pointer and ends in the
    // same message.
    const PrecisionFigures* figures = session.workflow.QuantiseCurrent(*format, *result)
        ? session.workflow.FiguresOf(*result)
        : nullptr;
    if (!figures) {
        session.messages.ShowMessage("The coefficients cannot be quantised");
        return kExitFailure;
    }
    const bool json = parser.isSet(QStringLiteral("json"));
    if (json) {
        // The warnings stay beside the object, on standard error.
        for (const std::string& warning : QuantisationWarnings(result->cascade))
            session.messages.ShowMessage(("warning: " + warning).c_str());
    }
    // The whole report is built before the first byte is written, so the output is a single write.
    const std::string out
        = json ? Json(result->cascade, *figures) : Text(result->cascade, *figures);
    // fwrite may only fill the stdio buffer, so a full disk or a closed pipe can first show up in
    // fflush. Both are checked before success is reported.
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0) {
        session.messages.ShowMessage("Could not write to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}
