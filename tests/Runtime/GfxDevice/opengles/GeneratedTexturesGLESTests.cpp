// Cubemaps, volume textures and the built-in generated textures on the OpenGL ES device: every
// face, slice and level the device holds, read back through a framebuffer, equals the texture's own
// CPU pixels.

#include "PixelGLESTest.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace glestest;

namespace gentexgles
{
// The channels a texel of the format keeps, at 8 bits: from the texture's own bytes, or from the
// RGBA8 bytes read back (a one-channel texture is stored in red).
std::vector<int> OwnChannels(TextureFormat format, const uint8_t* p, size_t texels)
{
    std::vector<int> out;
    for (size_t i = 0; i < texels; ++i)
        switch (format)
        {
        case kTexFormatARGB32: out.insert(out.end(), {p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3], p[i * 4]}); break;
        case kTexFormatAlpha8: out.push_back(p[i]); break;
        case kTexFormatUnnamed9:
        {
            uint16_t v;
            std::memcpy(&v, p + i * 2, 2);
            out.push_back((v * 255 + 32767) / 65535);
            break;
        }
        default: out.insert(out.end(), p + i * 4, p + i * 4 + 4); break;
        }
    return out;
}

std::vector<int> ReadChannels(TextureFormat format, const std::vector<uint8_t>& rgba)
{
    std::vector<int> out;
    const bool red = format == kTexFormatAlpha8 || format == kTexFormatUnnamed9;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (red)
            out.push_back(rgba[i]);
        else
            out.insert(out.end(), rgba.begin() + i, rgba.begin() + i + 4);
    return out;
}

// Equal within tolerance, or the first differing channel.
::testing::AssertionResult Close(const std::vector<int>& got, const std::vector<int>& want, int tolerance)
{
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " channels read, " << want.size() << " expected";
    for (size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "channel " << i << ": " << got[i] << " read, " << want[i]
                                                 << " expected";
    return ::testing::AssertionSuccess();
}

// One image compared: the device's against the CPU bytes at p.
::testing::AssertionResult ImageMatches(ApiGLES& api, GLuint name, GLenum faceTarget, int level, int layer,
                                        int width, int height, TextureFormat format, const uint8_t* p)
{
    const std::vector<uint8_t> got = ReadImage(api, name, faceTarget, level, layer, width, height);
    if (got.empty())
        return ::testing::AssertionFailure() << "the image cannot be attached";
    return Close(ReadChannels(format, got), OwnChannels(format, p, size_t(width) * height),
                 format == kTexFormatUnnamed9 ? 1 : 0);
}

class GeneratedTexturesGLES : public PixelGLESTest
{
protected:
    void SetUp() override
    {
        PixelGLESTest::SetUp();
        if (IsSkipped())
            return;
        texturetest::StartTextureObjectsOnce([] {
            RegisterClass_Texture2D();
            RegisterClass_Cubemap();
            RegisterClass_Texture3D();
        });
    }
    void TearDown() override
    {
        // The textures go while the device lives.
        if (device)
            builtintex::CleanupBuiltinTextures();
        PixelGLESTest::TearDown();
    }
    template <class T>
    static std::unique_ptr<T, void (*)(T*)> Owned(T* t)
    {
        return std::unique_ptr<T, void (*)(T*)>(t, [](T* p) { DestroySingleObject(p); });
    }
    static void Randomize(uint8_t* p, size_t n, unsigned seed)
    {
        std::mt19937 random(seed);
        for (size_t i = 0; i < n; ++i)
            p[i] = uint8_t(random());
    }

    // Every face of every level of a cubemap the device holds against its block.
    void ExpectCubemapOnDevice(const Cubemap& c)
    {
        const SharedTextureData& data = *c.GetTextureData();
        const GLuint name = gles::GetTextureName(c.GetTextureID());
        ASSERT_NE(name, 0u);
        const TextureFormat format = data.GetFormat();
        for (int f = 0; f < 6; ++f)
            for (int l = 0; l < data.GetMipCount(); ++l)
            {
                const int size = std::max(1, data.GetWidth() >> l);
                const uint8_t* p = data.GetData() + size_t(f) * data.GetImageSize() +
                                   CalculateMipMapOffset(data.GetWidth(), data.GetHeight(), format, l);
                EXPECT_TRUE(ImageMatches(Api(), name, GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, l, 0, size, size, format, p))
                    << "face " << f << " level " << l;
            }
    }
    // Every slice of every level of a volume texture the device holds against its buffer.
    void ExpectVolumeOnDevice(const Texture3D& t)
    {
        const GLuint name = gles::GetTextureName(t.GetTextureID());
        ASSERT_NE(name, 0u);
        const TextureFormat format = t.GetFormat();
        const int bytes = GetBytesFromTextureFormat(format);
        // Every level of the chain, the deep volumes' too.
        const int levels = t.CountMipmaps();
        for (int l = 0; l < levels; ++l)
        {
            const int w = std::max(1, t.GetDataWidth() >> l), h = std::max(1, t.GetDataHeight() >> l),
                      d = std::max(1, t.GetDepth() >> l);
            const uint8_t* level =
                t.GetImageDataPointer() + CalculateMipOffset3D(l, t.GetDataWidth(), t.GetDataHeight(), t.GetDepth(), format);
            for (int z = 0; z < d; ++z)
                EXPECT_TRUE(ImageMatches(Api(), name, 0, l, z, w, h, format, level + size_t(z) * w * h * bytes))
                    << "level " << l << " slice " << z;
        }
    }
    // Level 0 (and the rest of the chain) of a 2D texture the device holds against its block.
    void Expect2DOnDevice(const Texture2D& t)
    {
        const SharedTextureData& data = *t.GetTextureData();
        const GLuint name = gles::GetTextureName(t.GetTextureID());
        ASSERT_NE(name, 0u);
        for (int l = 0; l < data.GetMipCount(); ++l)
        {
            const int w = std::max(1, data.GetWidth() >> l), h = std::max(1, data.GetHeight() >> l);
            const uint8_t* p = data.GetData() + CalculateMipMapOffset(data.GetWidth(), data.GetHeight(), data.GetFormat(), l);
            EXPECT_TRUE(ImageMatches(Api(), name, GL_TEXTURE_2D, l, 0, w, h, data.GetFormat(), p)) << "level " << l;
        }
    }
};
} // namespace gentexgles

