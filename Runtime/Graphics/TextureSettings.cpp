#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp<TextureFilterMode>(m_FilterMode, kTexFilterNearest, kTexFilterTrilinear);
    m_WrapMode = std::clamp<TextureWrapMode>(m_WrapMode, kTexWrapRepeat, kTexWrapClamp);
}

int TextureSettings::GetAniso() const
{
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    return std::clamp(m_Aniso, gUserMinAniso, std::max(gUserMinAniso, gUserMaxAniso));
}

void TextureSettings::Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMipMap,
                            TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling,
                            bool clampWrapForNPOT) const
{
    TextureWrapMode wrap = m_WrapMode;
    if (clampWrapForNPOT && dimension == kTexDim2D && GetGraphicsCaps().npotTextures < 2)
        wrap = kTexWrapClamp;
    device.SetTextureParams(texture, dimension, m_FilterMode, wrap, GetAniso(), m_MipBias, hasMipMap, colorSpace,
                            shadowSampling);
}

void TextureSettings::Apply(TextureID texture, TextureDimension dimension, bool hasMipMap,
                            TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling,
                            bool clampWrapForNPOT) const
{
    if (!IsGfxDevice())
        return; // no device yet (a world without graphics): the settings apply when one uploads it
    Apply(GetGfxDevice(), texture, dimension, hasMipMap, colorSpace, shadowSampling, clampWrapForNPOT);
}

void TextureSettings::SetAnisoLimits(int minAniso, int maxAniso)
{
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (gUserMinAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (gUserMaxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void TextureSettings::GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gUserMinAniso;
    maxAniso = gUserMaxAniso;
}
