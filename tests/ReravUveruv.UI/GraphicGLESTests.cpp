// A graphic of the UI library on an overlay canvas, rebuilt by the will-render update pass and drawn
// with the built-in "UI/Default" shader by the OpenGL ES device into a 256 x 256 target, against a
// committed PNG (2 per channel, 0.1 % of the pixels). The quad is the red one of the native canvas
// picture: 100 x 100 with its lower left corner at (-110, 10) from the canvas centre.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/UI/CanvasManager.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace UILibraryTests
{
namespace
{
class RedQuadGraphic final : public ReravUveruv::UI::Graphic
{
    KORVO_SCRIPT_CLASS(RedQuadGraphic, ReravUveruv::UI::Graphic)
public:
    RedQuadGraphic() { set_useLegacyMeshGeneration(false); }
};

class GraphicGLESTest : public UILibraryTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("GraphicGLESTests.dll"))
            ScriptRuntime::RegisterImage("GraphicGLESTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<RedQuadGraphic>("UITests", "RedQuadGraphic");
            });
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        keywords::Initialize();
        shadertag::Initialize();
        Shader::InstallShaderHooks();
        screen.SetResolutionImmediate(256, 256, true, 60);
        SetScreenManager(&screen);
        CreateJobQueue("UI Graphic GLES Jobs", "UI Graphic GLES Worker", 1);
    }
    void TearDown() override
    {
        DestroyJobQueue();
        SetScreenManager(nullptr);
        // The assets go while their script wrappers live, the game objects (their renderers hold the
        // device's meshes) with the world, all before the device.
        for (Object* object : kept)
            DestroySingleObject(object);
        kept.clear();
        if (session)
            builtintex::CleanupBuiltinTextures();
        UILibraryTest::TearDown();
        if (session)
        {
            session.reset();
            CleanupMeshVertexFormatManager();
            InitializeMeshVertexFormatManager();
        }
    }

    TestScreenManager screen;
    std::unique_ptr<glestest::GLESDeviceSession> session;
    std::vector<Object*> kept;
};

TEST_P(GraphicGLESTest, AGraphicRebuiltByTheUpdatePassDrawsTheCanvasQuad)
{
    KORVO_REQUIRE_GLES();
    session.reset(new glestest::GLESDeviceSession(GetParam().api, GetParam().renderer, 128, 128));
    ASSERT_TRUE(session->Valid());
    ASSERT_EQ(session->Width(), 256);
    builtintex::GenerateBuiltinTextures(); // the graphic's texture is the built-in white one
    const std::string source =
        korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
    Shader* shader = korvotest::MakeBakedShader("UI/Default", source);
    ASSERT_NE(shader, nullptr) << "the shader bakes and is supported";
    kept.push_back(shader);
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
    kept.insert(kept.begin(), material);

    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<ObjectApiTests::GameObject> go = MakeRect("Quad", canvas->get_gameObject());
    RectOf(go)->set_sizeDelta(ReravUveruv::Vector2(100, 100));
    RectOf(go)->set_anchoredPosition(ReravUveruv::Vector2(-60, 60));
    Ref<RedQuadGraphic> graphic = Add<RedQuadGraphic>(go);
    graphic->set_material(
        Ref<ReravUveruv::Material>(static_cast<ReravUveruv::Material*>(Scripting::ScriptingWrapperFor(material))));
    graphic->set_color(ReravUveruv::Color(1, 0, 0, 1));
    ASSERT_TRUE(graphic->m_VerticesNeedUpdate);

    session->device->BeginFrame();
    session->device->SetViewport(RectInt(0, 0, 256, 256));
    session->device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1, 0);
    // The frame's canvas steps: the root rect takes the screen, then the will-render pass.
    UI::GetCanvasManager().UpdateCanvasRectTransform();
    UI::GetCanvasManager().WillRenderCanvases();
    EXPECT_FALSE(graphic->m_VerticesNeedUpdate) << "the update pass rebuilt the graphic";
    UI::GetCanvasManager().RenderOverlays(0);
    EXPECT_EQ(1u, session->device->GetFrameStats().GetDrawStats().calls);

    const RGBA8Image frame = korvotest::ReadFramebuffer(session->Api(), session->BackBufferFBO(), 0, 0, 256, 256);
    korvotest::GoldenTolerance tolerance;
    tolerance.channel = 2;
    tolerance.outlierShare = 0.001;
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/ReravUveruv.UI/golden", "graphic_quad", tolerance))
        << korvotest::GLESImplementationDescription();
    graphic = nullptr;
    canvas = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Levels, GraphicGLESTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name).replace(5, 1, "");
                         });
} // namespace
} // namespace UILibraryTests
