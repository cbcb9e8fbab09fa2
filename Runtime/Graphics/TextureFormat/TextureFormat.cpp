#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <climits>

namespace
{
const int kTexFormatBytes[kTexFormatTableCount] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2,  // 0-9
    0, 0, 0, 2, 4, 2, 4, 8, 4, 8,   // 10-19
    16, 2, 0, 12, 0, 0, 0, 0, 0, 0, // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 30-39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 40-49
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 50-59
    0, 0,                           // 60-61
};

bool InRange(TextureFormat f, int lo, int hi) { return f >= lo && f <= hi; }

int SaturateToInt(int64_t v) { return v > INT_MAX ? INT_MAX : int(v); }

int64_t ImageSize64(int64_t w, int64_t h, TextureFormat format)
{
    if (w < 1 || h < 1)
        return 0;
    const int64_t bw = (w + 3) / 4, bh = (h + 3) / 4;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATCRGB:
        return bw * bh * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATCRGBA:
        return bw * bh * 16;
    case kTexFormatPVRTC2RGB:
    case kTexFormatPVRTC2RGBA:
        return (std::max<int64_t>(w, 16) * 2 * std::max<int64_t>(h, 8) + 7) / 8;
    case kTexFormatPVRTC4RGB:
    case kTexFormatPVRTC4RGBA:
        return (std::max<int64_t>(w, 8) * 4 * std::max<int64_t>(h, 8) + 7) / 8;
    case kTexFormatETC1RGB:
    case kTexFormatEACR:
    case kTexFormatEACRSigned:
    case kTexFormatETC2RGB:
    case kTexFormatETC2RGBA1:
        return (std::max<int64_t>(w, 4) * 4 * std::max<int64_t>(h, 4) + 7) / 8;
    case kTexFormatEACRG:
    case kTexFormatEACRGSigned:
    case kTexFormatETC2RGBA8:
        return (std::max<int64_t>(w, 4) * 8 * std::max<int64_t>(h, 4) + 7) / 8;
    case kTexFormatUnnamed21:
        return w * h * 2;
    default:
        break;
    }
    if (const int n = GetASTCBlockSize(format))
        return ((w + n - 1) / n) * ((h + n - 1) / n) * 16;
    return w * h * GetBytesFromTextureFormat(format);
}

int NextPowerOfTwo(int v)
{
    if (v <= 1)
        return 1;
    if (v > (1 << 30))
        return v;
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

int NextMultiple(int v, int multiple)
{
    if (multiple <= 1)
        return v;
    return v > INT_MAX - (multiple - 1) ? v : (v + multiple - 1) / multiple * multiple;
}

using Ch = TextureFormatInfo::Channel;
constexpr Ch kNone{0, 0, 0};
constexpr uint32_t kI = TextureFormatInfo::kInteger, kF32 = TextureFormatInfo::kFloat32,
                   kF16 = TextureFormatInfo::kFloat16;

// kind, bytes, 0, 0, alpha, red, green, blue
const TextureFormatInfo kInfoA8{kI, 1, 0, 0, {8, 0, 0xff}, kNone, kNone, kNone};
const TextureFormatInfo kInfoRGB565{kI, 2, 0, 0, kNone, {5, 11, 0xf800}, {6, 5, 0x7e0}, {5, 0, 0x1f}};
const TextureFormatInfo kInfoRGBA4444{kI, 2, 0, 0, {4, 0, 0xf}, {4, 12, 0xf000}, {4, 8, 0xf00}, {4, 4, 0xf0}};
const TextureFormatInfo kInfoARGB4444{kI, 2, 0, 0, {4, 12, 0xf000}, {4, 8, 0xf00}, {4, 4, 0xf0}, {4, 0, 0xf}};
const TextureFormatInfo kInfoRGB888{kI, 3, 0, 0, kNone, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}};
const TextureFormatInfo kInfoBGR888{kI, 3, 0, 0, kNone, {8, 16, 0xff0000}, {8, 8, 0xff00}, {8, 0, 0xff}};
const TextureFormatInfo kInfoRGBA8888{
    kI, 4, 0, 0, {8, 24, 0xff000000}, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}};
const TextureFormatInfo kInfoARGB8888{
    kI, 4, 0, 0, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}, {8, 24, 0xff000000}};
const TextureFormatInfo kInfoBGRA8888{
    kI, 4, 0, 0, {8, 24, 0xff000000}, {8, 16, 0xff0000}, {8, 8, 0xff00}, {8, 0, 0xff}};
