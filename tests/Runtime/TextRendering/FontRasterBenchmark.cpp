// Rasterising 1,000 glyphs of DejaVu Sans at size 16 through a dynamic font's face chain
// (GetCharacterBitmap: face lookup, transform, size, load, render), against calling FreeType
// directly on a face of the same bytes with the same flags; the last benchmark reports the ratio.

#include "tests/Runtime/TextRendering/FontFuzzStartup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
const int kGlyphs = 1000;

// Printable ASCII, then Latin-1 letters, repeated to 1,000 codes.
const std::vector<unsigned>& Characters()
{
    static const std::vector<unsigned> s_Characters = [] {
        std::vector<unsigned> codes;
        while (int(codes.size()) < kGlyphs)
            for (unsigned c = 33; c < 256 && int(codes.size()) < kGlyphs; ++c)
                if (c < 127 || c >= 192)
                    codes.push_back(c);
        return codes;
    }();
    return s_Characters;
}

struct Setup
{
    Font* font = nullptr;
    std::vector<char> bytes;
    FT_Face direct = nullptr;

    Setup()
    {
        fonttest::StartFontObjects();
        bytes = fonttest::ReadBytes(KORVO_BUILTIN_FONT_FILE);
        font = ProduceObject<Font>();
        font->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(16);
        font->GetFontNames() = {"Body"};
        font->GetFontData() = bytes;
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        FT_New_Memory_Face(TextRenderingPrivate::GetFreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                           FT_Long(bytes.size()), 0, &direct);
    }
};

Setup& Get()
{
    static Setup s_Setup;
    return s_Setup;
}

void ThroughFaceChain(Setup& s)
{
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    for (unsigned c : Characters())
        benchmark::DoNotOptimize(s.font->GetCharacterBitmap(width, height, pitch, vert, advance, c, 0, 1.0f, 0));
}

void DirectFreeType(Setup& s)
{
    for (unsigned c : Characters())
    {
        FT_Set_Char_Size(s.direct, 0, 16 * 64, 72, 72);
        const FT_UInt index = FT_Get_Char_Index(s.direct, c);
        if (index == 0 || FT_Load_Glyph(s.direct, index, FT_LOAD_NO_HINTING) != 0)
            continue;
        FT_Render_Glyph(s.direct->glyph, FT_RENDER_MODE_NORMAL);
        benchmark::DoNotOptimize(s.direct->glyph->bitmap.buffer);
    }
}

void BM_RasteriseThroughFaceChain(benchmark::State& state)
{
    Setup& s = Get();
    for (auto _ : state)
        ThroughFaceChain(s);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
}
BENCHMARK(BM_RasteriseThroughFaceChain)->Unit(benchmark::kMillisecond);

void BM_RasteriseWithFreeTypeDirectly(benchmark::State& state)
{
    Setup& s = Get();
    for (auto _ : state)
        DirectFreeType(s);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
}
BENCHMARK(BM_RasteriseWithFreeTypeDirectly)->Unit(benchmark::kMillisecond);

// Both in each iteration; "ratio" is the face chain's time over FreeType's.
void BM_FaceChainOverFreeType(benchmark::State& state)
{
    Setup& s = Get();
    double chain = 0.0, direct = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        ThroughFaceChain(s);
        const auto t1 = std::chrono::steady_clock::now();
        DirectFreeType(s);
        const auto t2 = std::chrono::steady_clock::now();
        chain += std::chrono::duration<double>(t1 - t0).count();
        direct += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = direct > 0.0 ? chain / direct : 0.0;
}
BENCHMARK(BM_FaceChainOverFreeType)->Unit(benchmark::kMillisecond);
} // namespace
