// Snapshots of one crew member and what a Diff reads from two of them.

#include "tests/game/core/player/PlayerTestSupport.h"

#include "game/features/crew/CrewSnapshot.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

class CrewSnapshotTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        crew = New<UnownedCrew>();
        Load(*crew, R"({"id": 4, "level": 9, "rarity": 2, "max_rarity": 3, "xp": 100, "equipment_rank": 2,
            "skills": {"Leadership": {"core": 50, "range_min": 5, "range_max": 10}},
            "ship_battle": {"accuracy": 10, "evasion": 3},
            "equipment_slots": [{"archetype_id": 1, "level": 1}, {"archetype_id": 2, "level": 10}, {"archetype_id": 3, "level": 20},
                                {"archetype_id": 4, "level": 30}],
            "equipment": [[0, 1]]})");
        diff = New<Diff>();
        diff->Take(crew);
        diff->Backup();
    }
    void TearDown() override
    {
        crew = nullptr;
        diff = nullptr;
        PlayerWorld::TearDown();
    }
    // The crew member changes, then the diff takes it.
    void Then(const std::string& json)
    {
        Load(*crew, json);
        diff->Take(crew);
    }

    Ref<UnownedCrew> crew;
    Ref<Diff> diff;
};

TEST_F(CrewSnapshotTest, ASnapshotHoldsPrivateCopiesAndZerosForLackingSkills)
{
    const Ref<Snapshot> snapshot = crew->GenerateSnapshot();
    EXPECT_EQ(snapshot->skills.size(), size_t(SkillUtil::Count()));
    EXPECT_EQ(snapshot->SkillOf(Skill::Leadership)->core, 50);
    EXPECT_NE(snapshot->SkillOf(Skill::Leadership).Get(), crew->GetSkill(Skill::Leadership).Get()) << "a copy";
    const Ref<SkillValue>& research = snapshot->SkillOf(Skill::Research);
    EXPECT_EQ(research->core + research->min + research->max, 0);
    EXPECT_NE(research.Get(), Snapshot::Empty().Get()) << "a copy of the shared zeros";
    EXPECT_EQ(snapshot->equipped, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(New<Snapshot>()->id, -1);

    Then(R"({"skills": {"Research": {"core": 30, "range_min": 2, "range_max": 4}}, "level": 10, "xp": 150})");
    EXPECT_EQ(diff->SkillDiff(Skill::Research), 30) << "a gained skill reports its full core";
    EXPECT_TRUE(diff->HasProficiencyChange(Skill::Research));
    EXPECT_EQ(diff->ProficiencyMaxDiff(Skill::Research), 4);
    EXPECT_FALSE(diff->HasProficiencyChange(Skill::Leadership));
    EXPECT_EQ(diff->NewSkill(Skill::Research)->core, 30);
    EXPECT_TRUE(diff->LeveledUp());
    EXPECT_TRUE(diff->XpChanged());
    EXPECT_FALSE(diff->XpChangedWithNoLevelUp());
    EXPECT_TRUE(diff->SlotUnlocked(crew, 1)) << "level 9 to 10 reaches the slot's 10";
    EXPECT_FALSE(diff->SlotUnlocked(crew, 0)) << "open before";
    EXPECT_FALSE(diff->SlotUnlocked(crew, 2));
}

TEST_F(CrewSnapshotTest, SlotsRanksImmortalityAndTheShipBonus)
{
    Then(R"({"equipment": [[3, 1], [1, 1]], "equipment_rank": 3, "ship_battle": {"accuracy": 25}})");
    EXPECT_EQ(diff->SlotEquipped(), 1) << "the lowest newly filled slot";
    EXPECT_TRUE(diff->EquipmentRankUp());
    EXPECT_EQ(diff->NewRankBoarderIndex(), -1) << "2 to 3 share border 1";
    EXPECT_EQ(diff->ShipAccuracyDiff(), 15);
    EXPECT_EQ(diff->ShipEvasionDiff(), 0);
    EXPECT_FALSE(diff->Immortalized());
    diff->Backup();
    Then(R"({"equipment_rank": 4, "equipment": [[2, 1]], "level": 100, "rarity": 3})");
    EXPECT_EQ(diff->NewRankBoarderIndex(), 2);
    EXPECT_EQ(Diff::RankBoarderIndex(5), 2);
    EXPECT_TRUE(diff->Immortalized());
    EXPECT_EQ(diff->SlotEquipped(), 2);
    EXPECT_TRUE(diff->SameCrew());
    diff->Clear();
    EXPECT_FALSE(diff->SameCrew()) << "right after Clear";
    EXPECT_EQ(diff->SlotEquipped(), -1);
    EXPECT_FALSE(diff->LeveledUp());
    EXPECT_EQ(log->TakeAll(0), 2) << "the two queries without a previous snapshot";
    EXPECT_TRUE(diff->NewSkill(Skill::Leadership));
}
}
}
