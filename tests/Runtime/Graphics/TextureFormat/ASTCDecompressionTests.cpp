// ASTC through the codec seam against the kit itself: pictures compressed here with the kit's own
// encoder must decode byte for byte as a direct astcenc_decompress_image of the same blocks.

#include "Platform/ASTCCodec/ASTCCodec.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"

#include <astcenc.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace astctest
{
// A picture with gradients, hard edges and varying alpha.
std::vector<uint8_t> MakePicture(int w, int h, int seed)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    uint32_t state = 0x9E3779B9u * uint32_t(seed + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            state = state * 1664525u + 1013904223u;
            uint8_t* px = &p[(size_t(y) * w + x) * 4];
            px[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
            px[1] = uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
            px[2] = uint8_t(((x / 3 + y / 5) & 1) ? 200 : 30);
            px[3] = uint8_t((x + y) % 7 == 0 ? (state >> 24) : 255 - x);
        }
    return p;
}

astcenc_context* MakeContext(int block, unsigned flags)
{
    astcenc_config config;
    EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, unsigned(block), unsigned(block), 1, ASTCENC_PRE_FASTEST, flags,
                                  &config),
              ASTCENC_SUCCESS);
    astcenc_context* context = nullptr;
    EXPECT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    return context;
}

const astcenc_swizzle kIdentity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};

std::vector<uint8_t> Compress(const std::vector<uint8_t>& picture, int w, int h, int block)
{
    astcenc_context* context = MakeContext(block, 0);
    void* slices[1] = {const_cast<uint8_t*>(picture.data())};
    astcenc_image image{unsigned(w), unsigned(h), 1, ASTCENC_TYPE_U8, slices};
    std::vector<uint8_t> blocks(size_t((w + block - 1) / block) * size_t((h + block - 1) / block) * 16);
    EXPECT_EQ(astcenc_compress_image(context, &image, &kIdentity, blocks.data(), blocks.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);
    return blocks;
}

std::vector<uint8_t> DirectDecode(const std::vector<uint8_t>& blocks, int w, int h, int block)
{
    astcenc_context* context = MakeContext(block, ASTCENC_FLG_DECOMPRESS_ONLY);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    void* slices[1] = {out.data()};
    astcenc_image image{unsigned(w), unsigned(h), 1, ASTCENC_TYPE_U8, slices};
    EXPECT_EQ(astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &kIdentity, 0),
              ASTCENC_SUCCESS);
    astcenc_context_free(context);
    return out;
}

struct Encoded
{
    int w, h, block;
    std::vector<uint8_t> blocks;
    std::vector<uint8_t> expected;
};

Encoded Encode(int w, int h, int block, int seed)
{
    Encoded e{w, h, block, Compress(MakePicture(w, h, seed), w, h, block), {}};
    e.expected = DirectDecode(e.blocks, w, h, block);
    return e;
}

TEST(ASTCDecompression, EveryBlockSizeDecodesAsTheKitDoes)
{
    const int kBlocks[6] = {4, 5, 6, 8, 10, 12};
    for (int i = 0; i < 6; ++i)
    {
        const Encoded e = Encode(37, 29, kBlocks[i], i);
        for (TextureFormat format : {TextureFormat(kTexFormatASTCRGB4x4 + i), TextureFormat(kTexFormatASTCRGBA4x4 + i)})
        {
            SCOPED_TRACE(format);
            ASSERT_EQ(GetASTCBlockSize(format), kBlocks[i]);
            ASSERT_EQ(size_t(CalculateImageSize(e.w, e.h, format)), e.blocks.size());
            std::vector<uint8_t> out(e.expected.size(), 0xCD);
            ASSERT_TRUE(DecompressNativeTextureFormat(format, e.w, e.h, e.blocks.data(), e.w, e.h, out.data()));
            EXPECT_EQ(out, e.expected);
        }
    }
}

TEST(ASTCDecompression, ThirteenPixelsOfTwelveByTwelveAreTwoByTwoBlocks)
{
    const Encoded e = Encode(13, 13, 12, 7);
    ASSERT_EQ(e.blocks.size(), 64u);
    std::vector<uint8_t> out(e.expected.size(), 0xCD);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGB12x12, 13, 13, e.blocks.data(), 13, 13, out.data()));
    EXPECT_EQ(out, e.expected);
}

