// SPDX-License-Identifier: MIT
// The minimum order of a requirement as both front ends ask for it: the requirement built from a
// request and its stop edges, the search for the kinds asked for, the first values of the
// window's dialog, and the request that designs a found order.
#pragma once

#include "engine/filter_types.h"
#include "engine/min_order.h"

#include <string>
#include <vector>

// The stop edges that a dialog starts from when the design gives none lie this factor beyond the
// corners (1.5 fc1 above a Low Pass, fc1 / 1.5 below a High Pass).
inline constexpr double kStopEdgeFactor = 1.5;

// The kinds a search of every kind covers, in the order the dialog's rows and the order command's
// lines show them: Butterworth, Chebyshev, Cauer, Chebyshev II, Bessel.
const std::vector<FilterKind>& OrderSearchKinds();

// The requirement of a request: its type, fs, fc1, fc2 (band types) and ripple, with the stop
// edges and the attenuation asked for (stop2 only for the band types). The values are taken as
// they are, without the panel's corrections: CheckOrderRequirement judges them.
OrderRequirement RequirementOfRequest(
    const FilterSpec& request, double stop1, double stop2, double attenuation);

// The searches of the kinds asked for, in that order, and what they add up to.
struct OrderSearch
{
    std::vector<MinimumOrder> orders;
    // The first invalid kind's check (the kinds check the same edges, but the ripple only matters
    // to Chebyshev, Cauer and Chebyshev II and the 120 dB limit only to Cauer and Chebyshev II);
    // kNone when every kind is valid.
    RequirementCheck check;
    // Every kind asked for has its order (at most 16). False when check fails or a kind needs
    // more than 16 (its message says what is known of the order it needs).
    bool allFound;
};

// FindMinimumOrder for each kind asked for. A kind whose check fails costs no design; the others
// are searched all the same, so that a view can show what the valid kinds need.
OrderSearch SearchMinimumOrders(
    const OrderRequirement& requirement, const std::vector<FilterKind>& kinds);

// The first values of the dialog for the request's type, fs and corners.
struct OrderPrefill
{
    double stop1; // Hz
    double stop2; // Hz; band types only, 0 otherwise
    double attenuation; // dB, above 0 for a request whose attenuation is not 0
};

// Stop edges and attenuation to start from. A Cauer request that the engine can design starts
// from the edges its design reaches (FindCauerStopEdges); any other request from the corners
// moved by kStopEdgeFactor: above fc1 for a Low Pass, below it for a High Pass, outside [fc1, fc2]
// for a Band Pass, inside it for a Band Stop (there by the fourth root of fc2 / fc1 when that is
// smaller, so that the stop edges keep their order in a narrow band). The attenuation is the
// request's, without its sign. Edges are rounded into the stop band to the six significant digits
// that a "%g Hz" text shows, so that the text read back lies where the design meets the
// attenuation; the attenuation is rounded down to the digits of "%g dB" for the same reason.
OrderPrefill PrefillOrderRequirement(const FilterSpec& request);

// The request that designs order of kind for the requirement: request with the kind and the
// order; Chebyshev and Cauer take the requirement's ripple, Cauer its attenuation (a Cauer design
// puts its stop edge where order, ripple and attenuation allow); Chebyshev II takes the
// attenuation and its corners at the stop edges (stop1, and stop2 for the band types); Bessel the
// 'mag' normalisation. The design of this request is the one the search measured.
FilterSpec RequestForOrder(
    const FilterSpec& request, const OrderRequirement& requirement, FilterKind kind, int order);

// What a user must be told about the request RequestForOrder made, beyond its order: for
// Chebyshev II that its corners are the stop edges ("Chebyshev II: the corner is placed at the
// stop edge, fc1 = 1500 Hz"); empty for the other kinds, whose corners are the pass-band edges.
std::string OrderRequestNote(const FilterSpec& designed);
