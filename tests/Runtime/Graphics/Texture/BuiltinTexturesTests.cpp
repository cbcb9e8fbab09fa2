// The built-in generated textures against their table and against texels computed here from the
// formulas they follow (written out again, not taken from the generator).

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "tests/Runtime/Graphics/Texture/TextureCaptureDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace builtintextests
{
using texturetest::TextureCaptureDevice;

const float kPi = 3.14159265358979323846f;

// [SECTION] The texels, from the formulas

std::vector<uint8_t> Repeat(std::vector<uint8_t> texel, size_t count)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), texel.begin(), texel.end());
    return out;
}

std::vector<uint8_t> RandomRotations()
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    const auto toByte = [](float v) -> uint8_t {
        const float u = 0.5f + 0.5f * v;
        return u > 1.0f ? 255 : uint8_t(std::max(u, 0.0f) * 255.0f + 0.5f);
    };
    std::vector<uint8_t> out;
    for (int i = 0; i < 16 * 16; ++i)
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ (t ^ (t >> 8));
        const float angle = float(w & 0x7FFFFFu) / 8388608.0f * (2.0f * kPi);
        const float c = std::cos(angle), s = std::sin(angle);
        out.insert(out.end(), {toByte(c), toByte(-s), toByte(s), toByte(c)});
    }
    return out;
}

std::vector<uint8_t> GreyRamp()
{
    std::vector<uint8_t> out;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 256; ++x)
            out.insert(out.end(), 4, uint8_t(x));
    return out;
}

std::vector<uint8_t> Halo()
{
    std::vector<uint8_t> out;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float u = (float(x) - 31.5f) / 32.0f, v = (float(y) - 31.5f) / 32.0f;
            const float d = u * u + v * v;
            out.push_back(d > 1.0f ? 0 : uint8_t((1.0f - d) * 255.0f + 0.5f));
        }
    return out;
}

// One value a texel: a byte, or 16 bits in host order.
void Put(std::vector<uint8_t>& out, float v, bool sixteenBits)
{
    if (!sixteenBits)
    {
        out.push_back(uint8_t(v * 255.0f + 0.5f));
        return;
    }
    const uint16_t value = uint16_t(v * 65535.0f + 0.5f);
    out.insert(out.end(), {uint8_t(value & 0xFF), uint8_t(value >> 8)});
}

std::vector<uint8_t> Attenuation(bool sixteenBits)
{
    std::vector<uint8_t> out;
    for (int x = 0; x < 1024; ++x)
    {
        const float d = float(x) / 1024.0f;
        float a = 1.0f / (1.0f + 25.0f * d);
        if (d >= 0.64f)
            a *= 1.0f - (d - 0.64f) / (1.0f - 0.64f);
        Put(out, a, sixteenBits);
    }
    return out;
}

std::vector<uint8_t> NHxRoughness(bool sixteenBits)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const float nh = float(x) / 255.0f;
            const float smoothness = float(y) / 63.5f;
            const float r = 0.03f + (1.0f - smoothness) * 0.968f;
            const float root = 10.0f / std::log2(r);
            const float power = root * root / 4.0f;
            float v = (power + 2.0f) / (2.0f * kPi) * std::pow(std::pow(nh, 0.25f), power) / 445.72195f;
            v = std::max(0.0f, std::min(1.0f, v));
            v = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
            if (x == 255 && smoothness <= 0.05f)
                v *= smoothness / 0.05f;
            Put(out, v, sixteenBits);
        }
    return out;
}

// Tile k of 16 (4x4 each, stacked): for k below 8 full where the pattern entry is below k.
std::vector<uint8_t> DitherTiles()
{
    const int pattern[4][4] = {{0, 9, 3, 9}, {9, 4, 9, 7}, {2, 9, 1, 9}, {9, 6, 9, 5}}; // [row][column]
    std::vector<uint8_t> out(256);
    for (int tile = 0; tile < 16; ++tile)
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                const bool low = tile < 8;
                const int k = low ? tile : 15 - tile;
                const bool on = pattern[row][column] < k;
                out[size_t((tile * 4 + row) * 4 + column)] = (on == low) ? 255 : 0;
            }
    return out;
}

// [SECTION] Fixture

