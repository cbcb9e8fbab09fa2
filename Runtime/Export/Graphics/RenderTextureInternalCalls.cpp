#include "Runtime/Export/Graphics/RenderTextureInternalCalls.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
::RenderTexture& RenderTextureOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<::RenderTexture>(self).GetReference();
}

::RenderTexture* RenderTextureArgument(ScriptingObject* texture)
{
    return ReadOnlyScriptingObjectOfType<::RenderTexture>(texture).GetPtr();
}

// Depth bits as scripts give them.
DepthBufferFormat DepthFormatFromBits(int32_t bits)
{
    if (bits <= 0)
        return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

void WriteRenderBuffer(ScriptingObject* self, ReravUveruv::RenderBuffer& out, bool color)
{
    out = ReravUveruv::RenderBuffer();
    ::RenderTexture* texture = RenderTextureArgument(self);
    if (texture == nullptr)
        return;
    out.m_RenderTextureInstanceID = texture->GetInstanceID();
    texture->Create();
    out.m_BufferPtr = color ? texture->GetColorSurfaceHandle().object : texture->GetDepthSurfaceHandle().object;
}
} // namespace

// [SECTION] Render buffers
ScriptingRenderBuffer ToNativeRenderBuffer(const ReravUveruv::RenderBuffer& buffer)
{
    return ScriptingRenderBuffer{buffer.m_RenderTextureInstanceID, static_cast<RenderSurfaceBase*>(buffer.m_BufferPtr)};
}

RenderTexture* RenderBufferTexture(const ScriptingRenderBuffer& buffer)
{
    if (buffer.m_RenderTextureInstanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(buffer.m_RenderTextureInstanceID);
    return object != nullptr && object->IsDerivedFrom(::RenderTexture::GetClassIDStatic())
               ? static_cast<::RenderTexture*>(object)
               : nullptr;
}

RenderSurfaceBase* LiveRenderBufferSurface(const ScriptingRenderBuffer& buffer)
{
    RenderSurfaceBase* surface = buffer.m_BufferPtr;
    if (surface == nullptr)
        return nullptr;
    if (buffer.m_RenderTextureInstanceID == 0)
    {
        if (!IsGfxDevice())
            return nullptr;
        GfxDevice& device = GetGfxDevice();
        return surface == device.GetBackBufferColorSurface().object || surface == device.GetBackBufferDepthSurface().object
                   ? surface
                   : nullptr;
    }
    const ::RenderTexture* texture = RenderBufferTexture(buffer);
    if (texture == nullptr)
        return nullptr;
    return surface == texture->GetColorSurfaceHandle().object || surface == texture->GetDepthSurfaceHandle().object ||
                   surface == texture->GetResolveSurfaceHandle().object
               ? surface
               : nullptr;
}

// [SECTION] RenderTexture
void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObject* self)
{
    ::RenderTexture* texture = ProduceObject<::RenderTexture>(0, kMemBaseObject);
    if (texture == nullptr)
        return;
    // Script-made targets mark their surfaces with surface flag 2.
    texture->SetDiscardable(true);
    texture->Reset();
    ScriptingObjectOfType<::RenderTexture>(self).Bind(texture);
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
}

void RenderTexture_Set_Custom_PropDepth(ScriptingObject* self, int32_t bits)
{
    RenderTextureOfSelf(self).SetDepthFormat(DepthFormatFromBits(bits));
}

void RenderTexture_Set_Custom_PropFormat(ScriptingObject* self, int32_t format)
{
    RenderTextureOfSelf(self).SetColorFormat(RenderTextureFormat(format));
}

void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObject* self, uint8_t sRGB)
{
    RenderTextureOfSelf(self).SetSRGBReadWrite(FromScriptingBool(sRGB));
}

ScriptingObject* RenderTexture_CUSTOM_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                                   int32_t readWrite, int32_t antiAliasing)
{
    ::RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(
        width, height, DepthFormatFromBits(depthBuffer), RenderTextureFormat(format), kRBCreateDiscardableLater,
        readWrite, antiAliasing);
    return Scripting::ScriptingWrapperFor(texture);
}

void RenderTexture_CUSTOM_ReleaseTemporary(ScriptingObject* texture)
{
    GetRenderBufferManager().ReleaseTempBuffer(RenderTextureArgument(texture));
}

int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObject* self) { return RenderTextureOfSelf(self).GetWidth(); }
void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObject* self, int32_t width)
{
    RenderTextureOfSelf(self).SetWidth(width);
}
int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObject* self) { return RenderTextureOfSelf(self).GetHeight(); }
void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObject* self, int32_t height)
{
    RenderTextureOfSelf(self).SetHeight(height);
}

void RenderTexture_Set_Custom_PropIsPowerOfTwo(ScriptingObject*, uint8_t) {}

int32_t RenderTexture_Get_Custom_PropFormat(ScriptingObject* self) { return RenderTextureOfSelf(self).GetColorFormat(); }

uint8_t RenderTexture_CUSTOM_INTERNAL_CALL_Create(ScriptingObject* self)
{
    return ToScriptingBool(RenderTextureOfSelf(self).Create());
}

void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(ScriptingObject* self)
{
    RenderTextureOfSelf(self).DiscardContents();
}

void RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected(ScriptingObject* self)
{
    RenderTextureOfSelf(self).MarkRestoreExpected();
}

void RenderTexture_CUSTOM_GetColorBuffer(ScriptingObject* self, ReravUveruv::RenderBuffer& out)
{
    WriteRenderBuffer(self, out, true);
}

void RenderTexture_CUSTOM_GetDepthBuffer(ScriptingObject* self, ReravUveruv::RenderBuffer& out)
{
    WriteRenderBuffer(self, out, false);
}

ScriptingObject* RenderTexture_Get_Custom_PropActive() { return Scripting::ScriptingWrapperFor(::RenderTexture::GetActive(0)); }

void RenderTexture_Set_Custom_PropActive(ScriptingObject* texture)
{
    ::RenderTexture::SetActive(RenderTextureArgument(texture), 0, kCubeFaceUnknown, 0);
}

void RenderTexture_CUSTOM_Internal_GetTexelOffset(ScriptingObject* self, ReravUveruv::Vector2& output)
{
    output = ReravUveruv::Vector2(0.0f, 0.0f);
    if (!GetGraphicsCaps().needsTexelOffset)
        return;
    const ::RenderTexture& texture = RenderTextureOfSelf(self);
    output = ReravUveruv::Vector2(texture.GetTexelSizeX() * 0.5f, texture.GetTexelSizeY() * 0.5f);
}

// [SECTION] QualitySettings
int32_t QualitySettings_Get_Custom_PropActiveColorSpace() { return int32_t(GetActiveColorSpace()); }
