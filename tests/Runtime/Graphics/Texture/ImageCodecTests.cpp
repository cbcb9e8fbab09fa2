// PNG and JPEG files into textures and textures back into files: a table of files made with the
// libraries directly, the placeholder, bad bytes, loads compressed to DXT (decoded back with libsquish),
// and the encoders' options.

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageLoader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/ImageFiles.h"

#include <gtest/gtest.h>

#include <squish.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace imagecodectests
{
using korvotest::PNGFileDesc;

// The placeholder as its rows read, first stored row first.
const char* const kQuestionMarkRows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                          "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};

std::vector<uint8_t> QuestionMarkBytes()
{
    std::vector<uint8_t> bytes;
    for (const char* row : kQuestionMarkRows)
        for (const char* c = row; *c; ++c)
        {
            const uint8_t rgb[3] = {255, uint8_t(*c == 'W' ? 255 : 0), uint8_t(*c == 'W' ? 255 : 0)};
            bytes.insert(bytes.end(), rgb, rgb + 3);
        }
    return bytes;
}

// An RGB file of width x height whose pixel (x, y from the top) is (x * 40, y * 50, 200).
PNGFileDesc CodecRGBFile(int width, int height)
{
    PNGFileDesc desc;
    desc.width = width;
    desc.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            desc.rows.insert(desc.rows.end(), {uint8_t(x * 40), uint8_t(y * 50), 200});
    return desc;
}

// Top-first RGB blocks of solid colours, 8 x 8 each, so JPEG keeps them closely.
std::vector<uint8_t> CodecColourBlocks(int width, int height)
{
    static const uint8_t kColours[4][3] = {{220, 30, 30}, {30, 200, 40}, {40, 40, 210}, {230, 230, 40}};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* c = kColours[((x / 8) + (y / 8)) % 4];
            rgb.insert(rgb.end(), c, c + 3);
        }
    return rgb;
}

class ImageCodec : public GfxDeviceTestFixture
{
protected:
    ImageCodec()
    {
        texturetest::StartTextureObjectsOnce([] { RegisterClass_Texture2D(); });
        SetGfxDevice(&device);
        device.SetLogging(false);
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotTextures = 2;
    }
    ~ImageCodec() override
    {
        for (Texture2D* t : textures)
            DestroySingleObject(t);
        GetGraphicsCaps() = GraphicsCaps();
        SetGfxDevice(nullptr);
    }
    Texture2D* MakeTexture(int width = 2, int height = 2, TextureFormat format = kTexFormatARGB32, int flags = 0)
    {
        textures.push_back(ProduceObject<Texture2D>());
        EXPECT_TRUE(textures.back()->InitTexture(width, height, format, flags));
        return textures.back();
    }
    static bool Load(Texture2D* t, const std::vector<uint8_t>& bytes, int compression = 0, bool markNonReadable = false)
    {
        return LoadMemoryBufferIntoTexture(*t, bytes.data(), bytes.size(), compression, markNonReadable);
    }
    // Level `level` of image 0, bottom row first.
    static std::vector<uint8_t> LevelBytes(Texture2D* t, int level = 0)
    {
        ImageReference image;
        if (!t->GetWriteImageReference(&image, 0, level))
            return {};
        std::vector<uint8_t> bytes;
        for (int row = 0; row < image.GetHeight(); ++row)
            bytes.insert(bytes.end(), image.GetRowPtr(row),
                         image.GetRowPtr(row) + image.GetWidth() * GetBytesFromTextureFormat(image.GetFormat()));
        return bytes;
    }
    static void ExpectQuestionMark(Texture2D* t, const std::string& what)
    {
        EXPECT_EQ(t->GetDataWidth(), 8) << what;
        EXPECT_EQ(t->GetDataHeight(), 8) << what;
        EXPECT_EQ(t->GetDataFormat(), kTexFormatRGB24) << what;
        EXPECT_EQ(LevelBytes(t), QuestionMarkBytes()) << what;
    }

    RecordingGfxDevice device;
    std::vector<Texture2D*> textures;
};

// [SECTION] Loading