TEST(ASTCDecompression, SmallerDestinationsGetOnlyTheirRows)
{
    const Encoded e = Encode(37, 29, 6, 3);
    struct Case
    {
        int pitch, rows;
    } cases[] = {{37, 10}, {20, 29}, {20, 5}, {45, 29}, {45, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pitch << " x " << c.rows);
        std::vector<uint8_t> out(size_t(c.pitch) * c.rows * 4 + 16, 0xEE);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGBA6x6, e.w, e.h, e.blocks.data(), c.pitch, c.rows,
                                                  out.data()));
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.pitch; ++x)
                for (int ch = 0; ch < 4; ++ch)
                {
                    const uint8_t got = out[(size_t(y) * c.pitch + x) * 4 + ch];
                    const int want = x < e.w && y < e.h ? e.expected[(size_t(y) * e.w + x) * 4 + ch] : 0xEE;
                    ASSERT_EQ(got, want) << x << "," << y << " channel " << ch;
                }
        for (size_t i = size_t(c.pitch) * c.rows * 4; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE);
    }
}

TEST(ASTCDecompression, WideImagesCopyThroughSeveralStrips)
{
    // 2050 pixels of 12x12 blocks: a strip holds 2 block rows, so 61 rows take 3 strips.
    const Encoded e = Encode(2050, 61, 12, 5);
    struct Case
    {
        int pitch, rows;
    } cases[] = {{2053, 61}, {2053, 50}, {1000, 61}, {2050, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pitch << " x " << c.rows);
        std::vector<uint8_t> out(size_t(c.pitch) * c.rows * 4, 0xEE);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGB12x12, e.w, e.h, e.blocks.data(), c.pitch, c.rows,
                                                  out.data()));
        size_t wrong = 0;
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.pitch * 4; ++x)
            {
                const int want = x < e.w * 4 ? e.expected[size_t(y) * e.w * 4 + x] : 0xEE;
                wrong += out[size_t(y) * c.pitch * 4 + x] != want;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(ASTCDecompression, KitErrorsAreReportedAndLeaveTheDestinationAlone)
{
    EXPECT_TRUE(ASTCCodec::EnsureInitialized(8, 8));
    EXPECT_FALSE(ASTCCodec::EnsureInitialized(7, 7)); // not an ASTC block size

    const Encoded e = Encode(16, 16, 8, 1);
    std::vector<uint8_t> out(e.expected.size(), 0xEE);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SetConsoleFile(file);
    // One block short of the four the image needs.
    const bool decoded = ASTCCodec::Decompress(e.blocks.data(), 48, 16, 16, 8, 8, 16, 16, out.data());
    SetConsoleFile(nullptr);
    std::rewind(file);
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(out, std::vector<uint8_t>(e.expected.size(), 0xEE));
    const std::string line(text, n);
    EXPECT_EQ(line.rfind("ASTCenc: Internal error: File=", 0), 0u) << line;
    EXPECT_NE(line.find("ASTCCodec.cpp Line="), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');
}

TEST(ASTCDecompression, ThreadsDecodeAtOnce)
{
    const Encoded same = Encode(40, 24, 4, 11);
    const Encoded other = Encode(40, 24, 10, 12);
    auto work = [](const Encoded* e, TextureFormat format, int* mismatches) {
        std::vector<uint8_t> out(e->expected.size());
        for (int i = 0; i < 40; ++i)
        {
            // Every other round through a narrower destination, which copies rows.
            const int pitch = i % 2 ? e->w : e->w - 3;
            out.assign(size_t(pitch) * e->h * 4, 0);
            if (!DecompressNativeTextureFormat(format, e->w, e->h, e->blocks.data(), pitch, e->h, out.data()))
                ++*mismatches;
            for (int y = 0; y < e->h; ++y)
                for (int x = 0; x < pitch * 4; ++x)
                    if (out[size_t(y) * pitch * 4 + x] != e->expected[size_t(y) * e->w * 4 + x])
                        ++*mismatches;
        }
    };
    int m[4] = {};
    std::thread t0(work, &same, kTexFormatASTCRGB4x4, &m[0]);
    std::thread t1(work, &same, kTexFormatASTCRGBA4x4, &m[1]);
    std::thread t2(work, &other, kTexFormatASTCRGB10x10, &m[2]);
    work(&other, kTexFormatASTCRGBA10x10, &m[3]);
    t0.join();
    t1.join();
    t2.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m[i], 0) << "thread " << i;
}
} // namespace astctest