struct Row
{
    const char* name;
    TextureDimension dimension;
    int width, height, depth;
    TextureFormat format;
    TextureColorSpace colorSpace;
    int mipCount;
    TextureWrapMode wrap;
    TextureFilterMode filter;
};

class BuiltinTextures : public texturetest::TextureDeviceTest
{
protected:
    ~BuiltinTextures() override { builtintex::CleanupBuiltinTextures(); }

    void Generate(bool volumes, bool sixteenBits)
    {
        GetGraphicsCaps().has3DTextures = volumes;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatUnnamed9] = sixteenBits;
        builtintex::GenerateBuiltinTextures();
        ids.clear();
        names.clear();
        const GfxCallLog named = device.Log().Filter({"SetTextureName"});
        for (const GfxCall& c : named.Calls())
        {
            const size_t comma = c.args.find(", ");
            const std::string quoted = c.args.substr(comma + 2); // the name is logged in quotes
            const std::string name = quoted.substr(1, quoted.size() - 2);
            ids[name] = TextureID(std::stoi(c.args.substr(0, comma)));
            names.push_back(name);
        }
    }
    Texture* Find(const std::string& name) const
    {
        const auto it = ids.find(name);
        return it == ids.end() ? nullptr : Texture::FindTextureByID(it->second);
    }
    TextureID ID(const std::string& name) const
    {
        const auto it = ids.find(name);
        return it == ids.end() ? 0 : it->second;
    }
    const std::vector<uint8_t>& Uploaded(const std::string& name) const
    {
        static const std::vector<uint8_t> kNone;
        const TextureCaptureDevice::Upload* u = device.LastUploadOf(ID(name));
        return u != nullptr ? u->bytes : kNone;
    }
    // The first count bytes of the last upload.
    std::vector<uint8_t> Level0(const std::string& name, size_t count) const
    {
        const std::vector<uint8_t>& bytes = Uploaded(name);
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(count, bytes.size()));
    }

    std::map<std::string, TextureID> ids;
    std::vector<std::string> names; // in upload order
};

const std::vector<std::string> kBuildOrder = {
    "KorvoNormalMap",    "KorvoWhite",       "KorvoBlack",        "KorvoRandomRotation", "KorvoRed",
    "KorvoGrey",         "KorvoGrayscaleRamp", "KorvoHalo",       "KorvoAttenuation",    "KorvoBlackCube",
    "KorvoDefault2D",    "KorvoDefault3D",   "KorvoDefaultCube",  "KorvoDitherMask2D",   "KorvoDitherMask3D",
    "KorvoNHxRoughness",
};

// [SECTION] Tests

