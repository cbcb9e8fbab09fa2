#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <Imath/half.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace blittertest
{
// Reference pixel model, written from the widening and narrowing rules over the channel descriptors.
struct Argb8
{
    int a, r, g, b;
};

uint32_t ReadWord(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}
void WriteWord(uint8_t* p, int bytes, uint32_t v)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
int Widen(uint32_t v, uint32_t bits)
{
    switch (bits)
    {
        case 4: return int(v * 17);
        case 5: return int((v << 3) | (v >> 2));
        case 6: return int((v << 2) | (v >> 4));
        default: return int(v);
    }
}
int RefIntensity(int r, int g, int b) { return int(r * 0.299) + int(g * 0.587) + int(b * 0.114); }

Argb8 RefLoad8(TextureFormat f, const uint8_t* p)
{
    if (f == prcore::kTexFormatI8)
        return {255, p[0], p[0], p[0]};
    const TextureFormatInfo& info = GetTextureFormatInfo(f);
    const uint32_t w = ReadWord(p, int(info.bytesPerPixel));
    auto ch = [&](const TextureFormatInfo::Channel& c, int absent) {
        return c.bits ? Widen((w & c.mask) >> c.shift, c.bits) : absent;
    };
    return {ch(info.alpha, 255), ch(info.red, 0), ch(info.green, 0), ch(info.blue, 0)};
}
void RefStore8(TextureFormat f, uint8_t* p, Argb8 c)
{
    if (f == prcore::kTexFormatI8)
    {
        p[0] = uint8_t(RefIntensity(c.r, c.g, c.b));
        return;
    }
    const TextureFormatInfo& info = GetTextureFormatInfo(f);
    uint32_t w = 0;
    auto put = [&](const TextureFormatInfo::Channel& ch, int v) {
        if (ch.bits)
            w |= (uint32_t(v) >> (8 - ch.bits)) << ch.shift;
    };
    put(info.alpha, c.a);
    put(info.red, c.r);
    put(info.green, c.g);
    put(info.blue, c.b);
    WriteWord(p, int(info.bytesPerPixel), w);
}

bool IsFloatish(TextureFormat f) { return IsFloatTextureFormat(f) || IsHalfTextureFormat(f); }

// Float pixels as (r, g, b, a), absent channels 1.
void RefLoadF(TextureFormat f, const uint8_t* p, float out[4])
{
    const TextureFormatInfo& info = GetTextureFormatInfo(f);
    const bool half = IsHalfTextureFormat(f);
    const TextureFormatInfo::Channel* chans[4] = {&info.red, &info.green, &info.blue, &info.alpha};
    for (int i = 0; i < 4; ++i)
    {
        out[i] = 1.0f;
        if (!chans[i]->bits)
            continue;
        if (half)
        {
            uint16_t h;
            std::memcpy(&h, p + 2 * chans[i]->shift, 2);
            Imath::half hv;
            hv.setBits(h);
            out[i] = float(hv);
        }
        else
            std::memcpy(&out[i], p + 4 * chans[i]->shift, 4);
    }
}
void RefStoreF(TextureFormat f, uint8_t* p, const float in[4])
{
    const TextureFormatInfo& info = GetTextureFormatInfo(f);
    const bool half = IsHalfTextureFormat(f);
    const TextureFormatInfo::Channel* chans[4] = {&info.red, &info.green, &info.blue, &info.alpha};
    for (int i = 0; i < 4; ++i)
    {
        if (!chans[i]->bits)
            continue;
        if (half)
        {
            const uint16_t h = Imath::half(in[i]).bits();
            std::memcpy(p + 2 * chans[i]->shift, &h, 2);
        }
        else
            std::memcpy(p + 4 * chans[i]->shift, &in[i], 4);
    }
}
int RefTo8(float v) { return v < 0 ? 0 : v > 1 ? 255 : int(v * 255.0f + 0.5f); }

int Bpp(TextureFormat f) { return prcore::GetBlitBytesPerPixel(f); }

void RefConvert(TextureFormat s, TextureFormat d, const uint8_t* in, uint8_t* out)
{
    if (!IsFloatish(s) && !IsFloatish(d))
        RefStore8(d, out, RefLoad8(s, in));
    else if (!IsFloatish(s))
    {
        const Argb8 c = RefLoad8(s, in);
        const float f[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
        RefStoreF(d, out, f);
    }
    else if (!IsFloatish(d))
    {
        float f[4];
        RefLoadF(s, in, f);
        RefStore8(d, out, Argb8{RefTo8(f[3]), RefTo8(f[0]), RefTo8(f[1]), RefTo8(f[2])});
    }
    else
    {
        float f[4];
        RefLoadF(s, in, f);
        RefStoreF(d, out, f);
    }
}

// Random pixels; float formats get finite values in [-0.5, 1.5].
std::vector<uint8_t> RandomPixels(TextureFormat f, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(count) * Bpp(f) + 16);
    if (IsFloatish(f))
    {
        std::uniform_real_distribution<float> dist(-0.5f, 1.5f);
        const int comps = Bpp(f) / (IsHalfTextureFormat(f) ? 2 : 4);
        for (int i = 0; i < count * comps; ++i)
        {
            const float x = dist(rng);
            if (IsHalfTextureFormat(f))
            {
                const uint16_t h = Imath::half(x).bits();
                std::memcpy(&v[size_t(i) * 2], &h, 2);
            }
            else
                std::memcpy(&v[size_t(i) * 4], &x, 4);
        }
    }
    else
        for (auto& b : v)
            b = uint8_t(rng());
    return v;
}

const TextureFormat kIntegerFormats[] = {prcore::kTexFormatI8, kTexFormatAlpha8,   kTexFormatRGB565,
                                         kTexFormatRGB24,      kTexFormatARGB4444, kTexFormatARGB32,
                                         kTexFormatBGR24,      kTexFormatABGR8888, kTexFormatRGBA4444,
                                         kTexFormatBGRA32,     kTexFormatRGBA32};
const TextureFormat kFloatFormats[] = {kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBFloat,
                                       kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf,
                                       kTexFormatRGHalf,    kTexFormatRGBAHalf};

// The pairs with a direct row function.
bool IsDirectPair(TextureFormat s, TextureFormat d)
{
    const TextureFormat I = prcore::kTexFormatI8, A8 = kTexFormatAlpha8, R565 = kTexFormatRGB565,
                        R24 = kTexFormatRGB24, A4 = kTexFormatARGB4444, A32 = kTexFormatARGB32, B24 = kTexFormatBGR24,
                        X = kTexFormatABGR8888, R4 = kTexFormatRGBA4444, B32 = kTexFormatBGRA32,
                        R32 = kTexFormatRGBA32;
    const std::vector<std::pair<TextureFormat, std::vector<TextureFormat>>> table = {
        {I, {R565, R24, A4, A32}},
        {A8, {A32}},
        {R565, {I, R24, A4, A32, B24}},
        {R24, {I, R565, A4, A32}},
        {A4, {I, R565, R24, A32, X}},
        {A32, {I, A8, R565, R24, A4, B24, X, R4, B32, R32}},
        {B24, {A32}},
        {X, {A32}},
        {R4, {A32, X}},
        {B32, {A32, X}},
        {R32, {A32, X}},
    };
    for (const auto& row : table)
        if (row.first == s)
            for (TextureFormat t : row.second)
                if (t == d)
                    return true;
    return false;
}

TEST(PixelConversion, EveryIntegerPairMatchesTheRulesDirectOrThroughARGB32)
{
    constexpr int kCount = 97;
    for (TextureFormat s : kIntegerFormats)
        for (TextureFormat d : kIntegerFormats)
        {
            if (s == d)
                continue;
            SCOPED_TRACE(testing::Message() << s << " -> " << d);
            prcore::BlitterRemapAny blitter = prcore::CreateRemapAnyBlitter(s, d);
            ASSERT_TRUE(blitter.IsValid());
            EXPECT_EQ(!blitter.IsChained(), IsDirectPair(s, d));
            EXPECT_EQ(prcore::GetIntegerBlitter(s, d, 0) != nullptr, IsDirectPair(s, d));
            const std::vector<uint8_t> in = RandomPixels(s, kCount, unsigned(s * 7919 + d));
            std::vector<uint8_t> out(size_t(kCount) * Bpp(d), 0xcd), expected(out.size());
            // Twice: the chained buffer is reused for a shorter row.
            blitter.Blit(prcore::InnerInfo{out.data(), in.data(), nullptr, kCount, 0, 0, 0});
            blitter.Blit(prcore::InnerInfo{out.data(), in.data(), nullptr, kCount / 2, 0, 0, 0});
            for (int i = 0; i < kCount; ++i)
                RefConvert(s, d, &in[size_t(i) * Bpp(s)], &expected[size_t(i) * Bpp(d)]);
            EXPECT_EQ(out, expected);
        }
}

TEST(PixelConversion, EveryImagePairIncludingFloatAndHalfMatchesTheRules)
{
    std::vector<TextureFormat> formats(std::begin(kIntegerFormats) + 1, std::end(kIntegerFormats));
    formats.insert(formats.end(), std::begin(kFloatFormats), std::end(kFloatFormats));
    constexpr int kW = 5, kH = 3;
    for (TextureFormat s : formats)
        for (TextureFormat d : formats)
        {
            if (s == d)
                continue;
            SCOPED_TRACE(testing::Message() << s << " -> " << d);
            std::vector<uint8_t> in = RandomPixels(s, kW * kH, unsigned(s * 31 + d));
            std::vector<uint8_t> out(size_t(kW * kH) * Bpp(d) + 16, 0), expected(out.size(), 0);
            ImageReference from(kW, kH, kW * Bpp(s), s, in.data());
            ImageReference to(kW, kH, kW * Bpp(d), d, out.data());
            to.BlitImage(from, ImageReference::kBlitCopy);
            for (int i = 0; i < kW * kH; ++i)
                RefConvert(s, d, &in[size_t(i) * Bpp(s)], &expected[size_t(i) * Bpp(d)]);
            EXPECT_EQ(out, expected);
        }
    // Direct float pairs: every off-diagonal entry.
    for (TextureFormat s : kFloatFormats)
        for (TextureFormat d : kFloatFormats)
            EXPECT_EQ(prcore::GetFloatBlitter(s, d) != nullptr, s != d);
}

TEST(PixelConversion, NamedCases)
{
    uint8_t argb[4] = {0x80, 0x10, 0x20, 0x30};
    uint8_t word[2] = {};
    prcore::GetIntegerBlitter(kTexFormatARGB32, kTexFormatRGB565, 0)(prcore::InnerInfo{word, argb, nullptr, 1, 0, 0, 0});
    EXPECT_EQ(word[0] | (word[1] << 8), 0x1106);
    uint8_t back[4] = {};
    prcore::GetIntegerBlitter(kTexFormatRGB565, kTexFormatARGB32, 0)(prcore::InnerInfo{back, word, nullptr, 1, 0, 0, 0});
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t>{255, 0x10, 0x20, 0x31}));

    uint8_t rgb[3] = {100, 150, 200}, intensity = 0;
    prcore::GetIntegerBlitter(kTexFormatRGB24, prcore::kTexFormatI8, 0)(
        prcore::InnerInfo{&intensity, rgb, nullptr, 1, 0, 0, 0});
    EXPECT_EQ(intensity, 139);

    EXPECT_EQ(prcore::GetIntegerBlitter(kTexFormatRGBA4444, kTexFormatRGB565, 0), nullptr);
    EXPECT_TRUE(prcore::CreateRemapAnyBlitter(kTexFormatRGBA4444, kTexFormatRGB565).IsChained());

    uint8_t alpha = 0x5a, out[4] = {1, 1, 1, 1};
    prcore::GetIntegerBlitter(kTexFormatAlpha8, kTexFormatARGB32, 0)(prcore::InnerInfo{out, &alpha, nullptr, 1, 0, 0, 0});
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x5a, 0, 0, 0}));

    // Absent alpha becomes all ones; absent float channels become 255.
    uint8_t rgba4[2] = {};
    prcore::GetIntegerBlitter(kTexFormatRGB24, kTexFormatARGB4444, 0)(prcore::InnerInfo{rgba4, rgb, nullptr, 1, 0, 0, 0});
    EXPECT_EQ(rgba4[1] >> 4, 15);
    const float red[1] = {0.5f};
    uint8_t fromFloat[4] = {};
    prcore::gFloatToIntegerRemapBlitTable[0](prcore::InnerInfo{fromFloat, red, nullptr, 1, 0, 0, 0});
    EXPECT_EQ(std::vector<uint8_t>(fromFloat, fromFloat + 4), (std::vector<uint8_t>{255, 128, 255, 255}));

    // No row function for formats the tables do not know.
    EXPECT_FALSE(prcore::CreateRemapAnyBlitter(kTexFormatUnnamed21, kTexFormatRGBA32).IsValid());
}

