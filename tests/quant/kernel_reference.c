/* SPDX-License-Identifier: MIT */
/* Plain C99 model of the direct-form-I fixed-point kernels and the transposed-direct-form-II
   float kernel, for the arithmetic tests. */
#include "kernel_reference.h"

#include <math.h>

#define REF_MAX_SECTIONS 18

/* Two's-complement value of a 64-bit pattern, without an implementation-defined conversion. */
static int64_t SignedOf(uint64_t u)
{
    if (u < ((uint64_t)1 << 63))
        return (int64_t)u;
    return -(int64_t)(~u) - 1;
}

/* floor(v / 2^k): right shifts of negative values are implementation-defined in C, so the
   negative case is taken through the complement, ~v = -v - 1 >= 0. */
static int64_t FloorShift(int64_t v, int k)
{
    if (v >= 0)
        return v >> k;
    return ~((~v) >> k);
}

/* The product of two words as a 64-bit pattern. */
static uint64_t Product(int64_t a, int64_t b)
{
    return (uint64_t)(a * b);
}

void RefFixedCascade(const struct RefFixedSection* sections, int count, int word_bits, int shift,
    int wrap_output, const int32_t* in, int32_t* out, int n)
{
    int64_t x1[REF_MAX_SECTIONS] = { 0 }, x2[REF_MAX_SECTIONS] = { 0 };
    int64_t y1[REF_MAX_SECTIONS] = { 0 }, y2[REF_MAX_SECTIONS] = { 0 };
    const int64_t top = ((int64_t)1 << (word_bits - 1)) - 1;
    const int64_t bottom = -((int64_t)1 << (word_bits - 1));
    int j, k;
    for (j = 0; j < n; ++j) {
        int64_t v = in[j];
        if (v > top)
            v = top;
        if (v < bottom)
            v = bottom;
        for (k = 0; k < count; ++k) {
            const struct RefFixedSection* s = &sections[k];
            uint64_t acc = 0;
            int64_t y;
            acc += Product(s->b0, v);
            acc += Product(s->b1, x1[k]);
            acc += Product(s->b2, x2[k]);
            acc -= Product(s->a1, y1[k]);
            acc -= Product(s->a2, y2[k]);
            y = FloorShift(SignedOf(acc), shift);
            if (wrap_output) {
                const uint64_t low = (uint64_t)y & 0xffffffffu;
                y = low >= 0x80000000u ? (int64_t)low - ((int64_t)1 << 32) : (int64_t)low;
            } else {
                if (y > top)
                    y = top;
                if (y < bottom)
                    y = bottom;
            }
            x2[k] = x1[k];
            x1[k] = v;
            y2[k] = y1[k];
            y1[k] = y;
            v = y;
        }
        out[j] = (int32_t)v;
    }
}

int32_t RefInputWord(double x, int word_bits)
{
    const double full = ldexp(1.0, word_bits - 1);
    const double scaled = x * full;
    double r;
    if (scaled != scaled)
        return 0;
    /* Nearest integer, halves away from zero: floor of |scaled| + 1/2 is exact for |scaled|
       below 2^52, and larger values are saturated anyway. */
    if (fabs(scaled) >= full)
        return scaled > 0 ? (int32_t)(full - 1.0) : (int32_t)(-full);
    r = floor(fabs(scaled) + 0.5);
    if (scaled < 0)
        r = -r;
    if (r > full - 1.0)
        r = full - 1.0;
    if (r < -full)
        r = -full;
    return (int32_t)r;
}

void RefFloatCascade(
    const struct RefFloatSection* sections, int count, const float* in, float* out, int n)
{
    float s1[REF_MAX_SECTIONS] = { 0 }, s2[REF_MAX_SECTIONS] = { 0 };
    int j, k;
    for (j = 0; j < n; ++j) {
        float v = in[j];
        for (k = 0; k < count; ++k) {
            const struct RefFloatSection* s = &sections[k];
            const float y = s->b0 * v + s1[k];
            const float t1 = s->b1 * v;
            const float t2 = s->a1 * y;
            const float u1 = s->b2 * v;
            const float u2 = s->a2 * y;
            s1[k] = (t1 - t2) + s2[k];
            s2[k] = u1 - u2;
            v = y;
        }
        out[j] = v;
    }
}
