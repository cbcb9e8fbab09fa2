#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tex2dobjtests
{
void StartTexture2DObjectsOnce()
{
    texturetest::StartTextureObjectsOnce([] { RegisterClass_Texture2D(); });
}

// An asset laid out by hand in either byte order.
struct AssetBytes
{
    bool swap = false;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    template <class T>
    AssetBytes& Put(T v)
    {
        if (swap)
            SwapEndianBytes(v);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(p[i]);
        return *this;
    }
    AssetBytes& Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
        return *this;
    }
    AssetBytes& Str(const std::string& s)
    {
        Put(int32_t(s.size()));
        for (char c : s)
            bytes.push_back(uint8_t(c));
        return Align();
    }
};

// A 2x2 RGB565 texture named "tx" with one level, or its header with the given image bytes.
AssetBytes Rgb565Asset(bool swap, const std::vector<uint16_t>& pixels, int32_t imageCount = 1,
                       const std::string& streamPath = "")
{
    AssetBytes a;
    a.swap = swap;
    a.Str("tx").Put<int32_t>(2).Put<int32_t>(2).Put<int32_t>(8).Put<int32_t>(kTexFormatRGB565).Put<int32_t>(1);
    a.Put<uint8_t>(1).Put<uint8_t>(1).Align();
    a.Put<int32_t>(imageCount).Put<int32_t>(kTexDim2D);
    a.Put<int32_t>(0).Put<int32_t>(3).Put<float>(0.5f).Put<int32_t>(1); // filter, aniso, bias, wrap
    a.Put<int32_t>(0).Put<int32_t>(1);                                    // usage mode, colour space
    a.Put<int32_t>(int32_t(pixels.size() * 2));
    for (uint16_t p : pixels)
        a.Put(p);
    a.Align();
    a.Put<uint32_t>(0).Put<uint32_t>(0).Str(streamPath);
    return a;
}

// The version 1 layout, with a mipmap flag where version 2 stores a count.
struct OldTexture2DAsset
{
    std::string name = "old";
    int32_t width = 8, height = 8, imageSize = 0, format = kTexFormatAlpha8;
    bool mipMap = true;
    bool readable = true, readAllowed = true;
    int32_t imageCount = 1, dimension = kTexDim2D;
    TextureSettings settings;
    int32_t usage = 0, colorSpace = 0;
    dynamic_array<uint8_t> image = dynamic_array<uint8_t>(kMemTempAlloc);
    StreamingInfo stream;
    static const char* GetTypeString() { return "Texture2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name", 1);
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(imageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        transfer.Transfer(mipMap, "m_MipMap");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Transfer(readAllowed, "m_ReadAllowed");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(usage, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        unsigned count = unsigned(image.size());
        transfer.TransferTypeless(&count, "image data", 1);
        transfer.TransferTypelessData(count, image.data());
        transfer.TransferResourceImage(ActiveResourceImage(2), "m_StreamData", stream);
    }
};

class Texture2DObject : public GfxDeviceTestFixture
{
protected:
    Texture2DObject() { StartTexture2DObjectsOnce(); }
    ~Texture2DObject() override
    {
        for (Texture2D* t : textures)
            DestroySingleObject(t);
        GetGraphicsCaps() = GraphicsCaps();
    }
    Texture2D* Make()
    {
        textures.push_back(ProduceObject<Texture2D>());
        return textures.back();
    }
    template <bool kSwap>
    static bool Read(Texture2D& t, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<kSwap> reader;
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        t.Transfer(reader);
        return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
    }
    template <bool kSwap>
    static dynamic_array<uint8_t> Write(Texture2D& t)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        t.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
    std::vector<Texture2D*> textures;
};

TEST_F(Texture2DObject, ReadsHandBuiltAssetsInBothByteOrdersAndWritesThemBack)
{
    const std::vector<uint16_t> pixels{0x1234, 0xabcd, 0x0001, 0xff00};
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        const AssetBytes asset = Rgb565Asset(swap, pixels);
        Texture2D* t = Make();
        ASSERT_TRUE(swap ? Read<true>(*t, asset.bytes) : Read<false>(*t, asset.bytes));
        EXPECT_STREQ(t->GetName(), "tx");
        EXPECT_EQ(t->GetDataWidth(), 2);
        EXPECT_EQ(t->GetDataFormat(), kTexFormatRGB565);
        EXPECT_EQ(t->CountMipmaps(), 1);
        EXPECT_EQ(t->GetSettings().m_Aniso, 3);
        EXPECT_EQ(t->GetSettings().m_WrapMode, kTexWrapClamp);
        EXPECT_EQ(t->GetStoredColorSpace(), 1);
        EXPECT_FLOAT_EQ(t->GetTexelSizeX(), 0.5f);
        ASSERT_NE(t->GetTextureData(), nullptr);
        uint16_t read[4];
        std::memcpy(read, t->GetTextureData()->GetData(), 8);
        EXPECT_EQ(std::vector<uint16_t>(read, read + 4), pixels); // swapped to host order in 16-bit units
        const dynamic_array<uint8_t> written = swap ? Write<true>(*t) : Write<false>(*t);
        EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()),
                  std::vector<uint8_t>(asset.bytes.begin(), asset.bytes.end()));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture2DObject, TextureWithoutDataWritesAnEmptyHeader)
{
    Texture2D* t = Make();
    t->SetName("tx");
    const dynamic_array<uint8_t> written = Write<false>(*t);
    AssetBytes expected;
    expected.Str("tx").Put<int32_t>(0).Put<int32_t>(0).Put<int32_t>(0).Put<int32_t>(0).Put<int32_t>(1);
    expected.Put<uint8_t>(1).Put<uint8_t>(1).Align().Put<int32_t>(0).Put<int32_t>(kTexDim2D);
    expected.Put<int32_t>(kTexFilterBilinear).Put<int32_t>(1).Put<float>(0).Put<int32_t>(kTexWrapRepeat);
    expected.Put<int32_t>(0).Put<int32_t>(0).Put<int32_t>(0).Put<uint32_t>(0).Put<uint32_t>(0).Str("");
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()),
              std::vector<uint8_t>(expected.bytes.begin(), expected.bytes.end()));
}

