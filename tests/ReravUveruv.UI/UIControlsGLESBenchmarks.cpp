// A screen of 200 ready-made controls (40 each of button, toggle, slider, scrollbar and closed
// dropdown) on Mesa, every graphic's vertices dirtied each frame: the update pass rebuilds them, the
// canvas batches them and the device draws them into a 256 x 256 target. Against it, in the same
// run, one graphic holding the same quads (one per drawn image) as a mesh built once, so its frame
// only draws. Frames end with glFinish, so Mesa's threads are counted: real time. The ratio counter
// is the screen's frame time over the prepared mesh's.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "Runtime/Graphics/BuiltinTextures.h"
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

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

constexpr int kControlsPerKind = 40;

// The quads of a screen, in canvas space, as one mesh.
class PreparedQuads final : public ReravUveruv::UI::Graphic
{
    KORVO_SCRIPT_CLASS(PreparedQuads, ReravUveruv::UI::Graphic)
public:
    PreparedQuads() { set_useLegacyMeshGeneration(false); }
    std::vector<ReravUveruv::Rect> quads;
    void OnPopulateMesh(Ref<ReravUveruv::UI::VertexHelper> vh) override
    {
        vh->Clear();
        const ReravUveruv::Color32 white(255, 255, 255, 255);
        for (const ReravUveruv::Rect& r : quads)
        {
            const int32_t first = vh->get_currentVertCount();
            vh->AddVert(Vector3(r.m_XMin, r.m_YMin, 0), white, Vector2(0, 0));
            vh->AddVert(Vector3(r.m_XMin, r.m_YMin + r.m_Height, 0), white, Vector2(0, 1));
            vh->AddVert(Vector3(r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0), white, Vector2(1, 1));
            vh->AddVert(Vector3(r.m_XMin + r.m_Width, r.m_YMin, 0), white, Vector2(1, 0));
            vh->AddTriangle(first, first + 1, first + 2);
            vh->AddTriangle(first + 2, first + 3, first);
        }
    }
    using ReravUveruv::UI::Graphic::OnPopulateMesh;
};

struct ControlScreenBench : UILibraryTests::UILibraryTest
{
    void TestBody() override {}

    TestScreenManager screen;
    std::unique_ptr<glestest::GLESDeviceSession> session;
    Ref<ReravUveruv::Material> uiMaterial;
    Ref<ReravUveruv::Canvas> screenCanvas, meshCanvas;
    std::vector<Ref<ReravUveruv::UI::Graphic>> graphics;

