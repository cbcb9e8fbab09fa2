#pragma once
// Reads stored bytes into an object the way the file reader does: exact in either byte order, or
// tolerant against a type tree (the object's own, made once per class). For fuzzers that feed
// arbitrary bytes to a class's transfer.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdint>
#include <cstring>

namespace korvotest
{
// What is left of a fuzz input, as the stored bytes a reader takes.
inline dynamic_array<uint8_t> StoredBytes(const FuzzInput& in)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.resize_uninitialized(in.size);
    if (in.size != 0)
        std::memcpy(bytes.data(), in.data, in.size);
    return bytes;
}

// The type tree of T's transfer under `flags`, built from `shape` on the first call.
template <class T>
const TypeTree& StoredTreeFor(T& shape, TransferInstructionFlags flags)
{
    static TypeTree* s_Tree = [&shape, flags] {
        TypeTree* tree = new TypeTree();
        ProxyTransfer proxy(*tree, flags, &shape, int(sizeof(T)));
        shape.VirtualRedirectTransfer(proxy);
        return tree;
    }();
    return *s_Tree;
}

template <class T>
void ReadStoredObject(T& object, const dynamic_array<uint8_t>& bytes, bool swap, bool tolerant, TransferInstructionFlags flags)
{
    MemoryCacheReader cacher(bytes);
    const TransferInstructionFlags readFlags = flags | (swap ? kSwapByteOrderTransfer : 0);
    if (tolerant)
    {
        SafeBinaryRead reader;
        reader.Init(StoredTreeFor(object, flags).Root(), 0, bytes.size(), readFlags).InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    else if (swap)
    {
        StreamedBinaryRead<true> reader;
        reader.SetFlags(readFlags);
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        object.Transfer(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedBinaryRead<false> reader;
        reader.SetFlags(readFlags);
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        object.Transfer(reader);
        reader.GetCachedReader().End();
    }
}
} // namespace korvotest
