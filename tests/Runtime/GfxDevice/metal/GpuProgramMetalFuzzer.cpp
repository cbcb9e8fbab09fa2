// Metal program binding over fuzzed reflection data, as program blobs in asset files carry it:
// the values prepared for it are written into the constant block of a Metal device on the
// stand-in, then a draw writes the instance matrices. No write may pass the stage's block or the
// constant buffer (the stand-in's checks and the sanitizers watch), and reflection keeps only
// members inside their constant buffer.
#define KORVO_METAL_RIG_NO_GTEST
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/FuzzReflection.h"
#include "tests/Shared/MetalDeviceRig.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::BeginReflectionFuzzRun();
    // One device, stream and pair of programs for every run, so that a run keeps nothing (the
    // pipeline cache, for one, keeps an entry per program).
    static MetalDeviceRig* s_Rig = nullptr;
    static GfxBuffer* s_Stream = nullptr;
    static GpuProgramMetal* s_Programs[2] = {};
    if (!s_Rig)
    {
        s_Rig = new MetalDeviceRig();
        s_Stream = s_Rig->VertexBuffer(256);
        s_Programs[0] = MetalDeviceRig::Program(23);
        s_Programs[1] = MetalDeviceRig::Program(24);
        s_Rig->StartFrame();
    }

    korvotest::FuzzInput in{data, size};
    const uint8_t choice = in.Take<uint8_t>();
    const uint8_t stage = choice & 1;
    const bool bothStages = (choice & 2) != 0; // the same reflection on both stages: blocks of twice the size
    GpuProgramParameters params;
    PropertyNamesSet names;
    korvotest::BuildFuzzedReflection(in, params, names);
    params.DropConstantBuffersPastTheirSize();
    params.MakeReady();

    ShaderPropertySheet local(kMemShader), global(kMemShader);
    local.SetFloat(Vistrel::FastPropertyName("_Color"), 0.5f, false);
    global.SetTextureWithNoAuxiliaryProperties(Vistrel::FastPropertyName("_MainTex"), 3, kTexDim2D);
    dynamic_array<unsigned char> prepared;
    params.PrepareValues(&local, &global, prepared, 0, nullptr, nullptr);

    GpuProgramMetal* bound[2] = {s_Programs[stage], bothStages ? s_Programs[1 - stage] : nullptr};
    GpuProgram* programs[6] = {};
    const GpuProgramParameters* reflections[6] = {};
    const unsigned char* buffers[6] = {};
    for (GpuProgramMetal* program : bound)
        if (program)
        {
            programs[program->GetStage()] = program;
            reflections[program->GetStage()] = &params;
            buffers[program->GetStage()] = prepared.data();
        }
    s_Rig->device->SetShadersThreadable(programs, reflections, buffers);
    s_Rig->device->SetShaderPropertiesCopied(global);
    s_Rig->Draw(s_Stream);
    s_Rig->device->SetShadersThreadable(nullptr, nullptr, nullptr);
    Check(MTLLayerViolations().empty());
    MTLCommandLog().clear();
    static int s_Draws = 0;
    if (++s_Draws % 256 == 0)
    {
        s_Rig->EndFrame();
        MTLFakeGPU::CompleteAll();
        s_Rig->StartFrame();
    }
    return 0;
}
