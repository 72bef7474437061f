// SPDX-License-Identifier: MIT
// orvane-cli check: whether the cascade of a filter file meets a pass-band and stop-band
// requirement, and by how much.
#include "analysis/requirement_margin.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/filter_options.h"
#include "quant/precision_format.h"
#include "quant/quantiser.h"
#include "util/cformat.h"
#include "workflow/minimum_order.h"

#include <cstdio>
#include <optional>
#include <string>

// Measures the cascade of a loaded filter file against a requirement built from the options, and
// prints one record of results on standard output. The options are parsed and range-checked before
// the file is touched, but the band edges can only be checked after loading, because the sampling
// frequency comes from the session. With --precision the cascade is replaced by its quantised form
// before the measurement. A missed requirement and a file that cannot be loaded both end in
// kExitFailure; the latter never gets as far as printing a record.
int RunCheckCommand(const QStringList& arguments)
{
    CommandParser command("check",
        QStringLiteral(
            "Checks the cascade of a filter file (read as the analyze command reads it) against "
            "a requirement. The pass band runs from the edge(s) the type implies to fc1 (and "
            "fc2), the stop band from stop1 (and stop2) to 0 Hz or fs/2, as for the order "
            "command. Writes \"meets,passband_deviation_db,stopband_attenuation_db,margin_db\" "
            "and one line of values: the pass-band deviation is the largest minus the smallest "
            "magnitude in dB over the pass band, the stop-band attenuation the pass band's "
            "largest magnitude minus the stop band's largest, the margin the smaller of ripple "
            "- deviation and attenuation - required attenuation (negative when missed). The "
            "extremes are found on a dense grid and each refined to 1e-6 dB; a margin down to "
            "-1e-6 dB meets the requirement. Exit status 0 when the requirement is met, 1 when "
            "not, 2 for wrong options."),
        QStringLiteral("FILE"));
    QCommandLineParser& parser = command.Parser();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The filter file."));
    parser.addOptions(RequirementEdgeOptions());
    parser.addOptions({
        { QStringLiteral("ripple"), QStringLiteral("Largest pass-band deviation in dB."),
            QStringLiteral("db") },
        { QStringLiteral("attenuation"),
            QStringLiteral("Least stop-band attenuation in dB, relative to the pass band's "
                           "largest magnitude."),
            QStringLiteral("db") },
        { QStringLiteral("precision"),
            QStringLiteral("Check the cascade quantised to this number format: double, float32, "
                           "q15, q31 or qW.F."),
            QStringLiteral("fmt") },
        { QStringLiteral("json"),
            QStringLiteral("Write one JSON object with the same four keys instead of CSV.") },
    });
    parser.addOption(FileFsOption());
    int status = kExitSuccess;
    // False is not always an error: after --help the status is kExitSuccess, so the status must be
    // passed on as it stands.
    if (!command.Parse(arguments, 1, status))
        return status;
    // ReadNumber accepts an absent option and leaves its variable alone, so without this loop a
    // forgotten --attenuation would be checked as 0 dB. fc2 and stop2 are not listed because they
    // depend on the type.
    for (const char* required : { "type", "fc1", "stop1", "ripple", "attenuation" })
        if (!parser.isSet(QString::fromLatin1(required)))
            return command.UsageError(QStringLiteral("missing --%1").arg(QLatin1String(required)));

    FilterSpec request {};
    double attenuation = 0;
    double stop1 = 0;
    double stop2 = 0;
    // Stays 0 when --fs is absent, which LoadFilterFile takes as no frequency given.
    double fileFs = 0;
    // The chain stops at the first reader that fails, and the status that reader set becomes the
    // exit status.
    if (!ReadRequirementEdges(command, request, stop1, stop2, status)
        || !command.ReadNumber("ripple", request.ripple, status)
        || !command.ReadNumber("attenuation", attenuation, status)
        || !ReadFileFs(command, fileFs, status))
        return status;
    if (!(request.ripple > 0))
        return command.UsageError(QStringLiteral("--ripple: %1 is not above 0")
                                      .arg(parser.value(QStringLiteral("ripple"))));
    // Left empty without --precision; the cascade is then measured with the coefficients as
    // loaded.
    std::optional<PrecisionFormat> precision;
    if (parser.isSet(QStringLiteral("precision"))) {
        const QByteArray text = parser.value(QStringLiteral("precision")).toUtf8();
        PrecisionFormat read;
        std::string error;
        if (ParsePrecisionFormat(std::string_view(text.constData(), text.size()), read, error) != 0)
            return command.UsageError(
                QStringLiteral("--precision: %1").arg(QString::fromStdString(error)));
        precision = read;
    }

    CliSession session;
    // MeasureMargin works from the cascade and the requirement alone, so no swept response is
    // needed. This has to be set before the file is loaded.
    session.workflow.SetResponseSweep(false);
    status = LoadFilterFile(parser.positionalArguments().at(0), session.workflow, fileFs);
    if (status != kExitSuccess)
        return status;
    // Taken from the session and not from fileFs, because --fs is ignored for a file that states
    // its own frequency. The requirement below is built from this value, so the line must stay
    // between the load and RequirementOfRequest.
    request.fs = session.state->spec.fs;
    const OrderRequirement requirement = RequirementOfRequest(request, stop1, stop2, attenuation);
    // The edges as the order command checks them; the ripple and attenuation limits of a design
    // kind do not apply to a check.
    const RequirementCheck valid = CheckOrderRequirement(requirement, kButterworth);
    // Bad edges count as a wrong command line, so status 2 can still occur after the file was read
    // successfully.
    if (valid.error != RequirementError::kNone)
        return command.UsageError(QString::fromStdString(valid.message));

    // A separate object, so that quantising changes what is measured and not the design held by
    // the session.
    FilterDesign cascade = session.state->design;
    if (precision) {
        QuantisedCascade quantised;
        if (QuantiseCascade(cascade, *precision, quantised) != 0) {
            session.messages.ShowMessage("The coefficients cannot be quantised");
            return kExitFailure;
        }
        // Turned back into a FilterDesign so that one MeasureMargin call serves both the quantised
        // and the unquantised case.
        cascade = QuantisedDesign(quantised);
    }
    const RequirementMargin m = MeasureMargin(cascade, requirement);
    // Six decimals; a value that rounds to zero is written 0.000000, never -0.000000.
    const auto number = [](double v) {
        // For example -0.0000004 is formatted as -0.000000 and returned as 0.000000. A margin of
        // -0.0000008 is printed as -0.000001, although it still meets the requirement under the
        // 1e-6 dB tolerance, so scripts should read the meets field and not the sign.
        const std::string text = FormatC("%.6f", v);
        return text == "-0.000000" ? std::string("0.000000") : text;
    };
    const std::string deviation = number(m.passbandDeviationDb);
    const std::string attained = number(m.stopbandAttenuationDb);
    const std::string margin = number(m.marginDb);
    const char* meets = m.meets ? "true" : "false";
    const std::string text = parser.isSet(QStringLiteral("json"))
        ? FormatC("{\"meets\": %s, \"passband_deviation_db\": %s, "
                  "\"stopband_attenuation_db\": %s, \"margin_db\": %s}\n",
            meets, deviation.c_str(), attained.c_str(), margin.c_str())
        : FormatC("meets,passband_deviation_db,stopband_attenuation_db,margin_db\n%s,%s,%s,%s\n",
            meets, deviation.c_str(), attained.c_str(), margin.c_str());
    // Standard output is buffered, so a full disk or a closed pipe may only show at the flush;
    // without it the command could report success for output that was lost.
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0) {
        session.messages.ShowMessage("Could not write the check to standard output");
        return kExitFailure;
    }
    return m.meets ? kExitSuccess : kExitFailure;
}