TEST_F(ImageCodec, DecodedFilesFillTheTextureAsTheTableSays)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        TextureFormat format;
        int width, height;
        // Checks the bottom-first pixels of level 0.
        std::function<void(const std::vector<uint8_t>&)> check;
    };
    std::vector<Case> cases;

    // RGB: ARGB32 with alpha 255, the file's last row stored first.
    cases.push_back({"rgb", korvotest::WritePNGFile(CodecRGBFile(3, 2)), kTexFormatARGB32, 3, 2,
                     [](const std::vector<uint8_t>& p) {
                         const std::vector<uint8_t> expected = {255, 0,  50, 200, 255, 40, 50, 200, 255, 80, 50, 200,
                                                                255, 0,  0,  200, 255, 40, 0,  200, 255, 80, 0,  200};
                         EXPECT_EQ(p, expected);
                     }});

    // Palette with a transparency chunk: every entry keeps its own alpha.
    PNGFileDesc palette;
    palette.width = 3;
    palette.height = 1;
    palette.colorType = 3;
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.alphas = {0, 128, 255};
    palette.rows = {0, 1, 2};
    cases.push_back({"palette+tRNS", korvotest::WritePNGFile(palette), kTexFormatARGB32, 3, 1,
                     [](const std::vector<uint8_t>& p) {
                         EXPECT_EQ(p, (std::vector<uint8_t>{0, 255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255}));
                     }});

    // 16-bit grey: the high bytes, grey in all three colours, opaque.
    PNGFileDesc grey;
    grey.width = 2;
    grey.height = 1;
    grey.colorType = 0;
    grey.bitDepth = 16;
    grey.rows = {0x12, 0x34, 0xAB, 0xCD};
    cases.push_back({"grey16", korvotest::WritePNGFile(grey), kTexFormatARGB32, 2, 1,
                     [](const std::vector<uint8_t>& p) {
                         EXPECT_EQ(p, (std::vector<uint8_t>{255, 0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB}));
                     }});

    // 1-bit grey unpacked and expanded.
    PNGFileDesc bits;
    bits.width = 3;
    bits.height = 1;
    bits.colorType = 0;
    bits.bitDepth = 1;
    bits.rows = {0xA0}; // 1 0 1
    cases.push_back({"grey1", korvotest::WritePNGFile(bits), kTexFormatARGB32, 3, 1,
                     [](const std::vector<uint8_t>& p) {
                         EXPECT_EQ(p, (std::vector<uint8_t>{255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255}));
                     }});

    // A gamma chunk of 1/2.2 corrected to display gamma 2.0: v' = 255 (v / 255)^(1 / (0.45455 x 2)).
    PNGFileDesc gamma;
    gamma.width = 1;
    gamma.height = 1;
    gamma.gamma = 0.45455;
    gamma.rows = {128, 64, 255};
    cases.push_back({"gamma", korvotest::WritePNGFile(gamma), kTexFormatARGB32, 1, 1,
                     [](const std::vector<uint8_t>& p) {
                         ASSERT_EQ(p.size(), 4u);
                         const double exponent = 1.0 / (0.45455 * 2.0);
                         EXPECT_EQ(p[0], 255);
                         EXPECT_NEAR(p[1], 255.0 * std::pow(128 / 255.0, exponent), 1.0);
                         EXPECT_NEAR(p[2], 255.0 * std::pow(64 / 255.0, exponent), 1.0);
                         EXPECT_EQ(p[3], 255);
                         EXPECT_LT(p[1], 125); // corrected, not passed through
                     }});

    // Interlaced: the same pixels as the plain file.
    PNGFileDesc interlaced = CodecRGBFile(6, 5);
    interlaced.interlaced = true;
    cases.push_back({"interlaced", korvotest::WritePNGFile(interlaced), kTexFormatARGB32, 6, 5,
                     [](const std::vector<uint8_t>& p) {
                         ASSERT_EQ(p.size(), 6u * 5 * 4);
                         for (int row = 0; row < 5; ++row)
                             for (int x = 0; x < 6; ++x)
                             {
                                 const uint8_t* px = &p[size_t(row * 6 + x) * 4];
                                 const int y = 4 - row;
                                 EXPECT_EQ(std::vector<uint8_t>(px, px + 4),
                                           (std::vector<uint8_t>{255, uint8_t(x * 40), uint8_t(y * 50), 200}))
                                     << x << "," << y;
                             }
                     }});

    // RGBA keeps its alpha.
    PNGFileDesc rgba;
    rgba.width = 1;
    rgba.height = 1;
    rgba.colorType = 6;
    rgba.rows = {10, 20, 30, 40};
    cases.push_back({"rgba", korvotest::WritePNGFile(rgba), kTexFormatARGB32, 1, 1,
                     [](const std::vector<uint8_t>& p) { EXPECT_EQ(p, (std::vector<uint8_t>{40, 10, 20, 30})); }});

    // JPEG: RGB24, the file's first rows stored last.
    const std::vector<uint8_t> blocks = CodecColourBlocks(16, 8);
    cases.push_back({"jpeg", korvotest::WriteJPEGFile(16, 8, blocks, 100), kTexFormatRGB24, 16, 8,
                     [&blocks](const std::vector<uint8_t>& p) {
                         ASSERT_EQ(p.size(), blocks.size());
                         for (int row = 0; row < 8; ++row)
                             for (int i = 0; i < 16 * 3; ++i)
                                 ASSERT_NEAR(p[size_t(row * 48 + i)], blocks[size_t((7 - row) * 48 + i)], 6)
                                     << row << " " << i;
                     }});
    cases.push_back({"progressive jpeg", korvotest::WriteJPEGFile(16, 8, blocks, 100, true), kTexFormatRGB24, 16, 8,
                     [&blocks](const std::vector<uint8_t>& p) {
                         ASSERT_EQ(p.size(), blocks.size());
                         EXPECT_NEAR(p[0], blocks[7 * 48], 6);
                     }});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        Texture2D* t = MakeTexture();
        EXPECT_TRUE(Load(t, c.file));
        EXPECT_EQ(t->GetDataFormat(), c.format);
        EXPECT_EQ(t->GetDataWidth(), c.width);
        EXPECT_EQ(t->GetDataHeight(), c.height);
        EXPECT_TRUE(t->IsUploaded());
        EXPECT_TRUE(t->GetIsReadable());
        c.check(LevelBytes(t));
    }
}

