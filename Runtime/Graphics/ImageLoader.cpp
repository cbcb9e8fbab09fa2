#include "Runtime/Graphics/ImageLoader.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

#include <squish.h>

#include <cstring>

#define W 255, 255, 255
#define R 255, 0, 0
// A red question mark on white; the first stored row is the bottom of the picture.
const uint8_t kDummyErrorImage[192] = {
    W, W, W, R, R, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, W, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, R, R, W, W, //
    W, R, R, W, W, R, R, W, //
    W, R, R, W, W, R, R, W, //
    W, W, R, R, R, R, W, W, //
};
#undef W
#undef R

namespace
{
const int kDummyErrorImageSize = 8;

// Gives the texture the decoded size and format unless it already has both with its pixels; the
// writable level 0 of image 0 is the decode target.
bool InitializeTextureImageLoad(Texture2D& texture, TextureFormat format, int width, int height,
                                ImageReference& image)
{
    const bool hasMips = texture.HasMipMap();
    const SharedTextureData* data = texture.GetTextureData();
    const bool keep = texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
                      texture.GetDataFormat() == format && data != nullptr && data->HasData();
    if (!keep &&
        !texture.InitTexture(width, height, format, kTexInitUninitialized | (hasMips ? kTexInitMipmaps : 0), 1, -1, 0))
        return false;
    return texture.GetWriteImageReference(&image, 0, 0) && image.GetWidth() == width && image.GetHeight() == height;
}

template <class Decoder>
bool LoadImageIntoTextureImpl(Texture2D& texture, const uint8_t* bytes, size_t size, TextureFormat format)
{
    Decoder decoder;
    decoder.SetData(bytes, size);
    // A file whose header does not read leaves the texture alone.
    if (decoder.HasError())
        return false;
    ImageReference image;
    if (!InitializeTextureImageLoad(texture, format, decoder.GetWidth(), decoder.GetHeight(), image))
        return false;
    // The file's first row is the picture's top, the last stored row.
    decoder.DecodePixels(image.GetImageData(), image.GetRowBytes(), true, image.GetFormat());
    return !decoder.HasError();
}

// Decodes into an RGBA32 side buffer (the whole chain when the texture has mipmaps, built from the
// decoded level) and compresses each level into the texture, initialised to the compressed format.
template <class Decoder>
bool LoadImageIntoCompressedTexture(Texture2D& texture, const uint8_t* bytes, size_t size, TextureFormat format)
{
    Decoder decoder;
    decoder.SetData(bytes, size);
    if (decoder.HasError())
        return false;
    const int width = decoder.GetWidth(), height = decoder.GetHeight();
    const bool hasMips = texture.HasMipMap();
    if (!texture.InitTexture(width, height, format, kTexInitUninitialized | (hasMips ? kTexInitMipmaps : 0), 1, -1, 0))
        return false;
    uint8_t* blocks = texture.GetWriteRawImageData();
    if (blocks == nullptr)
        return false;
    const int levels = std::min(texture.CountDataMipmaps(), CalculateMipMapCount3D(width, height, 1));
    // The side buffer is held to what one array holds.
    uint64_t sideBytes = 0;
    for (int level = 0; level < levels; ++level)
        sideBytes += uint64_t(std::max(1, width >> level)) * uint64_t(std::max(1, height >> level)) * 4;
    if (sideBytes > uint64_t(INT32_MAX))
        return false;
    dynamic_array<uint8_t> side(kMemTempAlloc);
    side.resize_uninitialized(size_t(sideBytes));
    // The file's first row is the picture's top, the last stored row.
    decoder.DecodePixels(side.data(), width * 4, true, kTexFormatRGBA32);
    if (decoder.HasError())
        return false;
    // DXT1 is opaque here: alpha below 128 would make black see-through texels.
    if (format == kTexFormatDXT1)
        for (size_t alpha = 3; alpha < size_t(width) * size_t(height) * 4; alpha += 4)
            side[alpha] = 255;
    if (levels > 1)
        CreateMipMap(side.data(), width, height, 1, kTexFormatRGBA32);
    size_t sideOffset = 0;
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        CompressRGBA32ToDXT(side.data() + sideOffset, w, h, format,
                            blocks + CalculateMipMapOffset(width, height, format, level));
        sideOffset += size_t(w) * size_t(h) * 4;
    }
    return true;
}

bool SetDummyErrorImage(Texture2D& texture)
{
    if (!texture.InitTexture(kDummyErrorImageSize, kDummyErrorImageSize, kTexFormatRGB24, 0, 1, -1, 0))
        return false;
    texture.UnshareTextureData();
    ImageReference image;
    if (!texture.GetWriteImageReference(&image, 0, 0))
        return false;
    const int rowBytes = kDummyErrorImageSize * 3;
    for (int row = 0; row < kDummyErrorImageSize; ++row)
        std::memcpy(image.GetRowPtr(row), kDummyErrorImage + row * rowBytes, size_t(rowBytes));
    return true;
}

bool EncodeTextureImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& bytes)
{
    return ConvertImageToPNGBuffer(image, bytes);
}
} // namespace

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, int compression,
                                 bool markNonReadable)
{
    const bool compress = compression != 0 && GetGraphicsCaps().hasS3TCCompression;
    const TextureFormat compressed = texture.GetDataFormat() == kTexFormatDXT1 ? kTexFormatDXT1 : kTexFormatDXT5;
    texture.UnshareTextureData();
    bool loaded = false;
    if (bytes != nullptr && size > 0)
    {
        if (bytes[0] == 0xFF)
            loaded = compress ? LoadImageIntoCompressedTexture<JpegDecoder>(texture, bytes, size, compressed)
                              : LoadImageIntoTextureImpl<JpegDecoder>(texture, bytes, size, kTexFormatRGB24);
        if (!loaded && bytes[0] == 0x89)
            loaded = compress ? LoadImageIntoCompressedTexture<PngDecoder>(texture, bytes, size, compressed)
                              : LoadImageIntoTextureImpl<PngDecoder>(texture, bytes, size, kTexFormatARGB32);
    }
    if (!loaded && !SetDummyErrorImage(texture))
        return false;
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    // A compressed chain was built before compressing.
    if (IsCompressedTextureFormat(texture.GetDataFormat()))
        texture.UpdateImageDataDontTouchMipmap();
    else
        texture.UpdateImageData();
    return loaded;
}

bool CompressRGBA32ToDXT(const uint8_t* rgba, int width, int height, TextureFormat format, uint8_t* blocks)
{
    if (rgba == nullptr || blocks == nullptr || width < 1 || height < 1)
        return false;
    if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
        return false;
    // The library's cluster fit: its range fit is ten times faster but gives some two-colour blocks
    // a single colour.
    const int flags = (format == kTexFormatDXT1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourClusterFit;
    squish::CompressImage(rgba, width, height, width * 4, blocks, flags);
    return true;
}

void InstallTexturePNGEncoder() { Texture2D::SetPNGEncoder(&EncodeTextureImageToPNG); }
