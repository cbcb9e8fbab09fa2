#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/FileTextureUploadInstruction.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/Graphics/Texture/TextureCaptureDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace cubemaptests
{
using texturetest::TextureCaptureDevice;

// A cubemap asset laid out by hand in either byte order: the 2D texture form, then the six source
// texture references (file ID, path ID) and alignment.
struct CubemapAsset
{
    bool swap = false;
    int32_t width = 2, height = 2, imageCount = 6, mipCount = 1;
    std::vector<uint8_t> pixels;
    std::vector<int32_t> sources{0, 0, 0, 0, 0, 0};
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
    void Str(const std::string& s)
    {
        Put(int32_t(s.size()));
        for (char c : s)
            bytes.push_back(uint8_t(c));
        Align();
    }
    const dynamic_array<uint8_t>& Build()
    {
        bytes.clear();
        const int32_t imageSize = CalculateMipMapOffset(width, height, kTexFormatRGBA32, mipCount);
        Str("cube");
        Put(width);
        Put(height);
        Put(imageSize);
        Put<int32_t>(kTexFormatRGBA32);
        Put(mipCount);
        Put<uint8_t>(1); // readable
        Put<uint8_t>(1); // read allowed
        Align();
        Put(imageCount);
        Put<int32_t>(kTexDimCUBE);
        Put<int32_t>(kTexFilterBilinear);
        Put<int32_t>(1);
        Put<float>(0.0f);
        Put<int32_t>(kTexWrapClamp);
        Put<int32_t>(0); // usage mode
        Put<int32_t>(1); // colour space
        Put<int32_t>(int32_t(pixels.size()));
        for (uint8_t b : pixels)
            bytes.push_back(b);
        Align();
        Put<uint32_t>(0);
        Put<uint32_t>(0);
        Str("");
        Put(int32_t(sources.size()));
        for (int32_t id : sources)
        {
            Put(id);
            Put<int64_t>(0);
        }
        Align();
        return bytes;
    }
};

class CubemapTest : public texturetest::TextureDeviceTest
{
protected:
    // A face-per-colour cubemap: every byte of face f is f * 40 + 1.
    Cubemap* MakeFaces(int size, int flags = kTexInitMipmaps)
    {
        Cubemap* c = Make<Cubemap>("cube");
        EXPECT_TRUE(c->InitTexture(size, size, kTexFormatRGBA32, flags));
        SharedTextureData* data = const_cast<SharedTextureData*>(c->GetTextureData());
        for (int f = 0; f < 6; ++f)
            std::memset(data->GetData() + size_t(f) * data->GetImageSize(), f * 40 + 1, size_t(data->GetImageSize()));
        return c;
    }
    template <bool kSwap>
    static bool Read(Cubemap& c, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<kSwap> reader;
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        c.Transfer(reader);
        return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
    }
    template <bool kSwap>
    static dynamic_array<uint8_t> Write(Cubemap& c)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        c.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
};

TEST_F(CubemapTest, InitTextureWantsSquarePowerOfTwoFacesAndMakesSix)
{
    struct Case
    {
        int width, height;
        const char* message;
    };
    const Case refused[] = {
        {64, 32, "Cubemap faces must be square"},
        {48, 48, "Texture has non-power of two size"},
        {0, 0, "Texture has non-power of two size"},
        {-4, -4, "Texture has non-power of two size"},
    };
    Cubemap* c = Make<Cubemap>();
    for (const Case& r : refused)
    {
        Messages().clear();
        EXPECT_FALSE(c->InitTexture(r.width, r.height, kTexFormatRGBA32)) << r.width << "x" << r.height;
        EXPECT_EQ(Messages(), std::vector<std::string>{r.message}) << r.width << "x" << r.height;
        EXPECT_EQ(c->GetTextureData(), nullptr);
    }
    Messages().clear();
    ASSERT_TRUE(c->InitTexture(16, 16, kTexFormatRGBA32, kTexInitMipmaps, 1)); // the image count is always six
    EXPECT_EQ(c->GetImageCount(), 6);
    EXPECT_EQ(c->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(c->CountMipmaps(), 5);
    EXPECT_EQ(c->GetTextureData()->GetImageSize(), CalculateImageMipMapSize(16, 16, kTexFormatRGBA32));
    EXPECT_EQ(c->GetSourceTextures().size(), 6u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CubemapTest, UploadSendsAllSixFacesAtOnceWithoutDroppingLevels)
{
    Texture::SetMasterTextureLimit(2, false);
    GetGraphicsCaps().maxTextureSize = 8; // below the face size: no level is dropped either
    Cubemap* c = MakeFaces(32);
    const SharedTextureData* data = c->GetTextureData();
    const int imageSize = data->GetImageSize();
    device.Log().Clear();
    c->Apply(false, false);
    EXPECT_EQ(device.Ops(), (std::vector<std::string>{"UploadTextureCube", "ReleaseSharedTextureData",
                                                      "SetTextureParams", "SetTextureName"}));
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureCaptureDevice::Upload& u = device.uploads[0];
    EXPECT_EQ(u.kind, "Cube");
    EXPECT_EQ(u.id, c->GetTextureID());
    EXPECT_EQ(u.data, data->GetData());
    EXPECT_EQ(int(u.bytes.size()), 6 * imageSize);
    EXPECT_EQ(u.faceDataSize, imageSize);
    EXPECT_EQ(u.width, 32);
    EXPECT_EQ(u.mipCount, 6);
    EXPECT_EQ(u.flags, 3u);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(u.bytes[size_t(f) * imageSize + size_t(imageSize) - 1], f * 40 + 1) << "face " << f;
    // Clamped, as a cube texture with its mipmaps.
    EXPECT_EQ(c->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_EQ(device.Log().Filter({"SetTextureParams"}).Lines(),
              (std::vector<std::string>{"SetTextureParams(" + std::to_string(c->GetTextureID()) +
                                        ", 4, 1, 1, 1, 0, true, 0, 2)"}));
    EXPECT_EQ(Texture::FindTextureByID(c->GetTextureID()), c);

    c->Apply(false, false);
    c->UploadToGfxDevice();
    ASSERT_EQ(device.uploads.size(), 3u);
    EXPECT_EQ(device.uploads[1].flags, 1u);
    EXPECT_EQ(device.uploads[2].flags, 3u);
    EXPECT_NE(c->GetTextureData(), nullptr); // readable: the faces stay

    Cubemap* once = MakeFaces(4, 0);
    once->SetIsReadable(false);
    once->Apply(false, false);
    EXPECT_EQ(once->GetTextureData(), nullptr);
    EXPECT_EQ(device.uploads.back().mipCount, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CubemapTest, InconsistentFacesAreReportedAndNeverReadPastTheBlock)
{
    // Faces set up through the 2D initialisation: not square, then a single image.
    Cubemap* c = Make<Cubemap>();
    ASSERT_TRUE(c->Texture2D::InitTexture(8, 4, kTexFormatRGBA32, 0, 6));
    c->Apply(false, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"GetGLWidth() != GetGLHeight() || GetImageCount() != 6"}));
    ASSERT_EQ(device.uploads.size(), 1u); // the upload goes on
    EXPECT_EQ(device.uploads[0].width, 8);

    Messages().clear();
    ASSERT_TRUE(c->Texture2D::InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
    c->Apply(false, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "GetGLWidth() != GetGLHeight() || GetImageCount() != 6",
                              "Cubemap 'tx' holds less pixel data than six faces need; nothing uploaded"}));
    EXPECT_EQ(device.uploads.size(), 1u);

    Messages().clear();
    ASSERT_TRUE(c->InitTexture(8, 8, kTexFormatRGBA32, kTexInitNoCPUData));
    c->Apply(false, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"GetGLWidth() != GetGLHeight() || GetImageCount() != 6"}));
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(CubemapTest, RebuildMipMapRegeneratesEachFaceFromItsFirstLevel)
{
    Cubemap* c = MakeFaces(8);
    const SharedTextureData* held = c->GetTextureData();
    held->AddRef();
    c->RebuildMipMap();
    ASSERT_NE(c->GetTextureData(), held); // rebuilt on a private copy
    const SharedTextureData* data = c->GetTextureData();
    for (int f = 0; f < 6; ++f)
        for (int level = 1; level < 4; ++level)
        {
            ImageReference image;
            ASSERT_TRUE(data->GetImageReference(&image, f, level));
            EXPECT_EQ(image.GetRowPtr(0)[0], f * 40 + 1) << "face " << f << " level " << level;
        }
    EXPECT_EQ(held->GetData()[held->GetImageSize() - 1], 1); // the other holder's face 0 chain is as it was
    held->Release(kMemTexture);
    EXPECT_TRUE(Messages().empty());

    struct Case
    {
        const char* what;
        TextureFormat format;
        int imageCount;
        int flags;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"no mipmaps", kTexFormatRGBA32, 6, 0, {}},
        {"compressed", kTexFormatETC1RGB, 6, kTexInitMipmaps,
         {"Rebuilding mipmaps of compressed textures is not supported"}},
        {"one face", kTexFormatRGBA32, 1, kTexInitMipmaps, {"Cubemap must have 6 faces"}},
    };
    for (const Case& k : cases)
    {
        Messages().clear();
        Cubemap* other = Make<Cubemap>();
        ASSERT_TRUE(other->Texture2D::InitTexture(8, 8, k.format, k.flags, k.imageCount));
        other->RebuildMipMap();
        EXPECT_EQ(Messages(), k.messages) << k.what;
    }
}

