// The GI kit's solve on the EnlightenWorker threads: 1, 2 and 4 workers, 200 systems of 64 x 64.
// The manager's frame with 1,000 held, unchanged systems and lights against an empty frame
// callback, and the gradient environment against a memset of its 6144-byte buffer.

#include "Runtime/GI/Enlighten/EnlightenDataFiles.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/EnlightenUpdateWorkers.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Runtime/GI/GISceneMapping.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GI/GIBenchGLESSession.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace korvotest;

namespace
{
// Hands the kit output memory of its own.
class BufferAllocator : public KorvoGPUTextureAllocator
{
public:
    Enlighten::IGpuTexture* Create(int32_t width, int32_t height, Enlighten::TextureFormat format) override
    {
        buffers.emplace_back(size_t(width) * size_t(height) * 4);
        return KorvoGPUTexture::Create(KorvoGPUTextureUpdater::Create(format, width * 4, buffers.back().data(), width,
                                                                      height, 0, 5, Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    }
    std::vector<std::vector<uint8_t>> buffers;
};

struct SolveRig
{
    explicit SolveRig(int workers)
    {
        group = HLRTThreadGroup::Create(workers);
        Enlighten::UpdateManagerProperties properties;
        properties.m_GpuTextureAllocator = &allocator;
        properties.m_ThreadGroup = group;
        manager = Enlighten::MultithreadCpuUpdateManager::Create(properties);
        allocator.buffers.reserve(200);
        for (uint32_t i = 0; i < 200; ++i)
        {
            MemoryGeoStream ws(InputWorkspaceBytes(64 * 64));
            MemoryGeoStream core(SystemCoreBytes(FixtureHash(i + 1), 64, 64));
            workspaces.push_back(Enlighten::ReadInputWorkspaceFromStream(ws, ~0u));
            cores.push_back(Enlighten::ReadRadSystemCoreFromStream(core, ~0u));
            Enlighten::CpuSystem* system = manager->AllocateSystem(cores.back(), workspaces.back(), nullptr, 1);
            manager->EnqueueAddSystem(system);
            systems.push_back(system);
        }
        std::vector<float> environment(6 * 8 * 8 * 4, 0.5f);
        manager->EnqueueUpdateEmissiveEnvironment(Geo::GeoGuid{0, 0, 8, 0}, 8, environment.data());
    }
    ~SolveRig()
    {
        manager->Release();
        group->Release();
        for (Enlighten::CpuSystem* system : systems)
            system->Release();
        for (auto* w : workspaces)
            ReleaseGIObject(w);
        for (auto* c : cores)
            ReleaseGIObject(c);
    }
    BufferAllocator allocator;
    HLRTThreadGroup* group = nullptr;
    Enlighten::MultithreadCpuUpdateManager* manager = nullptr;
    std::vector<Enlighten::InputWorkspace*> workspaces;
    std::vector<Enlighten::RadSystemCore*> cores;
    std::vector<Enlighten::CpuSystem*> systems;
};

void BM_Solve200Systems(benchmark::State& state)
{
    SolveRig rig(int(state.range(0)));
    for (auto _ : state)
    {
        rig.manager->EnqueueSetDoFullSolveNextFrame(); // an unchanged kit solves nothing
        rig.manager->Update();
        rig.manager->FlushCommands();
        rig.manager->ClearCommands();
    }
}
BENCHMARK(BM_Solve200Systems)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void RegisterFrameClasses() { RegisterClass_RenderSettings(); }

// 1,000 systems of 2 x 2 in atlases of their own and 1,000 realtime lights, synced and solved once.
struct HeldWorld
{
    static constexpr int kCount = 1000;

    HeldWorld()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cameratest::StartCameraTestWorldOnce(&RegisterFrameClasses);
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        const std::string root = MakeTempDir("gi-runtime-bench");
        SetKorvoDirectoryRoots((root + "/app").c_str(), (root + "/home").c_str());
        FileSystem::Start();
        builtintex::GenerateBuiltinTextures();
        settings = ProduceObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, settings);
        settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        render = ProduceObject<RenderSettings>();
        SetManagerPtrInContext(kRenderSettings, render);
        render->m_AmbientMode = RenderSettings::kAmbientFlat;
        render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
        const std::string folder = root + "/GI/Scene";
        std::vector<Hash128> systems;
        for (int k = 0; k < kCount; ++k)
        {
            systems.push_back(FixtureHash(uint32_t(k + 1)));
            ok = ok && WriteSystemFiles(folder, systems.back(), 2, 2);
            Light* light = cameratest::MakeLight("GI light");
            light->SetType(kLightPoint);
            light->GetWritableLightData().m_Lightmapping = kLightmappingRealtimeOnly;
            light->SetIntensity(1.0f + 0.001f * float(k)); // each light its own hash
        }
        gitest::MapOneSystemPerAtlas(settings->GetEnlightenSceneMapping(), systems, 2);
        EnlightenRuntimeManager::InitializeClass();
        manager = EnlightenRuntimeManager::Get();
        manager->SyncRuntimeData(folder);
        manager->Update(); // the first frame sends everything
        ok = ok && manager->GetLoadedSystems().size() == size_t(kCount) &&
             manager->GetHeldLights().size() == size_t(kCount);
    }

