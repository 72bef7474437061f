// SPDX-License-Identifier: MIT
// orvane-cli implement: the cascade of a filter text as a fixed-point kernel runs it, with its
// sections ordered and scaled: per section the scaled coefficients, the stored words, the peak
// gain from the input and the round-off noise it adds; the output noise and the limit cycles
// found on silence; as a table or JSON.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/implementation_option.h"
#include "cli/precision_option.h"
#include "util/cformat.h"
#include "workflow/implementation_workflow.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

// For amplitude gains, hence the factor 20: a gain of 1 is 0 dB and a gain of 2 about 6.02 dB.
double GainDb(double gain)
{
    return 20 * std::log10(gain);
}

// Builds the whole report in memory and prints nothing itself. The figures of the table arrive as
// finished strings from ImplementationRows, so only the layout is decided here.
std::string Text(const FixedPointImplementation& impl)
{
    const QuantisedCascade& q = impl.quantised;
    const ScaledCascade& s = impl.scaled;
    std::string out = FormatC("precision: %s\n", PrecisionFormatName(q.format).c_str());
    out += FormatC("order: %s\n", SectionOrderName(s.order));
    out += FormatC("scale: %s\n", ScaleNormName(s.norm));
    out += HasShift(q.format) ? FormatC("shift: %d\n", q.shift) : std::string("shift: none\n");
    out += OverallGainLine(impl) + "\n";
    // The gaps in this heading match the field widths of the row format below, so a width changed
    // in one must be changed in the other.
    out += "section  source  pole radius  scale         peak gain    headroom     noise\n";
    const std::vector<ImplementationRow> rows = ImplementationRows(impl);
    for (size_t k = 0; k < rows.size(); ++k) {
        const ImplementationRow& r = rows[k];
        // Sections are numbered from 1 for the reader, while the rows are indexed from 0.
        out += FormatC("%-8zu %-7s %-12s %-13s %-12s %-12s %s\n", k + 1, r.source.c_str(),
            r.poleRadius.c_str(), r.scale.c_str(), r.peakGain.c_str(), r.headroom.c_str(),
            r.noise.c_str());
    }
    out += OutputNoiseLine(impl) + "\n";
    out += SignalToNoiseLine(impl) + "\n";
    out += "limit cycle: " + LimitCycleText(impl) + "\n";
    // The line above describes the search result in every case. The starting state follows only
    // when the search applied and found a cycle, as there is no state to show otherwise.
    if (impl.cycles.applies && impl.cycles.cascade.found) {
        const LimitCycle& c = impl.cycles.cascade;
        out += "limit cycle initial state (x1, x2, y1, y2 per section):";
        for (int k = 0; k < c.nbSections; ++k) {
            const SectionWords& w = c.initialState[k];
            // The state is printed as stored integer words, not as scaled values. The casts make
            // the arguments fit %lld whatever integer type the words have.
            out += FormatC(" [%lld, %lld, %lld, %lld]", static_cast<long long>(w.x1),
                static_cast<long long>(w.x2), static_cast<long long>(w.y1),
                static_cast<long long>(w.y2));
        }
        out += "\n";
    }
    // The worst status of the cascade comes after the figures, and the notes that explain it
    // follow, one line each.
    out += FormatC("status: %s\n", SectionStatusName(q.worstStatus));
    for (const std::string& line : ImplementationStatusLines(impl))
        out += "note: " + line + "\n";
    return out;
}

