#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ContextGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
std::map<TextureID, gles::SparseTextureInfoGLES> s_SparseTexturesGLES;

void BindUnitZero(GLuint name, TextureDimension dim)
{
    if (g_DeviceStateGLES)
        gles::SetTexture(*g_DeviceStateGLES, name, dim, 0, kSamplerNone);
}

// Converts d slices of one level between two uncompressed formats.
void ConvertUncompressedMipLevel(const uint8_t* src, uint8_t* dst, int w, int h, int d, TextureFormat in,
                                 TextureFormat out)
{
    const int inRow = GetRowBytesFromWidthAndFormat(w, in), outRow = GetRowBytesFromWidthAndFormat(w, out);
    for (int slice = 0; slice < d; ++slice)
    {
        ImageReference source(w, h, inRow, in, const_cast<uint8_t*>(src));
        ImageReference dest(w, h, outRow, out, dst);
        dest.BlitImage(source);
        src += (size_t)inRow * h;
        dst += (size_t)outRow * h;
    }
}

void SwapPixelBytes(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i, pixels += 4)
    {
        std::swap(pixels[0], pixels[3]);
        std::swap(pixels[1], pixels[2]);
    }
}
}

namespace gles
{
TextureFormat UploadFormat(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (NeedToDecompressTextureFormat(format))
        return kTexFormatRGBA32;
    switch (format)
    {
    case kTexFormatAlpha8:
        return !caps.gles.isNotDesktopGL && caps.gles.bgraTextureSupport != 2 ? kTexFormatRGBA32 : kTexFormatAlpha8;
    case kTexFormatARGB4444:
        return kTexFormatRGBA4444;
    case kTexFormatARGB32:
        return kTexFormatRGBA32;
    case kTexFormatARGBFloat:
        if (caps.supportsTextureFormat[kTexFormatARGBFloat])
            return kTexFormatARGBFloat;
        return caps.supportsTextureFormat[kTexFormatRGBAFloat] ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    case kTexFormatBGR24:
        return kTexFormatRGB24;
    case kTexFormatBGRA32:
        return caps.supportsTextureFormat[kTexFormatBGRA32] ? kTexFormatBGRA32 : kTexFormatRGBA32;
    default:
        return format;
    }
}

size_t TextureDataSize(TextureFormat format, int width, int height, int depth, int mipCount)
{
    if (width < 1 || height < 1 || depth < 1)
        return 0;
    size_t total = 0;
    for (int j = 0; j < std::max(mipCount, 1); ++j)
    {
        const int w = std::max(width >> j, 1), h = std::max(height >> j, 1), d = std::max(depth >> j, 1);
        total += (size_t)d * (size_t)CalculateImageSize(w, h, format);
    }
    return total;
}

int UploadTexture(ApiGLES* api, GLuint name, TextureDimension dim, TextureFormat format, const void* data,
                  int faceDataSize, int width, int height, int depth, int mipCount, unsigned, TextureColorSpace colorSpace,
                  TextureUsageMode)
{
    const TranslateGLES& translate = *api->translate;
    const gl::FormatDesc& desc = translate.GetFormatDesc(format, colorSpace);
    BindUnitZero(name, dim);

    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (g.bgraTextureSupport == 2 && (format == 1 || format == 8 || format == 9 || format == 14))
        api->TextureSwizzle(name, dim, (gl::TextureSwizzleFunc)desc.swizzle);

    const bool decompress = NeedToDecompressTextureFormat(format);
    const TextureFormat upload = UploadFormat(format);
    const gl::TexFormat glFormat = translate.GetFormat(upload, colorSpace);
    if (decompress)
        PrintWarningAboutDecompressingTexture(format);

    const bool immutable = (translate.GetFormatDesc(glFormat).flags & gl::kFormatImmutable) != 0;
    if (immutable)
        mipCount = api->CreateTexture(name, dim, glFormat, mipCount, std::max(depth, 1), width, height, depth);

    uint8_t* scratch = nullptr;
    if (upload != format || decompress)
    {
        const int m = GetMinimumTextureMipSizeForFormat(upload);
        const size_t bytes =
            (size_t)std::max(depth, 1) * CalculateImageSize(std::max(width, m), std::max(height, m), upload);
        scratch = (uint8_t*)KORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
    }

    int total = 0;
    const int faces = dim == kTexDimCUBE ? 6 : 1;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* source = (const uint8_t*)data + (size_t)face * (dim == kTexDimCUBE ? faceDataSize : 0);
        // Bytes held from the current level on (a cube face: its own chain): a decode never reads
        // past them, and edge blocks that the size rule leaves out of the last level decode from zeros.
        size_t chainLeft = dim != kTexDimCUBE && faceDataSize > 0
                               ? (size_t)faceDataSize
                               : TextureDataSize(format, width, height, depth, mipCount);
        int w = width, h = height, d = std::max(depth, 1);
        for (int j = 0; j < std::max(mipCount, 1); ++j)
        {
            const int sourceBytes = d * CalculateImageSize(w, h, format);
            const uint8_t* pixels = source;
            int pixelBytes = sourceBytes;
            if (decompress)
            {
                // Formats without a decoder upload as transparent black.
                if (!DecompressNativeTextureFormatChecked(format, w, h, source, chainLeft, w, h, scratch))
                    std::memset(scratch, 0, (size_t)CalculateImageSize(w, h, upload));
                if (format == kTexFormatDXT3 || format == kTexFormatDXT5)
                    SwapPixelBytes(scratch, (size_t)w * h);
                pixels = scratch;
                pixelBytes = CalculateImageSize(w, h, upload);
            }
            else if (upload != format)
            {
                ConvertUncompressedMipLevel(source, scratch, w, h, d, format, upload);
                pixels = scratch;
                pixelBytes = d * CalculateImageSize(w, h, upload);
            }
            const int cubeFace = dim == kTexDimCUBE ? face : -1;
            if (immutable)
                api->TextureSubImage(name, dim, cubeFace, glFormat, j, 0, 0, 0, w, h, d, pixelBytes, pixels);
            else
                api->TextureImage(name, dim, cubeFace, glFormat, j, w, h, d, pixelBytes, pixels);
            total += pixelBytes;
            source += sourceBytes;
            chainLeft -= std::min(chainLeft, (size_t)sourceBytes);
            w = std::max(w >> 1, 1);
            h = std::max(h >> 1, 1);
            if (dim == kTexDim3D)
                d = std::max(d >> 1, 1);
        }
    }
    if (scratch)
        KORVO_FREE(kMemTempAlloc, scratch);
    return total;
}

