// The layout core against plain baselines: 1,000 labels of 40 characters and one 4 KB wrapped
// paragraph with auto-size, each against a bare loop summing the same glyph advances (characters
// per second in the counters); and the signed-distance rescale of 500 labels against laying the
// same labels out again.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/text/assets/FontAsset.h"
#include "game/text/layout/MeshBuilder.h"
#include "game/text/layout/TextLayout.h"
#include "game/text/parse/TextInput.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game::Text;
using ScriptRuntime::Ref;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

Ref<LumitextFont> BenchmarkFont()
{
    World();
    static Ref<LumitextFont> s_Font = [] {
        Ref<LumitextFont> font = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
        Ref<FaceInfo> face = ScriptRuntime::New<FaceInfo>();
        face->pointSize = 32;
        face->ascender = 24;
        face->descender = -8;
        face->lineHeight = 38;
        face->atlasWidth = face->atlasHeight = 512;
        font->AddFaceInfo(face);
        Ref<ScriptRuntime::Array<Ref<GlyphInfo>>> glyphs = ScriptRuntime::NewArray<Ref<GlyphInfo>>(95);
        for (int i = 0; i < 95; ++i)
        {
            Ref<GlyphInfo> g = ScriptRuntime::New<GlyphInfo>();
            g->id = 32 + i;
            g->x = float(i % 16) * 30;
            g->y = float(i / 16) * 30;
            g->width = i == 0 ? 0 : 14;
            g->height = 20;
            g->yOffset = 20;
            g->xAdvance = 16;
            (*glyphs)[size_t(i)] = g;
        }
        font->AddGlyphInfo(glyphs);
        font->ReadFontDefinition();
        return font;
    }();
    return s_Font;
}

class CountingSink final : public ITextVertexSink
{
public:
    int32_t VertexCount() override { return count; }
    void AddVertex(const Vector3&, Color32, Vector2, Vector2) override { ++count; }
    void AddTriangle(int32_t, int32_t, int32_t) override {}
    int32_t count = 0;
};

class BenchmarkPolicy final : public ITextLayoutPolicy
{
public:
    void GetCorners(Vector3 corners[4]) override
    {
        corners[0] = Vector3(-200, -100, 0);
        corners[1] = Vector3(-200, 100, 0);
        corners[2] = Vector3(200, 100, 0);
        corners[3] = Vector3(200, -100, 0);
    }
    ITextVertexSink& BeginOutput() override
    {
        sink.count = 0;
        return sink;
    }
    void ClearOutput() override {}
    void Upload() override {}
    CountingSink sink;
};

std::u16string Text(size_t length)
{
    const std::u16string words = u"The quick brown fox jumps over the lazy dog. ";
    std::u16string out;
    while (out.size() < length)
        out += words;
    out.resize(length);
    return out;
}

TextLayout MakeLayout(const std::u16string& text, float width, float height)
{
    TextLayout layout;
    layout.m_fontAsset = BenchmarkFont();
    layout.m_state.m_fontInfo = layout.m_fontAsset->m_fontInfo;
    layout.m_state.m_text = ScriptRuntime::String(std::u16string_view(text));
    layout.m_state.m_fontSize = 24;
    layout.m_marginWidth = width;
    layout.m_marginHeight = height;
    TextInput::ParseInputText(layout.m_state);
    return layout;
}

// The same advances summed, character by character, through the glyph map.
float SumAdvances(const std::u16string& text)
{
    const auto dictionary = BenchmarkFont()->get_characterDictionary();
    float x = 0;
    for (char16_t c : text)
        if (auto it = dictionary->find(c); it != dictionary->end())
            x += it->second->xAdvance * 0.75f;
    return x;
}

void BM_LayoutThousandLabels(benchmark::State& state)
{
    std::vector<TextLayout> labels;
    for (int i = 0; i < 1000; ++i)
        labels.push_back(MakeLayout(Text(40), 1000, 100));
    BenchmarkPolicy policy;
    for (auto _ : state)
        for (TextLayout& label : labels)
            label.Generate(policy);
    state.counters["chars/s"] = benchmark::Counter(40000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutThousandLabels)->Unit(benchmark::kMillisecond);

void BM_SumAdvancesThousandLabels(benchmark::State& state)
{
    const std::u16string text = Text(40);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(SumAdvances(text));
    state.counters["chars/s"] = benchmark::Counter(40000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SumAdvancesThousandLabels)->Unit(benchmark::kMillisecond);

void BM_LayoutWrappedAutoSizedParagraph(benchmark::State& state)
{
    TextLayout layout = MakeLayout(Text(4096), 400, 4000);
    layout.m_enableWordWrapping = true;
    layout.m_enableAutoSizing = true;
    layout.m_fontSizeMin = 8;
    layout.m_fontSizeMax = 30;
    BenchmarkPolicy policy;
    for (auto _ : state)
    {
        layout.m_state.m_fontSize = 24;
        layout.Generate(policy);
    }
    state.counters["chars/s"] = benchmark::Counter(4096.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["passes/iteration"] = double(layout.m_layoutPassCount) / double(state.iterations());
}
BENCHMARK(BM_LayoutWrappedAutoSizedParagraph)->Unit(benchmark::kMillisecond);

void BM_SumAdvancesParagraph(benchmark::State& state)
{
    const std::u16string text = Text(4096);
    for (auto _ : state)
        benchmark::DoNotOptimize(SumAdvances(text));
    state.counters["chars/s"] = benchmark::Counter(4096.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SumAdvancesParagraph)->Unit(benchmark::kMicrosecond);

// 500 labels of 20 characters: their packed coordinates rescaled, against laying them out again.
void BM_RescaleFiveHundredLabels(benchmark::State& state)
{
    World();
    std::vector<Ref<ScriptRuntime::List<Vector2>>> uvs;
    for (int i = 0; i < 500; ++i)
    {
        uvs.push_back(NewScriptList<Vector2>());
        for (int v = 0; v < 80; ++v)
            uvs.back()->Add(Vector2(410.05f, 0.75f));
    }
    float scale = 1;
    for (auto _ : state)
    {
        for (auto& list : uvs)
            RescaleSDF(*list, scale, scale * 1.01f);
        scale *= 1.01f;
    }
}
BENCHMARK(BM_RescaleFiveHundredLabels)->Unit(benchmark::kMicrosecond);

void BM_RegenerateFiveHundredLabels(benchmark::State& state)
{
    std::vector<TextLayout> labels;
    for (int i = 0; i < 500; ++i)
        labels.push_back(MakeLayout(Text(20), 1000, 100));
    BenchmarkPolicy policy;
    for (auto _ : state)
        for (TextLayout& label : labels)
            label.Generate(policy);
}
BENCHMARK(BM_RegenerateFiveHundredLabels)->Unit(benchmark::kMicrosecond);
} // namespace