using namespace gentexgles;

TEST_F(GeneratedTexturesGLES, EveryCubemapFaceAndLevelReadsBackAsItsBlock)
{
    struct Case
    {
        TextureFormat format;
        int size;
        bool mipmaps;
    } cases[] = {{kTexFormatRGBA32, 16, true}, {kTexFormatARGB32, 8, true}, {kTexFormatAlpha8, 8, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.format);
        auto c = Owned(ProduceObject<Cubemap>());
        ASSERT_TRUE(c->InitTexture(k.size, k.size, k.format, k.mipmaps ? kTexInitMipmaps : 0));
        SharedTextureData* data = const_cast<SharedTextureData*>(c->GetTextureData());
        // Each face's first level random; the rebuild fills the rest of its chain.
        for (int f = 0; f < 6; ++f)
            Randomize(data->GetData() + size_t(f) * data->GetImageSize(),
                      size_t(CalculateImageSize(k.size, k.size, k.format)), 10 + f);
        c->Apply(true, false);
        ASSERT_EQ(c->GetTextureData()->GetMipCount(), k.mipmaps ? CalculateMipMapCount3D(k.size, k.size, 1) : 1);
        ExpectCubemapOnDevice(*c);
        EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    }
}

TEST_F(GeneratedTexturesGLES, EveryVolumeSliceOfEveryKeptLevelReadsBackAsItsBuffer)
{
    if (!GetGraphicsCaps().has3DTextures)
        GTEST_SKIP() << "the context has no 3D textures";
    struct Case
    {
        TextureFormat format;
        int width, height, depth;
        bool mipmaps;
    } cases[] = {
        {kTexFormatRGBA32, 8, 4, 4, true},
        {kTexFormatARGB32, 4, 4, 2, false},
        {kTexFormatAlpha8, 4, 4, 16, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.format);
        auto t = Owned(ProduceObject<Texture3D>());
        ASSERT_TRUE(t->InitTexture(k.width, k.height, k.depth, k.format, k.mipmaps));
        Randomize(t->GetImageDataPointer(), size_t(k.width) * k.height * k.depth * GetBytesFromTextureFormat(k.format), 3);
        t->UpdateImageData(true);
        ASSERT_TRUE(t->IsUploaded());
        EXPECT_EQ(t->CountMipmaps(), k.mipmaps ? CalculateMipMapCount3D(k.width, k.height, k.depth) : 1);
        ExpectVolumeOnDevice(*t);
        EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    }
}

TEST_F(GeneratedTexturesGLES, BuiltinTexturesLiveOnTheDeviceAsTheirPixels)
{
    builtintex::CleanupBuiltinTextures();
    builtintex::GenerateBuiltinTextures();
    // Every texture the environments and defaults name, once each.
    std::vector<TextureID> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(device->m_BuiltinParamValues.texEnvs[i].textureID);
    for (TextureDimension d : {kTexDim2D, kTexDim3D, kTexDimCUBE})
        ids.push_back(builtintex::GetDefaultTexture(d));
    std::set<TextureID> seen;
    std::set<std::string> names;
    for (TextureID id : ids)
    {
        if (id == 0 || !seen.insert(id).second)
            continue;
        Texture* t = Texture::FindTextureByID(id);
        ASSERT_NE(t, nullptr) << id;
        SCOPED_TRACE(t->GetName());
        names.insert(t->GetName());
        if (t->GetDimension() == kTexDimCUBE)
            ExpectCubemapOnDevice(*static_cast<Cubemap*>(t));
        else if (t->GetDimension() == kTexDim3D)
            ExpectVolumeOnDevice(*static_cast<Texture3D*>(t));
        else
            Expect2DOnDevice(*static_cast<Texture2D*>(t));
    }
    // The environments and defaults reach all but the halo and attenuation ramp (found by getter).
    const size_t volumes = GetGraphicsCaps().has3DTextures ? 2 : 0;
    EXPECT_EQ(names.size(), 12u + volumes) << ::testing::PrintToString(names);
    for (Texture2D* t : {builtintex::GetHaloTexture(), builtintex::GetAttenuationTexture()})
    {
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->GetName());
        Expect2DOnDevice(*t);
    }
    // Known values, independent of the CPU copies.
    const std::vector<uint8_t> white = ReadImage(Api(), gles::GetTextureName(builtintex::GetWhiteTexture()->GetTextureID()),
                                                 GL_TEXTURE_2D, 0, 0, 4, 4);
    EXPECT_EQ(white, std::vector<uint8_t>(64, 255));
    const std::vector<uint8_t> defaultCube =
        ReadImage(Api(), gles::GetTextureName(builtintex::GetDefaultTexture(kTexDimCUBE)),
                  GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, 0, 1, 1);
    EXPECT_EQ(defaultCube, std::vector<uint8_t>(4, 128));
    EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);

    // Clean-up deletes them from the device.
    builtintex::CleanupBuiltinTextures();
    for (TextureID id : seen)
        EXPECT_EQ(gles::GetTextureName(id), 0u) << id;
}
