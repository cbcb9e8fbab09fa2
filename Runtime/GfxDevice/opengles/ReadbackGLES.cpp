// Pixels out of the current render target: into CPU images, into other render textures (grab) and
// from multisampled surfaces into single-sampled ones (resolve).
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
GfxDevice* ReadbackDevice() { return g_DeviceStateGLES ? g_DeviceStateGLES->stateObjectSource : nullptr; }

gl::TexFormat RenderSurfaceFormat(ApiGLES& api, const RenderSurfaceGLES* s)
{
    if (!s)
        return gl::kTexFormatNone;
    if (s->backBuffer)
        return api.translate->GetRenderFormat(GetGraphicsCaps().gles.defaultRTFormat, (s->flags & kSurfaceSRGB) ? 1 : 0);
    return s->format;
}

struct ChannelCounts
{
    int color, alpha;
};

// False for an external format without channel details.
bool FormatDetails(ApiGLES& api, gl::TexFormat format, ChannelCounts& out)
{
    switch (api.translate->GetFormatDesc(format).externalFormat)
    {
    case GL_DEPTH_COMPONENT: case GL_DEPTH_STENCIL: out = {0, 0}; return true;
    case GL_ALPHA: out = {0, 1}; return true;
    case GL_RED: case GL_RED_INTEGER: out = {1, 0}; return true;
    case GL_RG: case GL_RG_INTEGER: out = {2, 0}; return true;
    case GL_RGB: case GL_RGB_INTEGER: out = {3, 0}; return true;
    case GL_RGBA: case GL_RGBA_INTEGER: out = {3, 1}; return true;
    default: return false;
    }
}

// Both have details and the destination has no more colour or alpha channels than the source.
bool CopyRuleHolds(ApiGLES& api, gl::TexFormat src, gl::TexFormat dst)
{
    ChannelCounts s, d;
    return FormatDetails(api, src, s) && FormatDetails(api, dst, d) && d.color <= s.color && d.alpha <= s.alpha;
}

bool HasChannels(ApiGLES& api, gl::TexFormat format)
{
    ChannelCounts c;
    return FormatDetails(api, format, c) && c.color + c.alpha > 0;
}

bool NeedMSAAResolve(ApiGLES& api, const RenderSurfaceGLES* src, const RenderSurfaceGLES* dst)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve || !src)
        return false;
    if (dst && caps.gles.hasBlitFramebuffer &&
        gl::IsFormatIEEE754(RenderSurfaceFormat(api, src)) != gl::IsFormatIEEE754(RenderSurfaceFormat(api, dst)))
        return true;
    if (src->backBuffer)
    {
        GLint samples = 0;
        api.glGetIntegerv(GL_SAMPLES, &samples);
        return samples > 0;
    }
    return src->samples > 1;
}

RenderSurfaceGLES* PrepareReadback_ResolveMSAA(GfxFramebufferGLES& framebuffer, ApiGLES& api, RenderSurfaceGLES* src,
                                               RenderSurfaceGLES* dst)
{
    GfxDevice* device = ReadbackDevice();
    if (!device || !NeedMSAAResolve(api, src, dst))
        return nullptr;
    RenderSurfaceGLES* temporary = static_cast<RenderSurfaceGLES*>(device->AllocRenderSurface(true));
    temporary->textureID = device->CreateTextureID();
    temporary->width = src->width;
    temporary->height = src->height;
    temporary->depth = 1;
    temporary->samples = 1;
    temporary->flags = 0;
    temporary->dim = kTexDim2D;
    temporary->backBuffer = false;
    gles::CreateColorRenderSurface(&api, temporary, RenderSurfaceFormat(api, src));
    framebuffer.ReadbackResolveMSAA(temporary, src);
    api.BindFramebuffer(gl::kReadFramebuffer, framebuffer.GetFramebufferNameFromColorAttachment(temporary));
    return temporary;
}

