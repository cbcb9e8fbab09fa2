#include "Runtime/Graphics/FileTextureUploadInstruction.h"
#include "Runtime/Graphics/PixelAccess.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tex2duploadtests
{
// Keeps a copy of every 2D upload next to the recorded log line.
class UploadCapturingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        TextureID id;
        const unsigned char* data;
        std::vector<uint8_t> bytes;
        int width, height;
        TextureFormat format;
        int mipCount;
        unsigned flags;
        TextureUsageMode usage;
        TextureColorSpace colorSpace;
    };
    void UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
                         TextureColorSpace colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                            usage, colorSpace);
        uploads.push_back({texture, data, std::vector<uint8_t>(data, data + dataSize), width, height, format, mipCount,
                           uploadFlags, usage, colorSpace});
    }
    std::vector<Upload> uploads;
};

// A persistent manager whose reload stands for reading the asset again: other settings, fresh
// pixels, then the awake call.
class ReloadingPersistentManager : public IPersistentManager
{
public:
    bool ReloadFromDisk(Object& object) override
    {
        ++s_Reloads;
        Texture2D& texture = static_cast<Texture2D&>(object);
        texture.GetSettings().m_FilterMode = kTexFilterTrilinear;
        texture.InitTexture(4, 4, kTexFormatRGBA32, 0);
        texture.AwakeFromLoad(kDefaultAwakeFromLoad);
        return true;
    }
    static int s_Reloads;
};
int ReloadingPersistentManager::s_Reloads = 0;

