// SPDX-License-Identifier: MIT
// The magnitude kernels of the sweep: the body of magnitude_kernel.inc compiled for the build's
// baseline with pairs of doubles, for AVX2 with four and for AVX-512F with eight, and the choice
// among them. The library is built with -ffp-contract=off: a fused multiply-add rounds once
// where the scalar code rounds twice.
#include "analysis/internal/magnitude_kernels.h"

#include "analysis/internal/cascade_arithmetic.h"

#include <cstdint>
#if ORVANE_SIMD_X86
#include <immintrin.h>
#endif

namespace portable {

using Lanes = double __attribute__((vector_size(16)));
using LaneMask = int64_t __attribute__((vector_size(16)));
constexpr int kLanes = 2;
constexpr int kBlockVectors = 4;
#define ORVANE_KERNEL_TARGET

inline bool AnyLaneOutside(Lanes c, Lanes cMin, Lanes s, Lanes sLimit)
{
    const LaneMask outside = ~(c >= cMin) | ~(s < sLimit);
    return (outside[0] | outside[1]) != 0;
}

#include "analysis/magnitude_kernel.inc"
#undef ORVANE_KERNEL_TARGET

} // namespace portable

#if ORVANE_SIMD_X86
namespace avx2 {

using Lanes = double __attribute__((vector_size(32)));
using LaneMask = int64_t __attribute__((vector_size(32)));
constexpr int kLanes = 4;
constexpr int kBlockVectors = 4;
#define ORVANE_KERNEL_TARGET ORVANE_TARGET_AVX2

ORVANE_KERNEL_TARGET inline bool AnyLaneOutside(Lanes c, Lanes cMin, Lanes s, Lanes sLimit)
{
    const __m256d outside
        = _mm256_or_pd(_mm256_cmp_pd(c, cMin, _CMP_NGE_UQ), _mm256_cmp_pd(s, sLimit, _CMP_NLT_UQ));
    return _mm256_movemask_pd(outside) != 0;
}

#include "analysis/magnitude_kernel.inc"
#undef ORVANE_KERNEL_TARGET

} // namespace avx2

namespace avx512 {

using Lanes = double __attribute__((vector_size(64)));
using LaneMask = int64_t __attribute__((vector_size(64)));
constexpr int kLanes = 8;
constexpr int kBlockVectors = 4;
#define ORVANE_KERNEL_TARGET ORVANE_TARGET_AVX512

ORVANE_KERNEL_TARGET inline bool AnyLaneOutside(Lanes c, Lanes cMin, Lanes s, Lanes sLimit)
{
    return (_mm512_cmp_pd_mask(c, cMin, _CMP_NGE_UQ) | _mm512_cmp_pd_mask(s, sLimit, _CMP_NLT_UQ))
        != 0;
}

#include "analysis/magnitude_kernel.inc"
#undef ORVANE_KERNEL_TARGET

} // namespace avx512
#endif

MagnitudeKernel MagnitudeKernelFor(SimdLevel level)
{
    return KernelForLevel<MagnitudeKernel>(level, ORVANE_KERNEL_BUILDS(EvaluateMagnitudes));
}

MagnitudeKernel BestMagnitudeKernel()
{
    static const MagnitudeKernel best = MagnitudeKernelFor(BestSimdLevel());
    return best;
}
