// The lens-flare kit: flares start at full brightness and list themselves while enabled; a batch
// gathers them on ForceRefresh into one mesh of quads, which each frame sit where the flares show
// through the game camera, weighted by brightness; flares behind the camera or gone since the
// rebuild draw nothing.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "Kits/LensFlare/LensFlare.h"

#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace GameTests
{
namespace
{
using LensFlare::ProFlare;
using LensFlare::ProFlareBatch;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_MeshClasses = (UILibraryTests::UIExtraClasses() = [] {
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}, true);

class LensFlareTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MeshClasses);
        GameUITest::SetUp();
        game = GameObject::New(String("World camera"))->AddComponent<Camera>();
        const Ref<GameObject> flares = GameObject::New(String("Flare camera"));
        flareCamera = flares->AddComponent<Camera>();
        const Ref<GameObject> child = GameObject::New(String("Batch"));
        child->get_transform()->SetParent(flares->get_transform(), false);
        batch = child->AddComponent<ProFlareBatch>();
        batch->gameCamera = game;
    }
    void TearDown() override
    {
        game = flareCamera = nullptr;
        batch = nullptr;
        GameUITest::TearDown();
    }
    Ref<ProFlare> Flare(Vector3 at)
    {
        const Ref<ProFlare> flare = GameObject::New(String("Flare"))->AddComponent<ProFlare>();
        flare->get_transform()->set_position(at);
        return flare;
    }
    Ref<Camera> game, flareCamera;
    Ref<ProFlareBatch> batch;
};

TEST_F(LensFlareTest, FlaresStartAtFullBrightnessAndListThemselvesWhileEnabled)
{
    EXPECT_EQ(batch->flareCamera, flareCamera) << "the camera above the batch";
    ASSERT_TRUE(batch->mesh);
    const Ref<ProFlare> a = Flare(Vector3(0, 0, 10));
    const Ref<ProFlare> b = Flare(Vector3(1, 0, 10));
    EXPECT_FLOAT_EQ(a->brightness, 100.0f);
    EXPECT_EQ(ProFlare::Enabled(), (std::vector<Ref<ProFlare>>{a, b}));
    a->set_enabled(false);
    EXPECT_EQ(ProFlare::Enabled(), (std::vector<Ref<ProFlare>>{b}));
    a->set_enabled(true);
    GameObject::DestroyImmediate(b->get_gameObject());
    EXPECT_EQ(ProFlare::Enabled(), (std::vector<Ref<ProFlare>>{a}));
}

TEST_F(LensFlareTest, ARefreshRebuildsTheMeshAndEachFrameMovesTheQuads)
{
    const Ref<ProFlare> ahead = Flare(Vector3(0, 0, 10));
    ahead->brightness = 40;
    const Ref<ProFlare> behind = Flare(Vector3(0, 0, -10));
    RunFrames(1);
    EXPECT_EQ(batch->refreshCount, 0);
    EXPECT_TRUE(batch->lastQuads.empty()) << "nothing gathered before a refresh";

    batch->ForceRefresh();
    EXPECT_EQ(batch->refreshCount, 1);
    EXPECT_EQ(batch->lastRefreshFlares, (std::vector<int32_t>{ahead->GetInstanceID(), behind->GetInstanceID()}));
    EXPECT_EQ(batch->mesh->get_vertexCount(), 8);
    RunFrames(1);
    ASSERT_EQ(batch->lastQuads.size(), 1u) << "the flare behind the camera draws nothing";
    EXPECT_EQ(batch->lastQuads[0].flareId, ahead->GetInstanceID());
    EXPECT_FLOAT_EQ(batch->lastQuads[0].brightness, 40.0f);
    EXPECT_NEAR(batch->lastQuads[0].viewport.x, 0.5f, 1e-4);
    EXPECT_NEAR(batch->lastQuads[0].viewport.y, 0.5f, 1e-4);
    const auto colors = batch->mesh->get_colors32();
    ASSERT_EQ(colors->GetLength(), 8u);
    EXPECT_NEAR(int((*colors)[0].r), 102, 1) << "the tint by brightness";
    EXPECT_EQ(int((*colors)[4].a), 0);

    ahead->get_transform()->set_position(Vector3(0, 0, -5));
    behind->get_transform()->set_position(Vector3(0, 0, 5));
    RunFrames(1);
    ASSERT_EQ(batch->lastQuads.size(), 1u);
    EXPECT_EQ(batch->lastQuads[0].flareId, behind->GetInstanceID());

    GameObject::DestroyImmediate(behind->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(batch->lastQuads.empty()) << "a flare gone since the rebuild draws nothing";
    batch->ForceRefresh();
    EXPECT_EQ(batch->mesh->get_vertexCount(), 4);
}
}
}
