#pragma once
// Timed game events: the event and its phases, goals, threshold tracks and rank brackets, the
// rules the screens ask of them, and the event's content (shuttle, gather or expedition).

#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/events/GatherAdventures.h"
#include "game/features/missions/CrewSkillModifier.h"
#include "game/ui/framework/Timestamp.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Game
{
class Reward;
class SkillValue;
class Cost;
class ImageRef;
class Quest;
class Mission;
class Faction;
class GameEvent;
class Crew;
class OwnedCrew;
class UIPanel;
class RankBracketSource;
class ThresholdRewardSource;

using RewardArray = ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>;

// [SECTION] Thresholds and brackets

class ThresholdReward final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ThresholdReward, ScriptingObject)
public:
    int64_t points = 0;
    ScriptRuntime::Ref<RewardArray> rewards;

    void Serialize(IStreamSerializer& stream) override;
};
using ThresholdArray = ScriptRuntime::Array<ScriptRuntime::Ref<ThresholdReward>>;

class RankBracket final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(RankBracket, ScriptingObject)
public:
    int32_t firstRank = 0;
    int32_t lastRank = -1; // -1: no upper end
    ScriptRuntime::Ref<RewardArray> rewards;

    // Ranks count from 1.
    bool ContainsRank(int32_t rank) const;
    void Serialize(IStreamSerializer& stream) override;
};
using RankBracketArray = ScriptRuntime::Array<ScriptRuntime::Ref<RankBracket>>;

namespace RankBracketExtensions
{
// The rewards of the first bracket in array order that holds the rank; null when none does.
ScriptRuntime::Ref<RewardArray> RewardsForRank(const ScriptRuntime::Ref<RankBracketArray>& brackets, int32_t rank);
}

// One threshold track and where the player stands on it: the event's own or a phase goal's.
class ThresholdRewardOwner
{
public:
    virtual ~ThresholdRewardOwner() = default;
    virtual int64_t get_VictoryPoints() const = 0;
    virtual int64_t get_ClaimedVictoryPoints() const = 0;
    virtual ScriptRuntime::Ref<ThresholdArray> get_ThresholdRewards() const = 0;
};

// What a faction wins for a while after an event, and what a faction's side of a goal would win.
class EventWinnerRewards final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EventWinnerRewards, ScriptingObject)
public:
    Timestamp expiration; // in force until then
    // By skill name, converted through the server's stat table from the ids sent (kept beside).
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<SkillValue>>> skillBonuses;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> skillBonusIds;
    float auxFloat = 0.0f; // kept for the server
    int32_t auxInt1 = 0;   // kept
    int32_t auxInt2 = 0;   // kept
    ScriptRuntime::Ref<RewardArray> rewards;

    void Serialize(IStreamSerializer& stream) override;
};
using EventWinnerRewardsArray = ScriptRuntime::Array<ScriptRuntime::Ref<EventWinnerRewards>>;

// [SECTION] Phases and goals

class PhaseGoal final : public ScriptingObject, public ISerializable, public ThresholdRewardOwner
{
    KORVO_SCRIPT_CLASS(PhaseGoal, ScriptingObject)
public:
    int32_t id = 0;
    int32_t factionId = -1; // -1: a goal without faction
    ScriptRuntime::String description;
    int64_t victoryPoints = 0;
    int64_t claimedVictoryPoints = 0;
    ScriptRuntime::Ref<ThresholdArray> thresholdRewards; // ascending points
    ScriptRuntime::Ref<EventWinnerRewards> winnerRewards; // only goals that have a winner
    // Raised during a load that carries other victory points than the ones held.
    ScriptRuntime::Delegate<void()> OnVictoryPointsChanged;

    int64_t get_VictoryPoints() const override { return victoryPoints; }
    int64_t get_ClaimedVictoryPoints() const override { return claimedVictoryPoints; }
    ScriptRuntime::Ref<ThresholdArray> get_ThresholdRewards() const override { return thresholdRewards; }

