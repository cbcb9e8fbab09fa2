#pragma once
// The away-team conflict as defined: its stages and its grid of challenges with their links,
// locks, trait bonuses, per-mastery difficulties and critical rewards, the crew requirement, and
// how a conflict quest opens its screens.

#include "game/features/crew/CrewTypes.h"
#include "game/features/missions/CrewSkillModifier.h"
#include "game/features/missions/MissionsRecords.h"

#include <vector>

namespace Game
{
class Challenge;
class ChallengeResult;
class ConflictProgress;
class Faction;
class Rewards;
class OwnedCrew;

// 1 for a rested crew member, the configuration's tired multiplier for a tired one.
class TiredModifierSource final : public ICrewSkillModifierSource
{
public:
    static const TiredModifierSource& Instance();
    float GetCrewSkillModifier(const ScriptRuntime::Ref<OwnedCrew>& crew) const override;
};

// The source a container found at its first use, kept until its next read (an expedition's
// content kept alive with it).
struct ModifierSourceCache
{
    const ICrewSkillModifierSource* source = nullptr;
    ScriptRuntime::Ref<ScriptingObject> holder;
    const ICrewSkillModifierSource& Find(const ScriptRuntime::Ref<Mission>& mission);
    void Clear()
    {
        source = nullptr;
        holder = nullptr;
    }
};

struct ConflictUtil
{
    // The expedition content of an expedition mission's event, else the shared tired source.
    static const ICrewSkillModifierSource& FindModifierSource(const ScriptRuntime::Ref<Mission>& mission);
};

// What linked a challenge: the defined conflict or the running one.
class ChallengeContainer
{
public:
    virtual float GetCrewSkillModifier(const ScriptRuntime::Ref<OwnedCrew>& crew) const = 0;
    virtual ~ChallengeContainer() = default;
    virtual const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Challenge>>>& get_Challenges() const = 0;
    virtual ScriptRuntime::Ref<Challenge> FindChallengeById(int32_t id) const = 0;
    virtual ScriptRuntime::Ref<ChallengeResult> FindResultById(int32_t challengeId) const = 0;
    virtual int32_t GetTotalDifficulty(const Challenge& challenge, MasteryLevel mastery) const = 0;
    // The script object behind the container (a challenge holds it weakly).
    virtual ScriptingObject* ContainerObject() = 0;

    // 1 + the largest column (0 without challenges); 1 + the largest row.
    int32_t get_GridWidth() const;
    int32_t get_GridHeight() const;
    // Clears every challenge's parents, then links each to this container in order.
    void LinkChallenges();
};

KORVO_DATA_RECORD(Stage)
    int32_t column;
    ScriptRuntime::String text;
};

// One way to open a challenge: a trait, a faction's reputation or a won previous challenge.
KORVO_DATA_RECORD(Lock)
    ScriptRuntime::String trait; // none: no trait condition
    int32_t factionId;           // -1: no faction condition
    int32_t requiredReputation;
    int32_t previousChallengeId;
    bool hasPreviousChallenge; // whether the previous challenge's key was sent
    ScriptRuntime::WeakRef<Challenge> challenge;

    void Init() { factionId = -1; }
    ScriptRuntime::Ref<Faction> get_Faction() const;
    bool TraitMet(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
    bool FactionMet() const;
    bool LockedByPreviousNode() const;
    ScriptRuntime::String GetTraitLockDescription(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
    ScriptRuntime::String GetFactionLockDescription() const;
    ScriptRuntime::String GetFailureLockDescription() const;
    // The first unmet condition's text; none when all are met.
    ScriptRuntime::String GetLockDescription(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
};

KORVO_DATA_RECORD(TraitBonus)
    ScriptRuntime::String trait;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> bonusByMastery;

    // The bonus at the level; 0 (logged) for a level the list lacks.
    int32_t GetTraitBonusForMastery(MasteryLevel mastery) const;
};

KORVO_DATA_RECORD(CriticalReward)
    bool claimed;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> iconicRewards;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> rewards;
    int32_t threshold;

    // The first iconic reward, else the first reward, else none.
    ScriptRuntime::Ref<Reward> GetIconicReward() const;
};

KORVO_DATA_RECORD(CrewRequirement)
    int32_t minRarity;
    int32_t maxRarity;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> traits;
    ScriptRuntime::String description;

    void Init() { maxRarity = 5; }
    // The rarity bound, for the highest rarity the crew member's kind reaches.
    bool AcceptsMaxRarity(int32_t crewMaxRarity) const { return crewMaxRarity >= minRarity && crewMaxRarity <= maxRarity; }
    // A crew member with every required trait and a maximum rarity inside the bounds.
    bool MeetsRequirements(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
};

