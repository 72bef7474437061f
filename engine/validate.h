// SPDX-License-Identifier: MIT
// Validation of a design request, with the corrections it makes in place.
#pragma once

#include "engine/filter_types.h"

// The reports write a sampling frequency with "%g" (six digits) and take it back only below
// 1e10 Hz: from this value up the text reads "1e+10". A sampling frequency the program holds
// (designed, or analysed) lies above 0 Hz and below it.
inline constexpr double kWritableSamplingFrequency = 9999995000.0;

// The first check a refused request failed, in the order ValidateFilterSpec makes them.
enum class SpecProblem
{
    kNone,
    kNotFinite, // fs, fc1, ripple or attenuation is not a finite number
    kUnknownKind, // also a Bessel request with an unknown normalisation
    kOrderAbove16,
    kFsNotPositive, // fs not above 0 Hz, or not below 1e10 Hz
    kFc1OutsideRange, // fc1 outside 0 .. fs/2
    kFc2OutsideRange, // a band type's fc2 outside 0 .. fs/2
    kLowPassAtZero, // a Low Pass corner of 0 Hz
    kHighPassAtNyquist, // a High Pass corner at fs/2
    kBandEdgesEqual,
    kUnknownType
};

// What ValidateFilterSpec found.
struct SpecValidation
{
    bool valid; // the request can be designed
    bool edgesExchanged; // the band edges were given in decreasing order and have been exchanged
    SpecProblem problem = SpecProblem::kNone; // why a request was refused
    explicit operator bool() const { return valid; }
};

// Decides whether the request can be designed. Rejects an unknown kind or type, an order above
// 16, a sampling frequency that is not above 0 and below 1e10 Hz as the reports write it (below
// kWritableSamplingFrequency), a corner frequency outside
// [0, fs/2] (fc1 > 0 for Low Pass, fc1 < fs/2 for High Pass, fc1 != fc2 for the band types) and
// a ripple or attenuation that is not a finite number. Corrects in place: fc2 outside [0, fs/2]
// becomes 0 for Low Pass and High Pass; band edges given in decreasing order are exchanged (the
// result says so, so that a view can show the new values); ripple becomes |ripple| limited to
// 3 dB, attenuation |attenuation| limited to 120 dB. An order below 1 passes; DesignFilter
// rejects it.
SpecValidation ValidateFilterSpec(FilterSpec& spec);