    bool Build()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        ScriptRuntime::RegisterImage("UIControlsGLESBench.dll", [](ScriptRuntime::ImageBuilder& image) {
            image.Class<PreparedQuads>("UIBench", "PreparedQuads");
        });
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        keywords::Initialize();
        shadertag::Initialize();
        Shader::InstallShaderHooks();
        screen.SetResolutionImmediate(256, 256, true, 60);
        SetScreenManager(&screen);
        CreateJobQueue("UI Bench Jobs", "UI Bench Worker", 1);
        session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, 128, 128));
        if (!session->Valid())
            return false;
        builtintex::GenerateBuiltinTextures();
        Shader* shader = korvotest::MakeBakedShader(
            "UI/Default", korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader"));
        if (!shader)
            return false;
        uiMaterial = Ref<ReravUveruv::Material>(static_cast<ReravUveruv::Material*>(
            Scripting::ScriptingWrapperFor(Korvo::Material::CreateMaterial(*shader, 0, false))));

        using ReravUveruv::UI::DefaultControls;
        screenCanvas = MakeCanvas("Screen");
        screenCanvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        DefaultControls::Resources resources;
        using Create = Ref<ReravUveruv::GameObject> (*)(const DefaultControls::Resources&);
        const Create kinds[] = {&DefaultControls::CreateButton, &DefaultControls::CreateToggle, &DefaultControls::CreateSlider,
                                &DefaultControls::CreateScrollbar, &DefaultControls::CreateDropdown};
        int placed = 0;
        for (int i = 0; i < kControlsPerKind; ++i)
            for (Create create : kinds)
            {
                Ref<ReravUveruv::GameObject> root = create(resources);
                DefaultControls::SetParentAndAlign(root, screenCanvas->get_gameObject());
                ReravUveruv::As<ReravUveruv::RectTransform>(root->get_transform().Get())
                    ->set_anchoredPosition(Vector2(float(placed % 4) * 40 - 60, float(placed / 4) * 4.5f - 110));
                ++placed;
            }
        Ref<ScriptRuntime::Array<Ref<ReravUveruv::UI::Graphic>>> found =
            screenCanvas->get_gameObject()->GetComponentsInChildren<ReravUveruv::UI::Graphic>(false);
        for (size_t i = 0; i < found->GetLength(); ++i)
        {
            (*found)[i]->set_material(uiMaterial);
            graphics.push_back((*found)[i]);
        }
        Frame(); // lays the screen out

        // The same quads, one per drawn image, as one prepared graphic on its own canvas.
        meshCanvas = MakeCanvas("Mesh");
        meshCanvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Ref<ObjectApiTests::GameObject> holder = MakeRect("Quads", meshCanvas->get_gameObject());
        Ref<PreparedQuads> prepared = Add<PreparedQuads>(holder);
        prepared->set_material(uiMaterial);
        Ref<ScriptRuntime::Array<Vector3>> corners = ScriptRuntime::NewArray<Vector3>(4);
        for (const Ref<ReravUveruv::UI::Graphic>& graphic : graphics)
            if (dynamic_cast<ReravUveruv::UI::Image*>(graphic.Get()))
            {
                ReravUveruv::As<ReravUveruv::RectTransform>(graphic->get_transform().Get())->GetWorldCorners(corners);
                prepared->quads.push_back(ReravUveruv::Rect((*corners)[0].x - 128, (*corners)[0].y - 128,
                                                            (*corners)[2].x - (*corners)[0].x, (*corners)[2].y - (*corners)[0].y));
            }
        meshCanvas->set_enabled(false);
        return true;
    }
    void Frame()
    {
        session->device->BeginFrame();
        session->device->SetViewport(RectInt(0, 0, 256, 256));
        session->device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1, 0);
        UI::GetCanvasManager().UpdateCanvasRectTransform();
        UI::GetCanvasManager().WillRenderCanvases();
        UI::GetCanvasManager().RenderOverlays(0);
        glFinish();
    }
    double ScreenFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        for (const Ref<ReravUveruv::UI::Graphic>& graphic : graphics)
            graphic->SetVerticesDirty();
        Frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double MeshFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        Frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Show(bool screenShown)
    {
        screenCanvas->set_enabled(screenShown);
        meshCanvas->set_enabled(!screenShown);
        Frame(); // the first frame of the prepared mesh builds it
    }
};

ControlScreenBench* World()
{
    static ControlScreenBench* s_World = [] {
        auto* world = new ControlScreenBench();
        return world->Build() ? world : nullptr;
    }();
    return s_World;
}

void BM_ControlScreenAgainstPreparedMesh(benchmark::State& state)
{
    ControlScreenBench* world = World();
    if (!world)
    {
        state.SkipWithError("surfaceless EGL with OpenGL ES is not available");
        return;
    }
    double screenSeconds = 0, meshSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        world->Show(true);
        screenSeconds += world->ScreenFrame();
        world->Show(false);
        meshSeconds += world->MeshFrame();
        ++frames;
    }
    state.counters["screen_ms"] = screenSeconds * 1e3 / double(frames);
    state.counters["mesh_ms"] = meshSeconds * 1e3 / double(frames);
    state.counters["ratio"] = meshSeconds > 0 ? screenSeconds / meshSeconds : 0;
    state.counters["graphics"] = double(world->graphics.size());
}
BENCHMARK(BM_ControlScreenAgainstPreparedMesh)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
