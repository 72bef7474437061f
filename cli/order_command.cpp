// SPDX-License-Identifier: MIT
// orvane-cli order: the smallest order of each kind that meets a pass-band and stop-band
// requirement, as CSV lines "kind,order,attenuation_at_stop_db".
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/filter_options.h"
#include "util/cformat.h"
#include "workflow/minimum_order.h"

#include <cstdio>
#include <string>
#include <vector>

// Turns the command line into one requirement, searches each requested kind for its smallest order
// and prints the results as CSV. Options are checked first for presence, then for known names,
// then as numbers, and the first failure returns its status before any search is made. The search
// result is used twice: its orders become the rows on standard output, and ReportSearch then turns
// the same result into the exit status. The table is built whole in memory, so a rejected
// requirement leaves standard output without even the header line.
int RunOrderCommand(const QStringList& arguments)
{
    CommandParser command("order",
        QStringLiteral(
            "Finds the smallest order, 1 to 16, whose design meets the requirement: the pass band "
            "up to fc1 (or from fc1, or between fc1 and fc2) within the ripple, and at least the "
            "attenuation from the stop-band edge(s) on. The fc1 and fc2 keep their meaning of the "
            "design command: the 3 dB point of a Butterworth or Bessel design, the edge of the "
            "ripple band of a Chebyshev or elliptic design. A chebyshev2 design has its corner at "
            "the stop-band edge: its order is the smallest whose design with the corner(s) at "
            "stop1 (and stop2) loses at most the ripple at fc1 (and fc2). A bessel order is the "
            "smallest whose design (normalised mag: 3 dB down at fc1) reaches the attenuation at "
            "the stop edge(s), found by designing orders 1 to 16.\nWrites the header line "
            "\"kind,order,attenuation_at_stop_db\", then one line per kind: the order and the "
            "attenuation in dB that its design has at the stop-band edge (the smaller of the two "
            "for the band types). A kind that needs more than 16 has empty fields, its reason on "
            "standard error and exit status 1."),
        QString());
    QCommandLineParser& parser = command.Parser();
    // The type and fc1 options tested below come from this shared list, as they are not among
    // those added here.
    parser.addOptions(RequirementEdgeOptions());
    parser.addOptions({
        { QStringLiteral("kind"),
            QStringLiteral("Approximation: butterworth, chebyshev, elliptic, chebyshev2, bessel, "
                           "or all (the five side by side)."),
            QStringLiteral("kind") },
        { QStringLiteral("fs"), QStringLiteral("Sampling frequency in Hz."), QStringLiteral("hz") },
        { QStringLiteral("ripple"),
            QStringLiteral("Maximum pass-band ripple in dB (chebyshev, elliptic), or loss at the "
                           "pass-band edge (chebyshev2); default 0.1."),
            QStringLiteral("db") },
        { QStringLiteral("attenuation"),
            QStringLiteral("Least stop-band attenuation in dB, relative to the pass band."),
            QStringLiteral("db") },
    });
    int status = kExitSuccess;
    if (!command.Parse(arguments, 0, status))
        return status;

    // These five have no default. Ripple is not listed because it falls back to 0.1.
    for (const char* required : { "type", "kind", "fs", "fc1", "attenuation" })
        if (!parser.isSet(QString::fromLatin1(required)))
            return command.UsageError(QStringLiteral("missing --%1").arg(QLatin1String(required)));

    FilterSpec request {};
    const QString typeName = parser.value(QStringLiteral("type"));
    if (!TypeFromName(typeName, request.type))
        return UnknownTypeError(command, typeName);
    std::vector<FilterKind> kinds;
    const QString kindName = parser.value(QStringLiteral("kind"));
    FilterKind kind = kButterworth;
    // "all" is compared first because it is a choice of this command and not a single kind. A kind
    // that parses but has no order search gets the same usage error as an unknown name, so kinds
    // is filled whenever the code goes on.
    if (kindName == QLatin1String("all"))
        kinds = OrderSearchKinds();
    else if (KindFromName(kindName, kind) && HasMinimumOrderSearch(kind))
        kinds = { kind };
    else
        return command.UsageError(QStringLiteral("--kind: '%1' is not one of butterworth, "
                                                 "chebyshev, elliptic, chebyshev2, bessel, all")
                                      .arg(kindName));

    // Set before the numbers are read, since an absent --ripple leaves the value as it is.
    request.ripple = 0.1;
    double attenuation = 0.0;
    double stop1 = 0.0;
    double stop2 = 0.0;
    // The reads stop at the first failure, whose status is returned. The type must already be in
    // request, which is handed on to the reading of the edges.
    if (!command.ReadNumber("fs", request.fs, status)
        || !ReadRequirementEdges(command, request, stop1, stop2, status)
        || !command.ReadNumber("ripple", request.ripple, status)
        || !command.ReadNumber("attenuation", attenuation, status))
        return status;

    const OrderSearch search
        = SearchMinimumOrders(RequirementOfRequest(request, stop1, stop2, attenuation), kinds);
    if (search.check.error != RequirementError::kNone)
        return ReportSearch(command, search, kinds.size() > 1);

    std::string csv = "kind,order,attenuation_at_stop_db\n";
    // An order of 5 with 43.216 dB gives a row ending in ",5,43.22". A kind without a result keeps
    // both commas, so each row has three columns.
    for (const MinimumOrder& m : search.orders)
        csv += m.outcome == OrderOutcome::kFound
            ? FormatC("%s,%d,%.2f\n", KindName(m.kind), m.order, m.attenuationAtStopDb)
            : FormatC("%s,,\n", KindName(m.kind));
    // Output may still sit in the stdio buffer after fwrite accepts it, so a full disk may show
    // only at fflush; both are tested.
    if (fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || fflush(stdout) != 0) {
        StderrMessages().ShowMessage("Could not write the orders to standard output");
        return kExitFailure;
    }
    return ReportSearch(command, search, kinds.size() > 1);
}
