#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"

#include "Platform/ASTCCodec/ASTCCodec.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool DecompressASTC(const uint8_t* source, int width, int height, int destPitch, int destHeight, uint8_t* dest,
                    int blockWidth, int blockHeight)
{
    if (width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0)
        return false;
    const size_t blocks = size_t((width + blockWidth - 1) / blockWidth) * size_t((height + blockHeight - 1) / blockHeight);
    return ASTCCodec::Decompress(source, blocks * 16, width, height, blockWidth, blockHeight, destPitch, destHeight,
                                 dest);
}

size_t GetDecompressionSourceSize(TextureFormat format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (IsPVRTCTextureFormat(format))
    {
        const int blockW = format <= kTexFormatPVRTC2RGBA ? 8 : 4;
        return size_t(std::max(2, width / blockW)) * size_t(std::max(2, height / 4)) * 8;
    }
    const size_t blocks4x4 = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    if (format == kTexFormatETC1RGB || format == kTexFormatETC2RGB || format == kTexFormatETC2RGBA1)
        return blocks4x4 * 8;
    if (format == kTexFormatETC2RGBA8)
        return blocks4x4 * 16;
    if (const int n = GetASTCBlockSize(format))
        return size_t((width + n - 1) / n) * size_t((height + n - 1) / n) * 16;
    return 0;
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source, int destWidth,
                                   int destHeight, uint8_t* dest)
{
    if (width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
        return false;
    switch (format)
    {
    case kTexFormatPVRTC2RGB:
    case kTexFormatPVRTC2RGBA:
        DecompressPVRTC(dest, source, width, height, destWidth, destHeight, 2);
        return true;
    case kTexFormatPVRTC4RGB:
    case kTexFormatPVRTC4RGBA:
        DecompressPVRTC(dest, source, width, height, destWidth, destHeight, 4);
        return true;
    case kTexFormatETC1RGB:
    case kTexFormatETC2RGB:
        DecompressETC2_RGB8(dest, source, width, height, destWidth, destHeight);
        return true;
    case kTexFormatETC2RGBA1:
        DecompressETC2_RGB8_A1(dest, source, width, height, destWidth, destHeight);
        return true;
    case kTexFormatETC2RGBA8:
        DecompressETC2_RGBA8(dest, source, width, height, destWidth, destHeight);
        return true;
    default:
        break;
    }
    if (const int n = GetASTCBlockSize(format))
        return DecompressASTC(source, width, height, destWidth, destHeight, dest, n, n);
    return false;
}

bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int /*mipLevel*/,
                                               const uint8_t* source, int destWidth, int destHeight, uint8_t* dest)
{
    return DecompressNativeTextureFormat(format, width, height, source, destWidth, destHeight, dest);
}

bool DecompressNativeTextureFormatChecked(TextureFormat format, int width, int height, const uint8_t* source,
                                          size_t sourceSize, int destWidth, int destHeight, uint8_t* dest)
{
    if (width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0 || !source || !dest)
        return false;
    const size_t needed = GetDecompressionSourceSize(format, width, height);
    if (needed == 0 || sourceSize < size_t(CalculateImageSize(width, height, format)))
        return false;
    if (sourceSize >= needed)
        return DecompressNativeTextureFormat(format, width, height, source, destWidth, destHeight, dest);
    // The image size rule counts fewer bytes than whole edge blocks (ETC sizes not a multiple of 4):
    // the missing tail decodes from zeros.
    std::vector<uint8_t> padded(needed, 0);
    std::memcpy(padded.data(), source, sourceSize);
    return DecompressNativeTextureFormat(format, width, height, padded.data(), destWidth, destHeight, dest);
}
