#include "game/features/events/EventsRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/GatherScreen.h"
#include "game/features/events/LeaderboardEntry.h"

#include "game/core/player/Character.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/Popups.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Game
{
namespace
{
namespace Key = Protocol::EventMember;
namespace PhaseKey = Protocol::PhaseMember;
namespace GoalKey = Protocol::GoalMember;
namespace ContentKey = Protocol::EventContentMember;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The content icons' bundle and names.
constexpr char kContentIconBundle[] = "event_icons";
constexpr const char* kContentIconNames[] = {"content_shuttle", "content_gather", "content_expedition"};

template <class T>
int32_t CountOf(const Ref<ScriptRuntime::Array<T>>& array)
{
    return array ? int32_t(array->GetLength()) : 0;
}

template <class T>
int32_t CountOf(const Ref<ScriptRuntime::List<T>>& list)
{
    return list ? list->Count() : 0;
}

// A visit of a 32-bit member that raises the event when a load brings another value.
void SerializeRaising(IStreamSerializer& stream, std::string_view key, int32_t& value, const ScriptRuntime::Delegate<void()>& changed)
{
    if (!stream.isLoading())
    {
        stream.Serialize(key, value);
        return;
    }
    if (!stream.HasKey(key))
        return;
    const int32_t held = value;
    if (stream.Serialize(key, value) && value != held && changed)
        changed();
}

// The same for a null array: loading a null clears it.
template <class T>
void SerializeNullableArray(IStreamSerializer& stream, std::string_view key, Ref<ScriptRuntime::Array<T>>& array)
{
    if (stream.isLoading() && stream.HasKey(key) && stream.GetValue(key).IsNull())
    {
        array = nullptr;
        return;
    }
    stream.SerializeArray(key, array);
}
}

// [SECTION] Thresholds and brackets

void ThresholdReward::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(GoalKey::kPoints, points);
    stream.SerializeArray(GoalKey::kRewards, rewards);
}

bool RankBracket::ContainsRank(int32_t rank) const
{
    if (rank < firstRank)
        return false;
    return lastRank == -1 || lastRank >= rank;
}

void RankBracket::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(GoalKey::kFirstRank, firstRank);
    stream.Serialize(GoalKey::kLastRank, lastRank);
    stream.SerializeArray(GoalKey::kRewards, rewards);
}

Ref<RewardArray> RankBracketExtensions::RewardsForRank(const Ref<RankBracketArray>& brackets, int32_t rank)
{
    for (int32_t i = 0; i < CountOf(brackets); ++i)
        if (const Ref<RankBracket>& bracket = (*brackets)[i]; bracket && bracket->ContainsRank(rank))
            return bracket->rewards;
    return nullptr;
}

void EventWinnerRewards::Serialize(IStreamSerializer& stream)
{
    namespace WinnerKey = Protocol::WinnerRewardsMember;
    JsonSerializableExtensions::SerializeTimestamp(stream, WinnerKey::kExpiration, expiration);
    if (stream.SerializeDictionary(WinnerKey::kSkillBonuses, skillBonusIds) && stream.isLoading())
    {
        skillBonuses = ScriptRuntime::New<ScriptRuntime::Dictionary<String, Ref<SkillValue>>>();
        for (const auto& [skill, value] : SkillValue::FromIds(skillBonusIds))
            skillBonuses->set_Item(SkillUtil::ToString(skill), value);
    }
    stream.Serialize(WinnerKey::kAuxFloat, auxFloat);
    stream.Serialize(WinnerKey::kAuxInt1, auxInt1);
    stream.Serialize(WinnerKey::kAuxInt2, auxInt2);
    stream.SerializeArray(GoalKey::kRewards, rewards);
}

// [SECTION] Goals

Ref<Faction> PhaseGoal::get_faction() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindFactionById(factionId) : nullptr;
}

int64_t PhaseGoal::MaxVictoryPoints() const
{
    int64_t most = 0;
    for (int32_t i = 0; i < CountOf(thresholdRewards); ++i)
        if (const Ref<ThresholdReward>& threshold = (*thresholdRewards)[i])
            most = std::max(most, threshold->points);
    return most;
}

