// The self-closing notices: the milestone panel with its timer and dismissal, the single reward
// panel, the multi reward panel's layer and the collectible's flights; each built with every
// reference and with none.
#include "tests/game/features/items/results/ResultsTestSupport.h"

#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/items/results/MilestonePanel.h"
#include "game/features/items/results/SingleRewards.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using ReravUveruv::Vector3;
namespace Texts = Protocol::Results;

class MilestonePanelTest : public ResultsTest,
                           public ::testing::WithParamInterface<Screens::TileRefs>
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        for (int i = 0; i < 4; ++i)
            SetLanguageText(Texts::kMilestoneHeaderKeys[i], ("Header " + std::to_string(i)).c_str());
        panel = Build<MilestonePanel>(&Screens::BuildMilestonePanel, GetParam());
    }
    void TearDown() override
    {
        panel = nullptr;
        ResultsTest::TearDown();
    }
    Ref<MilestonePanel> panel;
};

TEST_P(MilestonePanelTest, DefaultsCloseAfterEightSeconds)
{
    MilestonePanel::Build().Show();
    EXPECT_EQ(panel->get_Layer(), 11);
    ASSERT_TRUE(panel->get_Entered());
    if (GetParam() == Screens::TileRefs::Full)
    {
        EXPECT_EQ(Text("header"), "Header 3");
        EXPECT_EQ(Text("name"), "");
        EXPECT_EQ(Text("message"), "");
    }
    RunFrames(470); // 7.83 s
    EXPECT_TRUE(panel->get_Entered());
    RunFrames(15);
    EXPECT_FALSE(panel->get_Entered());
}

TEST_P(MilestonePanelTest, ASecondNoticeRestartsTheTime)
{
    MilestonePanel::Build().DisplayTime(2.0f).Message(String("first")).Show();
    RunFrames(90); // 1.5 s
    MilestonePanel::Build().DisplayTime(2.0f).Message(String("second")).MilestoneType(0).Show();
    RunFrames(60); // the first notice's time is up here
    EXPECT_TRUE(panel->get_Entered()) << "the first timer does not close the second notice";
    if (GetParam() == Screens::TileRefs::Full)
        EXPECT_EQ(Text("message"), "second");
    RunFrames(65);
    EXPECT_FALSE(panel->get_Entered());
}

TEST_P(MilestonePanelTest, DismissingClosesAtOnceAndNoTimerFiresLater)
{
    MilestonePanel::Build().DisplayTime(1.0f).Show();
    panel->DismissPanel();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(panel->CloseTimerRunning());
    RunFrames(30);
    MilestonePanel::Build().DisplayTime(3.0f).Show(); // a later notice
    RunFrames(90);
    EXPECT_TRUE(panel->get_Entered()) << "the old timer never fires into it";
    if (GetParam() == Screens::TileRefs::Full)
    {
        Click(built.Find("dismiss"));
        EXPECT_FALSE(panel->get_Entered());
    }
}

INSTANTIATE_TEST_SUITE_P(Refs, MilestonePanelTest, ::testing::Values(Screens::TileRefs::Full, Screens::TileRefs::Bare));

class SingleRewardsTest : public ResultsTest
{
};

TEST_F(SingleRewardsTest, ClosesAfterItsTimeAndRunsATiedOuttroOnce)
{
    const Ref<SingleRewardsPanel> panel = Build<SingleRewardsPanel>(&Screens::BuildSingleRewardsPanel);
    EXPECT_EQ(panel->get_Layer(), 8);
    panel->showSeconds = 1.0f;
    panel->Set(MakeReward(Reward::Type::Equipment, "Visor", 2, 1), nullptr);
    EXPECT_EQ(Text("title"), "Visor");
    panel->Open();
    RunFrames(55);
    EXPECT_TRUE(panel->get_Entered());
    RunFrames(10);
    EXPECT_FALSE(panel->get_Entered()) << "closed after showSeconds, nothing run on exit";

    int outtros = 0;
    panel->Set(MakeReward(Reward::Type::Equipment, "Pulser", 2, 1), [&outtros] { ++outtros; });
    panel->Open();
    Click(built.Find("close"));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(outtros, 1);
    RunFrames(70);
    panel->Open();
    panel->Close();
    EXPECT_EQ(outtros, 1) << "the result is forgotten after its outtro";

    const Screens::BuiltScreen bare = Screens::BuildSingleRewardsPanel(Screens::ScreenStyle(), Screens::TileRefs::Bare);
    bare.root->GetComponent<SingleRewardsPanel>()->Set(nullptr, nullptr);
    EXPECT_EQ(Screens::BuildMultiRewardsPanel(Screens::ScreenStyle()).root->GetComponent<MultiRewardsPanel>()->get_Layer(), 6);
}

class CollectibleTest : public ResultsTest
{
protected:
    Ref<CollectibleReward> Make(Screens::TileRefs refs)
    {
        built = Screens::BuildCollectibleReward(Screens::ScreenStyle(), refs, MakeRect("canvas"));
        RunFrames(1);
        return built.root->GetComponent<CollectibleReward>();
    }
};

TEST_F(CollectibleTest, DisplaysThenCollectsOnce)
{
    const Ref<CollectibleReward> reward = Make(Screens::TileRefs::Full);
    const Ref<ReravUveruv::GameObject> target = MakeRect("target");
    target->get_transform()->set_position(reward->get_transform()->get_position() + Vector3(100, 50, 0));
    const Vector3 start = reward->get_transform()->get_position();
    reward->Display(20, 10, target->get_transform());
    RunFrames(60);
    EXPECT_TRUE(reward->Moving());
    RunFrames(62);
    EXPECT_FALSE(reward->Moving()) << "displayed over 2 s";
    EXPECT_EQ(reward->get_transform()->get_position(), start + Vector3(20, 10, 0));
    Click(built.Find("collect"));
    EXPECT_FALSE(reward->PendingTrigger().IsNull());
    RunFrames(10);
    Click(built.Find("collect")); // a second tap starts no second flight
    RunFrames(10);
    EXPECT_TRUE(reward->Moving());
    RunFrames(15);
    EXPECT_FALSE(reward->Moving()) << "collected over 0.5 s from the first tap";
    EXPECT_EQ(reward->get_transform()->get_position(), target->get_transform()->get_position());
    EXPECT_TRUE(reward->PendingTrigger().IsNull()) << "the trigger fired on arrival";
}

TEST_F(CollectibleTest, InPlaceDisplayFiresNothingUntilTappedAndArrived)
{
    const Ref<CollectibleReward> reward = Make(Screens::TileRefs::Bare);
    const Ref<ReravUveruv::GameObject> target = MakeRect("target");
    target->get_transform()->set_position(reward->get_transform()->get_position() + Vector3(0, 40, 0));
    reward->Display(0, 0, target->get_transform());
    RunFrames(200);
    EXPECT_TRUE(reward->PendingTrigger().IsNull());
    EXPECT_FALSE(reward->collected);
    reward->Collect();
    RunFrames(10);
    EXPECT_FALSE(reward->PendingTrigger().IsNull()) << "pending until it arrives";
    RunFrames(30);
    EXPECT_TRUE(reward->PendingTrigger().IsNull());
}
}
}
