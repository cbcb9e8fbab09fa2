#pragma once
// The space camera's image effects as far as the adaptive quality drives them: each component is
// switched on and off through its enabled flag and carries the one setting the quality level
// writes. The fog, the lens dirt and the stencil capture (effects/FogAndLensDirt.h), the bloom
// (effects/Bloom.h) and the off-screen particles and distortion (effects/LowResolutionLayers.h)
// render; the rendering of the others lands with the presentation effects.

#include "game/presentation/effects/Bloom.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LowResolutionLayers.h"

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

class Fisheye final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Fisheye, ReravUveruv::ViroZizuvadez)
};

void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder& image);
}
