// The builder: a parse tree into the run-time shader (subshaders, passes, render states, programs
// and their variants). Unusable passes, variants and program types are dropped here; the model
// removes what ends up unsupported when the shader is linked.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

#include <memory>

namespace Vistrel
{
namespace
{
// Builder messages are warnings carrying the owner's instance ID.
const int kBuilderLogMode = 512;
// The longest shader name a UsePass may name.
const size_t kUsePassMaxShaderName = 255;
// Built-in keyword "SHADOWS_NATIVE".
const ShaderKeyword kShadowsNativeKeyword = 11;

GpuProgramEntryReader s_EntryReader;

void BuilderWarning(const std::string& message, const Shader* owner)
{
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kBuilderLogMode, GetShaderOwnerInstanceID(owner));
}

ShaderParamType ParamTypeOf(int type)
{
    switch (type)
    {
    case kShaderParamInt:
    case kShaderParamBool:
    case kShaderParamUInt:
        return ShaderParamType(type);
    default:
        return kShaderParamFloat;
    }
}

TextureDimension TextureDimensionOf(int dim)
{
    return dim >= kTexDimNone && dim <= kTexDimAny ? TextureDimension(dim) : kTexDimUnknown;
}

bool HasTagValue(const ParserTagMap& tags, int tag, int value)
{
    if (tag < 0 || value < 0)
        return false; // an unregistered word matches nothing
    const ParserTagMap::const_iterator it = tags.find(tag);
    return it != tags.end() && it->second == value;
}

// Appends the passes a UsePass names; false when its text cannot be split.
void ResolveUsePass(const ParserUsePass& use, SubShader& target, std::vector<PPtr<Shader>>& dependencies,
                    bool useDependencyList, ShaderErrors& errors, int& appended)
{
    const std::string& text = use.name;
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash > kUsePassMaxShaderName)
    {
        errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false, false);
        return;
    }
    const std::string shaderName = text.substr(0, slash);
    const std::string passName = text.substr(slash + 1);
    IntShader* found = nullptr;
    if (!FindVistrelShader(shaderName, dependencies, useDependencyList, &found) || !found ||
        found->subShaders.empty())
        return;
    dynamic_array<Pass*> passes(kMemShader);
    found->subShaders[0]->FindNamedPasses(passName, passes);
    for (Pass* pass : passes)
    {
        target.AddPass(pass);
        ++appended;
    }
}
} // namespace

void SetGpuProgramEntryReader(const GpuProgramEntryReader& reader) { s_EntryReader = reader; }

// [SECTION] Shader and subshaders
IntShader* IntShader::CreateFromParsedShader(const ParserShader& parsed, std::vector<PPtr<Shader>>& dependencies,
                                             bool useDependencyList, ShaderErrors& errors, Shader* owner)
{
    if (!useDependencyList)
        dependencies.clear();
    IntShader* shader = new IntShader();
    if (!parsed.fallbackName.empty() && parsed.fallbackName == parsed.name)
        errors.AddShaderError(Format("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0, true,
                              false);
    else
        shader->fallbackName = parsed.fallbackName;
    shader->customEditorName = parsed.customEditor;
    shader->dependencies = parsed.dependencies;

    ShaderPropertySheet* defaults = new ShaderPropertySheet(kMemShader);
    for (const ParserProperty& prop : parsed.properties.properties)
    {
        FastPropertyName name;
        name.Init(prop.name.c_str());
        const bool isGamma = (prop.flags & (1u << 5)) != 0;
        switch (prop.type)
        {
        case ParserProperty::kColor:
            defaults->SetVector(name, prop.defaultValue, true);
            break;
        case ParserProperty::kVector:
            defaults->SetVector(name, prop.defaultValue, isGamma);
            break;
        case ParserProperty::kFloat:
        case ParserProperty::kRange:
            defaults->SetFloat(name, prop.defaultValue.x, isGamma);
            break;
        case ParserProperty::kTexture:
        {
            TexEnv info;
            info.declaredDimension = TextureDimensionOf(prop.textureDimension);
            info.defaultTextureName.Init(prop.defaultTextureName.c_str());
            defaults->AddTextureFromInfo(name, &info);
            break;
        }
        }
    }
    shader->SetDefaultProperties(defaults);

    for (const ParserSubShader* sub : parsed.subShaders)
        if (SubShader* built = SubShader::CreateFromParsedSubShader(*sub, dependencies, useDependencyList, errors, owner))
            shader->AddSubShader(built);

    shader->ResolveFallback(parsed, owner, dependencies, useDependencyList, errors);
    shader->LinkShader(dependencies, useDependencyList, errors);
    return shader;
}

SubShader* SubShader::CreateFromParsedSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader>>& dependencies,
                                                bool useDependencyList, ShaderErrors& errors, Shader* owner)
{
    std::unique_ptr<SubShader> sub(new SubShader());
    sub->passes.reserve(parsed.passes.size());
    for (const ParserBasePass* base : parsed.passes)
    {
        switch (base->type)
        {
        case ParserBasePass::kNormalPass:
            if (Pass* pass = Pass::CreateFromParsedPass(static_cast<const ParserPass&>(*base), errors, owner))
                sub->AddPass(pass);
            break;
        case ParserBasePass::kGrabPass:
            sub->AddPass(Pass::CreateFromParsedPass(static_cast<const ParserGrabPass&>(*base)));
            break;
        case ParserBasePass::kUsePass:
        {
            int appended = 0;
            ResolveUsePass(static_cast<const ParserUsePass&>(*base), *sub, dependencies, useDependencyList, errors,
                           appended);
            if (appended == 0)
                return nullptr;
            break;
        }
        }
    }
    sub->tags.insert(parsed.tags.begin(), parsed.tags.end());
    sub->lod = parsed.lod;
    return sub.release();
}

