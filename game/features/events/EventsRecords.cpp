#include "game/features/events/EventsRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String GameEvent::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kGameEvent); }
void GameEvent::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String Phase::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kPhase); }
void Phase::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GameEvent>("", "GameEvent");
    image.Class<Phase>("", "Phase");
}
}
