#pragma once
// StreamedBinaryRead: reads an object's fields as one packed stream in Transfer order; no names,
// types or versions are stored. kSwap reads data stored in the other byte order.
//
// Counts come from the stream and are refused (logged as a corrupted file, reader flagged) when
// negative or when their elements cannot fit in the bytes left, before anything is allocated.
// HasError() tells the caller the read failed.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/SwapEndianBytes.h"

template <bool kSwap>
class StreamedBinaryRead : public TransferBase
{
public:
    explicit StreamedBinaryRead(TransferInstructionFlags flags = 0, MemLabelIdentifier label = kMemSerialization)
        : TransferBase(flags), m_MemLabel(label)
    {
    }

    CachedReader& GetCachedReader() { return m_Cache; }
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    bool HasError() const { return m_Cache.IsOutOfBounds(); }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsSwapping() { return kSwap; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags flags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(data);
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags);
    template <class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags flags = kNoTransferFlags);

    template <class Ref>
    void TransferPPtr(Ref& reference)
    {
        reference.Transfer(*this);
    }

    void TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        int32_t count;
        TransferBasicData(count);
        *byteCount = m_Cache.CheckElementCount(count, 1) ? unsigned(count) : 0;
    }
    // Reads the bytes (skips them when data is null), then aligns. The writer aligns after an empty
    // block too, so the reader does the same: a count that did not start at a multiple of 4 is
    // followed by padding either way.
    void TransferTypelessData(unsigned byteCount, void* data, int = 0)
    {
        if (byteCount > 0)
        {
            if (data != nullptr)
                m_Cache.Read(data, byteCount);
            else
                m_Cache.Skip(byteCount);
        }
        Align();
    }
    void TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void* = nullptr,
                               unsigned = 0)
    {
        TransferBasicData(info.offset);
        TransferBasicData(info.size);
        Transfer(info.path, "path");
        Align();
    }

    void ReadDirect(void* data, size_t size) { m_Cache.Read(data, size); }
    void Align() { m_Cache.Align4Read(); }

private:
    // A count from the stream; -1 when it was refused.
    template <class Element>
    int32_t ReadCount()
    {
        int32_t count;
        TransferBasicData(count);
        return m_Cache.CheckElementCount(count, SerializeTraits<Element>::kMinimumStreamSize) ? count : -1;
    }

    MemLabelIdentifier m_MemLabel;
    CachedReader m_Cache;
};

template <bool kSwap>
template <class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef typename Container::value_type Element;
    const int32_t count = ReadCount<Element>();
    if (count < 0)
        return;
    serialize_detail::SetContainerLabel(data, m_MemLabel);
    if (!serialize_detail::ResizeContainer(data, size_t(count)))
    {
        m_Cache.CheckElementCount(-1, 1);
        return;
    }
    if constexpr (!kSwap && SerializeTraits<Element>::kAllowTransferOptimization &&
                  serialize_detail::IsContiguous<Container>())
    {
        if (count > 0)
            ReadDirect(&*data.begin(), size_t(count) * sizeof(Element));
    }
    else
    {
        for (auto& element : data)
            Transfer(element, "data");
    }
}

template <bool kSwap>
template <class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleMap(Container& data, TransferMetaFlags)
{
    typedef typename serialize_detail::NonConstElement<Container>::type Element;
    const int32_t count = ReadCount<Element>();
    if (count < 0)
        return;
    data.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        Element element{};
        Transfer(element, "data");
        data.insert(std::move(element));
    }
}
