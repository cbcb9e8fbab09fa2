#include "Runtime/Shaders/ShaderImpl/ShaderState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/GraphicsHelperParams.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace Vistrel
{
// [SECTION] Reading settings
float ReadFloatVal(const FloatVal& v, const ShaderPropertySheet* materialProps, const ShaderPropertySheet* globalProps)
{
    if (v.propertyName == -1)
        return v.value;
    FastPropertyName name;
    name.index = v.propertyName;
    shaderprops::PropertyLocation location;
    return shaderprops::GetFloat(materialProps, globalProps, name, location);
}

int FloatToClampedInt(float value, int lo, int hi)
{
    if (!(value >= float(lo))) // NaN too
        return lo;
    if (value >= float(hi))
        return hi;
    return int(value);
}

int FloatToSaturatedInt(float value) { return TruncateToIntSaturated(value); }

namespace
{
uint8_t StateByte(const FloatVal& v, const ShaderPropertySheet* m, const ShaderPropertySheet* g, int hi)
{
    return uint8_t(FloatToClampedInt(ReadFloatVal(v, m, g), 0, hi));
}
} // namespace

// [SECTION] Conversions
void ShaderBlendStateDesc::ToGfxBlendState(const ShaderPropertySheet* m, const ShaderPropertySheet* g,
                                           GfxBlendState& out) const
{
    out.sourceBlend = StateByte(srcBlend, m, g, 10);
    out.destinationBlend = StateByte(dstBlend, m, g, 10);
    out.sourceBlendAlpha = StateByte(srcBlendAlpha, m, g, 10);
    out.destinationBlendAlpha = StateByte(dstBlendAlpha, m, g, 10);
    out.blendOperation = StateByte(blendOp, m, g, 35);
    out.blendOperationAlpha = StateByte(blendOpAlpha, m, g, 35);
    out.colorWriteMask = uint32_t(FloatToClampedInt(ReadFloatVal(colorWriteMask, m, g), 0, 15));
    out.alphaToMask = ReadFloatVal(alphaToMask, m, g) != 0.0f;
}

void ShaderDepthStateDesc::ToGfxDepthState(const ShaderPropertySheet* m, const ShaderPropertySheet* g,
                                           GfxDepthState& out) const
{
    out.writeDepth = ReadFloatVal(depthWrite, m, g) != 0.0f;
    out.compareFunction = StateByte(depthFunc, m, g, 8);
}

void ShaderRasterStateDesc::ToGfxRasterState(const ShaderPropertySheet* m, const ShaderPropertySheet* g,
                                             GfxRasterState& out) const
{
    out.cullMode = FloatToClampedInt(ReadFloatVal(cullMode, m, g), 0, 2);
    out.depthBiasUnits = FloatToSaturatedInt(ReadFloatVal(depthBias, m, g));
    out.slopeDepthBias = ReadFloatVal(slopeDepthBias, m, g);
}

bool ShaderStencilStateDesc::OpDesc::IsDefault() const
{
    return comp.propertyName == -1 && comp.value == 8.0f && pass.propertyName == -1 && pass.value == 0.0f &&
           fail.propertyName == -1 && fail.value == 0.0f && zFail.propertyName == -1 && zFail.value == 0.0f;
}

void ShaderStencilStateDesc::ToGfxStencilState(const ShaderPropertySheet* m, const ShaderPropertySheet* g,
                                               const GfxRasterState& rasterState, GfxStencilState& out) const
{
    out.enabled = false;
    // Masks keep the low byte of the integer, as the stored form always did.
    out.readMask = uint8_t(FloatToSaturatedInt(ReadFloatVal(readMask, m, g)));
    out.writeMask = uint8_t(FloatToSaturatedInt(ReadFloatVal(writeMask, m, g)));
    out.front = GfxStencilFace{8, 0, 0, 0};
    out.back = GfxStencilFace{8, 0, 0, 0};

    const OpDesc* frontSet = &opFront;
    const OpDesc* backSet = &opBack;
    if (!opBoth.IsDefault())
    {
        if (rasterState.cullMode == kCullFront)
            backSet = &opBoth;
        else if (rasterState.cullMode == kCullOff)
            frontSet = backSet = &opBoth;
        else
            frontSet = &opBoth;
    }
    auto writeFace = [&](const OpDesc& set, GfxStencilFace& face) {
        if (set.IsDefault())
            return;
        face.compare = StateByte(set.comp, m, g, 8);
        face.pass = StateByte(set.pass, m, g, 7);
        face.fail = StateByte(set.fail, m, g, 7);
        face.depthFail = StateByte(set.zFail, m, g, 7);
        out.enabled = true;
    };
    writeFace(*frontSet, out.front);
    writeFace(*backSet, out.back);
}

// [SECTION] Programs
ShaderState::ShaderState() = default;

ShaderState::~ShaderState()
{
    for (Program*& program : m_Programs)
        if (program)
        {
            program->Release();
            program = nullptr;
        }
}

void ShaderState::AppendUnsupportedVariants(const Program& program)
{
    for (const ShaderKeywordSet& set : program.GetUnsupportedKeywordSets())
    {
        bool present = false;
        for (const ShaderKeywordSet& s : m_UnsupportedVariants)
            present = present || s == set;
        if (!present)
            m_UnsupportedVariants.push_back(set);
    }
}

void ShaderState::SetProgram(ShaderType type, Program* program, const Shader* shader)
{
    if (!program || type < 0 || type >= kShaderTypeCount)
        return;
    if (!program->IsSupported(shader))
    {
        m_HasUnsupportedProgram = true;
        return;
    }
    program->AddRef();
    if (m_Programs[type])
        m_Programs[type]->Release();
    m_Programs[type] = program;
    AppendUnsupportedVariants(*program);
    program->ComputeSupportsShadows();
}

void ShaderState::RemoveUnsupportedPrograms(const Shader* shader)
{
    if (m_UnsupportedVariants.empty())
        return;
    for (Program* program : m_Programs)
    {
        if (!program)
            continue;
        program->RemoveVariants(m_UnsupportedVariants);
        if (!program->IsSupported(shader))
            m_HasUnsupportedProgram = true;
    }
}

bool ShaderState::GetSupportsFullForwardShadows() const
{
    for (Program* program : m_Programs)
        if (program && program->GetSupportsShadows())
            return true;
    return false;
}

// [SECTION] Property-driven settings
void ShaderState::FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<int>& shaderNames)
{
    m_PropsAffectingState.clear_dealloc_none();
    m_UsesUndeclaredProps = false;
    const FloatVal* visit[] = {
        &blend.srcBlend, &blend.dstBlend, &blend.srcBlendAlpha, &blend.dstBlendAlpha, &blend.colorWriteMask,
        &blend.alphaToMask, &blend.blendOp, &blend.blendOpAlpha, &depth.depthWrite, &depth.depthFunc,
        &raster.cullMode, &raster.depthBias, &raster.slopeDepthBias, &stencil.readMask, &stencil.writeMask,
        &stencil.opBoth.comp, &stencil.opBoth.pass, &stencil.opBoth.fail, &stencil.opBoth.zFail,
        &stencil.opFront.comp, &stencil.opFront.pass, &stencil.opFront.fail, &stencil.opFront.zFail,
        &stencil.opBack.comp, &stencil.opBack.pass, &stencil.opBack.fail, &stencil.opBack.zFail,
    };
    auto contains = [](const dynamic_array<int>& list, int name) {
        for (int n : list)
            if (n == name)
                return true;
        return false;
    };
    for (const FloatVal* v : visit)
    {
        const int name = v->propertyName;
        if (name < 0 || name > 0x3FFFFFFF)
            continue;
        if (!contains(m_PropsAffectingState, name))
            m_PropsAffectingState.push_back(name);
        FastPropertyName fast;
        fast.index = name;
        if (defaults.FindPropertyIndex(fast, ShaderPropertySheet::kFloat) < 0)
            m_UsesUndeclaredProps = true;
    }
    for (int name : m_PropsAffectingState)
        if (!contains(shaderNames, name))
            shaderNames.push_back(name);
}