TEST_F(ImageCodec, AJPEGCutOffInTheMiddleDecodesThePartPresent)
{
    const std::vector<uint8_t> blocks = CodecColourBlocks(32, 64);
    const std::vector<uint8_t> file = korvotest::WriteJPEGFile(32, 64, blocks, 95);
    // Cut halfway through the scan data.
    size_t scan = 0;
    while (scan + 1 < file.size() && !(file[scan] == 0xFF && file[scan + 1] == 0xDA))
        ++scan;
    ASSERT_LT(scan + 1, file.size());
    const std::vector<uint8_t> cut(file.begin(), file.begin() + ptrdiff_t(scan + (file.size() - scan) / 2));
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(Load(t, cut));
    EXPECT_EQ(t->GetDataFormat(), kTexFormatRGB24);
    EXPECT_EQ(t->GetDataWidth(), 32);
    EXPECT_EQ(t->GetDataHeight(), 64);
    // The file's first 8 rows (the last stored rows) arrived whole.
    const std::vector<uint8_t> pixels = LevelBytes(t);
    for (int row = 56; row < 64; ++row)
        for (int i = 0; i < 32 * 3; ++i)
            ASSERT_NEAR(pixels[size_t(row * 96 + i)], blocks[size_t((63 - row) * 96 + i)], 8) << row << " " << i;
}

TEST_F(ImageCodec, AMipmappedTextureKeepsItsMipmapsAndTheChainIsRebuilt)
{
    PNGFileDesc solid;
    solid.width = 8;
    solid.height = 8;
    for (int i = 0; i < 64; ++i)
        solid.rows.insert(solid.rows.end(), {200, 100, 50});
    Texture2D* t = MakeTexture(4, 4, kTexFormatRGBA32, kTexInitMipmaps);
    ASSERT_TRUE(Load(t, korvotest::WritePNGFile(solid)));
    EXPECT_TRUE(t->HasMipMap());
    EXPECT_EQ(t->CountDataMipmaps(), 4);
    // The levels were not pre-filled: the smallest one holds the picture only when rebuilt.
    EXPECT_EQ(LevelBytes(t, 3), (std::vector<uint8_t>{255, 200, 100, 50}));

    Texture2D* plain = MakeTexture(4, 4, kTexFormatRGBA32, 0);
    ASSERT_TRUE(Load(plain, korvotest::WritePNGFile(solid)));
    EXPECT_FALSE(plain->HasMipMap());
}

TEST_F(ImageCodec, MarkNonReadableDropsThePixelsAfterTheUploadAndALaterLoadStillWorks)
{
    const std::vector<uint8_t> file = korvotest::WritePNGFile(CodecRGBFile(3, 2));
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(Load(t, file, 0, true));
    EXPECT_FALSE(t->GetIsReadable());
    EXPECT_TRUE(t->IsUnreloadable());
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_TRUE(t->GetTextureData() == nullptr || !t->GetTextureData()->HasData());
    // Same size and format but no pixels: the texture is made again rather than failing.
    EXPECT_TRUE(Load(t, file, 0, true));
    EXPECT_EQ(t->GetDataWidth(), 3);
}