class Texture2DUpload : public GfxDeviceTestFixture
{
protected:
    Texture2DUpload()
    {
        texturetest::StartTextureObjectsOnce([] { RegisterClass_Texture2D(); });
        SetGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotTextures = 2;
    }
    ~Texture2DUpload() override
    {
        for (Texture2D* t : textures)
            DestroySingleObject(t);
        Texture::SetMasterTextureLimit(0, false);
        Texture2D::SetPNGEncoder(nullptr);
        GetGraphicsCaps() = GraphicsCaps();
        SetGfxDevice(nullptr);
    }
    Texture2D* Make(int width, int height, TextureFormat format, int flags = 0, int images = 1)
    {
        textures.push_back(ProduceObject<Texture2D>());
        Texture2D* t = textures.back();
        t->SetName(("t" + std::to_string(textures.size()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str());
        EXPECT_TRUE(t->InitTexture(width, height, format, flags, images));
        return t;
    }
    static uint8_t* Pixels(Texture2D* t) { return const_cast<SharedTextureData*>(t->GetTextureData())->GetData(); }
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (const GfxCall& c : device.Log().Calls())
            ops.push_back(c.op);
        return ops;
    }
    UploadCapturingDevice device;
    std::vector<Texture2D*> textures;
};

TEST_F(Texture2DUpload, FlagsFollowFirstUploadReadabilityAndInitFlag)
{
    Texture2D* t = Make(8, 8, kTexFormatRGBA32);
    device.Log().Clear();
    t->Apply(false, false);
    EXPECT_EQ(Ops(), (std::vector<std::string>{"UploadTexture2D", "SetTextureParams", "ReleaseSharedTextureData",
                                               "SetTextureName"}));
    t->Apply(false, false);
    t->UploadToGfxDevice(); // a full re-creation
    ASSERT_EQ(device.uploads.size(), 3u);
    EXPECT_EQ(device.uploads[0].flags, 3u | 16u);
    EXPECT_EQ(device.uploads[1].flags, 1u | 16u);
    EXPECT_EQ(device.uploads[2].flags, 3u | 16u);
    EXPECT_EQ(Texture::FindTextureByID(t->GetTextureID()), t);

    Texture2D* flagged = Make(8, 8, kTexFormatRGBA32, kTexInitUploadFlag4);
    flagged->SetIsReadable(false);
    flagged->Apply(false, false);
    EXPECT_EQ(device.uploads.back().flags, 3u | 4u);
    EXPECT_EQ(flagged->GetTextureData(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture2DUpload, MasterLimitDropsTopLevelsButNotBelowEightPixels)
{
    Texture::SetMasterTextureLimit(1, false);
    struct Case
    {
        int size;
        bool mipmaps;
        int uploadedSize, uploadedMips;
    };
    const Case cases[] = {{1024, true, 512, 10}, {16, true, 8, 4}, {8, true, 8, 4}, {1024, false, 1024, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        Texture2D* t = Make(c.size, c.size, kTexFormatAlpha8, c.mipmaps ? kTexInitMipmaps : 0);
        t->Apply(false, false);
        const UploadCapturingDevice::Upload& u = device.uploads.back();
        EXPECT_EQ(u.width, c.uploadedSize);
        EXPECT_EQ(u.height, c.uploadedSize);
        EXPECT_EQ(u.mipCount, c.uploadedMips);
        const int skipped = c.uploadedSize == c.size ? 0 : c.size * c.size;
        EXPECT_EQ(u.data, Pixels(t) + skipped);
        EXPECT_EQ(int(u.bytes.size()), t->GetTextureData()->GetImageSize() - skipped);
    }
}

TEST_F(Texture2DUpload, TooLargeForTheDeviceDropsLevelsOrUploadsTheDummyPixel)
{
    GetGraphicsCaps().maxTextureSize = 2048;
    Texture2D* plain = Make(4096, 4096, kTexFormatAlpha8);
    plain->Apply(false, false);
    const UploadCapturingDevice::Upload dummy = device.uploads.back();
    EXPECT_EQ(dummy.bytes, (std::vector<uint8_t>{255, 128, 128, 255}));
    EXPECT_EQ(dummy.width, 1);
    EXPECT_EQ(dummy.height, 1);
    EXPECT_EQ(dummy.format, kTexFormatARGB32);
    EXPECT_EQ(dummy.mipCount, 1);
    EXPECT_EQ(dummy.flags, 3u | 16u);

    Texture2D* mipmapped = Make(4096, 4096, kTexFormatAlpha8, kTexInitMipmaps);
    mipmapped->Apply(false, false);
    EXPECT_EQ(device.uploads.back().width, 2048);
    EXPECT_EQ(device.uploads.back().mipCount, 12);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture2DUpload, RestrictedDeviceGetsAScaledCopyAndAPaddedCopy)
{
    GetGraphicsCaps().npotTextures = 1;
    Texture2D* t = Make(300, 200, kTexFormatETC1RGB, kTexInitMipmaps);
    std::mt19937 random(3);
    for (int i = 0; i < t->GetTextureData()->GetImageSize(); ++i)
        Pixels(t)[i] = uint8_t(random());
    EXPECT_EQ(t->GetGLWidth(), 512);
    EXPECT_EQ(t->GetGLHeight(), 256);
    const std::vector<uint8_t> source(Pixels(t), Pixels(t) + t->GetTextureData()->GetImageSize());
    device.Log().Clear();
    t->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    const UploadCapturingDevice::Upload& scaled = device.uploads[0];
    const UploadCapturingDevice::Upload& padded = device.uploads[1];
    EXPECT_EQ(scaled.id, t->GetTextureID());
    EXPECT_EQ(scaled.format, kTexFormatRGBA32);
    EXPECT_EQ(scaled.width, 512);
    EXPECT_EQ(scaled.height, 256);
    EXPECT_EQ(scaled.mipCount, 10);
    EXPECT_EQ(scaled.flags, 3u | 16u);
    EXPECT_NE(padded.id, t->GetTextureID());
    EXPECT_EQ(padded.id, t->GetUnscaledTextureID());
    EXPECT_EQ(padded.format, kTexFormatETC1RGB);
    EXPECT_EQ(padded.width, 512);
    EXPECT_EQ(padded.height, 256);
    EXPECT_EQ(padded.flags, 3u); // the unscaled upload never carries the readable flag
    EXPECT_EQ(Texture::FindTextureByID(padded.id), t);
    EXPECT_EQ(Texture::FindTextureByID(scaled.id), t);
    EXPECT_EQ(device.Log().Count("ReleaseSharedTextureData"), 2u);

    // Padded level 0: the 75 x 50 source blocks in place, every other block zero.
    std::vector<uint8_t> expectedPadded(512 / 4 * 256 / 4 * 8, 0);
    for (int row = 0; row < 50; ++row)
        std::memcpy(expectedPadded.data() + row * 128 * 8, source.data() + row * 75 * 8, 75 * 8);
    EXPECT_EQ(std::vector<uint8_t>(padded.bytes.begin(), padded.bytes.begin() + expectedPadded.size()), expectedPadded);

    // Scaled levels 0 and 1: the decoded source level of the same index, scaled bilinearly.
    for (int level = 0; level < 2; ++level)
    {
        SCOPED_TRACE(level);
        const int sw = 300 >> level, sh = 200 >> level, dw = 512 >> level, dh = 256 >> level;
        std::vector<uint8_t> decoded(size_t(sw) * sh * 4);
        const int offset = CalculateMipMapOffset(300, 200, kTexFormatETC1RGB, level);
        ASSERT_TRUE(DecompressNativeTextureFormatChecked(kTexFormatETC1RGB, sw, sh, source.data() + offset,
                                                         source.size() - offset, sw, sh, decoded.data()));
        std::vector<uint8_t> expected(size_t(dw) * dh * 4);
        ImageReference to(dw, dh, dw * 4, kTexFormatRGBA32, expected.data());
        to.BlitImage(ImageReference(sw, sh, sw * 4, kTexFormatRGBA32, decoded.data()), ImageReference::kBlitBilinearScale);
        const size_t at = size_t(CalculateMipMapOffset(512, 256, kTexFormatRGBA32, level));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), scaled.bytes.begin() + at));
    }

    // A settings change reaches both device textures.
    device.Log().Clear();
    t->SetFilterMode(kTexFilterNearest);
    const std::vector<GfxCall> params = device.Log().Filter({"SetTextureParams"}).Calls();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].args.substr(0, params[0].args.find(',')), std::to_string(t->GetTextureID()));
    EXPECT_EQ(params[1].args.substr(0, params[1].args.find(',')), std::to_string(t->GetUnscaledTextureID()));
}

