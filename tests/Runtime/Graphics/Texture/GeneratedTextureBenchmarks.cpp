// Making the built-in textures on a recording device against plain allocations and fills of the
// same bytes; rebuilding the mip chain of a 64x64x64 ARGB32 volume against a memcpy of that chain.
// Each pair runs in the same iteration and reports the ratio; the iteration time is the first of
// the pair.
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace gentexbench
{
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

RecordingGfxDevice& Device()
{
    static RecordingGfxDevice* s_Device = [] {
        texturetest::StartTextureObjectsOnce([] {
            RegisterClass_Texture2D();
            RegisterClass_Cubemap();
            RegisterClass_Texture3D();
        });
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        GetGraphicsCaps().has3DTextures = true;
        GetGraphicsCaps().npotTextures = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatUnnamed9] = true;
        return device;
    }();
    return *s_Device;
}

// Pixel bytes of every built-in texture, read off one generation.
std::vector<size_t> BuiltinBlockSizes()
{
    builtintex::GenerateBuiltinTextures();
    std::vector<size_t> sizes;
    std::vector<TextureID> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(GetGfxDevice().m_BuiltinParamValues.texEnvs[i].textureID);
    for (TextureDimension d : {kTexDim2D, kTexDim3D, kTexDimCUBE})
        ids.push_back(builtintex::GetDefaultTexture(d));
    ids.push_back(builtintex::GetHaloTexture()->GetTextureID());
    ids.push_back(builtintex::GetAttenuationTexture()->GetTextureID());
    std::vector<TextureID> seen;
    for (TextureID id : ids)
    {
        if (id == 0 || std::find(seen.begin(), seen.end(), id) != seen.end())
            continue;
        seen.push_back(id);
        const Texture* t = Texture::FindTextureByID(id);
        if (t->GetDimension() == kTexDim3D)
            sizes.push_back(static_cast<const Texture3D*>(t)->GetDataSize());
        else
        {
            const SharedTextureData* data = static_cast<const Texture2D*>(t)->GetTextureData();
            sizes.push_back(size_t(data->GetImageSize()) * data->GetImageCount());
        }
    }
    builtintex::CleanupBuiltinTextures();
    return sizes;
}

void BM_GenerateBuiltinTexturesAgainstAllocAndFill(benchmark::State& state)
{
    Device();
    const std::vector<size_t> sizes = BuiltinBlockSizes();
    size_t bytes = 0;
    for (size_t n : sizes)
        bytes += n;
    double generateTotal = 0, plainTotal = 0;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        builtintex::GenerateBuiltinTextures();
        const Clock::time_point t1 = Clock::now();
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            void* p = std::malloc(sizes[i]);
            std::memset(p, int(i + 1), sizes[i]);
            benchmark::DoNotOptimize(p);
            benchmark::ClobberMemory();
            std::free(p);
        }
        const Clock::time_point t2 = Clock::now();
        builtintex::CleanupBuiltinTextures();
        generateTotal += Seconds(t0, t1);
        plainTotal += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["textures"] = benchmark::Counter(double(sizes.size()));
    state.counters["bytes"] = benchmark::Counter(double(bytes));
    state.counters["plain_ms"] = benchmark::Counter(plainTotal * 1000.0 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(plainTotal > 0 ? generateTotal / plainTotal : 0);
}
BENCHMARK(BM_GenerateBuiltinTexturesAgainstAllocAndFill)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Texture3DRebuildMipMapAgainstMemcpy(benchmark::State& state)
{
    Device();
    const int size = 64;
    Texture3D* t = CreateObjectFromCode<Texture3D>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (!t->InitTexture(size, size, size, kTexFormatARGB32, true))
    {
        state.SkipWithError("InitTexture failed");
        return;
    }
    std::mt19937 random(5);
    const size_t level0 = size_t(size) * size * size * 4;
    for (size_t i = 0; i < level0; ++i)
        t->GetImageDataPointer()[i] = uint8_t(random());
    const size_t chain = t->GetDataSize();
    std::vector<uint8_t> copy(chain);
    double rebuildTotal = 0, copyTotal = 0;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        t->RebuildMipMap();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(copy.data(), t->GetImageDataPointer(), chain);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        rebuildTotal += Seconds(t0, t1);
        copyTotal += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["chain_bytes"] = benchmark::Counter(double(chain));
    state.counters["memcpy_ms"] = benchmark::Counter(copyTotal * 1000.0 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(copyTotal > 0 ? rebuildTotal / copyTotal : 0);
    DestroySingleObject(t);
}
BENCHMARK(BM_Texture3DRebuildMipMapAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace gentexbench
