#include "game/features/events/shuttles/ShuttlesRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Shuttle>("", "Shuttle");
    image.Class<ShuttleAdventure>("", "ShuttleAdventure");
}
}