int64_t PhaseGoal::get_CurrentRewardIndex() const
{
    const int32_t count = CountOf(thresholdRewards);
    int64_t previous = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t points = (*thresholdRewards)[i] ? (*thresholdRewards)[i]->points : 0;
        if (previous <= victoryPoints && victoryPoints < points)
            return i;
        previous = points;
    }
    if (victoryPoints < MaxVictoryPoints())
        return 0;
    return count > 0 ? count - 1 : 0;
}

Ref<RewardArray> PhaseGoal::CurrentRewards() const
{
    const int64_t index = get_CurrentRewardIndex();
    if (index >= CountOf(thresholdRewards) || !(*thresholdRewards)[size_t(index)])
        return nullptr;
    return (*thresholdRewards)[size_t(index)]->rewards;
}

int64_t PhaseGoal::CurrentRewardVictoryPoints() const
{
    const int64_t index = get_CurrentRewardIndex();
    if (index >= CountOf(thresholdRewards) || !(*thresholdRewards)[size_t(index)])
        return 0;
    return (*thresholdRewards)[size_t(index)]->points;
}

void PhaseGoal::FindUnclaimedRewards(ScriptRuntime::List<Ref<Reward>>& list) const
{
    for (int32_t i = 0; i < CountOf(thresholdRewards); ++i)
    {
        const Ref<ThresholdReward>& threshold = (*thresholdRewards)[i];
        if (!threshold || victoryPoints < threshold->points || claimedVictoryPoints >= threshold->points)
            continue;
        for (int32_t r = 0; r < CountOf(threshold->rewards); ++r)
            list.Add((*threshold->rewards)[r]);
    }
}

void PhaseGoal::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(GoalKey::kId, id);
    stream.Serialize(GoalKey::kFactionId, factionId);
    stream.Serialize(GoalKey::kDescription, description);
    if (stream.isLoading())
    {
        const int64_t held = victoryPoints;
        if (stream.HasKey(GoalKey::kVictoryPoints) && stream.Serialize(GoalKey::kVictoryPoints, victoryPoints) && victoryPoints != held &&
            OnVictoryPointsChanged)
            OnVictoryPointsChanged();
    }
    else
        stream.Serialize(GoalKey::kVictoryPoints, victoryPoints);
    stream.Serialize(GoalKey::kClaimedVictoryPoints, claimedVictoryPoints);
    stream.SerializeArray(GoalKey::kThresholdRewards, thresholdRewards);
    stream.Serialize(GoalKey::kWinnerRewards, winnerRewards);
}

// [SECTION] Phases

bool Phase::get_HasMultipleGoals() const { return CountOf(goals) > 1; }

bool Phase::get_NoGoalChoice() const { return CountOf(goals) == 1 && (*goals)[0] && (*goals)[0]->factionId == -1; }

bool Phase::get_HasGoalRewards() const { return get_NoGoalChoice() && CountOf((*goals)[0]->thresholdRewards) > 0; }

bool Phase::get_HasFactionWinner() const
{
    if (CountOf(goals) < 2)
        return false;
    for (int32_t i = 0; i < goals->Count(); ++i)
        if (const Ref<PhaseGoal>& goal = (*goals)[i]; goal && goal->winnerRewards && goal->get_faction())
            return true;
    return false;
}

std::shared_ptr<ThresholdRewardSource> Phase::CreateThresholdRewardSource() const
{
    if (!get_HasGoalRewards())
        return nullptr;
    return std::make_shared<ThresholdRewardSource>((*goals)[0]);
}

void Phase::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(PhaseKey::kImage, image);
    JsonSerializableExtensions::SerializeTimestamp(stream, PhaseKey::kEnd, end);
    stream.SerializeList(PhaseKey::kGoals, goals);
    if (stream.isLoading())
        AfterLoad();
}

// [SECTION] Content

void EventContent::Serialize(IStreamSerializer& stream) { ISerializableExtension::SerializeEnum(stream, ContentKey::kContentType, contentType); }

void EventContent::SetParent(const Ref<GameEvent>& event) { parent = event; }

void EventContent::OpenUI(const Ref<UIPanel>&) {}

Ref<ImageRef> EventContent::get_Icon() const { return nullptr; }