TEST_F(Texture2DUpload, AlwaysPaddedUsageUploadsOnlyThePaddedCopy)
{
    GetGraphicsCaps().npotTextures = 1;
    Texture2D* t = Make(300, 200, kTexFormatETC1RGB, kTexInitMipmaps);
    t->SetUsageMode(6);
    t->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].id, t->GetTextureID());
    EXPECT_EQ(device.uploads[0].format, kTexFormatETC1RGB);
    EXPECT_EQ(device.uploads[0].width, 512);
    EXPECT_EQ(device.uploads[0].usage, 6);
    EXPECT_EQ(t->GetGLWidth(), 512);
    EXPECT_EQ(t->GetGLHeight(), 256);
    EXPECT_EQ(t->GetUnscaledTextureID(), t->GetTextureID());
    EXPECT_FLOAT_EQ(t->GetTexelSizeX(), 1.0f / 512);

    // A size the device takes passes the texture's own block, with no copy.
    Texture2D* fits = Make(256, 128, kTexFormatRGBA32, kTexInitMipmaps);
    fits->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].data, Pixels(fits));
    EXPECT_EQ(fits->GetUnscaledTextureID(), fits->GetTextureID());
}

TEST(Texture2DUploadRules, SourceMipLevelForBlit)
{
    struct Case
    {
        int sw, sh, dw, dh, level;
    };
    const Case cases[] = {
        {300, 200, 512, 256, 0}, {300, 200, 256, 128, 1}, {1024, 1024, 256, 256, 2}, {1024, 16, 512, 512, 1},
        {16, 16, 64, 64, 0},     {1, 1, 1, 1, 0},         {1000, 10, 1, 1, 10},      {0, 0, 4, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceMipLevelForBlit(c.sw, c.sh, c.dw, c.dh), c.level) << c.sw << "x" << c.sh << " -> " << c.dw;
}

TEST(Texture2DUploadRules, ShortBlocksAreNotRead)
{
    // An 8x8 ETC1 level needs 32 bytes; a descriptor claiming 16 is refused, never read past.
    std::vector<uint8_t> bytes(16, 0x11);
    TextureData data;
    data.data = bytes.data();
    data.imageSize = 16;
    data.width = data.height = 8;
    data.imageCount = 1;
    data.format = kTexFormatETC1RGB;
    data.mipCount = 1;
    std::vector<uint8_t> out(8 * 8 * 4);
    ImageReference image(8, 8, 32, kTexFormatRGBA32, out.data());
    EXPECT_FALSE(TextureOp<TextureData>::ExtractImage(data, image, 0, false, 0));
    std::vector<uint8_t> dest(64);
    EXPECT_FALSE(TextureOp<TextureData>::ExtractCompressedImage(data, dest.data(), 16, 16, 0));
    EXPECT_FALSE(TextureOp<TextureData>::ExtractImage(data, image, 0, false, 1)); // no image 1

    TextureData sized;
    TextureOp<TextureData>::SetSize(sized, kTexFormatRGBA32, false, 5, 3);
    EXPECT_EQ(sized.format, kTexFormatRGBA32);
    EXPECT_EQ(sized.imageSize, sized.width * sized.height * 4);
}

TEST_F(Texture2DUpload, MissingOrEmptyPixelsUploadNothing)
{
    Texture2D* none = Make(8, 8, kTexFormatRGBA32, kTexInitNoCPUData);
    none->Apply(false, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No texture data available to upload"}));
    Texture2D* empty = Make(0, 0, kTexFormatRGBA32);
    empty->Apply(false, false);
    EXPECT_EQ(device.uploads.size(), 0u);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Texture2DUpload, AwakeUploadsUnlessItsLoadModeSaysNot)
{
    Texture2D* t = Make(4, 4, kTexFormatRGBA32);
    t->AwakeFromLoad(AwakeFromLoadMode(32));
    EXPECT_TRUE(device.uploads.empty());
    t->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(Texture2DUpload, ReadabilityDecidesWhatStaysAndHowATextureComesBack)
{
    Texture2D* readable = Make(4, 4, kTexFormatRGBA32);
    readable->Apply(false, false);
    EXPECT_NE(readable->GetTextureData(), nullptr);

    Texture2D* t = Make(4, 4, kTexFormatRGBA32);
    t->SetIsReadable(false);
    t->Apply(false, false);
    EXPECT_EQ(t->GetTextureData(), nullptr);
    t->UploadToGfxDevice(); // no file to read it from
    EXPECT_EQ(device.uploads.size(), 2u);

    CleanupPersistentManager();
    SetPersistentManagerFactory([]() -> IPersistentManager* { return new ReloadingPersistentManager(); });
    InitPathNamePersistentManager();
    ReloadingPersistentManager::s_Reloads = 0;
    t->SetIsPersistent(true);
    t->SetFilterMode(kTexFilterNearest);
    device.Log().Clear();
    t->UploadToGfxDevice();
    EXPECT_EQ(ReloadingPersistentManager::s_Reloads, 1);
    EXPECT_EQ(device.uploads.size(), 3u);
    EXPECT_EQ(t->GetTextureData(), nullptr);
    EXPECT_EQ(t->GetSettings().m_FilterMode, kTexFilterNearest); // the settings from before the read
    const std::vector<GfxCall> params = device.Log().Filter({"SetTextureParams"}).Calls();
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(params.back().args.substr(0, params.back().args.find(", 0, ") + 5),
              std::to_string(t->GetTextureID()) + ", 2, 0, ");
    t->SetIsPersistent(false);
    CleanupPersistentManager();
    SetPersistentManagerFactory(nullptr);
}

TEST_F(Texture2DUpload, NoLongerReadableTexturesKeepTheirDeviceTextures)
{
    Texture2D* t = Make(4, 4, kTexFormatRGBA32);
    t->Apply(false, true);
    EXPECT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].flags, 3u);
    EXPECT_EQ(t->GetTextureData(), nullptr);
    EXPECT_TRUE(t->IsUnreloadable());
    t->UnloadFromGfxDevice(false);
    t->UploadToGfxDevice();
    EXPECT_EQ(device.Log().Count("DeleteTexture"), 0u);
    EXPECT_EQ(device.uploads.size(), 1u);
    t->UnloadFromGfxDevice(true);
    EXPECT_EQ(device.Log().Count("DeleteTexture"), 1u);

    ColorRGBAf colors[4];
    EXPECT_FALSE(t->GetPixels(0, 0, 2, 2, 0, colors));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], std::string("Texture '") + t->GetName() +
                                 "' is not readable, the texture memory can not be accessed from scripts. You can "
                                 "make the texture readable in the Texture Import Settings.");
}

