#include "game/features/crew/CrewRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<OwnedCrew>("", "OwnedCrew");
}
}
