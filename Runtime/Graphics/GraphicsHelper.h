#pragma once
// Clearing render targets (by the device's clear or by drawing a full-screen quad with the screen
// clear shader), drawing a full-screen quad, binding render targets with their surfaces' pending
// load and store actions, and preparing per-stage shader constants (GraphicsHelperParams.h).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/GraphicsHelperParams.h"

class ChannelAssigns;
class GfxDevice;
class ShaderPassContext;

namespace GraphicsHelper
{
// Flags: colour 1, depth 2, stencil 4. Drawn as a quad when the device cannot limit a clear to a
// viewport that does not cover the active surface, or when it draws every clear; otherwise the
// device's clear.
void Clear(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil, ShaderPassContext& passContext);
// Pass (flags & 7) of the screen clear shader (which must have exactly 8 passes, else nothing is
// drawn) over the whole target at z = -100; depth and stencil come from the pass.
void ClearByDrawingQuad(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil,
                        ShaderPassContext& passContext);
// A white quad at z = 0.1 over (0, 0)-(1, 1) with texture coordinates up to (u, v), the second
// coordinate mirrored when flipV is set.
void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipV, float u, float v);
// Binds the surfaces, taking each surface's pending load and store actions into the setup and
// resetting them on the surface.
void SetRenderTargets(GfxDevice& device, int count, const RenderSurfaceHandle* colorSurfaces,
                      RenderSurfaceHandle depthSurface, int mipLevel, CubemapFace face, uint32_t flags);
} // namespace GraphicsHelper
