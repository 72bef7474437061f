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

// Whether the minimum-order search knows the kind: Butterworth, Chebyshev and Cauer.
inline bool HasOrderSearch(FilterKind kind)
{
    return kind == kButterworth || kind == kChebyshev || kind == kCauer;
}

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

// Reads --stop1 and, for the band types, --stop2 as strict numbers. Returns false with status set
// (kExitUsage) when one is missing or not a number. A one-edge type ignores --stop2.
bool ReadStopEdges(
    CommandParser& command, FilterType type, double& stop1, double& stop2, int& status);

// The exit status of a search: kExitUsage after the first invalid kind's message as a usage
// error, kExitFailure after one line on standard error per kind that has no order up to 16
// (its message, after its name when kinds were named), kExitSuccess when every kind has one.
int ReportSearch(const CommandParser& command, const OrderSearch& search, bool nameKinds);