const ShaderState::DeviceStates& ShaderState::BuildDeviceStates(uint32_t key, const ShaderPropertySheet* materialProps,
                                                                const ShaderPropertySheet* globalProps)
{
    for (const DeviceStates& entry : m_DeviceStates)
        if (entry.key == key)
            return entry;

    GfxBlendState blendState;
    GfxDepthState depthState;
    GfxRasterState rasterState;
    GfxStencilState stencilState;
    blend.ToGfxBlendState(materialProps, globalProps, blendState);
    depth.ToGfxDepthState(materialProps, globalProps, depthState);
    raster.ToGfxRasterState(materialProps, globalProps, rasterState);
    stencil.ToGfxStencilState(materialProps, globalProps, rasterState, stencilState);

    // Without a device (a process that only loads data) there is nothing to make them on: none are
    // kept, and the first apply on a device makes them.
    if (!IsGfxDevice())
    {
        static const DeviceStates s_None = {};
        return s_None;
    }
    GfxDevice& device = GetGfxDevice();
    DeviceStates entry;
    entry.key = key;
    entry.blendState = device.CreateBlendState(blendState);
    entry.depthState = device.CreateDepthState(depthState);
    entry.rasterState = device.CreateRasterState(rasterState);
    entry.stencilState = device.CreateStencilState(stencilState);
    m_DeviceStates.push_back(entry);
    return m_DeviceStates.back();
}

