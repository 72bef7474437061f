// SPDX-License-Identifier: MIT
// The design request as the parameter panel corrects it: the silent corrections of each value,
// the upper band edge a band type needs, and the texts the panel's fields show.
#pragma once

#include "engine/filter_types.h"

#include <string>
#include <vector>

// Defaults of the values a kind does not use, as the preferences give them.
inline constexpr double kDefaultRipple = 0.1;
inline constexpr double kDefaultAttenuation = 60.0;

// The order field: a value below 1 (or not a number) gives 1, above 16 gives 16, anything else
// is truncated toward zero.
int CorrectOrder(double value);
// The order field's text read with "%lf" (leading blanks skipped); a text without a number
// gives 1.
int OrderFromText(const char* text);
// A corner-frequency field: never negative, at most fs/2 when fs is above 0. A value that is
// not a number stays as it is (validation refuses it).
double CorrectCorner(double hz, double fs);
// The ripple field: |ripple| limited to 3 dB.
double CorrectRipple(double db);
// The attenuation field: limited to -120 .. 120 dB; a value that is not a number gives 0.
double CorrectAttenuation(double db);

// Every correction above applied to a request as its fields would read it: the order, the
// sampling frequency (a value that is not finite reads as 0), both corners (fc2 only for the
// band types), the ripple and the attenuation; coefCapacity set to the record's 36. Chebyshev
// II, which reaches its attenuation at the corner, takes the default attenuation for 0 dB; a
// Bessel normalisation that is not one of the three becomes kBesselMag.
void CorrectRequest(FilterSpec& spec);

// One value the panel's corrections changed: the request's field ("order", "fs", "fc1", "fc2",
// "ripple" or "attenuation"), the value given, the value used and the rule, e.g. "at most fs/2".
struct RequestCorrection
{
    const char* field;
    double given;
    double used;
    const char* rule;
};

// The values CorrectRequest changes in read, in the order of the fields; empty when it changes
// nothing. Values the request's kind and type do not use are corrected and listed too.
std::vector<RequestCorrection> CorrectionsOf(const FilterSpec& read);

// The request stored in the preferences, taken as any request: a value that is unusable on its
// own falls back to its default (fs 48000 Hz; fc1 1000 Hz and fc2 2000 Hz, or a quarter and a
// half of Nyquist when those do not fit; ripple 0.1 dB; attenuation 60 dB), and a request that
// validation still refuses falls back to the defaults as a whole. changed tells whether
// anything was replaced (the preferences are then written again).
FilterSpec UsableStoredRequest(const FilterSpec& stored, bool& changed);

// The upper band edge when the type becomes a band type: an edge not above the lower one is
// replaced by the remembered upper edge when that lies above the lower one, else by half the
// distance from the lower edge to Nyquist; an edge above Nyquist becomes Nyquist. h is half the
// sampling frequency. Returns f2 itself when nothing needs correcting.
double UpperEdgeForBand(double f1, double f2, double rememberedF2, double h);

// The panel's texts: "%g Hz" and "%g dB".
std::string HzText(double hz);
std::string DbText(double db);