TEST_F(ImageCodec, ATextureOfTheDecodedSizeAndFormatIsNotReinitialised)
{
    Texture2D* t = MakeTexture(3, 2, kTexFormatARGB32, 0);
    const SharedTextureData* before = t->GetTextureData();
    ASSERT_TRUE(Load(t, korvotest::WritePNGFile(CodecRGBFile(3, 2))));
    EXPECT_EQ(t->GetTextureData(), before);

    Texture2D* other = MakeTexture(3, 2, kTexFormatRGBA32, 0);
    ASSERT_TRUE(Load(other, korvotest::WritePNGFile(CodecRGBFile(3, 2))));
    EXPECT_EQ(other->GetDataFormat(), kTexFormatARGB32);
}

// [SECTION] Bad bytes

TEST_F(ImageCodec, BytesNeitherDecoderAcceptsLeaveTheQuestionMarkAndFail)
{
    const std::vector<uint8_t> png = korvotest::WritePNGFile(CodecRGBFile(3, 2));
    const std::vector<uint8_t> jpeg = korvotest::WriteJPEGFile(16, 8, CodecColourBlocks(16, 8), 90);
    std::vector<uint8_t> huge = png; // IHDR width 20000: above the texture limit
    huge[16] = 0;
    huge[17] = 0;
    huge[18] = 0x4E;
    huge[19] = 0x20;
    std::vector<uint8_t> badJpeg = jpeg; // a frame header of 0 lines
    for (size_t i = 0; i + 8 < badJpeg.size(); ++i)
        if (badJpeg[i] == 0xFF && badJpeg[i + 1] == 0xC0)
        {
            badJpeg[i + 5] = 0;
            badJpeg[i + 6] = 0;
            break;
        }
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'G', 'I', 'F', '8', '9', 'a'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"jpeg start only", {0xFF, 0xD8}},
        {"0x89 garbage", {0x89, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"0xFF garbage", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge png", huge},
        {"jpeg of 0 lines", badJpeg},
    };
    for (const auto& [name, bytes] : cases)
    {
        Texture2D* t = MakeTexture(4, 4, kTexFormatRGBA32, kTexInitMipmaps);
        EXPECT_FALSE(Load(t, bytes)) << name;
        ExpectQuestionMark(t, name);
        EXPECT_TRUE(t->IsUploaded()) << name;
    }
    Texture2D* t = MakeTexture();
    EXPECT_FALSE(LoadMemoryBufferIntoTexture(*t, nullptr, 10, 0, false));
    ExpectQuestionMark(t, "null");
}

TEST_F(ImageCodec, TruncatedFilesNeverCrashAndAPNGCutShortFails)
{
    const std::vector<uint8_t> png = korvotest::WritePNGFile(CodecRGBFile(5, 4));
    const std::vector<uint8_t> jpeg = korvotest::WriteJPEGFile(16, 16, CodecColourBlocks(16, 16), 80);
    Texture2D* t = MakeTexture();
    for (size_t n = 0; n < png.size(); ++n)
    {
        ASSERT_FALSE(Load(t, std::vector<uint8_t>(png.begin(), png.begin() + ptrdiff_t(n)))) << n;
        ASSERT_EQ(t->GetDataWidth(), 8) << n;
    }
    for (size_t n = 1; n < jpeg.size(); ++n)
    {
        const bool loaded = Load(t, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + ptrdiff_t(n)));
        ASSERT_EQ(t->GetDataWidth(), loaded ? 16 : 8) << n;
    }
    EXPECT_TRUE(Load(t, png));
}

TEST_F(ImageCodec, ChunkCRCMismatchesAreIgnoredAndTheDataUsed)
{
    std::vector<uint8_t> png = korvotest::WritePNGFile(CodecRGBFile(3, 2));
    png[29] ^= 0xFF; // the header chunk's CRC
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(Load(t, png));
    EXPECT_EQ(t->GetDataWidth(), 3);

    PngDecoder checking;
    checking.SetCheckCRC(true);
    checking.SetData(png.data(), png.size());
    EXPECT_TRUE(checking.HasError());
    EXPECT_EQ(checking.GetWidth(), 0);
}

