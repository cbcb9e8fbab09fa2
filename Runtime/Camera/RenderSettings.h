#pragma once
// The scene's render settings as far as scripts set them so far: the ambient sky colour and the
// skybox material. A process-wide record until the render settings manager lands. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

namespace Korvo
{
class Material;
}

class RenderSettings
{
public:
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    void SetAmbientSkyColor(const ColorRGBAf& color) { m_AmbientSkyColor = color; }
    PPtr<Korvo::Material> GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    // A null material leaves the scene without a skybox material.
    void SetSkyboxMaterial(Korvo::Material* material);

private:
    ColorRGBAf m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    PPtr<Korvo::Material> m_SkyboxMaterial;
};

RenderSettings& GetRenderSettings();
