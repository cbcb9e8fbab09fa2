// The GI runtime manager against the recording kit: installation, the thread count, the frame's
// gate, syncing a scene's GI folder (load, repair, messages, removal), the probe output buffers,
// the environment and the worker properties.

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/Enlighten/EnlightenUpdateWorkers.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "tests/Runtime/GI/Enlighten/EnlightenRuntimeFixture.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <pthread.h>
#include <vector>
#include <string>

using namespace korvotest;

TEST_F(EnlightenRuntimeManagerTest, InitialisationInstallsTheModuleAndTheFrameHook)
{
    EXPECT_EQ(static_cast<IEnlighten*>(manager), GetIEnlighten());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager);
    EXPECT_EQ(nullptr, manager->GetUpdateManager()); // prepared only by a sync
    const Geo::GeoGuid environment{0, 0, 8, 0};
    EXPECT_EQ(environment, manager->GetEnvironmentGuid());
    EXPECT_EQ(8, manager->GetEnvironmentResolution());
}

TEST_F(EnlightenRuntimeManagerTest, ThreadCountIsAShareOfTheProcessors)
{
    const struct
    {
        int usage, expected;
    } cases[] = {{25, 1}, {50, 2}, {100, 4}, {0, 1}, {-20, 1}, {250, 4}, {75, 3}};
    for (const auto& c : cases)
    {
        settings->SetRuntimeCPUUsage(c.usage);
        EXPECT_EQ(c.expected, EnlightenRuntimeManager::ComputeThreadCount(4)) << c.usage;
    }
}

TEST_F(EnlightenRuntimeManagerTest, SyncLoadsHeldSystemsAndAnEmptyFolderRemovesEverything)
{
    const Hash128 a = FixtureHash(1), b = FixtureHash(2), missing = FixtureHash(3);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 8, 8));
    ASSERT_TRUE(WriteSystemFiles(folder, b, 4, 4));
    MapSystems({a, b, b, missing}); // b twice: one copy
    ConsoleCapture console;
    manager->SyncRuntimeData(folder);
    ASSERT_NE(nullptr, manager->GetUpdateManager());
    EXPECT_EQ(2u, manager->GetLoadedSystems().size());
    EXPECT_EQ(2u, manager->GetUpdateManager()->GetSystems().size());
    EXPECT_EQ(a, manager->GetSystemHash(Hash128ToGuid(a)));
    EXPECT_TRUE(console.Contains("Failed loading Enlighten system data for hash: 0x" + Hash128ToString(missing)));
    EXPECT_TRUE(console.Contains("Error adding Enlighten system data: " + Hash128ToString(missing) +
                                 ". RadiosityData is missing."));
    EXPECT_EQ(2u, manager->GetMaterialsScheduledCount());
    EXPECT_EQ(4u, settings->GetRealtimeTextureIDs().size()); // one triple per atlas

    settings->GetEnlightenSceneMapping().Clear();
    manager->SyncRuntimeData(std::string());
    EXPECT_TRUE(manager->GetLoadedSystems().empty());
    EXPECT_TRUE(manager->GetUpdateManager()->GetSystems().empty());
    EXPECT_TRUE(manager->GetRadiosityDataManager().GetSystems().empty());
    EXPECT_TRUE(settings->GetRealtimeTextureIDs().empty());
}

TEST_F(EnlightenRuntimeManagerTest, RefusedAllocationsAndAddsAreReportedAndRetried)
{
    const Hash128 a = FixtureHash(1);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 8, 8));
    manager->SyncRuntimeData(folder); // prepares with nothing wanted
    MapSystems({a});
    const std::string hash = Hash128ToString(a);
    {
        ConsoleCapture console;
        manager->GetUpdateManager()->SetFailAllocations(true, false);
        manager->SyncRuntimeData(folder);
        EXPECT_TRUE(console.Contains("Error adding Enlighten system " + hash + ": Failed to allocate system."));
        EXPECT_TRUE(manager->GetLoadedSystems().empty());
    }
    {
        ConsoleCapture console;
        manager->GetUpdateManager()->SetFailAllocations(false, false);
        manager->GetUpdateManager()->SetRefuseAdds(true);
        manager->SyncRuntimeData(folder);
        EXPECT_TRUE(console.Contains("Error adding Enlighten system " + hash + ": Failed to add system to manager."));
        EXPECT_TRUE(manager->GetLoadedSystems().empty());
    }
    manager->GetUpdateManager()->SetRefuseAdds(false);
    manager->SyncRuntimeData(folder);
    EXPECT_EQ(1u, manager->GetLoadedSystems().size());
    manager->Update(); // the frame goes on
    EXPECT_EQ(1u, manager->GetUpdateStepCount());
}