TEST_F(ImageCodec, DecodersWriteEveryFormatTheyListAndRefuseOthers)
{
    PNGFileDesc one;
    one.width = 1;
    one.height = 1;
    one.rows = {10, 20, 30};
    const std::vector<uint8_t> png = korvotest::WritePNGFile(one);
    const std::vector<std::pair<TextureFormat, std::vector<uint8_t>>> pngCases = {
        {kTexFormatBGRA32, {30, 20, 10, 255}}, {kTexFormatARGB32, {255, 10, 20, 30}}, {kTexFormatRGBA32, {10, 20, 30, 255}}};
    for (const auto& [format, expected] : pngCases)
    {
        PngDecoder decoder;
        decoder.SetData(png.data(), png.size());
        uint8_t pixel[4] = {};
        decoder.DecodePixels(pixel, 4, false, format);
        EXPECT_FALSE(decoder.HasError()) << format;
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), expected) << format;
    }
    PngDecoder wrong;
    wrong.SetData(png.data(), png.size());
    uint8_t pixel[4] = {};
    wrong.DecodePixels(pixel, 4, false, kTexFormatRGB24);
    EXPECT_TRUE(wrong.HasError());
    PngDecoder narrow; // a row shorter than the decoded row
    narrow.SetData(png.data(), png.size());
    narrow.DecodePixels(pixel, 3, false, kTexFormatRGBA32);
    EXPECT_TRUE(narrow.HasError());

    const std::vector<uint8_t> jpeg = korvotest::WriteJPEGFile(8, 8, std::vector<uint8_t>(8 * 8 * 3, 128), 100);
    const std::vector<std::pair<TextureFormat, int>> jpegCases = {
        {kTexFormatRGB24, 3}, {kTexFormatRGBA32, 4}, {kTexFormatARGB32, 4}, {kTexFormatBGR24, 3}, {kTexFormatBGRA32, 4}};
    for (const auto& [format, bpp] : jpegCases)
    {
        JpegDecoder decoder;
        decoder.SetData(jpeg.data(), jpeg.size());
        EXPECT_EQ(decoder.GetWidth(), 8);
        std::vector<uint8_t> pixels(size_t(8 * 8 * bpp));
        decoder.DecodePixels(pixels.data(), 8 * bpp, true, format);
        EXPECT_FALSE(decoder.HasError()) << format;
        EXPECT_NEAR(pixels[size_t(bpp == 4 && format == kTexFormatARGB32 ? 1 : 0)], 128, 2) << format;
    }
    JpegDecoder alpha;
    alpha.SetData(jpeg.data(), jpeg.size());
    std::vector<uint8_t> pixels(64);
    alpha.DecodePixels(pixels.data(), 8, false, kTexFormatAlpha8);
    EXPECT_TRUE(alpha.HasError());
    EXPECT_EQ(alpha.GetWidth(), 0);

    JpegDecoder none;
    none.SetData(nullptr, 0);
    EXPECT_TRUE(none.HasError());
}

// A smooth RGBA picture with a hard edge, top row first: what DXT is meant for.
std::vector<uint8_t> CodecSmoothRGBA(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(std::min(255, x * 4)), uint8_t(std::min(255, y * 5)),
                                     uint8_t(x < width / 2 ? 60 : 190), uint8_t(std::max(0, 255 - (x + y) * 3))});
    return rgba;
}

// Peak signal-to-noise ratio in dB over the channels given (0 R .. 3 A) of two RGBA images.
double CodecPSNR(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int firstChannel, int channelCount)
{
    double squared = 0;
    size_t count = 0;
    for (size_t p = 0; p + 3 < a.size() && p + 3 < b.size(); p += 4)
        for (int c = firstChannel; c < firstChannel + channelCount; ++c, ++count)
            squared += (double(a[p + c]) - double(b[p + c])) * (double(a[p + c]) - double(b[p + c]));
    if (count == 0)
        return 0;
    return squared == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (squared / double(count)));
}

// Level `level` of a DXT texture decoded with libsquish, bottom row first.
std::vector<uint8_t> DecodeDXTLevel(Texture2D* t, int level)
{
    const int width = std::max(1, t->GetDataWidth() >> level), height = std::max(1, t->GetDataHeight() >> level);
    const TextureFormat format = t->GetDataFormat();
    const uint8_t* blocks = t->GetTextureData()->GetData() +
                            CalculateMipMapOffset(t->GetDataWidth(), t->GetDataHeight(), format, level);
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    squish::DecompressImage(rgba.data(), width, height, blocks, format == kTexFormatDXT1 ? squish::kDxt1 : squish::kDxt5);
    return rgba;
}

// Rows of an RGBA image reversed: the file's top-first order into the texture's bottom-first one.
std::vector<uint8_t> CodecFlipRows(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> flipped;
    for (int row = height - 1; row >= 0; --row)
        flipped.insert(flipped.end(), rgba.begin() + ptrdiff_t(row) * width * 4, rgba.begin() + ptrdiff_t(row + 1) * width * 4);
    return flipped;
}

