#pragma once
// The crew contest of a gauntlet: its skills, the player's five contest crew, bonus traits, rank
// and streak rewards; the rules the client evaluates (critical-hit chance, the skills a crew
// member contests with, the next streak reward); one contest's results and the running totals
// the reveal animates. The server rolls; six rolls a side, and the player wins only with the
// greater sum.

#include "game/core/serialize/DataRecord.h"
#include "game/features/crew/CrewTypes.h"

#include <cstdint>
#include <utility>

namespace Game
{
class Crew;
class CrewAvatar;
class ItemDisplay;
class NetMsgResponse;
class RankReward;
class Reward;

namespace Text
{
class LumitextUI;
}

KORVO_DATA_RECORD(ContestCrewSkill)
    Skill skill = Skill::None;
    int32_t minProficiency = 0;
    int32_t maxProficiency = 0;
};
using ContestCrewSkillArray = ScriptRuntime::Array<ScriptRuntime::Ref<ContestCrewSkill>>;

KORVO_DATA_RECORD(ContestCrew)
    int32_t id = 0;
    ScriptRuntime::String symbol; // the key into the account's crew avatars
    ScriptRuntime::Ref<ContestCrewSkillArray> skills;
    int32_t debuff = 0; // above 0 while debuffed
    int32_t auxValue = 0; // kept
    int32_t level = 0;
    bool disabled = false; // lost; must be revived to fight again
    int32_t critChance = 0; // percent, as the server applies it
    bool selected = false;  // in an opponent's crew: the one that fights

    // The account's avatar of the symbol; when none matches, an error line and the list's first
    // avatar; null for an empty list.
    ScriptRuntime::Ref<CrewAvatar> GetAvatar() const;
};
using ContestCrewArray = ScriptRuntime::Array<ScriptRuntime::Ref<ContestCrew>>;

// One streak reward tier; a repeating tier pays every repeatEvery wins from its threshold on.
KORVO_DATA_RECORD(ContestReward)
    int32_t streakThreshold = 0;
    int32_t lootBoxKind = 0;
    int32_t quantity = 0; // kept
    int32_t repeatEvery = 0;

    bool get_Repeats() const { return repeatEvery > 0; }
};
using ContestRewardArray = ScriptRuntime::Array<ScriptRuntime::Ref<ContestReward>>;

KORVO_DATA_RECORD(CrewContestOpponentData)
    ScriptRuntime::Ref<ContestCrewArray> crew;

    // The selected crew member; null with an error line when none is or there is no crew.
    ScriptRuntime::Ref<ContestCrew> GetContestCrew() const;
};

// The next streak reward: how many wins away, and its loot box kind.
struct StreakRewardPreview
{
    int32_t winsToGo = 1;
    int32_t lootBoxKind = 1;
};

KORVO_DATA_RECORD(ContestData)
    Skill featuredSkill = Skill::None;
    Skill primarySkill = Skill::None;
    Skill secondarySkill = Skill::None;
    ScriptRuntime::Ref<ContestCrewArray> crew;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> bonusTraits;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<RankReward>>> rankRewards;
    ScriptRuntime::Ref<ContestRewardArray> streakRewards; // repeating tiers first, then by threshold
    int32_t critBonusPerTrait = 20; // until the server sends one

    // 5 plus critBonusPerTrait for each bonus trait the crew member has.
    int32_t GetCritChance(const ScriptRuntime::Ref<Crew>& crew) const;
    // The display names of the bonus traits the crew member has, in bonusTraits order.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> GetTraitsOnCrew(const ScriptRuntime::Ref<Crew>& crew) const;
    // The primary skill's entries first, the secondary's after; with mock, a missing skill shows
    // as a 0-0 entry so there are always two.
    ScriptRuntime::Ref<ContestCrewSkillArray> GetContestSkillsForCrew(const ScriptRuntime::Ref<ContestCrew>& contestCrew, bool mock) const;
    ScriptRuntime::Ref<ContestCrewSkill> MockPrimary() const;
    ScriptRuntime::Ref<ContestCrewSkill> MockSecondary() const;
    void ChooseCrew(int32_t index);
    ScriptRuntime::Ref<ContestCrew> GetChosenCrew() const;
    ScriptRuntime::Ref<RankReward> GetRewardDescriptionForRank(int32_t rank) const;
    // The next streak reward for the active gauntlet's streak plus the offset.
    StreakRewardPreview NextStreakReward(int32_t offset) const;
    // The same for a streak.
    StreakRewardPreview NextStreakRewardAt(int64_t streak) const;
    void DrawStreakReward(const ScriptRuntime::Ref<ItemDisplay>& itemDisplay, const ScriptRuntime::Ref<Text::LumitextUI>& label,
                          int32_t offset) const;
    static void DrawStreakRewardInternal(const ScriptRuntime::Ref<ItemDisplay>& itemDisplay, const ScriptRuntime::Ref<Text::LumitextUI>& label,
                                         int32_t winsToGo, int32_t lootBoxKind);
    // Repeating tiers first, then by ascending threshold; equal tiers keep their order.
    static void SortStreakRewards(ContestRewardArray& tiers);

    static int32_t get_chosenCrewId();
    static void set_chosenCrewId(int32_t id);
};

// One contest's outcome as the server rolled it.
KORVO_DATA_RECORD(CrewContestResults)
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> playerRolls;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> opponentRolls;
    ScriptRuntime::Ref<ScriptRuntime::Array<bool>> playerCrits;
    ScriptRuntime::Ref<ScriptRuntime::Array<bool>> opponentCrits;
    int32_t pointsGained = 0;
    bool outcomeFlag = false; // kept
    int32_t resultNumberA = 0;
    int32_t resultNumberB = 0;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> loot;
    int32_t lootBoxKind = 0;

    // Six rolls and six critical flags on each side.
    bool IsComplete() const;
    // The sums of the first six rolls of each side.
    int64_t PlayerTotal() const;
    int64_t OpponentTotal() const;
    // The greater sum wins; a tie loses.
    bool PlayerWon() const;

    // The contest answer's results with its loot, or null (with an error line) when they are
    // missing or incomplete; a complete one becomes the active gauntlet's lastResults.
    static ScriptRuntime::Ref<CrewContestResults> Receive(const ScriptRuntime::Ref<NetMsgResponse>& response);
};

// The totals the reveal's bars show.
class RollResults final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RollResults, ScriptingObject)
public:
    ScriptRuntime::Ref<CrewContestResults> results;
    int32_t maxTotal = 1; // the greater side's sum of six rolls; 1 when that is 0 or less

    RollResults() = default;
    explicit RollResults(ScriptRuntime::Ref<CrewContestResults> contest) { Take(std::move(contest)); }
    // Keeps the contest's results and their greater sum.
    void Take(ScriptRuntime::Ref<CrewContestResults> contest);
    // p, o, p / maxTotal, o / maxTotal over the first count rolls of each side (at most six);
    // zeros below 1.
    ScriptRuntime::Ref<ScriptRuntime::Array<float>> getVerticalBarSizes(int32_t count) const;
};

void RegisterContestClasses(ScriptRuntime::ImageBuilder& image);
}