void UploadTexture2DSubData(ApiGLES* api, GLuint name, TextureFormat format, const void* data, int mip, int x, int y,
                            int width, int height, TextureColorSpace colorSpace)
{
    BindUnitZero(name, kTexDim2D);
    const TextureFormat upload = UploadFormat(format);
    const int bytes = CalculateImageSize(width, height, format);
    if (upload == format)
    {
        api->TextureSubImage(name, kTexDim2D, -1, api->translate->GetFormat(format, colorSpace), mip, x, y, 0, width,
                             height, 1, bytes, data);
        return;
    }
    const int m = GetMinimumTextureMipSizeForFormat(upload);
    const int scratchBytes = CalculateImageSize(std::max(width, m), std::max(height, m), upload);
    uint8_t* scratch = (uint8_t*)KORVO_MALLOC_ALIGNED(kMemTempAlloc, scratchBytes, 16);
    if (NeedToDecompressTextureFormat(format))
    {
        PrintWarningAboutDecompressingTexture(format);
        if (!DecompressNativeTextureFormatChecked(format, width, height, (const uint8_t*)data, (size_t)bytes, width,
                                                  height, scratch))
            std::memset(scratch, 0, (size_t)CalculateImageSize(width, height, upload));
        if (format == kTexFormatDXT3 || format == kTexFormatDXT5)
            SwapPixelBytes(scratch, (size_t)width * height);
    }
    else
        ConvertUncompressedMipLevel((const uint8_t*)data, scratch, width, height, 1, format, upload);
    api->TextureSubImage(name, kTexDim2D, -1, api->translate->GetFormat(upload, colorSpace), mip, x, y, 0, width,
                         height, 1, CalculateImageSize(width, height, upload), scratch);
    KORVO_FREE(kMemTempAlloc, scratch);
}