void TeardownReadback_ResolveMSAA(GfxFramebufferGLES& framebuffer, ApiGLES& api, GLuint drawBinding,
                                  RenderSurfaceGLES* temporary)
{
    if (!temporary)
        return;
    api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
    const TextureID id = temporary->textureID;
    framebuffer.ReleaseFramebuffer(temporary, nullptr); // also deletes the texture
    if (GfxDevice* device = ReadbackDevice())
    {
        if (gles::FindTexture(id))
            device->DeleteTexture(id);
        device->DeallocRenderSurface(temporary);
    }
}

bool IsHalfType(GLenum type) { return type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES; }
}

// [SECTION] Resolve
void GfxFramebufferGLES::ReadbackResolveMSAA(RenderSurfaceGLES* dst, RenderSurfaceGLES* src)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve || !dst || !src)
        return;
    int index = 0;
    const int count = std::clamp(m_CurrentSetup.colorCount, 0, (int)kMaxSupportedRenderTargets);
    for (index = 0; index < count; ++index)
    {
        const RenderSurfaceGLES* c = static_cast<const RenderSurfaceGLES*>(m_CurrentSetup.color[index].object);
        if (c == src || (c && src->colorBuffer && c->colorBuffer == src->colorBuffer) ||
            (c && !src->colorBuffer && src->textureID && c->textureID == src->textureID))
            break;
    }
    index = std::min(index, (int)kMaxSupportedRenderTargets - 1);
    const GLuint target = GetFramebufferNameFromColorAttachment(dst);
    if (IsGfxLevelES2(caps.gles.featureLevel) && src->samples > 1 && m_Api.glResolveMultisampleFramebufferAPPLE)
    {
        const GLuint read = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
        const GLuint draw = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, m_CurrentFBO);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, target);
        m_Api.glResolveMultisampleFramebufferAPPLE();
        m_Api.BindFramebuffer(gl::kReadFramebuffer, read);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, draw);
    }
    else
        m_Api.BlitFramebuffer(m_CurrentFBO, (gl::FramebufferRead)(gl::kReadColor0 + index), target, dst->width,
                              dst->height, gl::kFramebufferColor);
    InvalidateAttachments();
}

bool GfxFramebufferGLES::ReadbackDepthIntoRenderTexture(RenderSurfaceGLES* dst)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer || !dst)
        return false;
    Prepare();
    m_Api.BlitFramebuffer(m_CurrentFBO, gl::kReadNone, GetFramebufferNameFromDepthAttachment(dst), dst->width,
                          dst->height, gl::kFramebufferDepth);
    MakeCurrentFramebuffer(kCurrent);
    return true;
}

