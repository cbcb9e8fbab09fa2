#pragma once
// BlobSize: measures how many bytes one structure takes in a blob, in the layout of the target that
// BlobWrite writes for: its own members only, relative pointers counted by their own size.
//
// Blob layout, shared with BlobWrite:
//  - a basic value of size s lies on a multiple of s;
//  - a relative pointer lies on a multiple of 4 and takes 4 bytes (8 on 64-bit targets);
//  - a structure starts and ends on its alignment: 16 when it holds 128-bit vectors (any 16-byte
//    aligned type, such as a vector of four floats), 8 when it holds 64-bit values, else 4.
// For target -2 this is the host's own layout of such structures.

#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

#include <cstdint>
#include <type_traits>

namespace blob_detail
{
template <class T>
struct IsOffsetPtr : std::false_type {};
template <class T>
struct IsOffsetPtr<OffsetPtr<T>> : std::true_type {};

template <class T>
struct IsOffsetPtrArray : std::false_type {};
template <class T>
struct IsOffsetPtrArray<OffsetPtrArrayTransfer<T>> : std::true_type {};

template <class T>
inline constexpr bool kIsBasic = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
constexpr uint64_t StructAlignment()
{
    return alignof(T) < 4 ? 4 : alignof(T) > 16 ? 16 : alignof(T);
}

// Where a pointed-to value begins: a basic value on its size, a relative pointer on 4, a structure
// on its alignment.
template <class T>
constexpr uint64_t PointeeAlignment()
{
    if constexpr (kIsBasic<T>)
        return sizeof(T);
    else if constexpr (IsOffsetPtr<T>::value)
        return 4;
    else
        return StructAlignment<T>();
}

// Alignments need not be powers of two: an array block is aligned on its element size.
constexpr uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    if ((alignment & (alignment - 1)) == 0)
        return (value + alignment - 1) & ~(alignment - 1);
    return (value + alignment - 1) / alignment * alignment;
}
}

class BlobSize : public TransferBase
{
public:
    BlobSize(bool hasDebugOffsetPtr, bool use64BitOffsetPtr)
        : m_HasDebugOffsetPtr(hasDebugOffsetPtr), m_Use64BitOffsetPtr(use64BitOffsetPtr)
    {
    }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }

    uint64_t GetSize() const { return m_Size; }
    bool HasOffsetPtrWithDebugPtr() const { return m_HasDebugOffsetPtr; }
    bool Uses64BitOffsetPtr() const { return m_Use64BitOffsetPtr; }

    template <class T>
    void Transfer(T& data, const char* name = nullptr, TransferMetaFlags = kNoTransferFlags)
    {
        if constexpr (blob_detail::kIsBasic<T>)
            TransferBasicData(data);
        else if constexpr (blob_detail::IsOffsetPtr<T>::value)
            TransferOffsetPtr();
        else if constexpr (blob_detail::IsOffsetPtrArray<T>::value)
            TransferSTLStyleArray(data);
        else
        {
            constexpr uint64_t alignment = blob_detail::StructAlignment<T>();
            AlignSize(alignment);
            data.Transfer(*this);
            AlignSize(alignment);
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
        AlignSize(sizeof(T));
        m_Size += sizeof(T);
    }

    template <class T>
    void TransferSTLStyleArray(OffsetPtrArrayTransfer<T>&, TransferMetaFlags = kNoTransferFlags)
    {
        TransferOffsetPtr();
    }

private:
    void AlignSize(uint64_t alignment) { m_Size = blob_detail::RoundUp(m_Size, alignment); }
    void TransferOffsetPtr()
    {
        AlignSize(4);
        m_Size += m_Use64BitOffsetPtr ? 8 : 4;
        if (m_HasDebugOffsetPtr)
            m_Size += 4;
        AlignSize(4);
    }

    uint64_t m_Size = 0;
    bool m_HasDebugOffsetPtr;
    bool m_Use64BitOffsetPtr;
};
