#include "game/presentation/ImageEffects.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VignetteAndChromaticAberration>("", "VignetteAndChromaticAberration").Field("blur", &VignetteAndChromaticAberration::blur);
    image.Class<LensDirtiness>("", "LensDirtiness").Field("iterations", &LensDirtiness::iterations);
    image.Class<Bloom>("", "Bloom");
    image.Class<OffScreenParticleCamera>("", "OffScreenParticleCamera").Field("downsampling", &OffScreenParticleCamera::downsampling);
    image.Class<AlphaSortedGlobalFog>("", "AlphaSortedGlobalFog");
    image.Class<Fisheye>("", "Fisheye");
    image.Class<DistortionImageEffect>("", "DistortionImageEffect");
    image.Class<StencilCapture>("", "StencilCapture");
}
}