TEST_F(Texture2DUpload, ApplyRebuildsUncompressedMipmapsOnly)
{
    Texture2D* t = Make(2, 2, kTexFormatRGBA32, kTexInitMipmaps);
    std::vector<ColorRGBAf> white(4, ColorRGBAf(1, 1, 1, 1));
    t->SetPixels(0, 0, 2, 2, 4, white.data());
    t->Apply(true, false);
    EXPECT_EQ(Pixels(t)[16], 255); // level 1 rebuilt from level 0
    EXPECT_EQ(device.uploads.size(), 1u);

    Texture2D* etc = Make(8, 8, kTexFormatETC1RGB, kTexInitMipmaps);
    etc->Apply(true, false);
    EXPECT_TRUE(Messages().empty());
    etc->RebuildMipMap();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"}));
}

TEST_F(Texture2DUpload, StreamedUploadInstructionSaysWhichCopiesToMake)
{
    typedef FileTextureUploadInstruction Instruction;
    GetGraphicsCaps().npotTextures = 1;
    Texture2D* t = Make(300, 200, kTexFormatETC1RGB, kTexInitMipmaps);
    Instruction in;
    in.SetBit(Instruction::kHasMipMapsBit, true);
    t->UpdateFileTextureUploadInstruction(in);
    EXPECT_EQ(in.dataSize, t->GetTextureData()->GetImageSize());
    EXPECT_EQ(in.uploadWidth, 300);
    EXPECT_TRUE(in.HasBit(Instruction::kScaledAndPaddedBit));
    EXPECT_TRUE(in.HasBit(Instruction::kUploadUnscaledBit));
    EXPECT_EQ(in.GetField(Instruction::kMipCountShift, Instruction::kMipCountMask), 10u);
    EXPECT_EQ(in.GetField(Instruction::kWrapModeShift, Instruction::kWrapModeMask), 0u);
    EXPECT_EQ(in.scaledData.format, kTexFormatRGBA32);
    EXPECT_EQ(in.scaledData.width, 512);
    EXPECT_EQ(in.scaledData.height, 256);
    EXPECT_EQ(in.scaledData.imageSize, CalculateImageMipMapSize(512, 256, kTexFormatRGBA32));
    EXPECT_EQ(in.paddedData.format, kTexFormatETC1RGB);
    EXPECT_EQ(in.paddedData.mipCount, 10);
    EXPECT_EQ(in.paddedData.imageCount, 1);
    EXPECT_NE(in.unscaledTextureID, t->GetTextureID());
    EXPECT_EQ(in.unscaledTextureID, t->GetUnscaledTextureID());

    Texture2D* padded = Make(300, 200, kTexFormatETC1RGB, kTexInitMipmaps);
    padded->SetUsageMode(6);
    Instruction always;
    always.SetBit(Instruction::kHasMipMapsBit, true);
    padded->UpdateFileTextureUploadInstruction(always);
    EXPECT_FALSE(always.HasBit(Instruction::kUploadUnscaledBit));
    EXPECT_EQ(padded->GetGLWidth(), 512);
    EXPECT_FLOAT_EQ(padded->GetTexelSizeY(), 1.0f / 256);

    Texture2D* fits = Make(8, 8, kTexFormatRGBA32);
    Instruction plain;
    plain.settings = Instruction::kScaledAndPaddedBit;
    fits->UpdateFileTextureUploadInstruction(plain);
    EXPECT_FALSE(plain.HasBit(Instruction::kScaledAndPaddedBit));
    EXPECT_FALSE(plain.HasBit(Instruction::kUploadUnscaledBit));
    EXPECT_EQ(plain.GetField(Instruction::kMipCountShift, Instruction::kMipCountMask), 1u);
    EXPECT_EQ(fits->GetUnscaledTextureID(), fits->GetTextureID());
}

