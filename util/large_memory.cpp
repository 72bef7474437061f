// SPDX-License-Identifier: MIT
// Large buffers mapped directly from the kernel (or, under the sanitizers, from the heap).
#include "util/large_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

// Under the sanitizers the memory comes from the normal allocator: AddressSanitizer then puts
// redzones around the largest arrays too, and its leak checker scans them as any heap block.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_NORMAL_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
    || __has_feature(memory_sanitizer)
#define ORVANE_NORMAL_ALLOCATOR 1
#endif
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// value rounded up to a whole number of steps.
std::uintptr_t RoundUp(std::uintptr_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

#ifdef ORVANE_NORMAL_ALLOCATOR

void* AllocateLargeMemory(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePage)
        return nullptr;
    const std::size_t length = RoundUp(bytes, 64);
    void* memory = std::aligned_alloc(64, length);
    if (memory)
        std::memset(memory, 0, length);
    return memory;
}

void FreeLargeMemory(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

#else

namespace {

constexpr std::size_t kSmallPage = 4096;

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
    // Advice only: where transparent huge pages are off, or populating is refused (or the
    // kernel headers of the build predate the advice), the memory is the same, faulted in page
    // by page.
#ifdef MADV_HUGEPAGE
    madvise(memory, length, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(memory, RoundUp(bytes, kSmallPage), MADV_POPULATE_WRITE);
#endif
    return memory;
}

void FreeLargeMemory(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    munmap(memory, MappedLength(bytes));
}

#endif