// Reference scalers from the step rules and the per-family weights.
uint32_t RefBilinearChannel(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy, int bits)
{
    const uint32_t one = 1u << bits;
    const uint32_t h0 = (p00 * (one - fx) + p01 * fx) >> bits;
    const uint32_t h1 = (p10 * (one - fx) + p11 * fx) >> bits;
    return (h0 * (one - fy) + h1 * fy) >> bits;
}

// Fields of one pixel: (shift, width) within the little-endian word, and the weight bits.
struct Family
{
    int bits;
    std::vector<std::pair<int, int>> fields;
};
Family FamilyOf(TextureFormat f)
{
    if (f == kTexFormatRGB565)
        return {5, {{11, 5}, {5, 6}, {0, 5}}};
    if (f == kTexFormatARGB4444 || f == kTexFormatRGBA4444)
        return {4, {{12, 4}, {8, 4}, {4, 4}, {0, 4}}};
    Family fam{8, {}};
    for (int i = 0; i < Bpp(f); ++i)
        fam.fields.push_back({8 * i, 8});
    return fam;
}

std::vector<uint8_t> RefScale(TextureFormat f, const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh,
                              int mode)
{
    const int bpp = Bpp(f);
    std::vector<uint8_t> out(size_t(dw) * dh * bpp);
    uint32_t uf, us, vf, vs;
    prcore::GetScaleSteps(sw, dw, mode, uf, us);
    prcore::GetScaleSteps(sh, dh, mode, vf, vs);
    const Family fam = FamilyOf(f);
    for (int y = 0; y < dh; ++y)
    {
        const uint32_t v = vf + y * vs;
        const int y0 = int(v >> 16);
        const int y1 = mode == 2 && y0 + 1 < sh ? y0 + 1 : y0;
        for (int x = 0; x < dw; ++x)
        {
            const uint32_t u = uf + x * us;
            const int x0 = int(u >> 16);
            uint8_t* o = &out[(size_t(y) * dw + x) * bpp];
            if (mode == 1)
            {
                std::memcpy(o, &src[(size_t(y0) * sw + x0) * bpp], bpp);
                continue;
            }
            const int x1 = x0 + 1; // weight 0 at the right edge
            auto px = [&](int yy, int xx) {
                return xx < sw ? ReadWord(&src[(size_t(yy) * sw + xx) * bpp], bpp) : 0u;
            };
            const uint32_t fx = (u & 0xffff) >> (16 - fam.bits), fy = (v & 0xffff) >> (16 - fam.bits);
            uint32_t w = 0;
            for (auto [shift, width] : fam.fields)
            {
                const uint32_t m = (1u << width) - 1;
                w |= RefBilinearChannel((px(y0, x0) >> shift) & m, (px(y0, x1) >> shift) & m, (px(y1, x0) >> shift) & m,
                                        (px(y1, x1) >> shift) & m, fx, fy, fam.bits)
                     << shift;
            }
            WriteWord(o, bpp, w);
        }
    }
    return out;
}

