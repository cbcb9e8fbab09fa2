// Texture2D's upload path onto the OpenGL ES device: every level of the device texture, read back
// through a framebuffer, equals the CPU reference (the texture's own pixels, the checked decoder's
// pixels for a decoded format, the decoded and scaled copy for a restricted device).

#include "PixelGLESTest.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace glestest;

namespace texreadbackgles
{
// RGBA8 bytes of one level of a 2D texture, bottom row first; empty when the level cannot be
// attached. The read binding is restored.
std::vector<uint8_t> ReadLevel(ApiGLES& api, GLuint texture, int level, int width, int height)
{
    const GLuint previous = api.GetFramebufferBinding(gl::kReadFramebuffer);
    GLuint framebuffer = api.CreateFramebuffer();
    api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    api.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<uint8_t> pixels;
    if (api.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        pixels.assign(size_t(width) * height * 4, 0);
        api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        api.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    api.BindFramebuffer(gl::kReadFramebuffer, previous);
    api.DeleteFramebuffer(framebuffer, previous);
    return pixels;
}

// Channel values in the reference format's own bit depth: from the reference's bytes, or from the
// RGBA8 bytes GL reads back (an alpha-only texture keeps its value in red, as R8 storage).
std::vector<int> Channels(TextureFormat format, const uint8_t* p, size_t pixels, bool readBack)
{
    std::vector<int> out;
    auto to = [](int v8, int bits) { return (v8 * ((1 << bits) - 1) + 127) / 255; };
    for (size_t i = 0; i < pixels; ++i)
        if (format == kTexFormatRGB565 && readBack)
            out.insert(out.end(), {to(p[i * 4], 5), to(p[i * 4 + 1], 6), to(p[i * 4 + 2], 5)});
        else if (format == kTexFormatRGB565)
        {
            const int v = p[i * 2] | p[i * 2 + 1] << 8;
            out.insert(out.end(), {v >> 11, (v >> 5) & 63, v & 31});
        }
        else if (format == kTexFormatAlpha8)
            out.push_back(readBack ? p[i * 4] : p[i]);
        else
            out.insert(out.end(), p + i * 4, p + i * 4 + 4);
    return out;
}

enum Entry
{
    kApply,        // Apply(false, false)
    kApplyRebuild, // Apply(true, false): the mipmaps are rebuilt from level 0 first
    kAwake,        // AwakeFromLoad after load
    kReupload,     // uploaded once, new pixels, then UploadToGfxDevice
};

struct Case
{
    const char* name;
    int width, height;
    TextureFormat format;
    Entry entry;
    bool decodeOnCPU;   // the device reports no support for the format
    bool restrictNPOT;  // non-power-of-two only without mipmaps: scaled and padded copies
    int mipCount = -1;  // -1: the full chain
};

// Level l of the reference chain: RGBA32 for a compressed source, else the source format.
struct Level
{
    int width, height;
    std::vector<uint8_t> bytes;
};

// The levels the block holds, decoded as the engine decodes them: each from the bytes held from
// its start to the block's end (a chain may claim more levels than its image size holds).
std::vector<Level> DecodedLevels(const SharedTextureData& data)
{
    std::vector<Level> levels;
    const TextureFormat f = data.GetFormat();
    const size_t held = size_t(data.GetImageSize());
    for (int l = 0; l < data.GetMipCount(); ++l)
    {
        const size_t at = size_t(CalculateMipMapOffset(data.GetWidth(), data.GetHeight(), f, l));
        if (at >= held)
            break;
        Level level{std::max(1, data.GetWidth() >> l), std::max(1, data.GetHeight() >> l), {}};
        // The spare bytes images carry: the bilinear blitter reads one pixel past a row.
        level.bytes.resize(size_t(level.width) * level.height * 4 + 16);
        EXPECT_TRUE(DecompressNativeTextureFormatChecked(f, level.width, level.height, data.GetData() + at, held - at,
                                                         level.width, level.height, level.bytes.data()));
        levels.push_back(std::move(level));
    }
    return levels;
}

// The copy a restricted device gets: each level bilinear from the decoded source level that
// SourceMipLevelForBlit picks, at most the smallest level held.
std::vector<Level> ScaledLevels(const SharedTextureData& data, int width, int height)
{
    const std::vector<Level> decoded = DecodedLevels(data);
    std::vector<Level> levels;
    for (int l = 0; l < CalculateMipMapCount3D(width, height, 1); ++l)
    {
        Level level{std::max(1, width >> l), std::max(1, height >> l), {}};
        level.bytes.resize(size_t(level.width) * level.height * 4);
        const int s = std::min(SourceMipLevelForBlit(data.GetWidth(), data.GetHeight(), level.width, level.height),
                               int(decoded.size()) - 1);
        const Level& from = decoded[size_t(s)];
        ImageReference to(level.width, level.height, level.width * 4, kTexFormatRGBA32, level.bytes.data());
        to.BlitImage(ImageReference(from.width, from.height, from.width * 4, kTexFormatRGBA32,
                                    const_cast<uint8_t*>(from.bytes.data())),
                     ImageReference::kBlitBilinearScale);
        levels.push_back(std::move(level));
    }
    return levels;
}

std::vector<Level> OwnLevels(const SharedTextureData& data)
{
    std::vector<Level> levels;
    const TextureFormat f = data.GetFormat();
    for (int l = 0; l < data.GetMipCount(); ++l)
    {
        const int w = std::max(1, data.GetWidth() >> l), h = std::max(1, data.GetHeight() >> l);
        const uint8_t* p = data.GetData() + CalculateMipMapOffset(data.GetWidth(), data.GetHeight(), f, l);
        levels.push_back({w, h, std::vector<uint8_t>(p, p + CalculateImageSize(w, h, f))});
    }
    return levels;
}

// Equal channel lists, or the first differing pixel.
::testing::AssertionResult SameChannels(const std::vector<int>& got, const std::vector<int>& want, size_t pixels)
{
    if (got == want)
        return ::testing::AssertionSuccess();
    if (got.size() != want.size() || pixels == 0)
        return ::testing::AssertionFailure() << got.size() << " channels read, " << want.size() << " expected";
    const size_t per = want.size() / pixels;
    size_t i = 0;
    while (got[i] == want[i])
        ++i;
    size_t differing = 0;
    for (size_t k = 0; k < pixels; ++k)
        differing += !std::equal(got.begin() + k * per, got.begin() + (k + 1) * per, want.begin() + k * per);
    return ::testing::AssertionFailure() << differing << " of " << pixels << " pixels differ; first pixel " << i / per
                                         << ": " << ::testing::PrintToString(std::vector<int>(
                                                        got.begin() + i / per * per, got.begin() + (i / per + 1) * per))
                                         << " read, " << ::testing::PrintToString(std::vector<int>(
                                                        want.begin() + i / per * per, want.begin() + (i / per + 1) * per))
                                         << " expected";
}

class Texture2DReadbackGLES : public PixelGLESTest
{
protected:
    void SetUp() override
    {
        PixelGLESTest::SetUp();
        texturetest::StartTextureObjectsOnce([] { RegisterClass_Texture2D(); });
    }
    static void Fill(Texture2D& t, unsigned seed)
    {
        std::mt19937 random(seed);
        SharedTextureData* data = const_cast<SharedTextureData*>(t.GetTextureData());
        for (int i = 0; i < data->GetImageSize(); ++i)
            data->GetData()[i] = uint8_t(random());
    }
};
} // namespace texreadbackgles

using namespace texreadbackgles;

TEST_F(Texture2DReadbackGLES, EveryUploadedLevelReadsBackAsItsCPUReference)
{
    const Case cases[] = {
        {"RGBA32", 64, 32, kTexFormatRGBA32, kApply, false, false},
        {"RGB565 odd rows", 20, 12, kTexFormatRGB565, kAwake, false, false},
        {"Alpha8 odd rows", 24, 10, kTexFormatAlpha8, kApplyRebuild, false, false},
        {"RGBA32 re-upload", 16, 16, kTexFormatRGBA32, kReupload, false, false},
        {"decoded ETC2RGB", 64, 32, kTexFormatETC2RGB, kApply, true, false},
        {"decoded ETC2RGB, partial edge blocks", 20, 12, kTexFormatETC2RGB, kAwake, true, false},
        // Two levels of a block holding the whole chain: the last level's edge blocks decode from the
        // bytes after it, as on the CPU.
        {"decoded ETC2RGB, two levels", 20, 12, kTexFormatETC2RGB, kApply, true, false, 2},
        {"ETC1RGB scaled for a restricted device", 300, 200, kTexFormatETC1RGB, kApply, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapsRestore restore;
        if (c.decodeOnCPU)
            GetGraphicsCaps().supportsTextureFormat[c.format] = false;
        if (c.restrictNPOT)
            GetGraphicsCaps().npotTextures = 1;

        Texture2D* t = ProduceObject<Texture2D>();
        // Destroyed while the device lives, whichever assertion ends the case.
        const std::unique_ptr<Texture2D, void (*)(Texture2D*)> owner(t, [](Texture2D* p) { DestroySingleObject(p); });
        t->SetName(c.name);
        ASSERT_TRUE(t->InitTexture(c.width, c.height, c.format, kTexInitMipmaps, 1, c.mipCount));
        Fill(*t, 7);
        {
            ConsoleCapture console; // the decode warning
            switch (c.entry)
            {
            case kApply: t->Apply(false, false); break;
            case kApplyRebuild: t->Apply(true, false); break;
            case kAwake: t->AwakeFromLoad(kDefaultAwakeFromLoad); break;
            case kReupload:
                t->Apply(false, false);
                Fill(*t, 8);
                t->UploadToGfxDevice();
                break;
            }
        }
        const SharedTextureData& data = *t->GetTextureData();
        const bool compressed = IsCompressedTextureFormat(c.format);
        const std::vector<Level> expected = c.restrictNPOT ? ScaledLevels(data, t->GetGLWidth(), t->GetGLHeight())
                                            : compressed   ? DecodedLevels(data)
                                                           : OwnLevels(data);
        const TextureFormat compareAs = compressed ? TextureFormat(kTexFormatRGBA32) : c.format;
        if (c.restrictNPOT)
        {
            EXPECT_EQ(t->GetGLWidth(), 512);
            EXPECT_EQ(t->GetGLHeight(), 256);
            EXPECT_NE(t->GetUnscaledTextureID(), t->GetTextureID());
        }
        ASSERT_EQ(expected.size(), c.mipCount > 0 ? size_t(c.mipCount)
                                                  : size_t(CalculateMipMapCount3D(expected[0].width, expected[0].height, 1)));

        const GLuint name = gles::GetTextureName(t->GetTextureID());
        ASSERT_NE(name, 0u);
        for (size_t l = 0; l < expected.size(); ++l)
        {
            SCOPED_TRACE(::testing::Message() << "level " << l);
            const Level& e = expected[l];
            const std::vector<uint8_t> got = ReadLevel(Api(), name, int(l), e.width, e.height);
            ASSERT_FALSE(got.empty()) << "the level cannot be attached";
            const size_t n = size_t(e.width) * e.height;
            EXPECT_TRUE(SameChannels(Channels(compareAs, got.data(), n, true),
                                     Channels(compareAs, e.bytes.data(), n, false), n));
        }
        EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    }
}

// A loaded chain ends where its image size says: the last level's edge blocks that the size rule
// leaves out decode from zeros, not from the bytes past the data.
TEST_F(Texture2DReadbackGLES, ADecodedChainEndingInPartialBlocksReadsNothingPastItsData)
{
    CapsRestore restore;
    GetGraphicsCaps().supportsTextureFormat[kTexFormatETC2RGB] = false;
    const int levelBytes0 = CalculateImageSize(20, 12, kTexFormatETC2RGB);
    const size_t chain = size_t(levelBytes0 + CalculateImageSize(10, 6, kTexFormatETC2RGB));
    std::vector<uint8_t> blocks(chain);
    std::mt19937 random(11);
    for (uint8_t& b : blocks)
        b = uint8_t(random());
    std::vector<uint8_t> expected(10 * 6 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormatChecked(kTexFormatETC2RGB, 10, 6, blocks.data() + levelBytes0,
                                                     chain - size_t(levelBytes0), 10, 6, expected.data()));
    const TextureID id = device->CreateTextureID();
    {
        ConsoleCapture console;
        device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(chain), 20, 12, kTexFormatETC2RGB, 2, 3, 0, 0);
    }
    const std::vector<uint8_t> got = ReadLevel(Api(), gles::GetTextureName(id), 1, 10, 6);
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(SameChannels(Channels(kTexFormatRGBA32, got.data(), 60, true),
                             Channels(kTexFormatRGBA32, expected.data(), 60, false), 60));
    device->DeleteTexture(id);
}