// [SECTION] Sparse textures
std::pair<int, int> CreateSparseTextureGLES(ApiGLES* api, TextureID texture, int width, int height,
                                            gl::TexFormat format, int mipCount)
{
    s_SparseTexturesGLES.erase(texture);
    GLESTexture* record = FindOrCreateTexture(texture);
    if (!record || !api->glGetInternalformativ || !api->glTexPageCommitment)
        return {1, 1};
    const gl::FormatDesc& desc = api->translate->GetFormatDesc(format);
    GLint pageX = 0, pageY = 0;
    api->glGetInternalformativ(GL_TEXTURE_2D, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &pageX);
    api->glGetInternalformativ(GL_TEXTURE_2D, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &pageY);
    const GLuint name = api->CreateSparseTexture(kTexDim2D, format, mipCount, width, height);
    if (name == 0)
        return {1, 1};
    if (record->texture != 0 && record->texture != name)
        api->DeleteTexture(record->texture);
    record->texture = name;
    record->dimension = kTexDim2D;
    BindUnitZero(name, kTexDim2D);
    GLint sparseLevels = 0;
    api->glGetTexParameteriv(GL_TEXTURE_2D, GL_NUM_SPARSE_LEVELS_ARB, &sparseLevels);
    SparseTextureInfoGLES info;
    info.width = width;
    info.height = height;
    info.tileWidth = pageX;
    info.tileHeight = pageY;
    info.sparseLevels = sparseLevels;
    info.format = format;
    s_SparseTexturesGLES[texture] = info;
    return {pageX, pageY};
}

void UploadSparseTextureTileGLES(ApiGLES* api, TextureID texture, int tileX, int tileY, int mip,
                                 const unsigned char* data)
{
    auto it = s_SparseTexturesGLES.find(texture);
    if (it == s_SparseTexturesGLES.end() || mip < 0 || tileX < 0 || tileY < 0)
        return;
    const SparseTextureInfoGLES& info = it->second;
    GLESTexture* record = FindOrCreateTexture(texture);
    if (!record)
        return;
    if (record->texture == 0)
    {
        record->texture = api->GenTexture();
        record->dimension = kTexDim2D;
    }
    BindUnitZero(record->texture, kTexDim2D);
    const int x = tileX * info.tileWidth, y = tileY * info.tileHeight;
    const int levelW = std::max(info.width >> mip, 1), levelH = std::max(info.height >> mip, 1);
    if (x >= levelW || y >= levelH)
        return;
    if (mip < info.sparseLevels)
        api->CommitSparseTexturePages(record->texture, kTexDim2D, mip, x, y, info.tileWidth, info.tileHeight,
                                      data != nullptr);
    if (!data)
        return;
    api->TextureSubImage(record->texture, kTexDim2D, -1, info.format, mip, x, y, 0,
                         std::min(info.tileWidth, levelW), std::min(info.tileHeight, levelH), 1, 0, data);
}

void DeleteSparseTextureGLES(TextureID texture) { s_SparseTexturesGLES.erase(texture); }

const SparseTextureInfoGLES* FindSparseTextureGLES(TextureID texture)
{
    auto it = s_SparseTexturesGLES.find(texture);
    return it == s_SparseTexturesGLES.end() ? nullptr : &it->second;
}

void DestroySparseTexturesGLES() { s_SparseTexturesGLES.clear(); }
}