bool ShaderState::IsShaderStateSupported() const
{
    if (m_HasUnsupportedProgram)
        return false;
    GfxBlendState b;
    if (!m_DeviceStates.empty() && m_DeviceStates[0].blendState)
        b = m_DeviceStates[0].blendState->sourceState;
    else
        blend.ToGfxBlendState(nullptr, nullptr, b);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const int op = b.blendOperation, opA = b.blendOperationAlpha;
    if ((b.sourceBlend == 3 || b.sourceBlend == 6 || b.destinationBlend == 2 || b.destinationBlend == 4) &&
        !caps.hasBlendSquare)
        return false;
    if ((b.sourceBlendAlpha != b.sourceBlend || b.destinationBlendAlpha != b.destinationBlend || opA != op) &&
        !caps.hasSeparateAlphaBlend)
        return false;
    if ((op == 1 || op == 2 || opA == 1 || opA == 2) && !caps.hasBlendSub)
        return false;
    if ((op == 3 || op == 4 || opA == 3 || opA == 4) && !caps.hasBlendMinMax)
        return false;
    if (op >= 5 && op <= 20 && !caps.hasBlendLogicOps)
        return false;
    if (op >= 21 && op <= 35 && (!caps.hasBlendAdvanced || opA != op))
        return false;
    if (opA >= 21 && opA <= 35 && op != opA)
        return false;
    return true;
}

// [SECTION] Choosing and applying programs
bool ShaderState::UseDefaultShaderPrograms(SubProgram** out) const
{
    for (int s = 0; s < kShaderTypeCount; ++s)
        out[s] = nullptr;
    IntShader* fallback = GetDefaultIntShader();
    if (!fallback || fallback->subShaders.empty())
        return false;
    const int active = fallback->activeSubShaderIndex;
    const SubShader* sub = fallback->subShaders[size_t(active) < fallback->subShaders.size() ? size_t(active) : 0];
    if (sub->passes.empty())
        return false;
    const ShaderState& state = sub->passes[0]->state;
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        Program* program = state.m_Programs[s];
        if (!program || program->GetSubProgramCount() == 0)
            continue;
        out[s] = program->GetSubProgram(0);
        out[s]->EnsureCompiled();
    }
    return true;
}

