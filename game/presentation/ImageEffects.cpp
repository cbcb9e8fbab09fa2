#include "game/presentation/ImageEffects.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VignetteAndChromaticAberration>("", "VignetteAndChromaticAberration").Field("blur", &VignetteAndChromaticAberration::blur);
    image.Class<Fisheye>("", "Fisheye");
}
}
