// Expanding 10,000 quad instructions and writing their geometry through the canvas job chain (with
// 0 and 3 job workers), against a bare loop that transforms and copies the same vertices and
// rebased indices into the same 60-byte layout. The ratio is what expansion, the chain's records,
// the fences and the device's geometry job cost over the plain work.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIJobs.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace uijobsbench
{
const int kQuads = 10000;

struct World
{
    World()
    {
        uitest::StartUITestWorldOnce();
        device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        mesh = ProduceObject<Mesh>();
        const Vector3f p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        mesh->SetVertices(p, 4);
        ColorRGBA32 c[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
        mesh->SetColors(c, 4);
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetUv(0, uv, 4);
        mesh->SetSubMeshCount(1, false);
        const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(quad, 6, 0, kPrimitiveTriangles);
        material = ProduceObject<Korvo::Material>();
        const SharedMeshData& shared = mesh->GetSharedMeshData();
        const int id = material->GetInstanceID();
        instructions.resize(kQuads);
        for (int i = 0; i < kQuads; ++i)
        {
            UI::UIInstruction& in = instructions[size_t(i)];
            UI::DoSyncVertexPtr(in, shared.m_SubMeshes.data(), 1, mesh->AcquireSharedMeshData(), 1);
            in.meshData->Release(kMemVertexData); // DoSyncVertexPtr took its own reference
            UI::DoSyncMaterials(in, &id, 1, 1, 0, UI::UITextureParameters(), false);
            in.matrix.SetTranslate(Vector3f(float(i % 100) * 12.0f, float(i / 100) * 12.0f, 0.0f));
            in.localBounds = MinMaxAABB(mesh->GetLocalAABB());
            UI::DoSyncWorldRect(in);
        }
    }
    RecordingGfxDevice* device = nullptr;
    Mesh* mesh = nullptr;
    Korvo::Material* material = nullptr;
    std::vector<UI::UIInstruction> instructions;
    UI::Batches batches;
};

World& GetWorld()
{
    static World* s_World = new World();
    return *s_World;
}

void BM_CanvasJobChainQuads(benchmark::State& state)
{
    World& w = GetWorld();
    CreateJobQueue("Bench Jobs", "Bench Worker", int(state.range(0)));
    UI::CanvasJobData job;
    for (auto _ : state)
    {
        UI::ScheduleUIJobsForInstructions(w.batches, kQuads, w.instructions.data(), 1.0f, kQuads * 4, kQuads * 6, job);
        w.batches.WaitForBatchJob();
        GetGfxDevice().PutGeometryJobFence(w.batches.geometryJobFence);
        w.batches.geometryJobFence = 0;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
    DestroyJobQueue();
}
BENCHMARK(BM_CanvasJobChainQuads)->Arg(0)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareQuadTransformCopy(benchmark::State& state)
{
    World& w = GetWorld();
    std::vector<UI::UIVertexLayout> vertices(size_t(kQuads) * 4);
    std::vector<uint16_t> indices(size_t(kQuads) * 6);
    const SharedMeshData& shared = w.mesh->GetSharedMeshData();
    const VertexData& vd = shared.m_VertexData;
    for (auto _ : state)
    {
        StrideIterator<Vector3f> p = vd.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<ColorRGBA32> c = vd.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        StrideIterator<Vector2f> uv = vd.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
        const uint16_t* source = reinterpret_cast<const uint16_t*>(shared.m_IndexBuffer.data());
        uint32_t v = 0, i = 0;
        for (const UI::UIInstruction& in : w.instructions)
        {
            for (int n = 0; n < 4; ++n)
            {
                UI::UIVertexLayout& out = vertices[v + n];
                const Vector3f wp = in.matrix.MultiplyPoint3(p[size_t(n)]);
                out.position[0] = wp.x, out.position[1] = wp.y, out.position[2] = wp.z;
                out.normal[0] = 0, out.normal[1] = 0, out.normal[2] = -1;
                out.color = c[size_t(n)];
                out.uv0[0] = uv[size_t(n)].x, out.uv0[1] = uv[size_t(n)].y;
                out.uv1[0] = 0, out.uv1[1] = 0;
                out.tangent[0] = 1, out.tangent[1] = 0, out.tangent[2] = 0, out.tangent[3] = -1;
            }
            for (int n = 0; n < 6; ++n)
                indices[i + n] = uint16_t(source[n] + (v & 0xFFFF));
            v += 4;
            i += 6;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_BareQuadTransformCopy)->Unit(benchmark::kMicrosecond);
} // namespace uijobsbench
