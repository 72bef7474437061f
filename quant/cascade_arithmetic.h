// SPDX-License-Identifier: MIT
// The arithmetic a quantised cascade runs in, one sample at a time: double (direct form II, as
// the design itself is filtered), float32 (transposed direct form II in float) or a bit-exact
// model of the direct-form-I fixed-point kernels with a 64-bit accumulator.
#pragma once

#include "engine/filter_types.h"
#include "quant/quantiser.h"

#include <cstdint>

class CascadeArithmetic
{
public:
    // double with no section: every sample passes unchanged.
    CascadeArithmetic() = default;

    // The arithmetic of cascade.format on the cascade's coefficients: its values for double
    // and float32, its words and fractionBits for Q15, Q31 and qW.F. The state starts cleared.
    explicit CascadeArithmetic(const QuantisedCascade& cascade);

    // Clears the state of every section.
    void Reset();

    // Runs sample x through the sections and returns the output; t = 0 first clears the state
    // (t is the sample index of a run).
    //  - double: per section w = y - a1 q0 - a2 q1, y = b0 w + b1 q0 + b2 q1 (the operations of
    //    CResponse::FilterSample, so the result is the same double);
    //  - float32: x rounded to float, then per section in float
    //    y = b0 x + d1, d1 = b1 x - a1 y + d2, d2 = b2 x - a2 y, evaluated left to right;
    //  - fixed point: x becomes the input word (InputWord), runs through FilterWord, and the
    //    output word comes back as word 2^-(W-1).
    double FilterSample(int t, double x);

    // Fixed point only (0 for the other formats): one W-bit input word through the cascade (x is
    // first saturated to W bits). Per section, with the stored words and the state x1, x2, y1, y2
    // (W-bit words): acc = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 in a 64-bit accumulator that wraps;
    // y = acc shifted right arithmetically by fractionBits (truncation toward minus infinity); then
    // saturated to W bits for Q15 and qW.F, or reduced modulo 2^32 (a two's-complement cast)
    // for Q31. y is the next section's input. Returns the last section's y.
    int32_t FilterWord(int32_t x);

    // The W-bit word of a sample at full scale +-1: round(x 2^(W-1)) with halves away from
    // zero, saturated to -2^(W-1) .. 2^(W-1) - 1; NaN gives 0. wordBits in 8 .. 32.
    static int32_t InputWord(double x, int wordBits);

    const PrecisionFormat& format() const { return fmt; }

    // The state of one fixed-point section as stored words: the last two inputs and outputs.
    struct WordState
    {
        int64_t x1, x2, y1, y2;
        bool operator==(const WordState&) const = default;
    };
    // Fixed point only: the state of section k (0-based) read and set, so that a run can start
    // from a chosen state (a limit cycle's). Out-of-range k reads zeros and sets nothing.
    WordState SectionState(int k) const;
    void SetSectionState(int k, const WordState& state);
    int sectionCount() const { return sections; }

    // Fixed point only: the outputs that left the word range since the last Reset, saturated
    // (Q15, qW.F) or wrapped modulo 2^32 (Q31), and the first section (0-based) where one
    // happened, -1 while none has.
    struct OverflowCount
    {
        long long saturations = 0;
        long long wraps = 0;
        int firstSection = -1;
        long long firstSample = -1; // the FilterWord call, counted from the last Reset
    };
    const OverflowCount& overflows() const { return overflow; }

private:
    struct FixedSection
    {
        int64_t b0, b1, b2, a1, a2;
        int64_t x1, x2, y1, y2;
    };
    struct FloatSection
    {
        float b0, b1, b2, a1, a2;
        float d1, d2;
    };

    double DoubleSample(double x);
    double FloatSample(double x);

    PrecisionFormat fmt = kDoubleFormat;
    int sections = 0;
    int fractionBits = 0;
    BIQUAD biquads[kMaxSections] = {};
    double q0[kMaxSections] = {};
    double q1[kMaxSections] = {};
    FloatSection floats[kMaxSections] = {};
    FixedSection fixed[kMaxSections] = {};
    OverflowCount overflow;
    long long wordCalls = 0;
};
