// Mutated MeshRenderer (with its Renderer fields) and MeshFilter bytes through the streamed reader in
// both byte orders and through the tolerant reader with the current type tree: no crash, and a
// renderer read with any materials and subset indices draws, bounds and flattens within its mesh's
// sub-meshes.

#include "tests/Runtime/Graphics/RendererFuzzSupport.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>

namespace
{
using rendererfuzz::Read;

// A mesh of three triangle sub-meshes over four vertices.
Mesh* SharedMesh()
{
    static Mesh* s_Mesh = [] {
        Mesh* mesh = ProduceObject<Mesh>();
        mesh->ResizeVertices(4, 1u << kShaderChannelVertex);
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        const uint16_t indices[9] = {0, 1, 2, 0, 2, 3, 1, 2, 3};
        data.m_IndexBuffer.resize_initialized(sizeof indices, 0);
        std::memcpy(data.m_IndexBuffer.data(), indices, sizeof indices);
        data.m_SubMeshes.clear();
        for (uint32_t i = 0; i < 3; ++i)
        {
            SubMesh sm;
            sm.firstByte = i * 6;
            sm.indexCount = 3;
            sm.vertexCount = 4;
            data.m_SubMeshes.push_back(sm);
        }
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
        mesh->RecalculateBounds();
        return mesh;
    }();
    return s_Mesh;
}

void StartUp()
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld();
        SetGfxDevice(new RecordingGfxDevice());
        static_cast<RecordingGfxDevice&>(GetGfxDevice()).SetLogging(false);
        InitializeMeshVertexFormatManager();
        return true;
    }();
    (void)s_Started;
}

// What trusts the stored materials and subsets: bounds, each material's draw, the render node.
void UseRenderer(MeshRenderer& renderer)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    for (int pass = 0; pass < 2; ++pass)
    {
        renderer.SetSharedMesh(PPtr<Mesh>(SharedMesh()));
        renderer.m_BoundsDirty = true;
        AABB local;
        renderer.GetLocalAABB(local);
        const int count = renderer.GetMaterialCount() < 64 ? renderer.GetMaterialCount() : 64;
        for (int i = 0; i < count; ++i)
        {
            renderer.GetMaterial(i);
            renderer.Render(renderer.GetSubsetIndex(i), channels);
        }
        RenderNodeQueue queue;
        const int node = renderer.AddAsRenderNode(queue);
        if (node >= 0)
            for (int i = 0; i < count; ++i)
                queue.GetNode(node).drawCallback(queue, node, channels, queue.GetSubsetIndex(queue.GetNode(node), i));
        renderer.CheckConsistency(); // the second pass runs on the healed lists
    }
    renderer.SetSharedMesh(PPtr<Mesh>());
}
} // namespace

// The first byte picks the object (bit 2: filter) and the reader (bits 0-1: 0 native, 1 swapped,
// 2 tolerant, 3 tolerant swapped).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartUp();
    if (size < 1)
        return 0;
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    const int reader = data[0] & 3;
    if (data[0] & 4)
    {
        MeshFilter* filter = ProduceObject<MeshFilter>();
        Read(*filter, bytes, reader);
        filter->AssignMeshToRenderer();
        DestroySingleObject(filter);
        return 0;
    }
    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    Read(*renderer, bytes, reader);
    UseRenderer(*renderer);
    DestroySingleObject(renderer);
    return 0;
}
