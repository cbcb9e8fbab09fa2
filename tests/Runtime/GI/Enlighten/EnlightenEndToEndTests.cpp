// Realtime GI through the real player loop, headless: a scene file written with our serialized-file
// writer (its lightmap settings with the GI mapping and realtime GI on, its render settings and its
// light probes) is loaded as the player's first scene through the loading queue, with its GI folder,
// written by the fixture writer, beside it at "<scene dir>/GI/<scene name>". The load's lightmap
// settings callback syncs the GI data, ten frames solve it on the EnlightenWorker threads, and
// unloading the scene gives back every allocation of the "GI" label.

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/Enlighten/EnlightenMemory.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "tests/Runtime/GI/Enlighten/EnlightenRuntimeFixture.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Runtime/GI/GISceneMapping.h"
#include "tests/Shared/HeadlessFrameLoop.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace korvotest;

namespace
{
bool AnyLitTexel(Texture2D& texture)
{
    std::vector<ColorRGBA32> texels(size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()));
    if (!texture.GetPixels(0, 0, texture.GetDataWidth(), texture.GetDataHeight(), 0, texels.data()))
        return false;
    for (const ColorRGBA32& t : texels)
        if ((t.r | t.g | t.b) != 0 && t.a != 0)
            return true;
    return false;
}

template <class Callbacks, class Fn>
bool IsRegistered(const Callbacks& callbacks, Fn fn)
{
    for (unsigned i = 0; i < callbacks.Count(); ++i)
        if (callbacks[i] == fn)
            return true;
    return false;
}
} // namespace

// The headless player's side of a scene load: the persistent manager, the loading queue's
// services and scene operation, and the lightmap settings' scene callbacks (as the engine start
// registers them).
class EnlightenEndToEndTest : public EnlightenRuntimeManagerTest
{
protected:
    EnlightenEndToEndTest()
    {
        loop = std::make_unique<HeadlessFrameLoop>();
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
        SetPreloadServices(&m_PreloadServices);
        InstallLoadSceneOperation();
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
        if (!IsRegistered(callbacks.afterSceneAwake, &PostLoadSceneStatic_LightmapSettings))
        {
            callbacks.afterSceneAwake.Register(&PostLoadSceneStatic_LightmapSettings);
            callbacks.didUnloadScene.Register(&DidUnloadScene);
            m_RegisteredCallbacks = true;
        }
    }
    ~EnlightenEndToEndTest() override
    {
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        StopPreloadManager();
        if (m_RegisteredCallbacks)
        {
            GlobalCallbacks::Get().afterSceneAwake.Unregister(&PostLoadSceneStatic_LightmapSettings);
            GlobalCallbacks::Get().didUnloadScene.Unregister(&DidUnloadScene);
        }
        SetLoadSceneOperationFactory(nullptr);
        SetPreloadServices(nullptr);
        CleanupPersistentManager();
        SetPersistentManagerFactory(nullptr);
        loop.reset();
    }

    // The scene's lightmap settings (realtime GI on, one system per atlas, the probe set), its
    // render settings (a flat ambient colour) and its light probes of `probeCount` positions, all
    // taken by the probe set.
    static bool WriteScene(const std::string& path, const std::vector<Hash128>& systems, const Hash128& probeSet,
                           int probeCount)
    {
        LightmapSettings* sceneSettings = ProduceObject<LightmapSettings>();
        sceneSettings->GetGISettings().m_EnableRealtimeLightmaps = true;
        gitest::MapOneSystemPerAtlas(sceneSettings->GetEnlightenSceneMapping(), systems, 16, {probeSet});
        RenderSettings* sceneRender = ProduceObject<RenderSettings>();
        sceneRender->m_AmbientMode = RenderSettings::kAmbientFlat;
        sceneRender->m_AmbientSkyColor = ColorRGBAf(0.6f, 0.5f, 0.4f, 1.0f);
        LightProbes* sceneProbes = ProduceObject<LightProbes>();
        sceneProbes->GetData().m_Positions.resize_initialized(size_t(probeCount), Vector3f(0, 0, 0));
        ProbeSetIndex index;
        index.m_Hash = probeSet;
        index.m_Offset = 0;
        index.m_Size = probeCount;
        sceneProbes->GetData().m_ProbeSets.push_back(index);
        sceneSettings->SetLightProbes(sceneProbes);
        SerializedFileWriter writer;
        writer.AddObject(*sceneSettings, 1);
        writer.AddObject(*sceneRender, 2);
        writer.AddObject(*sceneProbes, 3);
        const bool written = writer.WriteToFile(path);
        DestroySingleObject(sceneSettings);
        DestroySingleObject(sceneRender);
        DestroySingleObject(sceneProbes);
        return written;
    }

