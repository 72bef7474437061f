// SPDX-License-Identifier: MIT
// The design engine's entry point: from a validated request to poles, zeros, direct-form
// polynomials and a cascade of biquad sections.
#pragma once

#include "engine/filter_types.h"

// Designs the filter of spec into design, which the caller has cleared to zeros.
// Returns 0 on success;
//   -1 when the parameters give no usable filter of this kind and type: order below 1, unknown
//      kind or type, ripple not above 0 dB (Chebyshev, Cauer), sampling frequency not above 0,
//      Cauer attenuation 0 or stop-band edge on the wrong side of the pass band, a pole on or
//      outside the unit circle (modulus 1 - 1e-12 or more), or any result that is not a finite
//      number;
//   -2 when a capacity is exceeded: the order does not fit the working arrays, or the
//      polynomial degree reaches spec.coefCapacity or the capacity of the design record.
// On any non-zero result design is left untouched.
int DesignFilter(const FilterSpec& spec, FilterDesign& design);
