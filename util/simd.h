// SPDX-License-Identifier: MIT
// Run-time choice among kernels compiled once per x86 vector instruction set: which sets the
// processor offers, and the attributes that compile a kernel for one of them.
#pragma once

// Instruction sets a kernel can be compiled for, narrowest first. kPortable is the baseline of
// the build (SSE2 on x86-64) and runs everywhere.
enum class SimdLevel
{
    kPortable,
    kAvx2,
    kAvx512
};

inline constexpr SimdLevel kSimdLevels[]
    = { SimdLevel::kPortable, SimdLevel::kAvx2, SimdLevel::kAvx512 };

// True when this processor (and its operating system, which must save the wider registers)
// can run code of level. kPortable is always available; the others only in x86-64 builds.
bool ProcessorSupports(SimdLevel level);

// The widest level ProcessorSupports, determined once.
SimdLevel BestSimdLevel();

// "portable", "avx2" or "avx512", for test names and benchmark labels.
const char* SimdLevelName(SimdLevel level);

// Function attributes that compile one kernel for AVX2 or AVX-512F. Only the attributed
// functions use the wider instructions, so nothing else in the program can reach them on a
// processor without these sets. FMA is deliberately absent from both: kernels must give the same
// roundings as the portable build (compile them with -ffp-contract=off as well, since AVX-512F
// has fused multiply-adds of its own).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_SIMD_X86 1
#define ORVANE_TARGET_AVX2 __attribute__((target("avx2")))
#define ORVANE_TARGET_AVX512 __attribute__((target("avx512f")))
#else
#define ORVANE_SIMD_X86 0
#endif

// The build of a kernel for level among the builds given (nullptr where a build is absent), or
// nullptr when the processor cannot run that level.
template <class Kernel>
Kernel KernelForLevel(SimdLevel level, Kernel portable, Kernel avx2, Kernel avx512)
{
    if (!ProcessorSupports(level))
        return nullptr;
    switch (level) {
    case SimdLevel::kPortable:
        return portable;
    case SimdLevel::kAvx2:
        return avx2;
    case SimdLevel::kAvx512:
        return avx512;
    }
    return nullptr;
}

// Builds of a kernel function named in namespaces portable, avx2 and avx512, the last two only
// in x86-64 builds.
#if ORVANE_SIMD_X86
#define ORVANE_KERNEL_BUILDS(function) portable::function, avx2::function, avx512::function
#else
#define ORVANE_KERNEL_BUILDS(function) portable::function, nullptr, nullptr
#endif
