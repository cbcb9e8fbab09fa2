// Temporary render texture pool: a GetTempBuffer plus ReleaseTempBuffer pair that reuses a texture
// past 50 other free entries (the request always matches the newest one, so the search passes them
// all), against a std::map insert plus erase pair beside 50 other entries.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <map>

namespace poolbench
{
constexpr int kOtherFreeEntries = 50;

void StartPoolWorld()
{
    static bool s_Started = [] {
        texturetest::StartTextureObjectsOnce([] {});
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[0] = true;
        RecordingGfxDevice* device = new RecordingGfxDevice(RecordingGfxDeviceOptions());
        device->SetLogging(false);
        SetGfxDevice(device);
        RenderTextureMap::Initialize();
        return true;
    }();
    (void)s_Started;
}

void BM_TempBufferGetRelease(benchmark::State& state)
{
    StartPoolWorld();
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* others[kOtherFreeEntries];
    for (int i = 0; i < kOtherFreeEntries; ++i)
        others[i] = pool.GetTempBuffer(16 + i, 16, kDepthFormatNone, kRTFormatDefault, 0, 0, 1);
    for (RenderTexture* t : others)
        pool.ReleaseTempBuffer(t);
    pool.ReleaseTempBuffer(pool.GetTempBuffer(256, 256, kDepthFormat24, kRTFormatDefault, 0, 0, 1));
    for (auto _ : state)
    {
        RenderTexture* t = pool.GetTempBuffer(256, 256, kDepthFormat24, kRTFormatDefault, 0, 0, 1);
        benchmark::DoNotOptimize(t);
        pool.ReleaseTempBuffer(t);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    pool.Cleanup();
}
BENCHMARK(BM_TempBufferGetRelease);

void BM_StdMapInsertErase(benchmark::State& state)
{
    std::map<int, int> map;
    for (int i = 0; i < kOtherFreeEntries; ++i)
        map[i * 2] = i;
    int key = 51;
    for (auto _ : state)
    {
        map.emplace(key, key);
        benchmark::DoNotOptimize(map);
        map.erase(key);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_StdMapInsertErase);
} // namespace poolbench
