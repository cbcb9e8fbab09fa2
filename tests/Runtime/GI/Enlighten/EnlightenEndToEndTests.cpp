// Realtime GI through the real player loop, headless: a scene's GI folder written by the fixture
// writer is synced when the scene's lightmap settings are applied, ten frames solve it on the
// EnlightenWorker threads, and unloading the scene gives back every allocation of the "GI" label.

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/Enlighten/EnlightenMemory.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "tests/Runtime/GI/Enlighten/EnlightenRuntimeFixture.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Shared/HeadlessFrameLoop.h"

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
} // namespace

class EnlightenEndToEndTest : public EnlightenRuntimeManagerTest
{
protected:
    EnlightenEndToEndTest() { loop = std::make_unique<HeadlessFrameLoop>(); }
    ~EnlightenEndToEndTest() override { loop.reset(); }

    std::unique_ptr<HeadlessFrameLoop> loop;
};

TEST_F(EnlightenEndToEndTest, ASceneWithAGIFolderIsLitInTenFramesAndUnloadingFreesItsGIMemory)
{
    // The kit prepared with nothing wanted: its own state is what stays after the unload.
    manager->SyncRuntimeData(std::string());
    loop->Frame();
    const long before = GetGIKitLiveAllocationCount();

    const std::string gi = m_Root + "/Levels/GI/Castle";
    const Hash128 a = FixtureHash(1), b = FixtureHash(2), probeSet = FixtureHash(5);
    ASSERT_TRUE(WriteSystemFiles(gi, a, 8, 8));
    ASSERT_TRUE(WriteSystemFiles(gi, b, 4, 4));
    ASSERT_TRUE(WriteProbeSetFiles(gi, probeSet, 3));
    MapSystems({a, b}, {probeSet});
    LightProbes* probes = HoldProbes(probeSet, 3, 0, 3);
    render->m_AmbientSkyColor = ColorRGBAf(0.6f, 0.5f, 0.4f, 1.0f);

    KorvoScene* scene = GetSceneManager().CreateLoadingScene(m_Root + "/Levels/Castle.korvo", "", KorvoGUID(), -1);
    ASSERT_NE(nullptr, scene);
    const int handle = scene->GetHandle();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    PostLoadSceneStatic_LightmapSettings(handle, queue, 0); // the scene's settings applied: the GI sync
    ASSERT_EQ(2u, manager->GetLoadedSystems().size());
    ASSERT_EQ(1u, manager->GetLoadedProbeSets().size());

    loop->Frames(10);
    EXPECT_GE(manager->GetUpdateStepCount(), 10u);

    // One triple per atlas, each with a lit lightmap.
    ASSERT_EQ(2u, settings->GetRealtimeTextureIDs().size());
    for (size_t k = 0; k < 2; ++k)
    {
        Texture2D* lightmap = manager->GetSystemTexture(k == 0 ? a : b, 0);
        ASSERT_NE(nullptr, lightmap) << k;
        EXPECT_EQ(lightmap->GetTextureID(), settings->GetRealtimeTextureIDs()[k].lightmap) << k;
        EXPECT_TRUE(AnyLitTexel(*lightmap)) << k;
    }
    ASSERT_EQ(3u, manager->GetRealtimeCoefficients().size());
    for (size_t p = 0; p < 3; ++p)
        EXPECT_GT(manager->GetRealtimeCoefficients()[p].GetCoefficient(0, 0), 0.0f) << p;

    DidUnloadScene(handle);
    GetSceneManager().RemoveScene(scene);
    loop->Frame(); // unused atlases go at the next frame
    EXPECT_TRUE(manager->GetLoadedSystems().empty());
    EXPECT_TRUE(manager->GetAtlases().empty());
    EXPECT_TRUE(settings->GetRealtimeTextureIDs().empty());
    EXPECT_EQ(before, GetGIKitLiveAllocationCount());
    settings->SetLightProbes(nullptr);
    DestroySingleObject(probes);
}
