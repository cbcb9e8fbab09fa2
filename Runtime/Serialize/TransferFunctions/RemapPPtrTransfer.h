#pragma once
// RemapPPtrTransfer: runs a class's Transfer to visit every object reference with a functor that
// may replace the referenced instance ID (with write-back) or only look at it. Nothing else is
// touched: basic values, strings, typeless data and resource images are skipped.
//
// Meta flags accumulate down the field nesting, so a reference inside a field transferred with
// kStrongReferenceMetaFlag reaches the functor with that flag even if it was transferred with none.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class GenerateIDFunctor
{
public:
    // The instance ID the reference should have afterwards.
    virtual int GenerateInstanceID(int instanceID, TransferMetaFlags flags) = 0;
    virtual ~GenerateIDFunctor() {}
};

class RemapPPtrTransfer : public TransferBase
{
public:
    RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_GenerateIDFunctor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_GenerateIDFunctor; }
    // True when the remapped IDs are stored back into the references (the second constructor argument).
    bool WritesRemappedReferencesBack() const { return m_ReadPPtrs; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }

    void PushMetaFlag(TransferMetaFlags flags)
    {
        m_MetaMaskStack.push_back(flags | m_MetaMaskStack.back());
        m_CachedMetaMaskStackTop = m_MetaMaskStack.back();
    }
    void PopMetaFlag()
    {
        m_MetaMaskStack.pop_back();
        m_CachedMetaMaskStackTop = m_MetaMaskStack.back();
    }
    TransferMetaFlags GetCurrentMetaFlags() const { return m_CachedMetaMaskStackTop; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        if constexpr (SerializeTraits<T>::kMightContainPPtr)
        {
            if (flags != 0)
                PushMetaFlag(flags);
            SerializeTraits<T>::Transfer(data, *this);
            if (flags != 0)
                PopMetaFlag();
        }
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags flags = kNoTransferFlags)
    {
        Transfer(data, name, flags);
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        if constexpr (SerializeTraits<typename Container::value_type>::kMightContainPPtr)
        {
            for (auto& element : data)
                Transfer(element, "data", flags);
        }
    }
    template <class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef typename serialize_detail::NonConstElement<Container>::type Element;
        if constexpr (SerializeTraits<Element>::kMightContainPPtr)
        {
            for (auto& element : data)
                Transfer(const_cast<std::remove_const_t<std::remove_reference_t<decltype(element)>>&>(element), "data", flags);
        }
    }

    template <class Ref>
    void TransferPPtr(Ref& reference)
    {
        const int instanceID = reference.GetInstanceID();
        const int remapped = m_GenerateIDFunctor->GenerateInstanceID(instanceID, m_CachedMetaMaskStackTop);
        if (m_ReadPPtrs)
            reference.SetInstanceID(remapped);
    }

    void TransferTypeless(unsigned*, const char*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferTypelessData(unsigned, void*, int = 0) {}
    void TransferResourceImage(ActiveResourceImage, const char*, StreamingInfo&, void* = nullptr, unsigned = 0) {}
    void Align() {}

private:
    GenerateIDFunctor* m_GenerateIDFunctor = nullptr;
    dynamic_array<TransferMetaFlags> m_MetaMaskStack;
    TransferMetaFlags m_CachedMetaMaskStackTop = 0;
    bool m_ReadPPtrs;
};
