// The space camera: a scene singleton that is never made on request; its start in order (the
// covered event, the bundle manager, leaving warp, the depth mode by variant, the pause child
// rebuilt, uncovered, the flares refreshed); the warp table with the quality level read on leaving
// warp and the clear flags only at variant 0; the delayed letterbox; and the null-reference stop of
// a switch that meets a missing reference, the steps before it kept.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/platform/Performance.h"
#include "game/presentation/PauseCamera.h"
#include "game/presentation/SpaceCamera.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using GameUITests::SpaceCameraRig;
using ReravUveruv::Camera;
using ReravUveruv::CameraClearFlags;
using ReravUveruv::DepthTextureMode;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int32_t kWarpMask = 1 << 27, kNormalMask = ~(1 << 27);

// The pause camera's frame and the flare batch's mesh.
const bool s_ExtraClasses = (UILibraryTests::UIExtraClasses() = [] {
    EffectTestKit::RegisterEffectClasses();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}, true);

class SpaceCameraTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ExtraClasses);
        GameUITest::SetUp();
        savedCaps = GetGraphicsCaps();
        EffectTestKit::AllowRenderTextures(GetGraphicsCaps()); // the pause camera's frame
        savedVariant = AssetBundleManager::get_variantLevel();
        level = ScriptRuntime::New<Game::Level>();
        PerformanceManager::set_currentLevel(level);
    }
    void TearDown() override
    {
        AssetBundleManager::set_variantLevel(savedVariant);
        PerformanceManager::set_currentLevel(nullptr);
        level = nullptr;
        GetGraphicsCaps() = savedCaps;
        GameUITest::TearDown();
    }
    SpaceCameraRig Rig(SpaceCameraRig::Options options = {})
    {
        SpaceCameraRig rig = SpaceCameraRig::Make(options);
        rig.spaceCamera->warpCullingMask = kWarpMask;
        rig.spaceCamera->normalCullingMask = kNormalMask;
        return rig;
    }
    static std::vector<Ref<Transform>> PauseChildren(const SpaceCameraRig& rig)
    {
        std::vector<Ref<Transform>> children;
        const Ref<Transform> t = rig.object->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (t->GetChild(i)->get_name() == String(Protocol::Presentation::MainCamera::kPauseChild))
                children.push_back(t->GetChild(i));
        return children;
    }
    // The type of the script exception the call raises, or empty.
    template <class F>
    static std::string Raised(F&& call)
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            return thrown.GetTypeName();
        }
        return {};
    }
    int32_t savedVariant = 0;
    GraphicsCaps savedCaps;
    Ref<Game::Level> level;
};

TEST_F(SpaceCameraTest, ItIsASceneSingletonNeverMadeOnRequest)
{
    EXPECT_FALSE(SpaceCamera::get_exists());
    EXPECT_FALSE(SpaceCamera::get_instance()) << "asking makes none";
    EXPECT_FALSE(ReravUveruv::Object::FindObjectOfType<SpaceCamera>());

    const SpaceCameraRig rig = Rig();
    ASSERT_TRUE(SpaceCamera::get_exists());
    EXPECT_EQ(SpaceCamera::get_instance(), rig.spaceCamera);
    EXPECT_FALSE(rig.spaceCamera->IsDontDestroyOnLoad());
    EXPECT_FALSE(rig.object->get_transform()->get_parent()) << "not gathered under the persistent holder";
    EXPECT_EQ(rig.spaceCamera->get_cam(), rig.camera);
    EXPECT_EQ(rig.spaceCamera->fogEffect, rig.fog);
    EXPECT_EQ(rig.spaceCamera->offScreenParticles, rig.particles);
    EXPECT_EQ(rig.spaceCamera->get_screenOverlay(), rig.overlay);

    rig.spaceCamera->SetOverlayIntensity(0.25f);
    EXPECT_FLOAT_EQ(rig.overlay->intensity, 0.25f);
    GameObject::DestroyImmediate(rig.object);
    EXPECT_FALSE(SpaceCamera::get_exists());
}

