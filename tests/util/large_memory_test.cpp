// SPDX-License-Identifier: MIT
// Large buffers: aligned to 2 MiB, zeroed, writable to the last byte whatever the size, and
// returned; sizes that cannot be mapped are refused, not wrapped.
#include "util/large_memory.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <utility>

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// Under the sanitizers the memory comes from the normal allocator, aligned to 64 bytes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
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

// A record as the owners make them: a base of its own and a derived class with a member of
// its own, as the application object derives from the state.
struct Record
{
    unsigned char table[3 * kMiB / 2];
    int tag = 7;
};

struct Derived : Record
{
    static int alive;
    Derived() { ++alive; }
    [[noreturn]] explicit Derived(int thrown) { throw thrown; }
    ~Derived() { --alive; }
    double extra[kMiB / 8] = {};
};
int Derived::alive = 0;

// Deleting through the base would free sizeof(Record) bytes of a larger mapping: the owner of a
// derived record does not convert to the owner of its base.
static_assert(!std::is_convertible_v<LargePtr<Derived>, LargePtr<Record>>);
static_assert(std::is_nothrow_move_constructible_v<LargePtr<Derived>>);

TEST(MakeLarge, ValueInitialisesConstructsAndDestroysOnce)
{
    {
        const LargePtr<Record> record = MakeLarge<Record>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->tag, 7);
        EXPECT_EQ(record->table[0], 0);
        EXPECT_EQ(record->table[sizeof record->table - 1], 0);
        if (kMapped) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.get()) % (2 * kMiB), 0u);
        }
    }
    {
        LargePtr<Derived> derived = MakeLarge<Derived>();
        EXPECT_EQ(Derived::alive, 1);
        derived->extra[kMiB / 8 - 1] = 1.0;
        LargePtr<Derived> moved = std::move(derived);
        EXPECT_EQ(Derived::alive, 1);
    }
    EXPECT_EQ(Derived::alive, 0);
}

TEST(MakeLarge, AThrowingConstructorPassesTheExceptionOn)
{
    EXPECT_THROW(MakeLarge<Derived>(5), int);
    EXPECT_EQ(Derived::alive, 0);
}

} // namespace