// Writes the object by hand, key by key. The top-level keys and those of a section are present in
// every case, with null for a figure that does not apply, so a reader can tell "does not apply"
// from a misspelt key.
std::string Json(const FixedPointImplementation& impl)
{
    const QuantisedCascade& q = impl.quantised;
    const ScaledCascade& s = impl.scaled;
    const RoundoffNoise& noise = impl.noise;
    std::string out
        = FormatC("{\n  \"precision\": \"%s\",\n", PrecisionFormatName(q.format).c_str());
    out += FormatC("  \"order\": \"%s\",\n", SectionOrderName(s.order));
    out += FormatC("  \"scale\": \"%s\",\n", ScaleNormName(s.norm));
    out += "  \"shift\": " + (HasShift(q.format) ? FormatC("%d", q.shift) : std::string("null"))
        + ",\n";
    out += "  \"overallGain\": " + JsonNumber(s.overallGain) + ",\n";
    out += "  \"outputNoiseDbfs\": " + (noise.applies ? JsonNumber(noise.totalDbfs) : "null")
        + ",\n";
    out += "  \"sections\": [";
    // One index k serves the design, the words, the scale factors, the gains and the noise, so
    // these arrays must all be in the implemented order of the sections.
    for (int k = 0; k < q.nbSections; ++k) {
        const BIQUAD& b = s.design.biquads[k];
        const BiquadWords& w = q.sections[k].words;
        // The separator is written before a section, not after it, so the last one has no trailing
        // comma, which JSON forbids.
        out += k == 0 ? "\n" : ",\n";
        out += "    {\n";
        // source holds indices from 0 and the output counts from 1: a stored 2 is printed as 3. It
        // tells which section of the cascade before reordering ended up in this place.
        out += FormatC("      \"source\": %d,\n", s.source[k] + 1);
        out += "      \"b\": [" + JsonNumber(b.b0) + ", " + JsonNumber(b.b1) + ", "
            + JsonNumber(b.b2) + "],\n";
        // The leading 1 is the normalised a0, which is not stored. aInt below has no such entry,
        // so a has three elements and aInt two.
        out += "      \"a\": [1, " + JsonNumber(b.a1) + ", " + JsonNumber(b.a2) + "],\n";
        // These are the integer words of the quantised section, beside the real coefficients of
        // the scaled design above.
        out += FormatC("      \"bInt\": [%d, %d, %d],\n", w.b0, w.b1, w.b2);
        out += FormatC("      \"aInt\": [%d, %d],\n", w.a1, w.a2);
        out += "      \"scale\": " + JsonNumber(s.scale[k]) + ",\n";
        // An infinite or undefined gain becomes null, because JSON has no number for it. The test
        // is on the gain itself, before it is turned into decibels.
        out += "      \"peakGainDb\": "
            + (std::isfinite(impl.peakGain[k]) ? JsonNumber(GainDb(impl.peakGain[k])) : "null")
            + ",\n";
        out += "      \"noiseDbfs\": "
            + (noise.applies ? JsonNumber(noise.sectionDbfs[k]) : std::string("null")) + "\n";
        out += "    }";
    }
    // Without sections the bracket closes on the same line and gives an empty array; otherwise it
    // closes on a line of its own.
    out += q.nbSections > 0 ? "\n  ],\n" : "],\n";
    const LimitCycleSearch& r = impl.cycles;
    // A null limitCycle means that no search was made or that it does not apply. A search that ran
    // and found nothing gives an object with found false instead, so the two cases stay distinct.
    if (!impl.cyclesSearched || !r.applies) {
        out += "  \"limitCycle\": null\n}\n";
        return out;
    }
    const LimitCycle& c = r.cascade;
    out += "  \"limitCycle\": {\n";
    out += FormatC("    \"found\": %s,\n", c.found ? "true" : "false");
    if (!c.found) {
        // The other keys are kept as null when no cycle was found, so the object has the same
        // shape either way.
        out += "    \"period\": null,\n    \"amplitudeLsb\": null,\n    \"initialState\": null\n";
    } else {
        out += FormatC("    \"period\": %d,\n", c.period);
        out += FormatC("    \"amplitudeLsb\": %lld,\n", static_cast<long long>(c.amplitudeLsb));
        out += "    \"initialState\": [";
        for (int k = 0; k < c.nbSections; ++k) {
            const SectionWords& w = c.initialState[k];
            // One inner array per section, in the order x1, x2, y1, y2, with the comma before
            // every array but the first.
            out += FormatC("%s[%lld, %lld, %lld, %lld]", k == 0 ? "" : ", ",
                static_cast<long long>(w.x1), static_cast<long long>(w.x2),
                static_cast<long long>(w.y1), static_cast<long long>(w.y2));
        }
        out += "]\n";
    }
    out += "  }\n}\n";
    return out;
}

} // namespace

