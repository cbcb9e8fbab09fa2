// Procedural textures: their stored layout and run-time fix, the placeholder, baked pixels and
// generated results on the recording device, and pixel reads of readable outputs.

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/Graphics/Substance/SubstanceTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace substancetest;

namespace
{
// The arguments of a logged upload: texture, dim, bytes, width, height, format, mips, flags, ...
std::vector<std::string> Args(const GfxCall& call)
{
    std::vector<std::string> args;
    std::stringstream in(call.args);
    std::string arg;
    while (std::getline(in, arg, ','))
        args.push_back(arg.substr(arg.find_first_not_of(' ')));
    return args;
}

class ReloadRecorder : public IPersistentManager
{
public:
    bool ReloadFromDisk(Object& object) override
    {
        reloaded.push_back(object.GetInstanceID());
        return true;
    }
    static std::vector<int> reloaded;
};
std::vector<int> ReloadRecorder::reloaded;

class ProceduralTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartSubstanceObjectsOnce();
        Device().Log().Clear();
    }
    void TearDown() override { DestroyAllSubstanceObjects(); }

    static dynamic_array<uint8_t> Write(ProceduralTexture& texture)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        texture.VirtualRedirectTransfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
    static void Read(ProceduralTexture& texture, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<false> reader;
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        texture.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    // A readable material of behaviour 0 that owns the texture.
    static ProceduralMaterial* ReadableOwner(ProceduralTexture* texture)
    {
        MaterialSetup setup;
        setup.archive = MakeArchive();
        setup.textures = {texture};
        setup.behavior = kProceduralDoNothing;
        setup.flags = kProceduralFlagReadable;
        return MakeMaterial(setup);
    }
    static SubstanceTexture_ Result(int size, uint8_t format, uint8_t mips, std::vector<uint8_t>& pixels)
    {
        SubstanceTexture_ result = {};
        result.buffer = pixels.data();
        result.level0Width = result.level0Height = uint16_t(size);
        result.pixelFormat = format;
        result.mipmapCount = mips;
        return result;
    }
};
} // namespace

TEST_F(ProceduralTextureTest, StoredFieldsSurviveAndTheRunTimeFixApplies)
{
    ProceduralTexture* texture = MakeTexture(7);
    texture->GetOutputData().alphaSource = 3;
    texture->GetOutputData().alphaSourceUID = 0x500000005ull;
    texture->GetOutputData().mipmaps = 2;
    texture->GetOutputData().format = 7; // kept in memory, read back as 0
    texture->SetUsageMode(3);
    texture->GetBakedParameters() = TextureParameters{4, 2, 1, 4};
    const dynamic_array<uint8_t> bytes = Write(*texture);

    ProceduralTexture* copy = ProduceObject<ProceduralTexture>();
    copy->Reset();
    Read(*copy, bytes);
    EXPECT_EQ(copy->GetOutputData().substanceTextureUID, 0x700000007ull);
    EXPECT_EQ(copy->GetOutputData().alphaSource, 3);
    EXPECT_EQ(copy->GetOutputData().alphaSourceUID, 0x500000005ull);
    EXPECT_EQ(copy->GetOutputData().mipmaps, 2);
    EXPECT_EQ(copy->GetOutputData().format, 0) << "a Format above 3 reads as 0";
    EXPECT_EQ(copy->GetBakedParameters().width, 4);
    copy->AwakeFromLoadThreaded();
    EXPECT_EQ(copy->GetOutputData().runtimeFormat, 33);
    EXPECT_EQ(copy->GetUsageMode(), 4) << "an alpha-packed normal map runs as a plain one";
    EXPECT_EQ(copy->GetOutputData().usageMode, 4);

    copy->GetOutputData().format = 9;
    RecordingRemap functor;
    RemapPPtrTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    copy->VirtualRedirectTransfer(remap);
    EXPECT_EQ(copy->GetOutputData().format, 0) << "and on a remap";

    // The tolerant reader takes the same layout.
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, texture, int(sizeof(ProceduralTexture)));
    texture->VirtualRedirectTransfer(proxy);
    ProceduralTexture* tolerant = ProduceObject<ProceduralTexture>();
    tolerant->Reset();
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    tolerant->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    EXPECT_EQ(tolerant->GetOutputData().alphaSourceUID, 0x500000005ull);
    EXPECT_EQ(tolerant->GetOutputData().format, 0);
}