// Decoded back, the compressed texture is within these of the source: DXT1 and DXT5 colour at 30 dB
// or better on a smooth picture, DXT5 alpha at 35 dB.
const double kDXTColourPSNR = 30.0, kDXTAlphaPSNR = 35.0;

TEST_F(ImageCodec, ADXTRequestCompressesTheImageWhereTheDeviceTakesDXT)
{
    GetGraphicsCaps().hasS3TCCompression = true;
    struct Case
    {
        const char* name;
        TextureFormat before;
        int width, height;
        bool jpeg;
        TextureFormat after;
    };
    const Case cases[] = {
        {"DXT1 keeps DXT1", kTexFormatDXT1, 64, 48, false, kTexFormatDXT1},
        {"DXT5 keeps DXT5, alpha too", kTexFormatDXT5, 64, 48, false, kTexFormatDXT5},
        {"DXT3 is loaded as DXT5", kTexFormatDXT3, 32, 32, false, kTexFormatDXT5},
        {"a JPEG into DXT5", kTexFormatDXT5, 32, 24, true, kTexFormatDXT5},
        // Sizes that are not multiples of 4: padded to whole blocks.
        {"6 x 5 DXT1", kTexFormatDXT1, 6, 5, false, kTexFormatDXT1},
        {"30 x 3 DXT5", kTexFormatDXT5, 30, 3, false, kTexFormatDXT5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> rgba = CodecSmoothRGBA(c.width, c.height);
        std::vector<uint8_t> file;
        if (c.jpeg)
        {
            std::vector<uint8_t> rgb;
            for (size_t p = 0; p < rgba.size(); p += 4)
                rgb.insert(rgb.end(), rgba.begin() + ptrdiff_t(p), rgba.begin() + ptrdiff_t(p) + 3);
            file = korvotest::WriteJPEGFile(c.width, c.height, rgb, 95);
        }
        else
        {
            PNGFileDesc desc;
            desc.width = c.width;
            desc.height = c.height;
            desc.colorType = 6;
            desc.rows = rgba;
            file = korvotest::WritePNGFile(desc);
        }
        Texture2D* t = MakeTexture(8, 8, c.before, 0);
        ASSERT_TRUE(Load(t, file, 2));
        ASSERT_EQ(t->GetDataFormat(), c.after);
        EXPECT_EQ(t->GetDataWidth(), c.width);
        EXPECT_EQ(t->GetDataHeight(), c.height);
        EXPECT_EQ(t->GetTextureData()->GetImageSize(), CalculateImageSize(c.width, c.height, c.after));
        EXPECT_TRUE(t->IsUploaded());

        std::vector<uint8_t> source = CodecFlipRows(rgba, c.width, c.height);
        if (c.jpeg || c.after == kTexFormatDXT1)
            for (size_t p = 3; p < source.size(); p += 4)
                source[p] = 255; // no alpha in the file, or an opaque DXT1
        const std::vector<uint8_t> decoded = DecodeDXTLevel(t, 0);
        EXPECT_GE(CodecPSNR(source, decoded, 0, 3), c.jpeg ? kDXTColourPSNR - 2 : kDXTColourPSNR);
        if (c.after == kTexFormatDXT5)
            EXPECT_GE(CodecPSNR(source, decoded, 3, 1), kDXTAlphaPSNR);
    }
}

TEST_F(ImageCodec, ACompressedLoadKeepsMipmapsBuiltFromTheDecodedImage)
{
    GetGraphicsCaps().hasS3TCCompression = true;
    // Left half red, right half blue, opaque: every level's average stays the same.
    PNGFileDesc desc;
    desc.width = desc.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            desc.rows.insert(desc.rows.end(), {uint8_t(x < 8 ? 200 : 20), 20, uint8_t(x < 8 ? 20 : 200)});
    Texture2D* t = MakeTexture(4, 4, kTexFormatDXT1, kTexInitMipmaps);
    ASSERT_TRUE(Load(t, korvotest::WritePNGFile(desc), 2));
    ASSERT_EQ(t->GetDataFormat(), kTexFormatDXT1);
    ASSERT_EQ(t->CountDataMipmaps(), 5);
    const std::vector<uint8_t> level0 = DecodeDXTLevel(t, 0);
    EXPECT_NEAR(level0[0], 200, 8);
    EXPECT_NEAR(level0[15 * 4 + 2], 200, 8);
    // 2 x 2 at level 3: still red on the left, blue on the right.
    const std::vector<uint8_t> level3 = DecodeDXTLevel(t, 3);
    EXPECT_NEAR(level3[0], 200, 8);
    EXPECT_NEAR(level3[4 + 2], 200, 8);
    // 1 x 1: the mean of both.
    const std::vector<uint8_t> level4 = DecodeDXTLevel(t, 4);
    EXPECT_NEAR(level4[0], 110, 8);
    EXPECT_NEAR(level4[2], 110, 8);
}

TEST_F(ImageCodec, ACompressedLoadOfBadBytesLeavesThePlaceholderAndADeviceWithoutDXTLoadsPlainly)
{
    GetGraphicsCaps().hasS3TCCompression = true;
    Texture2D* t = MakeTexture(8, 8, kTexFormatDXT5, 0);
    std::vector<uint8_t> truncated = korvotest::WritePNGFile(CodecRGBFile(3, 2));
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(Load(t, truncated, 2));
    ExpectQuestionMark(t, "a PNG cut in half");

    const std::vector<uint8_t> png = korvotest::WritePNGFile(CodecRGBFile(3, 2));
    GetGraphicsCaps().hasS3TCCompression = false;
    Texture2D* u = MakeTexture(8, 8, kTexFormatDXT1, 0);
    EXPECT_TRUE(Load(u, png, 2));
    EXPECT_EQ(u->GetDataFormat(), kTexFormatARGB32);
}

// [SECTION] Encoding

// The IHDR colour type and the first two bytes of the zlib stream of a PNG file.
struct PNGFileHeader
{
    int colorType = -1;
    uint8_t zlib0 = 0, zlib1 = 0;
};
PNGFileHeader ReadCodecPNGHeader(const dynamic_array<uint8_t>& file)
{
    PNGFileHeader header;
    if (file.size() < 33)
        return header;
    header.colorType = file[25];
    for (size_t i = 8; i + 8 < file.size();)
    {
        const uint32_t length = uint32_t(file[i]) << 24 | uint32_t(file[i + 1]) << 16 | uint32_t(file[i + 2]) << 8 | file[i + 3];
        if (std::memcmp(&file[i + 4], "IDAT", 4) == 0)
        {
            header.zlib0 = file[i + 8];
            header.zlib1 = file[i + 9];
            break;
        }
        i += 12 + length;
    }
    return header;
}

std::vector<uint8_t> CodecBytesOf(const dynamic_array<uint8_t>& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

TEST_F(ImageCodec, PNGEncodingPicksRGBOrRGBAByAlphaAtLevelOne)
{
    const std::vector<std::pair<TextureFormat, int>> cases = {{kTexFormatRGB24, 2},   {kTexFormatRGBA32, 6},
                                                              {kTexFormatRGB565, 2},  {kTexFormatARGB4444, 6},
                                                              {kTexFormatARGB32, 6},  {kTexFormatAlpha8, 6},
                                                              {kTexFormatBGR24, 2},   {kTexFormatRGBAHalf, 6}};
    for (const auto& [format, colorType] : cases)
    {
        Image image(4, 3, format);
        image.ClearImage(ColorRGBA32(255, 128, 0, 255));
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(ConvertImageToPNGBuffer(image, bytes)) << format;
        const PNGFileHeader header = ReadCodecPNGHeader(bytes);
        EXPECT_EQ(header.colorType, colorType) << format;
        // zlib's header names the fastest level (FLEVEL 0; the default level 6 writes 2).
        EXPECT_EQ(header.zlib0 & 0x0F, 8) << format;
        EXPECT_EQ(header.zlib1 >> 6, 0) << format;
        const korvotest::DecodedImageFile decoded = korvotest::ReadPNGFile(CodecBytesOf(bytes));
        ASSERT_TRUE(decoded.ok) << format;
        EXPECT_EQ(decoded.width, 4);
        EXPECT_EQ(decoded.height, 3);
    }
}

TEST_F(ImageCodec, PNGRowsAreWrittenTopFirstAndRoundTripThroughTheLoader)
{
    Image image(7, 5, kTexFormatRGBA32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(x * 30);
            p[1] = uint8_t(y * 40);
            p[2] = uint8_t(x * y);
            p[3] = uint8_t(255 - x * 10);
        }
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, bytes));
    const korvotest::DecodedImageFile decoded = korvotest::ReadPNGFile(CodecBytesOf(bytes));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.pixels[1], 4 * 40); // the file's first row is stored row 4
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(Load(t, CodecBytesOf(bytes)));
    const std::vector<uint8_t> loaded = LevelBytes(t);
    ASSERT_EQ(loaded.size(), 7u * 5 * 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
        {
            const uint8_t* p = image.GetRowPtr(y) + x * 4;
            const uint8_t* q = &loaded[size_t(y * 7 + x) * 4];
            ASSERT_EQ(std::vector<uint8_t>(q, q + 4), (std::vector<uint8_t>{p[3], p[0], p[1], p[2]})) << x << "," << y;
        }
}