TEST_F(BuiltinTextures, EveryTextureIsMadeInOrderAsTheTableSays)
{
    Generate(true, true);
    EXPECT_EQ(names, kBuildOrder);
    const TextureFormat value = kTexFormatUnnamed9;
    const Row table[] = {
        {"KorvoNormalMap", kTexDim2D, 4, 4, 1, kTexFormatRGBA32, 0, 1, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoWhite", kTexDim2D, 4, 4, 1, kTexFormatRGBA32, 1, 1, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoBlack", kTexDim2D, 4, 4, 1, kTexFormatRGBA32, 1, 1, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoRandomRotation", kTexDim2D, 16, 16, 1, kTexFormatRGBA32, 0, 1, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoRed", kTexDim2D, 4, 4, 1, kTexFormatRGBA32, 1, 3, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoGrey", kTexDim2D, 4, 4, 1, kTexFormatRGBA32, 1, 1, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoGrayscaleRamp", kTexDim2D, 256, 2, 1, kTexFormatRGBA32, 0, 1, kTexWrapClamp, kTexFilterBilinear},
        {"KorvoHalo", kTexDim2D, 64, 64, 1, kTexFormatAlpha8, 0, 1, kTexWrapClamp, kTexFilterBilinear},
        {"KorvoAttenuation", kTexDim2D, 1024, 1, 1, value, 0, 1, kTexWrapClamp, kTexFilterBilinear},
        {"KorvoBlackCube", kTexDimCUBE, 1, 1, 1, kTexFormatRGBA32, 1, 1, kTexWrapClamp, kTexFilterBilinear},
        {"KorvoDefault2D", kTexDim2D, 16, 16, 1, kTexFormatRGBA32, 1, 1, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoDefault3D", kTexDim3D, 1, 1, 1, kTexFormatRGBA32, 1, 1, kTexWrapRepeat, kTexFilterBilinear},
        {"KorvoDefaultCube", kTexDimCUBE, 1, 1, 1, kTexFormatRGBA32, 1, 1, kTexWrapClamp, kTexFilterBilinear},
        {"KorvoDitherMask2D", kTexDim2D, 4, 64, 1, kTexFormatAlpha8, 0, 1, kTexWrapRepeat, kTexFilterNearest},
        {"KorvoDitherMask3D", kTexDim3D, 4, 4, 16, kTexFormatAlpha8, 0, 1, kTexWrapRepeat, kTexFilterNearest},
        {"KorvoNHxRoughness", kTexDim2D, 256, 64, 1, value, 0, 1, kTexWrapClamp, kTexFilterBilinear},
    };
    for (const Row& r : table)
    {
        SCOPED_TRACE(r.name);
        Texture* t = Find(r.name);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), r.name);
        EXPECT_EQ(t->GetDimension(), r.dimension);
        EXPECT_EQ(t->GetDataWidth(), r.width);
        EXPECT_EQ(t->GetDataHeight(), r.height);
        EXPECT_EQ(t->GetStoredColorSpace(), r.colorSpace);
        EXPECT_EQ(t->CountMipmaps(), r.mipCount);
        EXPECT_EQ(t->GetSettings().m_WrapMode, r.wrap);
        EXPECT_EQ(t->GetSettings().m_FilterMode, r.filter);
        EXPECT_EQ(t->GetSettings().m_Aniso, 0);
        EXPECT_EQ(t->GetHideFlags(), 61);
        EXPECT_EQ(t->GetMemoryLabel(), kMemBaseObject);
        const TextureCaptureDevice::Upload* u = device.LastUploadOf(t->GetTextureID());
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->format, r.format);
        EXPECT_EQ(u->depth, r.depth);
        EXPECT_EQ(u->mipCount, r.mipCount);
        if (r.dimension == kTexDim3D)
            EXPECT_EQ(static_cast<Texture3D*>(t)->GetFormat(), r.format);
        else
            EXPECT_EQ(static_cast<Texture2D*>(t)->GetDataFormat(), r.format);
        // The settings last sent to the device carry the wrap and filter modes.
        std::string params;
        const GfxCallLog sent = device.Log().Filter({"SetTextureParams"});
        for (const GfxCall& c : sent.Calls())
            if (c.args.rfind(std::to_string(t->GetTextureID()) + ", ", 0) == 0)
                params = c.args;
        EXPECT_EQ(params.substr(0, params.find(", ", params.find(", ", params.find(", ", params.find(", ") + 2) + 2) + 2)),
                  std::to_string(t->GetTextureID()) + ", " + std::to_string(int(r.dimension)) + ", " +
                      std::to_string(r.filter) + ", " + std::to_string(r.wrap));
    }
    EXPECT_TRUE(Messages().empty());

    // Done once: a second call makes and sends nothing.
    const size_t calls = device.Log().Size();
    const size_t objectsBefore = Object::GetLoadedObjectCount();
    builtintex::GenerateBuiltinTextures();
    EXPECT_EQ(device.Log().Size(), calls);
    EXPECT_EQ(Object::GetLoadedObjectCount(), objectsBefore);
}