Ref<EventContent> EventContent::Factory(const Json::ArrayDict& payload)
{
    const Json::Value* kind = payload.Find(ContentKey::kContentType);
    if (!kind || !kind->IsText())
        return nullptr;
    const std::string_view text = kind->AsText();
    int64_t value = -1;
    if (!text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        value = std::stol(std::string(text));
    else
        for (const auto& [name, member] : EnumNames<EventContentType>::kValues)
            if (text == name)
                value = int64_t(member);
    switch (value)
    {
    case int64_t(EventContentType::ShuttleKind):
        return ScriptRuntime::New<ShuttleEventContent>();
    case int64_t(EventContentType::GatherKind):
        return ScriptRuntime::New<GatherEventContent>();
    case int64_t(EventContentType::ExpeditionKind):
        return ScriptRuntime::New<ExpeditionContent>();
    default:
        return nullptr;
    }
}

void GatherAdventure::SetGameEvent(const Ref<GameEvent>& event, const Ref<AdventurePool>& owner)
{
    gameEvent = event;
    pool = owner;
}

void GatherAdventure::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContentKey::kAdventureId, id);
    stream.Serialize(ContentKey::kAdventureName, name);
    stream.Serialize(ContentKey::kAdventureDescription, description);
    if (!demands)
        demands = ScriptRuntime::New<Gather::Demands>();
    demands->Serialize(stream);
    stream.Serialize(ContentKey::kSpecial, special);
}

bool GatherAdventure::get_Satisfied() const { return !demands || demands->get_Satisfied(); }

int32_t GatherAdventure::VictoryPointReward() const
{
    const Ref<AdventurePool> owner = pool.Lock();
    const Ref<RewardArray> list = owner ? (special ? owner->specialRewards : owner->rewards) : nullptr;
    if (!list)
        return 0;
    const std::vector<Ref<Reward>> rewards(list->begin(), list->end());
    RewardStacks stacks;
    for (const Ref<Reward>& reward : Reward::FlattenAndSort(rewards, &stacks))
        if (reward && reward->type == Reward::Type::VictoryPoints)
            return int32_t(std::clamp<int64_t>(stacks.CountOf(reward), INT32_MIN, INT32_MAX));
    return 0;
}

bool GatherAdventure::Complete(CallbackDelegate onSuccess)
{
    if (!get_Satisfied())
        return false;
    const Ref<GameEvent> event = gameEvent.Lock();
    const Ref<Phase> phase = event ? event->CurrentPhase() : nullptr;
    if (!phase)
        return false;
    const Ref<AdventurePool> owner = pool.Lock();
    GatherMessages::Complete(event->instanceId, phase->index, owner ? owner->id : 0, id, std::move(onSuccess),
                             ErrorPanel::StandardErrorUnlockCallback());
    return true;
}

void AdventurePool::SetGameEvent(const Ref<GameEvent>& event)
{
    gameEvent = event;
    for (int32_t i = 0; i < CountOf(adventures); ++i)
        if (const Ref<GatherAdventure>& adventure = (*adventures)[i])
            adventure->SetGameEvent(event, Ref<AdventurePool>(this));
}

Ref<PhaseGoal> AdventurePool::get_Goal() const
{
    const Ref<GameEvent> event = gameEvent.Lock();
    const Ref<Phase> phase = event ? event->CurrentPhase() : nullptr;
    if (!phase || goalIndex < 0 || goalIndex >= CountOf(phase->goals))
        return nullptr;
    return (*phase->goals)[goalIndex];
}

void AdventurePool::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContentKey::kPoolId, id);
    stream.SerializeList(ContentKey::kAdventures, adventures);
    stream.Serialize(ContentKey::kGoalIndex, goalIndex);
    stream.SerializeArray(ContentKey::kRewards, rewards);
    stream.SerializeArray(ContentKey::kSpecialRewards, specialRewards);
}

Ref<AdventurePool> GatherEventContent::PoolForGoal(const Ref<PhaseGoal>& goal) const
{
    if (!goal)
        return nullptr;
    for (int32_t i = 0; i < CountOf(pools); ++i)
        if (const Ref<AdventurePool>& pool = (*pools)[i]; pool && pool->goalIndex == goal->id)
            return pool;
    return nullptr;
}

