// The level-up panel built by its screen builder with every reference and with none: the features of
// the new level, the loot order, the flag, the shuttle button and the confirm.
#include "tests/game/features/items/results/ResultsTestSupport.h"

#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/results/LevelUpPanel.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
namespace Texts = Protocol::Results;

class LevelUpPanelTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        SetLanguageText("feature_voyages", "Voyages");
        SetLanguageText(Texts::kLevelUpTitleKey, "Level up!");
        AddFeature("voyages", 10);
        AddFeature("fleets", 12);
        captain->levelUpPending = true;
    }
    void TearDown() override
    {
        panel = nullptr;
        ResultsTest::TearDown();
    }
    // What the container lists: "feature:<symbol>" or "tile:<name>".
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> entries;
        const Ref<ReravUveruv::Transform> container = panel->featureContainer;
        for (int32_t i = 0; i < container->get_childCount(); ++i)
        {
            const Ref<ReravUveruv::GameObject> child = container->GetChild(i)->get_gameObject();
            if (const Ref<LevelRewardItem> feature = child->GetComponent<LevelRewardItem>())
                entries.push_back("feature:" + feature->get_gameFeature()->symbol.ToUTF8());
            else if (const Ref<ItemDisplay> tile = child->GetComponent<ItemDisplay>())
                entries.push_back("tile:" + ReravUveruv::As<Reward>(tile->get_content().Get())->name.ToUTF8());
        }
        return entries;
    }
    Ref<LevelUpPanel> panel;
};

TEST_F(LevelUpPanelTest, FeaturesOfTheLevelThenTheLootInOrder)
{
    panel = Build<LevelUpPanel>(&Screens::BuildLevelUpPanel);
    Ref<Rewards> rewards = ScriptRuntime::New<Rewards>();
    rewards->loot = ListOf({MakeReward(Reward::Type::Crew, "Ensign", 3, 1), MakeCurrency(Currency::Credits, 50),
                            MakeReward(Reward::Type::Equipment, "Visor", 5, 1)});
    LevelUpPanel::Build().LevelRewards(rewards).Show();
    EXPECT_EQ(panel->get_Layer(), 3);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"feature:voyages", "tile:credits", "tile:Visor", "tile:Ensign"}));
    EXPECT_FALSE(captain->levelUpPending) << "the level-up flag is cleared";
    EXPECT_EQ(Text("levelText"), "10");
    EXPECT_EQ(Text("title"), "Level up!");
    const Ref<LevelRewardItem> voyages = panel->featureContainer->GetChild(0)->GetComponent<LevelRewardItem>();
    EXPECT_EQ(TextOf(voyages->nameText->get_gameObject()), "Voyages") << "unlocked now: no level prefix";
    EXPECT_TRUE(voyages->unlockedMarker->get_activeSelf());
    EXPECT_FALSE(voyages->lockedMarker->get_activeSelf());
    EXPECT_FALSE(Active("secondary.button")) << "the shuttles do not unlock now";
}

TEST_F(LevelUpPanelTest, WithoutLootOnlyTheFeatures)
{
    panel = Build<LevelUpPanel>(&Screens::BuildLevelUpPanel);
    LevelUpPanel::Build().LevelRewards(ScriptRuntime::New<Rewards>()).Show();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"feature:voyages"}));
}

TEST_F(LevelUpPanelTest, ALockedFeatureNamesItsLevel)
{
    built = Screens::BuildLevelRewardItem(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    RunFrames(1);
    const Ref<LevelRewardItem> item = built.root->GetComponent<LevelRewardItem>();
    SetLanguageText("feature_fleets", "Fleets");
    item->Set(ConfigFromServer::get_Instance()->featuresUnlock->featureList[1]);
    EXPECT_EQ(Text("name"), std::string("12") + Texts::kLockedFeatureSeparator + "Fleets");
    EXPECT_TRUE(Active("locked"));
    EXPECT_FALSE(Active("unlocked"));
}

TEST_F(LevelUpPanelTest, TheShuttleButtonOnlyWhenTheShuttlesUnlockNow)
{
    AddFeature(Texts::kShuttlesFeature, 10);
    const Ref<ShuttleBayPanel> bay = MakePanel<ShuttleBayPanel>("Bay");
    panel = Build<LevelUpPanel>(&Screens::BuildLevelUpPanel);
    LevelUpPanel::Build().Show();
    ASSERT_TRUE(Active("secondary.button"));
    EXPECT_EQ(panel->secondaryGroup->get_alpha(), 1.0f);
    Click(built.Find("secondary.button"));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(bay->get_Entered()) << "the shuttle bay toggled open";
    EXPECT_EQ(panel->secondaryGroup->get_alpha(), 0.0f);
}

TEST_F(LevelUpPanelTest, ConfirmClosesThenRunsTheAction)
{
    panel = Build<LevelUpPanel>(&Screens::BuildLevelUpPanel);
    LevelUpPanel::Build().Show();
    Click(built.Find("confirm"));
    EXPECT_FALSE(panel->get_Entered()) << "no action: it only closes";
    int confirmed = 0;
    LevelUpPanel::Build().OnConfirm([&] {
        EXPECT_FALSE(panel->get_Entered()) << "closed first";
        ++confirmed;
    }).Show();
    Click(built.Find("confirm"));
    EXPECT_EQ(confirmed, 1);
}

TEST_F(LevelUpPanelTest, ABarePanelOpensAndCloses)
{
    panel = Build<LevelUpPanel>(&Screens::BuildLevelUpPanel, Screens::TileRefs::Bare);
    int confirmed = 0;
    LevelUpPanel::Build().OnConfirm([&] { ++confirmed; }).Show();
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_FALSE(captain->levelUpPending);
    panel->Confirm();
    EXPECT_EQ(confirmed, 1);
}
}
}
