// Mutated mesh assets through the streamed reader in both byte orders and through the tolerant
// reader with the current type tree (native and byte-swapping): no crash, and what the later
// operations read of an accepted mesh lies inside its arrays.

#include "tests/Runtime/Graphics/Mesh/MeshProcessSetup.h"

#include "Runtime/Graphics/Mesh/MeshSerialization.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
template <bool kSwap>
void StreamedRead(Mesh& mesh, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    mesh.Transfer(reader);
}

void SafeRead(Mesh& mesh, const dynamic_array<uint8_t>& bytes, bool swap)
{
    static TypeTree* s_Tree = [] {
        TypeTree* tree = new TypeTree();
        Mesh* shape = ProduceObject<Mesh>();
        ProxyTransfer proxy(*tree, 0, shape, int(sizeof(Mesh)));
        shape->VirtualRedirectTransfer(proxy);
        DestroySingleObject(shape);
        return tree;
    }();
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(s_Tree->Root(), 0, bytes.size(), swap ? kSwapByteOrderTransfer : 0).InitRead(cacher, 0, bytes.size());
    mesh.VirtualRedirectTransfer(reader);
}
} // namespace

// The first byte picks the reader: 0 native, 1 swapped, 2 tolerant, 3 tolerant swapped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    meshsetup::StartUp();
    if (size < 1)
        return 0;
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    Mesh* mesh = ProduceObject<Mesh>();
    switch (data[0] & 3)
    {
        case 0: StreamedRead<false>(*mesh, bytes); break;
        case 1: StreamedRead<true>(*mesh, bytes); break;
        case 2: SafeRead(*mesh, bytes, false); break;
        default: SafeRead(*mesh, bytes, true); break;
    }
    meshsetup::UseLoadedMesh(*mesh);
    DestroySingleObject(mesh);
    return 0;
}