// [SECTION] Passes and render state
Pass* Pass::CreateFromParsedPass(const ParserPass& parsed, ShaderErrors&, const Shader* owner)
{
    const ParserShaderState& state = parsed.state;
    if (!GetGraphicsCaps().hasDeferredRenderLoop &&
        HasTagValue(state.tags, shadertag::GetShaderTagID("LightMode"), shadertag::GetShaderTagID("Deferred")))
        return nullptr;

    Pass* pass = new Pass(kPassNormal);
    pass->state.FromParsedShaderState(state, &pass->propertyNames);
    pass->tags.insert(state.tags.begin(), state.tags.end());
    if (state.lighting && !pass->tags.count(shadertag::kLightMode))
        pass->tags[shadertag::kLightMode] = shadertag::kVertex;
    pass->name = state.name;

    // Program slots 1-5 hold the vertex to domain stages.
    for (int slot = 1; slot < kParserProgramSlotCount; ++slot)
    {
        if (!parsed.programs[slot])
            continue;
        const ShaderType type = ShaderType(slot - 1);
        Program* program = Program::CreateFromParsedProgram(*parsed.programs[slot], type, state.gpuProgramID,
                                                            &pass->propertyNames, owner);
        pass->state.SetProgram(type, program, owner);
        program->Release();
    }
    pass->state.RemoveUnsupportedPrograms(owner);
    return pass;
}

Pass* Pass::CreateFromParsedPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->name = parsed.name;
    pass->tags.insert(parsed.tags.begin(), parsed.tags.end());
    if (!parsed.textureName.empty())
        pass->grabTextureName.Init(parsed.textureName.c_str());
    return pass;
}

void ConvertParserStencilOp(const ParsedStencilOp& parsed, ShaderStencilStateDesc::OpDesc& out)
{
    out.comp = parsed.comp;
    out.pass = parsed.pass;
    out.fail = parsed.fail;
    out.zFail = parsed.zFail;
}

void ShaderState::FromParsedShaderState(const ParserShaderState& parsed, PropertyNamesSet* names)
{
    raster.cullMode = parsed.cull;
    raster.slopeDepthBias = parsed.offsetFactor;
    raster.depthBias = parsed.offsetUnits;
    blend.srcBlend = parsed.srcBlend;
    blend.dstBlend = parsed.dstBlend;
    blend.srcBlendAlpha = parsed.srcBlendAlpha;
    blend.dstBlendAlpha = parsed.dstBlendAlpha;
    blend.colorWriteMask = parsed.colorMask;
    blend.alphaToMask = parsed.alphaToMask;
    blend.blendOp = parsed.blendOp;
    blend.blendOpAlpha = parsed.blendOpAlpha;
    depth.depthFunc = parsed.zTest;
    depth.depthWrite = parsed.zWrite;
    stencilRef = parsed.stencilRef;
    stencil.readMask = parsed.stencilReadMask;
    stencil.writeMask = parsed.stencilWriteMask;
    ConvertParserStencilOp(parsed.stencilOp, stencil.opBoth);
    ConvertParserStencilOp(parsed.stencilOpFront, stencil.opFront);
    ConvertParserStencilOp(parsed.stencilOpBack, stencil.opBack);
    gpuProgramID = parsed.gpuProgramID;

    const bool unitOffsets = parsed.offsetFactor.propertyName == -1 && parsed.offsetFactor.value == 1.0f &&
                             parsed.offsetUnits.propertyName == -1 && parsed.offsetUnits.value == 1.0f;
    if (unitOffsets && HasTagValue(parsed.tags, shadertag::kLightMode, shadertag::kShadowCaster))
    {
        raster.slopeDepthBias = FloatVal(0.0f, -1);
        raster.depthBias = FloatVal(0.0f, -1);
    }
    if (names && stencilRef.propertyName >= 0 && stencilRef.propertyName <= 0x3FFFFFFF)
        names->Insert(stencilRef.propertyName);

    const ShaderPropertySheet* global = &g_SharedPassContext.properties;
    BuildDeviceStates(0, global, global);
}

