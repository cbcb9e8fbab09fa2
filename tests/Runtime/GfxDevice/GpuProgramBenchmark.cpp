// Parameter preparation of a 20-parameter program with 4 textures against a memcpy of a block of
// the same size; 64 dynamic-buffer geometry jobs on the job system against the same fill work in
// a plain loop on one thread.

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Vistrel::FastPropertyName;

struct PreparationSetup
{
    RecordingGfxDevice device;
    GpuProgramParameters params;
    ShaderPropertySheet local{kMemShader}, global{kMemShader};

    PreparationSetup()
    {
        Vistrel::CommonPropertyNames::ResetForTests(true);
        SetGfxDevice(&device);
        builtintex::SetDefaultTextureForTests(kTexDim2D, 1);
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m.m_Data[i] = float(i);
        // 16 values: 8 vectors, 4 floats, 3 matrices, 1 built-in vector; then 4 textures.
        for (int i = 0; i < 16; ++i)
        {
            const std::string name = "_Value" + std::to_string(i);
            const FastPropertyName interned(name.c_str());
            if (i < 8)
            {
                params.AddVectorParam(i, kShaderParamFloat, 4, name.c_str(), -1, nullptr);
                (i % 2 ? global : local).SetVector(interned, Vector4f(1, 2, 3, float(i)), false);
            }
            else if (i < 12)
            {
                params.AddVectorParam(i, kShaderParamFloat, 1, name.c_str(), -1, nullptr);
                (i % 2 ? global : local).SetFloat(interned, float(i), false);
            }
            else if (i < 15)
            {
                params.AddMatrixParam(i, kShaderParamFloat, name.c_str(), 4, 4, -1, nullptr);
                local.SetMatrix(interned, m);
            }
            else
                params.AddVectorParam(i, kShaderParamFloat, 4, "korvo_FogColor", -1, nullptr);
        }
        for (int t = 0; t < 4; ++t)
        {
            const std::string name = "_Tex" + std::to_string(t);
            params.AddTextureParam(t, t, name.c_str(), kTexDim2D, nullptr);
            if (t < 3)
                (t % 2 ? global : local).SetTextureWithNoAuxiliaryProperties(FastPropertyName(name.c_str()), 10 + t,
                                                                             kTexDim2D);
        }
        params.MakeReady();
    }
    ~PreparationSetup() { SetGfxDevice(nullptr); }
};

void BM_PrepareValues20Params4Textures(benchmark::State& state)
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    PreparationSetup setup;
    dynamic_array<unsigned char> out;
    for (auto _ : state)
    {
        out.clear_dealloc_none();
        setup.params.PrepareValues(&setup.local, &setup.global, out, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_PrepareValues20Params4Textures);

void BM_MemcpyOfPreparedSize(benchmark::State& state)
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    PreparationSetup setup;
    const size_t size = setup.params.GetPreparedSize();
    std::vector<unsigned char> source(size, 7);
    dynamic_array<unsigned char> out;
    for (auto _ : state)
    {
        out.clear_dealloc_none();
        out.resize_uninitialized(size, true);
        std::memcpy(out.data(), source.data(), size);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_MemcpyOfPreparedSize);

// [SECTION] Geometry jobs
const unsigned kInstructions = 64;
const uint32_t kStride = 16;

void FillVertices(GeometryJobData* data)
{
    float* v = static_cast<float*>(data->vertexData);
    for (uint32_t i = 0; i < data->vertexCount; ++i)
    {
        v[4 * i + 0] = float(i);
        v[4 * i + 1] = float(i) * 0.5f;
        v[4 * i + 2] = 1.0f;
        v[4 * i + 3] = 0.0f;
    }
    uint16_t* indices = static_cast<uint16_t*>(data->indexData);
    for (uint32_t i = 0; i < data->indexCount; ++i)
        indices[i] = uint16_t(i % (data->vertexCount ? data->vertexCount : 1));
}

void BM_ScheduleDynamicVBOGeometryJobs(benchmark::State& state)
{
    const uint32_t vertices = uint32_t(state.range(0));
    CreateJobQueue("Korvo Job System", "Worker Thread", 4);
    {
        RecordingGfxDevice device;
        std::vector<GeometryJobData> data(kInstructions);
        std::vector<GeometryJobInstruction> instructions(kInstructions);
        DynamicVBOChunkHandle chunk;
        for (auto _ : state)
        {
            const UniqueSmallID fence = device.CreateGeometryJobFence();
            for (unsigned i = 0; i < kInstructions; ++i)
            {
                GeometryJobInstruction& instruction = instructions[i];
                instruction = GeometryJobInstruction();
                instruction.fence = fence;
                instruction.data = &data[i];
                instruction.vertexStride = kStride;
                instruction.vertexCount = vertices;
                instruction.indexCount = vertices * 3 / 2;
            }
            device.ScheduleDynamicVBOGeometryJobsInternal(&FillVertices, instructions.data(), kInstructions,
                                                          kPrimitiveTriangles, &chunk);
            device.PutGeometryJobFence(fence);
            benchmark::DoNotOptimize(chunk.vbPtr);
            device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame()); // one chunk a frame, as in the player
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kInstructions * vertices);
    }
    DestroyJobQueue();
}
BENCHMARK(BM_ScheduleDynamicVBOGeometryJobs)->Arg(64)->Arg(1024)->UseRealTime();

void BM_GeometryFillPlainLoop(benchmark::State& state)
{
    const uint32_t vertices = uint32_t(state.range(0));
    std::vector<unsigned char> vertexBytes(size_t(kInstructions) * vertices * kStride);
    std::vector<uint16_t> indexData(size_t(kInstructions) * (vertices * 3 / 2));
    std::vector<GeometryJobData> data(kInstructions);
    for (auto _ : state)
    {
        for (unsigned i = 0; i < kInstructions; ++i)
        {
            data[i].vertexData = vertexBytes.data() + size_t(i) * vertices * kStride;
            data[i].indexData = indexData.data() + size_t(i) * (vertices * 3 / 2);
            data[i].vertexCount = vertices;
            data[i].indexCount = vertices * 3 / 2;
            FillVertices(&data[i]);
        }
        benchmark::DoNotOptimize(vertexBytes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstructions * vertices);
}
BENCHMARK(BM_GeometryFillPlainLoop)->Arg(64)->Arg(1024)->UseRealTime();
} // namespace