TEST_F(CubemapTest, StreamedUploadInstructionCoversTheSixFacesUnscaled)
{
    typedef FileTextureUploadInstruction Instruction;
    GetGraphicsCaps().npotTextures = 0;
    Cubemap* c = MakeFaces(16);
    Instruction in;
    in.settings = Instruction::kScaledAndPaddedBit | Instruction::kUploadUnscaledBit;
    c->UpdateFileTextureUploadInstruction(in);
    const int imageSize = c->GetTextureData()->GetImageSize();
    EXPECT_EQ(in.faceDataSize, imageSize);
    EXPECT_EQ(in.dataSize, 6 * imageSize);
    EXPECT_EQ(in.imageCount, 1);
    EXPECT_EQ(in.uploadWidth, 16);
    EXPECT_EQ(in.uploadHeight, 16);
    EXPECT_EQ(in.GetField(Instruction::kWrapModeShift, Instruction::kWrapModeMask), uint32_t(kTexWrapClamp));
    EXPECT_EQ(c->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_FALSE(in.HasBit(Instruction::kScaledAndPaddedBit));
    EXPECT_FALSE(in.HasBit(Instruction::kUploadUnscaledBit));

    // The asynchronous path's device call: the height is not passed.
    device.Log().Clear();
    const std::vector<uint8_t> faces(6 * 4, 9);
    EXPECT_TRUE(UploadCubemapData(7, faces.data(), 24, 4, 1, 99, 1, kTexFormatRGBA32, 3, 1, device));
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureCaptureDevice::Upload& u = device.uploads[0];
    EXPECT_EQ(u.id, 7);
    EXPECT_EQ(u.bytes, faces);
    EXPECT_EQ(u.faceDataSize, 4);
    EXPECT_EQ(u.width, 1);
    EXPECT_EQ(u.flags, 3u);
    EXPECT_EQ(u.colorSpace, 1);
}

TEST_F(CubemapTest, AssetIsThe2DFormThenTheSourceTexturesInBothByteOrders)
{
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        CubemapAsset asset;
        asset.swap = swap;
        for (int i = 0; i < 6 * 2 * 2 * 4; ++i)
            asset.pixels.push_back(uint8_t(i));
        asset.sources = {3, 0, 5, 0, 0, 11};
        asset.Build();
        Cubemap* c = Make<Cubemap>();
        ASSERT_TRUE(swap ? Read<true>(*c, asset.bytes) : Read<false>(*c, asset.bytes));
        EXPECT_STREQ(c->GetName(), "cube");
        EXPECT_EQ(c->GetImageCount(), 6);
        EXPECT_EQ(c->GetDataWidth(), 2);
        ASSERT_NE(c->GetTextureData(), nullptr);
        EXPECT_EQ(c->GetTextureData()->GetData()[95], 95);
        ASSERT_EQ(c->GetSourceTextures().size(), 6u);
        EXPECT_EQ(c->GetSourceTextures()[2].GetInstanceID(), 5);
        EXPECT_EQ(c->GetSourceTextures()[5].GetInstanceID(), 11);
        const dynamic_array<uint8_t> written = swap ? Write<true>(*c) : Write<false>(*c);
        EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()),
                  std::vector<uint8_t>(asset.bytes.begin(), asset.bytes.end()));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CubemapTest, LoadedFacesMustBeSixAndSquare)
{
    struct Case
    {
        const char* what;
        int32_t width, height, imageCount;
        const char* fault; // null: loads with pixels
    };
    const Case cases[] = {
        {"six square faces", 4, 4, 6, nullptr},
        {"one image", 4, 4, 1, "a cubemap needs 6 images"},
        {"seven images", 4, 4, 7, "a cubemap needs 6 images"},
        {"not square", 4, 2, 6, "cubemap faces must be square"},
        // Fails the 2D check first: the image block does not match the header.
        {"short block", 4, 4, 6, "image data size does not match image size and image count"},
        // Six faces claimed, none stored, more than the rest of the stream holds.
        {"no pixels", 4, 4, 6, "image size and image count need more bytes than the stream holds"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        CubemapAsset asset;
        asset.width = k.width;
        asset.height = k.height;
        asset.imageCount = k.imageCount;
        const size_t bytes = size_t(k.width) * k.height * 4 * size_t(k.imageCount);
        const std::string what = k.what;
        asset.pixels.assign(what == "short block" ? bytes - 4 : what == "no pixels" ? 0 : bytes, 7);
        asset.Build();
        Cubemap* c = Make<Cubemap>();
        Messages().clear();
        ASSERT_TRUE(Read<false>(*c, asset.bytes)); // the reader stays in step either way
        if (k.fault == nullptr)
        {
            EXPECT_NE(c->GetTextureData(), nullptr);
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        EXPECT_EQ(c->GetTextureData(), nullptr);
        EXPECT_EQ(c->GetDataWidth(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Texture 'cube' has bad image data: ") + k.fault});
        c->Apply(false, false); // nothing to upload, nothing read
        EXPECT_TRUE(device.uploads.empty());
    }
}
} // namespace cubemaptests
