// SPDX-License-Identifier: MIT
// Detection of the vector instruction sets of the running processor.
#include "util/simd.h"

namespace {

// The compiler's cpu-feature query checks the processor's feature bits and that the operating
// system saves the AVX (and AVX-512) register state, so a true answer means the code can run.
SimdLevel DetectBestLevel()
{
#if ORVANE_SIMD_X86
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2"))
        return SimdLevel::kPortable;
    // Code compiled for AVX-512F may use every AVX2 instruction too.
    return __builtin_cpu_supports("avx512f") ? SimdLevel::kAvx512 : SimdLevel::kAvx2;
#endif
    return SimdLevel::kPortable;
}

} // namespace

SimdLevel BestSimdLevel()
{
    static const SimdLevel best = DetectBestLevel();
    return best;
}

bool ProcessorSupports(SimdLevel level)
{
    // The levels are nested: kAvx512 is only chosen when AVX2 is there as well.
    return static_cast<int>(level) <= static_cast<int>(BestSimdLevel());
}

const char* SimdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::kAvx2:
        return "avx2";
    case SimdLevel::kAvx512:
        return "avx512";
    default:
        return "portable";
    }
}
