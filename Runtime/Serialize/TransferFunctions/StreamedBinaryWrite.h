#pragma once
// StreamedBinaryWrite: writes an object's fields as one packed stream in Transfer order, in native
// byte order (kSwap writes the other byte order; no engine class dispatches to it).

#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/SwapEndianBytes.h"

template <bool kSwap>
class StreamedBinaryWrite : public TransferBase
{
public:
    StreamedBinaryWrite() = default;

    // Sets the flags, clears the user data and returns the cursor to attach with InitWrite.
    CachedWriter& Init(TransferInstructionFlags flags, BuildTargetSelection target)
    {
        m_Flags = flags;
        m_UserData = nullptr;
        m_Target = target;
        return m_Cache;
    }
    CachedWriter& GetCachedWriter() { return m_Cache; }
    BuildTargetSelection GetBuildTarget() const { return m_Target; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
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
        if constexpr (kSwap)
        {
            T swapped = data;
            SwapEndianBytes(swapped);
            m_Cache.Write(swapped);
        }
        else
            m_Cache.Write(data);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef typename Container::value_type Element;
        int32_t count = int32_t(data.size());
        TransferBasicData(count);
        if constexpr (!kSwap && SerializeTraits<Element>::kAllowTransferOptimization &&
                      serialize_detail::IsContiguous<Container>())
        {
            if (count > 0)
                m_Cache.Write(&*data.begin(), size_t(count) * sizeof(Element));
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }
    template <class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        int32_t count = int32_t(data.size());
        TransferBasicData(count);
        for (auto& element : data)
            Transfer(const_cast<std::remove_const_t<std::remove_reference_t<decltype(element)>>&>(element), "data");
    }

    template <class Ref>
    void TransferPPtr(Ref& reference)
    {
        reference.Transfer(*this);
    }

    void TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        int32_t count = int32_t(*byteCount);
        TransferBasicData(count);
    }
    void TransferTypelessData(unsigned byteCount, void* data, int = 0)
    {
        if (byteCount > 0)
            m_Cache.Write(data, byteCount);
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

    void Align() { m_Cache.Align4Write(); }

private:
    CachedWriter m_Cache;
    BuildTargetSelection m_Target;
};