    // The signed-in captain's faction of this goal, or null.
    ScriptRuntime::Ref<Faction> get_faction() const;
    // The threshold being worked toward: 0 to length - 1 (0 for an empty track); reaching a
    // threshold exactly moves past it, and beyond every threshold stays on the last.
    int64_t get_CurrentRewardIndex() const;
    // The largest points of the track, at least 0.
    int64_t MaxVictoryPoints() const;
    ScriptRuntime::Ref<RewardArray> CurrentRewards() const;
    // 0 for an empty or absent track.
    int64_t CurrentRewardVictoryPoints() const;
    // Appends the rewards of every threshold reached and not claimed.
    void FindUnclaimedRewards(ScriptRuntime::List<ScriptRuntime::Ref<Reward>>& list) const;

    void Serialize(IStreamSerializer& stream) override;
};
using GoalList = ScriptRuntime::List<ScriptRuntime::Ref<PhaseGoal>>;

class Phase : public RootObject
{
    KORVO_SCRIPT_CLASS(Phase, RootObject)
public:
    ScriptRuntime::Ref<ImageRef> image;
    Timestamp end;
    ScriptRuntime::Ref<GoalList> goals;
    int32_t index = -1; // the position in its event's phases; set by the event

    bool get_HasMultipleGoals() const;
    // Exactly one goal, without faction.
    bool get_NoGoalChoice() const;
    bool get_HasGoalRewards() const;
    // Two goals or more, one with a faction and winner rewards.
    bool get_HasFactionWinner() const;
    // A source over the single goal's track when it has rewards, else null.
    std::shared_ptr<ThresholdRewardSource> CreateThresholdRewardSource() const;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kPhase); }
    void Serialize(IStreamSerializer& stream) override;
};

// [SECTION] Content

enum class EventContentType : int32_t
{
#define KORVO_EVENT_CONTENT_KIND_MEMBER(member, value, text) member = value,
    KORVO_EVENT_CONTENT_KINDS(KORVO_EVENT_CONTENT_KIND_MEMBER)
#undef KORVO_EVENT_CONTENT_KIND_MEMBER
};

template <>
struct EnumNames<EventContentType>
{
#define KORVO_EVENT_CONTENT_KIND_NAME(member, value, text) std::pair<const char*, EventContentType>{text, EventContentType::member},
    static constexpr std::pair<const char*, EventContentType> kValues[] = {KORVO_EVENT_CONTENT_KINDS(KORVO_EVENT_CONTENT_KIND_NAME)};
#undef KORVO_EVENT_CONTENT_KIND_NAME
};

// What the player does in the opened phase of an event; the factory makes the kind sent.
class EventContent : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EventContent, ScriptingObject)
public:
    EventContentType contentType = EventContentType::ShuttleKind;
    ScriptRuntime::WeakRef<GameEvent> parent; // the owning event

    void Serialize(IStreamSerializer& stream) override;
    virtual void SetParent(const ScriptRuntime::Ref<GameEvent>& event);
    // context: the screen it is opened from; no kind reads it.
    virtual void OpenUI(const ScriptRuntime::Ref<UIPanel>& context);
    virtual ScriptRuntime::Ref<ImageRef> get_Icon() const;

    ScriptRuntime::Ref<GameEvent> get_Parent() const { return parent.Lock(); }
    // A new, empty content of the kind named under the kind key (a member name, letter case exact,
    // or its decimal value); null for anything else.
    static ScriptRuntime::Ref<EventContent> Factory(const Json::ArrayDict& payload);
};

class AdventurePool;

// One gather adventure of a pool: what it demands, and its completion.
class GatherAdventure final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(GatherAdventure, ScriptingObject)
public:
    int32_t id = 0;
    ScriptRuntime::String name;
    ScriptRuntime::String description;
    ScriptRuntime::Ref<Gather::Demands> demands = ScriptRuntime::New<Gather::Demands>();
    bool special = false; // first row, own colours, the pool's special rewards
    ScriptRuntime::WeakRef<GameEvent> gameEvent;
    ScriptRuntime::WeakRef<AdventurePool> pool;

    void SetGameEvent(const ScriptRuntime::Ref<GameEvent>& event, const ScriptRuntime::Ref<AdventurePool>& owner);
    void Serialize(IStreamSerializer& stream) override;
    bool get_Satisfied() const;
    // The total quantity of the first victory-points reward of the pool's list (the special list
    // for a special adventure), flattened; 0 without one.
    int32_t VictoryPointReward() const;
    // Sends the completion when the demands are met and the event has a current phase; returns
    // whether it sent. Failures go to the standard error, which unlocks the UI.
    bool Complete(CallbackDelegate onSuccess);
};

