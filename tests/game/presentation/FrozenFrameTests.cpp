// The frozen world frame and the rendering modes: the frame's size by asset variant, the capture
// of the world camera on covering and the pause camera's switch; the stack's hiding and showing of
// the space world and the sector map, its refusals with their log lines, and its reset.
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PlayerCameraPath.h"
#include "tests/Shared/game/map/SectorMapRig.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/features/map/SpaceWorld.h"
#include "game/presentation/PauseCamera.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/RenderingStack.h"
#include "game/ui/widgets/RaycastClickable.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::RenderTexture;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kError = 0, kWarning = 2;

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

std::vector<std::string> Logged(int type)
{
    std::vector<std::string> lines;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (int(entry.type) == type)
            lines.push_back(entry.message);
    return lines;
}

class FrozenFrameTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapperClass);
        GameUITest::SetUp();
        savedVariant = AssetBundleManager::get_variantLevel();
        savedCaps = GetGraphicsCaps();
        EffectTestKit::AllowRenderTextures(GetGraphicsCaps());
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        ASSERT_TRUE(EffectTestKit::ListShader(*mapper, made, Protocol::Presentation::FrozenFrame::kShader,
                                              EffectTestKit::ShaderSource("FrozenFrame.shader")));
        GameUITests::UsePlayerCameraPath(); // the world camera's explicit render
        SetScreenSize(1136, 640);
    }
    void TearDown() override
    {
        AssetBundleManager::set_variantLevel(savedVariant);
        RenderTexture::set_active(nullptr);
        GameUITests::DropPlayerCameraPath();
        EffectTestKit::DropEffectRenderLoop(made);
        GetGraphicsCaps() = savedCaps;
        GameUITest::TearDown();
    }
    Ref<PauseCamera> MakePauseCamera()
    {
        const Ref<GameObject> object = GameObject::New(String("Pause"));
        object->AddComponent<Camera>();
        const Ref<PauseCamera> pause = object->AddComponent<PauseCamera>();
        pause->Start();
        return pause;
    }
    int32_t savedVariant = 0;
    GraphicsCaps savedCaps;
    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
};

TEST_F(FrozenFrameTest, TheFrameIsAQuarterOfTheScreenAtVariantZeroAndAThirdOtherwise)
{
    struct Case
    {
        int32_t variant;
        int32_t width, height;
    };
    for (const Case& c : {Case{0, 284, 160}, Case{1, 378, 213}, Case{2, 378, 213}})
    {
        AssetBundleManager::set_variantLevel(c.variant);
        const Ref<PauseCamera> pause = MakePauseCamera();
        ASSERT_TRUE(pause->frozenFrame) << "variant " << c.variant;
        EXPECT_EQ(c.width, pause->frozenFrame->get_width()) << "variant " << c.variant;
        EXPECT_EQ(c.height, pause->frozenFrame->get_height()) << "variant " << c.variant;
        ASSERT_TRUE(pause->material);
        EXPECT_EQ(static_cast<ReravUveruv::Texture*>(pause->frozenFrame.Get()), pause->material->get_mainTexture().Get());
    }
}

TEST_F(FrozenFrameTest, ThePauseCameraDrawsNoSceneAndCoveringCapturesTheWorldOnce)
{
    const Ref<PauseCamera> pause = MakePauseCamera();
    ASSERT_TRUE(pause->pauseCamera);
    EXPECT_EQ(ReravUveruv::CameraClearFlags::SolidColor, pause->pauseCamera->get_clearFlags());
    EXPECT_EQ(0, pause->pauseCamera->get_cullingMask());

    const Ref<Camera> world = GameObject::New(String("World"))->AddComponent<Camera>();
    world->set_enabled(false);
    recorder->Log().Clear();
    pause->UICoversWorld(world, true);
    EXPECT_LE(1, EffectTestKit::WritesTo(*recorder, pause->frozenFrame)) << "the world renders into the frame";
    EXPECT_TRUE(pause->covered);
    EXPECT_TRUE(pause->pauseCamera->get_enabled());
    EXPECT_FALSE(world->get_targetTexture()) << "the world camera draws to the screen again";
    EXPECT_FALSE(world->get_enabled()) << "the caller switches the world camera";

    recorder->Log().Clear();
    pause->UICoversWorld(world, false);
    EXPECT_EQ(0, EffectTestKit::WritesTo(*recorder, pause->frozenFrame)) << "uncovering renders nothing";
    EXPECT_FALSE(pause->covered);
    EXPECT_FALSE(pause->pauseCamera->get_enabled());
    pause->OnPostRender(); // uncovered: draws nothing
    pause->UICoversWorld(nullptr, true);
    EXPECT_TRUE(pause->pauseCamera->get_enabled()) << "without a world camera the last frame stays";
}

// [SECTION] The rendering stack

class RenderingStackTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        world = GameObject::New(String("SpaceWorld"))->AddComponent<SpaceWorld>();
        spaceCamera = GameUITests::SpaceCameraRig::Make().spaceCamera;
        UILibraryTests::RecordingLogHandler::Entries().clear();
    }
    void TearDown() override
    {
        world = nullptr;
        spaceCamera = nullptr;
        RaycastClickable::Detection().raycastCamera = nullptr;
        GameUITest::TearDown();
    }
    bool WorldShown() const { return world->get_gameObject()->get_activeSelf(); }
    Ref<SpaceWorld> world;
    Ref<SpaceCamera> spaceCamera;
};

TEST_F(RenderingStackTest, TheMapHidesTheWorldAndPoppingItGivesTheWorldBackItsTapRays)
{
    SectorMapRig rig = SectorMapRig::Make();
    const Ref<GameObject> child = GameObject::New(String("MapChild"));
    child->get_transform()->SetParent(rig.map->get_transform(), false);

    RenderingStack::Push(RenderingStack::kSectorMap);
    EXPECT_EQ(std::vector<int32_t>({0, 1}), RenderingStack::Modes());
    EXPECT_FALSE(WorldShown());
    EXPECT_FALSE(spaceCamera->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(rig.camera->get_enabled());
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_EQ(rig.camera.Get(), RaycastClickable::Detection().raycastCamera.Get());

    RenderingStack::Push(RenderingStack::kOtherScene);
    EXPECT_FALSE(rig.camera->get_enabled()) << "the other scene covers the map";
    EXPECT_FALSE(child->get_activeSelf());
    EXPECT_FALSE(WorldShown());
    RenderingStack::Pop(RenderingStack::kOtherScene);
    EXPECT_TRUE(rig.camera->get_enabled());
    EXPECT_TRUE(child->get_activeSelf());

    RenderingStack::Pop(RenderingStack::kSectorMap);
    EXPECT_EQ(std::vector<int32_t>({0}), RenderingStack::Modes());
    EXPECT_FALSE(rig.camera->get_enabled());
    EXPECT_FALSE(child->get_activeSelf());
    EXPECT_TRUE(WorldShown());
    EXPECT_TRUE(spaceCamera->get_gameObject()->get_activeSelf());
    EXPECT_EQ(spaceCamera->get_cam().Get(), RaycastClickable::Detection().raycastCamera.Get());
    EXPECT_TRUE(Logged(kError).empty());
    EXPECT_TRUE(Logged(kWarning).empty());
}

TEST_F(RenderingStackTest, RefusedPushesAndPopsAreLoggedAndLeaveTheStackAsItWas)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> before;
        bool push;
        int32_t mode;
        int type;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"pop of the base mode", {}, false, 0, kError, "Cannot pop rendering mode 0: it is the base mode"},
        {"push of the base mode on top", {}, true, 0, kWarning, "Rendering mode 0 is already on top"},
        {"repeated push", {2}, true, 2, kWarning, "Rendering mode 2 is already on top"},
        {"pop not on top", {1, 2}, false, 1, kError, "Cannot pop rendering mode 1: mode 2 is on top"},
        {"pop of a mode never pushed", {}, false, 2, kError, "Cannot pop rendering mode 2: mode 0 is on top"},
    };
    for (const Case& c : cases)
    {
        RenderingStack::Reset();
        world->set_rendering(true);
        for (const int32_t mode : c.before)
            RenderingStack::Push(mode);
        const std::vector<int32_t> stack = RenderingStack::Modes();
        const bool shown = WorldShown();
        UILibraryTests::RecordingLogHandler::Entries().clear();
        if (c.push)
            RenderingStack::Push(c.mode);
        else
            RenderingStack::Pop(c.mode);
        EXPECT_EQ(stack, RenderingStack::Modes()) << c.what;
        EXPECT_EQ(shown, WorldShown()) << c.what;
        EXPECT_EQ(std::vector<std::string>{c.line}, Logged(c.type)) << c.what;
    }
}

TEST_F(RenderingStackTest, ResetChangesOnlyTheStackAndModesWithoutTheirSceneAreSkipped)
{
    RenderingStack::Push(RenderingStack::kSectorMap); // no sector map: nothing shown, no error
    EXPECT_FALSE(WorldShown());
    RenderingStack::Reset();
    EXPECT_EQ(std::vector<int32_t>({0}), RenderingStack::Modes());
    EXPECT_FALSE(WorldShown()) << "the world's rendering switch is left as it was";

    world->set_rendering(true);
    GameObject::DestroyImmediate(world->get_gameObject());
    RenderingStack::Push(RenderingStack::kOtherScene);
    RenderingStack::Pop(RenderingStack::kOtherScene);
    EXPECT_EQ(spaceCamera->get_cam().Get(), RaycastClickable::Detection().raycastCamera.Get())
        << "the space camera takes the tap rays without a space world";
    EXPECT_TRUE(Logged(kError).empty());
}
}
}
