#include "game/features/events/EventsRecords.h"
#include "game/features/events/LeaderboardEntry.h"

#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/crew/CrewRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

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
inline constexpr char kExpeditionContentType[] = "expedition";
inline constexpr char kShuttleContentType[] = "shuttle";
inline constexpr char kDebuffReductionMember[] = "debuff_reduction";
inline constexpr char kCrewDebuffsMember[] = "crew_debuffs";
inline constexpr char kSpecialCrewMember[] = "special_crew";
using ScriptRuntime::Ref;
}

void EventContent::Serialize(IStreamSerializer& stream) { stream.Serialize(kContentTypeMember, contentType); }

Ref<EventContent> EventContent::Factory(const Json::ArrayDict& payload)
{
    const Json::Value* type = payload.Find(kContentTypeMember);
    if (type && type->IsText() && type->AsText() == kGatherContentType)
        return ScriptRuntime::New<GatherEventContent>();
    if (type && type->IsText() && type->AsText() == kExpeditionContentType)
        return ScriptRuntime::New<ExpeditionContent>();
    return ScriptRuntime::New<EventContent>();
}

void GatherEventContent::Serialize(IStreamSerializer& stream)
{
    EventContent::Serialize(stream);
    stream.SerializeDictionary(kCrewBonusesMember, crewBonuses);
    stream.Serialize(kCraftBonusMember, craftBonus);
    stream.Serialize(kRefreshEnabledMember, refreshEnabled);
}

void ExpeditionContent::Serialize(IStreamSerializer& stream)
{
    EventContent::Serialize(stream);
    stream.Serialize(kDebuffReductionMember, debuffReduction);
    stream.SerializeDictionary(kCrewDebuffsMember, crewDebuffs);
    stream.SerializeList(kSpecialCrewMember, specialCrew);
}

int32_t ExpeditionContent::DebuffsOf(int32_t crewId) const
{
    int32_t count = 0;
    if (crewDebuffs)
        crewDebuffs->TryGetValue(ScriptRuntime::String(std::to_string(crewId)), count);
    return std::max(count, 0);
}

float ExpeditionContent::GetCrewSkillModifier(const Ref<OwnedCrew>& crew) const
{
    if (!crew)
        return 1.0f;
    return std::max(0.0f, 1.0f - debuffReduction * float(DebuffsOf(crew->id)));
}

bool ExpeditionContent::IsSpecial(const Ref<OwnedCrew>& crew) const
{
    if (!crew || !specialCrew || crew->symbol.IsNull())
        return false;
    for (int32_t i = 0; i < specialCrew->Count(); ++i)
        if ((*specialCrew)[i] == crew->symbol)
            return true;
    return false;
}

void GameEvent::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(kStatusMember, status);
    JsonSerializableExtensions::SerializeTimestamp(stream, kStartsInMember, startsAt);
    JsonSerializableExtensions::SerializeTimestamp(stream, kNextEndMember, nextEnd);
    stream.Serialize(kVictoryPointsMember, victoryPoints);
    if (stream.isLoading())
    {
        const int32_t heldBonus = bonusVictoryPoints;
        if (stream.HasKey(kBonusVictoryPoints))
        {
            stream.Serialize(kBonusVictoryPoints, bonusVictoryPoints);
            if (bonusVictoryPoints != heldBonus && OnBonusVictoryPointsChanged)
                OnBonusVictoryPointsChanged();
        }
        if (stream.HasKey(kSquadronRankBrackets))
            hasSquadronRankBrackets = !stream.GetValue(kSquadronRankBrackets).IsNull();
    }
    else
        stream.Serialize(kBonusVictoryPoints, bonusVictoryPoints);
    stream.SerializePolymorphic<EventContent>(kContentMember, content, &EventContent::Factory);
    if (stream.isLoading())
        AfterLoad();
}

int32_t GameEvent::get_ContentType() const
{
    if (!content || content->contentType.IsNull())
        return -1;
    const std::string kind = content->contentType.ToUTF8();
    if (kind == kShuttleContentType)
        return 0;
    if (kind == kGatherContentType)
        return 1;
    if (kind == kExpeditionContentType)
        return 2;
    if (!kind.empty() && kind.size() <= 9 && std::all_of(kind.begin(), kind.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        const int32_t value = std::stoi(kind);
        return value <= 2 ? value : -1;
    }
    return -1;
}

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterLeaderboardEntryClasses(image);
    image.Class<EventContent>("", "EventContent").Field("contentType", &EventContent::contentType);
    image.Class<GatherEventContent>("", "GatherEventContent").Field("crewBonuses", &GatherEventContent::crewBonuses);
    image.Class<ExpeditionContent>("", "ExpeditionContent").Field("debuffReduction", &ExpeditionContent::debuffReduction);
    image.Class<GameEvent>("", "GameEvent").Field("status", &GameEvent::status).Field("content", &GameEvent::content);
    image.Class<Phase>("", "Phase");
}
}
