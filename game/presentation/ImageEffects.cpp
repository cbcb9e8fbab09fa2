#include "game/presentation/ImageEffects.h"

#include "Runtime/ScriptApi/Lighting.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void AlphaSortedGlobalFog::set_startDistance(float value)
{
    startDistance = value;
    ReravUveruv::RenderSettings::set_fog(true);
    ReravUveruv::RenderSettings::set_fogStartDistance(value);
}

void AlphaSortedGlobalFog::set_density(float value)
{
    density = value;
    ReravUveruv::RenderSettings::set_fog(true);
    ReravUveruv::RenderSettings::set_fogDensity(value);
}

void AlphaSortedGlobalFog::set_fogColor(ReravUveruv::Color value)
{
    fogColor = value;
    ReravUveruv::RenderSettings::set_fog(true);
    ReravUveruv::RenderSettings::set_fogColor(value);
}

void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VignetteAndChromaticAberration>("", "VignetteAndChromaticAberration").Field("blur", &VignetteAndChromaticAberration::blur);
    image.Class<LensDirtiness>("", "LensDirtiness").Field("iterations", &LensDirtiness::iterations);
    image.Class<Bloom>("", "Bloom");
    image.Class<OffScreenParticleCamera>("", "OffScreenParticleCamera").Field("downsampling", &OffScreenParticleCamera::downsampling);
    image.Class<AlphaSortedGlobalFog>("", "AlphaSortedGlobalFog")
        .Field("startDistance", &AlphaSortedGlobalFog::startDistance)
        .Field("density", &AlphaSortedGlobalFog::density)
        .Field("fogColor", &AlphaSortedGlobalFog::fogColor);
    image.Class<Fisheye>("", "Fisheye");
    image.Class<DistortionImageEffect>("", "DistortionImageEffect");
    image.Class<StencilCapture>("", "StencilCapture");
}
}