void ShaderState::FindSubProgramsToUse(Shader* shader, Pass* pass, SubProgram** out, const ShaderPassContext& context)
{
    const ShaderKeywordSet& wanted = context.keywords;
    int refusals = 0;
    bool retriesRanOut = false;
    for (int s = 0; s < kShaderTypeCount; ++s)
        out[s] = nullptr;
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        if (!m_Programs[s])
            continue;
        ShaderKeywordSet used;
        ShaderSnippetResult result;
        out[s] = m_Programs[s]->GetMatchingSubProgram(shader, pass, wanted, used, result);
        if (result != kShaderSnippetRefused)
            continue;
        for (Program* program : m_Programs)
            if (program)
            {
                program->MarkVariantAsUnsupported(wanted);
                program->MarkVariantAsUnsupported(used);
            }
        for (int i = 0; i < kShaderTypeCount; ++i)
            out[i] = nullptr;
        if (++refusals >= kMaxVariantRefusals)
            retriesRanOut = true;
        else
            s = -1;
    }

    bool useFallback = false;
    if (refusals > 0)
    {
        for (Program* program : m_Programs)
            if (program)
                AppendUnsupportedVariants(*program);
        RemoveUnsupportedPrograms(shader);
        useFallback = m_HasUnsupportedProgram || retriesRanOut;
        // A variant chosen after the last restart may have been destroyed just now (its keywords
        // were refused for another stage): choose that stage again rather than bind freed memory.
        for (int s = 0; s < kShaderTypeCount && !useFallback; ++s)
        {
            if (!out[s] || m_Programs[s]->HasSubProgram(out[s]))
                continue;
            ShaderKeywordSet used;
            ShaderSnippetResult result;
            out[s] = m_Programs[s]->GetMatchingSubProgram(shader, pass, wanted, used, result);
            if (result == kShaderSnippetRefused)
                out[s] = nullptr;
        }
    }
    else
    {
        SubProgram* fragment = out[kShaderFragment];
        useFallback = !out[kShaderVertex] && fragment && fragment->GetGpuProgram() &&
                      fragment->GetGpuProgram()->GetProgramKind() == kGpuProgramKindGLSL;
    }
    if (!useFallback)
        return;
    UseDefaultShaderPrograms(out);
    if (refusals > 0)
        MarkShaderStateNotSupported(shader);
    else
        MarkShaderHasErrors(shader);
}

const ChannelAssigns* ShaderState::ApplyShaderState(uint32_t key, const ShaderPropertySheet* materialProps,
                                                    const ShaderPassContext& context, Shader* shader, Pass* pass)
{
    SubProgram* variants[kShaderTypeCount];
    FindSubProgramsToUse(shader, pass, variants, context);

    GfxDevice& device = GetGfxDevice();
    const ShaderPropertySheet* globalProps = &context.properties;
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        // Main thread only: one buffer serves every apply.
        static dynamic_array<unsigned char> s_ParamsBuffer(kMemShader);
        s_ParamsBuffer.clear_dealloc_none();
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        const unsigned char* values[kShaderTypeCount];
        GraphicsHelper::PrepareShaderParameterBuffer(s_ParamsBuffer, programs, params, values, variants,
                                                     materialProps, globalProps);
        threadable->SetShadersThreadable(programs, params, values);
    }
    else
        device.SetShadersMainThread(variants, materialProps, globalProps);

    if (m_UsesUndeclaredProps)
    {
        key = ComputeStateBlockValuesHash(m_PropsAffectingState, materialProps, globalProps);
        BuildDeviceStates(key, materialProps, globalProps);
    }
    if (m_DeviceStates.empty())
        BuildDeviceStates(key, materialProps, globalProps);
    const DeviceStates* entry = &m_DeviceStates[0];
    for (const DeviceStates& e : m_DeviceStates)
        if (e.key == key)
        {
            entry = &e;
            break;
        }

    device.SetBlendState(entry->blendState);
    device.SetDepthState(entry->depthState);
    device.SetRasterState(entry->rasterState);
    const int reference = FloatToSaturatedInt(ReadFloatVal(stencilRef, materialProps, globalProps));
    if (context.applyStencil)
        device.SetStencilState(entry->stencilState, reference);
    else
        device.SetStencilRefWhenStencilWasSkipped(reference);

    return variants[kShaderVertex] ? &variants[kShaderVertex]->GetChannels() : nullptr;
}
} // namespace Vistrel
