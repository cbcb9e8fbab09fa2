// The renderer update and the mesh renderer's draw, each against the bare work it wraps:
//  - UpdateAllRenderersInternal over 10,000 mesh renderers in the scene, each linked again once
//    per frame, against a walk of 10,000 bare intrusive list nodes linked and unlinked the same way
//    (renderers per second; "of_bare" = bare time / update time per renderer);
//  - MeshRenderer::Render of 1,000 renderers against 1,000 DrawBuffers calls with the same buffers
//    and range made directly on the recording device, logging off ("overhead" = render time /
//    direct time).

#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Containers/List.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/LogAssert.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace
{
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

RecordingGfxDevice& QuietDevice()
{
    static RecordingGfxDevice* s_Device = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld();
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        return device;
    }();
    return *s_Device;
}

// A unit quad of two triangles in one sub-mesh.
Mesh* QuadMesh()
{
    static Mesh* s_Mesh = [] {
        QuietDevice();
        Mesh* mesh = ProduceObject<Mesh>();
        mesh->ResizeVertices(4, 1u << kShaderChannelVertex);
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (int i = 0; i < 4; ++i)
            p[i] = Vector3f(float(i & 1), float(i >> 1), 0);
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        data.m_IndexBuffer.resize_initialized(sizeof indices, 0);
        std::memcpy(data.m_IndexBuffer.data(), indices, sizeof indices);
        data.m_SubMeshes.clear();
        SubMesh sm;
        sm.indexCount = 6;
        sm.vertexCount = 4;
        data.m_SubMeshes.push_back(sm);
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
        mesh->RecalculateBounds();
        mesh->CreateMesh();
        return mesh;
    }();
    return s_Mesh;
}

// `count` active game objects showing the quad, in the renderer scene.
struct DrawnObjects
{
    explicit DrawnObjects(int count)
    {
        Mesh* mesh = QuadMesh();
        for (int i = 0; i < count; ++i)
        {
            Korvo::GameObject* go = CreateGameObject("Drawn", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
            MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
            renderer->SetMaterialCount(1);
            objects.push_back(go);
            renderers.push_back(renderer);
        }
        Renderer::UpdateAllRenderersInternal(true);
    }
    ~DrawnObjects()
    {
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        Renderer::UpdateAllRenderersInternal(true);
        Korvo::GetRendererScene().Clear();
    }
    std::vector<Korvo::GameObject*> objects;
    std::vector<MeshRenderer*> renderers;
};

// The bare walk's element: a node and a counter the visit bumps.
struct BareItem
{
    BareItem() : node(this) {}
    ListNode<BareItem> node;
    int visits = 0;
};

const int kUpdated = 10000;
std::map<std::string, double> g_SecondsPerItem;

void Record(benchmark::State& state, const char* name, double seconds, double items)
{
    g_SecondsPerItem[name] = seconds / items;
    state.SetItemsProcessed(int64_t(items));
}

void BM_BareListWalk(benchmark::State& state)
{
    std::vector<BareItem> items(kUpdated);
    List<BareItem> list;
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (BareItem& item : items)
            list.push_front(item.node);
        List<BareItem> walk;
        walk.append(list);
        while (!walk.empty())
        {
            ListNode<BareItem>& node = walk.front();
            node.RemoveFromList();
            ++node.GetData()->visits;
            benchmark::DoNotOptimize(node.GetData()->visits);
        }
        seconds += ThreadSeconds() - start;
    }
    Record(state, "bare", seconds, double(state.iterations()) * kUpdated);
}
BENCHMARK(BM_BareListWalk);

void BM_UpdateAllRenderers(benchmark::State& state)
{
    DrawnObjects drawn(kUpdated);
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (MeshRenderer* renderer : drawn.renderers)
            renderer->UpdateManagerState(true);
        Renderer::UpdateAllRenderersInternal(false);
        seconds += ThreadSeconds() - start;
    }
    Record(state, "update", seconds, double(state.iterations()) * kUpdated);
    if (g_SecondsPerItem.count("bare"))
        state.counters["of_bare"] = g_SecondsPerItem["bare"] / g_SecondsPerItem["update"];
    if (Korvo::GetRendererScene().GetNodeCount() < kUpdated)
        state.SkipWithError("renderers left the scene");
}
BENCHMARK(BM_UpdateAllRenderers);

const int kDrawn = 1000;

void BM_DirectDrawBuffers(benchmark::State& state)
{
    RecordingGfxDevice& device = QuietDevice();
    Mesh* mesh = QuadMesh();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    MeshBuffers buffers;
    mesh->GetMeshBuffers(buffers, channels.GetSourceMap(), nullptr);
    const DrawBuffersRange range = mesh->GetSubMeshDrawBuffersRange(0, false);
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (int i = 0; i < kDrawn; ++i)
            device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                               buffers.vertexDecl, channels);
        seconds += ThreadSeconds() - start;
    }
    Record(state, "direct", seconds, double(state.iterations()) * kDrawn);
}
BENCHMARK(BM_DirectDrawBuffers);

void BM_MeshRendererRender(benchmark::State& state)
{
    DrawnObjects drawn(kDrawn);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    double seconds = 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (MeshRenderer* renderer : drawn.renderers)
            renderer->Render(0, channels);
        seconds += ThreadSeconds() - start;
    }
    Record(state, "render", seconds, double(state.iterations()) * kDrawn);
    if (g_SecondsPerItem.count("direct"))
        state.counters["overhead"] = g_SecondsPerItem["render"] / g_SecondsPerItem["direct"];
}
BENCHMARK(BM_MeshRendererRender);
} // namespace