class AdventurePool final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(AdventurePool, ScriptingObject)
public:
    int32_t id = 0;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<GatherAdventure>>> adventures;
    int32_t goalIndex = 0; // the position of its goal in the current phase
    ScriptRuntime::Ref<RewardArray> rewards;
    ScriptRuntime::Ref<RewardArray> specialRewards;
    ScriptRuntime::WeakRef<GameEvent> gameEvent;

    void SetGameEvent(const ScriptRuntime::Ref<GameEvent>& event);
    // The current phase's goal at goalIndex, or null.
    ScriptRuntime::Ref<PhaseGoal> get_Goal() const;
    void Serialize(IStreamSerializer& stream) override;
};

class GatherEventContent final : public EventContent
{
    KORVO_SCRIPT_CLASS(GatherEventContent, EventContent)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<AdventurePool>>> pools;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>> crewBonuses; // by crew symbol; absent: 1
    float craftBonus = 0.0f;
    ScriptRuntime::Ref<Cost> refreshCost;
    bool auxFlag = false;

    // The first pool whose goalIndex equals the goal's id.
    ScriptRuntime::Ref<AdventurePool> PoolForGoal(const ScriptRuntime::Ref<PhaseGoal>& goal) const;
    void Serialize(IStreamSerializer& stream) override;
    void SetParent(const ScriptRuntime::Ref<GameEvent>& event) override;
    void OpenUI(const ScriptRuntime::Ref<UIPanel>& context) override;
    ScriptRuntime::Ref<ImageRef> get_Icon() const override;
};

class ShuttleOverride final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ShuttleOverride, ScriptingObject)
public:
    int32_t tokenId = 0; // the faction's shuttle token archetype
    bool auxFlag = false; // crew borrowing allowed
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>> crewBonuses;
    ScriptRuntime::Ref<RewardArray> rewards;
    ScriptRuntime::WeakRef<GameEvent> gameEvent;

    void SetGameEvent(const ScriptRuntime::Ref<GameEvent>& event) { gameEvent = event; }
    void Serialize(IStreamSerializer& stream) override;
};

class ShuttleEventContent final : public EventContent
{
    KORVO_SCRIPT_CLASS(ShuttleEventContent, EventContent)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ShuttleOverride>>> overrides;

    void Serialize(IStreamSerializer& stream) override;
    void SetParent(const ScriptRuntime::Ref<GameEvent>& event) override;
    void OpenUI(const ScriptRuntime::Ref<UIPanel>& context) override;
    ScriptRuntime::Ref<ImageRef> get_Icon() const override;
};

class CrewDebuff final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(CrewDebuff, ScriptingObject)
public:
    int32_t crewId = 0;
    int32_t stacks = 0;

    ScriptRuntime::Ref<OwnedCrew> get_crew() const;
    void Serialize(IStreamSerializer& stream) override;
};

class CompletedExpeditionPhase final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(CompletedExpeditionPhase, ScriptingObject)
public:
    int32_t phaseIndex = 0;
    ScriptRuntime::String heading;
    ScriptRuntime::String detail;

    void Serialize(IStreamSerializer& stream) override;
};

class FutureExpeditionPhase final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(FutureExpeditionPhase, ScriptingObject)
public:
    int32_t phaseIndex = 0;
    int32_t auxValue = 0; // kept
    bool voteOpen = false; // kept

    void Serialize(IStreamSerializer& stream) override;
};

