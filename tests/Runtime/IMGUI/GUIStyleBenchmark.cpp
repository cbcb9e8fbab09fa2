// GUIStyle::Draw of a button with text on the recording device (nine-slice background through the
// GUI texture draw, the text mesh with the text material, a fixed-size text layer), against the
// bare texture draw and text-mesh calls it makes; the same draw through the script layer
// (GUIContent::Temp and the script style's internal call) against the native draw; a skin's style
// lookup by name against a std::unordered_map of the same names; CalcSize over the real text layer
// and DejaVu Sans with the generator cache warm against a cold cache; CalcSize of a short text
// through the script style and its internal call against the native measure; a repaint pass of 100
// labels and 100 buttons through the internal calls against the native controls called directly;
// one repaint of a window of 50 buttons, 10 toggles, a selection grid of 20 and a scroll view
// through the script GUI and the window passes against the bare native draws of the same controls.

#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GUIWindowPass.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Export/IMGUI/GUIControlsInternalCalls.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>

void RegisterAllInternalCalls();

namespace
{
class FixedGenerator : public TextRendering::TextMeshGenerator
{
public:
    void Set(Mesh* mesh)
    {
        m_Bounds = Rectf(0, 0, 60, 16);
        m_Mesh = mesh;
    }
};

class FixedTextLayer : public TextRendering::ITextRendering
{
public:
    TextRendering::TextMeshGenerator* TMGenGet(const UTF16String&, TextRendering::Font*, int, int, float, float,
                                               float, bool, bool, ColorRGBA32, float, int, int) const override
    {
        return &generator;
    }
    mutable FixedGenerator generator;
};

int s_TextureDraws = 0;
void CountTextureDraw(const Rectf&, Texture* texture, int, int, int, int, ColorRGBA32, Korvo::Material*)
{
    s_TextureDraws += texture != nullptr;
}

void RegisterGUIBenchClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    TextRenderingPrivate::RegisterClass_Font();
    RegisterClass_ScriptMapper();
}

struct World
{
    FixedTextLayer text;
    Texture2D* background = nullptr;
    GUIStyle style;
    GUIContent content;
    GUIState* state = nullptr;
};

World& StartWorld()
{
    static World* s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterGUIBenchClasses);
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        shadertest::SelectGLES3ShaderTarget();
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
            if (Shader* shader = korvotest::MakeBakedShader(name, korvotest::OnePassWhiteShaderSource(name)))
                mapper->GetShaders().Add(shader, name);

        World* world = new World();
        TextRendering::SetITextRendering(&world->text);
        SetGUITextureDrawFunction(&CountTextureDraw);
        Mesh* mesh = ProduceObject<Mesh>();
        const Vector3f vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(vertices, 4);
        const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        world->text.generator.Set(mesh);
        GUIStyle::SetDefaultFont(ProduceObject<TextRenderingPrivate::Font>());

        world->background = ProduceObject<Texture2D>();
        world->background->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0);
        world->style.m_States[GUIStyle::kNormal].background = PPtr<Object>(world->background);
        world->style.m_Offsets[GUIStyle::kBorder] = RectOffset{6, 6, 6, 4};
        world->style.m_Offsets[GUIStyle::kPadding] = RectOffset{6, 6, 3, 3};
        world->style.m_Alignment = 4;
        world->content.text = UTF16String("Button");

        InitGUIState(0);
        world->state = &GetGUIState();
        InputEvent repaint;
        repaint.type = InputEvent::kRepaint;
        world->state->SetEvent(repaint);
        world->state->clipState.BeginOnGUI(*world->state->currentEvent);
        return world;
    }();
    return *s_World;
}

void BM_GUIStyleDrawButton(benchmark::State& bench)
{
    World& world = StartWorld();
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    const Rectf rect(10, 10, 120, 24);
    for (auto _ : bench)
        world.style.Draw(*world.state, rect, world.content, 3, false);
    benchmark::DoNotOptimize(s_TextureDraws);
}
BENCHMARK(BM_GUIStyleDrawButton)->Unit(benchmark::kMicrosecond);

