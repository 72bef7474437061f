// SPDX-License-Identifier: MIT
// Quantisation of a biquad cascade to a number format: the stored words and the values they
// stand for, saturation, the shared shift of Q15 and Q31, and the stability of what will run.
#pragma once

#include "engine/filter_types.h"
#include "quant/precision_format.h"

#include <cstdint>
#include <string>
#include <vector>

// Stability of one quantised denominator 1 + a1 z^-1 + a2 z^-2, in order of severity.
enum class SectionStatus
{
    kStable, // both poles strictly inside the unit circle
    kMarginal, // a pole on the unit circle, none outside
    kUnstable // a pole outside the unit circle
};

// The integer words of one fixed-point section, in the order of BIQUAD and in the report's sign
// (a0 = 1, y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2). Each lies in -2^(W-1) .. 2^(W-1) - 1 and
// stands for word * 2^-F. Kernels that add a1 y1 and a2 y2 need the a words negated: in Q15 and
// Q31, the formats of those kernels, a1 and a2 lie in -2^(W-1) + 1 .. 2^(W-1) - 1, so that their
// negations fit the word as well.
struct BiquadWords
{
    int32_t a1;
    int32_t a2;
    int32_t b0;
    int32_t b1;
    int32_t b2;
};

struct QuantisedSection
{
    BIQUAD values; // the coefficients as they will run, report sign
    BiquadWords words; // fixed point only; all 0 for double and float32
    int saturated; // coefficients of this section clamped to the format's range, 0 .. 5
    double poleRadius; // largest |pole| of the quantised denominator
    SectionStatus status;
    bool numeratorZero; // b0 = b1 = b2 = 0 after quantisation: the section passes nothing
};

struct QuantisedCascade
{
    PrecisionFormat format;
    int shift = 0; // s of Q15 and Q31 (0 .. 7); 0 for the other formats
    // Fractional bits of the words: W - 1 - s for Q15 and Q31, F for qW.F, 0 for double and
    // float32.
    int fractionBits = 0;
    int nbSections = 0;
    QuantisedSection sections[kMaxSections] = {};
    int saturated = 0; // saturated coefficients of the whole cascade
    // Q15 and Q31: no shift up to 7 holds every coefficient, so s = 7 with saturation.
    bool shiftSaturates = false;
    SectionStatus worstStatus = SectionStatus::kStable;
};

// Quantises the first nbSections sections of design (limited to 0 .. kMaxSections) to format:
// - double: the values unchanged;
// - float32: each value rounded to the nearest float; a value beyond the float range saturates
//   to +-FLT_MAX;
// - Q15, Q31: word q = clamp(round(c 2^(W-1-s)), -2^(W-1), 2^(W-1) - 1), rounding halves away
//   from zero, with s the smallest shift in 0 .. 7 at which no coefficient of the cascade is
//   clamped (s = 7 with the clamped ones counted when there is none). The kernels of these
//   formats store -a1 and -a2, so a1 and a2 are clamped to -2^(W-1) + 1 .. 2^(W-1) - 1: the shift
//   is chosen on the words the kernels store (a1 = -1.0 takes s = 1 where b0 = -1.0 takes s = 0),
//   and the Cortex-M arrays hold exactly the negations of these words;
// - qW.F: the same with 2^F and no shift.
// A clamped coefficient counts as saturated; a value is word 2^-F. Each section then gets its
// pole radius (PoleRadius), status (WordStatus on the words for fixed point, ValueStatus on the
// values otherwise) and the numerator flag.
// Returns 0 with out filled; -1 when format is not valid (IsValidFormat); -2 when a coefficient
// of a used section is NaN or infinite. out is untouched on failure.
int QuantiseCascade(
    const FilterDesign& design, const PrecisionFormat& format, QuantisedCascade& out);

// The quantised cascade as a design record: its nbSections and biquads (the quantised values);
// every other field 0. The response sweep and the filtering run on it unchanged.
FilterDesign QuantisedDesign(const QuantisedCascade& cascade);

// The magnitude in dB of the cascade's values (the sections as they run) at the normalised
// angular frequency w (0 .. pi): 20 log10 |H(e^jw)|, |H| taken as at least 1e-300.
double QuantisedMagnitudeDb(const QuantisedCascade& cascade, double w);

// The largest modulus of the roots of z^2 + a1 z + a2. A complex pair has modulus sqrt(a2)
// exactly; real roots are found with the cancellation-free formula
// r1 = -(a1 + sign(a1) sqrt(a1^2 - 4 a2)) / 2, r2 = a2 / r1, the discriminant formed with one
// rounding. Finite for finite a1 and a2.
double PoleRadius(double a1, double a2);

// Stability of 1 + A1 2^-F z^-1 + A2 2^-F z^-2 from the words, exactly: stable when
// |A2| < 2^F and |A1| < 2^F + A2; marginal when either holds only with equality; else unstable.
// fractionBits in 0 .. 62, |A1| and |A2| below 2^62.
SectionStatus WordStatus(int64_t a1, int64_t a2, int fractionBits);

// The same test on double values, without rounding: stable when |a2| < 1 and |a1| < 1 + a2.
SectionStatus ValueStatus(double a1, double a2);

// "stable", "marginal" or "unstable".
const char* SectionStatusName(SectionStatus status);

// What a user must be told of a quantised cascade, one line each, sections numbered from 1 as
// in the report: per section the saturated coefficients, a marginal or unstable denominator
// (with its pole radius) and a numerator quantised to all zeros; then, for Q15 and Q31, that no
// shift avoided saturation. Empty when there is nothing to say.
std::vector<std::string> QuantisationWarnings(const QuantisedCascade& cascade);

// One short line naming the format, the shift of Q15 and Q31 and the worst status, e.g.
// "q15, s = 1, stable" or "float32, unstable".
std::string PrecisionLegend(const QuantisedCascade& cascade);
