#include "game/features/voyages/VoyagesRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Voyage>("", "Voyage");
    image.Class<VoyageDescription>("", "VoyageDescription");
}
}