// The calls the draw makes, without choosing, placing or clipping.
void BM_BareTextureAndTextMesh(benchmark::State& bench)
{
    World& world = StartWorld();
    Korvo::Material* blend = GUIStyle::GetGUIBlendMaterial();
    Korvo::Material* textMaterial = GUIStyle::GetGUITextMaterial();
    if (textMaterial == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    Mesh* mesh = world.text.generator.GetMesh();
    const Rectf rect(10, 10, 120, 24);
    for (auto _ : bench)
    {
        CountTextureDraw(rect, world.background, 6, 6, 6, 4, ColorRGBA32(255, 255, 255, 255), blend);
        benchmark::DoNotOptimize(world.text.TMGenGet(world.content.text, nullptr, 4, 3, 0, 16, 1, true, true,
                                                     ColorRGBA32(0, 0, 0, 255), 1, 0, 0));
        textMaterial->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
        const ChannelAssigns* channels = textMaterial->SetPassSlow(0, g_SharedPassContext, 0);
        if (channels != nullptr)
            DrawUtil::DrawTextMeshRaw(*channels, *mesh, 0);
    }
}
BENCHMARK(BM_BareTextureAndTextMesh)->Unit(benchmark::kMicrosecond);

// The button through the script layer: the shared temporary content and the script style's draw.
void BM_ScriptTempAndDrawButton(benchmark::State& bench)
{
    World& world = StartWorld();
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    static ScriptRuntime::Ref<ReravUveruv::GUIStyle> s_Style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    *static_cast<GUIStyle*>(s_Style->m_Ptr) = world.style;
    const ScriptRuntime::String text("Button");
    const ReravUveruv::Rect rect(10, 10, 120, 24);
    for (auto _ : bench)
        s_Style->Draw(rect, ReravUveruv::GUIContent::Temp(text), false, false, false, false);
    benchmark::DoNotOptimize(s_TextureDraws);
}
BENCHMARK(BM_ScriptTempAndDrawButton)->Unit(benchmark::kMicrosecond);

void BM_NativeDrawButton(benchmark::State& bench)
{
    World& world = StartWorld();
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    const Rectf rect(10, 10, 120, 24);
    for (auto _ : bench)
        world.style.Draw(*world.state, rect, world.content, false, false, false, false);
    benchmark::DoNotOptimize(s_TextureDraws);
}
BENCHMARK(BM_NativeDrawButton)->Unit(benchmark::kMicrosecond);

// A skin's twenty built-in styles and ten custom ones; the lookup asks for a custom name in
// another case. The skin stands on a placeholder engine object: the found path never reads it.
ReravUveruv::GUISkin& BenchSkin()
{
    static ReravUveruv::GUISkin* s_Skin = [] {
        StartWorld();
        static int s_Engine = 0;
        ReravUveruv::GUISkin* skin =
            static_cast<ReravUveruv::GUISkin*>(scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::GUISkin>()));
        skin->Retain(); // kept for the process
        skin->m_InstanceID = 1;
        skin->m_CachedPtr = &s_Engine;
        skin->Init();
        auto custom = ScriptRuntime::NewArray<ScriptRuntime::Ref<ReravUveruv::GUIStyle>>(10);
        for (int i = 0; i < 10; ++i)
        {
            (*custom)[size_t(i)] = ScriptRuntime::New<ReravUveruv::GUIStyle>();
            (*custom)[size_t(i)]->set_name(ScriptRuntime::String(("CustomStyle" + std::to_string(i)).c_str()));
        }
        skin->set_customStyles(custom);
        skin->Apply();
        return skin;
    }();
    return *s_Skin;
}

void BM_SkinGetStyle(benchmark::State& bench)
{
    ReravUveruv::GUISkin& skin = BenchSkin();
    const ScriptRuntime::String name("customstyle7");
    for (auto _ : bench)
        benchmark::DoNotOptimize(skin.GetStyle(name).Get());
}
BENCHMARK(BM_SkinGetStyle);

