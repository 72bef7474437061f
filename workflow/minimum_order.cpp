// SPDX-License-Identifier: MIT
// The minimum order of a requirement for the window's dialog and orvane-cli.
#include "workflow/minimum_order.h"

#include "engine/cauer_edges.h"
#include "util/cformat.h"

#include <algorithm>
#include <cmath>

namespace {

// The six significant digits of "%g".
double AsShown(double x)
{
    // Going through the text and back yields the very double that a reader of the shown text
    // parses.
    return StrtodC(FormatC("%g", x).c_str(), nullptr);
}

// x as "%g" shows it, moved by one unit of its sixth significant digit when the shown value lies
// on the wrong side of x (upward: below x; downward: above it).
double RoundShown(double x, bool upward)
{
    // Zero and non-finite values have no sixth digit to move, so they pass unchanged.
    if (!std::isfinite(x) || x == 0)
        return x;
    double shown = AsShown(x);
    const bool wrongSide = upward ? shown < x : shown > x;
    if (wrongSide) {
        // The floored logarithm is the exponent of the leading digit, and five less is that of the
        // sixth. For x = 1234.564 upward, "%g" gives 1234.56, which is below x; the unit is 10^(3
        // - 5) = 0.01 and the result 1234.57.
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 5);
        // The second pass through the text drops the binary residue of the addition, so the result
        // again equals its own shown text.
        shown = AsShown(upward ? shown + unit : shown - unit);
    }
    return shown;
}

} // namespace

const std::vector<FilterKind>& OrderSearchKinds()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<FilterKind> kinds
        = { kButterworth, kChebyshev, kCauer, kChebyshev2, kBessel };
    return kinds;
}

OrderRequirement RequirementOfRequest(
    const FilterSpec& request, double stop1, double stop2, double attenuation)
{
    // For a Low Pass or High Pass stop2 stays empty, which RequestForOrder tests before it reads
    // the value.
    OrderRequirement r {};
    r.type = request.type;
    r.fs = request.fs;
    r.fc1 = request.fc1;
    r.stop1 = stop1;
    if (IsBandType(request.type)) {
        r.fc2 = request.fc2;
        r.stop2 = stop2;
    }
    r.ripple = request.ripple;
    r.attenuation = attenuation;
    return r;
}

OrderSearch SearchMinimumOrders(
    const OrderRequirement& requirement, const std::vector<FilterKind>& kinds)
{
    // An empty list starts as not found, since the loop can only clear allFound.
    OrderSearch search { {}, {}, !kinds.empty() };
    for (FilterKind kind : kinds) {
        // The reference holds only until the next emplace_back may move the elements, so it is not
        // kept beyond this pass.
        const MinimumOrder& m = search.orders.emplace_back(FindMinimumOrder(requirement, kind));
        if (m.outcome == OrderOutcome::kInvalid && search.check.error == RequirementError::kNone)
            search.check = m.check;
        if (m.outcome != OrderOutcome::kFound)
            search.allFound = false;
    }
    return search;
}

OrderPrefill PrefillOrderRequirement(const FilterSpec& request)
{
    OrderPrefill prefill {};
    const double f1 = request.fc1;
    const double f2 = request.fc2;
    CauerStopEdges edges {};
    // The edges are read below only when this is true; a Cauer request without them falls back to
    // the factor.
    const bool cauer = request.kind == kCauer && FindCauerStopEdges(request, edges);
    switch (request.type) {
    case kLowPass:
        prefill.stop1 = RoundShown(cauer ? edges.lower : f1 * kStopEdgeFactor, true);
        break;
    case kHighPass:
        prefill.stop1 = RoundShown(cauer ? edges.lower : f1 / kStopEdgeFactor, false);
        break;
    case kBandPass:
        prefill.stop1 = RoundShown(cauer ? edges.lower : f1 / kStopEdgeFactor, false);
        prefill.stop2 = RoundShown(cauer ? edges.upper : f2 * kStopEdgeFactor, true);
        break;
    case kBandStop: {
        // Inside the band both edges move toward the centre; the fourth root of fc2 / fc1 keeps
        // them apart by half the band's width on a logarithmic scale.
        const double factor = f1 > 0 && f2 > f1
            ? std::min(kStopEdgeFactor, std::sqrt(std::sqrt(f2 / f1)))
            : kStopEdgeFactor;
        // With corners 1000 and 1200 Hz the factor is 1.2^(1/4), about 1.04664, giving 1046.64 and
        // 1146.53 Hz; 1.5 would cross them at 1500 and 800 Hz. The root is the smaller one while
        // fc2 / fc1 is below 1.5^4 = 5.0625.
        prefill.stop1 = RoundShown(cauer ? edges.lower : f1 * factor, true);
        prefill.stop2 = RoundShown(cauer ? edges.upper : f2 / factor, false);
        break;
    }
    default:
        break;
    }
    // An attenuation of 59.99999 would show as 60, more than the request has, so it becomes
    // 59.9999.
    prefill.attenuation = RoundShown(std::fabs(request.attenuation), false);
    return prefill;
}

FilterSpec RequestForOrder(
    const FilterSpec& request, const OrderRequirement& requirement, FilterKind kind, int order)
{
    // Type, fs and corners come from request, so the requirement must have been built from the
    // same one for the design to match the search.
    FilterSpec spec = request;
    spec.kind = kind;
    spec.order = order;
    if (kind == kChebyshev || kind == kCauer)
        spec.ripple = requirement.ripple;
    if (kind == kCauer || kind == kChebyshev2)
        spec.attenuation = requirement.attenuation;
    if (kind == kChebyshev2) {
        spec.fc1 = requirement.stop1;
        if (IsBandType(request.type) && requirement.stop2)
            spec.fc2 = *requirement.stop2;
    }
    if (kind == kBessel)
        spec.besselNorm = kBesselMag;
    return spec;
}

std::string OrderRequestNote(const FilterSpec& designed)
{
    if (designed.kind != kChebyshev2)
        return {};
    // Without a band type fc2 is still the original request's value, not a stop edge, so it is
    // left out of the note.
    if (IsBandType(designed.type))
        return "Chebyshev II: the corners are placed at the stop edges, fc1 = "
            + ShortestC(designed.fc1) + " Hz and fc2 = " + ShortestC(designed.fc2) + " Hz";
    return "Chebyshev II: the corner is placed at the stop edge, fc1 = " + ShortestC(designed.fc1)
        + " Hz";
}
