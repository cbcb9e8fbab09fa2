#include "game/features/missions/MissionsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Dispute>("", "Dispute");
    image.Class<History>("", "History");
    image.Class<Mission>("", "Mission");
    image.Class<Quest>("", "Quest");
    image.Class<ConflictProgress>("", "ConflictProgress").Field("questId", &ConflictProgress::questId);
}
}
