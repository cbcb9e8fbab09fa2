#pragma once
// BlobExtent: the bytes a loaded constant occupies, against which its validator checks every array
// it reaches. An empty extent (begin null) trusts the layout: constants made by the create
// functions are separate allocations the validator cannot bound.

#include <cstddef>
#include <cstdint>

namespace arkimo
{
namespace memory
{
struct BlobExtent
{
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;

    BlobExtent() = default;
    BlobExtent(const void* b, size_t size)
        : begin(static_cast<const uint8_t*>(b)), end(static_cast<const uint8_t*>(b) + size)
    {
    }
    bool Bounded() const { return begin != nullptr; }

    // Whether count elements of elementSize bytes at p lie inside the extent, on alignment align.
    bool Holds(const void* p, uint64_t count, size_t elementSize, size_t align) const
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(p);
        if (align > 1 && at % align != 0)
            return false;
        if (!Bounded())
            return true;
        if (at < reinterpret_cast<uintptr_t>(begin) || at > reinterpret_cast<uintptr_t>(end))
            return false;
        return count * uint64_t(elementSize) <= uint64_t(reinterpret_cast<uintptr_t>(end) - at);
    }
    template <class T>
    bool HoldsArray(const T* p, uint64_t count, size_t align = alignof(T)) const
    {
        if (count == 0)
            return true;
        return p != nullptr && Holds(p, count, sizeof(T), align);
    }
};
}
}
