// SPDX-License-Identifier: MIT
// The magnitude-response tables shared by the sweep, the plots and the windows.
#pragma once

#include <cstdint>

inline constexpr int kRespLevels = 3;
inline constexpr int kRespPoints = 65536;

// Level 0 covers 0 .. fmax; levels 1 and 2 cover its first tenth and hundredth with ten and a
// hundred times finer steps. Point i of level L lies at i * respStep[L] Hz.
struct ResponseTables
{
    double respDb[kRespLevels][kRespPoints]; // magnitude in dB
    double respStep[kRespLevels]; // Hz between points of each level
    int32_t respCount[kRespLevels]; // points computed per level
    double nyquist; // fs / 2 of the last sweep, Hz
    double respMaxDb; // extremes of the last sweep, limited to -120 .. 120 dB
    double respMinDb;
    double respTopDb; // dB axis after rounding with the dBRounding preference
    double respBottomDb;
};
