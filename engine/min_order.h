// SPDX-License-Identifier: MIT
// Minimum order of a Butterworth, Chebyshev, Cauer, Chebyshev II or Bessel design that meets a
// pass-band and stop-band requirement: a closed-form estimate from the pre-warped edges,
// confirmed by designing (Bessel, which has no closed form: every order designed from 1 up).
#pragma once

#include "engine/filter_types.h"

#include <array>
#include <optional>
#include <string>

// The highest order the engine designs, and so the highest a search reports.
inline constexpr int kMaxSearchOrder = kMaxOrder;

// A requirement on the response. Frequencies in Hz, ripple and attenuation in dB.
// fc1 (and fc2) keep the meaning they have in a design of the kind: the 3 dB point of a
// Butterworth design (and of a Bessel design, normalised 'mag'), the edge of the ripple band of
// a Chebyshev or Cauer design. A Chebyshev II design has its corner at the stop edge, where it
// reaches the attenuation: there fc1 (and fc2) are the pass-band edges, where the design may lose
// at most the ripple, and its design puts the corner(s) at stop1 (and stop2).
//   Low Pass:  pass band [0, fc1], stop band [stop1, fs/2], stop1 > fc1.
//   High Pass: pass band [fc1, fs/2], stop band [0, stop1], stop1 < fc1.
//   Band Pass: pass band [fc1, fc2], stop bands [0, stop1] and [stop2, fs/2],
//              stop1 < fc1 < fc2 < stop2.
//   Band Stop: pass bands [0, fc1] and [fc2, fs/2], stop band [stop1, stop2],
//              fc1 < stop1 < stop2 < fc2.
// fc2 and stop2 belong to the band types; the one-edge types ignore them.
struct OrderRequirement
{
    FilterType type;
    double fs;
    double fc1;
    std::optional<double> fc2;
    double stop1;
    std::optional<double> stop2;
    double ripple; // largest pass-band ripple (Chebyshev II: loss); not used by Butterworth, Bessel
    double attenuation; // least stop-band attenuation, relative to the pass-band maximum
};

// Why a requirement cannot be searched. Every value but kNone comes with a message that names
// the value and the limit it breaks.
enum class RequirementError
{
    kNone,
    kUnknownType, // type is not Low Pass, High Pass, Band Pass or Band Stop
    kUnknownKind, // kind is not Butterworth, Chebyshev, Cauer, Chebyshev II or Bessel
    kBandEdgeMissing, // a band type without fc2 or stop2
    kNotFinite, // a value that is NaN or infinite
    kSamplingFrequency, // fs not above 0 Hz, or not below 1e10 Hz (no design is made there)
    kNegative, // a frequency, the ripple or the attenuation below 0
    kEdgeAtZero, // a frequency edge at 0 Hz
    kEdgeAtNyquist, // a frequency edge at or above fs/2
    kBandEdgesReversed, // fc2 not above fc1
    kStopEdgeWrongSide, // Low Pass: stop1 not above fc1; High Pass: stop1 not below fc1
    kStopEdgesNotEnclosing, // Band Pass: stop1 not below fc1, or stop2 not above fc2
    kStopEdgesNotInside, // Band Stop: stop edges not within (fc1, fc2), or stop2 not above stop1
    kRippleRange, // Chebyshev, Cauer, Chebyshev II: ripple not in (0, 3] dB
    kAttenuationRange, // attenuation 0 dB; Cauer, Chebyshev II: above 120 dB, the most a design
                       // takes
    kAttenuationNotAboveRipple, // Chebyshev, Cauer, Chebyshev II: attenuation not above the ripple
};

struct RequirementCheck
{
    RequirementError error = RequirementError::kNone;
    std::string message; // empty for kNone
};

// Checks the requirement for a search of the given kind (the ripple only matters to Chebyshev,
// Cauer and Chebyshev II, the 120 dB limit only to Cauer and Chebyshev II). The first failing
// check is reported; its message shows each value as given ("3.0000001", not "3").
RequirementCheck CheckOrderRequirement(const OrderRequirement& requirement, FilterKind kind);

enum class OrderOutcome
{
    kFound, // order is the smallest in 1..16 whose design meets the requirement
    kAboveMaximum, // the closed form needs more than 16 and the order-16 design falls short
    kNotConfirmed, // the closed form needs 16 or fewer, yet no design up to order 16 meets it
    kInvalid, // the requirement failed CheckOrderRequirement; see check
};

struct MinimumOrder
{
    FilterKind kind;
    OrderOutcome outcome;
    RequirementCheck check;
    // kFound: the order, 1..16. Otherwise 0.
    int order;
    // The closed form's order: the exact order of the classical formula rounded up (at least 1).
    // 0 when it cannot be computed: an invalid requirement, or a transition so narrow that the
    // order is not a finite number that an int holds.
    int estimatedOrder;
    // Attenuation in dB, relative to the pass-band maximum, that the design has at the stop edge
    // (the smaller of the two for the band types): of the found order, or of order 16 when none
    // is found. NaN when the requirement is invalid or that design could not be made.
    double attenuationAtStopDb;
    // Empty for kFound; otherwise one line for the user, for example
    // "no order up to 16 meets the requirement: the closed form needs order 23".
    std::string message;
};

// The smallest order of the kind that meets the requirement, found as follows: the closed form
// from the pre-warped edges gives the estimate (Butterworth: A dB at the stop edge with 3 dB at
// fc; Chebyshev and Chebyshev II: the Chebyshev polynomial; Cauer: the degree equation of the
// elliptic filter). The design of that order is measured against the requirement; while it falls
// short the order steps up, and while the order below also meets the requirement (rounding of the
// closed form at a boundary) it steps down. Bessel has no closed form: orders 1, 2, ... are
// designed ('mag' normalisation, 3 dB down at fc) until one meets the requirement. At most 16
// designs, never a loop without bound. A band type of order N has N sections (2N poles).
// The measurement allows, beyond the limits, the rounding bound of the coefficients (see
// RequirementMeasure), so that a corner near 0 Hz or Nyquist gets the order that holds there
// as far as double coefficients can hold anything.
MinimumOrder FindMinimumOrder(const OrderRequirement& requirement, FilterKind kind);

// Whether FindMinimumOrder searches the kind: every kind the engine designs.
bool HasMinimumOrderSearch(int kind);

// FindMinimumOrder for Butterworth, Chebyshev and Cauer, in this order.
std::array<MinimumOrder, 3> FindMinimumOrders(const OrderRequirement& requirement);

// The design request that the search designs for the given kind and order: the type, fs, fc1,
// fc2 (band types), ripple and attenuation of the requirement, coefCapacity kMaxRoots, Bessel's
// 'mag' normalisation. A Cauer design puts its stop-band edge where the order, ripple and
// attenuation allow, so designing the found order again needs the same ripple and attenuation.
// A Chebyshev II request takes stop1 (and stop2) as its corners.
FilterSpec MinimumOrderSpec(const OrderRequirement& requirement, FilterKind kind, int order);