TEST_F(Texture2DObject, BadImageBlockLoadsWithoutPixels)
{
    // A header claiming three images where the block holds one.
    AssetBytes shortBlock = Rgb565Asset(false, {1, 2, 3, 4}, 3);
    Texture2D* t = Make();
    Messages().clear();
    EXPECT_TRUE(Read<false>(*t, shortBlock.bytes));
    EXPECT_EQ(t->GetTextureData(), nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Texture 'tx' has bad image data"), std::string::npos);
}

TEST_F(Texture2DObject, ImageClaimsWithoutPixelsAreHeldToTheBytesOfTheStream)
{
    // A readable 2x2 RGB565 texture (8 bytes an image) whose header claims images the stream may not
    // hold: without pixel bytes, the block is made only when the stream holds the claim (here 12 bytes
    // of stream data follow the count, 28 with the path), or the pixels live in a resource file.
    struct Case
    {
        const char* what;
        int32_t imageCount;
        std::vector<uint16_t> pixels;
        const char* streamPath;
        bool hasData;
    } cases[] = {
        {"pixels present", 1, {1, 2, 3, 4}, "", true},
        {"no pixels, the claim within the stream", 1, {}, "", true},
        {"no pixels, the claim past the stream", 8, {}, "", false},
        {"no pixels, a huge claim", 0x07000000, {}, "", false},
        {"streamed pixels", 8, {}, "archive:/tx.resS", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const AssetBytes asset = Rgb565Asset(false, c.pixels, c.imageCount, c.streamPath);
        Texture2D* t = Make();
        Messages().clear();
        EXPECT_TRUE(Read<false>(*t, asset.bytes));
        EXPECT_EQ(t->GetStreamData().path, c.streamPath);
        if (c.hasData)
        {
            ASSERT_NE(t->GetTextureData(), nullptr);
            EXPECT_EQ(t->GetTextureData()->GetImageCount(), c.imageCount);
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        EXPECT_EQ(t->GetTextureData(), nullptr);
        EXPECT_EQ(t->GetDataWidth(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Texture 'tx' has bad image data: image size and image "
                                                       "count need more bytes than the stream holds"});
    }
}

TEST_F(Texture2DObject, OldVersionMipMapFlagBecomesTheFullChain)
{
    OldTexture2DAsset old;
    old.imageSize = CalculateImageMipMapSize(8, 8, kTexFormatAlpha8);
    old.image.resize_initialized(size_t(old.imageSize), 7);
    Texture2D* t = Make();
    TypeTree tree;
    serializetest::GenerateTree(old, tree);
    dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(old);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    t->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    ASSERT_FALSE(reader.HasError());
    EXPECT_STREQ(t->GetName(), "old");
    EXPECT_EQ(t->CountMipmaps(), 4);
    ASSERT_NE(t->GetTextureData(), nullptr);
    EXPECT_EQ(t->GetTextureData()->GetMipCount(), 4);
    EXPECT_EQ(t->GetTextureData()->GetData()[old.imageSize - 1], 7);
}

TEST_F(Texture2DObject, InitTextureChecksSizesAndFormatAndClampsTheChain)
{
    Texture2D* t = Make();
    EXPECT_TRUE(t->InitTexture(16384, 1, kTexFormatAlpha8, 0));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(t->InitTexture(16385, 4, kTexFormatAlpha8));
    EXPECT_FALSE(t->InitTexture(-1, 4, kTexFormatAlpha8));
    EXPECT_FALSE(t->InitTexture(4, 4, 99));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Texture has out of range width / height",
                                                    "Texture has out of range width / height",
                                                    "TextureFormat is invalid!"}));
    EXPECT_EQ(t->GetDataWidth(), 16384); // failures leave the texture as it was
    ASSERT_TRUE(t->InitTexture(8, 8, kTexFormatRGBA32, kTexInitMipmaps, 1, 9));
    EXPECT_EQ(t->CountMipmaps(), 1);
    ASSERT_TRUE(t->InitTexture(8, 8, kTexFormatRGBA32));
    EXPECT_EQ(t->CountMipmaps(), 4);
    EXPECT_EQ(t->GetDimension(), kTexDim2D);
    EXPECT_EQ(t->GetTextureData()->GetData()[0], 0xCD);
    ASSERT_TRUE(t->InitTexture(8, 8, kTexFormatRGBA32, kTexInitNoCPUData));
    EXPECT_EQ(t->GetTextureData(), nullptr);
}