TEST_F(Texture2DUpload, ExtractDecodesAndPadsCompressedPixels)
{
    Texture2D* t = Make(4, 4, kTexFormatETC1RGB);
    std::mt19937 random(5);
    for (int i = 0; i < 8; ++i)
        Pixels(t)[i] = uint8_t(random());
    std::vector<ColorRGBA32> decoded(16), out(64);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC1RGB, 4, 4, Pixels(t), 4, 4,
                                              reinterpret_cast<uint8_t*>(decoded.data())));
    ImageReference image(8, 8, 32, kTexFormatRGBA32, out.data());
    ASSERT_TRUE(t->ExtractImageImpl(&image, ImageReference::kBlitCopy, false, 0));
    EXPECT_EQ(out[1 * 8 + 2], decoded[1 * 4 + 2]);
    EXPECT_EQ(out[7 * 8 + 7], decoded[3 * 4 + 3]); // the border repeats the edge
    EXPECT_EQ(out[0 * 8 + 6], decoded[0 * 4 + 3]);
}

class Texture2DPixelMethods : public Texture2DUpload
{
};

TEST_F(Texture2DPixelMethods, ReachTheLevelAndImageAsked)
{
    Texture2D* t = Make(8, 8, kTexFormatRGBA32, kTexInitMipmaps, 6);
    const ColorRGBAf red(1, 0, 0, 1);
    t->SetPixel(5, 1, 2, red);
    ColorRGBAf read[4];
    ASSERT_TRUE(t->GetPixels(1, 2, 1, 1, 0, read, 5));
    EXPECT_EQ(read[0], red);
    ASSERT_TRUE(t->GetPixels(1, 2, 1, 1, 0, read, 0));
    EXPECT_FALSE(read[0] == red);
    EXPECT_EQ(t->GetPixelBilinear(5, 1 / 8.0f, 2 / 8.0f), red);
    t->SetPixel(5, -7, 2, ColorRGBAf(0, 1, 0, 1)); // repeat wraps -7 to column 1
    EXPECT_EQ(t->GetPixelBilinear(5, 1 / 8.0f, 2 / 8.0f), ColorRGBAf(0, 1, 0, 1));

    const std::vector<ColorRGBAf> blue(4, ColorRGBAf(0, 0, 1, 1));
    t->SetPixels(2, 2, 2, 2, 4, blue.data(), 1, 3);
    ColorRGBA32 level1[16];
    ASSERT_TRUE(t->GetPixels(0, 0, 4, 4, 1, level1, 3));
    EXPECT_EQ(level1[15], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(level1[0], ColorRGBA32(0xCD, 0xCD, 0xCD, 0xCD));
    EXPECT_TRUE(t->GetPixels(0, 0, 0, 4, 9, level1)); // nothing asked
    EXPECT_TRUE(Messages().empty());

    t->SetPixel(6, 0, 0, red);
    t->SetPixels(0, 0, 1, 1, 1, blue.data(), 4, 0);
    t->SetPixels(0, 0, 1, 1, 1, blue.data(), 0, -1);
    t->SetPixels(0, 0, 2, 2, 4, blue.data(), 3, 0); // level 3 is 1x1
    EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, -1, read));
    EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, 0, read, 6));
    EXPECT_EQ(t->GetPixelBilinear(7, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    EXPECT_FALSE(t->GetPixels(0, 0, 9, 1, 0, read));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "SetPixel called on an undefined image (valid values are 0 - 5",
                              "Invalid mip level",
                              "SetPixels called on an undefined image (valid values are 0 - 5",
                              "Texture rectangle is out of bounds",
                              "Invalid mip level",
                              "GetPixels called on an undefined image (valid values are 0 - 5",
                              "GetPixelBilinear called on an undefined image (valid values are 0 - 5",
                              "Texture rectangle is out of bounds (0 + 9 > 8)",
                          }));
}

