#pragma once
// The client's picture of a voyage: the two server object types Voyage and VoyageDescription, the
// records nested in them, the narrative log, dilemmas and the end-of-voyage summary records. Each
// record visits its fields in one fixed order; Voyage's load runs its side effects only for the
// keys the server sent.

#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/crew/CrewTypes.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class Cost;
class OwnedCrew;
class Reward;
class Rewards;
class SkillValue;

using LootList = ScriptRuntime::List<ScriptRuntime::Ref<Reward>>;

enum class VoyageState : int32_t
{
#define KORVO_VOYAGE_STATE_MEMBER(member, value, text) member = value,
    KORVO_VOYAGE_STATES(KORVO_VOYAGE_STATE_MEMBER)
#undef KORVO_VOYAGE_STATE_MEMBER
};

enum class DilemmaState : int32_t
{
#define KORVO_DILEMMA_STATE_MEMBER(member, value, text) member = value,
    KORVO_DILEMMA_STATES(KORVO_DILEMMA_STATE_MEMBER)
#undef KORVO_DILEMMA_STATE_MEMBER
};

template <>
struct EnumNames<VoyageState>
{
#define KORVO_VOYAGE_STATE_NAME(member, value, text) {text, VoyageState::member},
    static constexpr std::pair<const char*, VoyageState> kValues[] = {KORVO_VOYAGE_STATES(KORVO_VOYAGE_STATE_NAME)};
#undef KORVO_VOYAGE_STATE_NAME
};

template <>
struct EnumNames<DilemmaState>
{
#define KORVO_DILEMMA_STATE_NAME(member, value, text) {text, DilemmaState::member},
    static constexpr std::pair<const char*, DilemmaState> kValues[] = {KORVO_DILEMMA_STATES(KORVO_DILEMMA_STATE_NAME)};
#undef KORVO_DILEMMA_STATE_NAME
};

// One seat: its title, the skill it stands for, the trait it favours, and who sits in it (none in
// a description).
KORVO_DATA_RECORD(VoyageCrewSlot)
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    Skill skill;
    ScriptRuntime::String trait;
    ScriptRuntime::Ref<OwnedCrew> seatedCrew;
};

KORVO_DATA_RECORD(VoyageOrdersSkills)
    Skill primarySkill;
    Skill secondarySkill;
};

// A skill's voyage value: core + (min + max) / 2, the division truncated toward zero.
int32_t VoyageSkillValue(const SkillValue& value);

// The skill totals of the seated crew, one record per crew skill (visited for skills 1, 2, 3, 4,
// 6, 5).
KORVO_DATA_RECORD(VoyageSkillAggregates)
    static constexpr int32_t kCount = 6;
    // In visit order.
    static constexpr Skill kOrder[kCount] = {
#define KORVO_VOYAGE_AGGREGATE_SKILL(skill, key) Skill(skill),
        KORVO_VOYAGE_AGGREGATES(KORVO_VOYAGE_AGGREGATE_SKILL)
#undef KORVO_VOYAGE_AGGREGATE_SKILL
    };
    ScriptRuntime::Ref<SkillValue> values[kCount]; // in visit order

    // The skill's record, or null (none loaded, or no crew skill).
    ScriptRuntime::Ref<SkillValue> Get(Skill skill) const;
    // Its voyage value; 0 without a record.
    int32_t VoyageValue(Skill skill) const;
};

// One option of a dilemma: the choice, the skill key of the crew pictured with it, what it led to.
KORVO_DATA_RECORD(DilemmaResolution)
    ScriptRuntime::String option;
    ScriptRuntime::String skill;
    ScriptRuntime::String outcome;
    bool locked;
};

KORVO_DATA_RECORD(Dilemma)
    using State = DilemmaState;

    int32_t id;
    ScriptRuntime::String symbol;
    ScriptRuntime::String title;
    ScriptRuntime::String imageName;
    ScriptRuntime::String text;
    DilemmaState state;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<DilemmaResolution>>> resolutions; // in option order
    ScriptRuntime::Ref<Rewards> rewards;

    void Init();
};

KORVO_DATA_RECORD(SkillCheck)
    Skill skill;
    bool passed;
};

// One entry of the narrative log.
KORVO_DATA_RECORD(NarrativeEvent)
    int32_t index;
    ScriptRuntime::String text;
    int32_t value;
    ScriptRuntime::String encounterType;
    ScriptRuntime::Ref<SkillCheck> skillCheck; // may be null
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> crewSymbols;
    int64_t time; // seconds since 1970-01-01 00:00 UTC
    ScriptRuntime::Ref<Rewards> rewards; // may be null

    // The entry's moment in the device's local time, in the fixed date-time format.
    ScriptRuntime::String EventTime() const;
};

using NarrativeEvents = ScriptRuntime::List<ScriptRuntime::Ref<NarrativeEvent>>;

