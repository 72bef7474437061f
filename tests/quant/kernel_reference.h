/* SPDX-License-Identifier: MIT */
/* A second implementation of the cascade kernels in plain C99, written from the kernels' rules
   apart from the library's code, against which the tests check its arithmetic bit for bit. */
#ifndef ORVANE_TESTS_QUANT_KERNEL_REFERENCE_H
#define ORVANE_TESTS_QUANT_KERNEL_REFERENCE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One fixed-point section: words in the report's sign, a0 = 1,
   y = (b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2) / 2^shift. */
struct RefFixedSection
{
    int32_t b0, b1, b2, a1, a2;
};

/* Runs n input words through count sections of word_bits-bit words whose products are scaled
   back by shift bits (the coefficients' fractional bits). The 64-bit accumulator wraps; the
   scaled sum is floored; the output is saturated to word_bits bits, or with wrap_output set
   its low 32 bits are kept. State starts at zero. */
void RefFixedCascade(const struct RefFixedSection* sections, int count, int word_bits, int shift,
    int wrap_output, const int32_t* in, int32_t* out, int n);

/* The word of a sample at full scale +-1 with word_bits bits: nearest integer to
   x 2^(word_bits-1), halves away from zero, saturated. */
int32_t RefInputWord(double x, int word_bits);

/* One float section: b0, b1, b2, a1, a2 in the report's sign. */
struct RefFloatSection
{
    float b0, b1, b2, a1, a2;
};

/* Runs n float samples through count sections in transposed direct form II:
   y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. State starts at zero. */
void RefFloatCascade(
    const struct RefFloatSection* sections, int count, const float* in, float* out, int n);

#ifdef __cplusplus
}
#endif

#endif
