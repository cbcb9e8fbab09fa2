#include "Runtime/Graphics/PixelAccess.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Half.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

const char* const kUnsupportedGetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of "
    "supported compressed formats.";
const char* const kUnsupportedSetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

namespace pixelaccess
{
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

uint16_t Word16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void PutWord16(uint8_t* p, unsigned v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
float LoadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
void StoreFloat(uint8_t* p, float f) { std::memcpy(p, &f, 4); }
float LoadHalf(const uint8_t* p) { return HalfToFloat(Word16(p)); }
void StoreHalf(uint8_t* p, float f) { PutWord16(p, FloatToHalf(f)); }

// v in [0, 1] to an n-bit channel, rounding; out-of-range values saturate and NaN gives 0.
inline unsigned ToBits(float v, unsigned maxValue)
{
    v = v > 0.0f ? v : 0.0f; // NaN too
    v = v < 1.0f ? v : 1.0f;
    return unsigned(int(v * float(maxValue) + 0.5f));
}
uint8_t To8(float v) { return uint8_t(ToBits(v, 255)); }
uint8_t Widen4(unsigned v) { return uint8_t(v * 17); }
uint8_t Widen5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Widen6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

// Channels stored by the float and half formats: count and whether the memory order is A, R, G, B.
int FloatChannelCount(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRHalf:
    case kTexFormatRFloat:
        return 1;
    case kTexFormatRGHalf:
    case kTexFormatRGFloat:
        return 2;
    case kTexFormatRGBFloat:
        return 3;
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
    case kTexFormatARGBFloat:
        return 4;
    default:
        return 0;
    }
}
bool IsHalfPixelFormat(TextureFormat f) { return f == kTexFormatRHalf || f == kTexFormatRGHalf || f == kTexFormatRGBAHalf; }

bool ReadFloatChannels(const uint8_t* pixel, TextureFormat format, ColorRGBAf& out)
{
    const int n = FloatChannelCount(format);
    if (n == 0)
        return false;
    if (format == kTexFormatARGBFloat)
    {
        out = ColorRGBAf(LoadFloat(pixel + 4), LoadFloat(pixel + 8), LoadFloat(pixel + 12), LoadFloat(pixel));
        return true;
    }
    ColorRGBAf c(1.0f, 1.0f, 1.0f, 1.0f);
    const bool half = IsHalfPixelFormat(format);
    for (int i = 0; i < n; ++i)
        c[i] = half ? LoadHalf(pixel + 2 * i) : LoadFloat(pixel + 4 * i);
    out = c;
    return true;
}

// Formats whose pixels are read by decoding blocks (and their block edge).
int DecodedBlockEdge(TextureFormat format)
{
    if (format == kTexFormatETC1RGB || format == kTexFormatETC2RGB || format == kTexFormatETC2RGBA1 ||
        format == kTexFormatETC2RGBA8)
        return 4;
    return GetASTCBlockSize(format);
}

// Decodes blocks of [sourceBytes] into RGBA32 rows of destWidth pixels, reading zeros for block
// bytes the level does not hold.
bool DecodeBlocks(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceBytes,
                  int destWidth, int destHeight, uint8_t* dest)
{
    const size_t needed = GetDecompressionSourceSize(format, width, height);
    if (needed == 0)
        return false;
    if (sourceBytes >= needed)
        return DecompressNativeTextureFormat(format, width, height, source, destWidth, destHeight, dest);
    dynamic_array<uint8_t> padded(kMemTempAlloc);
    padded.resize_initialized(needed, 0);
    if (sourceBytes != 0)
        std::memcpy(padded.data(), source, sourceBytes);
    return DecompressNativeTextureFormat(format, width, height, padded.data(), destWidth, destHeight, dest);
}

// Decodes the region (x, y, w, h) of a level (inside it) into out, w x h RGBA32 pixels row by row.
bool DecodeRegion(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h,
                  ColorRGBA32* out)
{
    const size_t levelBytes = size_t(std::max(CalculateImageSize(width, height, format), 0));
    if (IsPVRTCTextureFormat(format))
    {
        dynamic_array<uint8_t> whole(kMemTempAlloc);
        whole.resize_uninitialized(size_t(width) * height * 4);
        if (!DecodeBlocks(format, width, height, pixels, levelBytes, width, height, whole.data()))
            return false;
        for (int row = 0; row < h; ++row)
            std::memcpy(out + size_t(row) * w, whole.data() + (size_t(y + row) * width + x) * 4, size_t(w) * 4);
        return true;
    }
    const int edge = DecodedBlockEdge(format);
    if (edge == 0)
        return false;
    const TextureFormatBlock block = GetTextureFormatBlock(format);
    const int bx0 = x / edge, by0 = y / edge;
    const int bx1 = (x + w + edge - 1) / edge, by1 = (y + h + edge - 1) / edge;
    const int blocksPerRow = (width + edge - 1) / edge;
    const int stripWidth = (bx1 - bx0) * edge;
    dynamic_array<uint8_t> strip(kMemTempAlloc);
    strip.resize_uninitialized(size_t(stripWidth) * edge * 4);
    for (int by = by0; by < by1; ++by)
    {
        const size_t offset = (size_t(by) * blocksPerRow + bx0) * size_t(block.bytes);
        const size_t held = offset < levelBytes ? levelBytes - offset : 0;
        if (!DecodeBlocks(format, stripWidth, edge, pixels + std::min(offset, levelBytes), held, stripWidth, edge,
                          strip.data()))
            return false;
        for (int py = std::max(y, by * edge); py < std::min(y + h, (by + 1) * edge); ++py)
            std::memcpy(out + size_t(py - y) * w, strip.data() + (size_t(py - by * edge) * stripWidth + (x - bx0 * edge)) * 4,
                        size_t(w) * 4);
    }
    return true;
}

bool IsUnreadableCompressedFormat(TextureFormat format)
{
    return IsCompressedTextureFormat(format) && DecodedBlockEdge(format) == 0 && !IsPVRTCTextureFormat(format);
}

const uint8_t* PixelAt(const uint8_t* pixels, int width, TextureFormat format, int x, int y)
{
    const int bpp = GetBytesFromTextureFormat(format);
    return pixels + (size_t(y) * width + x) * size_t(bpp);
}

bool RectangleOutOfBounds(int width, int height, int x, int y, int bw, int bh)
{
    char text[256] = {};
    bool bad = false;
    if (x < 0)
        bad = std::snprintf(text, 255, "Texture rectangle is out of bounds (%d < 0)", x) > 0;
    if (y < 0)
        bad = std::snprintf(text, 255, "Texture rectangle is out of bounds (%d < 0)", y) > 0;
    if (int64_t(x) + bw > width)
        bad = std::snprintf(text, 255, "Texture rectangle is out of bounds (%d + %d > %d)", x, bw, width) > 0;
    if (int64_t(y) + bh > height)
        bad = std::snprintf(text, 255, "Texture rectangle is out of bounds (%d + %d > %d)", y, bh, height) > 0;
    if (bad)
        ErrorString(text);
    return bad;
}

bool BlockReadableFormat(TextureFormat f)
{
    return f == kTexFormatAlpha8 || f == kTexFormatRGB24 || f == kTexFormatRGBA32 || f == kTexFormatARGB32 ||
           f == kTexFormatRGB565 || f == kTexFormatBGRA32 || f == kTexFormatRGBAHalf || f == kTexFormatRGBAFloat;
}

template <class Color>
void FromDecoded(const ColorRGBA32& c, Color& out)
{
    if constexpr (std::is_same_v<Color, ColorRGBA32>)
        out = c;
    else
        out = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// count pixels of one row; the 8-bit layouts in their own loops, the rest pixel by pixel.
template <class Color>
void ReadRow(const uint8_t* p, TextureFormat format, int count, Color* out)
{
    int r, g, b, a;
    switch (format)
    {
    case kTexFormatRGBA32: r = 0, g = 1, b = 2, a = 3; break;
    case kTexFormatARGB32: r = 1, g = 2, b = 3, a = 0; break;
    case kTexFormatBGRA32: r = 2, g = 1, b = 0, a = 3; break;
    default:
    {
        const int bpp = GetBytesFromTextureFormat(format);
        for (int i = 0; i < count; ++i)
            ReadPixelImpl(p + size_t(i) * bpp, format, out[i]);
        return;
    }
    }
    for (int i = 0; i < count; ++i, p += 4)
    {
        if constexpr (std::is_same_v<Color, ColorRGBA32>)
            out[i] = ColorRGBA32(p[r], p[g], p[b], p[a]);
        else
            out[i] = ColorRGBAf(p[r] / 255.0f, p[g] / 255.0f, p[b] / 255.0f, p[a] / 255.0f);
    }
}

template <class Color>
bool GetBlock(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int bw, int bh,
              Color* colors)
{
    if (bw <= 0 || bh <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (RectangleOutOfBounds(width, height, x, y, bw, bh))
        return false;
    const bool wholeImage = x == 0 && y == 0 && bw == width && bh == height;
    if (DecodedBlockEdge(format) != 0 || (IsPVRTCTextureFormat(format) && wholeImage))
    {
        dynamic_array<ColorRGBA32> decoded(kMemTempAlloc);
        decoded.resize_uninitialized(size_t(bw) * bh);
        if (!DecodeRegion(pixels, width, height, format, x, y, bw, bh, decoded.data()))
            return false;
        for (size_t i = 0; i < decoded.size(); ++i)
            FromDecoded(decoded[i], colors[i]);
        return true;
    }
    if (!BlockReadableFormat(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return false;
    }
    for (int row = 0; row < bh; ++row)
        ReadRow(PixelAt(pixels, width, format, x, y + row), format, bw, colors + size_t(row) * bw);
    return true;
}
} // namespace pixelaccess

bool ReadPixelImpl(const uint8_t* p, TextureFormat format, ColorRGBA32& out)
{
    using namespace pixelaccess;
    // The 16-bit word is read only for the 16-bit formats: a 1-byte pixel may end the buffer.
    const bool word = format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444;
    const unsigned v = word ? Word16(p) : 0;
    switch (format)
    {
    case kTexFormatAlpha8: out = ColorRGBA32(255, 255, 255, p[0]); return true;
    case kTexFormatARGB4444:
        out = ColorRGBA32(Widen4((v >> 8) & 15), Widen4((v >> 4) & 15), Widen4(v & 15), Widen4(v >> 12));
        return true;
    case kTexFormatRGB24: out = ColorRGBA32(p[0], p[1], p[2], 255); return true;
    case kTexFormatRGBA32: out = ColorRGBA32(p[0], p[1], p[2], p[3]); return true;
    case kTexFormatARGB32: out = ColorRGBA32(p[1], p[2], p[3], p[0]); return true;
    case kTexFormatRGB565: out = ColorRGBA32(Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31), 255); return true;
    case kTexFormatBGR24: out = ColorRGBA32(p[2], p[1], p[0], 255); return true;
    case kTexFormatRGBA4444:
        out = ColorRGBA32(Widen4(v >> 12), Widen4((v >> 8) & 15), Widen4((v >> 4) & 15), Widen4(v & 15));
        return true;
    case kTexFormatBGRA32: out = ColorRGBA32(p[2], p[1], p[0], p[3]); return true;
    default: break;
    }
    ColorRGBAf f;
    if (!ReadFloatChannels(p, format, f))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return false;
    }
    out = ColorRGBA32(To8(f.r), To8(f.g), To8(f.b), To8(f.a));
    return true;
}

bool ReadPixelImpl(const uint8_t* p, TextureFormat format, ColorRGBAf& out)
{
    using namespace pixelaccess;
    const bool word = format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444;
    const unsigned v = word ? Word16(p) : 0;
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    {
        ColorRGBA32 c;
        ReadPixelImpl(p, format, c);
        out = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        return true;
    }
    case kTexFormatARGB4444:
        out = ColorRGBAf(((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f, (v >> 12) / 15.0f);
        return true;
    case kTexFormatRGBA4444:
        out = ColorRGBAf((v >> 12) / 15.0f, ((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f);
        return true;
    case kTexFormatRGB565: out = ColorRGBAf((v >> 11) / 31.0f, ((v >> 5) & 63) / 63.0f, (v & 31) / 31.0f, 1.0f); return true;
    default: break;
    }
    if (ReadFloatChannels(p, format, out))
        return true;
    ErrorString(kUnsupportedGetPixelOpFormatMessage);
    return false;
}

bool WritePixel(uint8_t* p, const ColorRGBA32& c, TextureFormat format)
{
    using namespace pixelaccess;
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = c.a; return true;
    case kTexFormatARGB4444: PutWord16(p, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4)); return true;
    case kTexFormatRGB24: p[0] = c.r, p[1] = c.g, p[2] = c.b; return true;
    case kTexFormatBGR24: p[0] = c.b, p[1] = c.g, p[2] = c.r; return true;
    case kTexFormatRGBA32: p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a; return true;
    case kTexFormatARGB32: p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b; return true;
    case kTexFormatBGRA32: p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a; return true;
    case kTexFormatABGR8888: p[0] = c.a, p[1] = c.b, p[2] = c.g, p[3] = c.r; return true;
    case kTexFormatRGB565: PutWord16(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); return true;
    case kTexFormatRGBA4444: PutWord16(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4)); return true;
    case kTexFormatARGBFloat: break; // no 8-bit rule
    default:
    {
        const int n = FloatChannelCount(format);
        if (n == 0)
            break;
        const bool half = IsHalfPixelFormat(format);
        for (int i = 0; i < n; ++i)
        {
            const float f = c[i] / 255.0f;
            if (half)
                StoreHalf(p + 2 * i, f);
            else
                StoreFloat(p + 4 * i, f);
        }
        return true;
    }
    }
    ErrorString(kUnsupportedSetPixelOpFormatMessage);
    return false;
}

bool WritePixel(uint8_t* p, const ColorRGBAf& c, TextureFormat format)
{
    using namespace pixelaccess;
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = To8(c.a); return true;
    case kTexFormatARGB4444:
        PutWord16(p, (ToBits(c.a, 15) << 12) | (ToBits(c.r, 15) << 8) | (ToBits(c.g, 15) << 4) | ToBits(c.b, 15));
        return true;
    case kTexFormatRGBA4444:
        PutWord16(p, (ToBits(c.r, 15) << 12) | (ToBits(c.g, 15) << 8) | (ToBits(c.b, 15) << 4) | ToBits(c.a, 15));
        return true;
    case kTexFormatRGB565: PutWord16(p, (ToBits(c.r, 31) << 11) | (ToBits(c.g, 63) << 5) | ToBits(c.b, 31)); return true;
    case kTexFormatARGBFloat:
        StoreFloat(p, c.a), StoreFloat(p + 4, c.r), StoreFloat(p + 8, c.g), StoreFloat(p + 12, c.b);
        return true;
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatABGR8888: return WritePixel(p, ColorRGBA32(To8(c.r), To8(c.g), To8(c.b), To8(c.a)), format);
    default: break;
    }
    const int n = FloatChannelCount(format);
    if (n == 0)
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    const bool half = IsHalfPixelFormat(format);
    for (int i = 0; i < n; ++i)
    {
        if (half)
            StoreHalf(p + 2 * i, c[i]);
        else
            StoreFloat(p + 4 * i, c[i]);
    }
    return true;
}