TEST_F(EnlightenRuntimeManagerTest, RealtimeOffDoesNothingAndAUsageChangeRebuildsTheKit)
{
    manager->SyncRuntimeData(folder);
    Enlighten::MultithreadCpuUpdateManager* first = manager->GetUpdateManager();
    settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    settings->SetRuntimeCPUUsage(100);
    manager->Update();
    EXPECT_EQ(0u, manager->GetUpdateStepCount());
    EXPECT_EQ(1, manager->GetWorkerThreadCount()); // not even the thread-count check ran
    settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    manager->Update();
    EXPECT_EQ(4, manager->GetWorkerThreadCount());
    EXPECT_NE(nullptr, manager->GetUpdateManager());
    (void)first;
    EXPECT_EQ(1u, manager->GetUpdateStepCount());
}

TEST_F(EnlightenRuntimeManagerTest, TheFrameSendsTheEnvironmentAndTheWorkerPropertiesOnce)
{
    manager->SyncRuntimeData(folder);
    const UpdateManagerWorkerProperties& p = manager->GetWorkerProperties();
    EXPECT_EQ(2, p.m_State);
    EXPECT_FLOAT_EQ(0.2f, p.m_ProbeSetSolveFraction);
    EXPECT_EQ(0, p.m_Switches[4]);
    manager->GetUpdateManager()->ClearCommands();
    manager->Update();
    EXPECT_EQ(8u * 8u * 96u, manager->GetEnvironmentBufferSize());
    EXPECT_EQ(1u, KitCommands(Enlighten::kCommandUpdateEmissiveEnvironment) +
                      KitCommands(Enlighten::kCommandRemoveEmissiveEnvironment));
    EXPECT_EQ(1u, KitCommands(Enlighten::kCommandSetDoFullSolveNextFrame));
    EXPECT_EQ(0u, KitCommands(Enlighten::kCommandSetWorkerProperties)); // unchanged
    manager->GetUpdateManager()->ClearCommands();
    manager->Update();
    EXPECT_EQ(0u, KitCommands(Enlighten::kCommandSetDoFullSolveNextFrame));
    settings->GetGISettings().m_BounceScale = 2.0f;
    manager->Update();
    EXPECT_EQ(1u, KitCommands(Enlighten::kCommandSetWorkerProperties));
}

TEST_F(EnlightenRuntimeManagerTest, EnvironmentDataIsSixFinitePlainFaces)
{
    float buffer[6 * 2 * 2 * 4];
    EXPECT_FALSE(GenerateEnvironmentData(2, nullptr));
    EXPECT_FALSE(GenerateEnvironmentData(0, buffer));
    SetManagerPtrInContext(kRenderSettings, nullptr);
    EXPECT_FALSE(GenerateEnvironmentData(2, buffer)); // no render settings, no source
    SetManagerPtrInContext(kRenderSettings, render);
    render->m_AmbientSkyColor = ColorRGBAf(NAN, -1.0f, 0.5f, 1.0f);
    ASSERT_TRUE(GenerateEnvironmentData(2, buffer)); // flat: finite, never NaN
    for (int t = 0; t < 6 * 4; ++t)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(buffer[t * 4 + c])) << t;
    EXPECT_EQ(1.0f, buffer[3]);
    EXPECT_EQ(0.0f, buffer[1]);

    // Gradient: equator, equator, sky, ground, equator, equator; each quantised to 8 bits first.
    render->m_AmbientMode = RenderSettings::kAmbientTrilight;
    render->m_AmbientSkyColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    render->m_AmbientEquatorColor = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
    render->m_AmbientGroundColor = ColorRGBAf(0.0f, 0.0f, 0.2f, 1.0f);
    ASSERT_TRUE(GenerateEnvironmentData(2, buffer));
    const float half = std::pow((128.0f / 255.0f + 0.055f) / 1.055f, 2.4f);
    const float fifth = std::pow((51.0f / 255.0f + 0.055f) / 1.055f, 2.4f);
    const int faceOf[6] = {1, 1, 0, 2, 1, 1}; // 0 sky, 1 equator, 2 ground
    for (int f = 0; f < 6; ++f)
    {
        const float* t = buffer + f * 16;
        const float expected[3][3] = {{1, 0, 0}, {0, half, 0}, {0, 0, fifth}};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[faceOf[f]][c], t[c], 1e-5f) << f << " " << c;
    }
}

