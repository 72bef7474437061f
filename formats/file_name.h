// SPDX-License-Identifier: MIT
// The name suggested for saving the report of a design.
#pragma once

#include "engine/filter_types.h"

#include <optional>
#include <string>

// "Orvane_LP_But_O4_Fc1000@Fs48000", with "Fc500-2000" for the band types and ",Rip=%g" or
// ",Rip=%g,Att=%g" appended for Chebyshev and elliptic designs; no extension. No name when fs
// is not above 0 or kind or type is below 1 (a record that describes no design).
std::optional<std::string> BuildDefaultFileName(const FilterSpec& spec);
