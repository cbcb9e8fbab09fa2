// The conflict model through the load stream: a conflict of three stages on rows 0 to 2 with links,
// a trait lock, a faction lock and a previous-challenge lock; the lock rules and texts, the grid,
// the per-mastery difficulty and its bounds, relinking and how the quest opens its screens.
#include "tests/game/features/missions/MissionsTestSupport.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/features/crew/CrewRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/missions/ConflictModel.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

// Stage 0: challenge 1 (row 1). Stage 1: 2 (row 0, trait lock "brave") and 3 (row 2, faction 5
// at 100 or a won challenge 1). Stage 2: 4 (row 1, no locks). 1 -> 2, 3; 2 -> 4; 3 -> 4.
constexpr char kConflict[] = R"({"type":"Conflict","id":30,"symbol":"c30","status":1,"intro":{"text":"go","prompt":"ok"},)"
    R"("description":"away","crew_requirement":{"min_rarity":2,"traits":["pilot"]},"suggested_traits":["brave"],)"
    R"("crew":[11,12],"stages":[{"column":0,"text":"a"},{"column":1,"text":"b"},{"column":2,"text":"c"}],"starting_challenge":1,)"
    R"("challenges":[)"
    R"({"id":1,"column":0,"row":1,"skill":"Leadership","difficulty":10,"name":"One","child_ids":[2,3],"difficulty_by_mastery":[10,20,30],)"
    R"("critical_reward":{"threshold":5,"rewards":[{"quantity":2}]}},)"
    R"({"id":2,"column":1,"row":0,"skill":"Research","difficulty":12,"name":"Two","child_ids":[4],"locks":[{"trait":"brave"}],)"
    R"("trait_bonuses":[{"trait":"brave","bonus_by_mastery":[1,2,3]}],"difficulty_by_mastery":[12,22,32]},)"
    R"({"id":3,"column":1,"row":2,"skill":"Defense","difficulty":13,"name":"Three","child_ids":[4],)"
    R"("locks":[{"faction_id":5,"reputation":100},{"previous_challenge_id":1}],"difficulty_by_mastery":[13,23]},)"
    R"({"id":4,"column":2,"row":1,"skill":"Healing","difficulty":14,"name":"Four","difficulty_by_mastery":[14,24,34]}],)"
    R"("aux_flag":true,"star_background":true,"material":"nebula","mastery_levels":[{"id":1,"energy_cost":5}],"cadet":false,"mission_id":9})";

class ConflictModelTest : public CaptainWorld
{
protected:
    void SetUp() override
    {
        CaptainWorld::SetUp();
        quest = New<ConflictQuest>();
        Load(*quest, kConflict);
        SetLanguageText(Protocol::ConflictText::kListSeparatorKey, " or ");
        SetLanguageText(Protocol::ConflictText::kPreviousChallengeLockKey, "win {0} first");
    }
    void TearDown() override
    {
        quest = nullptr;
        CaptainWorld::TearDown();
    }
    static Ref<OwnedCrew> CrewWith(std::initializer_list<const char*> traits)
    {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        crew->traits = New<ScriptRuntime::List<String>>();
        for (const char* trait : traits)
            crew->traits->Add(String(trait));
        return crew;
    }
    void AddFaction(int32_t factionId, int32_t reputation)
    {
        const Ref<Faction> faction = New<Faction>();
        faction->id = factionId;
        faction->reputation = reputation;
        faction->name = String("Guild");
        captain->factions->Add(faction);
    }
    Ref<Challenge> At(int32_t challengeId) const { return quest->FindChallengeById(challengeId); }

    Ref<ConflictQuest> quest;
};

TEST_F(ConflictModelTest, TheConflictReadsItsFieldsAndLinksItsGrid)
{
    EXPECT_EQ(quest->description, String("away"));
    ASSERT_TRUE(quest->crewRequirement);
    EXPECT_EQ(quest->crewRequirement->maxRarity, 5) << "default";
    ASSERT_TRUE(quest->intro);
    EXPECT_EQ(quest->intro->prompt, String("ok"));
    EXPECT_EQ(quest->defaultCrewIds->Count(), 2);
    EXPECT_EQ(quest->stages->Count(), 3);
    EXPECT_EQ(quest->FindStage(2)->text, String("c"));
    EXPECT_FALSE(quest->FindStage(7));
    EXPECT_EQ(quest->get_StartingChallenge().Get(), At(1).Get());
    EXPECT_TRUE(quest->auxiliaryFlag);
    EXPECT_EQ(quest->materialBundle, String("nebula"));
    EXPECT_EQ(quest->missionId, 9);
    EXPECT_EQ(quest->get_GridWidth(), 3);
    EXPECT_EQ(quest->get_GridHeight(), 3);

    EXPECT_EQ(At(1)->children->Count(), 2);
    EXPECT_EQ(At(1)->FindChild(3).Get(), At(3).Get());
    EXPECT_EQ(At(4)->parents.size(), 2u);
    EXPECT_EQ(At(2)->skill, Skill::Research);
    EXPECT_EQ(At(1)->get_CriticalThreshold(), 5);
    EXPECT_EQ(At(1)->criticalReward->GetIconicReward()->quantity, 2);
    EXPECT_EQ(At(2)->traitBonuses->Count(), 1);
    EXPECT_EQ((*At(2)->traitBonuses)[0]->GetTraitBonusForMastery(MasteryLevel(2)), 3);
    EXPECT_EQ((*At(3)->locks)[0]->challenge.Lock().Get(), At(3).Get());

    const Ref<ConflictQuest> empty = New<ConflictQuest>();
    EXPECT_EQ(empty->get_GridWidth(), 0);
    Load(*empty, R"({"type":"Conflict","id":31,"challenges":[{"id":1,"column":0},{"id":2,"column":0}]})");
    EXPECT_EQ(empty->get_GridWidth(), 1);
}

