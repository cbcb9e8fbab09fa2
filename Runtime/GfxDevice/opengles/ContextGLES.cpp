#include "Runtime/GfxDevice/opengles/ContextGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

namespace
{
// Engine render-state values (the indices of TranslateGLES's blend, compare and stencil tables).
const uint8_t kBlendZero = 0, kBlendOne = 1, kBlendOpAdd = 0, kFuncAlways = 8, kStencilOpKeep = 0;
}

// [SECTION] GfxContextGLES
GfxContextGLES::Instance::Instance(ApiGLES& api, void* context) : api(api), framebuffer(api, context)
{
    if (GetGraphicsCaps().gles.hasVertexArrayObject)
    {
        defaultVertexArray = api.CreateVertexArray();
        api.BindVertexArray(defaultVertexArray);
    }
}

GfxContextGLES::Instance::~Instance()
{
    if (GetGraphicsCaps().gles.hasVertexArrayObject && defaultVertexArray != 0)
        api.DeleteVertexArray(defaultVertexArray);
}

GfxContextGLES::~GfxContextGLES()
{
    for (auto& entry : m_Instances)
        KORVO_DELETE(entry.second, kMemGfxDevice);
    m_Instances.clear();
}

GfxContextGLES::Instance* GfxContextGLES::MakeCurrent(ApiGLES& api, void* context)
{
    if (context == MainContextHandle() && !m_Instances.empty())
    {
        m_CurrentKey = m_MainKey;
        m_CurrentInstance = m_MainInstance;
    }
    else if (context != m_CurrentKey || !m_CurrentInstance)
    {
        auto found = m_Instances.find(context);
        if (found == m_Instances.end())
        {
            const bool first = m_Instances.empty();
            Instance* instance = KORVO_NEW(Instance, kMemGfxDevice)(api, context);
            found = m_Instances.emplace(context, instance).first;
            if (first)
            {
                m_MainKey = context;
                m_MainInstance = instance;
            }
        }
        m_CurrentKey = context;
        m_CurrentInstance = found->second;
    }
    api.Invalidate(*this);
    return m_CurrentInstance;
}

void GfxContextGLES::Invalidate(ApiGLES& api)
{
    for (auto& entry : m_Instances)
    {
        entry.second->framebuffer.Invalidate();
        api.BindVertexArray(entry.second->defaultVertexArray);
    }
    m_CurrentKey = nullptr;
    m_CurrentInstance = nullptr;
}

GLuint GfxContextGLES::GetDefaultVertexArray() const
{
    if (!m_CurrentInstance)
        return m_DefaultVertexArray;
    Instance& instance = *m_CurrentInstance;
    if (GetGraphicsCaps().gles.hasVertexArrayObject && !instance.api.IsVertexArray(instance.defaultVertexArray))
    {
        // A generated name becomes a vertex array only once bound; unbound it would be made anew on
        // every call.
        instance.defaultVertexArray = instance.api.CreateVertexArray();
        instance.api.BindVertexArray(instance.defaultVertexArray);
    }
    return instance.defaultVertexArray;
}

GLuint GfxContextGLES::GetDefaultFBO() const
{
    return m_CurrentInstance ? m_CurrentInstance->framebuffer.GetDefaultFBO() : m_DefaultFBO;
}

void GfxContextGLES::AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceBase* surface)
{
    for (auto& entry : m_Instances)
        if (entry.second != m_CurrentInstance)
            entry.second->framebuffer.AddRenderSurfaceToDeferredFBOInvalidateList(surface);
}

// [SECTION] Device state
namespace gles
{
void UseGLSLProgram(DeviceStateGLES& state, GLuint program, bool hasTessellation, int patchVertices)
{
    ApiGLES& api = *state.api;
    if (api.boundProgram != program || !api.cacheValid)
        api.BindProgram(program, hasTessellation);
    if (hasTessellation && GetGraphicsCaps().gles.hasTessellationShader)
        api.SetPatchVertices(patchVertices);
    state.activeProgram = program;
    state.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyAll;
}

void SetTexture(DeviceStateGLES& state, GLuint texture, TextureDimension dimension, unsigned unit,
                BuiltinSamplerState samplerState)
{
    if (unit >= DeviceStateGLES::kTextureUnitCount)
        return;
    ApiGLES& api = *state.api;
    TextureUnitStateGLES& record = state.textureUnits[unit];

    // 1.
    if ((int)unit != state.activeTextureUnit)
    {
        api.ActiveTextureUnit((int)unit);
        state.activeTextureUnit = (int)unit;
    }

    // 2. Built-in samplers.
    if (samplerState != record.samplerState && GetGraphicsCaps().hasComputeShader)
    {
        GLuint sampler = 0;
        if (samplerState >= 0 && samplerState < kBuiltinSamplerStateCount)
        {
            GLuint& builtin = state.builtinSamplers[samplerState];
            if (builtin == 0)
            {
                const bool bilinear = samplerState == kSamplerLinearClamp || samplerState == kSamplerLinearRepeat;
                const bool clamp = samplerState == kSamplerPointClamp || samplerState == kSamplerLinearClamp;
                builtin = api.CreateSampler(bilinear ? 1 : 0, clamp ? 1 : 0, 0);
            }
            sampler = builtin;
        }
        api.BindSampler((int)unit, sampler);
        record.samplerState = samplerState;
    }

    // 3.
    if ((int)unit < state.usedTextureUnits && record.texture == texture)
        return;
    if ((int)unit >= state.usedTextureUnits)
        state.usedTextureUnits = (int)unit + 1;

    // 4.
    api.BindTexture(texture, dimension);
    record.texture = texture;
    record.dimension = dimension;
}

void Invalidate(TextureUnitStateGLES& unit)
{
    unit.texture = 0xFFFFFFFFu;
    unit.samplerState = kSamplerNone;
    unit.dimension = kTexDimNone;
}

void Invalidate(const GfxContextGLES& context, DeviceStateGLES& state)
{
    for (TextureUnitStateGLES& unit : state.textureUnits)
        Invalidate(unit);
    state.activeTextureUnit = -1;
    state.usedTextureUnits = 0;
    state.randomWriteTargetMask = 0;
    state.randomWriteBufferMask = 0;
    state.stencilRef = -1;
    state.srgbWrite = -1;
    InvalidatePipelineStates(context, state);
}

void InvalidatePipelineStates(const GfxContextGLES& context, DeviceStateGLES& state)
{
    state.api->Invalidate(context);
    state.depthState = state.defaultDepthState;
    if (GfxDevice* device = state.stateObjectSource)
    {
        GfxBlendState blend = {};
        blend.colorWriteMask = 15;
        blend.sourceBlend = blend.sourceBlendAlpha = kBlendOne;
        blend.destinationBlend = blend.destinationBlendAlpha = kBlendZero;
        blend.blendOperation = blend.blendOperationAlpha = kBlendOpAdd;
        blend.alphaToMask = false;
        state.blendState = device->CreateBlendState(blend);

        GfxStencilState stencil = {};
        stencil.enabled = false;
        stencil.readMask = stencil.writeMask = 255;
        stencil.front = stencil.back = GfxStencilFace{kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep};
        state.stencilState = device->CreateStencilState(stencil);

        GfxRasterState raster = {};
        raster.cullMode = kCullBack;
        raster.depthBiasUnits = 0;
        raster.slopeDepthBias = 0.0f;
        state.rasterState = device->CreateRasterState(raster);
    }
    state.statesChangedBehindDevice = false;
}
}