TEST_F(ProceduralTextureTest, TheRunTimeFormatFollowsFormat)
{
    const int expected[][2] = {{0, 33}, {1, 4}, {2, 32}, {3, 4}};
    for (const auto& row : expected)
    {
        ProceduralTexture* texture = MakeTexture(1, row[0]);
        EXPECT_EQ(texture->GetOutputData().runtimeFormat, row[1]) << row[0];
    }
}

TEST_F(ProceduralTextureTest, WithoutPixelsTheTextureShowsOneRedPixel)
{
    ProceduralTexture* texture = MakeTexture(1);
    const std::vector<GfxCall> uploads = CallsOf("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 1u);
    const std::vector<std::string> args = Args(uploads[0]);
    const uint8_t red[4] = {255, 0, 0, 255};
    char bytes[48];
    std::snprintf(bytes, sizeof bytes, "4 bytes %08x", GfxLogHash(red, 4));
    EXPECT_EQ(args[2], bytes);
    EXPECT_EQ(args[3], "1");
    EXPECT_EQ(args[4], "1");
    EXPECT_EQ(args[5], "5") << "ARGB32";
    EXPECT_EQ(args[7], "1") << "upload flags";
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadPlaceholder);
    EXPECT_EQ(texture->GetDataWidth(), 0) << "a placeholder is no real size";
}

TEST_F(ProceduralTextureTest, BakedPixelsUploadOnceThenComeFromTheFile)
{
    ReloadRecorder::reloaded.clear();
    SetPersistentManagerFactory([]() -> IPersistentManager* { return new ReloadRecorder(); });
    InitPathNamePersistentManager();

    ProceduralTexture* texture = ProduceObject<ProceduralTexture>();
    texture->Reset();
    texture->GetBakedParameters() = TextureParameters{2, 2, 1, 4};
    texture->GetBakedData().resize_initialized(16, uint8_t(7));
    texture->AwakeFromLoad(AwakeFromLoadMode(0));
    const std::vector<GfxCall> uploads = CallsOf("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(Args(uploads[0])[7], "2");
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadBaked);
    EXPECT_TRUE(texture->GetBakedData().empty());
    EXPECT_EQ(texture->GetDataWidth(), 2);

    texture->UploadToGfxDevice();
    EXPECT_EQ(ReloadRecorder::reloaded, std::vector<int>{texture->GetInstanceID()});
    CleanupPersistentManager();
    SetPersistentManagerFactory(nullptr);
}