TEST_F(BuiltinTextures, TexelsFollowTheirFormulas)
{
    for (bool sixteenBits : {true, false})
    {
        SCOPED_TRACE(sixteenBits);
        Generate(true, sixteenBits);
        EXPECT_EQ(Uploaded("KorvoNormalMap"), Repeat({127, 127, 255, 127}, 16));
        EXPECT_EQ(Uploaded("KorvoWhite"), Repeat({255, 255, 255, 255}, 16));
        EXPECT_EQ(Uploaded("KorvoBlack"), Repeat({0, 0, 0, 0}, 16));
        EXPECT_EQ(Uploaded("KorvoRed"), Repeat({255, 0, 0, 0}, 16 + 4 + 1)); // every level of the chain
        EXPECT_EQ(Uploaded("KorvoGrey"), Repeat({127, 127, 127, 127}, 16));
        EXPECT_EQ(Uploaded("KorvoDefault2D"), Repeat({128, 128, 128, 128}, 256));
        EXPECT_EQ(Level0("KorvoRandomRotation", 1024), RandomRotations());
        EXPECT_EQ(Level0("KorvoGrayscaleRamp", 2048), GreyRamp());
        const std::vector<uint8_t> halo = Halo();
        EXPECT_EQ(Level0("KorvoHalo", 4096), halo);
        EXPECT_EQ(halo[0], 0);
        EXPECT_EQ(halo[63], 0);
        EXPECT_EQ(halo[63 * 64], 0);
        EXPECT_EQ(halo[64 * 64 - 1], 0);
        EXPECT_GE(halo[31 * 64 + 31], 254);
        EXPECT_GE(halo[32 * 64 + 32], 254);

        const std::vector<uint8_t> attenuation = Attenuation(sixteenBits);
        EXPECT_EQ(Level0("KorvoAttenuation", attenuation.size()), attenuation);
        if (!sixteenBits)
        {
            EXPECT_EQ(attenuation[0], 255);
            EXPECT_EQ(attenuation[1023], 0);
        }
        else
        {
            EXPECT_EQ(attenuation[0] | attenuation[1] << 8, 65535);
        }
        const std::vector<uint8_t> specular = NHxRoughness(sixteenBits);
        EXPECT_EQ(Level0("KorvoNHxRoughness", specular.size()), specular);

        const std::vector<uint8_t> dither = DitherTiles();
        EXPECT_EQ(Uploaded("KorvoDitherMask2D"), dither);
        EXPECT_EQ(Uploaded("KorvoDitherMask3D"), dither); // slice k is tile k
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(dither[size_t(k * 16 + i)], 255 - dither[size_t((15 - k) * 16 + i)]) << "tile " << k;

        EXPECT_EQ(Uploaded("KorvoBlackCube"), Repeat({0, 0, 0, 0}, 6));
        EXPECT_EQ(Uploaded("KorvoDefaultCube"), Repeat({128, 128, 128, 128}, 6));
        EXPECT_EQ(device.LastUploadOf(ID("KorvoDefaultCube"))->faceDataSize, 4);
        EXPECT_EQ(Uploaded("KorvoDefault3D"), Repeat({128, 128, 128, 128}, 1));
        builtintex::CleanupBuiltinTextures();
        device.Log().Clear();
        device.uploads.clear();
    }
}

