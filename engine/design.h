// SPDX-License-Identifier: MIT
// The design engine's entry point: from a validated request to poles, zeros, direct-form
// polynomials and a cascade of biquad sections.
#pragma once

#include "engine/filter_types.h"

// Outcome of DesignFilter; the values are the engine's result codes.
enum DesignStatus : int32_t
{
    kDesigned = 0,
    kDesignUnusable = -1, // the parameters give no usable filter (see DesignFilter)
    kDesignCapacity = -2 // a capacity of the working arrays or of the design record is exceeded
};

// Designs the filter of spec into design, which the caller has cleared to zeros.
// Returns kDesigned on success;
//   kDesignUnusable when the parameters give no usable filter of this kind and type: order below 1,
//   unknown
//      kind or type, ripple not above 0 dB (Chebyshev, Cauer), sampling frequency not above 0,
//      Cauer attenuation 0 or stop-band edge on the wrong side of the pass band, a pole on or
//      outside the unit circle (modulus 1 - 1e-12 or more), or any result that is not a finite
//      number;
//   kDesignCapacity when a capacity is exceeded: the order does not fit the working arrays, or the
//      polynomial degree reaches spec.coefCapacity or the capacity of the design record.
// On any other result design is left untouched.
DesignStatus DesignFilter(const FilterSpec& spec, FilterDesign& design);
