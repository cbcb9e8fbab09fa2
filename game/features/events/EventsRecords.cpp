#include "game/features/events/EventsRecords.h"

#include "game/core/protocol/PlayerProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
using namespace Protocol::EventMember;
inline constexpr const char* kStatusMember = kStatus;
inline constexpr const char* kStartsInMember = kStartsIn;
inline constexpr const char* kNextEndMember = kNextEnd;
inline constexpr const char* kVictoryPointsMember = kVictoryPoints;
inline constexpr char kContentMember[] = "content";
inline constexpr char kContentTypeMember[] = "content_type";
inline constexpr char kGatherContentType[] = "gather";
inline constexpr char kCrewBonusesMember[] = "crew_bonuses";
inline constexpr char kCraftBonusMember[] = "craft_bonus";
inline constexpr char kRefreshEnabledMember[] = "refresh_enabled";
using ScriptRuntime::Ref;
}

void EventContent::Serialize(IStreamSerializer& stream) { stream.Serialize(kContentTypeMember, contentType); }

Ref<EventContent> EventContent::Factory(const Json::ArrayDict& payload)
{
    const Json::Value* type = payload.Find(kContentTypeMember);
    if (type && type->IsText() && type->AsText() == kGatherContentType)
        return ScriptRuntime::New<GatherEventContent>();
    return ScriptRuntime::New<EventContent>();
}

void GatherEventContent::Serialize(IStreamSerializer& stream)
{
    EventContent::Serialize(stream);
    stream.SerializeDictionary(kCrewBonusesMember, crewBonuses);
    stream.Serialize(kCraftBonusMember, craftBonus);
    stream.Serialize(kRefreshEnabledMember, refreshEnabled);
}

void GameEvent::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(kStatusMember, status);
    JsonSerializableExtensions::SerializeTimestamp(stream, kStartsInMember, startsAt);
    JsonSerializableExtensions::SerializeTimestamp(stream, kNextEndMember, nextEnd);
    stream.Serialize(kVictoryPointsMember, victoryPoints);
    stream.SerializePolymorphic<EventContent>(kContentMember, content, &EventContent::Factory);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventContent>("", "EventContent").Field("contentType", &EventContent::contentType);
    image.Class<GatherEventContent>("", "GatherEventContent").Field("crewBonuses", &GatherEventContent::crewBonuses);
    image.Class<GameEvent>("", "GameEvent").Field("status", &GameEvent::status).Field("content", &GameEvent::content);
    image.Class<Phase>("", "Phase");
}
}