class ExpeditionContent final : public EventContent, public ICrewSkillModifierSource
{
    KORVO_SCRIPT_CLASS(ExpeditionContent, EventContent)
public:
    int32_t missionId = 0;
    ScriptRuntime::String rules;
    ScriptRuntime::String panelText;
    ScriptRuntime::String description;
    ScriptRuntime::Ref<ImageRef> image;
    Timestamp attemptEnd; // unset or past without a running attempt
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> specialCrew;
    float debuffPerStack = 0.0f;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CrewDebuff>>> crewDebuffs;
    int32_t auxValue = 0; // kept
    ScriptRuntime::String voteText;
    bool voteOpen = false;
    ScriptRuntime::String phaseText; // multi-phase expeditions only
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<FutureExpeditionPhase>>> futurePhases;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<CompletedExpeditionPhase>>> completedPhases;

    bool get_IsMultiPhase() const;
    // The stacks of the crew member's first entry; 0 for none, a null crew or negative stacks.
    int32_t GetCrewDebuffs(const ScriptRuntime::Ref<Crew>& crew) const;
    // max(0, 1 - debuffPerStack x stacks), negative stacks counted as 0.
    float ModifierForStacks(int32_t stacks) const;
    // max(0, 1 - debuffPerStack x stacks).
    float GetCrewSkillModifier(const ScriptRuntime::Ref<OwnedCrew>& crew) const override;
    bool IsSpecial(const ScriptRuntime::Ref<Crew>& crew) const;

    void Serialize(IStreamSerializer& stream) override;
    void OpenUI(const ScriptRuntime::Ref<UIPanel>& context) override;
    ScriptRuntime::Ref<ImageRef> get_Icon() const override;

private:
    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Mission>)> m_OpenDispute; // made once, reused
};

// [SECTION] The event

enum class GameEventStatus : int32_t
{
#define KORVO_EVENT_STATUS_MEMBER(member, value, text) member = value,
    KORVO_EVENT_STATUSES(KORVO_EVENT_STATUS_MEMBER)
#undef KORVO_EVENT_STATUS_MEMBER
};

template <>
struct EnumNames<GameEventStatus>
{
#define KORVO_EVENT_STATUS_NAME(member, value, text) std::pair<const char*, GameEventStatus>{text, GameEventStatus::member},
    static constexpr std::pair<const char*, GameEventStatus> kValues[] = {KORVO_EVENT_STATUSES(KORVO_EVENT_STATUS_NAME)};
#undef KORVO_EVENT_STATUS_NAME
};

// A timed competition in phases; the captain keeps its events sorted by status, highest first.
class GameEvent : public RootObject, public ThresholdRewardOwner
{
    KORVO_SCRIPT_CLASS(GameEvent, RootObject)
public:
    using Status = GameEventStatus;

    int32_t instanceId = 0; // what the requests carry (all but the open request)
    ScriptRuntime::String name;
    ScriptRuntime::String description;
    ScriptRuntime::String rules;
    ScriptRuntime::String auxText1;
    ScriptRuntime::String introText;
    ScriptRuntime::String auxText2;
    ScriptRuntime::Ref<RewardArray> featuredRewards;
    int32_t status = 0; // 0: not yet opened by the player
    int32_t victoryPoints = 0;
    int32_t bonusVictoryPoints = 0;
    Timestamp start; // unset counts as passed
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Phase>>> phases; // in time order
    int32_t claimedVictoryPoints = 0;
    ScriptRuntime::Ref<RewardArray> unclaimedRewards;
    int32_t lastThreshold = 0;
    int32_t nextThreshold = 0;
    ScriptRuntime::Ref<RewardArray> nextRewards;
    ScriptRuntime::Ref<ThresholdArray> thresholdRewards;
    ScriptRuntime::Ref<RankBracketArray> rankBrackets;
    ScriptRuntime::Ref<RankBracketArray> squadronRankBrackets; // null without a squadron ranking
    int32_t openedPhaseIndex = 0;
    ScriptRuntime::Ref<EventContent> content;
    ScriptRuntime::Ref<Quest> quest;
    bool deleted = false;

    // Raised in the middle of a load, before the rest of the answer is applied.
    ScriptRuntime::Delegate<void()> OnVictoryPointsChanged;
    ScriptRuntime::Delegate<void()> OnBonusVictoryPointsChanged;
    // Raised once the phases, tracks, brackets and content are loaded.
    ScriptRuntime::Delegate<void()> OnContentChanged;

