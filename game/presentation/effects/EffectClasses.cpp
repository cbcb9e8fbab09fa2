#include "game/presentation/effects/EffectClasses.h"

#include "game/presentation/effects/Bloom.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/GridMeshes.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/presentation/effects/LowResolutionLayers.h"
#include "game/presentation/effects/PostEffects.h"
#include "game/presentation/effects/SunShaftsAndBlurs.h"
#include "game/presentation/effects/TemporalAntialiasing.h"

namespace Game
{
void RegisterEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterPostEffectClasses(image);
    RegisterGridMeshClasses(image);
    RegisterFogAndLensDirtClasses(image);
    RegisterTemporalAAClasses(image);
    RegisterSunShaftsAndBlurClasses(image);
    RegisterBloomClasses(image);
    RegisterLowResolutionLayerClasses(image);
    RegisterLensEffectClasses(image);
}
}
