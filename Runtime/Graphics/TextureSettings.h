#pragma once
// TextureSettings: a texture's sampler settings, serialized as "GLTextureSettings", and the global
// anisotropy limits every texture's level is clamped to when applied.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

enum : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};
enum : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

struct TextureSettings
{
    TextureFilterMode m_FilterMode = kTexFilterBilinear;
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    TextureWrapMode m_WrapMode = kTexWrapRepeat;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }

    void Reset() { *this = TextureSettings(); }
    // Filter to 0..2, wrap to 0..1.
    void CheckConsistency();
    // The level sent to the device: 1 for level 0 or point filtering, else m_Aniso within the limits.
    int GetAniso() const;

    // Sends the settings to the device. With clampWrapForNPOT a 2D texture on a device without full
    // non-power-of-two support is sent with clamp.
    void Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMipMap,
               TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling, bool clampWrapForNPOT) const;
    void Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, TextureColorSpace colorSpace,
               ShadowSamplingMode shadowSampling, bool clampWrapForNPOT) const;

    // Both values are kept; a minimum below 1 or a maximum above 16 logs an error.
    static void SetAnisoLimits(int minAniso, int maxAniso);
    static void GetAnisoLimits(int& minAniso, int& maxAniso);
};
