// Costs of the text mesh cache and the script text generator over DejaVu Sans: the best-fit search
// for a 200-character text in sizes 10 to 40, against one layout at the size it finds; and a cached
// lookup, against laying the same text out into a fresh entry. The "ratio" benchmarks time both
// sides in each iteration.

#include "tests/Runtime/TextRendering/FontFuzzStartup.h"
#include "tests/Runtime/TextRendering/TextMeshTestSupport.h"

#include "Runtime/TextRendering/ScriptingTextGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::ScriptingTextGenerator;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
struct TextMeshBench
{
    Font* font = nullptr;
    std::string text200;
    UTF16String text16;
    ScriptingTextGenerator gen;
    int bestSize = 0;

    TextMeshBench()
    {
        texturetest::StartTextureObjectsOnce(&textmeshtest::RegisterTextMeshClasses);
        fonttest::StartFontObjects();
        GetGraphicsCaps().maxTextureSize = 4096;
        font = ProduceObject<Font>();
        font->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(16);
        font->GetFontNames() = {"Body"};
        font->GetFontData() = fonttest::ReadBytes(fonttest::DejaVuPath("DejaVuSans.ttf"));
        Texture2D* texture = ProduceObject<Texture2D>();
        texture->Reset();
        font->SetTexture(PPtr<Texture>(texture));
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        const std::string pangram = "The quick brown fox jumps over the lazy dog, 0123456789! ";
        while (text200.size() < 200)
            text200 += pangram;
        text200.resize(200);
        text16 = UTF16String(text200.c_str());
        BestFit(); // every probed size's glyphs are in the atlas from here on
        bestSize = gen.GetFontSizeUsedForBestFit();
    }

    bool Run(int size, bool bestFit)
    {
        return gen.GetStringRenderInfo(text200, font, ColorRGBA32(255, 255, 255, 255), size, 1.0f, 1.0f, 0, true,
                                       bestFit, 10, 40, TextRenderingPrivate::kVerticalTruncate,
                                       TextRenderingPrivate::kHorizontalWrap, false, 0, Vector2f(300.0f, 200.0f),
                                       Vector2f(0.5f, 0.5f), false, false);
    }
    bool BestFit() { return Run(40, true); }
    bool OneLayout() { return Run(bestSize, false); }
    TextMeshGenerator* Lookup()
    {
        return TextMeshGenerator::Get(text16, font, 0, 0, 300.0f, 4.0f, 1.0f, true, false,
                                      ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
    }
};

TextMeshBench& Bench()
{
    static TextMeshBench s_Bench;
    return s_Bench;
}

void BM_BestFitSearch(benchmark::State& state)
{
    TextMeshBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.BestFit());
    state.counters["size"] = b.gen.GetFontSizeUsedForBestFit();
}
BENCHMARK(BM_BestFitSearch)->Unit(benchmark::kMicrosecond);

// "ratio": the search over one layout at the size it found.
void BM_BestFitOverOneLayout(benchmark::State& state)
{
    TextMeshBench& b = Bench();
    double search = 0.0, single = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b.BestFit());
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b.OneLayout());
        const auto t2 = std::chrono::steady_clock::now();
        search += std::chrono::duration<double>(t1 - t0).count();
        single += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = single > 0.0 ? search / single : 0.0;
}
BENCHMARK(BM_BestFitOverOneLayout)->Unit(benchmark::kMicrosecond);

void BM_CachedLookup(benchmark::State& state)
{
    TextMeshBench& b = Bench();
    b.Lookup();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.Lookup());
    TextMeshGenerator::Flush();
}
BENCHMARK(BM_CachedLookup);

// "ratio": a cached lookup over a fresh layout into a new entry (the flush is not timed).
void BM_CachedLookupOverFreshLayout(benchmark::State& state)
{
    TextMeshBench& b = Bench();
    double hit = 0.0, fresh = 0.0;
    for (auto _ : state)
    {
        TextMeshGenerator::Flush();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b.Lookup());
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b.Lookup());
        const auto t2 = std::chrono::steady_clock::now();
        fresh += std::chrono::duration<double>(t1 - t0).count();
        hit += std::chrono::duration<double>(t2 - t1).count();
    }
    TextMeshGenerator::Flush();
    state.counters["ratio"] = fresh > 0.0 ? hit / fresh : 0.0;
}
BENCHMARK(BM_CachedLookupOverFreshLayout)->Unit(benchmark::kMicrosecond);
} // namespace
