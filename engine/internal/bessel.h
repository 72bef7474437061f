// SPDX-License-Identifier: MIT
// Poles of the analog Bessel (Thomson) low pass prototype.
#pragma once

#include "engine/filter_types.h"

// Writes the (n + 1) / 2 pole entries of the order-n Bessel prototype, 1 <= n <= kMaxOrder, in
// the order of the other prototypes: for odd n the real pole first, then one entry per conjugate
// pair (the member with the positive imaginary part) by rising imaginary part. The poles are the
// roots of the reverse Bessel polynomial theta_n(s), scaled by the normalisation:
//   kBesselDelay: unscaled, the group delay at 0 rad/s is 1 s;
//   kBesselPhase: divided by theta_n(0)^(1/n), so that the product of the poles' moduli is 1;
//   kBesselMag:   divided by the frequency where |H(j w)| = 1 / sqrt(2).
// Returns false for an order or a normalisation outside these ranges.
bool BesselPoleEntries(int n, BesselNorm norm, Complex* entries);
