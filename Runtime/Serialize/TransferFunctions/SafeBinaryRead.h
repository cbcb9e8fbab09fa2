#pragma once
// SafeBinaryRead: reads an object whose stored layout, given by its stored TypeTree, may differ
// from what the current Transfer asks for. Each requested field is looked up by name (or by an old
// name) among the stored children of the current field, everything in between is skipped, and the
// stored type decides: read it, convert it from another basic type, or leave the value untouched.
//
// Positions are absolute and 64-bit; the cursor's readable range is the object's stored bytes.
// Stored counts are refused (logged as a corrupted file, reader flagged) when negative or when
// their elements cannot fit in the bytes left; HasError() then tells the caller the read failed.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/SwapEndianBytes.h"

class SafeBinaryRead;
typedef bool ConverterFunction(void* data, SafeBinaryRead& transfer);

class SafeBinaryRead : public TransferBase
{
public:
    enum
    {
        kFieldNotFound = 0,
        kFieldMatches = 1,
        kFieldMatchesFixedSize = 2,
        kFieldNeedsConversion = -1,
    };

    struct StackedInfo
    {
        TypeTreeIterator type;
        const char* currentTypeName;
        size_t bytePosition;
        int version;
        size_t cachedBytePosition;
        TypeTreeIterator cachedIterator;
    };

    struct ArrayPositionInfo
    {
        int64_t arrayPosition;
        size_t cachedBytePosition;
        int64_t cachedArrayPosition;
    };

    SafeBinaryRead();

    // Returns the cursor for the caller to InitRead over the stored bytes.
    CachedReader& Init(const TypeTreeIterator& storedRoot, size_t basePosition, size_t storedSize,
                       TransferInstructionFlags flags, MemLabelIdentifier label = kMemSerialization);
    CachedReader& GetCachedReader() { return m_Cache; }
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    bool HasError() const { return m_Cache.IsOutOfBounds(); }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), flags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName,
                                TransferMetaFlags flags = kNoTransferFlags);

    // Reads the current field's value at its stored position.
    template <class T>
    void TransferBasicData(T& data)
    {
        ReadValue(data, m_Stack.back().bytePosition);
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

    void TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags flags = kNoTransferFlags);
    void TransferTypelessData(unsigned byteCount, void* data, int = 0);
    void TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void* = nullptr,
                               unsigned = 0);
    void Align() {}

    int BeginTransfer(const char* name, const char* typeName, ConverterFunction** converter, bool tolerateTypeMismatch);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void EndArrayTransfer();

    void SetVersion(int version);
    bool IsOldVersion(int version) const;
    bool IsCurrentVersion() const;
    bool IsVersionSmallerOrEqual(int version) const;

    void OverrideRootTypeName(const char* typeName);
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    // For converters: the field being read.
    StackedInfo& GetCurrentStackInfo() { return m_Stack.back(); }
    ArrayPositionInfo* GetCurrentArrayPosition() { return m_ArrayStack.empty() ? nullptr : &m_ArrayStack.back(); }

    // Reads one basic value at an absolute position, swapped when the flags say so.
    template <class T>
    void ReadValue(T& data, size_t position)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            m_Cache.Read(byte, position);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(data, position);
            if (ConvertEndianess())
                SwapEndianBytes(data);
        }
    }

private:
    size_t Walk(const TypeTreeIterator& node, size_t position);
    // The fewest stored bytes an element of the array node can take.
    static size_t MinimumElementSize(const TypeTreeIterator& arrayNode);

    MemLabelIdentifier m_MemLabel = kMemSerialization;
    CachedReader m_Cache;
    size_t m_BaseBytePosition = 0;
    size_t m_BaseByteSize = 0;
    TypeTreeIterator m_OldBaseType;
    dynamic_array<StackedInfo> m_Stack;
    dynamic_array<ArrayPositionInfo> m_ArrayStack;
    bool m_DidReadLastProperty = false;
};

