#include "game/automation/game/GameMaster.h"

#include "game/automation/framework/TestAttributes.h"

namespace Game
{
void RegisterAutomationGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GameMaster>(kAutomationNamespace, "GameMaster");
    image.Class<GameAssert>(kAutomationNamespace, "GameAssert");
    image.Class<GameHelperFunctions>(kAutomationNamespace, "GameHelperFunctions");
}
}
