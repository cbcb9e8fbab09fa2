#include "game/presentation/ImageEffects.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
// The quality level's effects register with the effect classes (RegisterEffectClasses).
void RegisterImageEffectClasses(ScriptRuntime::ImageBuilder&) {}
}
