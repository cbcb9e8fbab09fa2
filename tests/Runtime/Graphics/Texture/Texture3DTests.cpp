#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/Graphics/Texture/TextureCaptureDevice.h"
#include "tests/Shared/BuildInfo.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tex3dtests
{
using texturetest::TextureCaptureDevice;

// A volume asset laid out by hand (version 2).
struct VolumeAsset
{
    bool swap = false;
    int32_t width = 2, height = 2, depth = 2, format = kTexFormatARGB32, mipCount = 2;
    uint32_t dataSize = 0;
    std::vector<uint8_t> image;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);

    template <class T>
    void Put(T v)
    {
        if (swap)
            SwapEndianBytes(v);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(p[i]);
    }
    void Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    // A well-formed asset of the current sizes: the chain's bytes, counting up.
    VolumeAsset& Fill()
    {
        dataSize = uint32_t(CalculateMipOffset3D(mipCount, width, height, depth, format));
        image.resize(dataSize);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(i * 7 + 1);
        return *this;
    }
    const dynamic_array<uint8_t>& Build()
    {
        bytes.clear();
        Put<int32_t>(3);
        for (char c : std::string("vol"))
            bytes.push_back(uint8_t(c));
        Align();
        Put(width);
        Put(height);
        Put(depth);
        Put(format);
        Put(mipCount);
        Put(dataSize);
        Put<int32_t>(kTexFilterNearest);
        Put<int32_t>(2);
        Put<float>(0.25f);
        Put<int32_t>(kTexWrapClamp);
        Put(int32_t(image.size()));
        for (uint8_t b : image)
            bytes.push_back(b);
        Align();
        return bytes;
    }
};

// The version 1 layout, with a mipmap flag where version 2 stores a count.
struct OldVolumeAsset
{
    std::string name = "old";
    int32_t width = 4, height = 4, depth = 2, format = kTexFormatAlpha8;
    bool mipMap = true;
    uint32_t dataSize = 0;
    TextureSettings settings;
    dynamic_array<uint8_t> image = dynamic_array<uint8_t>(kMemTempAlloc);
    static const char* GetTypeString() { return "Texture3D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name", 1);
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(format, "m_Format");
        transfer.Transfer(mipMap, "m_MipMap");
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize");
        transfer.Transfer(settings, "m_TextureSettings");
        unsigned count = unsigned(image.size());
        transfer.TransferTypeless(&count, "image data", 1);
        transfer.TransferTypelessData(count, image.data());
    }
};

class Texture3DTest : public texturetest::TextureDeviceTest
{
protected:
    template <bool kSwap>
    static bool Read(Texture3D& t, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<kSwap> reader;
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        t.Transfer(reader);
        return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
    }
    template <bool kSwap>
    static dynamic_array<uint8_t> Write(Texture3D& t)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        t.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
};