// The order of steps matters: options, filter text, implementation, limit-cycle search, printing.
// Each needs the result of the one before, and a step that fails ends the command before anything
// reaches standard output.
int RunImplementCommand(const QStringList& arguments)
{
    CommandParser command("implement",
        QStringLiteral("Reads a filter text as the analyze command does and implements its biquad "
                       "cascade for a fixed-point direct-form-I kernel (64-bit accumulator, "
                       "output truncated and saturated, or wrapped in Q31): the sections in the "
                       "chosen order, each scaled so that the gain from the input to its output "
                       "is 1 in the chosen norm, quantised. It prints the shift, the overall gain "
                       "(the product of the scale factors), per section its source section, pole "
                       "radius, scale factor, peak gain from the input, headroom and round-off "
                       "noise, the output noise in dB relative to a full-scale sine, and the "
                       "largest zero-input limit cycle found by a bounded search."),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The filter text to read."));
    AddPrecisionOption(parser);
    AddOrderScaleOptions(parser);
    parser.addOption({ QStringLiteral("json"),
        QStringLiteral("Print one JSON object (precision, order, scale, shift, overallGain, "
                       "outputNoiseDbfs, sections with source, b, a, bInt, aInt, scale, "
                       "peakGainDb and noiseDbfs, limitCycle with found, period, amplitudeLsb "
                       "and initialState; figures that do not apply as null).") });
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    if (!command.Parse(arguments, 1, status))
        return status;
    double fileFs = 0;
    if (!ReadFileFs(command, fileFs, status))
        return status;
    std::optional<PrecisionFormat> format;
    if (!ReadPrecisionOption(command, format, status))
        return status;
    // The shared reader accepts a missing --precision and leaves format empty. Here there is no
    // default to fall back on, so the absence is a usage error.
    if (!format)
        return command.UsageError(QStringLiteral("--precision: the number format is missing"));
    // The reader also accepts formats that are not fixed-point, such as float32, but the words and
    // the shift printed here exist only for fixed-point ones.
    if (!IsFixedPoint(*format))
        return command.UsageError(
            QStringLiteral("--precision: '%1' is not a fixed-point format: q15, q31 or qW.F")
                .arg(QString::fromStdString(PrecisionFormatName(*format))));
    ImplementationChoice choice;
    choice.format = *format;
    // Needed by the reader's signature only; when neither option is named, order and norm keep the
    // values that ImplementationChoice starts with.
    bool given = false;
    if (!ReadOrderScaleOptions(command, choice.order, choice.norm, given, status))
        return status;

    CliSession session;
    // The command prints no frequency response, so the sweep is turned off before the filter is
    // loaded.
    session.workflow.SetResponseSweep(false);
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow, fileFs);
    if (status != kExitSuccess)
        return status;
    auto impl = std::make_unique<FixedPointImplementation>();
    if (!ImplementStateFilter(*session.state, choice, session.messages, *impl))
        return kExitFailure;
    // Has to run after the implementation is complete and before either printer, as both read its
    // result. While cyclesSearched is false, Json prints null for the limit cycle.
    SearchImplementationCycles(*impl);
    // The text report carries the status notes itself, so only the JSON form has to send them
    // elsewhere; standard output then holds nothing but the object.
    const bool json = parser.isSet(QStringLiteral("json"));
    if (json) {
        // The status stays beside the object, on standard error.
        for (const std::string& line : ImplementationStatusLines(*impl))
            session.messages.ShowMessage(line.c_str());
    }
    const std::string out = json ? Json(*impl) : Text(*impl);
    // A short write and a failed flush both count as failure, since buffered output may not meet
    // its error until the flush. A script that reads the JSON can then rely on the exit code.
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0) {
        session.messages.ShowMessage("Could not write to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}
