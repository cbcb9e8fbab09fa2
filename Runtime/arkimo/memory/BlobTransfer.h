#pragma once
// The evaluator's relocatable constants through the serialized transferers (streamed reader and
// writer, byte-swapping reader, tolerant reader, type-tree builder, reference remapper).
//
//  - OffsetPtrArrayTransfer<T> is a "vector": its count, then its elements. A reader allocates
//    exactly the stored count from the transfer's allocator (count 0 leaves the pointer null).
//  - OffsetPtr<T> is an "OffsetPtr" with one child "data". A reader fills a non-null target in
//    place and gives a null one a fresh value-initialised target from the transfer's allocator; a
//    writer writes a default T for a null one.
//  - StaticArrayTransfer<T, N> is a "staticvector": the count N, then the elements. A reader keeps
//    the first N stored elements, steps over the rest and logs once; it never writes past the array.
//
// The allocator travels in the transfer's user-data pointer (SetTransferAllocator around the
// constant). A reader without one, or one that runs out, fails the read (the reader is flagged as
// with a corrupted count). Constants hold no object references, so the remapper skips them.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/arkimo/memory/Allocator.h"

#include <algorithm>
#include <string>

namespace arkimo
{
namespace memory
{
template <class TransferFunction>
Allocator* GetTransferAllocator(const TransferFunction& transfer)
{
    return static_cast<Allocator*>(transfer.GetUserData());
}
template <class TransferFunction>
void SetTransferAllocator(TransferFunction& transfer, Allocator* allocator)
{
    transfer.SetUserData(allocator);
}

namespace blob_transfer_detail
{
template <class TransferFunction>
constexpr bool IsStreamReader()
{
    if constexpr (requires(TransferFunction& t) { t.GetCachedReader(); })
        return TransferFunction::IsReading();
    else
        return false;
}

// A packed reader in the host's byte order: fields stored back to back read as their bytes.
template <class TransferFunction>
constexpr bool IsNativeStreamReader()
{
    if constexpr (requires(TransferFunction& t, void* p) { t.ReadDirect(p, size_t(1)); })
        return !TransferFunction::IsSwapping();
    else
        return false;
}

template <class TransferFunction>
void FailRead(TransferFunction& transfer)
{
    transfer.GetCachedReader().CheckElementCount(-1, 1);
}
}

// A relative-pointer array seen as a contiguous container whose resize allocates.
template <class T>
class BlobArrayContainer
{
public:
    typedef T value_type;

    BlobArrayContainer(OffsetPtr<T>& data, uint32_t& size, Allocator* allocator)
        : m_Data(data), m_Size(size), m_Allocator(allocator)
    {
    }

    size_t size() const { return m_Size; }
    T* data() const { return m_Data.Get(); }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + m_Size; }

    // n value-initialised elements from the allocator; the size stays 0 when that fails.
    void resize(size_t n)
    {
        m_Data.Reset(nullptr);
        m_Size = 0;
        if (n == 0 || m_Allocator == nullptr || n > UINT32_MAX / sizeof(T))
            return;
        T* elements = m_Allocator->ConstructArray<T>(n);
        if (elements == nullptr || !m_Data.Reset(elements))
            return;
        m_Size = uint32_t(n);
    }

private:
    OffsetPtr<T>& m_Data;
    uint32_t& m_Size;
    Allocator* m_Allocator;
};

// A fixed array seen as a container of its N elements.
template <class T, size_t N>
class StaticArrayView
{
public:
    typedef T value_type;
    explicit StaticArrayView(T* elements) : m_Elements(elements) {}
    size_t size() const { return N; }
    T* data() const { return m_Elements; }
    T* begin() const { return m_Elements; }
    T* end() const { return m_Elements + N; }

private:
    T* m_Elements;
};
}
}

template <class T, size_t N>
struct StaticArrayTransfer
{
    typedef T value_type;
    explicit StaticArrayTransfer(T (&array)[N]) : elements(array) {}
    T* elements;
};

template <class T>
struct SerializeTraits<OffsetPtrArrayTransfer<T>>
{
    typedef OffsetPtrArrayTransfer<T> value_type;
    static const char* GetTypeString() { return Korvo::CommonString::gLiteral_vector; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(OffsetPtrArrayTransfer<T>& data, TransferFunction& transfer)
    {
        arkimo::memory::BlobArrayContainer<T> container(data.GetPtr(), data.GetSize(), arkimo::memory::GetTransferAllocator(transfer));
        transfer.TransferSTLStyleArray(container, kNoTransferFlags);
    }
};

template <class T>
struct SerializeTraits<OffsetPtr<T>>
{
    typedef OffsetPtr<T> value_type;
    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 1;

    template <class TransferFunction>
    static void Transfer(OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (arkimo::memory::blob_transfer_detail::IsStreamReader<TransferFunction>())
        {
            if (data.IsNull())
            {
                arkimo::memory::Allocator* allocator = arkimo::memory::GetTransferAllocator(transfer);
                T* target = allocator != nullptr ? allocator->Construct<T>() : nullptr;
                if (target == nullptr || !data.Reset(target))
                {
                    arkimo::memory::blob_transfer_detail::FailRead(transfer);
                    return;
                }
            }
            transfer.Transfer(*data, "data");
        }
        else if (data.IsNull())
        {
            T empty{};
            transfer.Transfer(empty, "data");
        }
        else
            transfer.Transfer(*data, "data");
    }
};

template <class T, size_t N>
struct SerializeTraits<StaticArrayTransfer<T, N>>
{
    typedef StaticArrayTransfer<T, N> value_type;
    static const char* GetTypeString() { return Korvo::CommonString::gLiteral_staticvector; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(StaticArrayTransfer<T, N>& data, TransferFunction& transfer)
    {
        if constexpr (arkimo::memory::blob_transfer_detail::IsStreamReader<TransferFunction>())
        {
            // The stored elements go through a scratch array bounded by the bytes left.
            dynamic_array<T> stored(kMemTempAlloc);
            for (size_t i = 0; i < N; i++)
                stored.push_back(data.elements[i]);
            transfer.TransferSTLStyleArray(stored, kNoTransferFlags);
            const size_t count = std::min(stored.size(), N);
            std::copy(stored.begin(), stored.begin() + count, data.elements);
            if (stored.size() > N)
                WarningString("A fixed array of " + std::to_string(N) + " elements was stored with " +
                              std::to_string(stored.size()) + "; the elements past it are skipped.");
        }
        else
        {
            arkimo::memory::StaticArrayView<T, N> view(data.elements);
            transfer.TransferSTLStyleArray(view, kNoTransferFlags);
        }
    }
};

// The serialize traits of an evaluator record whose fields one TransferFields overload visits, at
// global scope. Packed records read in one block when the byte order matches.
#define ARKIMO_SERIALIZE_STRUCT(Type, Name, kPacked)                              \
    template <>                                                                  \
    struct SerializeTraits<Type>                                                 \
    {                                                                            \
        typedef Type value_type;                                                 \
        static const char* GetTypeString() { return Name; }                      \
        static constexpr bool kIsBasicType = false;                              \
        static constexpr bool kTolerateTypeMismatch = true;                      \
        static constexpr bool kAllowTransferOptimization = kPacked;              \
        static constexpr bool kMightContainPPtr = false;                         \
        static constexpr size_t kMinimumStreamSize = kPacked ? sizeof(Type) : 1; \
        template <class TransferFunction>                                        \
        static void Transfer(Type& data, TransferFunction& transfer)             \
        {                                                                        \
            arkimo::serialize::TransferFields(data, transfer);                   \
        }                                                                        \
    };
