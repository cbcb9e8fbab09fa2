#include "game/presentation/effects/EffectClasses.h"

#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/GridMeshes.h"
#include "game/presentation/effects/LowResolutionLayers.h"
#include "game/presentation/effects/PostEffects.h"

namespace Game
{
void RegisterEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterPostEffectClasses(image);
    RegisterGridMeshClasses(image);
    RegisterFogAndLensDirtClasses(image);
    RegisterLowResolutionLayerClasses(image);
}
}
