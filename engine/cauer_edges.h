// SPDX-License-Identifier: MIT
// The stop-band edges that a Cauer design reaches: a Cauer request fixes the order, ripple and
// attenuation, and the stop band begins where the elliptic degree equation puts it.
#pragma once

#include "engine/filter_types.h"

// Frequencies in Hz at which a Cauer design first reaches its attenuation. The one-edge types
// have one edge (lower and upper are equal). A Band Pass has its stop bands below lower and above
// upper; a Band Stop has its stop band between lower and upper.
struct CauerStopEdges
{
    double lower;
    double upper;
};

// The stop-band edges of the Cauer design of spec, from the same stages that DesignFilter runs
// (the band edges ordered and clamped as a design orders and clamps them). Returns false, leaving
// edges untouched, when spec is not a Cauer request or when its Cauer stage refuses it: the
// conditions under which DesignFilter answers kDesignUnusable before the prototype (order below
// 1, unknown type, ripple not above 0 dB, fs not above 0, attenuation 0 or not above the ripple,
// a stop-band edge on the wrong side of the pass band or not a finite number), or an order
// beyond the working arrays.
bool FindCauerStopEdges(const FilterSpec& spec, CauerStopEdges& edges);
