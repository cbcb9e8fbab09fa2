#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace builtintex
{
namespace
{
const int kBuiltinHideFlags = 61;
const int kBuiltinTexEnvCount = 20;
const float kPI = 3.14159265358979323846f;

bool s_Generated = false;

// The module's references to what it made.
PPtr<Texture2D> s_NormalMap, s_White, s_Black, s_RandomRotation, s_Red, s_Grey, s_GreyRamp, s_Halo, s_Attenuation,
    s_Default2D, s_DitherMask2D, s_NHxRoughness;
PPtr<Cubemap> s_BlackCube, s_DefaultCube;
PPtr<Texture3D> s_Default3D, s_DitherMask3D;

// The random rotations' generator: xorshift128 with a fixed seed, so the texture is the same on
// every run.
class XorShift128
{
public:
    uint32_t Next()
    {
        const uint32_t t = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
        return m_W;
    }

private:
    uint32_t m_X = 0, m_Y = 1, m_Z = 0x6C078966u, m_W = 0x714ACB3Fu;
};

uint8_t UnitToByte(float v)
{
    const float scaled = v * 0.5f + 0.5f;
    if (scaled > 1.0f)
        return 255;
    return uint8_t(std::max(0.0f, scaled) * 255.0f + 0.5f);
}

void StoreUnit(uint8_t* texel, float v, TextureFormat format)
{
    if (format == kTexFormatAlpha8)
    {
        *texel = uint8_t(v * 255.0f + 0.5f);
        return;
    }
    const uint16_t value = uint16_t(v * 65535.0f + 0.5f);
    std::memcpy(texel, &value, sizeof(value));
}

float HaloValue(int x, int y, int width, int height)
{
    const int halfWidth = width / 2, halfHeight = height / 2;
    const float u = (float(x - halfWidth) + 0.5f) / float(halfWidth);
    const float v = (float(y - halfHeight) + 0.5f) / float(halfHeight);
    return u * u + v * v;
}

// x is N.H, y the smoothness.
float NHxRoughnessValue(int x, int y, int width, int height)
{
    const float n = float(x) / float(width - 1);
    const float t = float(y) / (float(height) - 0.5f);
    const float roughness = (1.0f - t) * 0.968f + 0.03f;
    const float exponent = 10.0f / std::log2(roughness);
    const float power = exponent * exponent / 4.0f;
    float v = ((power + 2.0f) / (2.0f * kPI)) * std::pow(std::pow(n, 0.25f), power) / 445.72195f;
    v = std::min(std::max(v, 0.0f), 1.0f);
    if (v <= 0.0031308f)
        v *= 12.92f;
    else
        v = 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    if (x == width - 1 && t <= 0.05f)
        v *= t / 0.05f;
    return v;
}

// Sixteen 4x4 tiles stacked vertically: tile k (k < 8) is 255 where the pattern's entry is below
// k, tile 15 - k its complement.
void FillDitherMasks(uint8_t (&bytes)[256])
{
    static const uint8_t kPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
            {
                const uint8_t value = kPattern[4 * j + i] < k ? 255 : 0;
                bytes[(4 * k + j) * 4 + i] = value;
                bytes[(4 * (15 - k) + j) * 4 + i] = uint8_t(255 - value);
            }
}

// The direction through the centre of a cube face texel, faces in the device order +x, -x, +y,
// -y, +z, -z.
Vector3f CubeTexelDirection(int face, int x, int y, int size)
{
    const float u = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
    const float v = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
    Vector3f d;
    switch (face)
    {
    case 0: d = Vector3f(1.0f, -v, -u); break;
    case 1: d = Vector3f(-1.0f, -v, u); break;
    case 2: d = Vector3f(u, 1.0f, v); break;
    case 3: d = Vector3f(u, -1.0f, -v); break;
    case 4: d = Vector3f(u, -v, 1.0f); break;
    default: d = Vector3f(-u, -v, -1.0f); break;
    }
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return Vector3f(d.x / length, d.y / length, d.z / length);
}

template <class T>
T* CreateBuiltin(const char* name, TextureColorSpace colorSpace)
{
    T* texture = CreateObjectFromCode<T>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->SetStoredColorSpaceNoDirtyNoApply(colorSpace);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    return texture;
}

// A 2D texture initialised and named, its pixels still to be written.
Texture2D* MakeTexture2D(const char* name, int width, int height, TextureFormat format, TextureColorSpace colorSpace,
                         bool mipmaps)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(width, height, format, mipmaps ? kTexInitMipmaps : 0, 1, -1, 0);
    texture->SetStoredColorSpaceNoDirtyNoApply(colorSpace);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    return texture;
}

// fill(texel, x, y, width, height) for every texel of level 0, row by row from the first.
template <class Fill>
Texture2D* BuildTexture(const char* name, int width, int height, TextureFormat format, TextureColorSpace colorSpace,
                        bool mipmaps, Fill&& fill)
{
    Texture2D* texture = MakeTexture2D(name, width, height, format, colorSpace, mipmaps);
    // Level 0 starts the block; the 16-bit value format has no image view, so texels are addressed
    // directly.
    texture->UnshareTextureData();
    if (const SharedTextureData* data = texture->GetTextureData(); data != nullptr && data->HasData())
    {
        uint8_t* texel = const_cast<uint8_t*>(data->GetData());
        const int bytes = GetBytesFromTextureFormat(format);
        for (int y = 0; y < data->GetHeight(); ++y)
            for (int x = 0; x < data->GetWidth(); ++x, texel += bytes)
                fill(texel, x, y, data->GetWidth(), data->GetHeight());
    }
    if (mipmaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

template <class Fill>
Texture2D* BuildClampedTexture(const char* name, int width, int height, TextureFormat format,
                               TextureColorSpace colorSpace, Fill&& fill)
{
    Texture2D* texture = BuildTexture(name, width, height, format, colorSpace, false, fill);
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
    return texture;
}

// A size x size RGBA32 texture of one colour.
Texture2D* BuildColorTexture(const char* name, int size, TextureColorSpace colorSpace, bool mipmaps, uint8_t r,
                             uint8_t g, uint8_t b, uint8_t a)
{
    return BuildTexture(name, size, size, kTexFormatRGBA32, colorSpace, mipmaps, [=](uint8_t* texel, int, int, int, int) {
        texel[0] = r;
        texel[1] = g;
        texel[2] = b;
        texel[3] = a;
    });
}

// fill(texel, direction) for every texel of every face.
template <class Fill>
Cubemap* BuildCubeTexture(const char* name, int size, TextureFormat format, TextureColorSpace colorSpace, Fill&& fill)
{
    Cubemap* texture = CreateBuiltin<Cubemap>(name, colorSpace);
    texture->InitTexture(size, size, format, 0, 6, -1, 0);
    const int bytes = GetBytesFromTextureFormat(format);
    for (int face = 0; face < 6; ++face)
    {
        ImageReference level;
        if (!texture->GetWriteImageReference(&level, face, 0))
            continue;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                fill(level.GetRowPtr(y) + x * bytes, CubeTexelDirection(face, x, y, size));
    }
    texture->UpdateImageDataDontTouchMipmap();
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
    return texture;
}

// fill(texel, x, y, z, width, height, depth) for every texel, slice by slice.
template <class Fill>
Texture3D* Build3DTexture(const char* name, int width, int height, int depth, TextureFormat format,
                          TextureColorSpace colorSpace, TextureFilterMode filter, Fill&& fill)
{
    Texture3D* texture = CreateBuiltin<Texture3D>(name, colorSpace);
    texture->GetSettings().m_FilterMode = filter;
    if (texture->InitTexture(width, height, depth, format, false))
    {
        const int bytes = GetBytesFromTextureFormat(format);
        uint8_t* texel = texture->GetImageDataPointer();
        for (int z = 0; z < depth; ++z)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x, texel += bytes)
                    fill(texel, x, y, z, width, height, depth);
    }
    texture->UpdateImageData(false);
    return texture;
}

TextureID IDOf(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : 0; }

void DestroyBuiltin(Texture* texture)
{
    if (texture != nullptr)
        DestroySingleObject(texture);
}
} // namespace

void GenerateBuiltinTextures()
{
    if (s_Generated || !IsGfxDevice())
        return;
    s_Generated = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TextureFormat valueFormat = caps.supportsTextureFormat[kTexFormatUnnamed9] ? TextureFormat(kTexFormatUnnamed9)
                                                                                     : TextureFormat(kTexFormatAlpha8);

    s_NormalMap = BuildColorTexture("KorvoNormalMap", 4, 0, false, 127, 127, 255, 127);
    s_White = BuildColorTexture("KorvoWhite", 4, 1, false, 255, 255, 255, 255);
    s_Black = BuildColorTexture("KorvoBlack", 4, 1, false, 0, 0, 0, 0);
    XorShift128 random;
    s_RandomRotation =
        BuildTexture("KorvoRandomRotation", 16, 16, kTexFormatRGBA32, 0, false, [&](uint8_t* texel, int, int, int, int) {
            const float angle = float(random.Next() & 0x7FFFFFu) * (1.0f / 8388608.0f) * 2.0f * kPI;
            const float c = std::cos(angle), s = std::sin(angle);
            texel[0] = UnitToByte(c);
            texel[1] = UnitToByte(-s);
            texel[2] = UnitToByte(s);
            texel[3] = UnitToByte(c);
        });
    s_Red = BuildColorTexture("KorvoRed", 4, 1, true, 255, 0, 0, 0);
    s_Grey = BuildColorTexture("KorvoGrey", 4, 1, false, 127, 127, 127, 127);
    s_GreyRamp = BuildClampedTexture("KorvoGrayscaleRamp", 256, 2, kTexFormatRGBA32, 0,
                                     [](uint8_t* texel, int x, int, int, int) { std::memset(texel, x, 4); });
    s_Halo = BuildClampedTexture("KorvoHalo", 64, 64, kTexFormatAlpha8, 0,
                                 [](uint8_t* texel, int x, int y, int width, int height) {
                                     const float d = HaloValue(x, y, width, height);
                                     *texel = d > 1.0f ? 0 : uint8_t((1.0f - d) * 255.0f + 0.5f);
                                 });
    s_Attenuation = BuildClampedTexture("KorvoAttenuation", 1024, 1, valueFormat, 0,
                                        [valueFormat](uint8_t* texel, int x, int, int, int) {
                                            StoreUnit(texel, LightAttenuateNormalized(float(x) / 1024.0f), valueFormat);
                                        });
    const auto constant = [](uint8_t value) {
        return [value](uint8_t* texel, const Vector3f&) { std::memset(texel, value, 4); };
    };
    s_BlackCube = BuildCubeTexture("KorvoBlackCube", 1, kTexFormatRGBA32, 1, constant(0));
    s_Default2D = BuildColorTexture("KorvoDefault2D", 16, 1, false, 128, 128, 128, 128);
    SetDefaultTexture(kTexDim2D, IDOf(s_Default2D));
    if (caps.has3DTextures)
    {
        s_Default3D = Build3DTexture("KorvoDefault3D", 1, 1, 1, kTexFormatRGBA32, 1, kTexFilterBilinear,
                                     [](uint8_t* texel, int, int, int, int, int, int) { std::memset(texel, 128, 4); });
        SetDefaultTexture(kTexDim3D, IDOf(s_Default3D));
    }
    s_DefaultCube = BuildCubeTexture("KorvoDefaultCube", 1, kTexFormatRGBA32, 1, constant(128));
    SetDefaultTexture(kTexDimCUBE, IDOf(s_DefaultCube));

    // Filled before dimension 5's default is set: its environment holds no texture.
    // Static: a name made before the name registry exists is kept until the registry interns it.
    static const Vistrel::FastPropertyName s_DefaultEnvName("default TexEnvs");
    SetDefaultTexEnvsFromTextures(s_DefaultEnvName);

    uint8_t dither[256];
    FillDitherMasks(dither);
    Texture2D* dither2D = MakeTexture2D("KorvoDitherMask2D", 4, 64, kTexFormatAlpha8, 0, false);
    dither2D->GetSettings().m_FilterMode = kTexFilterNearest;
    ImageReference level;
    if (dither2D->GetWriteImageReference(&level, 0, 0))
        std::memcpy(level.GetImageData(), dither, sizeof(dither));
    dither2D->UpdateImageData();
    s_DitherMask2D = dither2D;
    if (caps.has3DTextures)
        s_DitherMask3D = Build3DTexture("KorvoDitherMask3D", 4, 4, 16, kTexFormatAlpha8, 0, kTexFilterNearest,
                                        [&dither](uint8_t* texel, int x, int y, int z, int, int, int) {
                                            *texel = dither[(4 * z + y) * 4 + x];
                                        });

    s_NHxRoughness = BuildClampedTexture("KorvoNHxRoughness", 256, 64, valueFormat, 0,
                                         [valueFormat](uint8_t* texel, int x, int y, int width, int height) {
                                             StoreUnit(texel, NHxRoughnessValue(x, y, width, height), valueFormat);
                                         });
    SetDefaultTexture(kTexDimAny, GetDefaultTexture(kTexDim2D));
    ReinitBuiltinTextures();
}

void ReinitBuiltinTextures()
{
    if (!IsGfxDevice())
        return;
    Texture* const textures[kBuiltinTexEnvCount] = {
        s_White, s_Black, s_Red, s_Grey, s_Grey, s_GreyRamp, s_GreyRamp, s_NormalMap, s_BlackCube, s_Black,
        s_Black, s_Black, s_Black, s_Black, s_Black, s_DitherMask3D, s_DitherMask2D, s_RandomRotation,
        s_NHxRoughness, s_BlackCube,
    };
    Vistrel::TexEnv* envs = GetGfxDevice().m_BuiltinParamValues.texEnvs;
    for (int i = 0; i < kBuiltinTexEnvCount; ++i)
    {
        Vistrel::FastPropertyName name;
        name.index = int32_t(kBuiltinTexEnvPropertyFlag | uint32_t(i));
        const Texture* t = textures[i];
        envs[i].SetTextureInfo(IDOf(t), t != nullptr ? t->GetDimension() : kTexDimNone, name);
    }
}

void CleanupBuiltinTextures()
{
    Texture* const textures[] = {s_NormalMap, s_White, s_Black, s_RandomRotation, s_Red, s_Grey,
                                 s_GreyRamp, s_Halo, s_Attenuation, s_BlackCube, s_Default2D, s_Default3D,
                                 s_DefaultCube, s_DitherMask2D, s_DitherMask3D, s_NHxRoughness};
    for (Texture* t : textures)
        DestroyBuiltin(t);
    s_NormalMap = s_White = s_Black = s_RandomRotation = s_Red = s_Grey = s_GreyRamp = s_Halo = s_Attenuation =
        s_Default2D = s_DitherMask2D = s_NHxRoughness = PPtr<Texture2D>();
    s_BlackCube = s_DefaultCube = PPtr<Cubemap>();
    s_Default3D = s_DitherMask3D = PPtr<Texture3D>();
    ResetDefaultTexEnvs();
    s_Generated = false;
    ReinitBuiltinTextures();
}

Texture2D* GetWhiteTexture() { return s_White; }
Texture2D* GetBlackTexture() { return s_Black; }
Texture2D* GetAttenuationTexture() { return s_Attenuation; }
Texture2D* GetHaloTexture() { return s_Halo; }
Cubemap* GetBlackCube() { return s_BlackCube; }
TextureID GetBlackTextureID() { return IDOf(s_Black); }
TextureID GetBlackCubeTextureID() { return IDOf(s_BlackCube); }
} // namespace builtintex
