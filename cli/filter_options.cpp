// SPDX-License-Identifier: MIT
// Filter names and stop-band options of orvane-cli.
#include "cli/filter_options.h"

#include <cmath>
#include <string>

namespace {

// The text for the unknown-kind message. It is separate from kKinds, so a kind added to the table
// must be added here by hand as well.
const char kKindList[] = "butterworth, chebyshev, elliptic, chebyshev2, bessel";

// One row of a name table; the template lets types and kinds share the same lookup.
template <typename Code> struct NamedCode
{
    const char* name;
    Code code;
};

const NamedCode<FilterType> kTypes[] = { { "low-pass", kLowPass }, { "high-pass", kHighPass },
    { "band-pass", kBandPass }, { "band-stop", kBandStop } };
// Read in both directions: KindFromName goes from name to code and KindName from code to name.
// Names and codes must each stay unique, as the first match wins.
const NamedCode<FilterKind> kKinds[]
    = { { "butterworth", kButterworth }, { "chebyshev", kChebyshev }, { "elliptic", kCauer },
          { "chebyshev2", kChebyshev2 }, { "bessel", kBessel } };

// The array length N is deduced from the table, so rows can be added without touching a count. The
// comparison is exact, case included: "Low-pass" is not found. When nothing matches, code is left
// as it was.
template <typename Code, size_t N>
bool CodeOf(const NamedCode<Code> (&table)[N], const QString& name, Code& code)
{
    for (const NamedCode<Code>& entry : table)
        if (name == QLatin1String(entry.name)) {
            code = entry.code;
            return true;
        }
    return false;
}

} // namespace

bool TypeFromName(const QString& name, FilterType& type)
{
    return CodeOf(kTypes, name, type);
}

bool KindFromName(const QString& name, FilterKind& kind)
{
    return CodeOf(kKinds, name, kind);
}

// The pointer is to a string literal and stays valid for the whole run; the caller must not free
// it. A code without a row in the table gives "unknown", never null.
const char* KindName(FilterKind kind)
{
    for (const NamedCode<FilterKind>& entry : kKinds)
        if (entry.code == kind)
            return entry.name;
    return "unknown";
}

int UnknownTypeError(const CommandParser& command, const QString& name)
{
    return command.UsageError(
        QStringLiteral("--type: '%1' is not one of low-pass, high-pass, band-pass, band-stop")
            .arg(name));
}

int UnknownKindError(const CommandParser& command, const QString& name)
{
    // Both texts go into one arg call, which replaces the markers in a single pass. With two
    // chained calls, a name typed as "%2" would itself be replaced by the list.
    return command.UsageError(
        QStringLiteral("--kind: '%1' is not one of %2").arg(name, QLatin1String(kKindList)));
}

bool BesselNormFromName(const QString& name, BesselNorm& norm)
{
    // The names are taken from BesselNormName instead of a second table, so reading and printing a
    // norm cannot drift apart.
    for (BesselNorm candidate : { kBesselMag, kBesselPhase, kBesselDelay })
        if (name == QLatin1String(BesselNormName(candidate))) {
            norm = candidate;
            return true;
        }
    return false;
}

bool ReadBesselNorm(CommandParser& command, FilterKind kind, BesselNorm& norm, int& status)
{
    // The default is stored before any test, so the caller gets a defined norm for every kind,
    // also when the option is absent.
    norm = kBesselMag;
    const QString option = QStringLiteral("bessel-norm");
    if (!command.Parser().isSet(option))
        return true;
    const QString name = command.Parser().value(option);
    // The kind is tested before the name, so with --kind butterworth even the valid "--bessel-norm
    // mag" is refused, and the message speaks of the kind.
    if (kind != kBessel) {
        status = command.UsageError(QStringLiteral("--bessel-norm goes with --kind bessel"));
        return false;
    }
    if (!BesselNormFromName(name, norm)) {
        status = command.UsageError(
            QStringLiteral("--bessel-norm: '%1' is not one of mag, phase, delay").arg(name));
        return false;
    }
    return true;
}

QCommandLineOption BesselNormOption()
{
    return { QStringLiteral("bessel-norm"),
        QStringLiteral("Bessel corner: mag (3 dB down at fc, the default), phase (the phase of a "
                       "Butterworth filter of the same order at fc) or delay (group delay "
                       "1/(2 pi fc) s at 0 Hz in the analog prototype)."),
        QStringLiteral("norm") };
}

bool CheckChebyshev2Attenuation(
    CommandParser& command, FilterKind kind, double attenuation, int& status)
{
    // The sign does not matter: 40 and -40 both pass, while 0 and 120.5 are refused. A NaN is
    // refused too, because its comparison with 120 is false.
    if (kind != kChebyshev2 || (attenuation != 0.0 && std::fabs(attenuation) <= 120.0))
        return true;
    // The message quotes the option's text as typed, not the number read from it.
    status = command.UsageError(
        QStringLiteral("--attenuation: '%1' is outside the range of chebyshev2: the attenuation "
                       "reached at the corner must satisfy 0 < |attenuation| <= 120 dB")
            .arg(command.Parser().value(QStringLiteral("attenuation"))));
    return false;
}

