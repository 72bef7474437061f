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
#include <memory>
#include <new>
#include <utility>

inline constexpr std::size_t kLargeMemoryMinimum = std::size_t(1) << 20;

// bytes (> 0) of zeroed memory aligned to 2 MiB (64 bytes under the sanitizers), or nullptr
// when the system refuses.
void* AllocateLargeMemory(std::size_t bytes) noexcept;
// Returns memory of AllocateLargeMemory(bytes), with the same bytes; nullptr does nothing.
void FreeLargeMemory(void* memory, std::size_t bytes) noexcept;

// The owner of an object made by MakeLarge: it runs the destructor and returns the memory with
// the size of T. T is the type the object was made as: the pointer does not convert to a
// pointer of a base class, whose size would be the wrong one.
template <class T> struct LargeDelete
{
    void operator()(T* object) const noexcept
    {
        if (!object)
            return;
        object->~T();
        FreeLargeMemory(object, sizeof(T));
    }
};

template <class T> using LargePtr = std::unique_ptr<T, LargeDelete<T>>;

// A value-initialised T (records of a megabyte or more, written whole soon after they are made:
// the state with its response tables, the quantised tables) in memory of AllocateLargeMemory.
// Throws std::bad_alloc when the system refuses the memory, as new does.
template <class T, class... Args> LargePtr<T> MakeLarge(Args&&... args)
{
    static_assert(alignof(T) <= 64, "large memory is aligned to 64 bytes at least");
    void* memory = AllocateLargeMemory(sizeof(T));
    if (!memory)
        throw std::bad_alloc();
    try {
        return LargePtr<T>(::new (memory) T(std::forward<Args>(args)...));
    } catch (...) {
        FreeLargeMemory(memory, sizeof(T));
        throw;
    }
}
