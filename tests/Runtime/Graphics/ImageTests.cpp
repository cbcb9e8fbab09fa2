#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Graphics/Image.h"

#include <gtest/gtest.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace imagetest
{
std::vector<uint8_t> Bytes(const ImageReference& img)
{
    const int bpp = prcore::GetBlitBytesPerPixel(img.GetFormat());
    std::vector<uint8_t> out;
    for (int y = 0; y < img.GetHeight(); ++y)
        out.insert(out.end(), img.GetRowPtr(y), img.GetRowPtr(y) + size_t(img.GetWidth()) * bpp);
    return out;
}

void FillRandom(ImageReference& img, unsigned seed)
{
    std::mt19937 rng(seed);
    const bool isFloat = IsFloatTextureFormat(img.GetFormat());
    const int bpp = prcore::GetBlitBytesPerPixel(img.GetFormat());
    for (int y = 0; y < img.GetHeight(); ++y)
    {
        uint8_t* row = img.GetRowPtr(y);
        if (isFloat)
            for (int i = 0; i < img.GetWidth() * bpp / 4; ++i)
            {
                const float v = float(rng() % 1000) / 999.0f;
                std::memcpy(row + i * 4, &v, 4);
            }
        else
            for (int i = 0; i < img.GetWidth() * bpp; ++i)
                row[i] = uint8_t(rng());
    }
}

TEST(ImageReferenceValidity, FormatsAndSizes)
{
    uint8_t pixels[64] = {};
    for (int f = 0; f <= 30; ++f)
    {
        const bool valid = (f >= 1 && f <= 8) || (f >= 13 && f <= 21) || f == 23;
        ImageReference ref(2, 2, 8, f, pixels);
        EXPECT_EQ(ref.GetImageData() != nullptr, valid) << f;
        EXPECT_EQ(ref.GetFormat(), f);
        EXPECT_EQ(ref.GetRowBytes(), 8);
    }
    EXPECT_NE(ImageReference(2, 2, 8, kTexFormatABGR8888, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(2, 2, 8, prcore::kTexFormatI8, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(0, 2, 8, kTexFormatRGBA32, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(2, 0, 8, kTexFormatRGBA32, pixels).GetImageData(), nullptr);

    // Blits into or from an invalid image do nothing.
    std::memset(pixels, 7, sizeof(pixels));
    ImageReference good(2, 2, 8, kTexFormatRGBA32, pixels);
    for (TextureFormat f : {9, 10, 11, 12, 22})
    {
        uint8_t other[64];
        std::memset(other, 9, sizeof(other));
        ImageReference bad(2, 2, 8, f, other);
        for (int mode = 0; mode <= 3; ++mode)
        {
            good.BlitImage(bad, mode);
            bad.BlitImage(good, mode);
        }
        good.BlitImage(0, 0, bad);
        EXPECT_EQ(pixels[0], 7);
        EXPECT_EQ(other[0], 9);
    }
}

TEST(ImageAllocation, RowsTimesRowBytesPlusSlackAligned)
{
    Image img(5, 3, kTexFormatRGB24);
    ASSERT_NE(img.GetImageData(), nullptr);
    EXPECT_EQ(img.GetRowBytes(), 15);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(img.GetImageData()) % 16, 0u);
    std::memset(img.GetImageData(), 1, 3 * 15 + kImageSlackBytes); // ASan checks the extent
    EXPECT_EQ(Image(0, 3, kTexFormatRGB24).GetImageData(), nullptr);
    EXPECT_EQ(Image(3, 3, kTexFormatDXT5).GetImageData(), nullptr);
    Image abgr(2, 2, kTexFormatABGR8888);
    EXPECT_EQ(abgr.GetRowBytes(), 8);
    EXPECT_NE(abgr.GetImageData(), nullptr);
    // A row too long for 32 bits gives no buffer rather than a short one.
    EXPECT_EQ(Image(0x40000000, 1, kTexFormatRGBAFloat).GetImageData(), nullptr);
}

TEST(ImageAllocation, SetImageReusesByCapacity)
{
    Image img(4, 4, kTexFormatRGBA32); // capacity 4 + 4 * 16 = 68
    uint8_t* buffer = img.GetImageData();
    buffer[0] = 0xab;
    img.SetImage(2, 2, kTexFormatRGBA32, false); // need 4 * (1 + 4) = 20
    EXPECT_EQ(img.GetImageData(), buffer);
    EXPECT_EQ(img.GetRowBytes(), 8);
    img.SetImage(2, 3, kTexFormatRGB565, false); // need 2 * 7 = 14 <= 4 + 2 * 8: the capacity counts the description
    EXPECT_EQ(img.GetImageData(), buffer);
    EXPECT_EQ(buffer[0], 0xab);
    img.SetImage(4, 4, kTexFormatRGB565, false); // need 34 > 2 + 3 * 4: a new buffer
    ASSERT_NE(img.GetImageData(), nullptr);
    std::memset(img.GetImageData(), 0, 4 * 8 + kImageSlackBytes);

    Image exact(3, 1, kTexFormatRGBA32); // capacity 16
    uint8_t* exactBuffer = exact.GetImageData();
    exact.SetImage(1, 3, kTexFormatRGBA32, true); // need 16: reused
    EXPECT_EQ(exact.GetImageData(), exactBuffer);
    exact.SetImage(16, 16, kTexFormatRGBA32, false);
    ASSERT_NE(exact.GetImageData(), nullptr);
    std::memset(exact.GetImageData(), 0, 16 * 64 + kImageSlackBytes);
    exact.SetImage(8, 8, kTexFormatRGBA32, true); // need 260, capacity 1028: a new buffer
    ASSERT_NE(exact.GetImageData(), nullptr);
    std::memset(exact.GetImageData(), 0, 8 * 32 + kImageSlackBytes);
    exact.SetImage(0, 8, kTexFormatRGBA32, false);
    EXPECT_EQ(exact.GetImageData(), nullptr);

    // A null buffer is never reused, whatever the old description counted.
    Image none(0, 5, kTexFormatARGBFloat);
    ASSERT_EQ(none.GetImageData(), nullptr);
    none.SetImage(1, 1, kTexFormatRGBA32, false);
    EXPECT_NE(none.GetImageData(), nullptr);

    // SetImage(source) copies; ReformatImage converts.
    Image src(3, 2, kTexFormatRGB24);
    FillRandom(src, 3);
    Image copy;
    copy.SetImage(src, false);
    EXPECT_EQ(Bytes(copy), Bytes(src));
    copy.SetImage(copy, false);
    EXPECT_EQ(Bytes(copy), Bytes(src));
    copy.ReformatImage(3, 2, kTexFormatARGB32);
    EXPECT_EQ(copy.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(copy.GetRowBytes(), 12);
    EXPECT_EQ(copy.GetImageData()[0], 255);
    EXPECT_EQ(copy.GetImageData()[1], src.GetImageData()[0]);
    copy.ReformatImage(src, 6, 4, kTexFormatRGB24, ImageReference::kBlitScale);
    EXPECT_EQ(copy.GetRowPtr(3)[15], src.GetRowPtr(1)[6]);
}

TEST(ImageClip, ClampsToTheImage)
{
    Image img(4, 4, kTexFormatRGBA32);
    const ImageReference all = img.ClipImage(-5, -5, 10, 10);
    EXPECT_EQ(all.GetWidth(), 4);
    EXPECT_EQ(all.GetHeight(), 4);
    EXPECT_EQ(all.GetImageData(), img.GetImageData());
    const ImageReference corner = img.ClipImage(3, 3, 10, 10);
    EXPECT_EQ(corner.GetWidth(), 1);
    EXPECT_EQ(corner.GetHeight(), 1);
    EXPECT_EQ(corner.GetRowBytes(), 16);
    EXPECT_EQ(corner.GetImageData(), img.GetImageData() + 3 * 16 + 3 * 4);
    const ImageReference outside = img.ClipImage(6, 1, 2, 2);
    EXPECT_EQ(outside.GetWidth(), 0);
    EXPECT_EQ(outside.GetHeight(), 2);
    // An empty view keeps its pointer; blits from or into it still do nothing.
    Image target(3, 3, kTexFormatRGBA32);
    std::memset(target.GetImageData(), 0x44, 36);
    for (TextureFormat f : {kTexFormatRGBA32, kTexFormatRGBAFloat})
        for (int mode = 0; mode <= 3; ++mode)
        {
            Image source(4, 4, f);
            ImageReference empty = source.ClipImage(0, 0, 0, 0);
            target.BlitImage(empty, mode);
            empty.BlitImage(target, mode);
        }
    EXPECT_EQ(Bytes(target), std::vector<uint8_t>(36, 0x44));
    const ImageReference none = ImageReference().ClipImage(0, 0, 1, 1);
    EXPECT_EQ(none.GetImageData(), nullptr);
    EXPECT_EQ(none.GetWidth(), 0);
}

// Direct call with the resampler's settings.
void DirectResize(const ImageReference& src, ImageReference& dst, int colorSpace)
{
    stbir_datatype type = STBIR_TYPE_UINT8;
    int channels = 4, alpha = STBIR_ALPHA_CHANNEL_NONE;
    switch (src.GetFormat())
    {
        case kTexFormatAlpha8: channels = 1; alpha = 0; break;
        case kTexFormatRGB24:
        case kTexFormatBGR24: channels = 3; break;
        case kTexFormatRGBA32:
        case kTexFormatBGRA32: alpha = 3; break;
        case kTexFormatARGB32: alpha = 0; break;
        case kTexFormatRGBFloat: type = STBIR_TYPE_FLOAT; channels = 3; break;
        case kTexFormatARGBFloat: type = STBIR_TYPE_FLOAT; alpha = 0; break;
        case kTexFormatRGBAFloat: type = STBIR_TYPE_FLOAT; alpha = 3; break;
        default: FAIL();
    }
    stbir_resize(src.GetImageData(), src.GetWidth(), src.GetHeight(), src.GetRowBytes(), dst.GetImageData(),
                 dst.GetWidth(), dst.GetHeight(), dst.GetRowBytes(), type, channels, alpha, 0, STBIR_EDGE_CLAMP,
                 STBIR_EDGE_CLAMP, dst.GetWidth() < src.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE,
                 dst.GetHeight() < src.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE,
                 colorSpace ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
}

TEST(HighQualityBlit, WorkingFormatChoice)
{
    const struct
    {
        TextureFormat from, to, working;
    } cases[] = {
        {kTexFormatRGBA32, kTexFormatAlpha8, kTexFormatAlpha8},   {kTexFormatARGB32, kTexFormatRGB24, kTexFormatRGB24},
        {kTexFormatBGRA32, kTexFormatRGBA32, kTexFormatRGBA32},   {kTexFormatRGBAFloat, kTexFormatARGB32, kTexFormatARGB32},
        {kTexFormatRGBAFloat, kTexFormatRGBFloat, kTexFormatRGBFloat},
        {kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatARGB32},
        {kTexFormatRGBA4444, kTexFormatRGB565, kTexFormatRGBA32}, {kTexFormatRGB565, kTexFormatRHalf, kTexFormatRGB24},
        {kTexFormatRHalf, kTexFormatRHalf, -1},                   {kTexFormatABGR8888, kTexFormatRGHalf, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHighQualityBlitFormat(c.from, c.to), c.working) << c.from << " " << c.to;
}

TEST(HighQualityBlit, WorkingFormatsEqualADirectResize)
{
    const TextureFormat formats[] = {kTexFormatAlpha8,  kTexFormatRGB24,    kTexFormatBGR24,
                                     kTexFormatRGBA32,  kTexFormatBGRA32,   kTexFormatARGB32,
                                     kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    for (TextureFormat f : formats)
        for (int colorSpace : {0, 1})
            for (auto [dw, dh] : {std::pair{5, 3}, std::pair{17, 9}, std::pair{4, 12}})
            {
                SCOPED_TRACE(testing::Message() << f << " cs " << colorSpace << " " << dw << "x" << dh);
                Image src(9, 7, f), got(dw, dh, f), want(dw, dh, f);
                FillRandom(src, unsigned(f * 3 + dw));
                got.BlitImage(src, colorSpace, ImageReference::kBlitHighQualityScale);
                DirectResize(src, want, colorSpace);
                EXPECT_EQ(Bytes(got), Bytes(want));
            }
}

TEST(HighQualityBlit, ConvertsThroughTheWorkingFormat)
{
    // RGB565 to RGB565: into RGB24, resample, back.
    Image src(8, 6, kTexFormatRGB565), got(5, 11, kTexFormatRGB565);
    FillRandom(src, 11);
    got.BlitImage(src, ImageReference::kBlitHighQualityScale);
    Image in24(8, 6, kTexFormatRGB24), out24(5, 11, kTexFormatRGB24), want(5, 11, kTexFormatRGB565);
    in24.BlitImage(src);
    DirectResize(in24, out24, 0);
    want.BlitImage(out24);
    EXPECT_EQ(Bytes(got), Bytes(want));

    // Only the destination is the working format.
    Image argb(5, 11, kTexFormatARGB32), argbWant(5, 11, kTexFormatARGB32), src32(8, 6, kTexFormatARGB32);
    argb.BlitImage(src, ImageReference::kBlitHighQualityScale); // RGB565 -> ARGB32: working ARGB32
    src32.BlitImage(src);
    DirectResize(src32, argbWant, 0);
    EXPECT_EQ(Bytes(argb), Bytes(argbWant));

    // RHalf to RHalf has no working format: nothing is written.
    Image half(4, 4, kTexFormatRHalf), halfOut(2, 2, kTexFormatRHalf);
    FillRandom(half, 1);
    std::memset(halfOut.GetImageData(), 0x33, 8);
    halfOut.BlitImage(half, ImageReference::kBlitHighQualityScale);
    EXPECT_EQ(Bytes(halfOut), std::vector<uint8_t>(8, 0x33));
    // Unknown modes do nothing.
    halfOut.BlitImage(half, 4);
    EXPECT_EQ(Bytes(halfOut), std::vector<uint8_t>(8, 0x33));
}

TEST(ImageBorder, PadImageBorderCopiesTheEdges)
{
    Image img(4, 4, kTexFormatAlpha8);
    std::memset(img.GetImageData(), 0, 16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.GetRowPtr(y)[x] = uint8_t(1 + y * 3 + x);
    PadImageBorder(img, 3, 2);
    const uint8_t expected[4][4] = {{1, 2, 3, 3}, {4, 5, 6, 6}, {4, 5, 6, 6}, {4, 5, 6, 6}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(img.GetRowPtr(y)[x], expected[y][x]) << x << "," << y;
    PadImageBorder(img, 0, 2);  // nothing
    PadImageBorder(img, 9, 9);  // clamped to the image: nothing to fill
    ImageReference empty = img.ClipImage(4, 0, 3, 3);
    PadImageBorder(empty, 2, 2); // an empty view: nothing
    EXPECT_EQ(img.GetRowPtr(3)[3], 6);
}

TEST(ImageBorder, CompressedBlockCopy)
{
    const struct
    {
        TextureFormat format;
        int edge, blockBytes;
    } cases[] = {{kTexFormatDXT1, 4, 8},        {kTexFormatDXT5, 4, 16},         {kTexFormatETC2RGBA1, 4, 8},
                 {kTexFormatETC2RGBA8, 4, 16},  {kTexFormatASTCRGB6x6, 6, 16},   {kTexFormatASTCRGBA12x12, 12, 16},
                 {kTexFormatPVRTC4RGB, 4, 16},  {kTexFormatEACRSigned, 4, 8}};
    for (const auto& c : cases)
        for (bool fillRest : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.format << " fill " << fillRest);
            const int sw = 2 * c.edge + 1, sh = c.edge, dw = 4 * c.edge, dh = 3 * c.edge; // 3x1 into 4x3 blocks
            std::vector<uint8_t> src(size_t(3) * c.blockBytes);
            for (size_t i = 0; i < src.size(); ++i)
                src[i] = uint8_t(i + 1);
            std::vector<uint8_t> dst(size_t(4 * 3) * c.blockBytes, 0xee);
            BlitCopyCompressedImage(c.format, src.data(), sw, sh, dst.data(), dw, dh, fillRest);
            const size_t row = size_t(4) * c.blockBytes;
            for (size_t i = 0; i < dst.size(); ++i)
            {
                const size_t by = i / row, bx = (i % row) / c.blockBytes;
                const int expected = by == 0 && bx < 3 ? int(src[bx * c.blockBytes + i % c.blockBytes])
                                     : fillRest      ? 0
                                                     : 0xee;
                ASSERT_EQ(dst[i], expected) << i;
            }
        }
    // A source larger than the destination is cut to it.
    std::vector<uint8_t> big(size_t(4) * 4 * 8, 1), small(size_t(2) * 8, 0);
    BlitCopyCompressedImage(kTexFormatDXT1, big.data(), 16, 16, small.data(), 8, 4, true);
    EXPECT_EQ(small, std::vector<uint8_t>(16, 1));
}

TEST(ImageMipMaps, ChainIsBilinearHalving)
{
    for (auto [w, h] : {std::pair{8, 8}, std::pair{8, 2}, std::pair{1, 4}, std::pair{5, 3}})
    {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const TextureFormat f = kTexFormatRGBA32;
        std::vector<uint8_t> chain(size_t(CalculateImageMipMapSize(w, h, f)) + kImageSlackBytes);
        ImageReference base(w, h, w * 4, f, chain.data());
        FillRandom(base, unsigned(w * h));
        CreateMipMap(chain.data(), w, h, 1, f);
        int lw = w, lh = h;
        for (int level = 1; level < CalculateMipMapCount3D(w, h, 1); ++level)
        {
            ImageReference prev(lw, lh, lw * 4, f, chain.data() + CalculateMipMapOffset(w, h, f, level - 1));
            const int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
            Image want(nw, nh, f);
            want.BlitImage(prev, ImageReference::kBlitBilinearScale);
            ImageReference got(nw, nh, nw * 4, f, chain.data() + CalculateMipMapOffset(w, h, f, level));
            EXPECT_EQ(Bytes(got), Bytes(want)) << level;
            lw = nw;
            lh = nh;
        }
    }
}

TEST(ImageMipMaps, VolumeAveragesSlicePairsBytewise)
{
    const TextureFormat f = kTexFormatRGBA32;
    const size_t slice = 4 * 4 * 4;
    // Levels 4x4x3, 2x2x1, 1x1x1.
    std::vector<uint8_t> chain(slice * 3 + 2 * 2 * 4 + 4 + kImageSlackBytes);
    std::mt19937 rng(4);
    for (size_t i = 0; i < slice * 3; ++i)
        chain[i] = uint8_t(rng());
    std::vector<uint8_t> other = chain;
    for (size_t i = slice * 2; i < slice * 3; ++i)
        other[i] = uint8_t(~other[i]); // slice 2 does not contribute
    CreateMipMap(chain.data(), 4, 4, 3, f);
    CreateMipMap(other.data(), 4, 4, 3, f);
    Image a(2, 2, f), b(2, 2, f);
    a.BlitImage(ImageReference(4, 4, 16, f, chain.data()), ImageReference::kBlitBilinearScale);
    b.BlitImage(ImageReference(4, 4, 16, f, chain.data() + slice), ImageReference::kBlitBilinearScale);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(chain[slice * 3 + i], (a.GetImageData()[i] + b.GetImageData()[i]) >> 1);
        EXPECT_EQ(other[slice * 3 + i], chain[slice * 3 + i]);
    }
    Image last(1, 1, f);
    last.BlitImage(ImageReference(2, 2, 8, f, chain.data() + slice * 3), ImageReference::kBlitBilinearScale);
    EXPECT_EQ(std::vector<uint8_t>(chain.begin() + slice * 3 + 16, chain.begin() + slice * 3 + 20), Bytes(last));
}

TEST(TextureDecodeValues, TableAndIntensity)
{
    auto L = [](float v) {
        return v <= 0.04045f ? v / 12.92f : v < 1 ? std::pow((v + 0.055f) / 1.055f, 2.4f) : v == 1 ? 1.0f : std::pow(v, 2.2f);
    };
    const struct
    {
        int usage, colorSpace;
        Vector4f plain;
        float intensity;
        Vector4f withIntensity;
    } rows[] = {
        {0, 0, {1, 0.01f, 0, 0}, 0.7f, {0.7f, 0.01f, 0, 0}},
        {0, 1, {1, 0.01f, 0, 0}, 0.7f, {L(0.7f), 0.01f, 0, 0}},
        {1, 0, {2, 0.01f, 0, 0}, 0.3f, {0.6f, 0.01f, 0, 0}},
        {1, 1, {4.5947938f, 0.01f, 0, 0}, 0.3f, {L(0.6f), 0.01f, 0, 0}},
        {7, 1, {4.5947938f, 0.01f, 0, 0}, 0.75f, {L(1.5f), 0.01f, 0, 0}},
        {2, 0, {5, 1, 0, 0}, 0.5f, {2.5f, 1, 0, 0}},
        {2, 1, {34.493242f, 2.2f, 0, 0}, 0.5f, {L(0.5f) * 34.493244f, 2.2f, 0, 0}},
        {5, 0, {5, 1, 0, 0}, 1.0f, {5, 1, 0, 0}},
        {5, 1, {34.493242f, 2.2f, 0, 0}, 0.01f, {0.01f / 12.92f * 34.493244f, 2.2f, 0, 0}},
        {4, 0, {2, 0.01f, -1, 0}, 0.4f, {2, 0.01f, -1, 0}},
        {4, 1, {2, 0.01f, -1, 0}, 0.4f, {2, 0.01f, -1, 0}},
        {3, 1, {1, 0.01f, 0, 0}, 0.4f, {1, 0.01f, 0, 0}},
        {-1, 0, {1, 0.01f, 0, 0}, 0.4f, {1, 0.01f, 0, 0}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.usage << " " << r.colorSpace);
        EXPECT_EQ(GetTextureDecodeValues(r.usage, r.colorSpace), r.plain);
        const Vector4f v = GetTextureDecodeValuesWithIntensity(r.usage, r.colorSpace, r.intensity);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(v[i], r.withIntensity[i]);
    }
}

TEST(NormalMapConversion, PlainXYZ)
{
    uint8_t px[4][4] = {{0, 128, 0, 0}, {10, 128, 99, 128}, {0, 255, 0, 128}, {0, 0, 0, 255}};
    ImageReference img(2, 2, 8, kTexFormatRGBA32, px);
    ConvertDXT5nmNormalMapToPlain(img);
    // Fully transparent: outside the unit disc, z 0.
    EXPECT_EQ(px[0][0], 0);
    EXPECT_EQ(px[0][1], 128);
    EXPECT_EQ(px[0][2], 0);
    EXPECT_EQ(px[0][3], 255);
    // Centre: z close to 1, stored as z * 255.
    EXPECT_EQ(px[1][0], 128);
    EXPECT_GE(px[1][2], 254);
    EXPECT_EQ(px[1][3], 255);
    EXPECT_EQ(px[2][2], 0);
    EXPECT_EQ(px[3][0], 255);
    EXPECT_EQ(px[3][2], 0);
}
} // namespace imagetest