TEST_F(Texture2DPixelMethods, WritesCopyASharedBlockAndRefuseWithoutPixels)
{
    Texture2D* t = Make(4, 4, kTexFormatRGBA32);
    const SharedTextureData* held = t->GetTextureData();
    held->AddRef();
    const std::vector<ColorRGBAf> black(16, ColorRGBAf(0, 0, 0, 0));
    t->SetPixels(0, 0, 4, 4, 16, black.data());
    EXPECT_EQ(held->GetData()[0], 0xCD);
    EXPECT_EQ(Pixels(t)[0], 0);
    held->Release(kMemTexture);

    Texture2D* none = Make(4, 4, kTexFormatRGBA32, kTexInitNoCPUData);
    EXPECT_EQ(none->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string("Texture '") + none->GetName() + "' has no data"}));

    Messages().clear();
    Texture2D* etc = Make(4, 4, kTexFormatETC1RGB);
    etc->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>{kUnsupportedSetPixelOpFormatMessage});
    EXPECT_FLOAT_EQ(etc->GetPixelBilinear(0, 0.0f, 0.0f).a, 1.0f); // decoded
}

TEST_F(Texture2DPixelMethods, EncodeToPNGRefusesCompressedFormatsAndCallsTheEncoder)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Texture2D* etc = Make(4, 4, kTexFormatETC1RGB);
    EXPECT_FALSE(etc->EncodeToPNG(bytes));
    Texture2D* t = Make(4, 2, kTexFormatARGB32);
    EXPECT_FALSE(t->EncodeToPNG(bytes));
    EXPECT_EQ(Messages(), (std::vector<std::string>{kUnsupportedSetPixelOpFormatMessage, "Failed to encode to PNG"}));
    Texture2D::SetPNGEncoder([](const ImageReference& image, dynamic_array<uint8_t>& out) {
        out.push_back(uint8_t(image.GetWidth()));
        out.push_back(uint8_t(image.GetHeight()));
        return true;
    });
    EXPECT_TRUE(t->EncodeToPNG(bytes));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), (std::vector<uint8_t>{4, 2}));
}

TEST_F(Texture2DPixelMethods, ReadPixelsReadsTheDeviceTarget)
{
    device.BeginFrame();
    Texture2D* t = Make(8, 8, kTexFormatRGB24);
    device.Log().Clear();
    EXPECT_TRUE(t->ReadPixels(0, -2, 0, 6, 4, 1, 1, false, false));
    EXPECT_EQ(device.Log().Filter({"ReadbackImage"}).Lines(), (std::vector<std::string>{"ReadbackImage(0, 0, 4, 4, 1, 1)"}));
    Texture2D* rgba = Make(8, 8, kTexFormatRGBA32);
    EXPECT_FALSE(rgba->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"}));
}
} // namespace tex2duploadtests