void GatherEventContent::Serialize(IStreamSerializer& stream)
{
    EventContent::Serialize(stream);
    const bool refill = stream.isLoading() && stream.HasKey(ContentKey::kPools);
    stream.SerializeList(ContentKey::kPools, pools);
    if (refill)
        if (const Ref<GameEvent> owner = parent.Lock())
            owner->FireOnContentChanged(); // before the new pools are linked; the event raises it again after
    stream.SerializeDictionary(ContentKey::kCrewBonuses, crewBonuses);
    stream.Serialize(ContentKey::kCraftBonus, craftBonus);
    stream.Serialize(ContentKey::kRefreshCost, refreshCost);
    stream.Serialize(ContentKey::kAuxFlag, auxFlag);
}

void GatherEventContent::SetParent(const Ref<GameEvent>& event)
{
    EventContent::SetParent(event);
    const Ref<GoalList> goals = event ? event->CurrentPhaseGoals() : nullptr;
    for (int32_t i = 0; i < CountOf(pools); ++i)
    {
        const Ref<AdventurePool>& pool = (*pools)[i];
        if (!pool)
            continue;
        pool->SetGameEvent(event);
        bool matched = !goals;
        for (int32_t g = 0; !matched && g < goals->Count(); ++g)
            matched = (*goals)[g] && (*goals)[g]->id == pool->goalIndex;
        if (!matched)
            IStreamSerializer::LogError("gather content: pool " + std::to_string(pool->id) + " names goal " +
                                        std::to_string(pool->goalIndex) + ", which the current phase lacks");
    }
}

void GatherEventContent::OpenUI(const Ref<UIPanel>&)
{
    const Ref<GameEvent> event = parent.Lock();
    const Ref<Phase> phase = event ? event->CurrentPhase() : nullptr;
    if (!phase)
        return;
    const Ref<GatherPanelContext> context = ScriptRuntime::New<GatherPanelContext>();
    context->eventId = event->instanceId;
    context->poolId = phase->get_NoGoalChoice() && CountOf(pools) > 0 && (*pools)[0] ? (*pools)[0]->id : 0;
    GatherQuestPanel::Open(context);
}

Ref<ImageRef> GatherEventContent::get_Icon() const { return GameEvent::ContentIcon(EventContentType::GatherKind); }

void ShuttleOverride::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContentKey::kTokenId, tokenId);
    stream.Serialize(ContentKey::kAllowBorrow, auxFlag);
    stream.SerializeDictionary(ContentKey::kCrewBonuses, crewBonuses);
    stream.SerializeArray(ContentKey::kRewards, rewards);
}

void ShuttleEventContent::Serialize(IStreamSerializer& stream)
{
    EventContent::Serialize(stream);
    stream.SerializeArray(ContentKey::kOverrides, overrides);
}

void ShuttleEventContent::SetParent(const Ref<GameEvent>& event)
{
    EventContent::SetParent(event);
    for (int32_t i = 0; i < CountOf(overrides); ++i)
        if (const Ref<ShuttleOverride>& entry = (*overrides)[i])
            entry->SetGameEvent(event);
}

void ShuttleEventContent::OpenUI(const Ref<UIPanel>&)
{
    const Ref<Character> captain = Character::Captain();
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!captain || !manager || CountOf(overrides) == 0 || !(*overrides)[0])
        return;
    const Ref<Faction> faction = captain->FindFactionForToken((*overrides)[0]->tokenId);
    if (!faction || !manager->FindPanel<ShuttleBayPanel>())
        return;
    ShuttleBayPanel::preselectedFactionId() = faction->id;
    manager->GotoPanel<ShuttleBayPanel>();
}

Ref<ImageRef> ShuttleEventContent::get_Icon() const { return GameEvent::ContentIcon(EventContentType::ShuttleKind); }

Ref<OwnedCrew> CrewDebuff::get_crew() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindCrew(crewId) : nullptr;
}

void CrewDebuff::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContentKey::kCrewId, crewId);
    stream.Serialize(ContentKey::kStacks, stacks);
}

void CompletedExpeditionPhase::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContentKey::kPhaseIndex, phaseIndex);
    stream.Serialize(ContentKey::kHeading, heading);
    stream.Serialize(ContentKey::kDetail, detail);
}

