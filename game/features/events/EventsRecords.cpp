#include "game/features/events/EventsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
inline constexpr char kStatusMember[] = "opened_phase";
inline constexpr char kStartsInMember[] = "seconds_to_start";
inline constexpr char kNextEndMember[] = "seconds_to_end";
inline constexpr char kVictoryPointsMember[] = "victory_points";
}

void GameEvent::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(kStatusMember, status);
    JsonSerializableExtensions::SerializeTimestamp(stream, kStartsInMember, startsAt);
    JsonSerializableExtensions::SerializeTimestamp(stream, kNextEndMember, nextEnd);
    stream.Serialize(kVictoryPointsMember, victoryPoints);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GameEvent>("", "GameEvent").Field("status", &GameEvent::status);
    image.Class<Phase>("", "Phase");
}
}