    bool ok = true;
    LightmapSettings* settings = nullptr;
    RenderSettings* render = nullptr;
    EnlightenRuntimeManager* manager = nullptr;
};

HeldWorld& Held()
{
    static HeldWorld* s_World = new HeldWorld();
    return *s_World;
}

void BM_UpdateHeld1000(benchmark::State& state)
{
    HeldWorld& world = Held();
    SetManagerPtrInContext(kRenderSettings, world.render);
    if (!world.ok)
    {
        state.SkipWithError("the held world did not load");
        return;
    }
    for (auto _ : state)
        gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager();
}
BENCHMARK(BM_UpdateHeld1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void EmptyFrameCallback() { benchmark::ClobberMemory(); }

void BM_EmptyFrameCallback(benchmark::State& state)
{
    void (*volatile callback)() = &EmptyFrameCallback;
    for (auto _ : state)
        callback();
}
BENCHMARK(BM_EmptyFrameCallback)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr int kEnvironmentResolution = 8;
constexpr size_t kEnvironmentBytes = size_t(6) * kEnvironmentResolution * kEnvironmentResolution * 16;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Render settings of their own with a gradient and a six-sided test sky; the sky renders through
// the OpenGL ES device on Mesa, made on first use of the sky.
struct EnvironmentWorld
{
    EnvironmentWorld()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cameratest::StartCameraTestWorldOnce(&RegisterFrameClasses);
        render = ProduceObject<RenderSettings>();
        render->m_AmbientMode = RenderSettings::kAmbientTrilight;
        render->m_AmbientSkyColor = ColorRGBAf(0.4f, 0.6f, 1.0f, 1.0f);
        render->m_AmbientEquatorColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
        render->m_AmbientGroundColor = ColorRGBAf(0.3f, 0.2f, 0.1f, 1.0f);
    }
    bool StartSky()
    {
        if (session != nullptr)
            return session->Valid() && render->GetSkyboxMaterial().Resolve() != nullptr;
        shadertest::StartShaderGlobals();
        session = gitest::StartBenchGLESSession(64, 64);
        if (!session->Valid())
            return false;
        Shader* sky = korvotest::MakeBakedShader(
            "Test/SixSidedSky", ReadText(std::string(KORVO_GI_BENCH_SHADERS) + "/Test-SixSidedSky.shader"));
        if (sky == nullptr)
            return false;
        render->SetSkyboxMaterial(Korvo::Material::CreateMaterial(*sky, 0));
        return true;
    }
    RenderSettings* render = nullptr;
    std::unique_ptr<glestest::GLESDeviceSession> session;
};

EnvironmentWorld& Environment()
{
    static EnvironmentWorld* s_World = new EnvironmentWorld();
    SetManagerPtrInContext(kRenderSettings, s_World->render);
    return *s_World;
}

void BM_GenerateEnvironmentGradient(benchmark::State& state)
{
    EnvironmentWorld& world = Environment();
    world.render->m_AmbientMode = RenderSettings::kAmbientTrilight;
    std::vector<float> buffer(kEnvironmentBytes / sizeof(float));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GenerateEnvironmentData(kEnvironmentResolution, buffer.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GenerateEnvironmentGradient)->Unit(benchmark::kNanosecond);

// The six faces rendered, read back and converted; the device's work is waited for by the
// read-backs, so real time.
void BM_GenerateEnvironmentSkybox(benchmark::State& state)
{
    EnvironmentWorld& world = Environment();
    if (!world.StartSky())
    {
        state.SkipWithError("no OpenGL ES or the sky shader did not load");
        return;
    }
    world.render->m_AmbientMode = RenderSettings::kAmbientSkybox;
    std::vector<float> buffer(kEnvironmentBytes / sizeof(float));
    if (!GenerateEnvironmentData(kEnvironmentResolution, buffer.data()))
    {
        state.SkipWithError("the skybox environment failed");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GenerateEnvironmentData(kEnvironmentResolution, buffer.data()));
        benchmark::ClobberMemory();
    }
    world.render->m_AmbientMode = RenderSettings::kAmbientTrilight;
}
BENCHMARK(BM_GenerateEnvironmentSkybox)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MemsetEnvironment(benchmark::State& state)
{
    std::vector<float> buffer(kEnvironmentBytes / sizeof(float));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(buffer.data());
        std::memset(buffer.data(), 0, kEnvironmentBytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetEnvironment)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MemsetEnvironment)->Name("BM_MemsetEnvironmentReal")->UseRealTime()->Unit(benchmark::kNanosecond);
}
