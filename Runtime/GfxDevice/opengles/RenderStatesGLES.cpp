#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"

#include <cmath>

namespace
{
const int kBlendOpMin = 3, kBlendOpMax = 4, kFirstAdvancedBlendOp = 21, kLastAdvancedBlendOp = 35;

bool IsMinMax(int op) { return op == kBlendOpMin || op == kBlendOpMax; }
bool IsAdvanced(int op) { return op >= kFirstAdvancedBlendOp && op <= kLastAdvancedBlendOp; }

bool BlendingOff(const DeviceBlendStateGLES& s)
{
    return s.srcFactor == GL_ONE && s.dstFactor == GL_ZERO && s.srcFactorAlpha == GL_ONE &&
           s.dstFactorAlpha == GL_ZERO;
}

// Inserts the object for a description built in zeroed storage; returns the set's object.
template <typename Set, typename Object>
const Object* InsertStateObject(Set& set, const Object& object)
{
    return &*set.insert(object).first;
}
}

namespace gles
{
// [SECTION] Creation
const DeviceBlendState* CreateBlendState(DeviceStateGLES& state, const GfxBlendState& description)
{
    DeviceBlendStateGLES object{};
    object.sourceState = description;
    auto found = state.blendStates.find(object);
    if (found != state.blendStates.end())
        return &*found;
    const TranslateGLES& t = *state.api->translate;
    object.srcFactor = (uint16_t)t.BlendFactor(description.sourceBlend);
    object.dstFactor = (uint16_t)t.BlendFactor(description.destinationBlend);
    object.srcFactorAlpha = (uint16_t)t.BlendFactor(description.sourceBlendAlpha);
    object.dstFactorAlpha = (uint16_t)t.BlendFactor(description.destinationBlendAlpha);
    object.equation = (uint16_t)t.BlendEquation(description.blendOperation);
    object.equationAlpha = (uint16_t)t.BlendEquation(description.blendOperationAlpha);
    const int op = description.blendOperation, opAlpha = description.blendOperationAlpha;
    object.flags = (uint8_t)((IsMinMax(op) || IsMinMax(opAlpha) ? 1 : 0) | (IsAdvanced(op) || IsAdvanced(opAlpha) ? 2 : 0));
    return InsertStateObject(state.blendStates, object);
}

const DeviceDepthState* CreateDepthState(DeviceStateGLES& state, GfxDepthState description)
{
    DeviceDepthStateGLES object;
    std::memset(&object, 0, sizeof(object));
    object.sourceState = description;
    object.depthFunc = (uint16_t)state.api->translate->Func(description.compareFunction);
    return InsertStateObject(state.depthStates, object);
}

const DeviceStencilState* CreateStencilState(DeviceStateGLES& state, const GfxStencilState& description)
{
    DeviceStencilStateGLES object;
    std::memset(&object, 0, sizeof(object));
    object.sourceState = description;
    auto found = state.stencilStates.find(object);
    if (found != state.stencilStates.end())
        return &*found;
    const TranslateGLES& t = *state.api->translate;
    object.frontFunc = (uint16_t)t.Func(description.front.compare);
    object.frontPass = (uint16_t)t.StencilOperation(description.front.pass);
    object.frontFail = (uint16_t)t.StencilOperation(description.front.fail);
    object.frontDepthFail = (uint16_t)t.StencilOperation(description.front.depthFail);
    object.backFunc = (uint16_t)t.Func(description.back.compare);
    object.backPass = (uint16_t)t.StencilOperation(description.back.pass);
    object.backFail = (uint16_t)t.StencilOperation(description.back.fail);
    object.backDepthFail = (uint16_t)t.StencilOperation(description.back.depthFail);
    return InsertStateObject(state.stencilStates, object);
}

const DeviceRasterState* CreateRasterState(DeviceStateGLES& state, const GfxRasterState& description)
{
    DeviceRasterState object;
    std::memset(&object, 0, sizeof(object));
    object.sourceState = description;
    return InsertStateObject(state.rasterStates, object);
}

// [SECTION] Derived states
const DeviceBlendState* UpdateColorMask(DeviceStateGLES& state, const DeviceBlendState* blend, uint32_t mask)
{
    if (!blend)
        blend = state.blendState;
    if (!blend || blend->sourceState.colorWriteMask == mask)
        return blend;
    GfxBlendState description = blend->sourceState;
    description.colorWriteMask = mask;
    return CreateBlendState(state, description);
}

const DeviceDepthState* UpdateDepthTest(DeviceStateGLES& state, const DeviceDepthState* depth, bool writeEnable)
{
    if (!depth)
        depth = state.depthState;
    if (!depth || depth->sourceState.writeDepth == writeEnable)
        return depth;
    GfxDepthState description = depth->sourceState;
    description.writeDepth = writeEnable;
    return CreateDepthState(state, description);
}

const DeviceStencilState* UpdateStencilMask(DeviceStateGLES& state, const DeviceStencilState* stencil,
                                            uint8_t writeMask)
{
    if (!stencil)
        stencil = state.stencilState;
    if (!stencil || stencil->sourceState.writeMask == writeMask)
        return stencil;
    GfxStencilState description = stencil->sourceState;
    description.writeMask = writeMask;
    return CreateStencilState(state, description);
}

const DeviceRasterState* AddDepthBias(DeviceStateGLES& state, const DeviceRasterState* raster, float bias,
                                      float slopeBias)
{
    if (!raster)
        raster = state.rasterState;
    if (!raster)
        return raster;
    GfxRasterState description;
    std::memset(&description, 0, sizeof(description));
    description.cullMode = raster->sourceState.cullMode;
    description.depthBiasUnits = (int32_t)((float)raster->sourceState.depthBiasUnits + bias);
    description.slopeDepthBias = raster->sourceState.slopeDepthBias + slopeBias;
    return CreateRasterState(state, description);
}

const DeviceRasterState* AddForceCullMode(DeviceStateGLES& state, const DeviceRasterState* raster, CullMode mode)
{
    if (!raster)
        raster = state.rasterState;
    if (!raster || raster->sourceState.cullMode == mode)
        return raster;
    GfxRasterState description = raster->sourceState;
    description.cullMode = mode;
    return CreateRasterState(state, description);
}

// [SECTION] Application
void ApplyBlendState(DeviceStateGLES& state, const DeviceBlendState* blendState)
{
    if (!blendState || blendState == state.blendState)
        return;
    ApiGLES& api = *state.api;
    const auto& next = *static_cast<const DeviceBlendStateGLES*>(blendState);
    const DeviceBlendStateGLES* old = static_cast<const DeviceBlendStateGLES*>(state.blendState);
    state.blendState = blendState;

    const uint32_t mask = next.sourceState.colorWriteMask;
    if (!old || old->sourceState.colorWriteMask != mask)
        api.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);