TEST_F(EnlightenRuntimeManagerTest, FastUpdateEmissiveWithoutGIDataIsFalse)
{
    MapSystems({FixtureHash(1)});
    EXPECT_FALSE(manager->FastUpdateEmissive(nullptr, ColorRGBAf(1, 0, 0, 1)));
    EXPECT_FALSE(manager->ScheduleMaterialUpdate(12345));
    EXPECT_TRUE(manager->ScheduleMaterialUpdate(1000));
}

// [SECTION] Atlases, output textures and workers

TEST_F(EnlightenRuntimeManagerTest, SystemsShareAtlasesWhoseUploadsAndReleasesFollowTheUseCount)
{
    const Hash128 a = FixtureHash(1), b = FixtureHash(2);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 8, 8));
    ASSERT_TRUE(WriteSystemFiles(folder, b, 4, 4));
    MapSystems({a, b});
    // Both systems in atlas 0: b at offset (8, 0).
    EnlightenSceneMapping& m = settings->GetEnlightenSceneMapping();
    m.m_Systems[1].atlasIndex = 0;
    m.m_Systems[1].atlasOffsetX = 8;
    m.m_SystemAtlases.resize_initialized(1);
    m.BuildRemapTables();
    manager->SyncRuntimeData(folder);
    ASSERT_EQ(1u, manager->GetAtlases().size());
    DynamicOutputTextures* atlas = manager->GetAtlases().begin()->second;
    EXPECT_EQ(2, atlas->useCount.load());
    Texture2D* rgbm = manager->GetSystemTexture(a, 0);
    ASSERT_NE(nullptr, rgbm);
    EXPECT_EQ(rgbm, manager->GetSystemTexture(b, 0));
    EXPECT_EQ("Korvo GI SystemTex RGBM", std::string(rgbm->GetName()));
    EXPECT_EQ(16 * 4, manager->GetSystemTexturePitch(Hash128ToGuid(a), 0));
    ASSERT_EQ(1u, settings->GetRealtimeTextureIDs().size());
    EXPECT_EQ(rgbm->GetTextureID(), settings->GetRealtimeTextureIDs()[0].lightmap);

    // Two frames: the first solve is handed on at the second.
    render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    manager->Update();
    manager->Update();
    EXPECT_GT(manager->GetOutputTextureCounter(), 0u);
    ColorRGBA32 texel[1];
    ASSERT_TRUE(rgbm->GetPixels(0, 0, 1, 1, 0, texel));
    EXPECT_GT(texel[0].a, 0); // RGBM written by the solver
    EXPECT_EQ(1, manager->GetWorkerThreadCount());

    // Releasing an atlas in use is refused.
    {
        ConsoleCapture console;
        EXPECT_FALSE(atlas->ReleaseTextures());
        EXPECT_TRUE(console.Contains("Attempting to release atlas texture that is in use. Cannot release texture."));
    }
    // Removing one system keeps the atlas; removing both frees it on the next frame.
    MapSystems({a});
    manager->SyncRuntimeData(folder);
    ASSERT_EQ(1u, manager->GetAtlases().size());
    EXPECT_EQ(1, manager->GetAtlases().begin()->second->useCount.load());
    settings->GetEnlightenSceneMapping().Clear();
    manager->SyncRuntimeData(std::string());
    manager->Update();
    EXPECT_TRUE(manager->GetAtlases().empty());
}

