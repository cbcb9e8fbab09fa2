#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Shaders/Material.h"

void RenderSettings::SetSkyboxMaterial(Korvo::Material* material) { m_SkyboxMaterial = PPtr<Korvo::Material>(material); }

RenderSettings& GetRenderSettings()
{
    static RenderSettings s_Settings;
    return s_Settings;
}
