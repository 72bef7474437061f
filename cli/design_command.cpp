// SPDX-License-Identifier: MIT
// orvane-cli design: a request from the command line, designed as the Create command designs
// it, written as the design report.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/filter_options.h"
#include "formats/report_clock.h"
#include "formats/report_writer.h"
#include "workflow/request.h"

#include <QFile>
#include <cstring>

// Builds a FilterSpec from the options, completes it by an order search when --order is auto,
// tells the user which values will be corrected, then designs it and writes the report. The steps
// depend on their order: defaults are set before the numbers are read, the type is known before
// the edges are judged, and the search runs before the corrections are listed, so that the notes
// describe the request that is really designed. The session is created only once the command line
// has been accepted.
int RunDesignCommand(const QStringList& arguments)
{
    CommandParser command("design",
        QStringLiteral("Designs a filter as the Create command does and writes its design report "
                       "(CR LF lines, the bytes Save writes).\nValues are corrected as the "
                       "parameter panel corrects them: order held to 1..16, corner frequencies to "
                       "0..fs/2, ripple to at most 3 dB, attenuation to -120..120 dB; each "
                       "correction is noted on standard error with the value used."),
        QString());
    QCommandLineParser& parser = command.Parser();
    parser.addOptions({
        { QStringLiteral("type"),
            QStringLiteral("Response shape: low-pass, high-pass, band-pass or band-stop."),
            QStringLiteral("type") },
        { QStringLiteral("kind"),
            QStringLiteral("Approximation: butterworth, chebyshev, elliptic, chebyshev2 (inverse "
                           "Chebyshev: fc is the stop-band edge, where --attenuation is reached) "
                           "or bessel."),
            QStringLiteral("kind") },
        { QStringLiteral("fs"), QStringLiteral("Sampling frequency in Hz."), QStringLiteral("hz") },
        { QStringLiteral("fc1"),
            QStringLiteral("Corner frequency in Hz; the lower band edge of the band types."),
            QStringLiteral("hz") },
        { QStringLiteral("fc2"),
            QStringLiteral("Upper band edge in Hz (band-pass and band-stop only)."),
            QStringLiteral("hz") },
        { QStringLiteral("order"),
            QStringLiteral("Filter order, 1 to 16, or auto: the smallest order that meets "
                           "--stop1 (and --stop2) with --attenuation, as the order command finds "
                           "it (chebyshev2: fc1 and fc2 are then the pass-band edges and the "
                           "design's corners are placed at the stop edges; bessel: mag only)."),
            QStringLiteral("n") },
        { QStringLiteral("ripple"),
            QStringLiteral("Maximum pass-band ripple in dB (chebyshev, elliptic; with --order "
                           "auto also the loss allowed at the pass-band edge of chebyshev2; "
                           "default 0.1)."),
            QStringLiteral("db") },
        { QStringLiteral("attenuation"),
            QStringLiteral(
                "Stop-band attenuation target in dB (elliptic, chebyshev2; default 60)."),
            QStringLiteral("db") },
        { { QStringLiteral("o"), QStringLiteral("output") },
            QStringLiteral("Write the report to this file instead of standard output."),
            QStringLiteral("file") },
    });
    parser.addOption(BesselNormOption());
    parser.addOptions(StopEdgeOptions());
    int status = kExitSuccess;
    if (!command.Parse(arguments, 0, status))
        return status;

    // Only what every design needs is listed. fc2 depends on the type and is tested below; ripple
    // and attenuation have defaults.
    for (const char* required : { "type", "kind", "fs", "fc1", "order" })
        if (!parser.isSet(QString::fromLatin1(required)))
            return command.UsageError(QStringLiteral("missing --%1").arg(QLatin1String(required)));

    FilterSpec spec {};
    // The type is resolved first because both the need for fc2 and the reading of the stop edges
    // depend on it.
    if (!TypeFromName(parser.value(QStringLiteral("type")), spec.type))
        return UnknownTypeError(command, parser.value(QStringLiteral("type")));
    if (!KindFromName(parser.value(QStringLiteral("kind")), spec.kind))
        return UnknownKindError(command, parser.value(QStringLiteral("kind")));
    const bool twoEdges = spec.type == kBandPass || spec.type == kBandStop;
    if (twoEdges && !parser.isSet(QStringLiteral("fc2")))
        return command.UsageError(QStringLiteral("missing --fc2 (band-pass and band-stop)"));

    // The preference defaults for the values a kind does not use.
    spec.ripple = kDefaultRipple;
    // Both defaults must be set before the ReadNumber calls, which leave a value alone when its
    // option is absent.
    spec.attenuation = kDefaultAttenuation;
    // The match is exact: "Auto" is passed to ReadWholeNumber and refused as not a whole number.
    const bool autoOrder = parser.value(QStringLiteral("order")) == QLatin1String("auto");
    // A fixed order makes no use of stop edges, so they are refused here instead of being silently
    // ignored.
    if (!autoOrder
        && (parser.isSet(QStringLiteral("stop1")) || parser.isSet(QStringLiteral("stop2"))))
        return command.UsageError(QStringLiteral("--stop1 and --stop2 go with --order auto"));
    // Order and attenuation are only tested for being numbers at this point, so --order 20 passes
    // and is corrected to 16 later. The Chebyshev II check must follow the reading of the
    // attenuation it judges. With auto, spec.order stays 0 until the search has set it.
    if (!command.ReadNumber("fs", spec.fs, status) || !command.ReadNumber("fc1", spec.fc1, status)
        || !command.ReadNumber("fc2", spec.fc2, status)
        || (!autoOrder && !command.ReadWholeNumber("order", spec.order, status))
        || !command.ReadNumber("ripple", spec.ripple, status)
        || !command.ReadNumber("attenuation", spec.attenuation, status)
        || !CheckChebyshev2Attenuation(command, spec.kind, spec.attenuation, status)
        || !ReadBesselNorm(command, spec.kind, spec.besselNorm, status))
        return status;
    // The search places a Bessel corner as the mag normalisation does (3 dB down at fc1), the
    // meaning fc1 has for every kind but Chebyshev II.
    if (autoOrder && spec.kind == kBessel && spec.besselNorm != kBesselMag)
        return command.UsageError(QStringLiteral(
            "--order auto with --kind bessel finds the order of the mag normalisation (3 dB down "
            "at fc1): give --bessel-norm mag, or the order"));
    if (autoOrder) {
        // The order the order command finds for this kind; the request is then designed as
        // given with that order.
        double stop1 = 0.0;
        // Local to this branch, since the stop edges serve the search and are not fields set on
        // the spec here.
        double stop2 = 0.0;
        if (!ReadStopEdges(command, spec.type, stop1, stop2, status))
            return status;
        // The attenuation steers the search for every kind, even for one whose design does not use
        // it, such as Butterworth. A default would then decide the order unseen, so it is told.
        if (!parser.isSet(QStringLiteral("attenuation")))
            command.Note(QStringLiteral("--order auto without --attenuation: the order is found "
                                        "for the default stop-band attenuation of %1 dB")
                             .arg(kDefaultAttenuation));
        const OrderRequirement requirement
            = RequirementOfRequest(spec, stop1, stop2, spec.attenuation);
        // The list holds just the requested kind, so the front entry used below belongs to it.
        const OrderSearch search = SearchMinimumOrders(requirement, { spec.kind });
        status = ReportSearch(command, search, false);
        // This return also guards the front() call below, which would be undefined on an empty
        // list of orders.
        if (status != kExitSuccess)
            return status;
        // The whole spec is replaced, not only its order: for Chebyshev II the corners move from
        // the pass-band edges to the stop edges, so fc1 and fc2 may no longer be the numbers
        // typed.
        spec = RequestForOrder(spec, requirement, spec.kind, search.orders.front().order);
        const std::string note = OrderRequestNote(spec);
        // An empty note means there is nothing to tell about the request.
        if (!note.empty())
            command.Note(QString::fromStdString(note));
    }

    // The panel's corrections are silent in the window, where the field shows the value used;
    // here each one is told.
    for (const RequestCorrection& c : CorrectionsOf(spec)) {
        const QString field = QString::fromLatin1(c.field);
        // The field name of a correction doubles as the option name. A value the user gave is
        // quoted as typed, so 2e4 is shown as 2e4 and not as 20000; a value that came from a
        // default has no typed text and is formatted from the number.
        const QString given = parser.isSet(field) ? parser.value(field) : ShortestText(c.given);
        // The corrected value is only printed, not stored in spec; DesignRequest receives the
        // request as it stands.
        command.Note(QStringLiteral("--%1 %2 corrected to %3 (%4)")
                         .arg(field, given, ShortestText(c.used), QString::fromLatin1(c.rule)));
    }

    CliSession session;
    // The report needs no response: the design is not swept.
    session.workflow.SetResponseSweep(false);
    if (session.workflow.DesignRequest(spec) != DesignOutcome::kDesigned)
        return kExitFailure;
    // The status of writing becomes that of the command, so a design that succeeded still ends in
    // kExitFailure when its report cannot be written.
    return WriteReport(session, parser);
}
