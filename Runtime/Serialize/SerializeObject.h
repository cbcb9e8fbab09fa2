#pragma once
// The dispatch from an Object to its class's Transfer, one override per transferer.
//
// In the class body:    KORVO_DECLARE_SERIALIZE (after KORVO_DECLARE_OBJECT, which names Super)
//                       template <class TransferFunction> void Transfer(TransferFunction&);
// In the source file:   KORVO_IMPLEMENT_SERIALIZE(Klass)
//
// The streamed slots and the reference remapper call Transfer directly; the type-tree generator and
// the tolerant reader wrap it in the root node "Base" typed with the class name. The byte-swapping
// writer's slot keeps Object's empty version: dispatching to it writes nothing.

#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#define KORVO_DECLARE_SERIALIZE                                        \
public:                                                                \
    using Super::VirtualRedirectTransfer;                              \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>&) override; \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>&) override;  \
    void VirtualRedirectTransfer(RemapPPtrTransfer&) override;          \
    void VirtualRedirectTransfer(ProxyTransfer&) override;              \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>&) override;   \
    void VirtualRedirectTransfer(SafeBinaryRead&) override;

#define KORVO_IMPLEMENT_SERIALIZE(Klass)                                                              \
    void Klass::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) { Transfer(transfer); } \
    void Klass::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) { Transfer(transfer); }  \
    void Klass::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { Transfer(transfer); }          \
    void Klass::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) { Transfer(transfer); }   \
    void Klass::VirtualRedirectTransfer(ProxyTransfer& transfer)                                      \
    {                                                                                                 \
        transfer.BeginTransfer("Base", Klass::GetClassStringStatic(), reinterpret_cast<char*>(this), 0); \
        Transfer(transfer);                                                                           \
        transfer.EndTransfer();                                                                       \
    }                                                                                                 \
    void Klass::VirtualRedirectTransfer(SafeBinaryRead& transfer)                                     \
    {                                                                                                 \
        if (transfer.BeginTransfer("Base", Klass::GetClassStringStatic(), nullptr, true) ==           \
            SafeBinaryRead::kFieldNotFound)                                                           \
            return;                                                                                   \
        Transfer(transfer);                                                                           \
        transfer.EndTransfer();                                                                       \
    }
