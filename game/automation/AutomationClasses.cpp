#include "game/automation/AutomationMaster.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/game/GameMaster.h"

namespace Game
{
void RegisterAutomationClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterAutomationFrameworkClasses(image);
    RegisterAutomationDriverClasses(image);
    RegisterAutomationGameClasses(image);
}
}