TEST_F(BuiltinTextures, EnvironmentsAndDefaultsNameTheTextures)
{
    Generate(true, true);
    const char* const envTextures[20] = {
        "KorvoWhite", "KorvoBlack", "KorvoRed", "KorvoGrey", "KorvoGrey", "KorvoGrayscaleRamp",
        "KorvoGrayscaleRamp", "KorvoNormalMap", "KorvoBlackCube", "KorvoBlack", "KorvoBlack", "KorvoBlack",
        "KorvoBlack", "KorvoBlack", "KorvoBlack", "KorvoDitherMask3D", "KorvoDitherMask2D", "KorvoRandomRotation",
        "KorvoNHxRoughness", "KorvoBlackCube",
    };
    const Vistrel::TexEnv* envs = GetGfxDevice().m_BuiltinParamValues.texEnvs;
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const Texture* t = Find(envTextures[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(envs[i].textureID, t->GetTextureID());
        EXPECT_EQ(envs[i].dimension, t->GetDimension());
    }
    // A shader property naming "white" finds the white texture; asked for as a volume it falls to
    // the default volume.
    Vistrel::shaderprops::PropertyLocation location;
    Vistrel::FastPropertyName white;
    white.index = int32_t(kBuiltinTexEnvPropertyFlag);
    const Vistrel::TexEnv* found = Vistrel::shaderprops::GetTexEnv(nullptr, nullptr, white, kTexDim2D, location);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->textureID, ID("KorvoWhite"));
    found = Vistrel::shaderprops::GetTexEnv(nullptr, nullptr, white, kTexDim3D, location);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->textureID, ID("KorvoDefault3D"));

    const TextureID expectedDefaults[6] = {0, 0, ID("KorvoDefault2D"), ID("KorvoDefault3D"), ID("KorvoDefaultCube"),
                                           ID("KorvoDefault2D")};
    for (int d = 0; d <= kTexDimAny; ++d)
    {
        SCOPED_TRACE(d);
        EXPECT_EQ(builtintex::GetDefaultTexture(TextureDimension(d)), expectedDefaults[d]);
        const Vistrel::TexEnv* env = builtintex::GetDefaultTexEnv(TextureDimension(d));
        EXPECT_EQ(env->textureID, d == kTexDimAny ? 0 : expectedDefaults[d]); // filled before dimension 5's
        EXPECT_EQ(env->dimension, TextureDimension(d));
    }
    EXPECT_EQ(builtintex::GetDefaultTexture(TextureDimension(9)), 0);
    // An empty 2D property draws with the default 2D texture.
    Vistrel::TexEnv empty;
    empty.dimension = kTexDim2D;
    GfxTextureParam param{};
    empty.PrepareData(0, 0, &param);
    EXPECT_EQ(param.textureID, ID("KorvoDefault2D"));

    EXPECT_EQ(builtintex::GetWhiteTexture(), Find("KorvoWhite"));
    EXPECT_EQ(builtintex::GetBlackTexture(), Find("KorvoBlack"));
    EXPECT_EQ(builtintex::GetAttenuationTexture(), Find("KorvoAttenuation"));
    EXPECT_EQ(builtintex::GetHaloTexture(), Find("KorvoHalo"));
    EXPECT_EQ(builtintex::GetBlackCube(), Find("KorvoBlackCube"));
    EXPECT_EQ(builtintex::GetBlackTextureID(), ID("KorvoBlack"));
    EXPECT_EQ(builtintex::GetBlackCubeTextureID(), ID("KorvoBlackCube"));
}

TEST_F(BuiltinTextures, WithoutVolumesOrSixteenBitValuesTheFallbacksChange)
{
    Generate(false, false);
    std::vector<std::string> expected = kBuildOrder;
    std::erase(expected, "KorvoDefault3D");
    std::erase(expected, "KorvoDitherMask3D");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDim3D), 0);
    EXPECT_EQ(builtintex::GetDefaultTexEnv(kTexDim3D)->textureID, 0);
    const Vistrel::TexEnv& lodDither = GetGfxDevice().m_BuiltinParamValues.texEnvs[15];
    EXPECT_EQ(lodDither.textureID, 0);
    EXPECT_EQ(lodDither.dimension, kTexDimNone);
    EXPECT_EQ(GetGfxDevice().m_BuiltinParamValues.texEnvs[16].textureID, ID("KorvoDitherMask2D"));
    EXPECT_EQ(static_cast<Texture2D*>(Find("KorvoAttenuation"))->GetDataFormat(), kTexFormatAlpha8);
    EXPECT_EQ(static_cast<Texture2D*>(Find("KorvoNHxRoughness"))->GetDataFormat(), kTexFormatAlpha8);
    dynamic_array<Object*> volumes(kMemTempAlloc);
    Object::FindObjectsOfType(Texture3D::GetClassIDStatic(), volumes, false);
    EXPECT_TRUE(volumes.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BuiltinTextures, CleanupForgetsEverythingAndTheNextRunIsTheSame)
{
    Generate(true, true);
    const std::vector<uint8_t> rotations = Uploaded("KorvoRandomRotation");
    builtintex::CleanupBuiltinTextures();
    EXPECT_EQ(builtintex::GetWhiteTexture(), nullptr);
    EXPECT_EQ(builtintex::GetBlackCubeTextureID(), 0);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDim2D), 0);
    EXPECT_EQ(GetGfxDevice().m_BuiltinParamValues.texEnvs[0].textureID, 0);
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(Texture::GetClassIDStatic(), textures, false);
    EXPECT_TRUE(textures.empty());

    device.Log().Clear();
    Generate(true, true);
    EXPECT_EQ(names, kBuildOrder);
    EXPECT_EQ(Uploaded("KorvoRandomRotation"), rotations);
}
} // namespace builtintextests
