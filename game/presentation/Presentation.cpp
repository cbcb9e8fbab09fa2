#include "game/presentation/Presentation.h"

#include "game/presentation/CameraMotion.h"
#include "game/presentation/ImageEffects.h"
#include "game/presentation/MaterialPainter.h"
#include "game/presentation/PropertyModifiers.h"
#include "game/presentation/effects/EffectClasses.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Kits/Tween/Tween.h"

#include <cstdio>
#include <string>

namespace Game
{
void RegisterPresentationClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterMasterMixerClasses(image);
    RegisterSceneFaderClasses(image);
    RegisterAnimationDirectorClasses(image);
    RegisterSunAndScanClasses(image);
    RegisterLayeredCameraClasses(image);
    RegisterImageEffectClasses(image);
    RegisterEffectClasses(image);
    RegisterCameraMotionClasses(image);
    RegisterPropertyModifierClasses(image);
    RegisterMaterialPainterClasses(image);
}
}
