// The crew badges over a scripted sequence of responses applied through NetMsg: the first full
// load, an item gained, a rank-up, a fusable copy deleted, a crew member frozen and bought back.
// After every step the total is the sum of the owned, not frozen crew's clamped counts.

#include "tests/game/features/items/ItemsTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace GameTests
{
namespace
{
// Component 61 makes the pilot's slot-0 item 21 (two of it per craft).
constexpr const char* kRecipes = R"("recipe_tree":{"recipes":[{"id":21,"demands":[{"archetype_id":61,"count":2}]}],"version":"v1"})";

std::string Slots(int a, int b, int c, int d, int levelB = 10)
{
    return R"("equipment_slots":[{"archetype_id":)" + std::to_string(a) + R"(,"level":1},{"archetype_id":)" + std::to_string(b) +
           R"(,"level":)" + std::to_string(levelB) + R"(},{"archetype_id":)" + std::to_string(c) + R"(,"level":25},{"archetype_id":)" +
           std::to_string(d) + R"(,"level":30}])";
}

class CrewNotificationTest : public ItemsWorld
{
protected:
    void SetUp() override
    {
        ItemsWorld::SetUp();
        LoadServerConfig(kRecipes);
        manager = CrewNotificationManager::get_instance();
        manager->Changed += ScriptRuntime::Delegate<void()>::From([this] { ++changed; });
    }
    void TearDown() override
    {
        manager = nullptr;
        ItemsWorld::TearDown();
    }
    // The first full load: two copies of the medic (12 and 13) and a pilot with four filled slots
    // below its top rank; one item 22 (the medics' slot 1) and one component 61.
    void LoadFirst()
    {
        Apply(R"({"action":"update","player":{"id":1,"character":{"id":100,"crew":[)"
              R"({"id":12,"symbol":"medic","archetype_id":7,"level":20,"rarity":2,"max_rarity":4,"max_equipment_rank":9,)" +
              Slots(21, 22, 23, 24) +
              R"(},{"id":13,"symbol":"medic","archetype_id":7,"level":12,"rarity":2,"max_rarity":4,"max_equipment_rank":9,)" +
              Slots(21, 22, 23, 24) + R"(,"equipment":[[0,5],[3,9]]},)"
              R"({"id":11,"symbol":"pilot","archetype_id":3,"level":50,"rarity":5,"max_rarity":5,"equipment_rank":3,"max_equipment_rank":9,)" +
              Slots(51, 52, 53, 54, 1) + R"(,"equipment":[[0,1],[1,1],[2,1],[3,1]]}],)"
              R"("items":[{"id":1,"type":2,"archetype_id":22,"quantity":1},{"id":2,"type":3,"archetype_id":61,"quantity":1}]}}})");
        for (const int32_t id : {11, 12, 13})
            Crew(id)->NotificationsChanged += ScriptRuntime::Delegate<void()>::From([this, id] { ++raised[id]; });
    }
    Ref<OwnedCrew> Crew(int32_t id) const { return captain->FindCrew(id); }
    int32_t Count(int32_t id) const { return manager->CrewNotificationCount(Ref<Game::Crew>(Crew(id))); }
    // The invariant: the total is the sum over owned, not frozen crew of their clamped counts.
    void ExpectTheTotalIsTheClampedSum(const char* step)
    {
        int32_t sum = 0;
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            if (const Ref<OwnedCrew> member = (*captain->crew)[i]; member && !member->frozen)
                sum += std::clamp(manager->CrewNotificationCount(Ref<Game::Crew>(member)), 0, 1);
        EXPECT_EQ(manager->totalNotifications, sum) << step;
    }

    Ref<CrewNotificationManager> manager;
    int changed = 0;
    std::map<int32_t, int> raised;
};

TEST_F(CrewNotificationTest, AScriptedSequenceKeepsTheTotalTheClampedSum)
{
    LoadFirst();
    EXPECT_FALSE(manager->performingInitialHydration);
    // Medic 12: fusable, slot 1 held (2). Medic 13: fusable, slot 1 held (2). Pilot: slots full (1).
    EXPECT_EQ(Count(12), 2);
    EXPECT_EQ(Count(13), 2);
    EXPECT_EQ(Count(11), 1);
    EXPECT_EQ(manager->totalNotifications, 3) << "two fusable copies count one each";
    ExpectTheTotalIsTheClampedSum("first load");
    const Demands& medic = manager->GetDemands(Ref<Game::Crew>(Crew(12)));
    EXPECT_EQ(medic.slotStates[1], ItemUse::InInventory);
    EXPECT_EQ(medic.slotStates[0], ItemUse::None) << "one component of the two";
    EXPECT_EQ(manager->ItemUsefulness(22, false), 2);
    EXPECT_EQ(manager->ItemUsefulness(61, true), 1) << "toward medic 12's slot 0";
    EXPECT_EQ(manager->ItemUsefulness(99, true), 0);

    // A second component: medic 12's slot 0 becomes craftable; its count grows, the total does not.
    raised.clear();
    int32_t heldWhenRaised = -1;
    Crew(12)->NotificationsChanged += ScriptRuntime::Delegate<void()>::From([&] { heldWhenRaised = captain->GetItemCount(61); });
    Apply(R"({"action":"update","item":{"id":2,"type":3,"archetype_id":61,"quantity":2}})");
    EXPECT_EQ(heldWhenRaised, 2) << "after the whole response";
    EXPECT_EQ(Count(12), 3);
    EXPECT_EQ(manager->GetDemands(Ref<Game::Crew>(Crew(12))).slotStates[0], ItemUse::Craftable);
    EXPECT_EQ(raised[12], 1);
    EXPECT_EQ(manager->totalNotifications, 3);
    ExpectTheTotalIsTheClampedSum("item gained");

    // The pilot ranks up: four empty slots of items nobody holds; nothing left to do.
    raised.clear();
    Apply(R"({"action":"update","crew":{"id":11,"equipment_rank":4,)" + Slots(71, 72, 73, 74, 1) +
          R"(,"equipment":[[0,0],[1,0],[2,0],[3,0]]}})");
    EXPECT_EQ(Count(11), 0);
    EXPECT_EQ(raised[11], 1);
    EXPECT_EQ(manager->totalNotifications, 2) << "the badge goes off";
    ExpectTheTotalIsTheClampedSum("rank-up");

    // Medic 13 is deleted: medic 12 is fusable no more.
    raised.clear();
    Apply(R"({"action":"delete","character":{"id":100,"crew":[{"id":13}]}})");
    ASSERT_FALSE(Crew(13));
    EXPECT_EQ(manager->GetDemands(Ref<Game::Crew>(Crew(12))).fusable, 0);
    EXPECT_EQ(Count(12), 2);
    EXPECT_GE(raised[12], 1);
    EXPECT_EQ(manager->totalNotifications, 1);
    ExpectTheTotalIsTheClampedSum("copy deleted");

    // Medic 12 goes into buy back, and is bought back.
    Apply(R"({"action":"update","crew":{"id":12,"in_buy_back_state":true}})");
    EXPECT_EQ(manager->totalNotifications, 0);
    ExpectTheTotalIsTheClampedSum("frozen");
    Apply(R"({"action":"update","crew":{"id":12,"in_buy_back_state":false}})");
    EXPECT_EQ(Count(12), 2) << "registered with its demands again";
    EXPECT_EQ(manager->totalNotifications, 1);
    ExpectTheTotalIsTheClampedSum("bought back");
    EXPECT_GT(changed, 0);
    log->ExpectNoUnexpectedErrors();
}

TEST_F(CrewNotificationTest, UnwatchedChangesAndMissingSubscriptionsChangeNothing)
{
    LoadFirst();
    const int32_t total = manager->totalNotifications;
    const std::string before = CrewNotificationManager::DebugInfo();
    raised.clear();
    changed = 0;
    Apply(R"({"action":"update","item":{"id":3,"type":3,"archetype_id":88,"quantity":5}})");
    EXPECT_EQ(changed, 0) << "no slot watches 88";
    EXPECT_EQ(manager->totalNotifications, total);
    manager->RemoveFromWatchlist(4242, Ref<Game::Crew>(Crew(12)), 2);
    EXPECT_TRUE(log->Take(3, "4242"));
    EXPECT_EQ(CrewNotificationManager::DebugInfo(), before);
    EXPECT_NE(before.find("Total: " + std::to_string(total)), std::string::npos);
}

TEST_F(CrewNotificationTest, WithoutAChangedListenerNothingIsRaised)
{
    manager->Changed = nullptr;
    LoadFirst();
    raised.clear();
    Apply(R"({"action":"update","item":{"id":2,"type":3,"archetype_id":61,"quantity":2}})");
    EXPECT_EQ(Count(12), 3) << "the bookkeeping runs";
    EXPECT_EQ(raised[12], 0) << "but the crew's event is not raised";
}
}
}
