#pragma once
// The presentation classes the game reaches: the scene fade (SceneFader.h), the master mixer
// (MasterMixer.h), the rendering stack (RenderingStack.h), the sun (SunAndScan.h), the animation
// director and the layered shots; and the registration of the presentation library's classes.

#include "game/presentation/AnimationDirector.h"
#include "game/presentation/LayeredCamera.h"
#include "game/presentation/MasterMixer.h"
#include "game/presentation/RenderingStack.h"
#include "game/presentation/SceneFader.h"
#include "game/presentation/SunAndScan.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Game
{
void RegisterPresentationClasses(ScriptRuntime::ImageBuilder& image);
}
