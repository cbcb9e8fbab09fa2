// The reward rows and the tally: stacking, the left-out influence, the tiles' timing, hidden
// amounts, badges, and the tally's three totals; the row built with every reference and with none.
#include "tests/game/features/items/results/ResultsTestSupport.h"

#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/util/UIColor.h"
#include "game/features/items/results/RewardRows.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using ReravUveruv::Vector3;

class RewardRowsTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        built = Screens::BuildRewardRow(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
        row = built.root->GetComponent<RewardScrollView>();
        RunFrames(1);
    }
    void TearDown() override
    {
        row = nullptr;
        Tween::RecordStarted(false);
        ResultsTest::TearDown();
    }
    std::vector<Ref<ItemDisplay>> Fill(const std::vector<Ref<Reward>>& rewards, bool animate, bool hide)
    {
        return RewardRows::Set(*row, &rewards, animate, hide);
    }

    Ref<RewardScrollView> row;
};

TEST_F(RewardRowsTest, EqualStackableRewardsShareOneTile)
{
    const auto tiles = Fill({MakeReward(Reward::Type::Equipment, "Visor", 2, 10), MakeReward(Reward::Type::Equipment, "Visor", 2, 5)}, false, false);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0]->get_amount(), 15);
    EXPECT_EQ(row->content->get_childCount(), 1);
}

TEST_F(RewardRowsTest, InfluenceIsLeftOutWithoutTakingASlot)
{
    const Ref<Reward> influence = MakeReward(Reward::Type::Influence, "Faction", 1, 3, 50);
    Tween::RecordStarted(true);
    Tween::TakeStarted();
    const auto tiles = Fill({MakeCurrency(Currency::Credits, 100), influence, MakeCurrency(Currency::Merits, 40)}, true, false);
    ASSERT_EQ(tiles.size(), 2u) << "two tiles, no influence tile";
    std::vector<float> countUps, entrances;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
    {
        if (const auto scale = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(tween))
            entrances.push_back(scale->Delay());
        else if (tween->TargetId() == tiles[0]->GetInstanceID() || tween->TargetId() == tiles[1]->GetInstanceID())
            countUps.push_back(tween->Delay());
    }
    ASSERT_EQ(countUps.size(), 2u);
    ASSERT_EQ(entrances.size(), 2u);
    EXPECT_FLOAT_EQ(countUps[0], 0.5f);
    EXPECT_FLOAT_EQ(countUps[1], 0.33f * 1 + 0.5f) << "the second currency counts with c = 1";
    EXPECT_FLOAT_EQ(entrances[1] - entrances[0], 0.33f);
    RunFrames(90);
    EXPECT_EQ(tiles[0]->get_amount() + tiles[1]->get_amount(), 140) << "both counted up";
}

TEST_F(RewardRowsTest, HiddenAmounts)
{
    const auto hidden = Fill({MakeReward(Reward::Type::Equipment, "Visor", 2, 4), MakeCurrency(Currency::Credits, 250)}, false, true);
    ASSERT_EQ(hidden.size(), 2u);
    for (const Ref<ItemDisplay>& tile : hidden)
    {
        const Ref<Reward> reward = ReravUveruv::As<Reward>(tile->get_content().Get());
        ASSERT_TRUE(reward);
        if (reward->type == Reward::Type::Currency)
            EXPECT_EQ(tile->get_amount(), 250) << "an unanimated currency shows its real amount";
        else
            EXPECT_EQ(tile->get_amount(), 0) << "a hidden non-currency shows 0";
    }
}

TEST_F(RewardRowsTest, AClaimedUnstackableRewardGetsNoBadge)
{
    const Ref<Reward> claimed = MakeReward(Reward::Type::Equipment, "Visor", 2, 1);
    claimed->itemType = ItemType::Equipment;
    claimed->claimed = claimed->unstackable = true;
    const Ref<Reward> open = MakeReward(Reward::Type::Equipment, "Pulser", 2, 1, 8);
    open->itemType = ItemType::Equipment;
    const auto tiles = Fill({claimed, open}, false, false);
    ASSERT_EQ(tiles.size(), 2u);
    for (const Ref<ItemDisplay>& tile : tiles)
    {
        const bool isClaimed = tile->get_content().Get() == claimed.Get();
        // The prefab's badges stand on; a badge set for the reward follows its usefulness (none here).
        EXPECT_EQ(tile->neededBadge->get_activeSelf(), isClaimed) << (isClaimed ? "claimed" : "open");
    }
}

