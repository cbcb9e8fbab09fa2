#include "game/features/starbase/StarbaseRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterStarbaseClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Starbase>("", "Starbase");
    image.Class<StarbaseRoomData>("", "StarbaseRoomData");
}
}
