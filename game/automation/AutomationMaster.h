#pragma once
// The automation framework's entry points for start-up, sign-in and the server link's push entry,
// and the registration of every automation class in the game's image.

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"

namespace Game
{
// The framework's, the driver's, the game side's and the suites' classes, in that order.
void RegisterAutomationClasses(ScriptRuntime::ImageBuilder& image);
}
