// Float and half row functions: ARGB32 to each float format, each back to ARGB32, and every pair of
// float formats; the float paths of the blit with the bilinear float filter.
#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Graphics/Image.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Half.h"

#include <Imath/half.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace prcore
{
namespace floatfmt
{
struct Float4
{
    float r, g, b, a;
};

template <class T> inline float ReadComponent(const uint8_t* p);
template <> inline float ReadComponent<float>(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
template <> inline float ReadComponent<uint16_t>(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return HalfToFloat(v);
}
template <class T> inline void WriteComponent(uint8_t* p, float v);
template <> inline void WriteComponent<float>(uint8_t* p, float v) { std::memcpy(p, &v, 4); }
template <> inline void WriteComponent<uint16_t>(uint8_t* p, float v)
{
    const uint16_t h = Imath::half(v).bits();
    std::memcpy(p, &h, 2);
}

// Component type T; the memory index of R, G, B and A (-1 when absent).
template <class T, int N, int R, int G, int B, int A>
struct Layout
{
    static constexpr int kBytes = int(sizeof(T)) * N;
    static float Get(const uint8_t* p, int index) { return index < 0 ? 1.0f : ReadComponent<T>(p + index * sizeof(T)); }
    static Float4 Load(const uint8_t* p) { return {Get(p, R), Get(p, G), Get(p, B), Get(p, A)}; }
    static void Store(uint8_t* p, const Float4& c)
    {
        if constexpr (R >= 0)
            WriteComponent<T>(p + R * sizeof(T), c.r);
        if constexpr (G >= 0)
            WriteComponent<T>(p + G * sizeof(T), c.g);
        if constexpr (B >= 0)
            WriteComponent<T>(p + B * sizeof(T), c.b);
        if constexpr (A >= 0)
            WriteComponent<T>(p + A * sizeof(T), c.a);
    }
};
typedef Layout<float, 1, 0, -1, -1, -1> RFloat;
typedef Layout<float, 2, 0, 1, -1, -1> RGFloat;
typedef Layout<float, 3, 0, 1, 2, -1> RGBFloat;
typedef Layout<float, 4, 0, 1, 2, 3> RGBAFloat;
typedef Layout<float, 4, 1, 2, 3, 0> ARGBFloat;
typedef Layout<uint16_t, 1, 0, -1, -1, -1> RHalf;
typedef Layout<uint16_t, 2, 0, 1, -1, -1> RGHalf;
typedef Layout<uint16_t, 4, 0, 1, 2, 3> RGBAHalf;

// 0 below 0 (and for NaN), 255 above 1, else v * 255 + 0.5 truncated.
inline uint8_t To8(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

template <class D>
void FromARGB32(const InnerInfo& info)
{
    const uint8_t* s = static_cast<const uint8_t*>(info.src);
    uint8_t* d = static_cast<uint8_t*>(info.dest);
    for (uint32_t i = 0; i < info.count; ++i, s += 4, d += D::kBytes)
        D::Store(d, Float4{s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f, s[0] / 255.0f});
}

template <class S>
void ToARGB32(const InnerInfo& info)
{
    const uint8_t* s = static_cast<const uint8_t*>(info.src);
    uint8_t* d = static_cast<uint8_t*>(info.dest);
    for (uint32_t i = 0; i < info.count; ++i, s += S::kBytes, d += 4)
    {
        const Float4 c = S::Load(s);
        d[0] = To8(c.a);
        d[1] = To8(c.r);
        d[2] = To8(c.g);
        d[3] = To8(c.b);
    }
}

template <class S, class D>
void FloatToFloat(const InnerInfo& info)
{
    const uint8_t* s = static_cast<const uint8_t*>(info.src);
    uint8_t* d = static_cast<uint8_t*>(info.dest);
    for (uint32_t i = 0; i < info.count; ++i, s += S::kBytes, d += D::kBytes)
        D::Store(d, S::Load(s));
}

template <int I> struct FloatAt;
template <> struct FloatAt<0> { typedef RFloat type; };
template <> struct FloatAt<1> { typedef RGFloat type; };
template <> struct FloatAt<2> { typedef RGBFloat type; };
template <> struct FloatAt<3> { typedef RGBAFloat type; };
template <> struct FloatAt<4> { typedef ARGBFloat type; };
template <> struct FloatAt<5> { typedef RHalf type; };
template <> struct FloatAt<6> { typedef RGHalf type; };
template <> struct FloatAt<7> { typedef RGBAHalf type; };

template <int S, int D>
constexpr InnerFunc FloatEntry()
{
    if constexpr (S == D)
        return nullptr;
    else
        return &FloatToFloat<typename FloatAt<S>::type, typename FloatAt<D>::type>;
}

constexpr int kIdxRGBAFloat = 3;
constexpr TextureFormat kFloatFormats[kFloatFormatCount] = {
    kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat,
    kTexFormatARGBFloat, kTexFormatRHalf,   kTexFormatRGHalf,   kTexFormatRGBAHalf};

bool IsFloatOrHalf(TextureFormat format) { return IsFloatTextureFormat(format) || IsHalfTextureFormat(format); }

// Converts min(heights) rows of min(widths) pixels row by row through a temporary row buffer.
void BlitChained(ImageReference& destination, const ImageReference& source, InnerFunc first, int bufferBytesPerPixel,
                 InnerFunc second)
{
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    const int height = std::min(source.GetHeight(), destination.GetHeight());
    std::vector<uint8_t> row(size_t(bufferBytesPerPixel) * (width + 1));
    for (int y = 0; y < height; ++y)
    {
        first(InnerInfo{row.data(), source.GetRowPtr(y), nullptr, uint32_t(width), 0, 0, 0});
        second(InnerInfo{destination.GetRowPtr(y), row.data(), nullptr, uint32_t(width), 0, 0, 0});
    }
}

// Reports why two formats cannot be scaled by the bilinear float filter; true when they can.
bool CanScaleFloat(TextureFormat source, TextureFormat destination)
{
    if (source != destination)
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return false;
    }
    if (!IsFloatTextureFormat(source) || GetBlitBytesPerPixel(source) != 16)
    {
        ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
        return false;
    }
    return true;
}
} // namespace floatfmt

using namespace floatfmt;

#define KORVO_FLOAT_ROW(s)                                                                                      \
    {                                                                                                          \
        FloatEntry<s, 0>(), FloatEntry<s, 1>(), FloatEntry<s, 2>(), FloatEntry<s, 3>(), FloatEntry<s, 4>(),     \
            FloatEntry<s, 5>(), FloatEntry<s, 6>(), FloatEntry<s, 7>()                                          \
    }

const TextureFormat gIntegerToFloatRemapFormats[kFloatFormatCount] = {
    kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat,
    kTexFormatARGBFloat, kTexFormatRHalf,   kTexFormatRGHalf,   kTexFormatRGBAHalf};
const TextureFormat gFloatToIntegerRemapFormats[kFloatFormatCount] = {
    kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat,
    kTexFormatARGBFloat, kTexFormatRHalf,   kTexFormatRGHalf,   kTexFormatRGBAHalf};
const TextureFormat gFloatToFloatRemapFormats[kFloatFormatCount] = {
    kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat,
    kTexFormatARGBFloat, kTexFormatRHalf,   kTexFormatRGHalf,   kTexFormatRGBAHalf};

const InnerFunc gIntegerToFloatRemapBlitTable[kFloatFormatCount] = {
    &FromARGB32<RFloat>,    &FromARGB32<RGFloat>, &FromARGB32<RGBFloat>, &FromARGB32<RGBAFloat>,
    &FromARGB32<ARGBFloat>, &FromARGB32<RHalf>,   &FromARGB32<RGHalf>,   &FromARGB32<RGBAHalf>};
const InnerFunc gFloatToIntegerRemapBlitTable[kFloatFormatCount] = {
    &ToARGB32<RFloat>,    &ToARGB32<RGFloat>, &ToARGB32<RGBFloat>, &ToARGB32<RGBAFloat>,
    &ToARGB32<ARGBFloat>, &ToARGB32<RHalf>,   &ToARGB32<RGHalf>,   &ToARGB32<RGBAHalf>};
const InnerFunc gFloatToFloatRemapBlitTable[kFloatFormatCount][kFloatFormatCount] = {
    KORVO_FLOAT_ROW(0), KORVO_FLOAT_ROW(1), KORVO_FLOAT_ROW(2), KORVO_FLOAT_ROW(3),
    KORVO_FLOAT_ROW(4), KORVO_FLOAT_ROW(5), KORVO_FLOAT_ROW(6), KORVO_FLOAT_ROW(7)};
#undef KORVO_FLOAT_ROW

int GetFloatFormatIndex(TextureFormat format)
{
    for (int i = 0; i < kFloatFormatCount; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

InnerFunc GetFloatBlitter(TextureFormat source, TextureFormat destination)
{
    const int s = GetFloatFormatIndex(source), d = GetFloatFormatIndex(destination);
    return s < 0 || d < 0 ? nullptr : gFloatToFloatRemapBlitTable[s][d];
}

void BlitCopyWithBlitter(ImageReference& destination, const ImageReference& source, InnerFunc blitter)
{
    if (!blitter || !destination.GetImageData() || !source.GetImageData())
        return;
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    const int height = std::min(source.GetHeight(), destination.GetHeight());
    for (int y = 0; y < height; ++y)
        blitter(InnerInfo{destination.GetRowPtr(y), source.GetRowPtr(y), nullptr, uint32_t(width), 0, 0, 0});
}

void BlitFloatToInteger(const ImageReference& source, ImageReference& destination)
{
    const int s = GetFloatFormatIndex(source.GetFormat());
    if (s < 0)
        return;
    InnerFunc toARGB = gFloatToIntegerRemapBlitTable[s];
    if (destination.GetFormat() == kTexFormatARGB32)
    {
        BlitCopyWithBlitter(destination, source, toARGB);
        return;
    }
    const int d = GetIntegerFormatIndex(destination.GetFormat());
    InnerFunc fromARGB = d < 0 ? nullptr : GetIntegerBlitter(kTexFormatARGB32, destination.GetFormat(), 0);
    if (fromARGB)
        BlitChained(destination, source, toARGB, 4, fromARGB);
}

void BlitIntegerToFloat(const ImageReference& source, ImageReference& destination)
{
    const int d = GetFloatFormatIndex(destination.GetFormat());
    if (d < 0)
        return;
    InnerFunc fromARGB = gIntegerToFloatRemapBlitTable[d];
    if (source.GetFormat() == kTexFormatARGB32)
    {
        BlitCopyWithBlitter(destination, source, fromARGB);
        return;
    }
    if (InnerFunc toARGB = GetIntegerBlitter(source.GetFormat(), kTexFormatARGB32, 0))
        BlitChained(destination, source, toARGB, 4, fromARGB);
}

void BlitBilinearFloat(const ImageReference& source, ImageReference& destination)
{
    if (!source.GetImageData() || !destination.GetImageData() || source.GetFormat() != destination.GetFormat() ||
        !IsFloatTextureFormat(source.GetFormat()) || GetBlitBytesPerPixel(source.GetFormat()) != 16)
        return;
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sw > 0xffff || sh > 0xffff)
        return;
    uint32_t ufirst, ustep, vfirst, vstep;
    GetScaleSteps(sw, dw, 2, ufirst, ustep);
    GetScaleSteps(sh, dh, 2, vfirst, vstep);
    uint32_t v = vfirst;
    for (int y = 0; y < dh; ++y, v += vstep)
    {
        const int y0 = std::min(int(v >> 16), sh - 1);
        const int y1 = std::min(y0 + 1, sh - 1);
        const float fy = float(v & 0xffff) / 65536.0f;
        const uint8_t* r0 = source.GetRowPtr(y0);
        const uint8_t* r1 = source.GetRowPtr(y1);
        uint8_t* out = destination.GetRowPtr(y);
        uint32_t u = ufirst;
        // Rows need not be 4-byte aligned: pixels are copied in and out.
        for (int x = 0; x < dw; ++x, u += ustep, out += 16)
        {
            const int x0 = std::min(int(u >> 16), sw - 1);
            const int x1 = std::min(x0 + 1, sw - 1);
            const float fx = float(u & 0xffff) / 65536.0f;
            float p00[4], p01[4], p10[4], p11[4], result[4];
            std::memcpy(p00, r0 + size_t(x0) * 16, 16);
            std::memcpy(p01, r0 + size_t(x1) * 16, 16);
            std::memcpy(p10, r1 + size_t(x0) * 16, 16);
            std::memcpy(p11, r1 + size_t(x1) * 16, 16);
            for (int c = 0; c < 4; ++c)
            {
                const float top = p00[c] + (p01[c] - p00[c]) * fx;
                const float bottom = p10[c] + (p11[c] - p10[c]) * fx;
                result[c] = top + (bottom - top) * fy;
            }
            std::memcpy(out, result, 16);
        }
    }
}

void BlitImageFloat(const ImageReference& source, ImageReference& destination, int mode)
{
    const TextureFormat sf = source.GetFormat(), df = destination.GetFormat();
    const bool scale = (mode == 1 || mode == 2) &&
                       (source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight());
    const bool sourceFloat = IsFloatOrHalf(sf), destinationFloat = IsFloatOrHalf(df);
    if (sourceFloat && destinationFloat)
    {
        if (scale)
        {
            if (CanScaleFloat(sf, df))
                BlitBilinearFloat(source, destination);
            return;
        }
        if (InnerFunc direct = GetFloatBlitter(sf, df))
            BlitCopyWithBlitter(destination, source, direct);
        else if (InnerFunc first = GetFloatBlitter(sf, kTexFormatRGBAFloat))
        {
            if (InnerFunc second = GetFloatBlitter(kTexFormatRGBAFloat, df))
                BlitChained(destination, source, first, 16, second);
        }
        return;
    }
    if (sourceFloat)
    {
        if (GetIntegerFormatIndex(df) < 0)
            return;
        if (scale)
        {
            if (!CanScaleFloat(sf, sf))
                return;
            Image scaled(destination.GetWidth(), destination.GetHeight(), sf);
            BlitBilinearFloat(source, scaled);
            BlitFloatToInteger(scaled, destination);
            return;
        }
        BlitFloatToInteger(source, destination);
        return;
    }
    if (destinationFloat)
    {
        if (GetIntegerFormatIndex(sf) < 0)
            return;
        if (scale)
        {
            if (!CanScaleFloat(df, df))
                return;
            Image converted(source.GetWidth(), source.GetHeight(), df);
            BlitIntegerToFloat(source, converted);
            BlitBilinearFloat(converted, destination);
            return;
        }
        BlitIntegerToFloat(source, destination);
    }
}
} // namespace prcore
