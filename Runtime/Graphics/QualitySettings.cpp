#include "Runtime/Graphics/QualitySettings.h"

#include "Runtime/Graphics/Texture.h"

KORVO_IMPLEMENT_CLASS(QualitySettings, false)
KORVO_IMPLEMENT_SERIALIZE(QualitySettings)

void QualitySettings::ApplySettings(bool reloadTextures)
{
    Texture::SetMasterTextureLimit(m_Current.textureQuality, reloadTextures);
    Texture::SetAnisoLimit(m_Current.anisotropicTextures);
}
