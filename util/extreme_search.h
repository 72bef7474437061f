// SPDX-License-Identifier: MIT
// The maximum of a function of one variable around a local peak, by golden-section search: the
// refinement that turns the best point of a grid into the extreme itself.
#pragma once

#include <algorithm>

struct RefinedMaximum
{
    double value; // the largest value found
    double where; // its abscissa
};

// Golden-section search for the maximum of f on [lo, hi], an interval that holds one local peak
// (two grid steps around a grid point not below its neighbours). Each step keeps the part of the
// interval beside the larger of the two inner points and shrinks it by the golden ratio
// (sqrt(5) - 1) / 2; the search ends when the interval is no wider than tolerance or after
// maxSteps steps. Values that are NaN never win a comparison, so a NaN inner point is left
// behind. Returns the larger inner value at the end and its abscissa.
template <typename F>
RefinedMaximum RefineMaximum(F&& f, double lo, double hi, double tolerance, int maxSteps)
{
    constexpr double kGolden = 0.6180339887498949;
    double c = hi - kGolden * (hi - lo);
    double d = lo + kGolden * (hi - lo);
    double fc = f(c);
    double fd = f(d);
    for (int step = 0; step < maxSteps && hi - lo > tolerance; ++step) {
        if (fc >= fd) {
            hi = d;
            d = c;
            fd = fc;
            c = hi - kGolden * (hi - lo);
            fc = f(c);
        } else {
            lo = c;
            c = d;
            fc = fd;
            d = lo + kGolden * (hi - lo);
            fd = f(d);
        }
    }
    return fc >= fd ? RefinedMaximum { fc, c } : RefinedMaximum { fd, d };
}