void FutureExpeditionPhase::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContentKey::kPhaseIndex, phaseIndex);
    stream.Serialize(ContentKey::kPhaseAuxValue, auxValue);
    stream.Serialize(ContentKey::kVoteOpen, voteOpen);
}

bool ExpeditionContent::get_IsMultiPhase() const
{
    return !phaseText.IsNull() && (CountOf(futurePhases) > 0 || CountOf(completedPhases) > 0);
}

int32_t ExpeditionContent::GetCrewDebuffs(const Ref<Crew>& crew) const
{
    if (!crew)
        return 0;
    for (int32_t i = 0; i < CountOf(crewDebuffs); ++i)
        if (const Ref<CrewDebuff>& debuff = (*crewDebuffs)[i]; debuff && debuff->crewId == crew->id)
            return std::max(0, debuff->stacks);
    return 0;
}

float ExpeditionContent::ModifierForStacks(int32_t stacks) const { return std::max(0.0f, 1.0f - debuffPerStack * float(std::max(0, stacks))); }

float ExpeditionContent::GetCrewSkillModifier(const Ref<OwnedCrew>& crew) const { return ModifierForStacks(GetCrewDebuffs(Ref<Crew>(crew.Get()))); }

bool ExpeditionContent::IsSpecial(const Ref<Crew>& crew) const
{
    if (!crew || crew->symbol.IsNull())
        return false;
    for (int32_t i = 0; i < CountOf(specialCrew); ++i)
        if ((*specialCrew)[i] == crew->symbol)
            return true;
    return false;
}

void ExpeditionContent::Serialize(IStreamSerializer& stream)
{
    EventContent::Serialize(stream);
    stream.Serialize(ContentKey::kMissionId, missionId);
    stream.Serialize(ContentKey::kRules, rules);
    stream.Serialize(ContentKey::kPanelText, panelText);
    stream.Serialize(ContentKey::kDescription, description);
    stream.Serialize(ContentKey::kImage, image);
    JsonSerializableExtensions::SerializeTimestamp(stream, ContentKey::kAttemptEnd, attemptEnd);
    stream.SerializeArray(ContentKey::kSpecialCrew, specialCrew);
    stream.Serialize(ContentKey::kDebuffPerStack, debuffPerStack);
    stream.SerializeList(ContentKey::kCrewDebuffs, crewDebuffs);
    stream.Serialize(ContentKey::kAuxValue, auxValue);
    stream.Serialize(ContentKey::kVoteText, voteText);
    stream.Serialize(ContentKey::kVoteOpen, voteOpen);
    stream.Serialize(ContentKey::kPhaseText, phaseText);
    stream.SerializeArray(ContentKey::kFuturePhases, futurePhases);
    stream.SerializeArray(ContentKey::kCompletedPhases, completedPhases);
}

void ExpeditionContent::OpenUI(const Ref<UIPanel>&)
{
    if (attemptEnd.get_IsIncomplete())
    {
        const Ref<Character> captain = Character::Captain();
        if (!m_OpenDispute)
            m_OpenDispute = Character::MissionCallback::From([](Ref<Mission> mission) {
                if (mission)
                    DisputePanel::Open(mission);
            });
        if (captain)
            captain->FindOrFetchMissionLockUI(missionId, m_OpenDispute);
        return;
    }
    ExpeditionPanel::Open(Ref<ExpeditionContent>(this), parent.Lock());
}

Ref<ImageRef> ExpeditionContent::get_Icon() const { return GameEvent::ContentIcon(EventContentType::ExpeditionKind); }

// [SECTION] The event

GameEvent::GameEvent()
    : unclaimedRewards(ScriptRuntime::NewArray<Ref<Reward>>(0)), nextRewards(ScriptRuntime::NewArray<Ref<Reward>>(0))
{
}

Ref<ImageRef> GameEvent::ContentIcon(EventContentType kind)
{
    return ImageRef::New(String(kContentIconNames[std::clamp(int32_t(kind), 0, 2)]), String(kContentIconBundle));
}

Ref<Phase> GameEvent::CurrentPhase() const
{
    for (int32_t i = 0; i < CountOf(phases); ++i)
        if (const Ref<Phase>& phase = (*phases)[i]; phase && phase->end.get_SecondsFromNow() > 0.0f)
            return phase;
    return nullptr;
}

