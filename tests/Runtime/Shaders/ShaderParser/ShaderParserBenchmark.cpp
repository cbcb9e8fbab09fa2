// Scan and parse of a generated 1 MB shader text (500 passes with properties and tags) in MB/s,
// against a loop that only reads the same bytes and counts line breaks; and the parse's peak
// heap use (global new and delete are counted in this executable). Then a 1 MB text of passes
// with full render state and 500 sub-programs, parsed against the scanner alone.

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Shaders/ShaderParser/ShaderGrammar.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserContext.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

namespace
{
std::atomic<size_t> s_HeapNow{0};
std::atomic<size_t> s_HeapPeak{0};

void* CountedAllocate(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t now = s_HeapNow += malloc_usable_size(p);
    size_t peak = s_HeapPeak.load();
    while (now > peak && !s_HeapPeak.compare_exchange_weak(peak, now))
    {
    }
    return p;
}

void CountedFree(void* p)
{
    if (!p)
        return;
    s_HeapNow -= malloc_usable_size(p);
    std::free(p);
}
} // namespace

void* operator new(size_t size) { return CountedAllocate(size); }
void* operator new[](size_t size) { return CountedAllocate(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

namespace
{
const size_t kTargetBytes = 1 << 20;
const int kPassCount = 500;

std::string GenerateShaderText()
{
    std::string text = "Shader \"Bench/Generated\" {\nProperties {\n";
    for (int i = 0; i < 40; ++i)
    {
        const std::string n = std::to_string(i);
        text += "  [HDR] _Color" + n + " (\"Colour " + n + "\", Color) = (1, 0.5, 0.25, 1)\n";
        text += "  _Gloss" + n + " (\"Gloss " + n + "\", Range(0, 1)) = 0.5\n";
        text += "  [NoScaleOffset] _Tex" + n + " (\"Texture " + n + "\", 2D) = \"white\" {}\n";
    }
    text += "}\n";
    const size_t perPass = (kTargetBytes - text.size()) / kPassCount;
    for (int p = 0; p < kPassCount; ++p)
    {
        if (p % 10 == 0)
            text += "SubShader {\n  Tags { \"Queue\" = \"Geometry\" \"RenderType\" = \"Opaque\" }\n  LOD 200\n";
        const size_t start = text.size();
        text += "  Pass {\n    Name \"PASS" + std::to_string(p) + "\"\n    LOD " + std::to_string(100 + p) + "\n";
        text += "    BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal Bind \"texcoord\", texcoord0 }\n";
        text += "    // lighting pass " + std::to_string(p) + " of the generated shader\n    Tags {";
        for (int t = 0; text.size() - start < perPass - 60; ++t)
            text += " Key" + std::to_string(t % 40) + " = Value" + std::to_string((t * 7 + p) % 90) +
                    (t % 4 == 3 ? "\n      " : "");
        text += " }\n    /* end of pass */\n    SetTexture [_Tex0]\n  }\n";
        if (p % 10 == 9)
            text += "}\n";
    }
    text += "Fallback \"Diffuse\"\n}\n";
    return text;
}

const std::string& BenchText()
{
    static const std::string text = GenerateShaderText();
    return text;
}

size_t CountLineBreaks(const std::string& text)
{
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

double SecondsOfLineCount(const std::string& text, int runs)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
    {
        const char* data = text.data();
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(CountLineBreaks(text));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_ShaderScanAndParse(benchmark::State& state)
{
    shaderparsetest::ResetRegistries();
    const std::string& text = BenchText();
    double parseSeconds = 0.0;
    int64_t parses = 0;
    size_t peak = 0;
    for (auto _ : state)
    {
        const size_t before = s_HeapNow.load();
        s_HeapPeak = before;
        const auto start = std::chrono::steady_clock::now();
        ShaderErrors errors;
        int result = -1;
        Vistrel::ParserShader* shader = shaderparsetest::Parse(text, errors, &result);
        parseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++parses;
        if (!shader || shader->subShaders.size() != kPassCount / 10)
            state.SkipWithError("the generated text did not parse");
        delete shader;
        peak = std::max(peak, s_HeapPeak.load() - before);
    }
    const double lineCountSeconds = SecondsOfLineCount(text, 50);
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
    state.counters["MB_per_s"] = double(text.size()) / (parseSeconds / double(parses)) / 1e6;
    state.counters["line_count_MB_per_s"] = double(text.size()) / lineCountSeconds / 1e6;
    state.counters["parse_to_line_count_ratio"] = (parseSeconds / double(parses)) / lineCountSeconds;
    state.counters["peak_heap_bytes"] = double(peak);
    // The scanner's copy of the text and the string block come from the engine's allocators.
    state.counters["scanner_copy_bytes"] = double(text.size() + 2);
    state.counters["text_bytes"] = double(text.size());
}
BENCHMARK(BM_ShaderScanAndParse)->Unit(benchmark::kMillisecond);

void BM_LineCountOnly(benchmark::State& state)
{
    const std::string& text = BenchText();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLineBreaks(text));
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_LineCountOnly)->Unit(benchmark::kMicrosecond);

// About 1 MB of passes with full render state, each with a vertex and a fragment program of one
// sub-program: 500 sub-programs in all.
const int kStatePassCount = 250;

std::string GenerateStateShaderText()
{
    std::string text = "Shader \"Bench/State\" {\nProperties { _Color (\"c\", Color) = (1,1,1,1) }\n";
    const std::string stateBlock =
        "    ZTest LEqual ZWrite Off Cull Back Blend SrcAlpha OneMinusSrcAlpha, One Zero BlendOp Add, Max\n"
        "    AlphaTest Greater [_Cutoff] ColorMask RGB Offset -1, -1 Color [_Color] Lighting Off\n"
        "    Stencil { Ref 2 ReadMask 255 WriteMask [_Mask] Comp Equal Pass Replace Fail Keep ZFail Keep }\n"
        "    Fog { Mode Linear Color (0.5, 0.5, 0.5, 1) Density 0.1 Range 1, 100 }\n"
        "    Material { Diffuse (1, 1, 1, 1) Ambient [_Color] Shininess 0.5 }\n"
        "    GpuProgramID 12 SeparateSpecular On AlphaToMask Off\n";
    const std::string params =
        "      Keywords { \"DIRECTIONAL\" \"SHADOWS_OFF\" }\n"
        "      Bind \"vertex\" vertex Bind \"normal\" normal Bind \"texcoord\" texcoord0\n"
        "      Matrix 0 [korvo_MatrixMVP] Vector 4 [_Color] Vector 5 [_MainTex_ST] Float 6 [_Gloss]\n"
        "      ConstBuffer \"Globals\" 128 Vector 0 [_LightColor] Matrix 16 [_World2Light] 3\n"
        "      BindCB \"Globals\" 0 SetBuffer 1 [_Buffer]\n"
        "      SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_BumpMap] 2D 1\n";
    const size_t perPass = ((kTargetBytes - text.size()) / kStatePassCount);
    const size_t fixed = stateBlock.size() + 2 * (params.size() + 80) + 40;
    const size_t codeBytes = perPass > fixed ? (perPass - fixed) / 2 : 16;
    std::string code;
    while (code.size() < codeBytes)
        code += "attribute vec4 _glesVertex; uniform mat4 korvo_MatrixMVP; gl_Position = korvo_MatrixMVP * v;\n";
    code.resize(codeBytes);
    for (int p = 0; p < kStatePassCount; ++p)
    {
        if (p % 10 == 0)
            text += "SubShader {\n";
        text += "  Pass {\n" + stateBlock;
        for (const char* type : {"vp", "fp"})
            text += std::string("    Program \"") + type + "\" {\n    SubProgram \"gles \" {\n" + params + "      \"" +
                    code + "\"\n    }\n    }\n";
        text += "  }\n";
        if (p % 10 == 9)
            text += "}\n";
    }
    return text + "}\n";
}

const std::string& StateBenchText()
{
    static const std::string text = GenerateStateShaderText();
    return text;
}

// Runs the scanner alone over the text, freeing each string token as the grammar would.
size_t ScanOnly(const std::string& text)
{
    StackAllocator strings(32768, kMemTempOverflow, "ALLOC_TEMP_STRINGS");
    ShaderErrors errors;
    Vistrel::g_ParserAllocator = &strings;
    Vistrel::g_ParserCurrentErrors = &errors;
    size_t tokens = 0;
    SetupLexer(text.data(), text.size());
    while (const int token = yylex())
    {
        if (token == IDENTIFIER || token == STRING || token == BRACKETED_NAME)
            Vistrel::FreeParserString(yylval.str);
        ++tokens;
    }
    TearDownLexer();
    Vistrel::g_ParserCurrentErrors = nullptr;
    Vistrel::g_ParserAllocator = nullptr;
    return tokens;
}

void BM_ShaderStateParse(benchmark::State& state)
{
    shaderparsetest::ResetRegistries();
    const std::string& text = StateBenchText();
    double parseSeconds = 0.0;
    int64_t parses = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ShaderErrors errors;
        Vistrel::ParserShader* shader = shaderparsetest::Parse(text, errors);
        parseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++parses;
        if (!shader || shader->subShaders.size() != kStatePassCount / 10 || !errors.IsEmpty())
            state.SkipWithError("the generated state text did not parse");
        delete shader;
    }
    const auto scanStart = std::chrono::steady_clock::now();
    const int scanRuns = 10;
    for (int i = 0; i < scanRuns; ++i)
        benchmark::DoNotOptimize(ScanOnly(text));
    const double scanSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - scanStart).count() / scanRuns;
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
    state.counters["MB_per_s"] = double(text.size()) / (parseSeconds / double(parses)) / 1e6;
    state.counters["scan_MB_per_s"] = double(text.size()) / scanSeconds / 1e6;
    state.counters["parse_to_scan_ratio"] = (parseSeconds / double(parses)) / scanSeconds;
    state.counters["text_bytes"] = double(text.size());
}
BENCHMARK(BM_ShaderStateParse)->Unit(benchmark::kMillisecond);

void BM_ShaderStateScanOnly(benchmark::State& state)
{
    shaderparsetest::ResetRegistries();
    const std::string& text = StateBenchText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanOnly(text));
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_ShaderStateScanOnly)->Unit(benchmark::kMillisecond);
} // namespace