// What every log fetch returns.
KORVO_DATA_RECORD(NarrativeLog)
    ScriptRuntime::Ref<NarrativeEvents> events;

    void Init();
    // Every entry's loot appended in log order; never null.
    ScriptRuntime::Ref<LootList> LatestRewards() const;
};

// What the voyage service raises with each fetched log.
class NarrativeEventArgs final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NarrativeEventArgs, ScriptingObject)
public:
    ScriptRuntime::Ref<NarrativeLog> log;

    static ScriptRuntime::Ref<NarrativeEventArgs> New(ScriptRuntime::Ref<NarrativeLog> log);
    ScriptRuntime::Ref<NarrativeLog> get_NarrativeEvent() const { return log; }
};

KORVO_DATA_RECORD(VoyageSkillCheckSummary)
    int32_t total;
    int32_t passed;
};

KORVO_DATA_RECORD(VoyageDilemmaSummary)
    int32_t total;
};

// The summary request's answer.
KORVO_DATA_RECORD(VoyageSummary)
    // Keyed by crew skill name, in the order sent.
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<VoyageSkillCheckSummary>>> skillChecks;
    ScriptRuntime::Ref<VoyageDilemmaSummary> dilemmas;
    ScriptRuntime::Ref<Rewards> rewards;

    void Init();
};

namespace Voyages
{
// One flavour line of the summary screen: a name and the range [min, max) of its number (apart
// from the social summary of the same name).
KORVO_DATA_RECORD(Summary)
    ScriptRuntime::String name;
    int32_t min;
    int32_t max;

    ScriptRuntime::String get_Name() const { return name; }
    int32_t get_Min() const { return min; }
    int32_t get_Max() const { return max; }
};
}

// The summary screen's flavour lines, carried by the captain.
KORVO_DATA_RECORD(VoyageSummaryFlavor)
    int32_t flavorAmount;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Voyages::Summary>>> summaries;

    void Init();
    int32_t get_FlavorAmount() const { return flavorAmount; }
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Voyages::Summary>>> get_Summaries() const { return summaries; }
};

// A voyage of the captain.
class Voyage : public RootObject
{
    KORVO_SCRIPT_CLASS(Voyage, RootObject)
public:
    using State = VoyageState;

    ScriptRuntime::String name;
    ScriptRuntime::String detail; // kept, not read
    int32_t shipId;
    ScriptRuntime::String shipName;
    State state;
    int32_t maxHp;
    int32_t hp;
    int32_t serverCount; // kept, not read
    float duration;
    float recallTimeLeft;
    ScriptRuntime::Ref<Cost> reviveCost;
    ScriptRuntime::Ref<Cost> speedupCost;
    ScriptRuntime::Ref<Game::Rewards> pendingRewards;
    ScriptRuntime::Ref<Game::Rewards> grantedRewards;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<VoyageCrewSlot>>> crewSlots;
    ScriptRuntime::Ref<VoyageOrdersSkills> skills;
    ScriptRuntime::String shipTrait;
    ScriptRuntime::Ref<VoyageSkillAggregates> skillAggregates;
    ScriptRuntime::Ref<Dilemma> dilemma; // may be null
    int32_t secondsBetweenDilemmas;
    int32_t secondsTilDeath;
    float secondsSinceDilemma;
    bool firstLeave;
    int32_t secondsTilNextEvent;

    // Set by screens; each runs when its field arrives.
    ScriptRuntime::Delegate<void(int32_t)> OnHpChanged;
    ScriptRuntime::Delegate<void(State)> OnStateChanged;
    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Game::Rewards>)> OnRewardsChanged;

    void Init();
    int32_t get_SecondsTilDeath() const { return secondsTilDeath; }
    bool get_FirstLeave() const { return firstLeave; }
    int32_t get_SecondsTilNextEvent() const { return secondsTilNextEvent; }
    // States 1, 2 and 3.
    bool IsActive() const { return state == State::Started || state == State::Failed || state == State::Recalled; }
    // States 2 and 4.
    bool IsCompleted() const { return state == State::Failed || state == State::Completed; }
    // The present dilemma waits for the player's choice.
    bool HasUnresolvedDilemma() const;
    // The granted loot when it holds an entry, else the pending loot, else a new empty list; never
    // null.
    ScriptRuntime::Ref<LootList> Rewards() const;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kVoyage); }
    void Serialize(IStreamSerializer& stream) override;
};

// A voyage that can be started.
class VoyageDescription : public RootObject
{
    KORVO_SCRIPT_CLASS(VoyageDescription, RootObject)
public:
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    ScriptRuntime::String detail; // kept, not read
    ScriptRuntime::String shipTrait;
    ScriptRuntime::Ref<VoyageOrdersSkills> skills;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<VoyageCrewSlot>>> crewSlots; // the empty seats

    void Init();
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kVoyageDescription); }
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image);
}

#include "game/features/voyages/VoyageService.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/features/voyages/VoyageSummaryPanel.h"
