#include "Runtime/Graphics/GraphicsHelper.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <algorithm>

namespace
{
// One clear-flag combination per pass.
const size_t kScreenClearPassCount = 8;

void TakePendingActions(RenderSurfaceHandle surface, uint8_t& load, uint8_t& store)
{
    if (surface.object == nullptr)
        return;
    load = surface.object->loadAction;
    store = surface.object->storeAction;
    surface.object->loadAction = 0;
    surface.object->storeAction = 0;
}
} // namespace

namespace GraphicsHelper
{
void Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool byQuad = caps.drawClearsAsQuads;
    if (!caps.clearHonoursViewport)
    {
        const RectInt viewport = device.GetViewport();
        byQuad = byQuad || viewport.x != 0 || viewport.y != 0 || viewport.width != device.GetActiveRenderSurfaceWidth() ||
                 viewport.height != device.GetActiveRenderSurfaceHeight();
    }
    if (byQuad)
        ClearByDrawingQuad(flags, color, depth, stencil, passContext);
    else
        device.Clear(flags, color, depth, stencil);
}

void ClearByDrawingQuad(unsigned flags, const ColorRGBAf& color, float, unsigned, ShaderPassContext& passContext)
{
    Shader* shader = Shader::GetScreenClearShader();
    Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    if (subShaderIndex < 0 || size_t(subShaderIndex) >= parsed->subShaders.size())
        return;
    Vistrel::SubShader& subShader = *parsed->subShaders[size_t(subShaderIndex)];
    if (subShader.passes.size() != kScreenClearPassCount)
        return;

    GfxDevice& device = GetGfxDevice();
    Vistrel::Pass& pass = *subShader.passes[flags & 7];
    const ChannelAssigns* channels =
        pass.ApplyPass(0, parsed->defaultProperties, passContext, shader, subShaderIndex);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, true, device);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipV, float u, float v)
{
    const float v0 = flipV ? v : 0.0f;
    const float v1 = flipV ? 0.0f : v;
    const float z = 0.1f;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, v0, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, z);
    device.ImmediateTexCoordAll(0.0f, v1, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, z);
    device.ImmediateTexCoordAll(u, v1, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, z);
    device.ImmediateTexCoordAll(u, v0, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, z);
    device.ImmediateEnd();
}

void SetRenderTargets(GfxDevice& device, int count, const RenderSurfaceHandle* colorSurfaces,
                      RenderSurfaceHandle depthSurface, int mipLevel, CubemapFace face, uint32_t flags)
{
    GfxRenderTargetSetup setup;
    setup.colorCount = std::clamp(count, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < setup.colorCount; ++i)
    {
        setup.color[i] = colorSurfaces[i];
        TakePendingActions(colorSurfaces[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = depthSurface;
    TakePendingActions(depthSurface, setup.depthLoadAction, setup.depthStoreAction);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}
} // namespace GraphicsHelper
