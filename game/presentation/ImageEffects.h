#pragma once
// The space camera's image effects as far as the adaptive quality drives them: each component is
// switched on and off through its enabled flag and carries the one setting the quality level
// writes. The fog, the lens dirt and the stencil capture (effects/FogAndLensDirt.h), the bloom
// (effects/Bloom.h), the off-screen particles and distortion (effects/LowResolutionLayers.h) and
// the vignette and fisheye (effects/LensEffects.h) render.

#include "game/presentation/effects/Bloom.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/presentation/effects/LowResolutionLayers.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace Game
{
void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder& image);
}
