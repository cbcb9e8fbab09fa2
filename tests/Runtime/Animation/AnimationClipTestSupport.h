#pragma once
// Start-up and stream helpers of the clip tests, fuzzers and benchmarks: the object classes
// registered once, and an object's Transfer through memory with each transferer.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace cliptest
{
inline void StartUp()
{
    static bool s_Started = [] {
        Object::StaticInitialize();
        InitializeGlobalNameConversion();
        RegisterObjectModelClasses();
        RegisterClass_Motion();
        RegisterClass_AnimationClip();
        RegisterClass_Transform();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        return true;
    }();
    (void)s_Started;
}

template <bool kSwap = false>
dynamic_array<uint8_t> Write(Object& object, TransferInstructionFlags flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(flags, BuildTargetSelection()).InitWrite(cacher);
    if constexpr (kSwap)
        static_cast<AnimationClip&>(object).Transfer(writer);
    else
        object.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// True when the read neither failed nor left bytes unread.
template <bool kSwap = false>
bool Read(Object& object, const uint8_t* data, size_t size, TransferInstructionFlags flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(flags);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    const size_t end = reader.GetCachedReader().End();
    return !reader.HasError() && end == bytes.size();
}

inline void GenerateTree(Object& object, TypeTree& tree, TransferInstructionFlags flags = 0)
{
    tree.Reset();
    ProxyTransfer proxy(tree, flags, &object, 0);
    object.VirtualRedirectTransfer(proxy);
}

inline bool SafeRead(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes,
                     TransferInstructionFlags flags = 0)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), flags).InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    return !reader.HasError();
}
}
