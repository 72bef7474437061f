// SPDX-License-Identifier: MIT
// Filter names and stop-band options of orvane-cli.
#include "cli/filter_options.h"

#include <string>

namespace {

template <typename Code> struct NamedCode
{
    const char* name;
    Code code;
};

const NamedCode<FilterType> kTypes[] = { { "low-pass", kLowPass }, { "high-pass", kHighPass },
    { "band-pass", kBandPass }, { "band-stop", kBandStop } };
const NamedCode<FilterKind> kKinds[]
    = { { "butterworth", kButterworth }, { "chebyshev", kChebyshev }, { "elliptic", kCauer } };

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
    return command.UsageError(
        QStringLiteral("--kind: '%1' is not one of butterworth, chebyshev, elliptic").arg(name));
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
    return command.ReadNumber("stop1", stop1, status)
        && (!band || command.ReadNumber("stop2", stop2, status));
}

int ReportSearch(const CommandParser& command, const OrderSearch& search, bool nameKinds)
{
    if (search.check.error != RequirementError::kNone)
        return command.UsageError(QString::fromStdString(search.check.message));
    if (search.allFound)
        return kExitSuccess;
    StderrMessages messages;
    for (const MinimumOrder& m : search.orders) {
        if (m.outcome == OrderOutcome::kFound)
            continue;
        const std::string line
            = nameKinds ? std::string(KindName(m.kind)) + ": " + m.message : m.message;
        messages.ShowMessage(line.c_str());
    }
    return kExitFailure;
}
