// SPDX-License-Identifier: MIT
// Conversions of real values to int that never overflow: NaN and values beyond the range give
// a defined result instead of undefined behaviour.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// Truncates toward zero into the int range: NaN gives 0, values beyond the range give
// INT_MIN or INT_MAX.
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

// Narrows a 64-bit sum back into the int range.
inline int ClampToInt(int64_t v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}
