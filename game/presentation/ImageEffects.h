#pragma once
// The space camera's image effects as far as the adaptive quality drives them: each component is
// switched on and off through its enabled flag and carries the one setting the quality level
// writes. The rendering of the effects lands with the presentation effects.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace Game
{
class VignetteAndChromaticAberration final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VignetteAndChromaticAberration, ReravUveruv::ViroZizuvadez)
public:
    float blur = 0;
    // The two properties a hit punches.
    float intensity = 0;
    float chromaticAberration = 0;
};

class LensDirtiness final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LensDirtiness, ReravUveruv::ViroZizuvadez)
public:
    int32_t iterations = 4;
    // The properties a hit punches; the first two share the vignette's names.
    float intensity = 0;
    float chromaticAberration = 0;
    float threshold = 0;
};

class Bloom final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Bloom, ReravUveruv::ViroZizuvadez)
public:
    enum class BloomQuality : int32_t
    {
        Cheap = 0,
        High = 1,
    };
    BloomQuality quality = BloomQuality::High;
};

class OffScreenParticleCamera final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(OffScreenParticleCamera, ReravUveruv::ViroZizuvadez)
public:
    // The divisor of the off-screen buffer's size; 0 is full size.
    int32_t downsampling = 4;
};

// The space camera's fog (until the image effects land): its start distance, density and colour,
// each written through to the scene's fog, which it switches on.
class AlphaSortedGlobalFog final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AlphaSortedGlobalFog, ReravUveruv::ViroZizuvadez)
public:
    float startDistance = 0;
    float density = 0;
    ReravUveruv::Color fogColor = ReravUveruv::Color(0, 0, 0, 1);

    void set_startDistance(float value);
    void set_density(float value);
    void set_fogColor(ReravUveruv::Color value);
};

class Fisheye final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Fisheye, ReravUveruv::ViroZizuvadez)
};

class DistortionImageEffect final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DistortionImageEffect, ReravUveruv::ViroZizuvadez)
};

class StencilCapture final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StencilCapture, ReravUveruv::ViroZizuvadez)
};

void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder& image);
}
