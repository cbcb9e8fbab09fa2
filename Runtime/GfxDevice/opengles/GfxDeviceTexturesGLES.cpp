// The device's texture uploads and pixel read-back entry points.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
// Texture data from asset files may be shorter than its declared size and levels.
bool CheckUploadSize(const char* what, int dataSize, size_t needed)
{
    if (needed != 0 && dataSize >= 0 && (size_t)dataSize >= needed)
        return true;
    WarningString(Format("%s: texture data of %d bytes is smaller than the %zu its size and levels need", what,
                         dataSize, needed));
    return false;
}
}

GLESTexture* GfxDeviceGLES::PrepareUpload(TextureID texture, TextureDimension dim)
{
    GLESTexture* record = gles::FindOrCreateTexture(texture);
    if (!record)
        return nullptr;
    if (record->texture == 0)
    {
        record->texture = m_Api.GenTexture();
        record->dimension = dim;
    }
    // An upload over what a shader wrote waits for the write.
    m_State.barriers.Require(record->imageStoreSerial, gl::kBarrierTextureUpdate);
    return record;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data, int dataSize,
                                    int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags,
                                    TextureUsageMode usage, TextureColorSpace colorSpace)
{
    if (!data || !CheckUploadSize("UploadTexture2D", dataSize, gles::TextureDataSize(format, width, height, 1, mipCount)))
        return;
    if (GLESTexture* record = PrepareUpload(texture, dim))
        gles::UploadTexture(&m_Api, record->texture, kTexDim2D, format, data, dataSize, width, height, 1, mipCount,
                            uploadFlags, colorSpace, usage);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const unsigned char* data, int dataSize, int mipLevel,
                                           int x, int y, int width, int height, TextureFormat format,
                                           TextureColorSpace colorSpace)
{
    if (!data || x < 0 || y < 0 || width < 1 || height < 1 || mipLevel < 0)
    {
        WarningString("UploadTextureSubData2D: the rectangle is empty or outside the texture");
        return;
    }
    if (!CheckUploadSize("UploadTextureSubData2D", dataSize, (size_t)CalculateImageSize(width, height, format)))
        return;
    if (GLESTexture* record = PrepareUpload(texture, kTexDim2D))
        gles::UploadTexture2DSubData(&m_Api, record->texture, format, data, mipLevel, x, y, width, height, colorSpace);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const unsigned char* data, int dataSize, int faceDataSize,
                                      int size, TextureFormat format, int mipCount, unsigned uploadFlags,
                                      TextureColorSpace colorSpace)
{
    const size_t face = gles::TextureDataSize(format, size, size, 1, mipCount);
    if (!data || faceDataSize < 0 || (size_t)faceDataSize < face)
    {
        WarningString("UploadTextureCube: the face data is smaller than its size and levels need");
        return;
    }
    if (!CheckUploadSize("UploadTextureCube", dataSize, (size_t)faceDataSize * 5 + face))
        return;
    if (GLESTexture* record = PrepareUpload(texture, kTexDimCUBE))
        gles::UploadTexture(&m_Api, record->texture, kTexDimCUBE, format, data, faceDataSize, size, size, 1, mipCount,
                            uploadFlags, colorSpace, 0);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const unsigned char* data, int dataSize, int width, int height,
                                    int depth, TextureFormat format, int mipCount, unsigned uploadFlags)
{
    if (!data || !CheckUploadSize("UploadTexture3D", dataSize, gles::TextureDataSize(format, width, height, depth, mipCount)))
        return;
    if (GLESTexture* record = PrepareUpload(texture, kTexDim3D))
        gles::UploadTexture(&m_Api, record->texture, kTexDim3D, format, data, dataSize, width, height, depth, mipCount,
                            uploadFlags, 0, 0);
}

std::pair<int, int> GfxDeviceGLES::CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                       int mipCount, TextureColorSpace colorSpace)
{
    return gles::CreateSparseTextureGLES(&m_Api, texture, width, height, m_Api.translate->GetFormat(format, colorSpace),
                                         mipCount);
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip,
                                            const unsigned char* data, int dataSize, int)
{
    if (data)
        if (const gles::SparseTextureInfoGLES* info = gles::FindSparseTextureGLES(texture))
        {
            const gl::FormatDesc& desc = m_Api.translate->GetFormatDesc(info->format);
            const size_t needed = (size_t)info->tileWidth * info->tileHeight * std::max<uint32_t>(desc.bytes, 1);
            if (!(desc.flags & gl::kFormatCompressed) && !CheckUploadSize("UploadSparseTextureTile", dataSize, needed))
                return;
        }
    gles::UploadSparseTextureTileGLES(&m_Api, texture, tileX, tileY, mip, data);
}

// [SECTION] Read-back
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depth)
{
    if (!depth.IsValid())
        return;
    if (const GLESTexture* record = gles::FindTexture(depth.object->textureID))
        m_State.barriers.MemoryBarrierImmediate(record->imageStoreSerial, gl::kBarrierFramebuffer);
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.Prepare();
    framebuffer.ReadbackDepthIntoRenderTexture(static_cast<RenderSurfaceGLES*>(depth.object));
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, unsigned char* rgba)
{
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.Prepare();
    if (!rgba || width < 1 || height < 1)
        return false;
    m_Api.BindFramebuffer(gl::kReadFramebuffer, m_Api.GetFramebufferBinding(gl::kDrawFramebuffer));
    m_Api.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                  int destY)
{
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.Prepare();
    return framebuffer.ReadbackImage(image, left, bottom, width, height, destX, destY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle destination, int x, int y,
                                          int width, int height)
{
    if (!destination.IsValid() || destination.object->backBuffer)
        return;
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.Prepare();
    framebuffer.GrabIntoRenderTexture(static_cast<RenderSurfaceGLES*>(destination.object), x, y, width, height);
}
