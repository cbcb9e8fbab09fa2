// 10,000 TextEditor MoveWordRight steps over a 10,000-character text, and one repaint of a focused
// 2,000-character multi-line text field with a selection (GUI.DoTextField: the editor's draw with
// the selection through the native style and the GUI shaders on the recording device, a fixed-size
// text layer), each against a plain scan of the same text for the same separators (raw units, ASCII
// classes).

#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/TextEditor.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

void RegisterAllInternalCalls();

namespace
{
namespace RU = ReravUveruv;

class FixedGenerator : public TextRendering::TextMeshGenerator
{
public:
    void Set(Mesh* mesh)
    {
        m_Bounds = Rectf(0, 0, 300, 16 * 40);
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
    Vector2f TMGenGetCursorPosition(TextRendering::TextMeshGenerator*, const Rectf& rect, int index) const override
    {
        return Vector2f(rect.x + 10.0f * float(index % 50), rect.y + 16.0f * float(index / 50));
    }
    mutable FixedGenerator generator;
};

// A desktop platform: the field is edited in place and draws through its editor.
int DesktopPlatform() { return 13; }

void IgnoreTextureDraw(const Rectf&, Texture*, int, int, int, int, ColorRGBA32, Korvo::Material*) {}

void RegisterBenchClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    TextRenderingPrivate::RegisterClass_Font();
    RegisterClass_ScriptMapper();
}

// Words of varied length with punctuation, spaces and line feeds.
std::u16string Words(size_t length)
{
    static const char16_t* const kWords[] = {u"alpha", u"be", u"gamma,", u"d", u"epsilon", u"--", u"it's", u"z9"};
    std::u16string text;
    for (size_t i = 0; text.size() < length; ++i)
    {
        text += kWords[i % 8];
        text += i % 11 == 10 ? u'\n' : u' ';
    }
    text.resize(length);
    return text;
}

bool AsciiLetterLike(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\'';
}

// The next separator as a raw loop: skip what is not letter-like, then what is.
size_t PlainNextSeparator(const std::u16string& text, size_t p)
{
    while (p < text.size() && !AsciiLetterLike(text[p]))
        ++p;
    while (p < text.size() && AsciiLetterLike(text[p]))
        ++p;
    return p;
}

struct World
{
    FixedTextLayer text;
    GUIState* state = nullptr;
    ObjectGUIState objectState;
};

World& StartWorld()
{
    static World* s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterBenchClasses);
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        RU::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        scripting_add_internal_call("ReravUveruv.Application::get_platform()", (const void*)&DesktopPlatform);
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
        SetGUITextureDrawFunction(&IgnoreTextureDraw);
        Mesh* mesh = ProduceObject<Mesh>();
        const Vector3f vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(vertices, 4);
        const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        world->text.generator.Set(mesh);
        GUIStyle::SetDefaultFont(ProduceObject<TextRenderingPrivate::Font>());
        InitGUIState(0);
        world->state = &GetGUIState();
        world->state->BeginOnGUI(world->objectState);
        return world;
    }();
    return *s_World;
}

void MakeCurrent(World& world, int type)
{
    InputEvent e;
    e.type = type;
    RU::Event::Internal_MakeMasterEventCurrent(0);
    world.state->SetEvent(e);
    world.state->clipState.EndThroughException();
    world.state->clipState.BeginOnGUI(*world.state->currentEvent);
}

void BM_MoveWordRight10k(benchmark::State& bench)
{
    StartWorld();
    static const std::u16string s_Text = Words(10000);
    ScriptRuntime::Ref<RU::TextEditor> editor = ScriptRuntime::New<RU::TextEditor>();
    editor->set_text(ScriptRuntime::String(std::u16string_view(s_Text)));
    for (auto _ : bench)
    {
        editor->m_CursorIndex = editor->m_SelectIndex = 0;
        for (int i = 0; i < 10000; ++i)
        {
            if (editor->get_cursorIndex() == int(s_Text.size()))
                editor->m_CursorIndex = editor->m_SelectIndex = 0;
            editor->PerformOperation(RU::TextEditOp::MoveWordRight);
        }
        benchmark::DoNotOptimize(editor->get_cursorIndex());
    }
}
BENCHMARK(BM_MoveWordRight10k)->Unit(benchmark::kMicrosecond);

void BM_PlainSeparatorScan10k(benchmark::State& bench)
{
    static const std::u16string s_Text = Words(10000);
    for (auto _ : bench)
    {
        size_t p = 0;
        for (int i = 0; i < 10000; ++i)
        {
            if (p == s_Text.size())
                p = 0;
            p = PlainNextSeparator(s_Text, p);
        }
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PlainSeparatorScan10k)->Unit(benchmark::kMicrosecond);

void BM_RepaintMultiLineField2000(benchmark::State& bench)
{
    World& world = StartWorld();
    if (GUIStyle::GetGUITextMaterial() == nullptr)
        bench.SkipWithError("the GUI shaders did not bake");
    static const std::u16string s_Text = Words(2000);
    ScriptRuntime::Ref<RU::GUIStyle> style = ScriptRuntime::New<RU::GUIStyle>();
    style->set_wordWrap(true);
    ScriptRuntime::Ref<RU::GUIContent> content = RU::GUIContent::Create(ScriptRuntime::String(std::u16string_view(s_Text)));
    const RU::Rect position(10, 10, 500, 300);
    const int id = 41;
    RU::GUIUtility::set_keyboardControl(id);
    MakeCurrent(world, InputEvent::kLayout);
    RU::GUI::DoTextField(position, id, content, true, -1, style); // takes focus
    ScriptRuntime::Ref<ScriptingObject> held =
        RU::GUIStateObjects::GetStateObject(RU::SystemTypeOf<RU::TextEditor>(), id);
    auto* editor = static_cast<RU::TextEditor*>(held.Get());
    editor->set_cursorIndex(1500);
    editor->set_selectIndex(100);
    MakeCurrent(world, InputEvent::kRepaint);
    for (auto _ : bench)
        RU::GUI::DoTextField(position, id, content, true, -1, style);
    if (editor->get_cursorIndex() != 1500 || content->get_text().Length() != 2000)
        bench.SkipWithError("the repaint changed the field");
}
BENCHMARK(BM_RepaintMultiLineField2000)->Unit(benchmark::kMicrosecond);

void BM_PlainSeparatorScan2000(benchmark::State& bench)
{
    static const std::u16string s_Text = Words(2000);
    for (auto _ : bench)
    {
        size_t separators = 0;
        for (size_t p = 0; p < s_Text.size(); p = PlainNextSeparator(s_Text, p))
            ++separators;
        benchmark::DoNotOptimize(separators);
    }
}
BENCHMARK(BM_PlainSeparatorScan2000)->Unit(benchmark::kMicrosecond);
} // namespace
