// World-space text drawn by the player loop's cameras on OpenGL ES over Mesa, against a committed
// picture: three labels of the generated DejaVu Sans asset with the kit's distance-field shader
// (plain, outlined, and cut by its container's mask), seen by a perspective camera in one
// frame and an orthographic camera in the next.

#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/DefaultTextFont.h"

#include "game/text/world/Lumitext.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

namespace GameUITests
{
namespace
{
using Game::Text::Lumitext;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The mesh renderer's classes added to the classes the harness's world registers: chained when the
// tests start (after every static set-up has put its own classes in), before the world is made.
class MeshRendererClasses final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static void (*s_Earlier)() = nullptr;
        s_Earlier = ScriptComponentTests::ScriptComponentExtraClasses();
        ScriptComponentTests::ScriptComponentExtraClasses() = [] {
            s_Earlier();
            RegisterClass_Renderer();
            RegisterClass_MeshFilter();
            RegisterClass_MeshRenderer();
        };
    }
};
const auto* s_MeshRendererClasses = ::testing::AddGlobalTestEnvironment(new MeshRendererClasses());

class WorldTextPictureTest : public GameUIPictureTest
{
protected:
    void SetUp() override
    {
        (void)s_MeshRendererClasses;
        GameUIPictureTest::SetUp();
        if (glesMissing || HasFatalFailure())
            return;
        font = GameUITests::MakeDefaultTextFont([this](Object* kept) { Keep(kept); });
        ASSERT_TRUE(font != nullptr);
    }
    void TearDown() override
    {
        if (font)
            ReravUveruv::Object::DestroyImmediate(font);
        font = nullptr;
        GameUIPictureTest::TearDown();
    }
    Ref<Lumitext> Label(const char* text, float y, Vector2 size)
    {
        Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String(text));
        go->get_transform()->set_position(Vector3(0, y, 0));
        Ref<Lumitext> label = go->AddComponent<Lumitext>();
        label->set_font(font);
        label->get_textContainer()->set_size(size);
        label->set_fontSize(7);
        label->set_alignment(5); // middle, centred
        label->set_text(String(text));
        // The first layout gives the mesh its buffers (and bounds): from then on the cameras' culling
        // reaches it before they draw.
        label->ForceMeshUpdate();
        return label;
    }
    // Both cameras look at the labels from 10 units in front of them, over the whole screen.
    Ref<ReravUveruv::Camera> MakeCamera(const char* name, bool orthographic)
    {
        Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String(name));
        go->get_transform()->set_position(Vector3(0, 0, -10));
        Ref<ReravUveruv::Camera> camera = go->AddComponent<ReravUveruv::Camera>();
        camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
        camera->set_renderingPath(ReravUveruv::RenderingPath::Forward);
        camera->set_backgroundColor(ReravUveruv::Color(0.1f, 0.1f, 0.15f, 1));
        camera->set_fieldOfView(60);
        camera->set_orthographicSize(5.5f);
        static_cast<::Camera*>(camera->GetCachedPtr())->SetOrthographic(orthographic);
        return camera;
    }

    Ref<Game::Text::LumitextFont> font;
};
} // namespace

TEST_P(WorldTextPictureTest, PlainOutlinedAndMaskedLabelsMatchTheGolden)
{
    if (glesMissing)
        return;
    ResetCameraRenderHooks();
    ResetRenderLoopPaths();
    InstallRenderLoopHooks();
    InstallForwardShaderRenderLoop();
    struct Hooks
    {
        ~Hooks()
        {
            ResetRenderLoopPaths();
            ResetCameraRenderHooks();
        }
    } hooks;
    Ref<ReravUveruv::Camera> perspective = MakeCamera("Perspective Camera", false);
    Ref<ReravUveruv::Camera> orthographic = MakeCamera("Orthographic Camera", true);
    orthographic->set_enabled(false);

    Label("Plain world text", 1.8f, Vector2(6, 1.2f));
    Ref<Lumitext> outlined = Label("Outlined text", 0, Vector2(6, 1.2f));
    outlined->set_faceColor(ReravUveruv::Color32(255, 220, 120, 255));
    outlined->set_outlineColor(ReravUveruv::Color32(200, 40, 40, 255));
    outlined->set_outlineWidth(0.15f);
    // Its own material, cut at both ends by a container narrower than its one line.
    Ref<Lumitext> masked = Label("Masked by its container", -1.8f, Vector2(3, 1.2f));
    masked->set_enableWordWrapping(false);
    masked->set_fontSharedMaterial(ReravUveruv::Material::New(font->material));
    masked->set_OverflowMode(2);
    const int passes = masked->m_layout.m_layoutPassCount;
    RunFrames(1);
    EXPECT_GT(masked->m_layout.m_layoutPassCount, passes) << "laid out again before a camera drew it";
    EXPECT_TRUE(masked->m_isMaskingEnabled);
    masked->SetFontMaterial(masked->m_fontMaterial); // the mask rectangle is drawn through it
    RunFrames(2);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/text/world/golden", "world_text_frustum_camera"));

    perspective->set_enabled(false);
    orthographic->set_enabled(true);
    RunFrames(2);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/text/world/golden", "world_text_orthographic"));
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldTextPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name).replace(5, 1, "");
                         });
} // namespace GameUITests