template <class T>
void SafeBinaryRead::TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags)
{
    ConverterFunction* converter;
    const int result = BeginTransfer(name, typeName, &converter, SerializeTraits<T>::kTolerateTypeMismatch);
    if (result == kFieldNotFound)
        return;
    if (result > 0)
        SerializeTraits<T>::Transfer(data, *this);
    else if (converter != nullptr)
        converter(&data, *this);
    EndTransfer();
}

template <class Container>
void SafeBinaryRead::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef typename Container::value_type Element;
    int32_t size = int32_t(data.size());
    if (!BeginArrayTransfer("Array", "Array", size))
        return;
    serialize_detail::SetContainerLabel(data, m_MemLabel);
    if (!serialize_detail::ResizeContainer(data, size_t(size)))
    {
        m_Cache.CheckElementCount(-1, 1);
        EndArrayTransfer();
        return;
    }
    if (size > 0)
    {
        const char* elementType = SerializeTraits<Element>::GetTypeString();
        const int result = BeginTransfer("data", elementType, nullptr, false);
        m_ArrayStack.back().arrayPosition = 0;
        if constexpr (SerializeTraits<Element>::kIsBasicType && SerializeTraits<Element>::kAllowTransferOptimization &&
                      serialize_detail::IsContiguous<Container>())
        {
            // Basic elements stored at their own size: one bulk read, no per-element lookup.
            if (result == kFieldMatchesFixedSize && size_t(m_Stack.back().type.GetNode().m_ByteSize) == sizeof(Element))
            {
                m_Cache.SetPosition(m_Stack.back().bytePosition);
                m_Cache.Read(&*data.begin(), size_t(size) * sizeof(Element));
                if (ConvertEndianess())
                {
                    for (Element& element : data)
                        SwapEndianBytes(element);
                }
                EndTransfer();
                EndArrayTransfer();
                return;
            }
        }
        if (result == kFieldMatchesFixedSize)
        {
            const size_t first = m_Stack.back().bytePosition;
            const size_t elementSize = size_t(m_Stack.back().type.GetNode().m_ByteSize);
            const TypeTreeIterator firstChild = m_Stack.back().type.Children();
            size_t i = 0;
            for (auto& element : data)
            {
                StackedInfo& info = m_Stack.back();
                info.bytePosition = first + i * elementSize;
                info.cachedBytePosition = info.bytePosition;
                info.cachedIterator = firstChild;
                ++m_ArrayStack.back().arrayPosition;
                SerializeTraits<Element>::Transfer(element, *this);
                ++i;
            }
            EndTransfer();
        }
        else
        {
            if (result != kFieldNotFound)
                EndTransfer();
            for (auto& element : data)
            {
                ConverterFunction* converter;
                const int r = BeginTransfer("data", elementType, &converter, false);
                if (r == kFieldNotFound)
                    continue;
                if (r > 0)
                    SerializeTraits<Element>::Transfer(element, *this);
                else if (converter != nullptr)
                    converter(&element, *this);
                EndTransfer();
            }
        }
    }
    EndArrayTransfer();
}

template <class Container>
void SafeBinaryRead::TransferSTLStyleMap(Container& data, TransferMetaFlags)
{
    typedef typename serialize_detail::NonConstElement<Container>::type Element;
    int32_t size = int32_t(data.size());
    if (!BeginArrayTransfer("Array", "Array", size))
        return;
    data.clear();
    for (int32_t i = 0; i < size; ++i)
    {
        Element element{};
        Transfer(element, "data");
        if (m_DidReadLastProperty)
            data.insert(std::move(element));
    }
    EndArrayTransfer();
}

// [SECTION] Converters
// The converter table is keyed by (stored type name, requested type name).
void RegisterConverter(const char* storedType, const char* requestedType, ConverterFunction* converter);
ConverterFunction* FindConverter(const char* storedType, const char* requestedType);
void CleanupConverterTable();
// The 75 conversions between the basic number types.
void InitializeStdConverters();
void CleanupStdConverters();
