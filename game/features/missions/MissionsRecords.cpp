#include "game/features/missions/MissionsRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String Dispute::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kDispute); }
void Dispute::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String History::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kHistory); }
void History::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String Mission::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kMission); }
void Mission::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String Quest::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kQuest); }
void Quest::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Dispute>("", "Dispute");
    image.Class<History>("", "History");
    image.Class<Mission>("", "Mission");
    image.Class<Quest>("", "Quest");
}
}