// [SECTION] Read-back into images
bool GfxFramebufferGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                                       int destY)
{
    // Rectangles come from engine and script code: keep them inside the image and the surface.
    RenderSurfaceGLES* src = static_cast<RenderSurfaceGLES*>(m_CurrentSetup.color[0].object);
    if (x < 0) { destX -= x; width += x; x = 0; }
    if (y < 0) { destY -= y; height += y; y = 0; }
    if (src && src->width > 0 && src->height > 0)
    {
        width = std::min(width, src->width - x);
        height = std::min(height, src->height - y);
    }
    if (destX < 0 || destY < 0 || width < 1 || height < 1 || destX >= image.GetWidth() || destY >= image.GetHeight())
    {
        WarningString("ReadbackImage: the rectangle lies outside the image or the render target");
        return false;
    }
    width = std::min(width, image.GetWidth() - destX);
    height = std::min(height, image.GetHeight() - destY);

    const GLuint drawBinding = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLuint readBinding = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, drawBinding);
    if (src && src->format == gl::kTexFormatNone)
        src->format = gl::kTexFormatRGBA8;
    RenderSurfaceGLES* temporary = PrepareReadback_ResolveMSAA(*this, m_Api, src, nullptr);

    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    const TextureFormat F = image.GetFormat();
    GLenum imageFormat = 0, imageType = 0;
    if (F != kTexFormatARGB32)
    {
        const gl::FormatDesc& desc = m_Api.translate->GetFormatDesc(F, 0);
        imageFormat = desc.externalFormat;
        imageType = desc.type;
    }
    const bool halfOrFloat = F == kTexFormatARGBFloat || F == kTexFormatRGBAHalf || F == kTexFormatRGBAFloat;
    GLenum readFormat = GL_RGBA;
    GLenum readType = halfOrFloat ? (IsGfxLevelES2(g.featureLevel) ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT) : GL_UNSIGNED_BYTE;
    if (g.readFormatQueryUsable)
    {
        GLint f = 0, t = 0;
        m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &f);
        m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &t);
        readFormat = (GLenum)f;
        readType = (GLenum)t;
    }

    int bytesPerPixel = 0;
    bool convert = true;
    switch (F)
    {
    case kTexFormatAlpha8: bytesPerPixel = 1; convert = readFormat != GL_ALPHA; break;
    case kTexFormatRGB24: bytesPerPixel = 3; convert = readFormat != GL_RGB; break;
    case kTexFormatRGBA32: bytesPerPixel = 4; convert = readFormat != GL_RGBA; break;
    case kTexFormatARGB32: bytesPerPixel = 4; break;
    case kTexFormatARGBFloat: bytesPerPixel = 16; break;
    case kTexFormatRGB565: bytesPerPixel = 2; break;
    case kTexFormatRGBAHalf: bytesPerPixel = 8; convert = readFormat != GL_RGBA; break;
    case kTexFormatRGBAFloat: bytesPerPixel = 16; convert = readFormat != GL_RGBA; break;
    default:
        TeardownReadback_ResolveMSAA(*this, m_Api, drawBinding, temporary);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
        return false;
    }
    uint8_t* dest = image.GetImageData();
    if (!dest)
    {
        TeardownReadback_ResolveMSAA(*this, m_Api, drawBinding, temporary);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
        return true;
    }
    dest += (size_t)destY * image.GetRowBytes() + (size_t)destX * bytesPerPixel;

    const bool tightRows = image.GetRowBytes() == image.GetWidth() * bytesPerPixel;
    const bool direct =
        tightRows && ((imageFormat == readFormat && imageType == readType && !convert && image.GetWidth() == width) ||
                      (F == kTexFormatRGBAFloat && IsHalfType(readType)) ||
                      (F == kTexFormatRGBAHalf && readType == GL_FLOAT && g.featureLevel > 4));
    if (direct && imageFormat != 0)
        m_Api.glReadPixels(x, y, width, height, imageFormat, imageType, dest);
    else
    {
        const bool floatRead = readType == GL_FLOAT || IsHalfType(readType);
        const TextureFormat T = floatRead && halfOrFloat ? kTexFormatRGBAFloat : kTexFormatRGBA32;
        const gl::FormatDesc& tdesc = m_Api.translate->GetFormatDesc(T, 0);
        const int bytes = CalculateImageSize(width, height, T);
        uint8_t* buffer = (uint8_t*)KORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        m_Api.glReadPixels(x, y, width, height, tdesc.externalFormat, tdesc.type, buffer);
        ImageReference source(width, height, GetRowBytesFromWidthAndFormat(width, T), T, buffer);
        ImageReference target(width, height, image.GetRowBytes(), F, dest);
        target.BlitImage(source);
        KORVO_FREE(kMemTempAlloc, buffer);
    }
    TeardownReadback_ResolveMSAA(*this, m_Api, drawBinding, temporary);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
    return true;
}

// [SECTION] Grab
namespace
{
// A grab writes the destination texture: it waits for what a shader wrote into it.
void GrabBarrierGLES(const RenderSurfaceGLES* dst, gl::MemoryBarrierType type)
{
    const GLESTexture* record = gles::FindTexture(dst->textureID);
    if (record && g_DeviceStateGLES)
        g_DeviceStateGLES->barriers.MemoryBarrierImmediate(record->imageStoreSerial, type);
}
}

