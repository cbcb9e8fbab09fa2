#include "Runtime/Graphics/Texture2DData.h"

#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <algorithm>
#include <utility>

namespace
{
const int kMaxTexture2DSize = 16384;

bool SizeInRange(int width, int height)
{
    return unsigned(width) <= unsigned(kMaxTexture2DSize) && unsigned(height) <= unsigned(kMaxTexture2DSize);
}
} // namespace

Texture2DInitResult CalculateTexture2DInitSize(int width, int height, TextureFormat format, int flags,
                                               int imageCount, int mipCount, Texture2DInitSize& out)
{
    if (!SizeInRange(width, height))
        return kTexInitBadSize;
    if (!IsValidTextureFormat(format))
        return kTexInitBadFormat;
    const bool mipmaps = (flags & kTexInitMipmaps) != 0;
    if (mipCount == -1)
    {
        if (mipmaps)
        {
            out.mipCount = CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, format),
                                                  GetNextAllowedTextureSize(height, true, format), 1);
            out.imageSize = CalculateImageMipMapSize(width, height, format);
        }
        else
        {
            out.mipCount = 1;
            out.imageSize = CalculateImageSize(width, height, format);
        }
    }
    else
    {
        out.mipCount = mipCount;
        out.imageSize = mipmaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    }
    const uint64_t total = uint64_t(uint32_t(std::max(imageCount, 0))) * uint64_t(uint32_t(std::max(out.imageSize, 0)));
    if (imageCount < 0 || out.imageSize < 0 || total + uint64_t(std::max(GetBytesForOnePixel(format), 0)) > 0x7FFFFFFFull)
        return kTexInitOverflow;
    return kTexInitOK;
}

int ClampTexture2DMipCount(int requested, int glWidth, int glHeight)
{
    return requested >= 1 && requested <= CalculateMipMapCount3D(glWidth, glHeight, 1) ? requested : 1;
}

const char* CheckLoadedTexture2DImage(int width, int height, TextureFormat format, int mipCount,
                                      int completeImageSize, int imageCount, uint64_t imageBytes,
                                      uint64_t heldBytes)
{
    if (!SizeInRange(width, height))
        return "width or height out of range";
    if (!IsValidTextureFormat(format))
        return "invalid texture format";
    if (imageCount < 0)
        return "negative image count";
    const int levels = std::max(mipCount, 1);
    if (levels > CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, format),
                                        GetNextAllowedTextureSize(height, true, format), 1))
        return "mip count larger than the chain";
    const int64_t chain = CalculateMipMapOffset(width, height, format, levels);
    if (int64_t(completeImageSize) != chain)
        return "image size does not match width, height, format and mip count";
    if (imageBytes != 0 && imageBytes != uint64_t(uint32_t(completeImageSize)) * uint64_t(uint32_t(imageCount)))
        return "image data size does not match image size and image count";
    const uint64_t claimed = uint64_t(uint32_t(completeImageSize)) * uint64_t(uint32_t(imageCount));
    if (claimed > 0x7FFFFFFFull)
        return "image data too large";
    if (claimed > heldBytes)
        return "image size and image count need more bytes than the stream holds";
    return nullptr;
}

void SwapTexturePixelsAfterRead(TextureFormat format, uint8_t* data, size_t size)
{
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
    {
        for (size_t i = 0; i + 1 < size; i += 2)
            std::swap(data[i], data[i + 1]);
    }
    else if (format == kTexFormatARGBFloat)
    {
        for (size_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
    }
}

void UnshareTextureData(SharedTextureData*& data)
{
    if (data == nullptr || data->GetRefCount() == 1)
        return;
    SharedTextureData* copy = KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, *data);
    data->Release(kMemTexture);
    data = copy;
}
