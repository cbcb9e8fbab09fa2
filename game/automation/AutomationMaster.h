#pragma once
// The automation framework's entry points for start-up, sign-in and the server link's push entry,
// and the registration of every automation class in the game's image.

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"

namespace Game
{
// The framework's, the driver's and the game side's classes, in that order.
void RegisterAutomationClasses(ScriptRuntime::ImageBuilder& image);
}
