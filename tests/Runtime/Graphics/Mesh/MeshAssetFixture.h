#pragma once
// Meshes made for the asset tests: a recording device, produced meshes destroyed after each test,
// and writers and readers over the mesh transfer.

#include "tests/Runtime/Graphics/Mesh/MeshGfxFixture.h"
#include "tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include "Runtime/Graphics/Mesh/MeshSerialization.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"

#include <vector>

class MeshAssetFixture : public MeshGfxFixture
{
protected:
    ~MeshAssetFixture() override
    {
        for (Mesh* m : produced)
            DestroySingleObject(m);
        CleanupMeshIDGenerator();
    }
    Mesh* Make()
    {
        produced.push_back(ProduceObject<Mesh>());
        return produced.back();
    }
    // Positions (and the given extra channels) of the points, one triangles sub-mesh over indices.
    Mesh* MakeMesh(const std::vector<Vector3f>& points, const std::vector<uint16_t>& indices, uint32_t extra = 0)
    {
        Mesh* mesh = Make();
        mesh->ResizeVertices(unsigned(points.size()), meshtest::Bit(kShaderChannelVertex) | extra);
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (size_t i = 0; i < points.size(); ++i)
            p[i] = points[i];
        SetIndices(*mesh, indices, {{kPrimitiveTriangles, 0, uint32_t(indices.size())}});
        return mesh;
    }
    struct Range
    {
        GfxPrimitiveType topology;
        uint32_t firstIndex;
        uint32_t count;
    };
    static void SetIndices(Mesh& mesh, const std::vector<uint16_t>& indices, const std::vector<Range>& ranges)
    {
        SharedMeshData& data = mesh.GetWritableSharedMeshData();
        data.m_IndexBuffer.resize_initialized(indices.size() * 2, 0);
        std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
        data.m_SubMeshes.clear();
        for (const Range& r : ranges)
        {
            SubMesh sm;
            sm.topology = r.topology;
            sm.firstByte = r.firstIndex * 2;
            sm.indexCount = r.count;
            data.m_SubMeshes.push_back(sm);
        }
    }

    template <bool kSwap = false>
    static dynamic_array<uint8_t> Write(Mesh& mesh, TransferInstructionFlags flags = 0)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(flags, BuildTargetSelection()).InitWrite(cacher);
        mesh.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
    template <bool kSwap = false>
    static bool Read(Mesh& mesh, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0)
    {
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<kSwap> reader(flags);
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        mesh.Transfer(reader);
        return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
    }
    // The tolerant reader over bytes stored with the given tree.
    static void SafeRead(Mesh& mesh, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0)
    {
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), flags).InitRead(cacher, 0, bytes.size());
        mesh.VirtualRedirectTransfer(reader);
    }
    static void Tree(Mesh& mesh, TypeTree& tree, TransferInstructionFlags flags = 0)
    {
        tree.Reset();
        ProxyTransfer proxy(tree, flags, &mesh, int(sizeof(Mesh)));
        mesh.VirtualRedirectTransfer(proxy);
    }

    std::vector<Mesh*> produced;
};