TEST_F(EnlightenRuntimeManagerTest, AnUnchangedFrameSolvesNothingAndUploadsNothingUntilSomethingChanges)
{
    const Hash128 a = FixtureHash(1), probeSet = FixtureHash(5);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 8, 8));
    ASSERT_TRUE(WriteProbeSetFiles(folder, probeSet, 2));
    MapSystems({a}, {probeSet});
    LightProbes* probes = HoldProbes(probeSet, 2, 0, 2);
    render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    manager->SyncRuntimeData(folder);
    manager->Update(); // solves
    manager->Update(); // hands the solve on: the atlas uploads
    Enlighten::MultithreadCpuUpdateManager* kit = manager->GetUpdateManager();
    const uint32_t solves = kit->GetSolveCount();
    const uint32_t uploads = manager->GetOutputTextureCounter();
    EXPECT_GT(uploads, 0u);
    const float lit = manager->GetRealtimeCoefficients()[0].GetCoefficient(0, 0);
    EXPECT_GT(lit, 0.0f);

    for (int frame = 0; frame < 3; ++frame)
        manager->Update();
    EXPECT_EQ(solves, kit->GetSolveCount());
    EXPECT_EQ(uploads, manager->GetOutputTextureCounter());
    EXPECT_EQ(5u, manager->GetUpdateStepCount()) << "every frame is still a kit step";

    // A changed environment is sent, solved and uploaded again.
    render->m_AmbientSkyColor = ColorRGBAf(1.0f, 0.5f, 0.5f, 1.0f);
    manager->Update();
    EXPECT_EQ(solves + 1, kit->GetSolveCount());
    manager->Update();
    EXPECT_GT(manager->GetOutputTextureCounter(), uploads);
    EXPECT_GT(manager->GetRealtimeCoefficients()[0].GetCoefficient(0, 0), lit);
    settings->SetLightProbes(nullptr);
    DestroySingleObject(probes);
}

TEST_F(EnlightenRuntimeManagerTest, ARectangleOutsideItsAtlasGetsNoOutput)
{
    const Hash128 a = FixtureHash(1);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 8, 8));
    MapSystems({a});
    settings->GetEnlightenSceneMapping().m_Systems[0].atlasOffsetX = 12; // 12 + 8 > 16
    ConsoleCapture console;
    manager->SyncRuntimeData(folder);
    EXPECT_EQ(1u, manager->GetLoadedSystems().size());
    EXPECT_TRUE(manager->GetAtlases().empty());
    EXPECT_TRUE(console.Contains("GI output for inputsystem: " + Hash128ToString(a) + " (" + Hash128ToString(a) +
                                 ") is missing."));
    ASSERT_EQ(1u, settings->GetRealtimeTextureIDs().size());
    EXPECT_EQ(GetTextureIDOrBlackFallback(nullptr), settings->GetRealtimeTextureIDs()[0].lightmap);
    manager->Update(); // the solver skips a system without output
    EXPECT_EQ(1u, manager->GetUpdateStepCount());
}

