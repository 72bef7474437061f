// SPDX-License-Identifier: MIT
// The root-magnitude kernels: the body of root_magnitude_kernel.inc compiled for the build's
// baseline with pairs of doubles, for AVX2 with four and for AVX-512F with eight, and the choice
// among them. The library is built with -ffp-contract=off: a fused multiply-add rounds once
// where the scalar code rounds twice.
#include "engine/internal/root_magnitudes.h"

#include "engine/complex_math.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#if ORVANE_SIMD_X86
#include <immintrin.h>
#endif

namespace portable {

using Lanes = double __attribute__((vector_size(16)));
using LaneMask = int64_t __attribute__((vector_size(16)));
constexpr int kLanes = 2;
constexpr int kBlockVectors = 4;
#define ORVANE_KERNEL_TARGET

inline bool AnyLaneNotBelow(Lanes s, Lanes limit)
{
    const LaneMask outside = ~(s < limit);
    return (outside[0] | outside[1]) != 0;
}

#include "engine/root_magnitude_kernel.inc"
#undef ORVANE_KERNEL_TARGET

} // namespace portable

#if ORVANE_SIMD_X86
namespace avx2 {

using Lanes = double __attribute__((vector_size(32)));
using LaneMask = int64_t __attribute__((vector_size(32)));
constexpr int kLanes = 4;
constexpr int kBlockVectors = 4;
#define ORVANE_KERNEL_TARGET ORVANE_TARGET_AVX2

ORVANE_KERNEL_TARGET inline bool AnyLaneNotBelow(Lanes s, Lanes limit)
{
    return _mm256_movemask_pd(_mm256_cmp_pd(s, limit, _CMP_NLT_UQ)) != 0;
}

#include "engine/root_magnitude_kernel.inc"
#undef ORVANE_KERNEL_TARGET

} // namespace avx2

namespace avx512 {

using Lanes = double __attribute__((vector_size(64)));
using LaneMask = int64_t __attribute__((vector_size(64)));
constexpr int kLanes = 8;
constexpr int kBlockVectors = 2;
#define ORVANE_KERNEL_TARGET ORVANE_TARGET_AVX512

ORVANE_KERNEL_TARGET inline bool AnyLaneNotBelow(Lanes s, Lanes limit)
{
    return _mm512_cmp_pd_mask(s, limit, _CMP_NLT_UQ) != 0;
}

#include "engine/root_magnitude_kernel.inc"
#undef ORVANE_KERNEL_TARGET

} // namespace avx512
#endif

RootMagnitudeKernel RootMagnitudeKernelFor(SimdLevel level)
{
    return KernelForLevel<RootMagnitudeKernel>(level, ORVANE_KERNEL_BUILDS(EvaluateRootMagnitudes));
}

RootMagnitudeKernel BestRootMagnitudeKernel()
{
    static const RootMagnitudeKernel best = RootMagnitudeKernelFor(BestSimdLevel());
    return best;
}
