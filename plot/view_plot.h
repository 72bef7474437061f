// SPDX-License-Identifier: MIT
// The vertical axis and the texts of the frequency picture's phase and group-delay views, and
// the output-axis label of the impulse and step responses.
#pragma once

#include "analysis/frequency_views.h"
#include "workflow/filter_state.h"
#include "workflow/views.h"

#include <string>

// A vertical axis over the major rows of a picture: the label of major row k (k = 0 at the
// horizontal axis) is (first + k) * step, the top one at k = rows.
struct ViewAxis
{
    double first = 0; // index of the bottom label in steps (a whole number)
    double step = 1; // value between two major rows (degrees or samples)
    int rows = 1; // major rows above the horizontal axis, at least 1

    double Bottom() const { return first * step; }
    double Top() const { return (first + rows) * step; }
    double Label(int k) const { return (first + k) * step; }
};

// The axis that holds lowest .. highest in rows major rows with the smallest step of the ladder
// (1, 2, 5 times a power of ten; for degrees from 10 on: 10, 15, 30, 45, 90, then doubling 180,
// 360, 720 ...), the unused rows shared below and above. A range narrower than
// max(0.01, 1e-6 |largest|) is widened about its middle to that span, so that a constant delay
// does not magnify its rounding. Values that are not finite or beyond 1e300 in magnitude give
// steps of 1 about 0.
ViewAxis ChooseViewAxis(double lowest, double highest, int rows, FrequencyView view);

// The unit shown at the top of the vertical axis: "deg" or "samples" ("" for the magnitude).
const char* ViewUnit(FrequencyView view);

// The readout of a view's value at the marker: "%0.2f deg" of the phase; "%0.2f samples
// (%.4g ms)" of the group delay, the milliseconds at the sampling frequency fs (the samples alone
// when fs is not positive); "undefined" when the value is undefined or not finite. Values of
// 1e9 and more in magnitude are written with "%.6g" instead of "%0.2f".
std::string ViewReadout(FrequencyView view, ViewValue value, double fs);

// The output axis' label of an impulse or step response scaled by scale (the value at the ends
// of the axis, 1, 2 or 5 times a power of ten): "%g" from 0.01 up to 10000, else one digit and
// the exponent ("2e-3", "5e4"), so that "+" or "-" and the label fit left of the axis.
std::string OwnScaleLabel(double scale);