    GameEvent();

    // The shuttle, gather and expedition content icons, from one bundle.
    static ScriptRuntime::Ref<ImageRef> ContentIcon(EventContentType kind);

    void add_OnVictoryPointsChanged(const ScriptRuntime::Delegate<void()>& listener) { OnVictoryPointsChanged += listener; }
    void remove_OnVictoryPointsChanged(const ScriptRuntime::Delegate<void()>& listener) { OnVictoryPointsChanged -= listener; }
    void add_OnBonusVictoryPointsChanged(const ScriptRuntime::Delegate<void()>& listener) { OnBonusVictoryPointsChanged += listener; }
    void remove_OnBonusVictoryPointsChanged(const ScriptRuntime::Delegate<void()>& listener) { OnBonusVictoryPointsChanged -= listener; }
    void add_OnContentChanged(const ScriptRuntime::Delegate<void()>& listener) { OnContentChanged += listener; }
    void remove_OnContentChanged(const ScriptRuntime::Delegate<void()>& listener) { OnContentChanged -= listener; }

    // ThresholdRewardOwner: the event's own track, its points widened.
    int64_t get_VictoryPoints() const override { return victoryPoints; }
    int64_t get_ClaimedVictoryPoints() const override { return claimedVictoryPoints; }
    ScriptRuntime::Ref<ThresholdArray> get_ThresholdRewards() const override { return thresholdRewards; }

    // The first phase whose end lies ahead, or null.
    ScriptRuntime::Ref<Phase> CurrentPhase() const;
    // The current phase's end; now without one.
    Timestamp get_NextEnd() const;
    bool IsRunning() const;
    bool HasEnded() const;
    bool IsOpenedPhaseOver() const;
    ScriptRuntime::Ref<GoalList> CurrentPhaseGoals() const;
    // The content's kind; -1 without content.
    int32_t get_ContentType() const;
    bool get_HasSquadrons() const { return bool(squadronRankBrackets); }
    // The content while the opened phase lies in [first, last] and is current, else null.
    ScriptRuntime::Ref<EventContent> GetPhaseContentStrict(int32_t first, int32_t last) const;
    template <class T>
    ScriptRuntime::Ref<T> GetPhaseContentStrict(int32_t first, int32_t last) const
    {
        return ScriptRuntime::Ref<T>(dynamic_cast<T*>(GetPhaseContentStrict(first, last).Get()));
    }
    template <class T>
    ScriptRuntime::Ref<T> GetPhaseContentStrict(int32_t index) const
    {
        return GetPhaseContentStrict<T>(index, index);
    }
    ScriptRuntime::Ref<RewardArray> FindRewardsForRank(int32_t rank) const;
    // The first reward of the solo bracket holding rank 1; null without one.
    ScriptRuntime::Ref<Reward> BestReward() const;
    // (victoryPoints - lastThreshold) / (nextThreshold - lastThreshold), not clamped; 1 when the
    // span is empty or negative, so a slider never receives NaN or infinity.
    float get_NormalizedThresholdProgress() const;
    // unclaimedRewards, then (with points) the goals' unclaimed rewards of every phase up to the
    // current one.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> AllUnclaimedRewards() const;
    bool HasFactionWinner() const;
    void FireOnContentChanged();

    // Requests and screens.
    void OpenUI();
    void OpenContentUI(const ScriptRuntime::Ref<UIPanel>& context);
    void CreateRankBracketSource(std::function<void(std::shared_ptr<RankBracketSource>)> callback);
    void CreateSquadronRankBracketSource(std::function<void(std::shared_ptr<RankBracketSource>)> callback);
    std::shared_ptr<ThresholdRewardSource> CreateThresholdRewardSource();

    void AfterDelete() override;
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kGameEvent); }
    void Serialize(IStreamSerializer& stream) override;
};

// A response's note that an event started.
class EventStartedEphemeral final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EventStartedEphemeral, ScriptingObject)
public:
    int32_t eventId = 0;

    // The signed-in captain's event of the id, or null.
    ScriptRuntime::Ref<GameEvent> get_Event() const;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image);
}