QList<QCommandLineOption> StopEdgeOptions()
{
    return {
        { QStringLiteral("stop1"),
            QStringLiteral("Stop-band edge in Hz: above fc1 (low-pass), below it (high-pass), "
                           "below fc1 (band-pass) or between fc1 and fc2 (band-stop)."),
            QStringLiteral("hz") },
        { QStringLiteral("stop2"),
            QStringLiteral("Second stop-band edge in Hz (band types): above fc2 (band-pass), or "
                           "above stop1 and below fc2 (band-stop)."),
            QStringLiteral("hz") },
    };
}

QList<QCommandLineOption> RequirementEdgeOptions()
{
    QList<QCommandLineOption> options {
        { QStringLiteral("type"),
            QStringLiteral("Response shape: low-pass, high-pass, band-pass or band-stop."),
            QStringLiteral("type") },
        { QStringLiteral("fc1"),
            QStringLiteral("Pass-band edge in Hz; the lower band edge of the band types."),
            QStringLiteral("hz") },
        { QStringLiteral("fc2"),
            QStringLiteral("Upper band edge in Hz (band-pass and band-stop only)."),
            QStringLiteral("hz") },
    };
    // The stop edges come from the shared list, so their names and help texts are the same
    // wherever they are offered.
    options.append(StopEdgeOptions());
    return options;
}

bool ReadRequirementEdges(
    CommandParser& command, FilterSpec& request, double& stop1, double& stop2, int& status)
{
    const QCommandLineParser& parser = command.Parser();
    // The type is asked for before fc1, so when both are missing the message names --type.
    for (const char* required : { "type", "fc1" })
        if (!parser.isSet(QString::fromLatin1(required))) {
            status
                = command.UsageError(QStringLiteral("missing --%1").arg(QLatin1String(required)));
            return false;
        }
    const QString typeName = parser.value(QStringLiteral("type"));
    if (!TypeFromName(typeName, request.type)) {
        status = UnknownTypeError(command, typeName);
        return false;
    }
    // The type has to be known before the other edges are looked at, since it decides whether fc2
    // and stop2 are required.
    const bool band = IsBandType(request.type);
    if (band && !parser.isSet(QStringLiteral("fc2"))) {
        status = command.UsageError(QStringLiteral("missing --fc2 (band-pass and band-stop)"));
        return false;
    }
    // The chain stops at the first reader that fails, so status belongs to that option. Edges read
    // before it are already stored, so the caller must not use the outputs after false. For
    // low-pass and high-pass, fc2 is not read and request.fc2 keeps its value.
    return command.ReadNumber("fc1", request.fc1, status)
        && (!band || command.ReadNumber("fc2", request.fc2, status))
        && ReadStopEdges(command, request.type, stop1, stop2, status);
}

// Checks that the edges are present and numeric, not where they lie relative to fc1 and fc2.
bool ReadStopEdges(
    CommandParser& command, FilterType type, double& stop1, double& stop2, int& status)
{
    const QCommandLineParser& parser = command.Parser();
    if (!parser.isSet(QStringLiteral("stop1"))) {
        status = command.UsageError(QStringLiteral("missing --stop1"));
        return false;
    }
    const bool band = type == kBandPass || type == kBandStop;
    if (band && !parser.isSet(QStringLiteral("stop2"))) {
        status = command.UsageError(QStringLiteral("missing --stop2 (band-pass and band-stop)"));
        return false;
    }
    // A one-edge type leaves stop2 as the caller set it.
    return command.ReadNumber("stop1", stop1, status)
        && (!band || command.ReadNumber("stop2", stop2, status));
}

int ReportSearch(const CommandParser& command, const OrderSearch& search, bool nameKinds)
{
    // An invalid requirement is reported first and alone; the orders are not looked at in that
    // case.
    if (search.check.error != RequirementError::kNone)
        return command.UsageError(QString::fromStdString(search.check.message));
    if (search.allFound)
        return kExitSuccess;
    StderrMessages messages;
    for (const MinimumOrder& m : search.orders) {
        // Kinds that have an order are passed over in silence here. If two of five kinds have
        // none, two lines appear and the status is kExitFailure despite the three that were found.
        if (m.outcome == OrderOutcome::kFound)
            continue;
        const std::string line
            = nameKinds ? std::string(KindName(m.kind)) + ": " + m.message : m.message;
        messages.ShowMessage(line.c_str());
    }
    return kExitFailure;
}