TEST(PixelScaling, StepsAndFirstPositions)
{
    uint32_t first, step;
    prcore::GetScaleSteps(4, 2, 2, first, step);
    EXPECT_EQ(first, 0x8000u);
    EXPECT_EQ(step, 0x20000u);
    prcore::GetScaleSteps(4, 7, 2, first, step);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(step, 0x8000u);
    prcore::GetScaleSteps(4, 2, 1, first, step);
    EXPECT_EQ(first, 0x10000u);
    EXPECT_EQ(step, 0x20000u);
    prcore::GetScaleSteps(4, 1, 2, first, step);
    EXPECT_EQ(step, 0x40000u);
    prcore::GetScaleSteps(3, 1, 2, first, step); // d of 1 when growing divides by 1
    prcore::GetScaleSteps(1, 1, 2, first, step);
    EXPECT_EQ(step, 0u);
}

TEST(PixelScaling, RowSamplesAtTheDocumentedPositions)
{
    Image src(4, 1, kTexFormatAlpha8);
    const uint8_t row[4] = {0, 100, 200, 250};
    std::memcpy(src.GetImageData(), row, 4);
    Image half(2, 1, kTexFormatAlpha8), grown(7, 1, kTexFormatAlpha8), point(2, 1, kTexFormatAlpha8);
    half.BlitImage(src, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(half.GetImageData()[0], 50);
    EXPECT_EQ(half.GetImageData()[1], 225);
    grown.BlitImage(src, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(std::vector<uint8_t>(grown.GetImageData(), grown.GetImageData() + 7),
              (std::vector<uint8_t>{0, 50, 100, 150, 200, 225, 250}));
    point.BlitImage(src, ImageReference::kBlitScale);
    EXPECT_EQ(point.GetImageData()[0], 100);
    EXPECT_EQ(point.GetImageData()[1], 250);
}

TEST(PixelScaling, EveryFormatScalerMatchesTheReference)
{
    const int sizes[][4] = {{5, 3, 7, 6}, {9, 7, 4, 3}, {3, 5, 8, 2}, {6, 6, 6, 1}, {1, 4, 3, 4}};
    for (TextureFormat f : kIntegerFormats)
    {
        if (f == prcore::kTexFormatI8)
            continue;
        for (int mode = 1; mode <= 2; ++mode)
            for (const auto& sz : sizes)
            {
                SCOPED_TRACE(testing::Message() << "format " << f << " mode " << mode << " " << sz[0] << "x" << sz[1]
                                                << " -> " << sz[2] << "x" << sz[3]);
                std::vector<uint8_t> in = RandomPixels(f, sz[0] * sz[1], unsigned(f + mode * 100 + sz[0]));
                Image to(sz[2], sz[3], f);
                ImageReference from(sz[0], sz[1], sz[0] * Bpp(f), f, in.data());
                // Slack pixel past the source's last row is read with weight 0.
                to.BlitImage(from, mode);
                const std::vector<uint8_t> expected = RefScale(f, in, sz[0], sz[1], sz[2], sz[3], mode);
                EXPECT_EQ(std::vector<uint8_t>(to.GetImageData(), to.GetImageData() + expected.size()), expected);
            }
    }
}

TEST(PixelScaling, ConvertingScaleGoesThroughTheWorkingFormat)
{
    // RGB24 -> RGBA32 bilinear: the working format is RGBA32 (first listed of the two).
    const int sw = 6, sh = 5, dw = 4, dh = 7;
    std::vector<uint8_t> in = RandomPixels(kTexFormatRGB24, sw * sh, 5);
    ImageReference from(sw, sh, sw * 3, kTexFormatRGB24, in.data());
    std::vector<uint8_t> converted(size_t(sw) * sh * 4);
    for (int i = 0; i < sw * sh; ++i)
        RefConvert(kTexFormatRGB24, kTexFormatRGBA32, &in[size_t(i) * 3], &converted[size_t(i) * 4]);
    Image to(dw, dh, kTexFormatRGBA32);
    to.BlitImage(from, ImageReference::kBlitBilinearScale);
    const std::vector<uint8_t> expected = RefScale(kTexFormatRGBA32, converted, sw, sh, dw, dh, 2);
    EXPECT_EQ(std::vector<uint8_t>(to.GetImageData(), to.GetImageData() + expected.size()), expected);

    // RGBA4444 -> RGB565 point-scaled down: working format is the source (destination narrower).
    std::vector<uint8_t> in4 = RandomPixels(kTexFormatRGBA4444, sw * sh, 6);
    ImageReference from4(sw, sh, sw * 2, kTexFormatRGBA4444, in4.data());
    Image to565(3, 2, kTexFormatRGB565);
    to565.BlitImage(from4, ImageReference::kBlitScale);
    const std::vector<uint8_t> scaled = RefScale(kTexFormatRGBA4444, in4, sw, sh, 3, 2, 1);
    std::vector<uint8_t> expected565(3 * 2 * 2);
    for (int i = 0; i < 6; ++i)
        RefConvert(kTexFormatRGBA4444, kTexFormatRGB565, &scaled[size_t(i) * 2], &expected565[size_t(i) * 2]);
    EXPECT_EQ(std::vector<uint8_t>(to565.GetImageData(), to565.GetImageData() + 12), expected565);
}

TEST(PixelBlit, OffsetCopyIsClipped)
{
    Image src(4, 4, kTexFormatAlpha8), dst(8, 8, kTexFormatAlpha8);
    for (int i = 0; i < 16; ++i)
        src.GetImageData()[i] = uint8_t(10 + i); // column x, row y holds 10 + 4y + x
    std::memset(dst.GetImageData(), 0, 64);
    prcore::BlitImage(src, dst, 6, -2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const int expected = x >= 6 && y <= 1 ? 10 + 4 * (y + 2) + (x - 6) : 0;
            EXPECT_EQ(dst.GetRowPtr(y)[x], expected) << x << "," << y;
        }
    prcore::BlitImage(src, dst, 8, 0); // entirely outside
    prcore::BlitImage(src, dst, -4, 0);
    EXPECT_EQ(dst.GetRowPtr(0)[0], 0);
}

std::vector<std::string>& CapturedLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
void CaptureLog(const std::string& message, std::string&, std::string&, int, std::string&, int*, int, int)
{
    CapturedLog().push_back(message);
}

class FloatBlits : public ::testing::Test
{
protected:
    FloatBlits()
    {
        CapturedLog().clear();
        RegisterLogPreprocessor(&CaptureLog);
        m_Quiet = fopen("/dev/null", "w");
        SetConsoleFile(m_Quiet);
    }
    ~FloatBlits() override
    {
        RegisterLogPreprocessor(nullptr);
        SetConsoleFile(nullptr);
        if (m_Quiet)
            fclose(m_Quiet);
    }
    FILE* m_Quiet = nullptr;
};

TEST_F(FloatBlits, UnsupportedScalingLogsAndLeavesTheDestination)
{
    const struct
    {
        TextureFormat from, to;
        const char* message;
    } cases[] = {
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {kTexFormatRFloat, kTexFormatRFloat, "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {kTexFormatRGBAFloat, kTexFormatRGBAHalf,
         "Bilinear floating-point blitter is not supported for different pixel formats"},
        {kTexFormatRHalf, kTexFormatRGHalf, "Bilinear floating-point blitter is not supported for different pixel formats"},
        {kTexFormatRGBAHalf, kTexFormatRGBA32, "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {kTexFormatRGBA32, kTexFormatRHalf, "Bilinear floating-point blitter is only supported for RGBA float formats"},
    };
    for (const auto& c : cases)
    {
        CapturedLog().clear();
        Image src(4, 4, c.from), dst(2, 2, c.to);
        std::memset(src.GetImageData(), 0x3c, src.GetRowBytes() * 4);
        std::memset(dst.GetImageData(), 0x11, dst.GetRowBytes() * 2);
        dst.BlitImage(src, ImageReference::kBlitBilinearScale);
        ASSERT_EQ(CapturedLog().size(), 1u);
        EXPECT_EQ(CapturedLog()[0], c.message);
        for (int i = 0; i < dst.GetRowBytes() * 2; ++i)
            ASSERT_EQ(dst.GetImageData()[i], 0x11);
    }
}

TEST_F(FloatBlits, BilinearFloatUsesTheBilinearSteps)
{
    Image src(4, 1, kTexFormatRGBAFloat), shrunk(2, 1, kTexFormatRGBAFloat), grown(7, 2, kTexFormatRGBAFloat);
    float* p = reinterpret_cast<float*>(src.GetImageData());
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c)
            p[x * 4 + c] = float(x * 10 + c);
    shrunk.BlitImage(src, ImageReference::kBlitBilinearScale);
    const float* s = reinterpret_cast<const float*>(shrunk.GetImageData());
    EXPECT_FLOAT_EQ(s[0], 5.0f);
    EXPECT_FLOAT_EQ(s[4 + 3], 28.0f);
    grown.BlitImage(src, ImageReference::kBlitBilinearScale);
    for (int y = 0; y < 2; ++y)
    {
        const float* g = reinterpret_cast<const float*>(grown.GetRowPtr(y));
        for (int x = 0; x < 7; ++x)
            EXPECT_FLOAT_EQ(g[x * 4 + 1], x * 5.0f + 1.0f);
    }
    // Scaled float into an integer destination: scale in float, then convert.
    Image bytes(2, 1, kTexFormatARGB32);
    for (int x = 0; x < 4; ++x)
        p[x * 4] = x / 4.0f; // red
    bytes.BlitImage(src, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(bytes.GetImageData()[1], uint8_t(0.125f * 255 + 0.5f));
    EXPECT_TRUE(CapturedLog().empty());
}

TEST_F(FloatBlits, ClearingFloatImagesIsRefused)
{
    for (TextureFormat f : {kTexFormatRGBAFloat, kTexFormatRHalf})
    {
        CapturedLog().clear();
        Image img(2, 2, f);
        std::memset(img.GetImageData(), 0x22, img.GetRowBytes() * 2);
        img.ClearImage(ColorRGBA32(255, 255, 255, 255));
        ASSERT_EQ(CapturedLog().size(), 1u);
        EXPECT_EQ(CapturedLog()[0], "Clearing float images not supported in player");
        EXPECT_EQ(img.GetImageData()[0], 0x22);
    }
}

TEST(PixelClear, WriteMaskKeepsUntouchedChannels)
{
    Image rgb565(3, 2, kTexFormatRGB565);
    std::memset(rgb565.GetImageData(), 0x5a, 12);
    rgb565.ClearImage(ColorRGBA32(255, 0, 0, 0), ImageReference::kClearAlpha);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rgb565.GetImageData()[i], 0x5a);
    rgb565.ClearImage(ColorRGBA32(0xff, 0x00, 0x80, 0), ImageReference::kClearAll);
    EXPECT_EQ(rgb565.GetImageData()[0] | (rgb565.GetImageData()[1] << 8), 0xf810);

    Image rgba(2, 2, kTexFormatRGBA32);
    std::memset(rgba.GetImageData(), 0x77, 16);
    rgba.ClearImage(ColorRGBA32(1, 2, 3, 4), ImageReference::kClearColor);
    EXPECT_EQ(std::vector<uint8_t>(rgba.GetRowPtr(1) + 4, rgba.GetRowPtr(1) + 8), (std::vector<uint8_t>{1, 2, 3, 0x77}));
    rgba.ClearImage(ColorRGBA32(9, 9, 9, 4), ImageReference::kClearAlpha);
    EXPECT_EQ(std::vector<uint8_t>(rgba.GetImageData(), rgba.GetImageData() + 4), (std::vector<uint8_t>{1, 2, 3, 4}));

    Image argb4(1, 1, kTexFormatARGB4444), bgr(1, 1, kTexFormatBGR24);
    argb4.ClearImage(ColorRGBA32(0x10, 0x20, 0x30, 0xf0));
    EXPECT_EQ(argb4.GetImageData()[0] | (argb4.GetImageData()[1] << 8), 0xf123);
    bgr.ClearImage(ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(std::vector<uint8_t>(bgr.GetImageData(), bgr.GetImageData() + 3), (std::vector<uint8_t>{3, 2, 1}));
}

TEST(PixelFlip, SwapsRowsAroundTheMiddle)
{
    for (int height : {3, 4})
    {
        Image img(3, height, kTexFormatRGB24);
        for (int y = 0; y < height; ++y)
            std::memset(img.GetRowPtr(y), y + 1, 9);
        img.FlipImageY();
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(img.GetRowPtr(y)[i], height - y);
    }
    ImageReference empty;
    empty.FlipImageY();
}
} // namespace blittertest

namespace blittertest
{
TEST(PixelBlit, FormatsUnknownToTheTablesAreNotConvertedOrScaled)
{
    for (auto [from, to] : {std::pair{kTexFormatUnnamed21, kTexFormatUnnamed21},
                            std::pair{kTexFormatUnnamed21, kTexFormatRGBA32},
                            std::pair{kTexFormatRGBA32, kTexFormatUnnamed21}})
        for (int mode = 0; mode <= 3; ++mode)
        {
            if (from == to && mode == 0)
                continue; // a plain copy of equal formats copies bytes
            Image src(4, 4, from), dst(2, 3, to);
            std::memset(src.GetImageData(), 0x12, size_t(src.GetRowBytes()) * 4);
            std::memset(dst.GetImageData(), 0x34, size_t(dst.GetRowBytes()) * 3);
            dst.BlitImage(src, mode);
            EXPECT_EQ(dst.GetImageData()[0], 0x34) << from << " " << to << " " << mode;
        }
}
} // namespace blittertest