    const bool wasOn = old && !BlendingOff(*old);
    if (!BlendingOff(next))
    {
        if (!wasOn)
            api.Enable(gl::kBlend);
        if (!wasOn || old->srcFactor != next.srcFactor || old->dstFactor != next.dstFactor ||
            old->srcFactorAlpha != next.srcFactorAlpha || old->dstFactorAlpha != next.dstFactorAlpha)
            api.glBlendFuncSeparate(next.srcFactor, next.dstFactor, next.srcFactorAlpha, next.dstFactorAlpha);
        if (!wasOn || old->equation != next.equation || old->equationAlpha != next.equationAlpha)
        {
            const GraphicsCaps& caps = GetGraphicsCaps();
            if (next.flags & 2)
            {
                if (caps.hasBlendAdvanced)
                    api.glBlendEquation(next.equation);
            }
            else if (!(next.flags & 1) || caps.hasBlendMinMax)
                api.glBlendEquationSeparate(next.equation, next.equationAlpha);
        }
    }
    else if (!old || wasOn)
        api.Disable(gl::kBlend);

    if (next.sourceState.alphaToMask)
        api.Enable(gl::kSampleAlphaToCoverage);
    else
        api.Disable(gl::kSampleAlphaToCoverage);
}

void ApplyDepthState(DeviceStateGLES& state, const DeviceDepthState* depthState)
{
    if (!depthState || depthState == state.depthState)
        return;
    ApiGLES& api = *state.api;
    const auto& next = *static_cast<const DeviceDepthStateGLES*>(depthState);
    const DeviceDepthStateGLES* old = static_cast<const DeviceDepthStateGLES*>(state.depthState);
    state.depthState = depthState;
    if (!old || old->sourceState.compareFunction != next.sourceState.compareFunction)
    {
        if (next.sourceState.compareFunction == 0)
            api.Disable(gl::kDepthTest);
        else
        {
            if (!old || old->sourceState.compareFunction == 0)
                api.Enable(gl::kDepthTest);
            api.glDepthFunc(next.depthFunc);
        }
    }
    if (!old || old->sourceState.writeDepth != next.sourceState.writeDepth)
        api.glDepthMask(next.sourceState.writeDepth ? GL_TRUE : GL_FALSE);
}

void ApplyRasterState(DeviceStateGLES& state, const DeviceRasterState* raster)
{
    if (!raster || raster == state.rasterState)
        return;
    ApiGLES& api = *state.api;
    const DeviceRasterState* old = state.rasterState;
    state.rasterState = raster;
    const GfxRasterState& next = raster->sourceState;
    if (!old || old->sourceState.cullMode != next.cullMode)
        api.SetCullMode((CullMode)next.cullMode);
    if (!old || old->sourceState.slopeDepthBias != next.slopeDepthBias ||
        (float)old->sourceState.depthBiasUnits != (float)next.depthBiasUnits)
    {
        api.glPolygonOffset(next.slopeDepthBias, (float)next.depthBiasUnits);
        if (next.slopeDepthBias == 0.0f && next.depthBiasUnits == 0)
            api.Disable(gl::kPolygonOffsetFill);
        else
            api.Enable(gl::kPolygonOffsetFill);
    }
}

// [SECTION] Clear
void ClearCurrentFramebuffer(ApiGLES* api, bool color, bool depth, bool stencil, const ColorRGBAf& colorValue,
                             float depthValue, int stencilValue)
{
    DeviceStateGLES* state = g_DeviceStateGLES;
    GLbitfield bits = 0;
    if (color)
    {
        if (state)
            ApplyBlendState(*state, UpdateColorMask(*state, nullptr, 15));
        bits |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasCoverageSample)
            bits |= 0x8000; // GL_COVERAGE_BUFFER_BIT_NV
    }
    if (depth)
    {
        if (state)
            ApplyDepthState(*state, UpdateDepthTest(*state, nullptr, true));
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil)
    {
        if (state && state->stateObjectSource)
            state->stateObjectSource->SetStencilState(UpdateStencilMask(*state, nullptr, 255), state->stencilRef);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    api->Clear(bits, colorValue, depthValue, stencilValue);
}
}
