// The kit's hot paths against plain baselines: building a font asset's maps (500 glyphs, 2,000
// kerning pairs) against filling a hash map with the same entries; a fast action's call to 100
// listeners against a loop over function pointers; decoding plus tag parsing of 2,000 characters
// with a tag every 10 against decoding alone.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/text/assets/FontAsset.h"
#include "game/text/layout/LayoutState.h"
#include "game/text/parse/TagParser.h"
#include "game/text/parse/TextInput.h"
#include "game/text/services/FastAction.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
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

constexpr int kGlyphs = 500, kPairs = 2000;

Ref<LumitextFont> BenchmarkFont()
{
    World();
    static Ref<LumitextFont> s_Font = [] {
        Ref<LumitextFont> font = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
        Ref<FaceInfo> face = ScriptRuntime::New<FaceInfo>();
        face->pointSize = 32;
        face->ascender = 24;
        face->descender = -8;
        face->atlasWidth = 512;
        face->atlasHeight = 512;
        font->AddFaceInfo(face);
        Ref<ScriptRuntime::Array<Ref<GlyphInfo>>> glyphs = ScriptRuntime::NewArray<Ref<GlyphInfo>>(kGlyphs);
        for (int i = 0; i < kGlyphs; ++i)
        {
            (*glyphs)[size_t(i)] = ScriptRuntime::New<GlyphInfo>();
            (*glyphs)[size_t(i)]->id = 33 + i;
            (*glyphs)[size_t(i)]->xAdvance = 10;
        }
        font->AddGlyphInfo(glyphs);
        Ref<KerningTable> kerning = ScriptRuntime::New<KerningTable>();
        for (int i = 0; i < kPairs; ++i)
            kerning->kerningPairs->Add(KerningPair::New(33 + i % 50, 33 + i / 50, -1));
        font->AddKerningInfo(kerning);
        return font;
    }();
    return s_Font;
}

void BM_ReadFontDefinition(benchmark::State& state)
{
    Ref<LumitextFont> font = BenchmarkFont();
    for (auto _ : state)
    {
        font->ReadFontDefinition();
        benchmark::DoNotOptimize(font->get_characterDictionary().get());
    }
}
BENCHMARK(BM_ReadFontDefinition);

void BM_PlainGlyphAndKerningMaps(benchmark::State& state)
{
    Ref<LumitextFont> font = BenchmarkFont();
    for (auto _ : state)
    {
        std::unordered_map<int32_t, Ref<GlyphInfo>> glyphs;
        for (int32_t i = 0; i < font->m_glyphInfoList->Count(); ++i)
            glyphs.emplace((*font->m_glyphInfoList)[i]->id, (*font->m_glyphInfoList)[i]);
        std::unordered_map<int32_t, Ref<KerningPair>> pairs;
        const auto& list = font->get_kerningInfo()->kerningPairs;
        for (int32_t i = 0; i < list->Count(); ++i)
            pairs.emplace(KerningPairKey((*list)[i]->leftCharacter, (*list)[i]->rightCharacter).key, (*list)[i]);
        benchmark::DoNotOptimize(glyphs.size() + pairs.size());
    }
}
BENCHMARK(BM_PlainGlyphAndKerningMaps);

int g_Calls = 0;

void BM_FastActionCall100(benchmark::State& state)
{
    World();
    FastAction<> action;
    std::vector<FastAction<>::Listener> listeners;
    for (int i = 0; i < 100; ++i)
        action.Add(FastAction<>::Listener::From([] { ++g_Calls; }));
    for (auto _ : state)
        action.Call();
    benchmark::DoNotOptimize(g_Calls);
}
BENCHMARK(BM_FastActionCall100);

void Count() { ++g_Calls; }
void BM_FunctionPointerLoop100(benchmark::State& state)
{
    std::vector<void (*)()> functions(100, &Count);
    benchmark::DoNotOptimize(functions.data());
    for (auto _ : state)
        for (void (*function)() : functions)
            function();
    benchmark::DoNotOptimize(g_Calls);
}
BENCHMARK(BM_FunctionPointerLoop100);

ScriptRuntime::String TaggedText()
{
    static const char16_t* s_Tags[] = {u"<b>", u"</b>", u"<color=red>", u"</color>", u"<i>", u"</i>", u"<#FF8000>", u"<u>"};
    std::u16string text;
    for (int i = 0; text.size() < 2000; ++i)
        text += std::u16string(s_Tags[i % 8]) + u"abcdefg";
    return ScriptRuntime::String(std::u16string_view(text));
}

void BM_DecodeAndParseTags(benchmark::State& state)
{
    World();
    LayoutState layout;
    layout.m_fontInfo = ScriptRuntime::New<FaceInfo>();
    layout.m_fontInfo->pointSize = 32;
    layout.m_text = TaggedText();
    for (auto _ : state)
    {
        TextInput::ParseInputText(layout);
        layout.m_colorStackIndex = 0;
        benchmark::DoNotOptimize(TextInput::SetArraySizes(layout, layout.m_charBuffer));
    }
}
BENCHMARK(BM_DecodeAndParseTags);

void BM_DecodeOnly(benchmark::State& state)
{
    World();
    LayoutState layout;
    layout.m_text = TaggedText();
    for (auto _ : state)
    {
        TextInput::ParseInputText(layout);
        benchmark::DoNotOptimize(layout.m_charBuffer.data());
    }
}
BENCHMARK(BM_DecodeOnly);
}