TEST_F(ConflictModelTest, LocksAreAlternativesAndTheirTextListsEveryUnmetOne)
{
    const Ref<OwnedCrew> brave = CrewWith({"brave"});
    const Ref<OwnedCrew> plain = CrewWith({});
    EXPECT_TRUE(At(4)->GetLockDescription(plain).IsNull()) << "no locks: open";
    EXPECT_TRUE(At(2)->GetLockDescription(brave).IsNull());
    EXPECT_FALSE(At(2)->GetLockDescription(plain).IsNull());
    EXPECT_FALSE(At(2)->GetTraitLockDescription(plain).IsNull());

    // The faction the captain lacks never locks: challenge 3 is open by its first lock.
    EXPECT_TRUE(At(3)->GetLockDescription(plain).IsNull());
    EXPECT_FALSE(At(3)->GetFactionLock());
    AddFaction(5, 40);
    EXPECT_EQ(At(3)->GetFactionLockDescription(), String("Guild"));
    EXPECT_EQ(At(3)->GetFailureLockDescription(), String("One"));
    EXPECT_EQ(At(3)->GetLockDescription(plain), String("Guild or win One first")) << "both unmet, joined";
    EXPECT_FALSE(At(3)->UnlockedWithSuccessAtNode(1)) << "still locked by challenge 1";

    // A won challenge 1 of this conflict opens it by the second lock.
    captain->conflictProgress = New<ConflictProgress>();
    Load(*captain->conflictProgress, R"({"id":30,"status":1,"results":[{"id":1,"crew":5,"success":true}]})");
    log->TakeAll(0);
    EXPECT_TRUE(At(3)->GetLockDescription(plain).IsNull());
    EXPECT_TRUE(At(3)->UnlockedWithSuccessAtNode(1));
    EXPECT_FALSE(At(3)->UnlockedWithSuccessAtNode(2));
    // Another conflict's results are not this one's.
    captain->conflictProgress->id = 31;
    EXPECT_FALSE(quest->FindResultById(1));
    EXPECT_EQ(At(3)->GetFailureLockDescription(), String("One"));
}

TEST_F(ConflictModelTest, ALockWithoutThePreviousKeyNeverLocksByItAndNoFactionIsMinusOne)
{
    const Ref<Lock> lock = New<Lock>();
    Load(*lock, R"({"trait":"brave"})");
    EXPECT_EQ(lock->factionId, -1);
    EXPECT_EQ(lock->previousChallengeId, 0);
    EXPECT_FALSE(lock->hasPreviousChallenge);
    EXPECT_FALSE(lock->LockedByPreviousNode());
    EXPECT_FALSE(lock->get_Faction());
    Load(*lock, R"({"previous_challenge_id":0})");
    EXPECT_TRUE(lock->hasPreviousChallenge);
}

TEST_F(ConflictModelTest, TheMasteryDifficultyIsBoundedAndFallsBackToTheFlatOne)
{
    EXPECT_EQ(quest->GetTotalDifficulty(*At(1), MasteryLevel(2)), 30);
    EXPECT_EQ(quest->GetTotalDifficulty(*At(1), MasteryLevel(3)), 10);
    EXPECT_TRUE(log->Take(0, "no difficulty for mastery level 3"));
    EXPECT_EQ(quest->GetTotalDifficulty(*At(1), MasteryLevel(-1)), 10);
    EXPECT_TRUE(log->Take(0, "mastery level -1"));
    EXPECT_EQ(quest->GetTotalDifficulty(*At(3), MasteryLevel(0)), 13) << "a list shorter than 3";
    EXPECT_TRUE(log->Take(0, "challenge 3"));
    EXPECT_EQ((*At(2)->traitBonuses)[0]->GetTraitBonusForMastery(MasteryLevel(5)), 0);
    EXPECT_TRUE(log->Take(0, "no mastery level 5"));
}

