#pragma once
// A simple planet of the space scene: its atmosphere from three gradients and its clouds from two
// textures kept in asset bundles, turning about the world's up axis.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class AssetBundleReference;

class TexturedPlanet final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TexturedPlanet, ReravUveruv::ViroZizuvadez)
public:
    TexturedPlanet();
    ~TexturedPlanet() override;

    ScriptRuntime::Ref<AssetBundleReference> cloudTex1;
    ScriptRuntime::Ref<AssetBundleReference> cloudTex2;
    float atmosphereHeight = 0; // also the cloud shell's height
    float cloudSpeed = 0;
    float cloudDensity = 0;
    float cloudFactor = 1.0f;
    ScriptRuntime::Ref<ReravUveruv::Gradient> columnGradient;
    ReravUveruv::Color cloudColor = ReravUveruv::Color(1, 1, 1, 1);
    ScriptRuntime::Ref<ReravUveruv::Gradient> rowGradient;
    ScriptRuntime::Ref<ReravUveruv::Gradient> tintGradient;
    float rotationSpeed = 0; // degrees per second

    // Sets up the atmosphere, then loads both cloud textures and, once both are there, the clouds.
    ScriptRuntime::IEnumeratorRef Start();
    void Update();
    void OnDestroy();

private:
    // The cloud bundles this planet holds a reference on.
    bool m_HoldsBundles = false;
};

void RegisterTexturedPlanetClasses(ScriptRuntime::ImageBuilder& image);
}
