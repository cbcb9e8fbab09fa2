// The first UI the library puts on screen: a graphic on an overlay canvas, rebuilt by the update
// pass the frame's will-render step runs, reaches the device as one draw.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/UI/Canvas.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
class PlainQuadGraphic final : public ReravUveruv::UI::Graphic
{
    KORVO_SCRIPT_CLASS(PlainQuadGraphic, ReravUveruv::UI::Graphic)
public:
    PlainQuadGraphic() { set_useLegacyMeshGeneration(false); }
};

class FirstUITest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("FirstUITests.dll"))
            ScriptRuntime::RegisterImage("FirstUITests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<PlainQuadGraphic>("UITests", "PlainQuadGraphic");
            });
        SetPlayerLoopServices(&services);
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        keywords::Initialize();
        shadertag::Initialize();
    }
    void TearDown() override
    {
        for (Object* object : kept)
            DestroySingleObject(object);
        kept.clear();
        if (device)
        {
            SetGfxDevice(nullptr);
            delete device;
        }
        UILibraryTest::TearDown();
    }

    EnginePlayerLoopServices services;
    std::vector<Object*> kept;
    RecordingGfxDevice* device = nullptr;
};
} // namespace

TEST_F(FirstUITest, AGraphicOnAnOverlayCanvasIsDrawnOnceAfterTheUpdatePass)
{
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES3;
    device = new RecordingGfxDevice(options); // the shader builds its states on it
    SetGfxDevice(device);
    Shader* shader = ProduceObject<Shader>();
    kept.push_back(shader);
    // A pass with programs for the "gles3 " target the recording device's caps select.
    shadertest::SelectGLES3ShaderTarget();
    ASSERT_TRUE(shader->SetScript("Shader \"Test/UI Quad\" { SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha "
                                  "Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } "
                                  "Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } } }"));
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
    kept.insert(kept.begin(), material);

    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<ObjectApiTests::GameObject> go = MakeRect("Quad", canvas->get_gameObject());
    RectOf(go)->set_sizeDelta(ReravUveruv::Vector2(100, 60));
    Ref<PlainQuadGraphic> graphic = Add<PlainQuadGraphic>(go);
    graphic->set_material(Ref<ReravUveruv::Material>(
        static_cast<ReravUveruv::Material*>(Scripting::ScriptingWrapperFor(material))));
    ASSERT_TRUE(graphic->m_VerticesNeedUpdate);

    CreateJobQueue("First UI Jobs", "First UI Worker", 1);
    TestScreenManager screen;
    screen.SetResolutionImmediate(320, 240, true, 60);
    SetScreenManager(&screen);
    loop->clock.Advance(0.02);
    PlayerLoop(false, true, nullptr);
    const size_t draws = device->Log().Count("DrawBuffers");
    DestroyJobQueue();
    SetScreenManager(nullptr);

    EXPECT_FALSE(graphic->m_VerticesNeedUpdate) << "the frame's update pass rebuilt the graphic";
    EXPECT_FALSE(graphic->m_MaterialNeedsUpdate);
    EXPECT_EQ(1u, draws);
    graphic = nullptr;
    canvas = nullptr;
}
} // namespace UILibraryTests
