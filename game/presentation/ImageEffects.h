#pragma once
// The space camera's image effects as far as the adaptive quality drives them: each component is
// switched on and off through its enabled flag and carries the one setting the quality level
// writes. The fog, the lens dirt and the stencil capture (effects/FogAndLensDirt.h) and the bloom
// (effects/Bloom.h) render; the rendering of the others lands with the presentation effects.

#include "game/presentation/effects/Bloom.h"
#include "game/presentation/effects/FogAndLensDirt.h"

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

class OffScreenParticleCamera final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(OffScreenParticleCamera, ReravUveruv::ViroZizuvadez)
public:
    // The divisor of the off-screen buffer's size; 0 is full size.
    int32_t downsampling = 4;
};

class Fisheye final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Fisheye, ReravUveruv::ViroZizuvadez)
};

class DistortionImageEffect final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DistortionImageEffect, ReravUveruv::ViroZizuvadez)
};

void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder& image);
}
