#pragma once
// What the renderer transfer fuzzers share: the object's type tree and a read of bytes through the
// streamed reader in either byte order or the tolerant reader with that tree.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h" // kTransferSkipHierarchyLinks
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

namespace rendererfuzz
{
const TransferInstructionFlags kFlags = kTransferSkipHierarchyLinks;

template <class T>
const TypeTree& TreeOf()
{
    static TypeTree* s_Tree = [] {
        TypeTree* tree = new TypeTree();
        T* shape = ProduceObject<T>();
        ProxyTransfer proxy(*tree, kFlags, shape, int(sizeof(T)));
        shape->VirtualRedirectTransfer(proxy);
        DestroySingleObject(shape);
        return tree;
    }();
    return *s_Tree;
}

// reader: 0 native, 1 swapped, 2 tolerant, 3 tolerant swapped.
template <class T>
void Read(T& object, const dynamic_array<uint8_t>& bytes, int reader)
{
    MemoryCacheReader cacher(bytes);
    if (reader < 2)
    {
        if (reader == 0)
        {
            StreamedBinaryRead<false> streamed(kFlags);
            streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
            object.VirtualRedirectTransfer(streamed);
        }
        else
        {
            StreamedBinaryRead<true> streamed(kFlags);
            streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
            object.VirtualRedirectTransfer(streamed);
        }
        return;
    }
    SafeBinaryRead safe;
    safe.Init(TreeOf<T>().Root(), 0, bytes.size(), kFlags | (reader == 3 ? kSwapByteOrderTransfer : 0))
        .InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(safe);
}
} // namespace rendererfuzz
