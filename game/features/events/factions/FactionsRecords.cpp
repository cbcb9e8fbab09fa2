#include "game/features/events/factions/FactionsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterFactionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Faction>("", "Faction");
}
}
