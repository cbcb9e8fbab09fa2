#include "Runtime/ScriptApi/RenderTexture.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
using RenderTextureFrontSelfCall = InternalCall<void (*)(ScriptingObject*)>;
using RenderTextureFrontIntGetCall = InternalCall<int32_t (*)(ScriptingObject*)>;
using RenderTextureFrontIntSetCall = InternalCall<void (*)(ScriptingObject*, int32_t)>;
using RenderTextureFrontBufferCall = InternalCall<void (*)(ScriptingObject*, RenderBuffer&)>;

RenderTextureFrontSelfCall s_RTCreateRenderTexture(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_Internal_CreateRenderTexture));
RenderTextureFrontIntSetCall s_RTSetDepth(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_set_depth));
RenderTextureFrontIntSetCall s_RTSetFormat(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_set_format));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_RTSetSRGBReadWrite(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_Internal_SetSRGBReadWrite));
InternalCall<ScriptingObject* (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> s_RTGetTemporary(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_GetTemporary));
RenderTextureFrontSelfCall s_RTReleaseTemporary(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_ReleaseTemporary));
RenderTextureFrontIntGetCall s_RTGetWidth(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_Internal_GetWidth));
RenderTextureFrontIntSetCall s_RTSetWidth(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_Internal_SetWidth));
RenderTextureFrontIntGetCall s_RTGetHeight(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_Internal_GetHeight));
RenderTextureFrontIntSetCall s_RTSetHeight(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_Internal_SetHeight));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_RTSetIsPowerOfTwo(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_set_isPowerOfTwo));
RenderTextureFrontIntGetCall s_RTGetFormat(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_get_format));
InternalCall<uint8_t (*)(ScriptingObject*)> s_RTCreate(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_INTERNAL_CALL_Create));
RenderTextureFrontSelfCall s_RTDiscardContents(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_INTERNAL_CALL_DiscardContents));
RenderTextureFrontSelfCall s_RTMarkRestoreExpected(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_INTERNAL_CALL_MarkRestoreExpected));
RenderTextureFrontBufferCall s_RTGetColorBuffer(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_GetColorBuffer));
RenderTextureFrontBufferCall s_RTGetDepthBuffer(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_GetDepthBuffer));
InternalCall<ScriptingObject* (*)()> s_RTGetActive(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_get_active));
RenderTextureFrontSelfCall s_RTSetActive(KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_set_active));
InternalCall<void (*)(ScriptingObject*, Vector2&)> s_RTGetTexelOffset(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RenderTexture_Internal_GetTexelOffset));
InternalCall<int32_t (*)()> s_QualityActiveColorSpace(KORVO_ICALL_SIGNATURE(ReravUveruv_QualitySettings_get_activeColorSpace));

Ref<RenderTexture> AsRenderTextureFront(ScriptingObject* object)
{
    return Ref<RenderTexture>(static_cast<RenderTexture*>(object));
}

RenderBuffer RenderTextureBuffer(RenderTextureFrontBufferCall& call, RenderTexture* self)
{
    RenderBuffer buffer;
    call(self, buffer);
    return buffer;
}
}

// [SECTION] Construction
Ref<RenderTexture> RenderTexture::New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    Ref<RenderTexture> self = ScriptRuntime::New<RenderTexture>();
    Internal_CreateRenderTexture(self);
    self->set_width(width);
    self->set_height(height);
    self->set_depth(depth);
    self->set_format(format);
    Internal_SetSRGBReadWrite(self, QualitySettings::get_activeColorSpace() == ColorSpace::Linear);
    return self;
}

Ref<RenderTexture> RenderTexture::New(int32_t width, int32_t height, int32_t depth)
{
    return New(width, height, depth, RenderTextureFormat::Default);
}

void RenderTexture::Internal_CreateRenderTexture(Ref<RenderTexture> self) { s_RTCreateRenderTexture(self.Get()); }
void RenderTexture::Internal_SetSRGBReadWrite(Ref<RenderTexture> self, bool sRGB)
{
    s_RTSetSRGBReadWrite(self.Get(), sRGB ? 1 : 0);
}

// [SECTION] The temporary pool
Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                               RenderTextureFormat format, RenderTextureReadWrite readWrite,
                                               int32_t antiAliasing)
{
    return AsRenderTextureFront(
        s_RTGetTemporary(width, height, depthBuffer, int32_t(format), int32_t(readWrite), antiAliasing));
}
Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                               RenderTextureFormat format)
{
    return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default, 1);
}
Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer)
{
    return GetTemporary(width, height, depthBuffer, RenderTextureFormat::Default, RenderTextureReadWrite::Default, 1);
}
Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height)
{
    return GetTemporary(width, height, 0, RenderTextureFormat::Default, RenderTextureReadWrite::Default, 1);
}
void RenderTexture::ReleaseTemporary(Ref<RenderTexture> temp) { s_RTReleaseTemporary(temp.Get()); }