TEST_F(EnlightenRuntimeManagerTest, DebugTexturesSizesAndHashes)
{
    const Hash128 a = FixtureHash(1);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 8, 8));
    MapSystems({a});
    manager->SyncRuntimeData(folder);
    int w = 0, h = 0;
    EXPECT_TRUE(manager->GetRuntimeTextureSize(a, kGITextureTypeIrradiance, w, h));
    EXPECT_EQ(8, w);
    EXPECT_EQ(8, h);
    EXPECT_EQ(64, manager->GetNumLitDusterPoints(a));
    EXPECT_TRUE(manager->GetRuntimeTextureSize(a, kGITextureTypeLitInputPoints, w, h));
    EXPECT_EQ(8, w);
    EXPECT_EQ(9, h);
    EXPECT_FALSE(manager->GetRuntimeTextureSize(a, 42, w, h));
    EXPECT_FALSE(manager->GetRuntimeTextureSize(FixtureHash(9), kGITextureTypeIrradiance, w, h));
    EXPECT_EQ(-1, manager->GetNumLitDusterPoints(FixtureHash(9)));
    EXPECT_EQ(nullptr, manager->CreateRuntimeTexture(FixtureHash(9), kGITextureTypeIrradiance));

    const Hash128 before = manager->GetRuntimeTextureHash(a, kGITextureTypeIrradiance);
    const Hash128 albedoBefore = manager->GetRuntimeTextureHash(a, kGITextureTypeAlbedo);
    EXPECT_NE(before, manager->GetRuntimeTextureHash(a, kGITextureTypeDirectionality));
    manager->Update();
    manager->Update();
    EXPECT_NE(before, manager->GetRuntimeTextureHash(a, kGITextureTypeIrradiance));
    EXPECT_EQ(albedoBefore, manager->GetRuntimeTextureHash(a, kGITextureTypeAlbedo));

    Texture2D* irradiance = manager->CreateRuntimeTexture(a, kGITextureTypeIrradiance);
    ASSERT_NE(nullptr, irradiance);
    EXPECT_EQ("Korvo GI textype:3 (8x8)", std::string(irradiance->GetName()));
    DestroySingleObject(irradiance);
    Texture2D* points = manager->CreateRuntimeTexture(a, kGITextureTypeLitInputPoints);
    ASSERT_NE(nullptr, points);
    EXPECT_EQ("Korvo GI textype:7 (8x9)", std::string(points->GetName()));
    DestroySingleObject(points);
}

