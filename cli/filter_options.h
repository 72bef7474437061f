// SPDX-License-Identifier: MIT
// The options that name a filter on orvane-cli's command line: the type and kind names, and the
// stop-band edges of a minimum-order search ('order', and 'design --order auto').
#pragma once

#include "cli/cli_support.h"
#include "engine/filter_types.h"
#include "workflow/minimum_order.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

// "low-pass", "high-pass", "band-pass", "band-stop" to the type code; false for any other name.
bool TypeFromName(const QString& name, FilterType& type);
// "butterworth", "chebyshev", "elliptic", "chebyshev2", "bessel" to the kind code; false for any
// other name.
bool KindFromName(const QString& name, FilterKind& kind);
// The name of a kind on the command line ("elliptic" for Cauer).
const char* KindName(FilterKind kind);

// The usage errors of a --type or --kind value that names nothing (kExitUsage).
int UnknownTypeError(const CommandParser& command, const QString& name);
int UnknownKindError(const CommandParser& command, const QString& name);

// "mag", "phase", "delay" to the Bessel normalisation; false for any other name.
bool BesselNormFromName(const QString& name, BesselNorm& norm);
// --bessel-norm with its help text.
QCommandLineOption BesselNormOption();
// Reads --bessel-norm (default mag). False with status set (kExitUsage) for a name that is not
// one of the three, or for the option given with a kind other than Bessel.
bool ReadBesselNorm(CommandParser& command, FilterKind kind, BesselNorm& norm, int& status);
// Chebyshev II reaches its attenuation at the corner: 0 dB gives no filter. False with status
// set (kExitUsage, naming the value and the range) unless 0 < |attenuation| <= 120 dB; true for
// every other kind.
bool CheckChebyshev2Attenuation(
    CommandParser& command, FilterKind kind, double attenuation, int& status);

// --stop1 and --stop2 with their help texts.
QList<QCommandLineOption> StopEdgeOptions();

// --type, --fc1, --fc2, --stop1 and --stop2 of a pass-band and stop-band requirement ('order' and
// 'check'): fc1 and fc2 are the pass-band edges.
QList<QCommandLineOption> RequirementEdgeOptions();

// Reads the options of RequirementEdgeOptions into request.type, request.fc1, request.fc2 (band
// types) and the stop edges. False with status set (kExitUsage) for a missing option, an unknown
// type or a value that is not a number.
bool ReadRequirementEdges(
    CommandParser& command, FilterSpec& request, double& stop1, double& stop2, int& status);

// Reads --stop1 and, for the band types, --stop2 as strict numbers. Returns false with status set
// (kExitUsage) when one is missing or not a number. A one-edge type ignores --stop2.
bool ReadStopEdges(
    CommandParser& command, FilterType type, double& stop1, double& stop2, int& status);

// The exit status of a search: kExitUsage after the first invalid kind's message as a usage
// error, kExitFailure after one line on standard error per kind that has no order up to 16
// (its message, after its name when kinds were named), kExitSuccess when every kind has one.
int ReportSearch(const CommandParser& command, const OrderSearch& search, bool nameKinds);
