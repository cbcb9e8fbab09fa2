// The world-space text's cost: 200 labels of 30 characters laid out again every frame, against
// refilling the same vertex arrays with constant data and handing them to the meshes (the layout's
// share); and one 40-character label with three tags laid out by the component (the 3D policy),
// against the same label on the same core with the canvas policy's defaults.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/text/parse/TextInput.h"
#include "game/text/world/Lumitext.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game::Text;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_MeshClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                [] {
                                    RegisterClass_Mesh();
                                    RegisterClass_Renderer();
                                    RegisterClass_MeshFilter();
                                    RegisterClass_MeshRenderer();
                                    RegisterClass_Shader();
                                    Korvo::RegisterClass_Material();
                                    RegisterClass_Texture();
                                    RegisterClass_Texture2D();
                                },
                            true);

constexpr const char16_t* kTaggedLabel = u"<b>Station</b> <color=#80C0FF>Kepler</color> <size=20>orbit 12</size>";

struct Scene
{
    Ref<LumitextFont> font;
    std::vector<Ref<Lumitext>> labels;
    Ref<Lumitext> tagged;
    int frame = 0;
};

Ref<Lumitext> MakeLabel(Scene& scene, const std::u16string& text)
{
    Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String("Label"));
    Ref<Lumitext> label = go->AddComponent<Lumitext>();
    label->set_font(scene.font);
    label->get_textContainer()->set_size(ReravUveruv::Vector2(400, 50));
    label->set_text(String(std::u16string_view(text)));
    label->OnWillRenderObject();
    return label;
}

Scene& TwoHundredLabels()
{
    static Scene* s_Scene = [] {
        (void)s_MeshClasses;
        static GameTests::GameBenchmarkWorld s_World;
        auto* scene = new Scene();
        scene->font = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
        Ref<FaceInfo> face = ScriptRuntime::New<FaceInfo>();
        face->pointSize = 32;
        face->ascender = 24;
        face->descender = -8;
        face->lineHeight = 38;
        face->atlasWidth = face->atlasHeight = 512;
        face->scriptSizeRatio = 0.5f;
        scene->font->AddFaceInfo(face);
        Ref<ScriptRuntime::Array<Ref<GlyphInfo>>> glyphs = ScriptRuntime::NewArray<Ref<GlyphInfo>>(95);
        for (int i = 0; i < 95; ++i)
        {
            Ref<GlyphInfo> g = ScriptRuntime::New<GlyphInfo>();
            g->id = 32 + i;
            g->width = i == 0 ? 0 : 14;
            g->height = 20;
            g->yOffset = 20;
            g->xAdvance = 16;
            (*glyphs)[size_t(i)] = g;
        }
        scene->font->AddGlyphInfo(glyphs);
        scene->font->ReadFontDefinition();
        for (int i = 0; i < 200; ++i)
            scene->labels.push_back(MakeLabel(*scene, u"Ship label number 000 in orbit"));
        scene->tagged = MakeLabel(*scene, kTaggedLabel);
        return scene;
    }();
    return *s_Scene;
}

void BM_RegenerateTwoHundredWorldLabels(benchmark::State& state)
{
    Scene& scene = TwoHundredLabels();
    for (auto _ : state)
    {
        const String text(u"Ship label number " + std::u16string(1, char16_t(u'0' + scene.frame % 10)) + u"00 in orbit");
        for (const Ref<Lumitext>& label : scene.labels)
        {
            label->set_text(text);
            label->OnWillRenderObject();
        }
        ++scene.frame;
    }
}
BENCHMARK(BM_RegenerateTwoHundredWorldLabels)->Unit(benchmark::kMicrosecond);

void BM_RefillTwoHundredWorldLabelArrays(benchmark::State& state)
{
    Scene& scene = TwoHundredLabels();
    for (auto _ : state)
    {
        for (const Ref<Lumitext>& label : scene.labels)
        {
            const size_t n = label->m_vertices->GetLength();
            for (size_t i = 0; i < n; ++i)
            {
                (*label->m_vertices)[i] = ReravUveruv::Vector3(float(i), 1, 0);
                (*label->m_uvs)[i] = ReravUveruv::Vector2(0.5f, 0.5f);
                (*label->m_uv2s)[i] = ReravUveruv::Vector2(0, 1);
                (*label->m_vertexColors)[i] = Color32(255, 255, 255, 255);
            }
            Ref<ReravUveruv::Mesh> mesh = label->get_mesh();
            mesh->set_vertices(label->m_vertices);
            mesh->set_uv(label->m_uvs);
            mesh->set_uv2(label->m_uv2s);
            mesh->set_colors32(label->m_vertexColors);
            mesh->RecalculateBounds();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefillTwoHundredWorldLabelArrays)->Unit(benchmark::kMicrosecond);

void BM_WorldLayoutTaggedLabel(benchmark::State& state)
{
    Scene& scene = TwoHundredLabels();
    scene.tagged->set_renderMode(1); // laid out and measured; the mesh upload is not the layout
    scene.tagged->set_isOrthographic(true); // the canvas side's scale
    for (auto _ : state)
        scene.tagged->ForceMeshUpdate();
}
BENCHMARK(BM_WorldLayoutTaggedLabel)->Unit(benchmark::kMicrosecond);

// The canvas policy's defaults over plain vertex data.
class CanvasRulesPolicy final : public ITextLayoutPolicy
{
public:
    class CountingSink final : public ITextVertexSink
    {
    public:
        int32_t VertexCount() override { return count; }
        void AddVertex(const Vector3&, Color32, Vector2, Vector2) override { ++count; }
        void AddTriangle(int32_t, int32_t, int32_t) override {}
        int32_t count = 0;
    };
    void GetCorners(Vector3 corners[4]) override
    {
        corners[0] = Vector3(-200, -25, 0);
        corners[1] = Vector3(-200, 25, 0);
        corners[2] = Vector3(200, 25, 0);
        corners[3] = Vector3(200, -25, 0);
    }
    ITextVertexSink& BeginOutput() override
    {
        sink = CountingSink();
        return sink;
    }
    void ClearOutput() override {}
    void Upload() override { benchmark::DoNotOptimize(sink.count); }
    CountingSink sink;
};

void BM_CanvasRulesLayoutTaggedLabel(benchmark::State& state)
{
    Scene& scene = TwoHundredLabels();
    TextLayout layout;
    layout.m_fontAsset = scene.font;
    layout.m_state.m_fontInfo = scene.font->m_fontInfo;
    layout.m_state.m_fontSize = 36;
    layout.m_marginWidth = 400;
    layout.m_marginHeight = 50;
    layout.m_state.m_text = String(kTaggedLabel);
    TextInput::ParseInputText(layout.m_state);
    CanvasRulesPolicy policy;
    for (auto _ : state)
        layout.Generate(policy);
}
BENCHMARK(BM_CanvasRulesLayoutTaggedLabel)->Unit(benchmark::kMicrosecond);
} // namespace
