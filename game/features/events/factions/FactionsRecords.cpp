#include "game/features/events/factions/FactionsRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String Faction::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kFaction); }
void Faction::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterFactionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Faction>("", "Faction");
}
}
