#pragma once
// The OpenGL ES render-state objects: one immutable object per distinct description (compared by
// its bytes), the derived states the device makes from them, and their application to GL, which
// touches only what differs from the state set before.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>

class ApiGLES;
struct DeviceStateGLES;

struct DeviceBlendStateGLES : DeviceBlendState
{
    uint16_t srcFactor, dstFactor, srcFactorAlpha, dstFactorAlpha;
    uint16_t equation, equationAlpha;
    uint8_t flags; // 1: a min or max operation, 2: an advanced operation
};

struct DeviceDepthStateGLES : DeviceDepthState
{
    uint16_t depthFunc;
};

struct DeviceStencilStateGLES : DeviceStencilState
{
    uint16_t frontFunc, frontPass, frontFail, frontDepthFail;
    uint16_t backFunc, backPass, backFail, backDepthFail;
};

namespace gles
{
// Orders state objects by the bytes of their leading description.
template <typename T, size_t Bytes>
struct MemcmpLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, Bytes) < 0; }
};

// The blend description ends in a reserved byte, which says nothing of the state: it is left out.
typedef std::set<DeviceBlendStateGLES, MemcmpLess<DeviceBlendStateGLES, offsetof(GfxBlendState, alphaToMask) + 1>>
    BlendStateSet;
typedef std::set<DeviceDepthStateGLES, MemcmpLess<DeviceDepthStateGLES, sizeof(GfxDepthState)>> DepthStateSet;
typedef std::set<DeviceStencilStateGLES, MemcmpLess<DeviceStencilStateGLES, sizeof(GfxStencilState)>>
    StencilStateSet;
typedef std::set<DeviceRasterState, MemcmpLess<DeviceRasterState, sizeof(GfxRasterState)>> RasterStateSet;

const DeviceBlendState* CreateBlendState(DeviceStateGLES& state, const GfxBlendState& description);
const DeviceDepthState* CreateDepthState(DeviceStateGLES& state, GfxDepthState description);
const DeviceStencilState* CreateStencilState(DeviceStateGLES& state, const GfxStencilState& description);
const DeviceRasterState* CreateRasterState(DeviceStateGLES& state, const GfxRasterState& description);

// Each takes a state object or null (the current one) and returns the object with one field replaced.
const DeviceBlendState* UpdateColorMask(DeviceStateGLES& state, const DeviceBlendState* blend, uint32_t mask);
const DeviceDepthState* UpdateDepthTest(DeviceStateGLES& state, const DeviceDepthState* depth, bool writeEnable);
const DeviceStencilState* UpdateStencilMask(DeviceStateGLES& state, const DeviceStencilState* stencil,
                                            uint8_t writeMask);
const DeviceRasterState* AddDepthBias(DeviceStateGLES& state, const DeviceRasterState* raster, float bias,
                                      float slopeBias);
const DeviceRasterState* AddForceCullMode(DeviceStateGLES& state, const DeviceRasterState* raster, CullMode mode);

// Makes the state current, sending GL only what differs from the current one.
void ApplyBlendState(DeviceStateGLES& state, const DeviceBlendState* blend);
void ApplyDepthState(DeviceStateGLES& state, const DeviceDepthState* depth);
void ApplyRasterState(DeviceStateGLES& state, const DeviceRasterState* raster);

// Opens the colour, depth and stencil write masks the clear needs, then clears.
void ClearCurrentFramebuffer(ApiGLES* api, bool color, bool depth, bool stencil, const ColorRGBAf& colorValue,
                             float depthValue, int stencilValue);
}
