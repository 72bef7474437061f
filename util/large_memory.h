// SPDX-License-Identifier: MIT
// Memory for large buffers that are written whole soon after they are allocated: the state's
// response tables, the pictures. A fresh buffer costs one page fault per 4 KiB page on first
// touch, about 350 for one 1060 x 333 picture; these buffers are mapped in 2 MiB steps,
// aligned to 2 MiB, with the kernel asked for transparent huge pages and to map every page at
// once, so that touching them costs one fault per 2 MiB, or none. Under the sanitizers they come
// from the normal allocator instead (zeroed, aligned to 64 bytes), so that the largest arrays get
// their redzones and their leak checks like any other.
#pragma once

#include <cstddef>
#include <new>

inline constexpr std::size_t kLargeMemoryMinimum = std::size_t(1) << 20;

// bytes (> 0) of zeroed memory aligned to 2 MiB (64 bytes under the sanitizers), or nullptr
// when the system refuses.
void* AllocateLargeMemory(std::size_t bytes) noexcept;
// Returns memory of AllocateLargeMemory(bytes), with the same bytes; nullptr does nothing.
void FreeLargeMemory(void* memory, std::size_t bytes) noexcept;

// A base for records of a megabyte or more, written whole soon after they are made (response
// tables): new takes their memory from AllocateLargeMemory. Delete them through their own
// type, which gives delete their size.
struct LargeAllocation
{
    static void* operator new(std::size_t bytes)
    {
        void* memory = AllocateLargeMemory(bytes);
        if (!memory)
            throw std::bad_alloc();
        return memory;
    }
    static void operator delete(void* memory, std::size_t bytes) noexcept
    {
        FreeLargeMemory(memory, bytes);
    }
};