TEST(GIOutputTextures, UpdaterAnswersAndTheAllocatorMakesNothing)
{
    int pixels[4];
    KorvoGPUTexture* texture = KorvoGPUTexture::Create(KorvoGPUTextureUpdater::Create(
        Enlighten::TextureFormat_A8R8G8B8, 16, pixels, 4, 1, 0, 5, Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    ASSERT_NE(nullptr, texture);
    Enlighten::IGpuTextureUpdater* updater = texture->GetUpdater();
    EXPECT_EQ(pixels, updater->GetCpuAccessiblePointer(3));
    EXPECT_EQ(16, updater->GetRowPitch());
    EXPECT_EQ(0, updater->GetSlicePitch());
    EXPECT_EQ(1, updater->GetNumMipLevels());
    EXPECT_TRUE(updater->IsFormat(Enlighten::TextureFormat_A8R8G8B8));
    EXPECT_FALSE(updater->IsFormat(Enlighten::TextureFormat_A16B16G16R16F));
    texture->Release();
    EXPECT_EQ(nullptr, KorvoGPUTexture::Create(nullptr));
    KorvoGPUTextureAllocator allocator;
    EXPECT_EQ(nullptr, allocator.Create(4, 4, Enlighten::TextureFormat_A8R8G8B8));
    EXPECT_EQ(nullptr, allocator.CreateRenderable(4, 4, Enlighten::TextureFormat_A8R8G8B8));
    EXPECT_EQ(nullptr, allocator.Create3D(4, 4, 4, Enlighten::TextureFormat_A8R8G8B8));
}

TEST_F(EnlightenRuntimeManagerTest, SystemTexturesTakeTheirKindsSettings)
{
    const struct
    {
        int kind, usage, colourSpace;
        bool point;
    } cases[] = {{3, 2, 0, false}, {2, 2, 0, true}, {1, 0, 1, true}, {4, 0, 1, false}, {7, 0, 1, true}, {0, 0, 1, true}};
    for (const auto& c : cases)
    {
        Texture2D* t = BuildSystemTexture(4, 2, c.kind, "T");
        EXPECT_EQ(kTexFormatRGBA32, t->GetDataFormat()) << c.kind;
        EXPECT_EQ(61, t->GetHideFlags()) << c.kind;
        EXPECT_EQ(c.usage, int(t->GetUsageMode())) << c.kind;
        EXPECT_EQ(c.colourSpace, int(t->GetStoredColorSpace())) << c.kind;
        EXPECT_EQ(c.point, t->GetSettings().m_FilterMode == kTexFilterNearest) << c.kind;
        DestroySingleObject(t);
    }
    KorvoGPUTextureAllocator allocator;
    ConsoleCapture console;
    EXPECT_EQ(nullptr, allocator.CreateCubeMap(0, Enlighten::TextureFormat_A8R8G8B8));
    EXPECT_TRUE(console.Contains("Error allocating texture for dynamic cubemap."));
}

TEST(GIUpdateWorkers, StagesRunOnWorkerThreadsAndShutdownJoinsThem)
{
    struct CountingWorker : Enlighten::MultithreadCpuWorkerCommon
    {
        std::atomic<int> next{0};
        std::atomic<int> offCaller{0};
        pthread_t caller = pthread_self();
        bool DoNextTask(int32_t) override
        {
            if (next.fetch_add(1) >= 40)
                return false;
            offCaller += pthread_equal(pthread_self(), caller) ? 0 : 1;
            return true;
        }
    };
    ConsoleCapture console;
    for (int threads : {1, 3})
    {
        HLRTThreadGroup* group = HLRTThreadGroup::Create(threads);
        EXPECT_EQ(threads, group->GetNumThreads());
        for (int round = 0; round < 2; ++round) // Init after Shutdown starts a fresh set
        {
            group->Init();
            CountingWorker worker;
            std::vector<Enlighten::TaskProcessor> processors(static_cast<size_t>(threads));
            for (int i = 0; i < threads; ++i)
            {
                processors[size_t(i)].m_Worker = &worker;
                processors[size_t(i)].m_ThreadIndex = i;
            }
            group->Run(processors.data(), L"stage");
            EXPECT_EQ(40, worker.offCaller.load()) << threads; // none ran on the caller
            group->Shutdown();
        }
        group->Release();
    }
    EXPECT_TRUE(console.Contains("Setting up 1 worker threads for Enlighten.\n"));
    EXPECT_TRUE(console.Contains("Setting up 3 worker threads for Enlighten.\n"));
    EXPECT_TRUE(console.Contains("  Thread -> id: "));
    EXPECT_TRUE(console.Contains(" -> priority: 1 \n"));
}

// The kit solves each held probe set into a buffer of its own; the realtime coefficients are a
// copy, so resizing them (a new probe count) leaves the kit nothing stale to write into.
TEST_F(EnlightenRuntimeManagerTest, ProbeSetsKeepTheirBuffersWhenTheCoefficientsAreReallocated)
{
    const Hash128 p = FixtureHash(5);
    ASSERT_TRUE(WriteProbeSetFiles(folder, p, 2));
    LightProbes* probes = HoldProbes(p, 3, 1, 2);
    MapSystems({}, {p});
    render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    manager->SyncRuntimeData(folder);
    ASSERT_EQ(1u, manager->GetLoadedProbeSets().size());
    EXPECT_EQ(&manager->GetRealtimeCoefficients(), probes->GetRealtimeCoefficients());
    manager->Update();
    ASSERT_EQ(3u, manager->GetRealtimeCoefficients().size());
    EXPECT_EQ(0.0f, manager->GetRealtimeCoefficients()[0].GetCoefficient(0, 0));
    EXPECT_GT(manager->GetRealtimeCoefficients()[1].GetCoefficient(0, 0), 0.0f);
    EXPECT_GT(manager->GetRealtimeCoefficients()[2].GetCoefficient(2, 0), 0.0f);

    // More probes: the array is reallocated while the probe set stays held.
    probes->GetData().m_Positions.resize_initialized(64, Vector3f(0, 0, 0));
    manager->SyncRuntimeData(folder);
    EXPECT_EQ(1u, manager->GetLoadedProbeSets().size());
    ASSERT_EQ(64u, manager->GetRealtimeCoefficients().size());
    manager->Update();
    EXPECT_GT(manager->GetRealtimeCoefficients()[1].GetCoefficient(0, 0), 0.0f);
    EXPECT_EQ(0.0f, manager->GetRealtimeCoefficients()[3].GetCoefficient(0, 0));

    settings->GetEnlightenSceneMapping().Clear();
    manager->SyncRuntimeData(std::string());
    EXPECT_TRUE(manager->GetLoadedProbeSets().empty());
    EXPECT_TRUE(manager->GetRadiosityDataManager().GetProbeSets().empty());
    settings->SetLightProbes(nullptr);
    DestroySingleObject(probes);
}

// [SECTION] Material updates

TEST_F(EnlightenRuntimeManagerTest, FastUpdateEmissiveLinearisesTheColourAndReloadsTheEmission)
{
    const Hash128 a = FixtureHash(1);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 4, 4));
    MapSystems({a});
    manager->SyncRuntimeData(folder);
    SystemCoreData* data = manager->GetRadiosityDataManager().GetSystemData(a);
    ASSERT_NE(nullptr, data);
    EXPECT_FALSE(FastUpdateEmissive(Geo::GeoGuid{1, 2, 3, 4}, nullptr, ColorRGBAf(1, 1, 1, 1)));
    ASSERT_TRUE(data->AllocateTextureData());
    Enlighten::ClearMaterialCalls();
    const Geo::GeoGuid instance{1, 2, 3, 4};
    ASSERT_TRUE(FastUpdateEmissive(instance, data, ColorRGBAf(2.0f, 0.5f, 0.0f, 0.25f)));
    const std::vector<Enlighten::MaterialCall>& calls = Enlighten::GetMaterialCalls();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(Enlighten::kCallInitialiseMaterialEmissiveAsDynamic, calls[0].m_Kind);
    EXPECT_EQ(instance, calls[0].m_Guid);
    EXPECT_EQ(Enlighten::kCallSetMaterialEmissiveColour, calls[1].m_Kind);
    EXPECT_FLOAT_EQ(std::pow(2.0f, 2.2f), calls[1].m_Colour.x);
    EXPECT_FLOAT_EQ(std::pow((0.5f + 0.055f) / 1.055f, 2.4f), calls[1].m_Colour.y);
    EXPECT_EQ(0.0f, calls[1].m_Colour.z);
    EXPECT_EQ(0.25f, calls[1].m_Colour.w);
    EXPECT_EQ(Enlighten::kCallInitialiseEmissiveFromTexture, calls[2].m_Kind);
    EXPECT_EQ(97.0f, calls[2].m_Scale);
    EXPECT_EQ(4, calls[2].m_Sampler.m_Width);
    EXPECT_EQ(16, calls[2].m_Sampler.m_Pitch);
}

