#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <algorithm>

namespace
{
constexpr uint32_t kSurfaceShadowMap = 0x08;
constexpr gl::TexFormat kTexFormatStencil8 = 31;

void BindOnUnitZero(GLuint texture, TextureDimension dim)
{
    if (g_DeviceStateGLES)
        gles::SetTexture(*g_DeviceStateGLES, texture, dim, 0, kSamplerNone);
}

void FillPlaceholder(RenderSurfaceBase* s, bool color, const RenderSurfaceDesc& desc)
{
    s->textureID = 0;
    s->width = desc.width;
    s->height = desc.height;
    s->depth = 0;
    s->samples = 1;
    s->flags = kSurfacePlaceholder;
    s->dim = kTexDim2D;
    s->loadAction = 0;
    s->storeAction = 0;
    s->colorSurface = color;
    s->backBuffer = desc.backBuffer;
}
}

namespace gles
{
GLuint EnsureTextureCreated(ApiGLES* api, RenderSurfaceGLES* rs)
{
    if (!rs || rs->textureID == 0 || rs->colorBuffer != 0)
        return 0;
    GLESTexture* record = FindOrCreateTexture(rs->textureID);
    if (!record)
        return 0;
    if (record->texture == 0 && api)
    {
        record->texture = api->GenTexture();
        record->dimension = rs->dim;
    }
    return record->texture;
}

void InitRenderSurfaceGLES(ApiGLES* api, RenderSurfaceGLES& rs, gl::TextureSrgbDecode srgbDecode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLESTexture* record = FindTexture(rs.textureID);
    BindOnUnitZero(record ? record->texture : 0, rs.dim);
    if (!record || record->texture == 0)
    {
        if (rs.colorBuffer == 0)
            rs.colorBuffer = api->CreateRenderbuffer(rs.samples, rs.format, rs.width, rs.height);
        if (caps.hasRenderTargetStencil && !caps.gles.hasPackedDepthStencil && gl::IsFormatDepthStencil(rs.format) &&
            rs.stencilBuffer == 0)
            rs.stencilBuffer = api->CreateRenderbuffer(rs.samples, kTexFormatStencil8, rs.width, rs.height);
        return;
    }
    // Textures supplied by a VR device are not available on this platform (flag 0x400).
    const int mipCount = (rs.flags & kSurfaceHasMipMaps) ? CalculateMipMapCount3D(rs.width, rs.height, std::max(rs.depth, 1)) : 1;
    api->CreateTexture(record->texture, rs.dim, rs.format, mipCount, std::max(rs.depth, 1), rs.width, rs.height,
                       std::max(rs.depth, 1));
    if (rs.dim == kTexDim2D)
        api->TextureSampler(record->texture, rs.dim, /* bilinear */ 1, /* clamp */ 1, 0, 0.0f, false, 2, srgbDecode);
}

void CreateColorRenderSurface(ApiGLES* api, RenderSurfaceGLES* rs, gl::TexFormat format)
{
    rs->format = format;
    rs->samples = std::min(rs->samples, std::max(GetGraphicsCaps().gles.maxSamples, 1));
    EnsureTextureCreated(api, rs);
    if (!IsPlaceholderSurface(rs))
        InitRenderSurfaceGLES(api, *rs, gl::kTextureSrgbDecodeKeep);
}

void CreateDepthRenderSurface(ApiGLES* api, RenderSurfaceGLES* rs, gl::TexFormat format)
{
    CreateColorRenderSurface(api, rs, format);
    const GLuint texture = GetTextureName(rs->textureID);
    if (texture == 0 || rs->colorBuffer != 0 || !(rs->flags & kSurfaceShadowMap))
        return;
    if (rs->samples > 1 && !GetGraphicsCaps().gles.hasTextureMultisample)
        return;
    BindOnUnitZero(texture, rs->dim);
    const GLenum target = api->translate->GetTextureTarget(rs->dim);
    api->glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    api->glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

RenderSurfaceBase* CreateDummySurface(bool color, const RenderSurfaceDesc& desc)
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (!device)
        return nullptr;
    RenderSurfaceBase* s = device->AllocRenderSurface(color);
    FillPlaceholder(s, color, desc);
    return s;
}

bool IsDummySurface(const RenderSurfaceBase* surface) { return surface && (surface->flags & kSurfacePlaceholder); }

TextureID TextureIDFromSurface(RenderSurfaceGLES* rs, GLuint glTexture)
{
    TextureID id = rs ? rs->textureID : 0;
    if (glTexture != 0 && id == 0)
        if (GfxDevice* device = GetUncheckedRealGfxDevice())
            id = device->CreateTextureID();
    if (id == 0)
        return 0;
    if (GLESTexture* record = FindOrCreateTexture(id))
    {
        if (record->texture == 0 && glTexture != 0)
            record->dimension = kTexDim2D;
        record->texture = glTexture;
    }
    return id;
}

RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES* api, RenderSurfaceGLES* rs, RenderSurfaceType type,
                                             TextureDimension dim, TextureID tex, GLuint renderbuffer,
                                             gl::TexFormat format, unsigned flags, const RenderSurfaceDesc& desc)
{
    const bool color = type == kRenderSurfaceColor;
    if (!rs)
    {
        GfxDevice* device = GetUncheckedRealGfxDevice();
        if (!device)
            return nullptr;
        rs = static_cast<RenderSurfaceGLES*>(device->AllocRenderSurface(color));
    }
    if (flags & kSurfacePlaceholder)
    {
        FillPlaceholder(rs, color, desc);
        rs->colorBuffer = rs->stencilBuffer = 0;
        rs->format = gl::kTexFormatNone;
        return rs;
    }
    rs->textureID = tex;
    rs->flags = flags;
    rs->dim = dim;
    rs->width = desc.width;
    rs->height = desc.height;
    rs->depth = desc.depth;
    rs->samples = std::clamp(desc.samples, 1, std::max(GetGraphicsCaps().gles.maxSamples, 1));
    rs->colorSurface = color;
    rs->backBuffer = desc.backBuffer;
    rs->colorBuffer = renderbuffer;
    rs->format = format;
    rs->stencilBuffer = 0;
    EnsureTextureCreated(api, rs);
    return rs;
}

RenderSurfaceGLES* CreateUpdateRenderSurfaceFromGL(ApiGLES* api, RenderSurfaceGLES* rs, RenderSurfaceType type,
                                                   TextureDimension dim, TextureID tex, GLuint renderbuffer,
                                                   GLenum internalFormat, unsigned flags,
                                                   const RenderSurfaceDesc& desc)
{
    // Without a device (no translation yet) the format stays unknown.
    gl::TexFormat format = api && api->translate ? api->translate->GetFormatGLES(internalFormat) : gl::kTexFormatNone;
    if (format < 0)
        format = gl::kTexFormatNone;
    return CreateUpdateRenderSurface(api, rs, type, dim, tex, renderbuffer, format, flags, desc);
}
}