void BM_UnorderedMapFind(benchmark::State& bench)
{
    std::unordered_map<std::string, int> styles;
    const char* const builtin[] = {"box", "button", "toggle", "label", "textfield", "textarea", "window"};
    for (const char* n : builtin)
        styles.emplace(n, int(styles.size()));
    for (int i = 0; i < 23; ++i)
        styles.emplace("customstyle" + std::to_string(i), int(styles.size()));
    const std::string name("customstyle7");
    for (auto _ : bench)
        benchmark::DoNotOptimize(styles.find(name));
}
BENCHMARK(BM_UnorderedMapFind);

// The real text layer over DejaVu Sans at 11 points, installed for the measuring pair only.
struct MeasureWorld
{
    TextRenderingPrivate::TextRenderingModule text;
    GUIStyle style;
    GUIContent content;
};
MeasureWorld& StartMeasureWorld()
{
    static MeasureWorld* s_World = [] {
        StartWorld();
        MeasureWorld* world = new MeasureWorld();
        TextRenderingPrivate::Font* font = ProduceObject<TextRenderingPrivate::Font>();
        font->Reset();
        font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
        font->SetFontSize(11);
        font->GetFontNames() = {"DejaVu Sans"};
        std::ifstream in(KORVO_BUILTIN_FONT_FILE, std::ios::binary);
        font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        Texture2D* atlas = ProduceObject<Texture2D>();
        font->SetTexture(PPtr<Texture>(atlas));
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        world->style.m_Font = PPtr<Object>(font);
        world->style.m_Offsets[GUIStyle::kPadding] = RectOffset{6, 6, 3, 3};
        world->content.text = UTF16String("Measure this label");
        return world;
    }();
    return *s_World;
}

struct TextLayerScope
{
    explicit TextLayerScope(TextRendering::ITextRendering* layer) : saved(TextRendering::GetITextRendering())
    {
        TextRendering::SetITextRendering(layer);
    }
    ~TextLayerScope() { TextRendering::SetITextRendering(saved); }
    TextRendering::ITextRendering* saved;
};

void BM_CalcSizeWarm(benchmark::State& bench)
{
    MeasureWorld& world = StartMeasureWorld();
    TextLayerScope scope(&world.text);
    GUIState& state = *StartWorld().state;
    world.style.CalcSize(state, world.content);
    for (auto _ : bench)
        benchmark::DoNotOptimize(world.style.CalcSize(state, world.content));
}
BENCHMARK(BM_CalcSizeWarm)->Unit(benchmark::kMicrosecond);

void BM_CalcSizeCold(benchmark::State& bench)
{
    MeasureWorld& world = StartMeasureWorld();
    TextLayerScope scope(&world.text);
    GUIState& state = *StartWorld().state;
    for (auto _ : bench)
    {
        world.text.TMGenFlush();
        benchmark::DoNotOptimize(world.style.CalcSize(state, world.content));
    }
}
BENCHMARK(BM_CalcSizeCold)->Unit(benchmark::kMicrosecond);

// A short text measured through the script style (its internal call resolved by name) and by the
// native style directly, both over the real text layer with the generator cache warm.
void BM_ScriptCalcSizeShortText(benchmark::State& bench)
{
    MeasureWorld& world = StartMeasureWorld();
    TextLayerScope scope(&world.text);
    static ScriptRuntime::Ref<ReravUveruv::GUIStyle> s_Style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    *static_cast<GUIStyle*>(s_Style->m_Ptr) = world.style;
    static ScriptRuntime::Ref<ReravUveruv::GUIContent> s_Content = ReravUveruv::GUIContent::Create(ScriptRuntime::String("OK"));
    s_Style->CalcSize(s_Content);
    for (auto _ : bench)
        benchmark::DoNotOptimize(s_Style->CalcSize(s_Content));
}
BENCHMARK(BM_ScriptCalcSizeShortText);

void BM_NativeCalcSizeShortText(benchmark::State& bench)
{
    MeasureWorld& world = StartMeasureWorld();
    TextLayerScope scope(&world.text);
    GUIState& state = *StartWorld().state;
    GUIContent content;
    content.text = UTF16String("OK");
    world.style.CalcSize(state, content);
    for (auto _ : bench)
        benchmark::DoNotOptimize(world.style.CalcSize(state, content));
}
BENCHMARK(BM_NativeCalcSizeShortText);

