// The lens-flare kit on OpenGL ES over Mesa at both levels: three flares before the game camera,
// drawn by the batch under the flare camera as additive quads over a dark background, the dimmer
// flares at their share of the tint, and the one behind the camera not at all.
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PlayerCameraPath.h"

#include "Kits/LensFlare/LensFlare.h"

#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Shaders/ScriptMapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using LensFlare::ProFlare;
using LensFlare::ProFlareBatch;
using ReravUveruv::Camera;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_PictureClasses = (UILibraryTests::UIExtraClasses() = [] {
    RegisterClass_ScriptMapper();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}, true);

class LensFlarePictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        GameUITests::DropImageFilterRenderLoop();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        for (int id : made)
            DestroySingleObject(Object::IDToPointer(id));
        made.clear();
        UILibraryTests::RecordingLogHandler::Entries().clear();
        GameUIPictureTest::TearDown();
    }
    Ref<ProFlare> Flare(const Vector3& at, float brightness, const Color& tint, float size)
    {
        const Ref<ProFlare> flare = GameObject::New(String("Flare"))->AddComponent<ProFlare>();
        flare->get_transform()->set_position(at);
        flare->brightness = brightness;
        flare->tint = tint;
        flare->size = size;
        return flare;
    }
    std::vector<int> made;
};

TEST_P(LensFlarePictureTest, TheBatchAddsAQuadForEachFlareInViewAtItsBrightness)
{
    if (glesMissing)
        return;
    ASSERT_TRUE(s_PictureClasses);
    GameUITests::UseImageFilterRenderLoop();
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    made.push_back(mapper->GetInstanceID());
    SetManagerPtrInContext(kScriptMapper, mapper);
    ::Shader* shader = korvotest::MakeBakedShader(
        LensFlare::kShader, korvotest::ReadFileBytes(korvotest::SourceDir() + "/Kits/LensFlare/LensFlareAdditive.shader"));
    ASSERT_TRUE(shader);
    made.push_back(shader->GetInstanceID());
    mapper->GetShaders().Add(shader, LensFlare::kShader);

    const Ref<GameObject> eye = GameObject::New(String("Flare camera"));
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(Color(0.05f, 0.05f, 0.15f, 1));
    const Ref<GameObject> child = GameObject::New(String("Batch"));
    child->get_transform()->SetParent(eye->get_transform(), false);
    const Ref<ProFlareBatch> batch = child->AddComponent<ProFlareBatch>();
    ASSERT_TRUE(batch->material) << "the kit's own material";
    batch->gameCamera = camera;

    Flare(Vector3(0, 0, 20), 100, Color(1, 0.8f, 0.4f, 1), 0.12f);
    Flare(Vector3(-4, 3, 20), 50, Color(0.4f, 0.8f, 1, 1), 0.08f);
    Flare(Vector3(4, -3, 20), 25, Color(1, 1, 1, 1), 0.1f);
    Flare(Vector3(0, 0, -20), 100, Color(1, 0, 0, 1), 0.5f); // behind the camera
    // The centre quad's overlap with a fourth, half-bright one shows the addition.
    Flare(Vector3(0.5f, 0.5f, 20), 50, Color(0.2f, 1, 0.2f, 1), 0.06f);
    batch->ForceRefresh();
    RunFrames(3);
    EXPECT_EQ(batch->lastQuads.size(), 4u);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(MatchesScreenGolden("tests/Kits/LensFlare/golden", "flare_batch"));
}

INSTANTIATE_TEST_SUITE_P(Levels, LensFlarePictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
