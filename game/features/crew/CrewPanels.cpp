#include "game/features/crew/CrewPanels.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterCrewPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewDetailsPanel>("", "CrewDetailsPanel");
    image.Class<StasisVaultPanel>("", "StasisVaultPanel");
}
}