// One repaint pass of 100 labels and 100 buttons in a column, on the recording device.
constexpr int kPassPairs = 100;
ReravUveruv::InternalCall<void (*)(ReravUveruv::Rect&, ScriptingObject*, void*)> s_DoLabel(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoLabel));
ReravUveruv::InternalCall<uint8_t (*)(ReravUveruv::Rect&, ScriptingObject*, void*)> s_DoButton(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoButton));

void BM_GUIPassThroughInternalCalls(benchmark::State& bench)
{
    World& world = StartWorld();
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    static ScriptRuntime::Ref<ReravUveruv::GUIStyle> s_Style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    *static_cast<GUIStyle*>(s_Style->m_Ptr) = world.style;
    static ScriptRuntime::Ref<ReravUveruv::GUIContent> s_Content =
        ReravUveruv::GUIContent::Create(ScriptRuntime::String("Button"));
    ObjectGUIState object;
    for (auto _ : bench)
    {
        world.state->BeginOnGUI(object);
        for (int i = 0; i < kPassPairs; ++i)
        {
            ReravUveruv::Rect label(10, float(i) * 4, 120, 20), button(140, float(i) * 4, 120, 24);
            s_DoLabel(label, s_Content.Get(), s_Style->m_Ptr);
            benchmark::DoNotOptimize(s_DoButton(button, s_Content.Get(), s_Style->m_Ptr));
        }
        world.state->EndOnGUI();
    }
    bench.SetItemsProcessed(bench.iterations() * kPassPairs * 2);
}
BENCHMARK(BM_GUIPassThroughInternalCalls)->Unit(benchmark::kMicrosecond);

void BM_GUIPassNative(benchmark::State& bench)
{
    World& world = StartWorld();
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    ObjectGUIState object;
    for (auto _ : bench)
    {
        world.state->BeginOnGUI(object);
        for (int i = 0; i < kPassPairs; ++i)
        {
            IMGUI::GUILabel(*world.state, Rectf(10, float(i) * 4, 120, 20), world.content, world.style);
            benchmark::DoNotOptimize(
                IMGUI::GUIButton(*world.state, Rectf(140, float(i) * 4, 120, 24), world.content, world.style));
        }
        world.state->EndOnGUI();
    }
    bench.SetItemsProcessed(bench.iterations() * kPassPairs * 2);
}
BENCHMARK(BM_GUIPassNative)->Unit(benchmark::kMicrosecond);

// [SECTION] A debug window's repaint

bool RunWindowDirectly(GUIWindow& window)
{
    ReravUveruv::GUI::CallWindowDelegate(ScriptRuntime::Ref<ScriptRuntime::MulticastDelegate>(
                                             static_cast<ScriptRuntime::MulticastDelegate*>(window.function.Get())),
                                         window.id, ScriptRuntime::Ref<ReravUveruv::GUISkin>(&BenchSkin()),
                                         window.forceRect, window.position.width, window.position.height,
                                         ScriptRuntime::Ref<ReravUveruv::GUIStyle>());
    return false;
}

// The window's calls make the skin current, and with it its (empty) font the default one: the
// controls' style names its font itself, so both sides draw the same text.
struct WindowBench
{
    GUIStyle native;
    ScriptRuntime::Ref<ReravUveruv::GUIStyle> style;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GUIContent>>> cells;
    ScriptRuntime::Ref<ReravUveruv::GUIContent> title, button, toggle;
    ReravUveruv::GUI::WindowFunction contents;
};

