// Text layout costs. CacheFontForText on a 200-character string whose glyphs are all in the atlas
// of DejaVu Sans at size 16 (counting the heap allocations it makes: none), against rasterising
// one glyph; and laying out a 1,000-character paragraph with wrapping, against a bare loop summing
// the same advances. The "ratio" benchmarks time both sides in each iteration.

#include "tests/Runtime/TextRendering/FontFuzzStartup.h"

#include "Runtime/TextRendering/NativeTextGenerator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{
std::atomic<int64_t> s_Allocations{0};
}

// Counting replacements of the global allocation functions (over malloc).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    ++s_Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

using TextRenderingPrivate::Font;
using TextRenderingPrivate::NativeTextGenerator;

namespace
{
struct Setup
{
    Font* font = nullptr;
    std::vector<UTF16Char> text200;
    UTF16String paragraph;
    std::vector<UIVertex> vertices;

    Setup()
    {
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
        std::string s;
        while (s.size() < 200)
            s += pangram;
        s.resize(200);
        UTF16String u(s.c_str());
        text200.assign(u.text, u.text + u.length);
        std::string p;
        while (p.size() < 1000)
            p += pangram;
        p.resize(1000);
        paragraph = UTF16String(p.c_str());
        vertices.resize(size_t(paragraph.length + 1) * 4);
        font->CacheFontForText(text200.data(), int(text200.size()), 0, 1.0f, 0);
        font->CacheFontForText(paragraph.text, paragraph.length, 0, 1.0f, 0);
    }
};

Setup& Get()
{
    static Setup s_Setup;
    return s_Setup;
}

void CacheCached(Setup& s) { benchmark::DoNotOptimize(s.font->CacheFontForText(s.text200.data(), 200, 0, 1.0f, 0)); }

void RasteriseOne(Setup& s)
{
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    benchmark::DoNotOptimize(s.font->GetCharacterBitmap(width, height, pitch, vert, advance, 'g', 0, 1.0f, 0));
}

float LayOut(Setup& s)
{
    NativeTextGenerator gen(s.paragraph, s.font, ColorRGBA32(255, 255, 255, 255), 0, 1.0f, Vector2f(300.0f, 1.0e6f),
                            true, 0, 1.0f, 0, 4, false, 1.0f, 1.0f, false, false, s.vertices.data(), s.vertices.size());
    gen.Setup();
    gen.ProcessString();
    return gen.GetBounds().height;
}

float SumAdvances(Setup& s)
{
    float sum = 0.0f;
    for (int i = 0; i < s.paragraph.length; ++i)
        sum += s.font->GetCharacterAdvance(s.paragraph.text[i], 0, 0);
    return sum;
}

void BM_CacheFontForTextAllCached(benchmark::State& state)
{
    Setup& s = Get();
    const int64_t before = s_Allocations.load();
    for (auto _ : state)
        CacheCached(s);
    state.counters["allocations"] = double(s_Allocations.load() - before) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * 200);
}
BENCHMARK(BM_CacheFontForTextAllCached);

void BM_RasteriseOneGlyph(benchmark::State& state)
{
    Setup& s = Get();
    for (auto _ : state)
        RasteriseOne(s);
}
BENCHMARK(BM_RasteriseOneGlyph);

// "ratio": the cached 200-character call over one glyph rasterisation.
void BM_CachedTextOverOneRasterisation(benchmark::State& state)
{
    Setup& s = Get();
    double cached = 0.0, raster = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        CacheCached(s);
        const auto t1 = std::chrono::steady_clock::now();
        RasteriseOne(s);
        const auto t2 = std::chrono::steady_clock::now();
        cached += std::chrono::duration<double>(t1 - t0).count();
        raster += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = raster > 0.0 ? cached / raster : 0.0;
}
BENCHMARK(BM_CachedTextOverOneRasterisation);

void BM_LayOutParagraph(benchmark::State& state)
{
    Setup& s = Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOut(s));
    state.SetItemsProcessed(int64_t(state.iterations()) * s.paragraph.length);
}
BENCHMARK(BM_LayOutParagraph)->Unit(benchmark::kMicrosecond);

void BM_SumAdvances(benchmark::State& state)
{
    Setup& s = Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(SumAdvances(s));
    state.SetItemsProcessed(int64_t(state.iterations()) * s.paragraph.length);
}
BENCHMARK(BM_SumAdvances)->Unit(benchmark::kMicrosecond);

// "ratio": the layout over the bare loop of the same advances.
void BM_LayoutOverAdvanceLoop(benchmark::State& state)
{
    Setup& s = Get();
    double layout = 0.0, loop = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LayOut(s));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SumAdvances(s));
        const auto t2 = std::chrono::steady_clock::now();
        layout += std::chrono::duration<double>(t1 - t0).count();
        loop += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = loop > 0.0 ? layout / loop : 0.0;
}
BENCHMARK(BM_LayoutOverAdvanceLoop)->Unit(benchmark::kMicrosecond);
} // namespace