TEST_F(ImageCodec, TheByteArrayGrowsByHalfItsCapacityOrToTheNeededSize)
{
    struct Case
    {
        size_t reserved, size, append, capacity;
    };
    const Case cases[] = {
        {4096, 4000, 96, 4096},     // fits
        {4096, 4000, 200, 6144},    // 1.5 x capacity
        {4096, 4096, 10000, 14096}, // the needed size is more
        {0, 0, 5, 5},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes;
        bytes.reserve(c.reserved);
        bytes.resize_uninitialized(c.size);
        std::vector<uint8_t> more(c.append, 7);
        ASSERT_TRUE(AppendToByteArray(&bytes, more.data(), more.size()));
        EXPECT_EQ(bytes.size(), c.size + c.append);
        EXPECT_EQ(bytes.capacity(), c.capacity) << c.reserved << " " << c.size << " " << c.append;
        EXPECT_EQ(bytes.back(), 7);
    }
}

bool RefuseCodecBytes(void*, const uint8_t*, size_t) { return false; }

TEST_F(ImageCodec, JPEGEncodingUsesTheQualityAndFlushesItsBuffer)
{
    // Noise compresses badly: the file passes through the 65,535-byte buffer more than once.
    Image noise(256, 256, kTexFormatRGB24);
    uint32_t state = 12345;
    for (int y = 0; y < 256; ++y)
        for (int i = 0; i < 256 * 3; ++i)
        {
            state = state * 1664525u + 1013904223u;
            noise.GetRowPtr(y)[i] = uint8_t(state >> 24);
        }
    dynamic_array<uint8_t> big;
    ASSERT_TRUE(ConvertImageToJPGBuffer(noise, big, 95));
    EXPECT_GT(big.size(), 65535u);
    const korvotest::DecodedImageFile decoded = korvotest::ReadJPEGFile(CodecBytesOf(big));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 256);
    dynamic_array<uint8_t> small;
    ASSERT_TRUE(ConvertImageToJPGBuffer(noise, small, 10));
    EXPECT_LT(small.size() * 3, big.size());

    // Rows top first, other formats converted: RGBA32 bottom row red, top row blue.
    Image two(8, 16, kTexFormatRGBA32);
    two.ClipImage(0, 0, 8, 8).ClearImage(ColorRGBA32(255, 0, 0, 255));
    two.ClipImage(0, 8, 8, 8).ClearImage(ColorRGBA32(0, 0, 255, 255));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(ConvertImageToJPGBuffer(two, bytes, 100));
    const korvotest::DecodedImageFile rows = korvotest::ReadJPEGFile(CodecBytesOf(bytes));
    ASSERT_TRUE(rows.ok);
    EXPECT_GT(rows.pixels[2], 200);          // top-left blue
    EXPECT_GT(rows.pixels[15 * 8 * 3], 200); // bottom-left red

    // A write that fails ends the encoding with failure, not the process.
    EXPECT_FALSE(ConvertBufferToJPGBuffer(noise.GetImageData(), 256, 256, noise.GetRowBytes(), 90, nullptr,
                                          &RefuseCodecBytes));
    EXPECT_FALSE(ConvertBufferToPNGBuffer(noise.GetImageData(), 256, 256, noise.GetRowBytes(), kTexFormatRGB24,
                                          nullptr, &RefuseCodecBytes));
}

TEST_F(ImageCodec, EncodeToPNGUsesTheInstalledEncoder)
{
    InstallTexturePNGEncoder();
    Texture2D* t = MakeTexture(3, 2, kTexFormatARGB32, 0);
    ASSERT_TRUE(Load(t, korvotest::WritePNGFile(CodecRGBFile(3, 2))));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(t->EncodeToPNG(bytes));
    const korvotest::DecodedImageFile decoded = korvotest::ReadPNGFile(CodecBytesOf(bytes));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.channels, 4);
    EXPECT_EQ(std::vector<uint8_t>(decoded.pixels.begin(), decoded.pixels.begin() + 4),
              (std::vector<uint8_t>{0, 0, 200, 255}));
    Texture2D::SetPNGEncoder(nullptr);
}
} // namespace imagecodectests
