#include "game/features/items/ItemSources.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/map/Map.h"
#include "game/features/missions/MissionsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace Game
{
namespace Member = Protocol::Items;
using ScriptRuntime::List;
using ScriptRuntime::Ref;

void ItemSource::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, Member::kType, kind);
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Member::kName, name);
    stream.Serialize(Member::kSourceScore, score);
    stream.Serialize(Member::kPossibleItems, possibleItems);
}

Ref<ItemSource> ItemSource::Factory(const Json::ArrayDict& payload)
{
    const Json::Value* kindValue = payload.Find(Member::kType);
    if (!kindValue)
        return nullptr;
    int64_t kind = -1;
    if (kindValue->IsText())
    {
        for (const auto& [name, value] : EnumNames<Type>::kValues)
            if (kindValue->AsText() == name)
                kind = int64_t(value);
    }
    else if (!Detail::ToInt64(*kindValue, kind))
        return nullptr;
    switch (kind)
    {
    case int64_t(Type::Quest):
    case int64_t(Type::Dispute): return ScriptRuntime::New<QuestSource>();
    case int64_t(Type::Token): return ScriptRuntime::New<TokenSource>();
    case int64_t(Type::Jackpot): return ScriptRuntime::New<JackpotSource>();
    default: return nullptr;
    }
}

void QuestSource::Init()
{
    missionId = -1;
    disputeId = -1;
}

void QuestSource::Serialize(IStreamSerializer& stream)
{
    ItemSource::Serialize(stream);
    stream.Serialize(Member::kPlace, place);
    stream.Serialize(Protocol::ObjectType::kMission, missionId);
    stream.Serialize(Protocol::ObjectType::kDispute, disputeId);
    ISerializableExtension::SerializeEnum(stream, Member::kMasteryLevel, masteryLevel);
}

bool QuestSource::get_PlaceKnown() const
{
    const Ref<NavMap> map = NavMap::Current();
    const Ref<NavMap::Place> known = map && !place.IsNull() ? map->FindPlace(place) : nullptr;
    return known && !known->name.IsNull() && known->name.Length() > 0;
}

Ref<Dispute> QuestSource::get_Dispute() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindDisputeByDescId(disputeId) : nullptr;
}

Ref<History> QuestSource::get_DisputeHistory() const
{
    const Ref<Character> captain = Character::Captain();
    for (int32_t i = 0; captain && captain->disputeHistories && i < captain->disputeHistories->Count(); ++i)
        if (const Ref<History>& history = (*captain->disputeHistories)[i]; history && history->id == disputeId)
            return history;
    return nullptr;
}

void JackpotSource::Serialize(IStreamSerializer& stream)
{
    QuestSource::Serialize(stream);
    stream.Serialize(Member::kJackpotId, jackpotId);
    ISerializableExtension::SerializeEnum(stream, Member::kSkill, skill);
    stream.Serialize(Member::kJackpotAuxInt, jackpotAuxInt);
}

bool TokenSource::get_HasTokens() const
{
    const Ref<Character> captain = Character::Captain();
    return captain && captain->GetItemCount(id) > 0;
}

namespace
{
Ref<Mission> FindMission(const Ref<ScriptRuntime::Array<Ref<Mission>>>& missions, int32_t id)
{
    for (int32_t i = 0; missions && i < int32_t(missions->GetLength()); ++i)
        if (const Ref<Mission>& mission = (*missions)[i]; mission && mission->id == id)
            return mission;
    return nullptr;
}

Ref<ReplayableQuest> FindQuest(const Ref<Mission>& mission, int32_t id)
{
    for (int32_t i = 0; mission->quests && i < mission->quests->Count(); ++i)
        if (const Ref<ReplayableQuest>& quest = (*mission->quests)[i]; quest && quest->id == id)
            return quest;
    return nullptr;
}

// The jackpot of the source at its mastery level is claimed already.
bool JackpotClaimed(const JackpotSource& source, const ReplayableQuest& quest)
{
    const int32_t level = int32_t(source.masteryLevel);
    if (!quest.mastery || level < 0 || level >= quest.mastery->Count())
        return false;
    const Ref<QuestMastery>& mastery = (*quest.mastery)[level];
    for (int32_t i = 0; mastery && mastery->jackpots && i < mastery->jackpots->Count(); ++i)
        if (const Ref<Quests::Jackpot>& jackpot = (*mastery->jackpots)[i]; jackpot && jackpot->id == source.jackpotId)
            return jackpot->claimed;
    return false;
}
}

ItemSources::DisplayList ItemSources::Prepare(const Ref<List<Ref<ItemSource>>>& sources, const Ref<ScriptRuntime::Array<Ref<Mission>>>& missions)
{
    std::vector<Ref<DisplayRec>> records;
    for (int32_t i = 0; sources && i < sources->Count(); ++i)
    {
        const Ref<ItemSource>& source = (*sources)[i];
        if (!source)
            continue;
        Ref<DisplayRec> record = ScriptRuntime::New<DisplayRec>();
        record->source = source;
        if (const auto* quest = dynamic_cast<const QuestSource*>(source.Get()))
        {
            record->mission = FindMission(missions, quest->missionId);
            if (record->mission)
            {
                record->quest = FindQuest(record->mission, source->id);
                // A finished mission (100 %) will never hand out the missing quest.
                if (!record->quest && record->mission->get_PercentComplete() >= 100.0f)
                    continue;
            }
        }
        if (const auto* jackpot = dynamic_cast<const JackpotSource*>(source.Get()); jackpot && record->quest && JackpotClaimed(*jackpot, *record->quest))
            continue;
        records.push_back(std::move(record));
    }
    std::stable_sort(records.begin(), records.end(), [](const Ref<DisplayRec>& a, const Ref<DisplayRec>& b) { return a->source->score > b->source->score; });
    DisplayList list = ScriptRuntime::New<List<Ref<DisplayRec>>>();
    for (Ref<DisplayRec>& record : records)
        list->Add(record);
    return list;
}

void ItemSources::PrepareSourceListForDisplay(const Ref<List<Ref<ItemSource>>>& sources, PreparedCallback callback)
{
    std::vector<int32_t> missionIds;
    for (int32_t i = 0; sources && i < sources->Count(); ++i)
        if (const auto* quest = dynamic_cast<const QuestSource*>((*sources)[i].Get()))
            missionIds.push_back(quest->missionId);
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return;
    captain->FindOrFetchMissions(missionIds, Character::MissionsCallback::From([sources, callback](Ref<ScriptRuntime::Array<Ref<Mission>>> missions) {
        if (callback)
            callback(Prepare(sources, missions));
    }));
}

void RegisterItemSourceClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ItemSource>("", "ItemSource").Field("id", &ItemSource::id).Field("name", &ItemSource::name).Field("score", &ItemSource::score);
    image.Class<QuestSource>("", "QuestSource").Field("place", &QuestSource::place).Constructor<&QuestSource::Init>();
    image.Class<JackpotSource>("", "JackpotSource").Field("jackpotId", &JackpotSource::jackpotId);
    image.Class<TokenSource>("", "TokenSource");
    image.Class<DisplayRec>("", "DisplayRec").Field("source", &DisplayRec::source);
}
}