TEST(Texture3DRules, MipOffsetSumsEveryLevelIn64Bits)
{
    struct Case
    {
        int mipCount, width, height, depth;
        TextureFormat format;
        uint64_t bytes;
    };
    const Case cases[] = {
        {6, 32, 32, 32, kTexFormatARGB32, 149796},
        {1, 2048, 2048, 2048, kTexFormatAlpha8, uint64_t(8) << 30},
        {12, 2048, 2048, 2048, kTexFormatARGBFloat, 157073089680ull},
        {5, 4, 4, 16, kTexFormatAlpha8, 256 + 32 + 4 + 2 + 1},
        {3, 1, 1, 1, kTexFormatRGB24, 9},
        {0, 8, 8, 8, kTexFormatRGBA32, 0},
        {1, 4, 4, 4, kTexFormatUnnamed9, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateMipOffset3D(c.mipCount, c.width, c.height, c.depth, c.format), c.bytes)
            << c.mipCount << " levels of " << c.width << "x" << c.height << "x" << c.depth;
}

TEST_F(Texture3DTest, InitTextureChecksSizeFormatAndTotalAndLeavesAFailureUnchanged)
{
    Texture3D* t = Make<Texture3D>();
    ASSERT_TRUE(t->InitTexture(32, 32, 32, kTexFormatARGB32, true));
    EXPECT_EQ(t->CountMipmaps(), 6);
    EXPECT_EQ(t->GetDataSize(), 149796u);
    EXPECT_EQ(t->GetRuntimeMemorySize(), 149796);
    EXPECT_EQ(t->GetImageDataPointer()[149796 + 3], 0xCD); // the spare pixel is initialised too
    EXPECT_FLOAT_EQ(t->GetTexelSizeX(), 1.0f / 32);
    EXPECT_EQ(t->GetDimension(), kTexDim3D);
    const uint8_t* pixels = t->GetImageDataPointer();

    struct Case
    {
        int width, height, depth;
        TextureFormat format;
        bool mipmaps;
        const char* message;
    };
    const Case refused[] = {
        {48, 4, 4, kTexFormatARGB32, false, "Texture3D has non-power of two size"},
        {4, 4, 0, kTexFormatARGB32, false, "Texture3D has non-power of two size"},
        {4, 4, 4, kTexFormatDXT1, false, "Invalid texture format for Texture3D"},
        {4, 4, 4, kTexFormatRGBA4444, false, "Invalid texture format for Texture3D"},
        {4, 4, 4, 0, false, "Invalid texture format for Texture3D"},
        {4096, 1, 1, kTexFormatAlpha8, false, "Texture3D has out of range width / height / depth"},
        {-4, 4, 4, kTexFormatAlpha8, false, "Texture3D has out of range width / height / depth"},
        {4, 4, int(0x80000000u), kTexFormatAlpha8, false, "Texture3D has out of range width / height / depth"},
        {2048, 2048, 2048, kTexFormatAlpha8, false, "Texture3D is too large"},
        {1024, 1024, 512, kTexFormatRGBA32, false, "Texture3D is too large"}, // exactly 2 GiB
    };
    for (const Case& r : refused)
    {
        Messages().clear();
        EXPECT_FALSE(t->InitTexture(r.width, r.height, r.depth, r.format, r.mipmaps)) << r.message;
        EXPECT_EQ(Messages(), std::vector<std::string>{r.message}) << r.width << "x" << r.height << "x" << r.depth;
        EXPECT_EQ(t->GetImageDataPointer(), pixels);
        EXPECT_EQ(t->GetDepth(), 32);
        EXPECT_EQ(t->GetFormat(), kTexFormatARGB32);
        EXPECT_EQ(t->CountMipmaps(), 6);
    }

    // Every format of 1-9 is accepted.
    for (TextureFormat f = kTexFormatAlpha8; f <= kTexFormatUnnamed9; ++f)
        EXPECT_TRUE(t->InitTexture(4, 2, 1, f, true)) << f;
    EXPECT_EQ(t->GetDataSize(), uint32_t(CalculateMipOffset3D(3, 4, 2, 1, kTexFormatUnnamed9)));
}

// Limits the address space to what is in use plus 64 MiB, then asks for a gigabyte: true when the
// refusal left the texture as it was.
bool RefusedAllocationKeepsPixels(Texture3D& t)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    const rlimit space{limit, limit};
    setrlimit(RLIMIT_AS, &space);
    const uint8_t* before = t.GetImageDataPointer();
    const bool made = t.InitTexture(1024, 1024, 256, kTexFormatRGBA32, false);
    return !made && t.GetImageDataPointer() == before && before[5] == 42 && t.GetDataSize() == 64 &&
           t.GetDataWidth() == 4 && t.GetFormat() == kTexFormatAlpha8;
}