TEST_F(ConflictModelTest, RelinkingKeepsSingleLinksAndAMissingChildKeepsTheEarlierLinks)
{
    for (int i = 0; i < 10; ++i)
        Load(*quest, kConflict);
    EXPECT_EQ(At(4)->parents.size(), 2u);
    EXPECT_EQ(At(2)->parents.size(), 1u);
    EXPECT_EQ(At(1)->children->Count(), 2);

    const Ref<ConflictQuest> broken = New<ConflictQuest>();
    Load(*broken, R"({"type":"Conflict","id":32,"challenges":[{"id":1,"child_ids":[2,99,3]},{"id":2},{"id":3}]})");
    EXPECT_TRUE(log->Take(0, "links to challenge 99"));
    EXPECT_EQ(broken->FindChallengeById(1)->children->Count(), 1);
    EXPECT_EQ(broken->FindChallengeById(2)->parents.size(), 1u);
    EXPECT_EQ(broken->FindChallengeById(3)->parents.size(), 0u);

    // A link that closes a cycle (to itself, or back up the graph) is dropped, so the challenges
    // do not hold each other alive; the links before it stay.
    const Ref<ConflictQuest> cyclic = New<ConflictQuest>();
    Load(*cyclic, R"({"type":"Conflict","id":33,"challenges":[{"id":1,"child_ids":[1,2]},{"id":2,"child_ids":[3]},{"id":3,"child_ids":[1]}]})");
    EXPECT_TRUE(log->Take(0, "challenge 1 links back to challenge 1"));
    EXPECT_TRUE(log->Take(0, "challenge 3 links back to challenge 1"));
    EXPECT_EQ(cyclic->FindChallengeById(1)->children->Count(), 1);
    EXPECT_EQ(cyclic->FindChallengeById(3)->children->Count(), 0);
    EXPECT_EQ(cyclic->FindChallengeById(1)->parents.size(), 0u);
}

TEST_F(ConflictModelTest, PickCrewTheRequirementAndTheIconicRewardFallbacks)
{
    EXPECT_FALSE(At(1)->PickCrew({}));
    EXPECT_TRUE(log->Take(0, "no crew to pick from"));
    const Ref<OwnedCrew> first = CrewWith({"pilot"});
    const Ref<OwnedCrew> second = CrewWith({});
    EXPECT_EQ(At(1)->PickCrew({first, second}).Get(), first.Get()) << "a tie keeps the earlier";

    const Ref<CrewRequirement> open = New<CrewRequirement>();
    for (int32_t rarity = 0; rarity <= 6; ++rarity)
    {
        second->maxRarity = rarity;
        EXPECT_EQ(open->MeetsRequirements(second), rarity <= 5) << rarity;
    }
    EXPECT_FALSE(open->MeetsRequirements(nullptr));
    first->maxRarity = second->maxRarity = 3;
    EXPECT_FALSE(quest->crewRequirement->MeetsRequirements(second)) << "lacks the pilot trait";
    EXPECT_TRUE(quest->crewRequirement->MeetsRequirements(first));
    first->maxRarity = 1;
    EXPECT_FALSE(quest->crewRequirement->MeetsRequirements(first)) << "below the minimum";

    const Ref<CriticalReward> reward = New<CriticalReward>();
    EXPECT_FALSE(reward->GetIconicReward());
    Load(*reward, R"({"rewards":[{"quantity":1}],"iconic_rewards":[{"quantity":9}]})");
    EXPECT_EQ(reward->GetIconicReward()->quantity, 9);
}

TEST_F(ConflictModelTest, OpeningFollowsTheRunningConflictsStatus)
{
    struct Case
    {
        int32_t questId, status;
        const char* opened;
    };
    // Both screens are followed on the UI harness; here neither is registered, and only the
    // conflict screen says so.
    const Case cases[] = {{30, 1, "no conflict screen is registered"}, {30, 3, "no conflict screen is registered"}, {30, 0, nullptr}, {30, 4, nullptr}, {31, 1, nullptr}};
    for (const Case& c : cases)
    {
        captain->conflictProgress = New<ConflictProgress>();
        captain->conflictProgress->id = c.questId;
        captain->conflictProgress->status = c.status;
        log->TakeAll(0);
        EXPECT_TRUE(quest->OpenUI(MasteryLevel(1)));
        if (c.opened)
            EXPECT_TRUE(log->Take(int(ReravUveruv::LogType::Warning), c.opened)) << c.status;
        else
            EXPECT_FALSE(log->Take(int(ReravUveruv::LogType::Warning), "no conflict screen is registered")) << c.status;
    }
    quest->status = Quest::kCompleted;
    EXPECT_FALSE(quest->OpenUI(MasteryLevel(0)));
}
}
}