TEST_F(RewardRowsTest, AFuelTankListsEachComponentWithTheQuantityInTheTank)
{
    Fill({MakeCurrency(Currency::Credits, 1)}, false, false);
    const auto item = [](const char* name, int32_t owned) {
        const Ref<Item> made = ScriptRuntime::New<Item>();
        made->name = String(name);
        made->quantity = owned;
        return FuelComponentDisplay::Make(made, owned);
    };
    const Ref<FuelComponentDisplay> visor = item("Visor", 4), coil = item("Coil", 9);
    visor->IncreaseFuelTankQuantity(3);
    coil->IncreaseFuelTankQuantity(2);
    const auto tank = ScriptRuntime::New<ScriptRuntime::List<Ref<FuelComponentDisplay>>>();
    tank->Add(visor);
    tank->Add(coil);
    row->SetForFuelTank(tank, 0);
    ASSERT_EQ(row->content->get_childCount(), 2) << "the earlier tile is gone";
    const std::pair<Ref<FuelComponentDisplay>, int32_t> expected[] = {{visor, 3}, {coil, 2}};
    for (int32_t i = 0; i < 2; ++i)
    {
        const Ref<ItemDisplay> tile = row->content->GetChild(i)->GetComponent<ItemDisplay>();
        EXPECT_EQ(tile->get_content().Get(), expected[i].first->get_Item().Get());
        EXPECT_EQ(tile->get_amount(), expected[i].second) << "the quantity placed, not the owned one";
        EXPECT_EQ(tile->quantityLabel->get_color(), UIColor::Get(0));
    }
}

TEST_F(RewardRowsTest, NullListsAndBareRowsShowNothing)
{
    Fill({MakeCurrency(Currency::Credits, 1)}, false, false);
    EXPECT_EQ(RewardRows::Set(*row, nullptr, true, false).size(), 0u);
    EXPECT_EQ(row->content->get_childCount(), 0) << "the old tiles are gone";
    const Screens::BuiltScreen bare = Screens::BuildRewardRow(Screens::ScreenStyle(), Screens::TileRefs::Bare, MakeRect("bare"));
    const Ref<RewardScrollView> bareRow = bare.root->GetComponent<RewardScrollView>();
    const std::vector<Ref<Reward>> rewards{MakeCurrency(Currency::Credits, 1)};
    EXPECT_EQ(RewardRows::Set(*bareRow, &rewards, true, false).size(), 0u);
}

TEST_F(RewardRowsTest, UnknownKindsAndEmptyNamesShowAnEmptyTile)
{
    const Ref<Reward> odd = MakeReward(Reward::Type(42), "Odd", 1, 1);
    odd->name = String();
    odd->icon = nullptr;
    EXPECT_EQ(Fill({odd}, true, false).size(), 1u);
}

TEST_F(RewardRowsTest, ThePopupsRowFillsItself)
{
    RewardRows::Install();
    row->Set(ListOf({MakeCurrency(Currency::Credits, 3), MakeReward(Reward::Type::Crew, "Ensign", 2, 1)}), false, 0);
    EXPECT_EQ(row->content->get_childCount(), 2);
}

TEST_F(RewardRowsTest, ManyRewardsLayOut)
{
    std::vector<Ref<Reward>> rewards;
    for (int i = 0; i < 300; ++i)
        rewards.push_back(MakeReward(Reward::Type::Equipment, "Part", 1 + i % 5, 1, 1000 + i));
    EXPECT_EQ(Fill(rewards, true, false).size(), 300u);
    RunFrames(5);
}

class RewardsTallyTest : public ResultsTest
{
};

TEST_F(RewardsTallyTest, SumsItemsCreditsAndCrewExperience)
{
    built = Screens::BuildRewardsTally(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<RewardsTally> tally = built.root->GetComponent<RewardsTally>();
    RunFrames(1);
    Ref<Rewards> rewards = ScriptRuntime::New<Rewards>();
    rewards->loot = ListOf({MakeReward(Reward::Type::Equipment, "Visor", 2, 3), MakeReward(Reward::Type::Equipment, "Pulser", 2, 2, 8),
                            MakeCurrency(Currency::Credits, 120), MakeCurrency(Currency::Veltrium, 9), MakeReward(Reward::Type::Crew, "Ensign", 2, 1)});
    rewards->crewXp = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewXPReward>>>();
    for (int32_t xp : {40, 60})
    {
        Ref<CrewXPReward> entry = ScriptRuntime::New<CrewXPReward>();
        entry->xp = xp;
        rewards->crewXp->Add(entry);
    }
    tally->SetRewards(rewards);
    EXPECT_EQ(Text("currency"), "120");
    EXPECT_EQ(Text("items"), "5");
    EXPECT_EQ(Text("crewXp"), "100");

    rewards->loot = ListOf({MakeCurrency(Currency::Veltrium, 50)});
    rewards->crewXp = nullptr;
    tally->SetRewards(rewards);
    EXPECT_EQ(Text("currency"), "0") << "currency 1 alone totals 0";
    tally->Reset();
    EXPECT_EQ(Text("items"), "0");

    const Screens::BuiltScreen bare = Screens::BuildRewardsTally(Screens::ScreenStyle(), Screens::TileRefs::Bare, MakeRect("bare"));
    bare.root->GetComponent<RewardsTally>()->SetRewards(rewards);
}
}
}
