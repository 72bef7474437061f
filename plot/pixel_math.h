// SPDX-License-Identifier: MIT
// Conversions of real values to pixel coordinates and table indices that never overflow.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// Truncates toward zero into the int range: NaN gives 0, values beyond the range give
// INT_MIN or INT_MAX. Every real-to-integer conversion of the plotter goes through here.
inline int SaturateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

// Rounds halves away from zero, then saturates.
inline int RoundToInt(double v)
{
    return SaturateToInt(std::round(v));
}

// Narrows a 64-bit pixel sum back into the int range.
inline int ClampToInt(int64_t v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// The index of a table entry given as a real quotient, or -1 when the quotient is not a
// valid index below count (negative, NaN, or at/after count). The comparison is made on the
// real value, before any conversion to an integer.
inline int TableIndex(double q, int32_t count)
{
    if (!(q >= 0.0) || !(q < static_cast<double>(count)))
        return -1;
    return static_cast<int>(q);
}
