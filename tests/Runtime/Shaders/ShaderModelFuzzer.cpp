// Feeds arbitrary material numbers, keyword sets and queue texts to the run-time shader model:
// every render-state setting reads a material property (NaN, infinities and huge values
// included), variants are chosen among arbitrary 128-bit keyword sets, and the rest of the input
// is parsed as a queue tag value.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kSettingCount = 28;

struct ModelFuzzSetup
{
    ModelFuzzSetup()
    {
        static FILE* quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        Vistrel::CommonPropertyNames::StaticInitialize();
        keywords::Initialize();
        shadertag::Initialize();
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        device = new RecordingGfxDevice(options);
        device->SetLogging(false);
        SetGfxDevice(device);
        for (int i = 0; i < kSettingCount; ++i)
            names.push_back(Vistrel::GetFastPropertyIndexByName(("_F" + std::to_string(i)).c_str()));
    }
    RecordingGfxDevice* device;
    std::vector<int> names;
};

void FuzzRenderState(const ModelFuzzSetup& setup, korvotest::FuzzInput& in)
{
    Vistrel::ShaderState state;
    Vistrel::FloatVal* settings[kSettingCount] = {
        &state.blend.srcBlend,         &state.blend.dstBlend,        &state.blend.srcBlendAlpha,
        &state.blend.dstBlendAlpha,    &state.blend.blendOp,         &state.blend.blendOpAlpha,
        &state.blend.colorWriteMask,   &state.blend.alphaToMask,     &state.depth.depthWrite,
        &state.depth.depthFunc,        &state.raster.cullMode,       &state.raster.depthBias,
        &state.raster.slopeDepthBias,  &state.stencil.readMask,      &state.stencil.writeMask,
        &state.stencil.opBoth.comp,    &state.stencil.opBoth.pass,   &state.stencil.opBoth.fail,
        &state.stencil.opBoth.zFail,   &state.stencil.opFront.comp,  &state.stencil.opFront.pass,
        &state.stencil.opFront.fail,   &state.stencil.opFront.zFail, &state.stencil.opBack.comp,
        &state.stencil.opBack.pass,    &state.stencil.opBack.fail,   &state.stencil.opBack.zFail,
        &state.stencilRef,
    };
    ShaderPropertySheet material(kMemShader);
    const uint32_t literalMask = in.Take<uint32_t>();
    for (int i = 0; i < kSettingCount; ++i)
    {
        const float value = in.Take<float>();
        if ((literalMask >> i) & 1)
            *settings[i] = Vistrel::FloatVal(value, -1);
        else
        {
            *settings[i] = Vistrel::FloatVal(0.0f, setup.names[i]);
            Vistrel::FastPropertyName name;
            name.index = setup.names[i];
            material.SetFloat(name, value, false);
        }
    }
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
    state.blend.ToGfxBlendState(&material, nullptr, blend);
    state.depth.ToGfxDepthState(&material, nullptr, depth);
    state.raster.ToGfxRasterState(&material, nullptr, raster);
    state.stencil.ToGfxStencilState(&material, nullptr, raster, stencil);
    if (blend.sourceBlend > 10 || blend.blendOperation > 35 || blend.colorWriteMask > 15 || depth.compareFunction > 8 ||
        raster.cullMode < 0 || raster.cullMode > 2 || stencil.front.compare > 8 || stencil.back.pass > 7)
        __builtin_trap();
    state.IsShaderStateSupported();
    Vistrel::FloatToSaturatedInt(Vistrel::ReadFloatVal(state.stencilRef, &material, nullptr));
}

void FuzzVariants(korvotest::FuzzInput& in)
{
    const int count = in.Take<uint8_t>() % 9;
    std::vector<ShaderKeywordSet> sets(size_t(count) + 1);
    for (ShaderKeywordSet& set : sets)
        for (int w = 0; w < 4; ++w)
        {
            const uint32_t bits = in.Take<uint32_t>();
            for (int b = 0; b < 32; ++b)
                if ((bits >> b) & 1)
                    set.Enable(w * 32 + b);
        }
    Vistrel::Program* program = new Vistrel::Program(count, kShaderVertex);
    dynamic_array<unsigned char> bytes = {'f'};
    for (int i = 0; i < count; ++i)
    {
        Vistrel::SubProgram* sp = new Vistrel::SubProgram(1, bytes, nullptr);
        sp->SetKeywords(sets[size_t(i) + 1]);
        program->AddSubProgram(sp);
    }
    ShaderKeywordSet used;
    Vistrel::ShaderSnippetResult result;
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        Vistrel::SubProgram* chosen = program->GetMatchingSubProgram(nullptr, nullptr, sets[0], used, result);
        if (count > 0 && !chosen)
            __builtin_trap();
    }
    dynamic_array<ShaderKeywordSet> remove;
    remove.push_back(sets[0]);
    program->RemoveVariants(remove);
    program->GetMatchingSubProgram(nullptr, nullptr, sets[0], used, result);
    program->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ModelFuzzSetup setup;
    korvotest::FuzzInput in{data, size};
    FuzzRenderState(setup, in);
    FuzzVariants(in);
    int queue = 2000;
    Vistrel::ParseQueueAndOffset(std::string(reinterpret_cast<const char*>(in.data), in.size), queue);
    return 0;
}