const TextureFormatInfo kInfoABGR8888{
    kI, 4, 0, 0, {8, 0, 0xff}, {8, 24, 0xff000000}, {8, 16, 0xff0000}, {8, 8, 0xff00}};
const TextureFormatInfo kInfoRHalf{kF16, 2, 0, 0, kNone, {1, 0, 1}, kNone, kNone};
const TextureFormatInfo kInfoRGHalf{kF16, 4, 0, 0, kNone, {1, 0, 1}, {1, 1, 2}, kNone};
const TextureFormatInfo kInfoRGBAHalf{kF16, 8, 0, 0, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}};
const TextureFormatInfo kInfoRFloat{kF32, 4, 0, 0, kNone, {1, 0, 1}, kNone, kNone};
const TextureFormatInfo kInfoRGFloat{kF32, 8, 0, 0, kNone, {1, 0, 1}, {1, 1, 2}, kNone};
const TextureFormatInfo kInfoRGBFloat{kF32, 12, 0, 0, kNone, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}};
const TextureFormatInfo kInfoRGBAFloat{kF32, 16, 0, 0, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}};
const TextureFormatInfo kInfoARGBFloat{kF32, 16, 0, 0, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 8}};
} // namespace

int GetBytesFromTextureFormat(TextureFormat format)
{
    return InRange(format, 0, kTexFormatTableCount - 1) ? kTexFormatBytes[format] : 0;
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * GetBytesFromTextureFormat(format);
}

int GetBytesForOnePixel(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

bool IsValidTextureFormat(TextureFormat format)
{
    return InRange(format, 1, 22) || InRange(format, 30, 36) || InRange(format, 41, 61);
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return InRange(format, 10, 12) || InRange(format, 28, 36) || InRange(format, 41, 59);
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatARGB4444:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatARGBFloat:
    case kTexFormatUnnamed9:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatRGBA4444:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
    case kTexFormatPVRTC2RGBA:
    case kTexFormatPVRTC4RGBA:
    case kTexFormatATCRGBA:
    case kTexFormatETC2RGBA1:
    case kTexFormatETC2RGBA8:
        return true;
    default:
        return InRange(format, kTexFormatASTCRGBA4x4, kTexFormatASTCRGBA12x12);
    }
}

bool IsFloatTextureFormat(TextureFormat format)
{
    return format == kTexFormatARGBFloat || InRange(format, kTexFormatRFloat, kTexFormatRGBAFloat) ||
           format == kTexFormatRGBFloat;
}

bool IsHalfTextureFormat(TextureFormat format) { return InRange(format, kTexFormatRHalf, kTexFormatRGBAHalf); }
bool IsPVRTCTextureFormat(TextureFormat format) { return InRange(format, 30, 33); }
bool IsETCTextureFormat(TextureFormat format) { return format == kTexFormatETC1RGB || InRange(format, 45, 47); }
bool IsASTCTextureFormat(TextureFormat format) { return InRange(format, 48, 59); }

TextureFormatFamily GetTextureFormatFamily(TextureFormat format)
{
    if (InRange(format, 10, 12))
        return kTexFamilyDXT;
    if (InRange(format, 30, 33))
        return kTexFamilyPVRTC;
    if (format == kTexFormatETC1RGB)
        return kTexFamilyETC;
    if (InRange(format, 35, 36))
        return kTexFamilyATC;
    if (InRange(format, 41, 44))
        return kTexFamilyEAC;
    if (InRange(format, 45, 47))
        return kTexFamilyETC2;
    if (InRange(format, 48, 59))
        return kTexFamilyASTC;
    if (InRange(format, 28, 29))
        return kTexFamilyCrunch;
    return kTexFamilyNone;
}

int GetASTCBlockSize(TextureFormat format)
{
    static const int kEdges[6] = {4, 5, 6, 8, 10, 12};
    if (InRange(format, 48, 53))
        return kEdges[format - 48];
    if (InRange(format, 54, 59))
        return kEdges[format - 54];
    return 0;
}

TextureFormatBlock GetTextureFormatBlock(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC1RGB:
    case kTexFormatATCRGB:
    case kTexFormatEACR:
    case kTexFormatEACRSigned:
    case kTexFormatETC2RGB:
    case kTexFormatETC2RGBA1:
    case kTexFormatPVRTC4RGB:
    case kTexFormatPVRTC4RGBA:
        return {4, 4, 8};
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATCRGBA:
    case kTexFormatEACRG:
    case kTexFormatEACRGSigned:
    case kTexFormatETC2RGBA8:
        return {4, 4, 16};
    case kTexFormatPVRTC2RGB:
    case kTexFormatPVRTC2RGBA:
        return {8, 4, 8};
    default:
        break;
    }
    if (const int n = GetASTCBlockSize(format))
        return {n, n, 16};
    return {0, 0, 0};
}