TEST_F(Texture2DObject, NonPowerOfTwoWithoutMipmapsIsClampedOnRestrictedDevices)
{
    GetGraphicsCaps().npotTextures = 1;
    Texture2D* t = Make();
    ASSERT_TRUE(t->InitTexture(6, 4, kTexFormatRGBA32, 0));
    EXPECT_FALSE(t->IsPowerOfTwo());
    EXPECT_EQ(t->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_TRUE(t->IsNPOTAllowed());
    Texture2D* pot = Make();
    ASSERT_TRUE(pot->InitTexture(8, 4, kTexFormatRGBA32, 0));
    EXPECT_EQ(pot->GetSettings().m_WrapMode, kTexWrapRepeat);

    GetGraphicsCaps().compressedTexturesNeedPOT = true;
    Texture2D* c = Make();
    ASSERT_TRUE(c->InitTexture(8, 8, kTexFormatPVRTC4RGB, 0));
    EXPECT_FALSE(c->IsNPOTAllowed());
    GetGraphicsCaps().npotTextures = 0;
    EXPECT_FALSE(t->IsNPOTAllowed());
    GetGraphicsCaps().npotTextures = 2;
    EXPECT_TRUE(c->IsNPOTAllowed());
}

TEST_F(Texture2DObject, WriteImageReferenceUnsharesTheBlock)
{
    Texture2D* t = Make();
    ImageReference image;
    EXPECT_FALSE(t->GetWriteImageReference(&image, 0, 0));
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatAlpha8, 0));
    const SharedTextureData* held = t->GetTextureData();
    held->AddRef();
    ASSERT_TRUE(t->GetWriteImageReference(&image, 0, 0));
    EXPECT_NE(t->GetTextureData(), held);
    image.GetRowPtr(0)[0] = 1;
    EXPECT_EQ(held->GetData()[0], 0xCD);
    EXPECT_FALSE(t->GetWriteImageReference(&image, 1, 0));
    EXPECT_FALSE(t->GetWriteImageReference(&image, 0, 1));
    held->Release(kMemTexture);
}

TEST_F(Texture2DObject, ExtractCopiesLevelZeroAndRefusesWithoutPixels)
{
    Texture2D* t = Make();
    ImageReference image;
    EXPECT_FALSE(t->ExtractImageImpl(&image, 0, false, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Texture is not accessible."}));
    ASSERT_TRUE(t->InitTexture(2, 2, kTexFormatAlpha8, 0));
    ImageReference level;
    ASSERT_TRUE(t->GetWriteImageReference(&level, 0, 0));
    level.GetRowPtr(1)[1] = 9;
    uint8_t pixels[4] = {};
    ImageReference out(2, 2, 2, kTexFormatAlpha8, pixels);
    EXPECT_TRUE(t->ExtractImageImpl(&out, 0, false, 0));
    EXPECT_EQ(pixels[3], 9);
    EXPECT_FALSE(t->ExtractImageImpl(&out, 0, false, 1));
}

// Logs the wait for a streamed texture's upload, which the recording device does not record.
class StreamSyncDevice : public RecordingGfxDevice
{
public:
    void SyncAsyncResourceUpload(TextureID texture, AsyncFence fence, int bufferSizeMB) override
    {
        Log().Add("SyncAsyncResourceUpload", std::to_string(texture) + ", " + std::to_string(fence.counter) + ", " +
                                                 std::to_string(bufferSizeMB));
    }
};

TEST_F(Texture2DObject, StreamedTextureWaitsForItsUploadAndDropsItsPixels)
{
    StreamSyncDevice device;
    SetGfxDevice(&device);
    const AssetBytes asset = Rgb565Asset(false, {}, 1, "archive:/tx.resS");
    Texture2D* t = Make();
    ASSERT_TRUE(Read<false>(*t, asset.bytes));
    EXPECT_EQ(t->GetStreamData().path, "archive:/tx.resS");
    ASSERT_NE(t->GetTextureData(), nullptr); // readable: a block for the streamed pixels
    t->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The wait uses the default quality level's upload buffer (4 MiB) while no quality settings exist.
    EXPECT_EQ(device.Log().Filter({"SyncAsyncResourceUpload", "UploadTexture2D"}).Lines(),
              (std::vector<std::string>{"SyncAsyncResourceUpload(" + std::to_string(t->GetTextureID()) + ", 0, 4)"}));
    EXPECT_EQ(Texture::FindTextureByID(t->GetTextureID()), t);
    EXPECT_EQ(t->GetTextureData(), nullptr);
    DestroySingleObject(t);
    textures.pop_back();
    SetGfxDevice(nullptr);
}
} // namespace tex2dobjtests
