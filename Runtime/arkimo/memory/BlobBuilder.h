#pragma once
// BlobBuilder: lays out one constant in one block taken from an allocator, so that the whole
// constant can be moved with one memcpy. Measure first (BlobSizer, the same calls in the same
// order), then build:
//
//     BlobSizer size;  size.Add<Clip>();  size.Add<float>(n);
//     BlobBuilder blob(allocator, size.Size());
//     Clip* clip = blob.New<Clip>();
//     float* values = blob.NewArray<float>(n);
//     blob.Link(clip->m_ConstantClip.data, values);
//
// Any failure (an exhausted block, a relative pointer that does not reach) is remembered; Failed()
// then answers true and the caller drops the block.

#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstring>

namespace arkimo
{
namespace memory
{
class BlobSizer
{
public:
    template <class T>
    void Add(size_t count = 1, size_t align = alignof(T))
    {
        if (count > 0)
            m_Size += sizeof(T) * count + align - 1;
    }
    size_t Size() const { return m_Size; }

private:
    size_t m_Size = 0;
};

class BlobBuilder
{
public:
    BlobBuilder(Allocator& allocator, size_t size)
        : m_Block(allocator.Allocate(size, 16)), m_Size(m_Block != nullptr ? size : 0),
          m_Place(m_Block, m_Size), m_Failed(m_Block == nullptr && size > 0)
    {
        if (m_Block != nullptr)
            std::memset(m_Block, 0, size);
    }

    template <class T>
    T* New(size_t align = alignof(T))
    {
        return NewArray<T>(1, align);
    }
    // count default-constructed elements; null for none.
    template <class T>
    T* NewArray(size_t count, size_t align = alignof(T))
    {
        if (count == 0 || m_Failed)
            return nullptr;
        T* first = m_Place.ConstructArray<T>(count, align);
        if (first == nullptr)
            m_Failed = true;
        return first;
    }
    template <class T>
    T* CopyArray(const T* source, size_t count, size_t align = alignof(T))
    {
        T* first = NewArray<T>(count, align);
        if (first != nullptr)
            std::memcpy(static_cast<void*>(first), static_cast<const void*>(source), sizeof(T) * count);
        return first;
    }
    template <class T>
    void Link(OffsetPtr<T>& ptr, T* target)
    {
        if (!ptr.Reset(target))
            m_Failed = true;
    }

    bool Failed() const { return m_Failed; }
    void* Block() const { return m_Block; }
    size_t Size() const { return m_Size; }

private:
    void* m_Block;
    size_t m_Size;
    InPlaceAllocator m_Place;
    bool m_Failed;
};
}
}
