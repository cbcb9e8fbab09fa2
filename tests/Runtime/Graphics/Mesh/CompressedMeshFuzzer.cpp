// Mutated packed vectors of a compressed mesh decompressed into a mesh: refused as corrupt, or
// rebuilt with every index, weight and range inside the mesh's arrays.

#include "tests/Runtime/Graphics/Mesh/MeshProcessSetup.h"

#include "Runtime/Graphics/Mesh/MeshSerialization.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    meshsetup::StartUp();
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    CompressedMesh compressed;
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    compressed.Transfer(reader);
    // Larger meshes are valid but slow to fuzz, and a packed vector of 0-bit items claims any count
    // in no bytes: a few hundred input bytes could ask for gigabytes of indices.
    if (reader.HasError() || compressed.GetVertexCount() > (1u << 16) || compressed.m_Triangles.m_NumItems > (1u << 20))
        return 0;
    Mesh* mesh = ProduceObject<Mesh>();
    if (compressed.Decompress(*mesh))
    {
        const unsigned n = mesh->GetVertexCount();
        const SharedMeshData& d = mesh->GetSharedMeshData();
        if (!d.m_Skin.empty() && d.m_Skin.size() != n)
            std::abort();
        for (size_t i = 0; i + 1 < d.m_IndexBuffer.size(); i += 2)
            if ((d.m_IndexBuffer[i] | d.m_IndexBuffer[i + 1] << 8) >= int(n))
                std::abort();
        meshsetup::UseLoadedMesh(*mesh);
    }
    DestroySingleObject(mesh);
    return 0;
}