WindowBench& StartWindowBench()
{
    static WindowBench* s_Bench = [] {
        World& world = StartWorld();
        BenchSkin();
        SetCallWindowFunction(&RunWindowDirectly);
        WindowBench* bench = new WindowBench();
        bench->native = world.style;
        bench->native.m_Font = PPtr<Object>(world.style.GetCurrentFont());
        bench->style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        *static_cast<GUIStyle*>(bench->style->m_Ptr) = bench->native;
        bench->cells = ScriptRuntime::NewArray<ScriptRuntime::Ref<ReravUveruv::GUIContent>>(20);
        for (int i = 0; i < 20; ++i)
            (*bench->cells)[size_t(i)] = ReravUveruv::GUIContent::Create(ScriptRuntime::String(std::to_string(i).c_str()));
        bench->title = ReravUveruv::GUIContent::Create(ScriptRuntime::String("Debug"));
        bench->button = ReravUveruv::GUIContent::Create(ScriptRuntime::String("Button"));
        bench->toggle = ReravUveruv::GUIContent::Create(ScriptRuntime::String("Toggle"));
        bench->contents = ReravUveruv::GUI::WindowFunction::From([bench](int32_t) {
            using ReravUveruv::GUI;
            using ReravUveruv::Rect;
            for (int i = 0; i < 50; ++i)
                GUI::Button(Rect(float(10 + (i % 5) * 80), float(20 + (i / 5) * 22), 76, 20), bench->button,
                            bench->style);
            for (int i = 0; i < 10; ++i)
                GUI::Toggle(Rect(float(10 + (i % 5) * 80), float(250 + (i / 5) * 22), 76, 20), i % 2 == 0,
                            bench->toggle, bench->style);
            GUI::SelectionGrid(Rect(10, 300, 400, 88), 3, bench->cells, 5, bench->style);
            ScriptRuntime::Ref<ReravUveruv::GUIStyle> none = ReravUveruv::GUIStyle::get_none();
            GUI::BeginScrollView(Rect(10, 400, 400, 80), ReravUveruv::Vector2(0, 10), Rect(0, 0, 380, 200), false,
                                 false, none, none, bench->style);
            GUI::EndScrollView();
        });
        return bench;
    }();
    return *s_Bench;
}

// The layout pass keeps the window's script objects for the repaint, as the GUI manager's passes do.
void WindowPass(GUIState& state, int type, WindowBench& bench)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(-1, -1);
    static ObjectGUIState s_Owner;
    guiwindowtest::WindowPass(state, event, s_Owner, [&] {
        ReravUveruv::GUI::DoWindow(1, ReravUveruv::Rect(0, 0, 420, 500), bench.contents, bench.title, bench.style,
                                   ScriptRuntime::Ref<ReravUveruv::GUISkin>(), false);
    });
}

void BM_WindowOfControlsRepaint(benchmark::State& bench)
{
    World& world = StartWorld();
    WindowBench& window = StartWindowBench();
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    for (auto _ : bench)
    {
        bench.PauseTiming();
        WindowPass(*world.state, InputEvent::kLayout, window);
        bench.ResumeTiming();
        WindowPass(*world.state, InputEvent::kRepaint, window);
    }
    benchmark::DoNotOptimize(s_TextureDraws);
}
BENCHMARK(BM_WindowOfControlsRepaint)->Unit(benchmark::kMicrosecond);

// The same 82 draws (frame, 50 buttons, 10 toggles, 20 cells, the scroll view's background) straight
// through the native style.
void BM_BareNativeWindowDraws(benchmark::State& bench)
{
    World& world = StartWorld();
    const GUIStyle& style = StartWindowBench().native;
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    GUIState& state = *world.state;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    state.SetEvent(repaint);
    state.clipState.BeginOnGUI(*state.currentEvent);
    for (auto _ : bench)
    {
        style.Draw(state, Rectf(0, 0, 420, 500), world.content, false, false, false, false);
        for (int i = 0; i < 60; ++i)
            style.Draw(state, Rectf(float(10 + (i % 5) * 80), float(20 + (i / 5) * 22), 76, 20), world.content,
                             false, false, i >= 50 && i % 2 == 0, false);
        for (int i = 0; i < 20; ++i)
            style.Draw(state, Rectf(float(10 + (i % 5) * 80), float(300 + (i / 5) * 22), 80, 22), world.content,
                             false, false, i == 3, false);
        style.Draw(state, Rectf(10, 400, 400, 80), world.content, false, false, false, false);
    }
    benchmark::DoNotOptimize(s_TextureDraws);
}
BENCHMARK(BM_BareNativeWindowDraws)->Unit(benchmark::kMicrosecond);
}
