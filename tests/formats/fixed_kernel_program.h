// SPDX-License-Identifier: MIT
// The C test program that runs the Cortex-M fixed-point arrays of an export through kernel loops
// written from the kernels' published rules. It follows a head that includes the export as
// "export.h" and defines MAXN (the longest signal), WORD_BITS (16 or 32) and STRIDE (6 words a
// stage for Q15, 5 for Q31). Input: the number of signals and their length, then each signal's
// words; output: each signal's output words, one a line.
#pragma once

// The fixed-point direct-form-I kernels: per stage the words b0, b1, b2, a1, a2 (a negated; the
// Q15 layout has a 0 after b0), a 64-bit accumulator
//     acc = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2
// that wraps modulo 2^64, shifted right by W - 1 - postShift (arithmetic, toward minus
// infinity); the Q15 result is saturated to 16 bits, the Q31 result keeps its low 32 bits.
inline constexpr char kFixedKernelProgram[] = R"(
#include <stdint.h>

static int32_t buffer[MAXN];
static int64_t state[4 * ORVANE_FILTER_NUM_STAGES];

static void Kernel(int32_t* data, int n)
{
    int k, i;
    for (k = 0; k < ORVANE_FILTER_NUM_STAGES; k++) {
        const int64_t b0 = orvane_filter_coeffs[STRIDE * k];
        const int64_t b1 = orvane_filter_coeffs[STRIDE * k + STRIDE - 4];
        const int64_t b2 = orvane_filter_coeffs[STRIDE * k + STRIDE - 3];
        const int64_t a1 = orvane_filter_coeffs[STRIDE * k + STRIDE - 2];
        const int64_t a2 = orvane_filter_coeffs[STRIDE * k + STRIDE - 1];
        int64_t* s = state + 4 * k;
        for (i = 0; i < n; i++) {
            const int64_t x = data[i];
            const uint64_t acc = (uint64_t)(b0 * x) + (uint64_t)(b1 * s[0]) + (uint64_t)(b2 * s[1])
                + (uint64_t)(a1 * s[2]) + (uint64_t)(a2 * s[3]);
            const int64_t shifted = (int64_t)acc >> (WORD_BITS - 1 - ORVANE_FILTER_POST_SHIFT);
            int64_t y;
#if WORD_BITS == 16
            y = shifted > 32767 ? 32767 : (shifted < -32768 ? -32768 : shifted);
#else
            y = (int64_t)(int32_t)(uint32_t)(uint64_t)shifted;
#endif
            s[1] = s[0];
            s[0] = x;
            s[3] = s[2];
            s[2] = y;
            data[i] = (int32_t)y;
        }
    }
}

int main(void)
{
    int signals, n, s, i;
    if (scanf("%d %d", &signals, &n) != 2 || n > MAXN)
        return 1;
    for (s = 0; s < signals; s++) {
        for (i = 0; i < n; i++) {
            long word;
            if (scanf("%ld", &word) != 1)
                return 1;
            buffer[i] = (int32_t)word;
        }
        memset(state, 0, sizeof state);
        Kernel(buffer, n);
        for (i = 0; i < n; i++)
            printf("%ld\n", (long)buffer[i]);
    }
    return 0;
}
)";
