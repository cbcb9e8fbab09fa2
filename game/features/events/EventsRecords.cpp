#include "game/features/events/EventsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GameEvent>("", "GameEvent");
    image.Class<Phase>("", "Phase");
}
}
