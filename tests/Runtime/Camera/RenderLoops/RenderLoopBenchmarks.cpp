// Record building in DoRenderLoop for 10,000 visible nodes (the paths unset, so only the records
// are made) on the recording device, against a bare loop copying the same fields from the same
// nodes; and 1,000 canvas batch renderers made and cleared per frame from their pool, against the
// same objects made and freed through the general allocator. Each pair also runs alternately in
// one loop that reports both times and their ratio.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace renderloopbench
{
const int kNodes = 10000;
const int kCanvasBatches = 1000;

struct World
{
    World()
    {
        renderertest::StartWorld();
        device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        Korvo::GameObject* go = CreateGameObject("Bench", "Transform", nullptr);
        std::string error;
        camera = static_cast<Camera*>(AddComponent(*go, Camera::GetClassIDStatic(), nullptr, &error));
        Shader* opaque = ProduceObject<Shader>();
        opaque->SetScript("Shader \"Bench/Opaque\" { SubShader { Tags { \"Queue\" = \"Geometry\" } Pass { } } }");
        Shader* transparent = ProduceObject<Shader>();
        transparent->SetScript(
            "Shader \"Bench/Transparent\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }");
        Korvo::Material* materials[2] = {ProduceObject<Korvo::Material>(), ProduceObject<Korvo::Material>()};
        materials[0]->SetShader(opaque);
        materials[1]->SetShader(transparent);
        results = std::make_unique<CullResults>();
        results->nodes.resize_initialized(kNodes, VisibleNode());
        for (int i = 0; i < kNodes; ++i)
        {
            renderers.push_back(std::make_unique<SceneTestRenderer>());
            SceneTestRenderer& r = *renderers.back();
            r.SetBounds(AABB(Vector3f(float(i % 100), float(i / 100), 10.0f), Vector3f(0.5f, 0.5f, 0.5f)));
            r.materials.push_back(PPtr<Korvo::Material>(materials[i % 7 == 0 ? 1 : 0]));
            r.UpdateTransformInfoIfDirty();
            results->nodes[i].renderer = &r;
            results->nodes[i].transformInfo = r.GetTransformInfo();
        }
        results->isValid = true;
        loop = &GetCameraRenderLoop(*camera);
        bare.reserve(kNodes);
    }

    RecordingGfxDevice* device = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::unique_ptr<CullResults> results;
    RenderLoop* loop = nullptr;
    std::vector<RenderObjectData> bare;
};

World& TheWorld()
{
    static World* s_World = new World();
    return *s_World;
}

void BuildRecords(World& w) { DoRenderLoop(*w.loop, kRenderPathForward, *w.results, nullptr, false); }

// The same fields from the same nodes, with the material's shader and queue already known.
void BareCopy(World& w)
{
    w.bare.clear();
    const Vector3f eye = w.camera->GetPosition();
    const Matrix4x4f& view = w.camera->GetWorldToCameraMatrix();
    for (VisibleNode& node : w.results->nodes)
    {
        BaseRenderer& r = *node.renderer;
        const Vector3f c = node.transformInfo.worldAABB.GetCenter();
        const Vector3f d = c - eye;
        RenderObjectData record{};
        record.material = r.GetMaterial(0).Resolve();
        record.queueIndex = int16_t(record.material->GetActualRenderQueue());
        record.subsetIndex = int16_t(r.GetSubsetIndex(0));
        record.staticBatchIndex = r.GetStaticBatchIndex();
        record.distance = -(d.x * d.x + d.y * d.y + d.z * d.z) - r.GetSortingFudge();
        record.distanceAlongView = -view.MultiplyPoint3(c).z;
        record.visibleNode = &node;
        record.shader = record.material->GetShader();
        record.sortingKey = r.GetSortingKey();
        w.bare.push_back(record);
    }
    benchmark::DoNotOptimize(w.bare.data());
}

void BM_DoRenderLoopRecords10k(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        BuildRecords(w);
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_DoRenderLoopRecords10k);

void BM_BareRecordCopy10k(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        BareCopy(w);
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_BareRecordCopy10k);

template <class A, class B>
void Alternate(benchmark::State& state, A first, B second)
{
    typedef std::chrono::steady_clock Clock;
    Clock::duration a{}, b{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        first();
        const Clock::time_point t1 = Clock::now();
        second();
        const Clock::time_point t2 = Clock::now();
        a += t1 - t0;
        b += t2 - t1;
    }
    const double n = double(state.iterations());
    const double aMicros = std::chrono::duration<double, std::micro>(a).count() / n;
    const double bMicros = std::chrono::duration<double, std::micro>(b).count() / n;
    state.counters["first_us"] = aMicros;
    state.counters["second_us"] = bMicros;
    state.counters["ratio"] = bMicros > 0.0 ? aMicros / bMicros : 0.0;
}

void BM_DoRenderLoopAgainstBareCopy(benchmark::State& state)
{
    World& w = TheWorld();
    Alternate(state, [&] { BuildRecords(w); }, [&] { BareCopy(w); });
}
BENCHMARK(BM_DoRenderLoopAgainstBareCopy);

// [SECTION] Canvas batches

void PooledFrame(World& w)
{
    Matrix4x4f matrix;
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
    DrawBuffersRange range;
    range.indexCount = 6;
    for (int i = 0; i < kCanvasBatches; ++i)
    {
        CanvasBatchIntermediateRenderer* r = AddCanvasIntermediateRenderer(
            nullptr, nullptr, nullptr, 24, nullptr, matrix, 0, bounds, PPtr<Korvo::Material>(), 5, 0, false, nullptr);
        r->AddSubBatch(range, nullptr);
    }
    Korvo::GetRendererScene().ClearIntermediateRenderers();
}

// The same renderers and list, the memory from the general allocator.
struct HeapCanvasBatch
{
    alignas(CanvasBatchIntermediateRenderer) unsigned char bytes[sizeof(CanvasBatchIntermediateRenderer)];
};

void HeapFrame(World& w, std::vector<CanvasBatchIntermediateRenderer*>& made)
{
    Matrix4x4f matrix;
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
    DrawBuffersRange range;
    range.indexCount = 6;
    made.clear();
    for (int i = 0; i < kCanvasBatches; ++i)
    {
        CanvasBatchIntermediateRenderer* r = ::new (new HeapCanvasBatch) CanvasBatchIntermediateRenderer();
        r->Initialize(nullptr, nullptr, nullptr, 24, nullptr, matrix, 0, bounds, PPtr<Korvo::Material>(), 5, 0, false,
                      -1);
        r->AddSubBatch(range, nullptr);
        made.push_back(r);
    }
    for (CanvasBatchIntermediateRenderer* r : made)
    {
        r->~CanvasBatchIntermediateRenderer();
        delete reinterpret_cast<HeapCanvasBatch*>(r);
    }
}

void BM_CanvasBatchesFromPool1000(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        PooledFrame(w);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCanvasBatches);
}
BENCHMARK(BM_CanvasBatchesFromPool1000);

void BM_CanvasBatchesFromHeap1000(benchmark::State& state)
{
    World& w = TheWorld();
    std::vector<CanvasBatchIntermediateRenderer*> made;
    made.reserve(kCanvasBatches);
    for (auto _ : state)
        HeapFrame(w, made);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCanvasBatches);
}
BENCHMARK(BM_CanvasBatchesFromHeap1000);

void BM_CanvasPoolAgainstHeap(benchmark::State& state)
{
    World& w = TheWorld();
    std::vector<CanvasBatchIntermediateRenderer*> made;
    made.reserve(kCanvasBatches);
    Alternate(state, [&] { PooledFrame(w); }, [&] { HeapFrame(w, made); });
}
BENCHMARK(BM_CanvasPoolAgainstHeap);
} // namespace renderloopbench
