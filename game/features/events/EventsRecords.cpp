#include "game/features/events/EventsRecords.h"

#include "game/core/protocol/PlayerProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
using namespace Protocol::EventMember;
inline constexpr const char* kStatusMember = kStatus;
inline constexpr const char* kStartsInMember = kStartsIn;
inline constexpr const char* kNextEndMember = kNextEnd;
inline constexpr const char* kVictoryPointsMember = kVictoryPoints;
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
