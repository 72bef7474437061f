// SPDX-License-Identifier: MIT
// Large buffers: aligned to 2 MiB, zeroed, writable to the last byte whatever the size, and
// returned; sizes that cannot be mapped are refused, not wrapped.
#include "util/large_memory.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// Under the sanitizers the memory comes from the normal allocator, aligned to 64 bytes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                          \
    || __has_feature(memory_sanitizer)
constexpr bool kMapped = false;
#else
constexpr bool kMapped = true;
#endif
#else
constexpr bool kMapped = true;
#endif

struct SizeCase
{
    const char* name;
    std::size_t bytes;
};

class LargeMemory : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(LargeMemory, IsAlignedZeroedAndWritableToTheEnd)
{
    const std::size_t bytes = GetParam().bytes;
    auto* memory = static_cast<unsigned char*>(AllocateLargeMemory(bytes));
    ASSERT_NE(memory, nullptr);
    const std::size_t alignment = kMapped ? 2 * kMiB : 64;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignment, 0u);
    for (std::size_t i = 0; i < bytes; i += 4093)
        ASSERT_EQ(memory[i], 0) << "byte " << i;
    EXPECT_EQ(memory[bytes - 1], 0);
    std::memset(memory, 0x5a, bytes);
    EXPECT_EQ(memory[bytes - 1], 0x5a);
    FreeLargeMemory(memory, bytes);
    // A second buffer of the same size (often at the same address) is zeroed again.
    memory = static_cast<unsigned char*>(AllocateLargeMemory(bytes));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory[0], 0);
    EXPECT_EQ(memory[bytes - 1], 0);
    FreeLargeMemory(memory, bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeMemory,
    ::testing::Values(SizeCase { "OneByte", 1 }, SizeCase { "OneMiB", kMiB },
        SizeCase { "ExactlyTwoMiB", 2 * kMiB }, SizeCase { "TwoMiBAndOne", 2 * kMiB + 1 },
        SizeCase { "FiveAndAHalfMiB", 5 * kMiB + kMiB / 2 }),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(LargeMemoryLimits, RefusesNothingAndTheImpossible)
{
    EXPECT_EQ(AllocateLargeMemory(0), nullptr);
    EXPECT_EQ(AllocateLargeMemory(SIZE_MAX), nullptr);
    EXPECT_EQ(AllocateLargeMemory(SIZE_MAX - kMiB), nullptr);
    FreeLargeMemory(nullptr, 5 * kMiB);
}

} // namespace