// [SECTION] Description
int32_t RenderTexture::get_width() { return Internal_GetWidth(Ref<RenderTexture>(this)); }
void RenderTexture::set_width(int32_t width) { Internal_SetWidth(Ref<RenderTexture>(this), width); }
int32_t RenderTexture::get_height() { return Internal_GetHeight(Ref<RenderTexture>(this)); }
void RenderTexture::set_height(int32_t height) { Internal_SetHeight(Ref<RenderTexture>(this), height); }
void RenderTexture::set_depth(int32_t bits) { s_RTSetDepth(this, bits); }
RenderTextureFormat RenderTexture::get_format() { return RenderTextureFormat(s_RTGetFormat(this)); }
void RenderTexture::set_format(RenderTextureFormat format) { s_RTSetFormat(this, int32_t(format)); }
void RenderTexture::set_isPowerOfTwo(bool value) { s_RTSetIsPowerOfTwo(this, value ? 1 : 0); }
int32_t RenderTexture::Internal_GetWidth(Ref<RenderTexture> self) { return s_RTGetWidth(self.Get()); }
void RenderTexture::Internal_SetWidth(Ref<RenderTexture> self, int32_t width) { s_RTSetWidth(self.Get(), width); }
int32_t RenderTexture::Internal_GetHeight(Ref<RenderTexture> self) { return s_RTGetHeight(self.Get()); }
void RenderTexture::Internal_SetHeight(Ref<RenderTexture> self, int32_t height) { s_RTSetHeight(self.Get(), height); }

// [SECTION] Surfaces and targets
bool RenderTexture::Create() { return s_RTCreate(this) != 0; }
void RenderTexture::DiscardContents() { s_RTDiscardContents(this); }
void RenderTexture::MarkRestoreExpected() { s_RTMarkRestoreExpected(this); }
RenderBuffer RenderTexture::get_colorBuffer() { return RenderTextureBuffer(s_RTGetColorBuffer, this); }
RenderBuffer RenderTexture::get_depthBuffer() { return RenderTextureBuffer(s_RTGetDepthBuffer, this); }
Ref<RenderTexture> RenderTexture::get_active() { return AsRenderTextureFront(s_RTGetActive()); }
void RenderTexture::set_active(Ref<RenderTexture> texture) { s_RTSetActive(texture.Get()); }
Vector2 RenderTexture::GetTexelOffset()
{
    Vector2 offset;
    Internal_GetTexelOffset(Ref<RenderTexture>(this), offset);
    return offset;
}
void RenderTexture::Internal_GetTexelOffset(Ref<RenderTexture> self, Vector2& output)
{
    s_RTGetTexelOffset(self.Get(), output);
}

ColorSpace QualitySettings::get_activeColorSpace() { return ColorSpace(s_QualityActiveColorSpace()); }

void RegisterRenderTextureClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<RenderTextureFormat>(ns, "RenderTextureFormat");
    image.Enum<RenderTextureReadWrite>(ns, "RenderTextureReadWrite");
    image.Enum<CubemapFace>(ns, "CubemapFace");
    image.Enum<ColorSpace>(ns, "ColorSpace");
    image.ValueType<RenderBuffer>(ns, "RenderBuffer")
        .Field("m_RenderTextureInstanceID", &RenderBuffer::m_RenderTextureInstanceID, kFieldAttributePrivate)
        .Field("m_BufferPtr", &RenderBuffer::m_BufferPtr, kFieldAttributePrivate);
    image.Class<RenderTexture>(ns, "RenderTexture")
        .Method<&RenderTexture::get_width>("get_width")
        .Method<&RenderTexture::set_width>("set_width")
        .Method<&RenderTexture::get_height>("get_height")
        .Method<&RenderTexture::set_height>("set_height")
        .Method<&RenderTexture::get_format>("get_format")
        .Method<&RenderTexture::Create>("Create")
        .Method<&RenderTexture::get_active>("get_active")
        .Method<&RenderTexture::set_active>("set_active")
        .Property("width", "get_width", "set_width")
        .Property("height", "get_height", "set_height")
        .Property("format", "get_format")
        .Property("active", "get_active", "set_active");
    image.Class<QualitySettings>(ns, "QualitySettings")
        .Method<&QualitySettings::get_activeColorSpace>("get_activeColorSpace")
        .Property("activeColorSpace", "get_activeColorSpace");
}
}