TEST_F(SpaceCameraTest, StartLeavesWarpRebuildsThePauseChildUncoversAndRefreshesTheFlares)
{
    AssetBundleManager::set_variantLevel(1);
    level->fog = false;
    level->offScreenParticles = true;
    const SpaceCameraRig rig = Rig();
    // Two pause children saved with the scene.
    for (int i = 0; i < 2; ++i)
        GameObject::New(String(Protocol::Presentation::MainCamera::kPauseChild))->get_transform()->SetParent(rig.object->get_transform());
    rig.camera->set_enabled(false);
    rig.flareCamera->set_enabled(false);
    rig.camera->set_clearFlags(CameraClearFlags::Depth);

    RunFrames(1);
    EXPECT_TRUE(AssetBundleManager::get_exists());
    EXPECT_FALSE(rig.fog->get_enabled()) << "from the quality level";
    EXPECT_TRUE(rig.particles->get_enabled());
    EXPECT_EQ(rig.camera->get_cullingMask(), kNormalMask);
    EXPECT_EQ(rig.camera->get_clearFlags(), CameraClearFlags::Depth) << "variant 1 keeps the clear flags";
    EXPECT_EQ(rig.camera->get_depthTextureMode(), DepthTextureMode::Depth);

    const std::vector<Ref<Transform>> children = PauseChildren(rig);
    ASSERT_EQ(children.size(), 1u) << "both stale children removed, one made";
    const Ref<PauseCamera> pause = children[0]->get_gameObject()->GetComponent<PauseCamera>();
    ASSERT_TRUE(pause);
    EXPECT_EQ(rig.spaceCamera->pauseCamera, pause);
    EXPECT_FALSE(children[0]->get_gameObject()->GetComponent<Camera>()->get_enabled());
    EXPECT_EQ(children[0]->get_localPosition(), ReravUveruv::Vector3(0, 0, 0));

    EXPECT_TRUE(rig.camera->get_enabled()) << "uncovered";
    EXPECT_TRUE(rig.flareCamera->get_enabled());
    EXPECT_EQ(rig.spaceCamera->flareBatch, rig.batch);
    EXPECT_EQ(rig.batch->refreshCount, 1);

    UIMgr::OnCoveredChanged().Invoke(true);
    EXPECT_FALSE(rig.camera->get_enabled()) << "subscribed to the covered event";
    EXPECT_FALSE(rig.flareCamera->get_enabled());
    EXPECT_TRUE(pause->covered);
    UIMgr::OnCoveredChanged().Invoke(false);
    EXPECT_TRUE(rig.camera->get_enabled());

    GameObject::DestroyImmediate(rig.object);
    UIMgr::OnCoveredChanged().Invoke(true); // unsubscribed: nothing is called
    EXPECT_TRUE(rig.flareCamera->get_enabled());
}

TEST_F(SpaceCameraTest, AtVariantZeroTheCameraRendersNoDepthAndClearsToTheSkybox)
{
    AssetBundleManager::set_variantLevel(0);
    const SpaceCameraRig rig = Rig();
    rig.camera->set_depthTextureMode(DepthTextureMode::Depth);
    RunFrames(1);
    EXPECT_EQ(rig.camera->get_depthTextureMode(), DepthTextureMode::None);
    EXPECT_EQ(rig.camera->get_clearFlags(), CameraClearFlags::Skybox);
}

TEST_F(SpaceCameraTest, WarpSwitchesTheEffectsAndLeavingItReadsTheLevelInForce)
{
    struct Case
    {
        int32_t variant;
        bool warp;
        bool fog, particles; // the level's switches
        CameraClearFlags clear;
    };
    const Case cases[] = {
        {0, true, true, true, CameraClearFlags::SolidColor},
        {0, false, true, false, CameraClearFlags::Skybox},
        {0, false, false, true, CameraClearFlags::Skybox},
        {2, true, true, true, CameraClearFlags::Nothing},
        {2, false, true, true, CameraClearFlags::Nothing},
    };
    const SpaceCameraRig rig = Rig();
    RunFrames(1);
    for (const Case& c : cases)
    {
        AssetBundleManager::set_variantLevel(c.variant);
        rig.camera->set_clearFlags(CameraClearFlags::Nothing);
        level->fog = c.fog;
        level->offScreenParticles = c.particles;
        rig.spaceCamera->SetWarp(c.warp);
        const std::string what = "variant " + std::to_string(c.variant) + (c.warp ? " warp" : " normal");
        EXPECT_EQ(rig.flareCamera->get_enabled(), !c.warp) << what;
        EXPECT_EQ(rig.fog->get_enabled(), !c.warp && c.fog) << what;
        EXPECT_EQ(rig.particles->get_enabled(), !c.warp && c.particles) << what;
        EXPECT_EQ(rig.camera->get_cullingMask(), c.warp ? kWarpMask : kNormalMask) << what;
        EXPECT_EQ(rig.camera->get_clearFlags(), c.clear) << what;
    }

    // A level change in warp shows only when warp ends.
    AssetBundleManager::set_variantLevel(0);
    level->fog = true;
    rig.spaceCamera->SetWarp(true);
    level->fog = false;
    level->offScreenParticles = true;
    EXPECT_FALSE(rig.fog->get_enabled());
    rig.spaceCamera->SetWarp(false);
    EXPECT_FALSE(rig.fog->get_enabled());
    EXPECT_TRUE(rig.particles->get_enabled());

    // Uncovering enables the flare camera even in warp; the next switch sets it again.
    rig.spaceCamera->SetWarp(true);
    rig.spaceCamera->UICoversWorld(false);
    EXPECT_TRUE(rig.flareCamera->get_enabled());
    rig.spaceCamera->SetWarp(true);
    EXPECT_FALSE(rig.flareCamera->get_enabled());
}