// [SECTION] Programs and variants
void AddGpuProgramParameters(GpuProgramParameters& params,
                             const std::vector<ParserSubProgram::MatrixParameter>& matrixParams,
                             const std::vector<ParserSubProgram::VectorParameter>& vectorParams, int constantBufferIndex,
                             PropertyNamesSet* names)
{
    for (const ParserSubProgram::VectorParameter& v : vectorParams)
        params.AddVectorParam(v.index, ParamTypeOf(v.type), v.dim, v.name.c_str(), constantBufferIndex, names);
    for (const ParserSubProgram::MatrixParameter& m : matrixParams)
        params.AddMatrixParam(m.index, ParamTypeOf(m.type), m.name.c_str(), m.rowCount, 4, constantBufferIndex, names);
}

bool IsGpuProgramUsable(ShaderGpuProgramType type, const Shader*) { return CheckGpuProgramUsable(type) == 0; }

Program* Program::CreateFromParsedProgram(const ParserProgram& parsed, ShaderType type, int gpuProgramID,
                                          PropertyNamesSet* names, const Shader* owner)
{
    Program* program = new Program(int(parsed.subPrograms.size()), type);
    program->SetGpuProgramID(gpuProgramID);
    GfxDevice* device = GetUncheckedGfxDevice();
    const bool nullDevice = device && device->GetRenderer() == kGfxRendererNone;
    const bool dropNativeShadows = !nullDevice && !GetGraphicsCaps().hasNativeShadowMap;
    for (size_t i = 0; i < parsed.subPrograms.size(); ++i)
    {
        const ParserSubProgram& sub = *parsed.subPrograms[i];
        if (dropNativeShadows && sub.keywords.IsEnabled(kShadowsNativeKeyword))
            continue;
        SubProgram* variant = SubProgram::CreateFromParsedSubProgram(sub, names, owner);
        if (!variant)
            continue;
        if (i == 0)
            variant->EnsureCompiled();
        program->AddSubProgram(variant);
    }
    return program;
}

SubProgram* SubProgram::CreateFromParsedSubProgram(const ParserSubProgram& parsed, PropertyNamesSet* names,
                                                   const Shader* owner)
{
    if (parsed.gpuProgramIndex != 0xFFFFFFFFu)
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!GetShaderBlobData(owner, parsed.gpuProgramIndex, &data, &size))
            BuilderWarning(Format("Failed to find expected binary shader data in '%s'.",
                                  GetShaderOwnerName(owner).c_str()),
                           owner);
        else
        {
            const ShaderGpuProgramType type = s_EntryReader.programType ? s_EntryReader.programType(data, size) : 0;
            if (type != 0 && !IsGpuProgramUsable(type, owner))
                return nullptr;
            ParserSubProgram loaded;
            if (s_EntryReader.load && s_EntryReader.load(data, size, loaded))
            {
                loaded.gpuProgramIndex = 0xFFFFFFFFu;
                return CreateFromParsedSubProgram(loaded, names, owner);
            }
            BuilderWarning(Format("Failed to load GpuProgram from binary shader data in '%s'.",
                                  GetShaderOwnerName(owner).c_str()),
                           owner);
        }
    }
    if (!IsGpuProgramUsable(parsed.programType, owner))
        return nullptr;

    dynamic_array<unsigned char> code(kMemShader);
    code.assign(parsed.programData.data(), parsed.programData.data() + parsed.programData.size());
    SubProgram* sp = new SubProgram(parsed.programType, code, names);
    sp->SetKeywords(parsed.keywords);

    ChannelAssigns channels;
    for (int c = 0; c < kVertexCompCount; ++c)
        if (parsed.channels.sourceMap[c] >= 0)
            channels.Bind(ShaderChannel(parsed.channels.sourceMap[c]), VertexComponent(c));
    if (parsed.channels.componentMask == 0)
        channels.Bind(ShaderChannel(0), VertexComponent(0));
    sp->SetChannels(channels);

    GpuProgramParameters& params = sp->GetParameters();
    AddGpuProgramParameters(params, parsed.matrixParams, parsed.vectorParams, -1, names);
    GfxDevice* device = GetUncheckedGfxDevice();
    for (size_t k = 0; k < parsed.constantBuffers.size(); ++k)
    {
        const ParserSubProgram::ConstantBuffer& cb = parsed.constantBuffers[k];
        const int size = int((int64_t(cb.size) + 15) / 16 * 16);
        int bindIndex = -1;
        for (const ParserSubProgram::BufferBinding& binding : parsed.constantBufferBindings)
            if (binding.name == cb.name)
                bindIndex = binding.index;
        const int position = params.AddConstantBuffer(cb.name.c_str(), size, bindIndex);
        if (device)
            device->SetConstantBufferInfo(params.GetConstantBuffers()[position].name.index, size);
        AddGpuProgramParameters(params, cb.matrixParams, cb.vectorParams, position, names);
    }
    params.MakeReady();
    for (const ParserSubProgram::TextureParameter& t : parsed.textureParams)
        params.AddTextureParam(t.index, t.samplerIndex, t.name.c_str(), TextureDimensionOf(t.dim), names);
    for (const ParserSubProgram::BufferBinding& b : parsed.bufferParams)
        params.AddBufferParam(b.index, b.name.c_str(), names, -1, -1);
    return sp;
}
} // namespace Vistrel