TEST_F(ProceduralTextureTest, ResultsUploadWholeChainsInPlaceWhenTheShapeIsKept)
{
    ProceduralTexture* texture = MakeTexture(1);
    Device().Log().Clear();
    std::vector<uint8_t> pixels(CalculateImageMipMapSize(256, 256, 4));
    SubstanceTexture_ result = Result(256, 0, 0, pixels);
    ASSERT_TRUE(texture->UploadSubstanceTexture(result, pixels.size()));
    EXPECT_EQ(result.mipmapCount, 9);
    SubstanceTexture_ again = Result(256, 0, 0, pixels);
    ASSERT_TRUE(texture->UploadSubstanceTexture(again, pixels.size()));
    std::vector<uint8_t> small(CalculateImageMipMapSize(64, 64, 4));
    SubstanceTexture_ other = Result(64, 0, 0, small);
    ASSERT_TRUE(texture->UploadSubstanceTexture(other, small.size()));

    const std::vector<GfxCall> uploads = CallsOf("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(Args(uploads[0])[6], "9");
    EXPECT_EQ(Args(uploads[0])[7], "2") << "the first result makes the device texture";
    EXPECT_EQ(Args(uploads[1])[7], "0") << "the same shape replaces the pixels";
    EXPECT_EQ(Args(uploads[2])[7], "2") << "another size makes it again";
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_EQ(texture->GetDataWidth(), 64);
    EXPECT_TRUE(texture->GetBakedData().empty()) << "no readable owner";
}

TEST_F(ProceduralTextureTest, KitFormatsMapToDeviceFormats)
{
    const int table[][2] = {{0, 4}, {1, 10}, {7, 33}, {11, 34}, {17, 12}, {3, -1}, {255, -1}};
    for (const auto& row : table)
        EXPECT_EQ(SubstanceResultFormatToTextureFormat(row[0]), row[1]) << row[0];
}

TEST_F(ProceduralTextureTest, AResultShorterThanItsChainIsNotUploaded)
{
    ProceduralTexture* texture = MakeTexture(1);
    std::vector<uint8_t> pixels(CalculateImageMipMapSize(16, 16, 4));
    SubstanceTexture_ first = Result(16, 0, 0, pixels);
    ASSERT_TRUE(texture->UploadSubstanceTexture(first, pixels.size()));
    Device().Log().Clear();

    // An unknown kit format uploads as RGBA32, whose chain this DXT1-sized block cannot hold.
    std::vector<uint8_t> dxt(CalculateImageMipMapSize(16, 16, 10));
    SubstanceTexture_ odd = Result(16, 3, 0, dxt);
    ConsoleCapture console;
    EXPECT_FALSE(texture->UploadSubstanceTexture(odd, dxt.size()));
    EXPECT_TRUE(console.Contains("Substance output format 3 is not supposed to be generated by the Substance engine"));
    EXPECT_TRUE(CallsOf("UploadTexture2D").empty());
    EXPECT_TRUE(CallsOf("DeleteTexture").empty()) << "the previous device texture is kept";
    EXPECT_EQ(texture->GetDataWidth(), 16);

    // With the bytes of an RGBA32 chain it goes up as RGBA32.
    SubstanceTexture_ full = Result(16, 3, 0, pixels);
    EXPECT_TRUE(texture->UploadSubstanceTexture(full, pixels.size()));
    EXPECT_EQ(texture->GetDeviceFormat(), 4);
}

TEST_F(ProceduralTextureTest, ReadableOutputsKeepLevelZeroForPixelReads)
{
    ProceduralTexture* texture = MakeTexture(10);
    ProceduralMaterial* material = ReadableOwner(texture);
    ASSERT_EQ(texture->GetOwner(), material);

    std::vector<uint8_t> pixels(CalculateImageMipMapSize(4, 4, 4));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    SubstanceTexture_ result = Result(4, 0, 0, pixels);
    ASSERT_TRUE(texture->UploadSubstanceTexture(result, pixels.size()));
    ASSERT_EQ(texture->GetBakedData().size(), 4u * 4u * 4u);
    EXPECT_EQ(texture->GetBakedParameters().mipLevels, 3);

    std::vector<ColorRGBA32> out(16);
    ASSERT_TRUE(texture->GetPixels32(0, 0, 1, 1, out.data(), out.size())) << "the block arguments do not narrow it";
    EXPECT_EQ(out[5], ColorRGBA32(20, 21, 22, 23));
    std::vector<ColorRGBA32> small(15);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 4, small.data(), small.size())) << "a smaller target is refused";

    Image rgba(4, 4, 4);
    EXPECT_TRUE(texture->ExtractImageImpl(&rgba, 0, false, 0));
    EXPECT_EQ(rgba.GetImageData()[20], 20);
    Image argb(4, 4, 5);
    EXPECT_TRUE(texture->ExtractImageImpl(&argb, 0, false, 0));
    EXPECT_EQ(argb.GetImageData()[0], 3) << "blitted to ARGB";
    Image tooSmall(2, 2, 4);
    ConsoleCapture console;
    EXPECT_FALSE(texture->ExtractImageImpl(&tooSmall, 0, false, 0));
    EXPECT_TRUE(console.Contains("Texture data not accessible."));

    texture->GetOutputData().format = 0;
    std::vector<ColorRGBA32> untouched(16, ColorRGBA32(9, 9, 9, 9));
    console.Clear();
    EXPECT_FALSE(texture->GetPixels32(0, 0, 4, 4, untouched.data(), untouched.size()));
    EXPECT_TRUE(console.Contains("Substance Wood should be set to RAW in order to use GetPixels32 on its texture outputs."));
    EXPECT_EQ(untouched[0], ColorRGBA32(9, 9, 9, 9));
    console.Clear();
    EXPECT_FALSE(texture->ExtractImageImpl(&rgba, 0, false, 0));
    EXPECT_TRUE(console.Contains("Texture data not accessible."));
}

TEST_F(ProceduralTextureTest, ACompressedOutputKeepsNoPixels)
{
    ProceduralTexture* texture = MakeTexture(10);
    ReadableOwner(texture);
    std::vector<uint8_t> dxt(CalculateImageMipMapSize(8, 8, 10));
    SubstanceTexture_ result = Result(8, 1, 0, dxt);
    ASSERT_TRUE(texture->UploadSubstanceTexture(result, dxt.size()));
    EXPECT_TRUE(texture->GetBakedData().empty());
}
