#pragma once
// A standard allocator over the small-object pool of CObject: the short
// arrays a large project holds by the ten thousand (one per key's macro)
// then cost a free-list pop to make and a push to free, not a malloc each.
#include "platform/archive/CObject.h"

#include <cstddef>
#include <new>

template <class T>
struct PooledAllocator {
    using value_type = T;

    PooledAllocator() noexcept = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(CObject::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { CObject::operator delete(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept
    {
        return true;
    }
};