int GetTextureSizeAllowedMultiple(TextureFormat format)
{
    if (InRange(format, 10, 12) || InRange(format, 34, 36) || InRange(format, 41, 47))
        return 4;
    return 1;
}

int GetMinimumTextureMipSizeForFormat(TextureFormat format)
{
    if (InRange(format, 30, 31))
        return 16;
    if (InRange(format, 32, 33))
        return 8;
    if (InRange(format, 10, 12) || InRange(format, 34, 36) || InRange(format, 41, 47))
        return 4;
    return 1;
}

const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return kInfoA8;
    case kTexFormatRGB565: return kInfoRGB565;
    case kTexFormatRGBA4444: return kInfoRGBA4444;
    case kTexFormatARGB4444: return kInfoARGB4444;
    case kTexFormatRGB24: return kInfoRGB888;
    case kTexFormatBGR24: return kInfoBGR888;
    case kTexFormatARGB32: return kInfoARGB8888;
    case kTexFormatBGRA32: return kInfoBGRA8888;
    case kTexFormatABGR8888: return kInfoABGR8888;
    case kTexFormatRHalf: return kInfoRHalf;
    case kTexFormatRGHalf: return kInfoRGHalf;
    case kTexFormatRGBAHalf: return kInfoRGBAHalf;
    case kTexFormatRFloat: return kInfoRFloat;
    case kTexFormatRGFloat: return kInfoRGFloat;
    case kTexFormatRGBFloat: return kInfoRGBFloat;
    case kTexFormatRGBAFloat: return kInfoRGBAFloat;
    case kTexFormatARGBFloat: return kInfoARGBFloat;
    default: return kInfoRGBA8888;
    }
}

int CalculateImageSize(int width, int height, TextureFormat format)
{
    return SaturateToInt(ImageSize64(width, height, format));
}

int CalculateMipMapOffset(int width, int height, TextureFormat format, int level)
{
    if (level <= 0 || width <= 0 || height <= 0)
        return 0;
    int64_t total = 0;
    for (int k = 0; k < level && total <= INT_MAX; ++k)
    {
        const int64_t w = k < 31 ? std::max<int64_t>(1, width >> k) : 1;
        const int64_t h = k < 31 ? std::max<int64_t>(1, height >> k) : 1;
        total += ImageSize64(w, h, format);
    }
    return SaturateToInt(total);
}

int CalculateImageMipMapSize(int width, int height, TextureFormat format)
{
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    const int largest = std::max(width, std::max(height, depth));
    int count = 1;
    for (int v = largest; v > 1; v >>= 1)
        ++count;
    return count;
}

bool IsNPOTTextureAllowed(bool hasMipMaps)
{
    const int npot = GetGraphicsCaps().npotTextures;
    return hasMipMaps ? npot == 2 : npot > 0;
}

int GetNextAllowedTextureSize(int size, bool hasMipMaps, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    size = NextMultiple(size, GetTextureSizeAllowedMultiple(format));
    if (IsCompressedTextureFormat(format) && caps.npotTextures <= 1 && caps.compressedTexturesNeedPOT)
        size = NextPowerOfTwo(size);
    if (!IsNPOTTextureAllowed(hasMipMaps))
        size = NextPowerOfTwo(size);
    return size;
}

bool NeedToDecompressTextureFormat(TextureFormat format)
{
    if (!IsCompressedTextureFormat(format))
        return false;
    return !GetGraphicsCaps().supportsTextureFormat[format];
}

void PrintWarningAboutDecompressingTexture(TextureFormat format)
{
    static const char* const kFamilyNames[] = {nullptr, "DXT", "PVRTC", "ETC", "ATC", "EAC", "ETC2", "ASTC", "Crunch"};
    const TextureFormatFamily family = GetTextureFormatFamily(format);
    if (family == kTexFamilyNone)
        printf_console("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
    else
        printf_console("WARNING: %s texture format is not supported, decompressing texture\n", kFamilyNames[family]);
}

bool IsDepthRTFormat(RenderTextureFormat format) { return format == 1 || format == 3; }
bool IsHalfRTFormat(RenderTextureFormat format)
{
    return format == 2 || format == 13 || format == 15 || IsDepthRTFormat(format);
}
bool IsFloatRTFormat(RenderTextureFormat format) { return format == 11 || format == 12 || format == 14; }