// The refused allocation runs in a child process.
TEST_F(Texture3DTest, FailedAllocationKeepsTheOldPixels)
{
    if (korvotest::UnderAddressSanitizer() || korvotest::UnderThreadSanitizer())
        GTEST_SKIP() << "sanitizers reserve the address space a limit would take away";
    Texture3D* t = Make<Texture3D>();
    ASSERT_TRUE(t->InitTexture(4, 4, 4, kTexFormatAlpha8, false));
    t->GetImageDataPointer()[5] = 42;
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(std::_Exit(RefusedAllocationKeepsPixels(*t) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(Texture3DTest, UploadSendsTheVolumeAndKeepsItsPixels)
{
    Texture3D* t = Make<Texture3D>("vol");
    ASSERT_TRUE(t->InitTexture(4, 2, 8, kTexFormatRGBA32, true));
    std::memset(t->GetImageDataPointer(), 3, t->GetDataSize());
    device.Log().Clear();
    EXPECT_TRUE(t->UploadTexture(false));
    EXPECT_EQ(device.Ops(), (std::vector<std::string>{"UploadTexture3D", "SetTextureParams", "SetTextureName"}));
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureCaptureDevice::Upload& u = device.uploads[0];
    EXPECT_EQ(u.kind, "3D");
    EXPECT_EQ(u.id, t->GetTextureID());
    EXPECT_EQ(u.data, t->GetImageDataPointer());
    EXPECT_EQ(u.bytes, std::vector<uint8_t>(t->GetDataSize(), 3));
    EXPECT_EQ(u.width, 4);
    EXPECT_EQ(u.height, 2);
    EXPECT_EQ(u.depth, 8);
    EXPECT_EQ(u.mipCount, 4);
    EXPECT_EQ(u.flags, 2u);
    EXPECT_EQ(device.Log().Filter({"SetTextureParams"}).Calls()[0].args.substr(0, 3 + std::to_string(u.id).size()),
              std::to_string(u.id) + ", 3");
    EXPECT_EQ(Texture::FindTextureByID(t->GetTextureID()), t);
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_NE(t->GetImageDataPointer(), nullptr);

    t->UpdateImageData(false);
    t->UploadToGfxDevice();
    ASSERT_EQ(device.uploads.size(), 3u);
    EXPECT_EQ(device.uploads[1].flags, 0u);
    EXPECT_EQ(device.uploads[2].flags, 2u);

    // A device without volume textures: nothing happens and the pixels stay.
    GetGraphicsCaps().has3DTextures = false;
    device.Log().Clear();
    EXPECT_FALSE(t->UploadTexture(true));
    EXPECT_TRUE(device.Log().Calls().empty());
    EXPECT_NE(t->GetImageDataPointer(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture3DTest, AwakeUploadsExceptForTheDefaultModeAndAnEmptyTextureFromCode)
{
    struct Case
    {
        int mode;
        bool withPixels;
        bool uploads;
    };
    const Case cases[] = {
        {0, true, false}, {4, false, false}, {4, true, true}, {3, true, true}, {12, false, true},
    };
    for (const Case& c : cases)
    {
        Texture3D* t = Make<Texture3D>();
        if (c.withPixels)
        {
            ASSERT_TRUE(t->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
        }
        device.uploads.clear();
        t->AwakeFromLoad(AwakeFromLoadMode(c.mode));
        EXPECT_EQ(device.uploads.size(), c.uploads ? 1u : 0u) << "mode " << c.mode << " pixels " << c.withPixels;
    }
}

TEST_F(Texture3DTest, RebuildMipMapAveragesSlicePairsThroughTheChain)
{
    // Slice z of level 0 is the value 10 z everywhere: level 1 slice j averages slices 2j and 2j+1.
    Texture3D* t = Make<Texture3D>();
    ASSERT_TRUE(t->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    uint8_t* p = t->GetImageDataPointer();
    for (int z = 0; z < 4; ++z)
        std::memset(p + z * 64, 10 * z, 64);
    t->UpdateImageData(true);
    const uint8_t level1[2] = {(0 + 10) / 2, (20 + 30) / 2};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2 * 2 * 4; ++i)
            EXPECT_EQ(p[256 + j * 16 + i], level1[j]) << "slice " << j;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p[256 + 32 + i], (level1[0] + level1[1]) / 2);
    EXPECT_EQ(device.uploads.size(), 1u);

    // One level: nothing to rebuild.
    Texture3D* single = Make<Texture3D>();
    ASSERT_TRUE(single->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    single->RebuildMipMap();
    EXPECT_EQ(single->GetImageDataPointer()[0], 0xCD);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture3DTest, ReadsAndWritesItsAssetInBothByteOrders)
{
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        VolumeAsset asset;
        asset.swap = swap;
        asset.Fill().Build();
        Texture3D* t = Make<Texture3D>();
        ASSERT_TRUE(swap ? Read<true>(*t, asset.bytes) : Read<false>(*t, asset.bytes));
        EXPECT_STREQ(t->GetName(), "vol");
        EXPECT_EQ(t->GetDepth(), 2);
        EXPECT_EQ(t->CountMipmaps(), 2);
        EXPECT_EQ(t->GetDataSize(), 36u);
        EXPECT_EQ(t->GetSettings().m_FilterMode, kTexFilterNearest);
        EXPECT_FLOAT_EQ(t->GetSettings().m_MipBias, 0.25f);
        EXPECT_FLOAT_EQ(t->GetTexelSizeY(), 0.5f);
        ASSERT_NE(t->GetImageDataPointer(), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(t->GetImageDataPointer(), t->GetImageDataPointer() + 36), asset.image);
        const dynamic_array<uint8_t> written = swap ? Write<true>(*t) : Write<false>(*t);
        EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()),
                  std::vector<uint8_t>(asset.bytes.begin(), asset.bytes.end()));
    }
    // A texture never initialised writes an empty header that reads back without a word.
    Texture3D* empty = Make<Texture3D>("vol");
    const dynamic_array<uint8_t> written = Write<false>(*empty);
    Texture3D* again = Make<Texture3D>();
    EXPECT_TRUE(Read<false>(*again, written));
    EXPECT_EQ(again->GetImageDataPointer(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture3DTest, OldVersionMipMapFlagBecomesTheFullChain)
{
    for (bool mipMap : {true, false})
    {
        SCOPED_TRACE(mipMap);
        OldVolumeAsset old;
        old.mipMap = mipMap;
        old.dataSize = uint32_t(CalculateMipOffset3D(mipMap ? 3 : 1, 4, 4, 2, kTexFormatAlpha8));
        old.image.resize_initialized(old.dataSize, 5);
        TypeTree tree;
        serializetest::GenerateTree(old, tree);
        dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(old);
        Texture3D* t = Make<Texture3D>();
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        t->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        ASSERT_FALSE(reader.HasError());
        EXPECT_EQ(t->CountMipmaps(), mipMap ? 3 : 1);
        ASSERT_NE(t->GetImageDataPointer(), nullptr);
        EXPECT_EQ(t->GetImageDataPointer()[old.dataSize - 1], 5);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture3DTest, BadHeadersLoadWithoutPixelsAndKeepTheReaderInStep)
{
    struct Case
    {
        const char* what;
        void (*edit)(VolumeAsset&);
        const char* fault;
    };
    const Case cases[] = {
        {"data size one byte over the chain", [](VolumeAsset& a) { a.dataSize += 1; },
         "data size does not match width, height, depth, format and mip count"},
        {"data size of the chain, image block short", [](VolumeAsset& a) { a.image.resize(a.image.size() - 4); },
         "image data size does not match the data size"},
        {"image block and data size agree but not with the sizes",
         [](VolumeAsset& a) {
             a.image.resize(a.image.size() + 8);
             a.dataSize = uint32_t(a.image.size());
         },
         "data size does not match width, height, depth, format and mip count"},
        {"compressed format", [](VolumeAsset& a) { a.format = kTexFormatDXT1; }, "invalid texture format"},
        {"too wide", [](VolumeAsset& a) { a.width = 4096; }, "width, height or depth out of range"},
        {"negative depth", [](VolumeAsset& a) { a.depth = -2; }, "width, height or depth out of range"},
        {"zero height", [](VolumeAsset& a) { a.height = 0; }, "width, height or depth out of range"},
        {"no levels", [](VolumeAsset& a) { a.mipCount = 0; }, "mip count outside the chain"},
        {"levels past the chain", [](VolumeAsset& a) { a.mipCount = 3; }, "mip count outside the chain"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        VolumeAsset asset;
        asset.Fill();
        k.edit(asset);
        asset.Build();
        Texture3D* t = Make<Texture3D>();
        ASSERT_TRUE(t->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
        ASSERT_TRUE(t->UploadTexture(false));
        Messages().clear();
        device.Log().Clear();
        EXPECT_TRUE(Read<false>(*t, asset.bytes));
        EXPECT_EQ(t->GetImageDataPointer(), nullptr);
        EXPECT_EQ(t->GetDataSize(), 0u);
        EXPECT_EQ(t->GetDepth(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Texture3D 'vol' has bad image data: ") + k.fault});
        EXPECT_EQ(device.Ops(), std::vector<std::string>{"DeleteTexture"}); // the old device texture goes
        t->RebuildMipMap();
        ImageReference image;
        EXPECT_FALSE(t->ExtractImageImpl(&image, 0, false, 0));
    }
}

TEST_F(Texture3DTest, ExtractCopiesTheFirstSlice)
{
    Texture3D* t = Make<Texture3D>();
    ASSERT_TRUE(t->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
    const uint8_t volume[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(t->GetImageDataPointer(), volume, 8);
    uint8_t out[4] = {};
    ImageReference image(2, 2, 2, kTexFormatAlpha8, out);
    ASSERT_TRUE(t->ExtractImageImpl(&image, ImageReference::kBlitCopy, false, 0));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}
} // namespace tex3dtests