Timestamp GameEvent::get_NextEnd() const
{
    const Ref<Phase> phase = CurrentPhase();
    return phase ? phase->end : Timestamp::FromOffset(0.0f);
}

bool GameEvent::IsRunning() const { return start.get_SecondsFromNow() <= 0.0f && get_NextEnd().get_SecondsFromNow() > 0.0f; }

bool GameEvent::HasEnded() const { return get_NextEnd().get_SecondsFromNow() <= 0.0f; }

bool GameEvent::IsOpenedPhaseOver() const
{
    const Ref<Phase> phase = CurrentPhase();
    return deleted || !phase || phase->index != openedPhaseIndex;
}

Ref<GoalList> GameEvent::CurrentPhaseGoals() const
{
    const Ref<Phase> phase = CurrentPhase();
    return phase ? phase->goals : nullptr;
}

int32_t GameEvent::get_ContentType() const { return content ? int32_t(content->contentType) : -1; }

Ref<EventContent> GameEvent::GetPhaseContentStrict(int32_t first, int32_t last) const
{
    if (openedPhaseIndex < first || openedPhaseIndex > last)
        return nullptr;
    const Ref<Phase> phase = CurrentPhase();
    return phase && phase->index == openedPhaseIndex ? content : nullptr;
}

Ref<RewardArray> GameEvent::FindRewardsForRank(int32_t rank) const { return RankBracketExtensions::RewardsForRank(rankBrackets, rank); }

Ref<Reward> GameEvent::BestReward() const
{
    const Ref<RewardArray> rewards = FindRewardsForRank(1);
    return CountOf(rewards) > 0 ? (*rewards)[0] : nullptr;
}

float GameEvent::get_NormalizedThresholdProgress() const
{
    const float span = float(int64_t(nextThreshold) - int64_t(lastThreshold));
    if (span <= 0.0f)
        return 1.0f;
    return float(int64_t(victoryPoints) - int64_t(lastThreshold)) / span;
}

Ref<ScriptRuntime::List<Ref<Reward>>> GameEvent::AllUnclaimedRewards() const
{
    const Ref<ScriptRuntime::List<Ref<Reward>>> all = ScriptRuntime::New<ScriptRuntime::List<Ref<Reward>>>();
    for (int32_t i = 0; i < CountOf(unclaimedRewards); ++i)
        all->Add((*unclaimedRewards)[i]);
    if (victoryPoints <= 0)
        return all;
    for (int32_t p = 0; p < CountOf(phases); ++p)
    {
        const Ref<Phase>& phase = (*phases)[p];
        if (!phase)
            continue;
        for (int32_t g = 0; g < CountOf(phase->goals); ++g)
            if (const Ref<PhaseGoal>& goal = (*phase->goals)[g])
                goal->FindUnclaimedRewards(*all);
        if (phase->end.get_SecondsFromNow() > 0.0f)
            break;
    }
    return all;
}

bool GameEvent::HasFactionWinner() const
{
    for (int32_t i = 0; i < CountOf(phases); ++i)
        if ((*phases)[i] && (*phases)[i]->get_HasFactionWinner())
            return true;
    return false;
}

void GameEvent::FireOnContentChanged()
{
    if (OnContentChanged)
        OnContentChanged();
}

void GameEvent::AfterDelete()
{
    deleted = true;
    RootObject::AfterDelete();
}