// The recording device draws nothing: rendering fails, the kit keeps its albedo and the
// schedule is emptied anyway.
TEST_F(EnlightenRuntimeManagerTest, AFailedMaterialRenderSendsNothingAndEmptiesTheSchedule)
{
    const Hash128 a = FixtureHash(1);
    ASSERT_TRUE(WriteSystemFiles(folder, a, 4, 4));
    MapSystems({a});
    manager->SyncRuntimeData(folder);
    EXPECT_EQ(1u, manager->GetMaterialsScheduledCount());
    Enlighten::ClearMaterialCalls();
    manager->GetUpdateManager()->ClearCommands();
    manager->Update();
    EXPECT_EQ(0u, manager->GetMaterialsScheduledCount());
    EXPECT_EQ(0u, manager->GetAlbedoCounter());
    EXPECT_EQ(0u, KitCommands(Enlighten::kCommandSetAlbedoData));
    EXPECT_TRUE(Enlighten::GetMaterialCalls().empty());
    EXPECT_EQ(1u, manager->GetUpdateStepCount()); // the frame goes on
}

TEST_F(EnlightenRuntimeManagerTest, ASceneLoadsFromTheGIFolderNextToItsFile)
{
    const Hash128 a = FixtureHash(1);
    ASSERT_TRUE(WriteSystemFiles(m_Root + "/Levels/GI/Castle", a, 4, 4));
    MapSystems({a});
    KorvoScene* scene = GetSceneManager().CreateLoadingScene(m_Root + "/Levels/Castle.korvo", "", KorvoGUID(), -1);
    ASSERT_NE(nullptr, scene);
    manager->SyncRuntimeData(scene->GetHandle());
    EXPECT_EQ(1u, manager->GetLoadedSystems().size());
    GetSceneManager().RemoveScene(scene);
}
