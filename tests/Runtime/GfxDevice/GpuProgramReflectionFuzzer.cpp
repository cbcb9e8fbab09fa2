// Feeds arbitrary reflection data, as program blobs in asset files carry it, to the parameter
// builders, then prepares, overrides and binds the result: every write must stay inside the
// prepared buffer, bindings within the device's limit and constant-buffer members inside their
// buffer (one that does not fit is dropped).

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/FuzzReflection.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const GfxDeviceRenderer kRenderers[] = {kGfxRendererNone, kGfxRendererGLES2, kGfxRendererGLES3, kGfxRendererMetal,
                                        kGfxRendererGLCore};

RecordingGfxDevice* DeviceFor(int which, int bufferBindings)
{
    static RecordingGfxDevice* s_Devices[5] = {};
    RecordingGfxDevice*& device = s_Devices[which];
    if (!device)
    {
        RecordingGfxDeviceOptions options;
        options.renderer = kRenderers[which];
        device = new RecordingGfxDevice(options);
    }
    GetGraphicsCaps().gles.maxShaderStorageBufferBindings = bufferBindings;
    GetGraphicsCaps().gles.featureLevel = which * 3;
    SetGfxDevice(device);
    return device;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::BeginReflectionFuzzRun();

    korvotest::FuzzInput in{data, size};
    const uint8_t setup = in.Take<uint8_t>();
    const int bindingLimit = in.Take<uint8_t>() % 40;
    RecordingGfxDevice* device = DeviceFor(setup % 5, bindingLimit);

    GpuProgramParameters params;
    PropertyNamesSet names;
    korvotest::BuildFuzzedReflection(in, params, names);
    // Reflection is complete: what a constant buffer keeps fits inside it.
    params.DropConstantBuffersPastTheirSize();
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
        for (const GpuProgramParameters::ValueParameter& v : cb.valueParams)
            Check(v.index >= 0 && int64_t(v.index) + GpuProgramParameters::ConstantBufferBytes(v) <= cb.size);
    if (device->GetRenderer() != kGfxRendererMetal && device->GetRenderer() != kGfxRendererNone)
        for (const GpuProgramParameters::BufferParameter& p : params.GetBufferParams())
            Check(p.index < bindingLimit);

    size_t valueCount = params.GetValueParams().size();
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
        valueCount += cb.valueParams.size();
    Check(params.GetNameIndex().size() == valueCount);

    ShaderPropertySheet local(kMemShader), global(kMemShader);
    local.SetFloat(Vistrel::FastPropertyName("_Color"), 0.5f, false);
    global.SetTextureWithNoAuxiliaryProperties(Vistrel::FastPropertyName("_MainTex"), 3, kTexDim2D);
    global.SetComputeBuffer(Vistrel::FastPropertyName("_Buf"), 4);

    dynamic_array<unsigned char> out;
    GfxPatchInfo patches;
    bool usesDefault = false;
    params.PrepareValues(&local, &global, out, 16, &patches, &usesDefault);
    Check(out.size() == params.GetPreparedSize());
    for (const dynamic_array<GfxPatch>& list : patches.patches)
        for (const GfxPatch& patch : list)
            Check(patch.offset >= 16 && patch.offset - 16 < out.size());

    const size_t textureSection =
        out.size() - (8 * params.GetBufferParams().size() + 4) - (4 + 12 * params.GetTextureParams().size());
    const unsigned char* end =
        SetTextureParametersOnGfxDevice(out.data() + textureSection, *device, kShaderFragment, params);
    Check(end == out.data() + out.size() - (8 * params.GetBufferParams().size() + 4));
    device->Log().Clear();

    dynamic_array<unsigned char> overriding;
    params.PrepareOverridingValues(global, overriding);

    CreateGpuProgramOutput output;
    delete CreateGpuProgram(int32_t(setup) - 64, out, output);
    return 0;
}
