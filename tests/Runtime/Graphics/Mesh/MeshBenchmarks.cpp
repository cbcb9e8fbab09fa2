// Vertex copies against memcpy of the same bytes, and vertex-declaration cache hits against a
// plain map look-up of the same key.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <vector>

namespace
{
const unsigned kVertices = 65000;
const uint32_t kChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);

VertexChannelsLayout HalfLayout()
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    for (int c : {int(kShaderChannelVertex), int(kShaderChannelNormal), int(kShaderChannelTexCoord0)})
        layout.channels[c].format = kChannelFormatFloat16;
    return layout;
}

void FillPattern(VertexData& v)
{
    for (unsigned i = 0; i < v.GetDataSize(); ++i)
        v.GetDataPtr()[i] = uint8_t(i * 31 + 7);
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = size_t(kVertices) * 32; // position, normal, uv as floats
    std::vector<uint8_t> src(bytes, 1), dst(bytes);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy);

// Float to Float between the interleaved and the hot/cold layouts.
void BM_CopyChannelsFloatToFloat(benchmark::State& state)
{
    VertexData src, dst;
    src.Resize(kVertices, kChannels);
    dst.Resize(kVertices, kChannels, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit);
    FillPattern(src);
    for (auto _ : state)
    {
        CopyVertexDataChannels(kVertices, kChannels, src, dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.GetDataSize()));
}
BENCHMARK(BM_CopyChannelsFloatToFloat);

// Float16 to Float (the supported half conversion; float to half is not a vertex conversion).
void BM_CopyChannelsFloat16ToFloat(benchmark::State& state)
{
    VertexData src, dst;
    src.Resize(kVertices, kChannels, 0, VertexLayouts::kVertexStreamsDefault, HalfLayout());
    dst.Resize(kVertices, kChannels);
    FillPattern(src);
    for (auto _ : state)
    {
        CopyVertexDataChannels(kVertices, kChannels, src, dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.GetDataSize()));
}
BENCHMARK(BM_CopyChannelsFloat16ToFloat);

// A layout change: allocation plus a channel copy of every vertex.
void BM_ResizeRelayout(benchmark::State& state)
{
    VertexData v;
    v.Resize(kVertices, kChannels);
    FillPattern(v);
    bool split = false;
    for (auto _ : state)
    {
        split = !split;
        v.Resize(kVertices, 0, 0,
                 split ? VertexLayouts::kVertexStreamsSkinnedHotColdSplit : VertexLayouts::kVertexStreamsDefault);
        benchmark::DoNotOptimize(v.GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(v.GetDataSize()));
}
BENCHMARK(BM_ResizeRelayout);

// The same layout with the count changing by one: the block is reallocated in place.
void BM_ResizeSameLayout(benchmark::State& state)
{
    VertexData v;
    v.Resize(kVertices, kChannels);
    bool grow = false;
    for (auto _ : state)
    {
        grow = !grow;
        v.Resize(grow ? kVertices + 1 : kVertices, 0);
        benchmark::DoNotOptimize(v.GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(v.GetDataSize()));
}
BENCHMARK(BM_ResizeSameLayout);

struct DeclarationBench
{
    DeclarationBench() : device(new RecordingGfxDevice())
    {
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        VertexChannelsInfo channels = {};
        BuildSingleStreamChannelInfo(kChannels, VertexLayouts::kVertexChannelsDefault, channels.channels);
        format = GetMeshVertexFormatManager()->GetMeshVertexFormat(channels);
        for (uint32_t mask = 0; mask < 256; ++mask)
            format->GetVertexDeclaration(mask, nullptr);
    }
    RecordingGfxDevice* device;
    MeshVertexFormat* format;
};
DeclarationBench& Declarations()
{
    static DeclarationBench s_Bench;
    return s_Bench;
}

void BM_GetVertexDeclarationHit(benchmark::State& state)
{
    MeshVertexFormat* format = Declarations().format;
    uint32_t mask = 0x0B;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(format->GetVertexDeclaration(mask, nullptr));
        mask = (mask + 0x11) & 0xFF;
    }
}
BENCHMARK(BM_GetVertexDeclarationHit);

void BM_PlainMapLookup(benchmark::State& state)
{
    std::map<uint64_t, void*> map;
    const uint32_t available = Declarations().format->GetAvailableChannels() | 0x78 | 0x4;
    for (uint32_t mask = 0; mask < 256; ++mask)
        map[mask & available] = &map;
    uint32_t mask = 0x0B;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(uint64_t(mask & available))->second);
        mask = (mask + 0x11) & 0xFF;
    }
}
BENCHMARK(BM_PlainMapLookup);
} // namespace