TEST_F(SpaceCameraTest, TheLetterboxLeavesTheCameraAsItIsWithOrWithoutItsDelay)
{
    const SpaceCameraRig rig = Rig();
    const Ref<GameObject> caller = GameObject::New(String("Bars"));
    const Ref<ReravUveruv::ViroZizuvadez> host = caller->AddComponent<LensFlare::ProFlare>();
    RunFrames(1);
    const auto look = [&] {
        return std::vector<int32_t>{int32_t(rig.camera->get_enabled()), rig.camera->get_cullingMask(), int32_t(rig.camera->get_clearFlags()),
                                    int32_t(rig.flareCamera->get_enabled())};
    };
    const std::vector<int32_t> before = look();

    host->StartCoroutine(SpaceCamera::LetterboxCameraWithDelay(0.1f, 0.8f));
    RunFrames(9, 0.1); // past its delay
    EXPECT_EQ(look(), before);
    const Ref<ReravUveruv::Coroutine> running = host->StartCoroutine(SpaceCamera::LetterboxCameraWithDelay(0.1f, 0.8f));
    RunFrames(3, 0.1);
    host->StopCoroutine(running);
    RunFrames(10, 0.1);
    rig.spaceCamera->LetterboxCamera(0);
    EXPECT_EQ(look(), before);
}

TEST_F(SpaceCameraTest, AMissingReferenceStopsTheSwitchThereAndTheStepsBeforeItStay)
{
    {
        SpaceCameraRig rig = Rig({"Without batch", false});
        RunFrames(1);
        EXPECT_FALSE(rig.spaceCamera->flareBatch) << "only the flare batch may be absent";
        EXPECT_EQ(PauseChildren(rig).size(), 1u) << "Start ran to its end";
        GameObject::DestroyImmediate(rig.object);
    }
    {
        // Start stops in its leaving of warp: the subscription and the bundle manager before it
        // stay, the depth mode and the pause child after it never come.
        SpaceCameraRig rig = Rig({"Without fog"});
        GameObject::DestroyImmediate(rig.fog);
        rig.flareCamera->set_enabled(false);
        rig.camera->set_depthTextureMode(DepthTextureMode::DepthNormals);
        RunFrames(1);
        EXPECT_TRUE(AssetBundleManager::get_exists());
        EXPECT_TRUE(rig.flareCamera->get_enabled()) << "the step before the fog ran";
        EXPECT_EQ(rig.camera->get_depthTextureMode(), DepthTextureMode::DepthNormals);
        EXPECT_TRUE(PauseChildren(rig).empty());
        rig.camera->set_enabled(true);
        EXPECT_EQ(Raised([] { UIMgr::OnCoveredChanged().Invoke(true); }), "System.NullReferenceException")
            << "subscribed first; the pause camera was never made";
        EXPECT_FALSE(rig.camera->get_enabled());
        GameObject::DestroyImmediate(rig.object);
    }
    const SpaceCameraRig rig = Rig();
    RunFrames(1);
    rig.spaceCamera->SetWarp(false);

    rig.spaceCamera->fogEffect = nullptr;
    EXPECT_EQ(Raised([&] { rig.spaceCamera->SetWarp(true); }), "System.NullReferenceException");
    EXPECT_FALSE(rig.flareCamera->get_enabled()) << "the step before the fog";
    EXPECT_TRUE(rig.particles->get_enabled()) << "the steps after it did not run";
    EXPECT_EQ(rig.camera->get_cullingMask(), kNormalMask);

    rig.spaceCamera->fogEffect = rig.fog;
    rig.spaceCamera->SetWarp(false);
    rig.spaceCamera->flareCamera = nullptr;
    EXPECT_EQ(Raised([&] { rig.spaceCamera->UICoversWorld(true); }), "System.NullReferenceException");
    EXPECT_FALSE(rig.camera->get_enabled()) << "the camera step ran";
    EXPECT_FALSE(rig.spaceCamera->pauseCamera->covered) << "the pause camera was not reached";
}
}
}
