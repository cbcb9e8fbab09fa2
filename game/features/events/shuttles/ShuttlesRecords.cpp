#include "game/features/events/shuttles/ShuttlesRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String Shuttle::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kShuttle); }
void Shuttle::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String ShuttleAdventure::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kShuttleAdventure); }
void ShuttleAdventure::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Shuttle>("", "Shuttle");
    image.Class<ShuttleAdventure>("", "ShuttleAdventure");
}
}
