#pragma once
// The end of a player frame, for frames a test or benchmark drives by hand: the render-texture
// pool ages its free textures and the dynamic vertex buffers start over. A frame that never ends
// takes new device buffers for every immediate draw.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderBufferManager.h"

namespace korvotest
{
inline void EndPlayerFrame()
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect(15);
    if (IsGfxDevice())
        GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
}
} // namespace korvotest
