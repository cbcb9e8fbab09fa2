#include "game/features/events/EventsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
inline constexpr char kStatusMember[] = "opened_phase";
}

void GameEvent::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(kStatusMember, status);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GameEvent>("", "GameEvent").Field("status", &GameEvent::status);
    image.Class<Phase>("", "Phase");
}
}
