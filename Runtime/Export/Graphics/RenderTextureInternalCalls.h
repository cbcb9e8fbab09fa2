#pragma once
// The internal calls of the script RenderTexture (and the colour space of QualitySettings), and the
// native form of a script RenderBuffer with the check that keeps a stale one from being followed.
// Receivers of the Internal_ calls are unwrapped with a check (NullReferenceException with an empty
// message); the pool release, the active setter and the buffer getters read their texture without
// one, so a null or destroyed texture reaches the engine as null.

#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

struct RenderSurfaceBase;
class RenderTexture;

// A script RenderBuffer as the engine reads it: the texture's instance ID and one of its surfaces.
struct ScriptingRenderBuffer
{
    int32_t m_RenderTextureInstanceID;
    RenderSurfaceBase* m_BufferPtr;
};
static_assert(sizeof(ScriptingRenderBuffer) == sizeof(ReravUveruv::RenderBuffer), "the script layout");

ScriptingRenderBuffer ToNativeRenderBuffer(const ReravUveruv::RenderBuffer& buffer);

// The buffer's surface when it still belongs to what the buffer names: a surface of the live render
// texture of its instance ID, or, for instance ID 0, one of the device's back-buffer surfaces.
// Null otherwise; the pointer is compared, never followed.
RenderSurfaceBase* LiveRenderBufferSurface(const ScriptingRenderBuffer& buffer);
// The live render texture a buffer names, or null.
RenderTexture* RenderBufferTexture(const ScriptingRenderBuffer& buffer);

void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObject* self);
void RenderTexture_Set_Custom_PropDepth(ScriptingObject* self, int32_t bits);
void RenderTexture_Set_Custom_PropFormat(ScriptingObject* self, int32_t format);
void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObject* self, uint8_t sRGB);
ScriptingObject* RenderTexture_CUSTOM_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                                   int32_t readWrite, int32_t antiAliasing);
void RenderTexture_CUSTOM_ReleaseTemporary(ScriptingObject* texture);
int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObject* self);
void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObject* self, int32_t width);
int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObject* self);
void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObject* self, int32_t height);
// Does nothing; the receiver is not checked.
void RenderTexture_Set_Custom_PropIsPowerOfTwo(ScriptingObject* self, uint8_t value);
int32_t RenderTexture_Get_Custom_PropFormat(ScriptingObject* self);
uint8_t RenderTexture_CUSTOM_INTERNAL_CALL_Create(ScriptingObject* self);
void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(ScriptingObject* self);
void RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected(ScriptingObject* self);
// Create first, then the surface; (0, 0) for a null or destroyed texture. Never raises.
void RenderTexture_CUSTOM_GetColorBuffer(ScriptingObject* self, ReravUveruv::RenderBuffer& out);
void RenderTexture_CUSTOM_GetDepthBuffer(ScriptingObject* self, ReravUveruv::RenderBuffer& out);
ScriptingObject* RenderTexture_Get_Custom_PropActive();
void RenderTexture_Set_Custom_PropActive(ScriptingObject* texture);
void RenderTexture_CUSTOM_Internal_GetTexelOffset(ScriptingObject* self, ReravUveruv::Vector2& output);

int32_t QualitySettings_Get_Custom_PropActiveColorSpace();