    std::unique_ptr<HeadlessFrameLoop> loop;
    PersistentManagerPreloadServices m_PreloadServices;
    bool m_RegisteredCallbacks = false;
};

TEST_F(EnlightenEndToEndTest, ALoadedSceneWithAGIFolderIsLitInTenFramesAndUnloadingFreesItsGIMemory)
{
    // The kit prepared with nothing wanted: its own state is what stays after the unload.
    manager->SyncRuntimeData(std::string());
    loop->Frame();
    const long before = GetGIKitLiveAllocationCount();

    const std::string levels = m_Root + "/Levels";
    const std::string scenePath = levels + "/Castle.korvo";
    const std::string gi = levels + "/GI/Castle";
    const Hash128 a = FixtureHash(1), b = FixtureHash(2), probeSet = FixtureHash(5);
    ASSERT_TRUE(WriteSystemFiles(gi, a, 8, 8));
    ASSERT_TRUE(WriteSystemFiles(gi, b, 4, 4));
    ASSERT_TRUE(WriteProbeSetFiles(gi, probeSet, 3));
    ASSERT_TRUE(WriteScene(scenePath, {a, b}, probeSet, 3));

    KorvoScene* scene = GetSceneManager().LoadScene(scenePath, scenePath, "", KorvoGUID(), -1,
                                                    RuntimeSceneManager::kLoadFirstScene);
    ASSERT_NE(nullptr, scene);
    ASSERT_TRUE(scene->IsLoaded());
    // The scene's own managers are the player's now, and its GI folder was synced.
    LightmapSettings* current = GetLightmapSettingsPtr();
    ASSERT_NE(nullptr, current);
    ASSERT_NE(settings, current);
    ASSERT_TRUE(current->GetGISettings().m_EnableRealtimeLightmaps);
    ASSERT_EQ(2u, current->GetEnlightenSceneMapping().m_Systems.size());
    ASSERT_NE(nullptr, GetRenderSettingsPtr());
    EXPECT_EQ(ColorRGBAf(0.6f, 0.5f, 0.4f, 1.0f), GetRenderSettingsPtr()->m_AmbientSkyColor);
    LightProbes* probes = current->GetLightProbes();
    ASSERT_NE(nullptr, probes);
    const int probesID = probes->GetInstanceID();
    ASSERT_EQ(2u, manager->GetLoadedSystems().size());
    ASSERT_EQ(1u, manager->GetLoadedProbeSets().size());

    loop->Frames(10);
    EXPECT_GE(manager->GetUpdateStepCount(), 10u);

    // One non-black triple per atlas, each with a lit lightmap.
    ASSERT_EQ(2u, current->GetRealtimeTextureIDs().size());
    for (size_t k = 0; k < 2; ++k)
    {
        Texture2D* lightmap = manager->GetSystemTexture(k == 0 ? a : b, 0);
        ASSERT_NE(nullptr, lightmap) << k;
        EXPECT_EQ(lightmap->GetTextureID(), current->GetRealtimeTextureIDs()[k].lightmap) << k;
        EXPECT_NE(GetTextureIDOrBlackFallback(nullptr), current->GetRealtimeTextureIDs()[k].lightmap) << k;
        EXPECT_TRUE(AnyLitTexel(*lightmap)) << k;
    }
    ASSERT_EQ(3u, manager->GetRealtimeCoefficients().size());
    EXPECT_EQ(&manager->GetRealtimeCoefficients(), probes->GetRealtimeCoefficients());
    for (size_t p = 0; p < 3; ++p)
        EXPECT_GT(manager->GetRealtimeCoefficients()[p].GetCoefficient(0, 0), 0.0f) << p;

    // Another scene stays loaded (the last one cannot be unloaded); unloading this one resyncs the
    // kit through the unload callback, and its managers go with it, so the fixture's take their
    // slots again before the next frame, as the next scene's would.
    KorvoScene* next = GetSceneManager().CreateLoadingScene(levels + "/Next.korvo", "", KorvoGUID(), -1);
    next->SetLoadingState(KorvoScene::kLoaded);
    ASSERT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    EXPECT_TRUE(manager->GetLoadedSystems().empty());
    EXPECT_TRUE(manager->GetLoadedProbeSets().empty());
    SetManagerPtrInContext(kLightmapSettings, settings);
    SetManagerPtrInContext(kRenderSettings, render);
    loop->Frame(); // unused atlases go at the next frame
    EXPECT_TRUE(manager->GetAtlases().empty());
    EXPECT_EQ(before, GetGIKitLiveAllocationCount());
    GetSceneManager().RemoveScene(next);
    if (Object* loaded = Object::IDToPointer(probesID))
        DestroySingleObject(loaded);
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(scenePath);
}