int WrapPixelCoordinate(int c, int size, TextureWrapMode wrap)
{
    using namespace pixelaccess;
    if (c >= 0 && c < size)
        return c;
    if (size <= 0)
        return 0;
    if (wrap != 0)
        return std::min(std::max(c, 0), size - 1);
    const int r = c % size;
    return r < 0 ? r + size : r;
}

bool IsSoftwareDecodedPixelFormat(TextureFormat format)
{
    using namespace pixelaccess;
    return DecodedBlockEdge(format) != 0 || IsPVRTCTextureFormat(format);
}

void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& color)
{
    using namespace pixelaccess;
    if (image.GetImageData() == nullptr)
        return;
    x = WrapPixelCoordinate(x, image.GetWidth(), wrap);
    y = WrapPixelCoordinate(y, image.GetHeight(), wrap);
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    WritePixel(image.GetRowPtr(y) + size_t(x) * bpp, color, image.GetFormat());
}

ColorRGBAf GetImagePixel(const uint8_t* pixels, int width, int height, TextureFormat format, TextureWrapMode wrap,
                         int x, int y)
{
    using namespace pixelaccess;
    if (pixels == nullptr || width <= 0 || height <= 0)
        return kWhite;
    x = WrapPixelCoordinate(x, width, wrap);
    y = WrapPixelCoordinate(y, height, wrap);
    if (DecodedBlockEdge(format) != 0)
    {
        ColorRGBA32 c;
        if (!DecodeRegion(pixels, width, height, format, x, y, 1, 1, &c))
            return kWhite;
        return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return kWhite;
    }
    ColorRGBAf c;
    if (!ReadPixelImpl(PixelAt(pixels, width, format, x, y), format, c))
        return kWhite;
    return c;
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* pixels, int width, int height, TextureFormat format,
                                 TextureWrapMode wrap, float u, float v)
{
    using namespace pixelaccess;
    const float fx = u * float(width), fy = v * float(height);
    const float floorX = std::floor(fx), floorY = std::floor(fy);
    const float tx = fx - floorX, ty = fy - floorY;
    // Saturating: coordinates far outside the image still wrap to a texel.
    const int x0 = int(std::clamp(floorX, -2147483520.0f, 2147483520.0f));
    const int y0 = int(std::clamp(floorY, -2147483520.0f, 2147483520.0f));
    if (IsCompressedTextureFormat(format) && DecodedBlockEdge(format) == 0)
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return kWhite;
    }
    ColorRGBAf p[4];
    bool read = false;
    if (DecodedBlockEdge(format) != 0 && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
    {
        ColorRGBA32 block[4];
        if (DecodeRegion(pixels, width, height, format, x0, y0, 2, 2, block))
        {
            for (int i = 0; i < 4; ++i)
                FromDecoded(block[i], p[i]);
            read = true;
        }
    }
    if (!read)
    {
        p[0] = GetImagePixel(pixels, width, height, format, wrap, x0, y0);
        p[1] = GetImagePixel(pixels, width, height, format, wrap, x0 + 1, y0);
        p[2] = GetImagePixel(pixels, width, height, format, wrap, x0, y0 + 1);
        p[3] = GetImagePixel(pixels, width, height, format, wrap, x0 + 1, y0 + 1);
    }
    ColorRGBAf result;
    for (int i = 0; i < 4; ++i)
    {
        const float c0 = p[0][i] * (1.0f - tx) + p[1][i] * tx;
        const float c1 = p[2][i] * (1.0f - tx) + p[3][i] * tx;
        result[i] = c0 * (1.0f - ty) + c1 * ty;
    }
    return result;
}

bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y,
                        int blockWidth, int blockHeight, ColorRGBAf* colors)
{
    using namespace pixelaccess;
    return GetBlock(pixels, width, height, format, x, y, blockWidth, blockHeight, colors);
}

bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y,
                        int blockWidth, int blockHeight, ColorRGBA32* colors)
{
    using namespace pixelaccess;
    return GetBlock(pixels, width, height, format, x, y, blockWidth, blockHeight, colors);
}

bool SetImagePixelBlock(uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    using namespace pixelaccess;
    if ((format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= 28 && format <= 36) ||
        (format >= 41 && format <= 59))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (int64_t(colorCount) < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > width || int64_t(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat: break;
    default: ErrorString(kUnsupportedSetPixelOpFormatMessage); return false;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    for (int row = 0; row < blockHeight; ++row)
    {
        uint8_t* p = const_cast<uint8_t*>(PixelAt(pixels, width, format, x, y + row));
        const ColorRGBAf* c = colors + size_t(row) * blockWidth;
        if (format == kTexFormatRGBA32)
        {
            for (int col = 0; col < blockWidth; ++col, p += 4)
                p[0] = To8(c[col].r), p[1] = To8(c[col].g), p[2] = To8(c[col].b), p[3] = To8(c[col].a);
            continue;
        }
        for (int col = 0; col < blockWidth; ++col, p += bpp)
            WritePixel(p, c[col], format);
    }
    return true;
}
