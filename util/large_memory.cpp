// SPDX-License-Identifier: MIT
// Large buffers mapped directly from the kernel.
#include "util/large_memory.h"

#include <cstdint>
#include <sys/mman.h>

// Under AddressSanitizer the leak checker scans the heap, not memory mapped here: a record in
// such memory (the state) that holds the only pointer to a heap block (its views) would make
// that block look leaked. The mapped memory is therefore registered as a root region.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_LEAK_CHECKER 1
#endif
#endif
#ifdef ORVANE_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kSmallPage = 4096;

// value rounded up to a whole number of steps.
std::uintptr_t RoundUp(std::uintptr_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

std::size_t MappedLength(std::size_t bytes)
{
    return RoundUp(bytes, kHugePage);
}

} // namespace

void* AllocateLargeMemory(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePage)
        return nullptr;
    const std::size_t length = MappedLength(bytes);
    // One huge page more than needed, so that an aligned start lies inside; the unaligned head
    // and the rest of the tail are returned.
    const std::size_t reserved = length + kHugePage;
    void* mapped
        = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + length;
    const std::uintptr_t reservedEnd = start + reserved;
    if (reservedEnd > end)
        munmap(reinterpret_cast<void*>(end), reservedEnd - end);
    void* memory = reinterpret_cast<void*>(aligned);
    // Advice only: where transparent huge pages are off, or MAP_POPULATE's equivalent is
    // refused, the memory is the same, faulted in page by page.
    madvise(memory, length, MADV_HUGEPAGE);
    madvise(memory, RoundUp(bytes, kSmallPage), MADV_POPULATE_WRITE);
#ifdef ORVANE_LEAK_CHECKER
    __lsan_register_root_region(memory, bytes);
#endif
    return memory;
}

void FreeLargeMemory(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
#ifdef ORVANE_LEAK_CHECKER
    __lsan_unregister_root_region(memory, bytes);
#endif
    munmap(memory, MappedLength(bytes));
}
