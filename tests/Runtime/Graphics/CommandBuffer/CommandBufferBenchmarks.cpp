// A command buffer of 1,000 set-global-float commands executed against the recording device, beside
// 1,000 direct property-sheet sets of the same names; and SetBillboardShaderProps per call beside
// the bare vector arithmetic of CalculateBillboardProperties.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/CommandBufferRecorder.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace commandbench
{
constexpr int kCommands = 1000;

void StartCommandWorld()
{
    static bool s_Started = [] {
        texturetest::StartTextureObjectsOnce([] {});
        keywords::Initialize();
        RecordingGfxDevice* device = new RecordingGfxDevice(RecordingGfxDeviceOptions());
        device->SetLogging(false);
        SetGfxDevice(device);
        RenderTextureMap::Initialize();
        return true;
    }();
    (void)s_Started;
}

std::vector<Vistrel::FastPropertyName> Names()
{
    std::vector<Vistrel::FastPropertyName> names;
    for (int i = 0; i < kCommands; ++i)
        names.push_back(Vistrel::FastPropertyName(("_BenchFloat" + std::to_string(i % 50)).c_str()));
    return names;
}

void BM_ExecuteSetGlobalFloats(benchmark::State& state)
{
    StartCommandWorld();
    const std::vector<Vistrel::FastPropertyName> names = Names();
    RenderingCommandBuffer buffer;
    korvotest::CommandBufferRecorder record(buffer);
    for (int i = 0; i < kCommands; ++i)
        record.SetGlobalFloat(names[size_t(i)].index, float(i));
    ShaderPassContext context;
    for (auto _ : state)
    {
        buffer.ExecuteCommandBuffer(context);
        benchmark::DoNotOptimize(context.properties.GetValueBuffer());
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ExecuteSetGlobalFloats);

void BM_DirectSheetSetFloats(benchmark::State& state)
{
    StartCommandWorld();
    const std::vector<Vistrel::FastPropertyName> names = Names();
    ShaderPassContext context;
    for (auto _ : state)
    {
        for (int i = 0; i < kCommands; ++i)
            context.properties.SetFloat(names[size_t(i)], float(i), false);
        benchmark::DoNotOptimize(context.properties.GetValueBuffer());
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_DirectSheetSetFloats);

Matrix4x4f BenchView()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.1f, 0.7f, 0.1f, 0.7f), Vector3f(1, 1, 1));
    return m;
}

void BM_SetBillboardShaderProps(benchmark::State& state)
{
    StartCommandWorld();
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues* params = new BuiltinShaderParamValues();
    const Matrix4x4f view = BenchView();
    bool face = false;
    for (auto _ : state)
    {
        BillboardBatchManager::SetBillboardShaderProps(keywords, *params, face, view, Vector3f(1, 2, 3));
        face = !face;
        benchmark::DoNotOptimize(params->vectors[kShaderVecBillboardCameraParams]);
    }
    delete params;
}
BENCHMARK(BM_SetBillboardShaderProps);

void BM_BillboardArithmetic(benchmark::State& state)
{
    const Matrix4x4f view = BenchView();
    for (auto _ : state)
    {
        Vector3f tangent, normal;
        float angle = 0.0f;
        CalculateBillboardProperties(view, tangent, normal, angle);
        benchmark::DoNotOptimize(angle);
        benchmark::DoNotOptimize(normal);
    }
}
BENCHMARK(BM_BillboardArithmetic);
} // namespace commandbench
