// The Metal back end's hot paths on the stand-in, each against the plain work it must stay near:
// a warm pipeline look-up against a memcmp of two keys, a draw with unchanged state against
// filling a 256-byte block, half conversion through the tables against a bit-twiddling loop, and
// texture uploads against memcpy of the same bytes.
#define KORVO_METAL_RIG_NO_GTEST
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Math/Half.h"
#include "tests/Shared/MetalDeviceRig.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
struct DrawRig
{
    MetalDeviceRig rig;
    GfxBuffer* stream;
    GpuProgramMetal* vertex;
    GpuProgramParameters params;
    DrawRig()
    {
        stream = rig.VertexBuffer(1 << 16);
        vertex = MetalDeviceRig::Program(23);
        const int cb = params.AddConstantBuffer("Globals", 256, 0);
        params.AddMatrixParam(0, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, cb, nullptr);
        params.MakeReady();
        rig.StartFrame();
        GpuProgram* programs[6] = {vertex};
        const GpuProgramParameters* p[6] = {&params};
        static const int32_t empty[4] = {-1, -1, 0, -1};
        const unsigned char* buffers[6] = {reinterpret_cast<const unsigned char*>(empty)};
        rig.device->SetShadersThreadable(programs, p, buffers);
        rig.Draw(stream);
    }
    ~DrawRig()
    {
        rig.EndFrame();
        rig.device->DeleteBuffer(stream);
        rig.device->DestroyGpuProgram(vertex);
    }
};

void BM_GetPipelineWarm(benchmark::State& state)
{
    DrawRig r;
    GfxDeviceMetal::PipeKey key;
    std::memset(&key, 0, sizeof(key));
    ChannelAssigns channels;
    for (auto _ : state)
    {
        // The key build of a draw, then the look-up.
        GfxDeviceMetal::PipeKey k;
        std::memset(&k, 0, sizeof(k));
        k.vertexProgram = r.vertex;
        k.vertexSerial = r.vertex->GetSerial();
        std::memcpy(k.channels, &channels, sizeof(channels));
        k.colorFormats[0] = MTLPixelFormatBGRA8Unorm;
        k.sampleCount = 1;
        benchmark::DoNotOptimize(r.rig.device->GetPipeline(k));
    }
}
BENCHMARK(BM_GetPipelineWarm);

void BM_MemcmpTwoKeys(benchmark::State& state)
{
    GfxDeviceMetal::PipeKey a, b;
    std::memset(&a, 0, sizeof(a));
    std::memset(&b, 0, sizeof(b));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(std::memcmp(&a, &b, sizeof(a)));
    }
}
BENCHMARK(BM_MemcmpTwoKeys);

void BM_DrawUnchangedState(benchmark::State& state)
{
    DrawRig r;
    size_t draws = 0;
    for (auto _ : state)
    {
        r.rig.Draw(r.stream);
        if (++draws % 1000 == 0)
        {
            state.PauseTiming();
            MTLCommandLog().clear(); // the stand-in's log, not the back end's cost
            r.rig.EndFrame();
            MTLFakeGPU::CompleteAll();
            r.rig.StartFrame();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DrawUnchangedState);

void BM_Fill256ByteBlock(benchmark::State& state)
{
    std::vector<uint8_t> block(256), source(256, 3);
    for (auto _ : state)
    {
        std::memcpy(block.data(), source.data(), 256);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_Fill256ByteBlock);

void BM_HalfThroughTables(benchmark::State& state)
{
    std::vector<float> in(4096);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i) * 0.37f - 700.0f;
    std::vector<uint16_t> out(4096);
    for (auto _ : state)
    {
        FloatToHalfConverter::Convert(in.size(), in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_HalfThroughTables);

void BM_HalfBitConversion(benchmark::State& state)
{
    std::vector<float> in(4096);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i) * 0.37f - 700.0f;
    std::vector<uint16_t> out(4096);
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
        {
            uint32_t f;
            std::memcpy(&f, &in[i], 4);
            const int e = int((f >> 23) & 0xFF) - 112;
            out[i] = uint16_t(((f >> 16) & 0x8000) | (e <= 0 ? 0 : e >= 31 ? 0x7C00 : (uint32_t(e) << 10) | ((f >> 13) & 0x3FF)));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_HalfBitConversion);

void Upload(benchmark::State& state, TextureFormat format)
{
    MetalDeviceRig rig;
    const int size = 1024;
    std::vector<uint8_t> data(size_t(CalculateImageMipMapSize(size, size, format)), 7);
    const int mips = CalculateMipMapCount3D(size, size, 1);
    rig.device->UploadTexture2D(1, kTexDim2D, data.data(), int(data.size()), size, size, format, mips, 0, 0, 0);
    for (auto _ : state)
        rig.device->UploadTexture2D(1, kTexDim2D, data.data(), int(data.size()), size, size, format, mips, 0, 0, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
void BM_UploadRGBA32WithMips(benchmark::State& state) { Upload(state, 4); }
void BM_UploadARGB32WithMips(benchmark::State& state) { Upload(state, 5); }
BENCHMARK(BM_UploadRGBA32WithMips);
BENCHMARK(BM_UploadARGB32WithMips);

void BM_MemcpyTextureBytes(benchmark::State& state)
{
    std::vector<uint8_t> data(size_t(CalculateImageMipMapSize(1024, 1024, 4)), 7), out(data.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), data.data(), data.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_MemcpyTextureBytes);
} // namespace