class Challenge final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Challenge, ScriptingObject)
public:
    static constexpr int32_t kMasteryCount = 3;
    using ChallengeList = ScriptRuntime::List<ScriptRuntime::Ref<Challenge>>;

    int32_t id;
    int32_t column;
    int32_t row;
    Skill skill;
    int32_t difficulty;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::Ref<CriticalReward> criticalReward;
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> childIds;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Lock>>> locks;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<TraitBonus>>> traitBonuses;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> difficultyByMastery;
    // The challenges linking here, held weakly: parent and child would otherwise hold each other.
    std::vector<ScriptRuntime::WeakRef<Challenge>> parents;
    ScriptRuntime::Ref<ChallengeList> children;

    void Init();
    void Serialize(IStreamSerializer& stream) override;
    // The container, while its object lives.
    ChallengeContainer* Container() const { return containerObject.Lock() ? container : nullptr; }
    // Clears the children and links each child id; an id naming no challenge is logged and ends
    // the linking there (the links before it stay).
    void ConnectLinks(ChallengeContainer* owner);
    ScriptRuntime::Ref<Challenge> FindChild(int32_t childId) const;
    int32_t get_CriticalThreshold() const { return criticalReward ? criticalReward->threshold : 0; }
    bool HasRewards() const { return criticalReward != nullptr; }
    // The difficulty at the level; the flat difficulty (logged) for a level outside the list.
    int32_t DifficultyForMastery(MasteryLevel mastery) const;
    // The crew member with the highest tired skill value (ties keep the earlier); none (logged)
    // for no crew.
    ScriptRuntime::Ref<OwnedCrew> PickCrew(const std::vector<ScriptRuntime::Ref<OwnedCrew>>& crew) const;
    ScriptRuntime::String GetLockDescription(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
    ScriptRuntime::String GetTraitLockDescription(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
    ScriptRuntime::Ref<Faction> GetFactionLock() const;
    ScriptRuntime::String GetFactionLockDescription() const;
    ScriptRuntime::String GetFailureLockDescription() const;
    bool UnlockedWithSuccessAtNode(int32_t challengeId) const;
    // 0: the crew member surely succeeds, 1: it may, 2: it cannot (single precision).
    int32_t CalculateRelativeDifficulty(const ScriptRuntime::Ref<OwnedCrew>& crew, MasteryLevel mastery) const;

private:
    ChallengeContainer* container = nullptr;
    ScriptRuntime::WeakRef<ScriptingObject> containerObject;
};

class ConflictQuest : public Quest, public ChallengeContainer
{
    KORVO_SCRIPT_CLASS(ConflictQuest, Quest)
public:
    ScriptRuntime::String description;
    ScriptRuntime::Ref<CrewRequirement> crewRequirement;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> suggestedTraits;
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> defaultCrewIds;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Stage>>> stages;
    int32_t startingChallengeId;
    ScriptRuntime::Ref<Challenge::ChallengeList> challenges;
    bool auxiliaryFlag;
    bool starBackground;
    ScriptRuntime::String materialBundle;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<QuestMastery>>> masteryLevels;
    bool cadet;
    ScriptRuntime::String cadetText;
    int32_t missionId;

    void Init();
    void Serialize(IStreamSerializer& stream) override;

    const ScriptRuntime::Ref<Challenge::ChallengeList>& get_Challenges() const override { return challenges; }
    ScriptRuntime::Ref<Challenge> FindChallengeById(int32_t challengeId) const override;
    // None unless the captain's running conflict is this quest.
    ScriptRuntime::Ref<ChallengeResult> FindResultById(int32_t challengeId) const override;
    int32_t GetTotalDifficulty(const Challenge& challenge, MasteryLevel mastery) const override { return challenge.DifficultyForMastery(mastery); }
    ScriptingObject* ContainerObject() override { return this; }
    float GetCrewSkillModifier(const ScriptRuntime::Ref<OwnedCrew>& crew) const override;
    ScriptRuntime::Ref<Challenge> get_StartingChallenge() const { return FindChallengeById(startingChallengeId); }
    ScriptRuntime::Ref<Stage> FindStage(int32_t stageColumn) const;
    ScriptRuntime::Ref<Mission> FindMission() const;
    // True for a standard conflict; a cadet conflict only while the captain's cadet schedule holds
    // its mission as the current one and that window has not ended.
    bool IsMissionActive() const;

private:
    mutable ModifierSourceCache modifierSource;

public:

    // Opened under the quest's mission context: the screens it opens go on with the mission.
    bool OpenUI(MasteryLevel mastery) override;
    bool OpenUI(ScriptRuntime::Ref<QuestContext> context, MasteryLevel mastery);
    void ShowIntro(ScriptRuntime::Delegate<void()> onDone, bool flag) override;
};

enum class ConflictStatus : int32_t
{
    NotBegun = 0,
    InProgress = 1,
    Succeeded = 2,
    Finished = 3,
    Value4 = 4,
};
KORVO_SERIALIZED_ENUM(ConflictStatus, {"NotBegun", ConflictStatus::NotBegun}, {"InProgress", ConflictStatus::InProgress},
                      {"Succeeded", ConflictStatus::Succeeded}, {"Finished", ConflictStatus::Finished}, {"Value4", ConflictStatus::Value4})

// A bonus's kind; bonuses are shown in ascending order of it.
enum class BonusType : int32_t
{
    SkillBonus = 0, // shown with the challenge's skill icon
    Kind1 = 1,
    Kind2 = 2,
};
KORVO_SERIALIZED_ENUM(BonusType, {"SkillBonus", BonusType::SkillBonus}, {"Kind1", BonusType::Kind1}, {"Kind2", BonusType::Kind2})

// One part of a result's competency.
KORVO_DATA_RECORD(Bonus)
    int32_t type; // BonusType
    ScriptRuntime::String name;
    int32_t value;
};