void GameEvent::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Key::kInstanceId, instanceId);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kDescription, description);
    stream.Serialize(Key::kRules, rules);
    stream.Serialize(Key::kAuxText1, auxText1);
    stream.Serialize(Key::kIntroText, introText);
    stream.Serialize(Key::kAuxText2, auxText2);
    stream.SerializeArray(Key::kFeaturedRewards, featuredRewards);
    Status held = Status(status);
    if (ISerializableExtension::SerializeEnum(stream, Key::kStatus, held) && stream.isLoading())
        status = int32_t(held);

    SerializeRaising(stream, Key::kVictoryPoints, victoryPoints, OnVictoryPointsChanged);
    SerializeRaising(stream, Key::kBonusVictoryPoints, bonusVictoryPoints, OnBonusVictoryPointsChanged);

    JsonSerializableExtensions::SerializeTimestamp(stream, Key::kStartsIn, start);
    const bool phasesSent = stream.isLoading() && stream.HasKey(Key::kPhases);
    stream.SerializeList(Key::kPhases, phases);
    if (phasesSent)
        for (int32_t i = 0; i < CountOf(phases); ++i)
            if ((*phases)[i])
                (*phases)[i]->index = i;

    stream.Serialize(Key::kClaimedVictoryPoints, claimedVictoryPoints);
    stream.SerializeArray(Key::kUnclaimedRewards, unclaimedRewards);
    stream.Serialize(Key::kLastThreshold, lastThreshold);
    stream.Serialize(Key::kNextThreshold, nextThreshold);
    stream.SerializeArray(Key::kNextRewards, nextRewards);
    stream.SerializeArray(Key::kThresholdRewards, thresholdRewards);
    stream.SerializeArray(Key::kRankBrackets, rankBrackets);
    SerializeNullableArray(stream, Key::kSquadronRankBrackets, squadronRankBrackets);

    const int32_t heldPhase = openedPhaseIndex;
    stream.Serialize(Key::kOpenedPhaseIndex, openedPhaseIndex);
    if (stream.isLoading() && openedPhaseIndex != heldPhase)
        content = nullptr; // content of another phase is never refilled
    const bool contentSent = stream.isLoading() && stream.HasKey(Key::kContent);
    stream.SerializePolymorphic<EventContent>(Key::kContent, content, &EventContent::Factory);
    if (contentSent && content)
    {
        const Ref<GameEvent> self(this);
        content->SetParent(self);
        FireOnContentChanged();
    }
    stream.SerializePolymorphic<Quest>(Key::kQuest, quest, &Quest::QuestFactory);
    if (stream.isLoading())
        AfterLoad();
}

void EventStartedEphemeral::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kStartedEventId, eventId); }

Ref<GameEvent> EventStartedEphemeral::get_Event() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindEvent(eventId) : nullptr;
}

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterLeaderboardEntryClasses(image);
    RegisterGatherAdventureClasses(image);
    image.Class<ThresholdReward>("", "ThresholdReward").Field("points", &ThresholdReward::points);
    image.Class<RankBracket>("", "RankBracket").Field("firstRank", &RankBracket::firstRank).Field("lastRank", &RankBracket::lastRank);
    image.Class<EventWinnerRewards>("", "EventWinnerRewards");
    image.Class<PhaseGoal>("", "PhaseGoal").Field("id", &PhaseGoal::id).Field("factionId", &PhaseGoal::factionId);
    image.Class<Phase>("", "Phase").Field("index", &Phase::index);
    image.Class<EventContent>("", "EventContent");
    image.Class<GatherAdventure>("", "GatherAdventure").Field("id", &GatherAdventure::id);
    image.Class<AdventurePool>("", "AdventurePool").Field("id", &AdventurePool::id).Field("goalIndex", &AdventurePool::goalIndex);
    image.Class<GatherEventContent>("", "GatherEventContent").Field("crewBonuses", &GatherEventContent::crewBonuses);
    image.Class<ShuttleOverride>("", "ShuttleOverride").Field("tokenId", &ShuttleOverride::tokenId);
    image.Class<ShuttleEventContent>("", "ShuttleEventContent");
    image.Class<CrewDebuff>("", "CrewDebuff").Field("crewId", &CrewDebuff::crewId).Field("stacks", &CrewDebuff::stacks);
    image.Class<CompletedExpeditionPhase>("", "CompletedExpeditionPhase").Field("phaseIndex", &CompletedExpeditionPhase::phaseIndex);
    image.Class<FutureExpeditionPhase>("", "FutureExpeditionPhase").Field("phaseIndex", &FutureExpeditionPhase::phaseIndex);
    image.Class<ExpeditionContent>("", "ExpeditionContent").Field("debuffPerStack", &ExpeditionContent::debuffPerStack);
    image.Class<GameEvent>("", "GameEvent").Field("status", &GameEvent::status).Field("content", &GameEvent::content);
    image.Class<EventStartedEphemeral>("", "EventStartedEphemeral").Field("eventId", &EventStartedEphemeral::eventId);
}
}
