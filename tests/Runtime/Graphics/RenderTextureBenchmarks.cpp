// The surface-to-render-texture look-up against std::unordered_map::find of the same pointers, and
// render texture Create plus Release pairs on the recording device (logging off) against the bare
// device calls they make (two surfaces made and destroyed).

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace rtbench
{
// Surface records the device would hand out, one allocation each, visited in a shuffled order.
struct Surfaces
{
    explicit Surfaces(int count)
    {
        for (int i = 0; i < count; ++i)
            owned.push_back(new RenderSurfaceBase());
        order = owned;
        std::shuffle(order.begin(), order.end(), std::mt19937(5));
    }
    ~Surfaces()
    {
        for (RenderSurfaceBase* s : owned)
            delete s;
    }
    RenderTexture* TextureOf(int i) const { return reinterpret_cast<RenderTexture*>(uintptr_t(0x1000 + 16 * i)); }
    std::vector<RenderSurfaceBase*> owned, order;
};

void BM_RenderTextureMapQuery(benchmark::State& state)
{
    Surfaces surfaces(int(state.range(0)));
    RenderTextureMap::Initialize();
    for (size_t i = 0; i < surfaces.owned.size(); ++i)
        RenderTextureMap::Update(surfaces.owned[i], surfaces.TextureOf(int(i)));
    for (auto _ : state)
        for (const RenderSurfaceBase* s : surfaces.order)
            benchmark::DoNotOptimize(RenderTextureMap::Query(s));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(surfaces.order.size()));
    RenderTextureMap::Initialize();
}
BENCHMARK(BM_RenderTextureMapQuery)->Arg(8)->Arg(64)->Arg(1024);

void BM_UnorderedMapFind(benchmark::State& state)
{
    Surfaces surfaces(int(state.range(0)));
    std::unordered_map<const RenderSurfaceBase*, RenderTexture*> map;
    for (size_t i = 0; i < surfaces.owned.size(); ++i)
        map[surfaces.owned[i]] = surfaces.TextureOf(int(i));
    for (auto _ : state)
        for (const RenderSurfaceBase* s : surfaces.order)
        {
            auto it = map.find(s);
            benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(surfaces.order.size()));
}
BENCHMARK(BM_UnorderedMapFind)->Arg(8)->Arg(64)->Arg(1024);

RecordingGfxDevice& QuietDevice()
{
    static RecordingGfxDevice* s_Device = [] {
        texturetest::StartTextureObjectsOnce([] {});
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.supportsRenderTextureFormat[0] = true;
        RenderTextureMap::Initialize();
        return device;
    }();
    return *s_Device;
}

void BM_RenderTextureCreateRelease(benchmark::State& state)
{
    QuietDevice();
    RenderTexture* texture = ProduceObject<RenderTexture>();
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
    for (auto _ : state)
    {
        if (!texture->Create())
            state.SkipWithError("Create failed");
        texture->Release();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    DestroySingleObject(texture);
}
BENCHMARK(BM_RenderTextureCreateRelease);

void BM_BareSurfacePair(benchmark::State& state)
{
    RecordingGfxDevice& device = QuietDevice();
    const TextureID id = device.CreateTextureID();
    for (auto _ : state)
    {
        RenderSurfaceHandle color(device.CreateRenderColorSurface(id, 256, 256, 1, 1, kTexDim2D, 0, 128));
        RenderSurfaceHandle depth(device.CreateRenderDepthSurface(0, 256, 256, 1, kTexDim2D, kDepthFormat24, 0));
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BareSurfacePair);
} // namespace rtbench