// The outcome of one attempt (crew id 0: not played yet).
class ChallengeResult final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ChallengeResult, ScriptingObject)
public:
    int32_t challengeId;
    int32_t crewId;
    int32_t competency;
    int32_t roll;
    int32_t rollLow;
    int32_t rollHigh;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Bonus>>> bonuses;
    bool success;
    bool critical;
    bool specialReward;
    ScriptRuntime::String text;
    ScriptRuntime::Ref<Rewards> rewards;
    ScriptRuntime::WeakRef<ConflictProgress> progress;

    void Init();
    void Serialize(IStreamSerializer& stream) override;
    bool IsPlayed() const { return crewId != 0; }
    ScriptRuntime::Ref<Challenge> GetChallenge() const;
    ScriptRuntime::Ref<OwnedCrew> GetCrew() const;
    // competency - roll - the bonuses.
    int32_t BaseCompetency() const;
    // The challenge's flat difficulty plus the progress's modifier for it.
    int32_t ModifiedDifficulty() const;
};

// The running conflict as the server reports it after every choice; its own copy of the grid.
class ConflictProgress final : public ScriptingObject, public ISerializable, public ChallengeContainer
{
    KORVO_SCRIPT_CLASS(ConflictProgress, ScriptingObject)
public:
    using ModifierHandler = ScriptRuntime::Delegate<void(int32_t, int32_t)>;

    ScriptRuntime::String symbol;
    int32_t id; // the conflict quest's id
    int32_t missionId;
    ScriptRuntime::String title;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> crewIds;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Stage>>> stages;
    int32_t startingChallengeId;
    ScriptRuntime::Ref<Challenge::ChallengeList> challenges;
    bool starBackground;
    ScriptRuntime::String materialBundle;
    int32_t status; // ConflictStatus
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ChallengeResult>>> results;
    ScriptRuntime::String narrativeText;
    int32_t tiredCrewId;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> modifiers;
    ScriptRuntime::Ref<Rewards> rewards;
    bool cadet;
    ScriptRuntime::String cadetText;
    MasteryLevel masteryLevel;
    ModifierHandler OnModifierAdded;
    // Client-only: the completion record after the server's completion answer; none before it.
    ScriptRuntime::Ref<Completion> completion;

    void Init();
    void Serialize(IStreamSerializer& stream) override;
    void add_OnModifierAdded(const ModifierHandler& handler) { OnModifierAdded += handler; }
    void remove_OnModifierAdded(const ModifierHandler& handler) { OnModifierAdded -= handler; }

    const ScriptRuntime::Ref<Challenge::ChallengeList>& get_Challenges() const override { return challenges; }
    ScriptRuntime::Ref<Challenge> FindChallengeById(int32_t challengeId) const override;
    ScriptRuntime::Ref<ChallengeResult> FindResultById(int32_t challengeId) const override;
    int32_t GetTotalDifficulty(const Challenge& challenge, MasteryLevel mastery) const override;
    ScriptingObject* ContainerObject() override { return this; }
    float GetCrewSkillModifier(const ScriptRuntime::Ref<OwnedCrew>& crew) const override;
    mutable ModifierSourceCache modifierSource;
    int32_t GetTotalDifficulty(const Challenge& challenge) const { return GetTotalDifficulty(challenge, masteryLevel); }
    ScriptRuntime::Ref<Challenge> get_StartingChallenge() const { return FindChallengeById(startingChallengeId); }
    ScriptRuntime::Ref<Stage> FindStage(int32_t stageColumn) const;
    // The index among the stages of the stage of the challenge's column; -1 without one.
    int32_t StageIndexOf(const ScriptRuntime::Ref<Challenge>& challenge) const;
    // The away team by slot, built once from the crew ids (none for an id naming no crew member).
    const std::vector<ScriptRuntime::Ref<OwnedCrew>>& get_crew();
    bool IsComplete() const { return status == int32_t(ConflictStatus::Succeeded) || status == int32_t(ConflictStatus::Finished); }
    bool CanRepeat() const { return !cadet; }
    ScriptRuntime::Ref<ChallengeResult> GetLastCompletedResult() const;
    int32_t GetCurrentResultIndex() const;

private:
    std::vector<ScriptRuntime::Ref<OwnedCrew>> crewCache;
    bool crewCached = false;
};

void RegisterConflictClasses(ScriptRuntime::ImageBuilder& image);
}