void GfxFramebufferGLES::GrabIntoRenderTexture(RenderSurfaceGLES* dst, int x, int y, int width, int height)
{
    RenderSurfaceGLES* src = static_cast<RenderSurfaceGLES*>(m_CurrentSetup.color[0].object);
    GfxDevice* device = ReadbackDevice();
    if (!dst || !src || !device)
        return;
    // Keep the rectangle inside the source and the destination.
    if (x < 0) { width += x; x = 0; }
    if (y < 0) { height += y; y = 0; }
    width = std::min({width, src->width - x, dst->width});
    height = std::min({height, src->height - y, dst->height});
    if (width < 1 || height < 1)
    {
        WarningString("GrabIntoRenderTexture: the rectangle lies outside the render target");
        return;
    }

    const GLuint drawBinding = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLuint readBinding = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, drawBinding);

    RenderSurfaceGLES* temporary = nullptr;
    if (NeedMSAAResolve(m_Api, src, dst))
    {
        const gl::TexFormat sf = RenderSurfaceFormat(m_Api, src), df = RenderSurfaceFormat(m_Api, dst);
        if (x == 0 && y == 0 && width == src->width && height == src->height &&
            (sf == df || CopyRuleHolds(m_Api, sf, df)))
        {
            GrabBarrierGLES(dst, gl::kBarrierFramebuffer);
            ReadbackResolveMSAA(dst, src);
            m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
            m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
            return;
        }
        temporary = PrepareReadback_ResolveMSAA(*this, m_Api, src, dst);
    }
    RenderSurfaceGLES* source = temporary ? temporary : src;

    GfxTextureParam param = {};
    param.textureID = dst->textureID;
    param.samplerUnit = 0;
    device->SetTextures(kShaderFragment, 1, &param);
    GrabBarrierGLES(dst, gl::kBarrierTextureUpdate);

    const gl::TexFormat S = RenderSurfaceFormat(m_Api, source), D = RenderSurfaceFormat(m_Api, dst);
    const bool sourceTexture = gles::GetTextureName(source->textureID) != 0 && source->colorBuffer == 0;
    const bool sameKind = gl::IsFormatInteger(S) == gl::IsFormatInteger(D);
    const int level = GetGraphicsCaps().gles.featureLevel;
    if (sourceTexture && !gl::IsFormatInteger(S))
    {
        const GLuint dstFBO = GetFramebufferNameFromColorAttachment(dst);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, dstFBO);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, dstFBO);
        gles::BlitFramebuffer(BlitQuad(), *device, source->width, source->height, source->textureID, x, y, width,
                              height, 0, 0, width, height);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
    }
    else if (S == D || (sameKind && ((level >= 6 && level <= 13) ||
                                     (!gl::IsFormatIEEE754(S) && !gl::IsFormatIEEE754(D) && CopyRuleHolds(m_Api, S, D) &&
                                      HasChannels(m_Api, S) && HasChannels(m_Api, D)))))
    {
        m_Api.BindTexture(0, gles::GetTextureName(dst->textureID), kTexDim2D);
        m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    }
    else if (GetGraphicsCaps().gles.hasBlitFramebuffer && sameKind)
    {
        const GLuint from = temporary ? GetFramebufferNameFromColorAttachment(temporary) : m_CurrentFBO;
        m_Api.BlitFramebuffer(from, gl::kReadColor0, GetFramebufferNameFromColorAttachment(dst), 0, x, y, width, height,
                              0, 0, width, height, gl::kFramebufferColor);
    }
    else if (D == gl::kTexFormatRGBA8)
    {
        const size_t bytes = (size_t)width * height * 4;
        uint8_t* buffer = (uint8_t*)KORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        GrabBarrierGLES(dst, gl::kBarrierPixelBuffer);
        m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
        // Immutable storage cannot be re-specified: its level 0 is written instead.
        const GLuint name = gles::GetTextureName(dst->textureID);
        if (m_Api.translate->GetFormatDesc(gl::kTexFormatRGBA8).flags & gl::kFormatImmutable)
            m_Api.TextureSubImage(name, kTexDim2D, -1, gl::kTexFormatRGBA8, 0, 0, 0, 0, width, height, 1,
                                  (GLsizei)bytes, buffer);
        else
            m_Api.TextureImage(name, kTexDim2D, -1, gl::kTexFormatRGBA8, 0, width, height, 1, (GLsizei)bytes, buffer);
        KORVO_FREE(kMemTempAlloc, buffer);
    }
    else
        ErrorString(Format("Unsupported render texture format :%d", (int)D));

    m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
    if (temporary)
        TeardownReadback_ResolveMSAA(*this, m_Api, drawBinding, temporary);
    else
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
}
