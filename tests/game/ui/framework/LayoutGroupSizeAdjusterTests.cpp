// The layout group size adjuster: overrides per side, the revert, and the one capture of the
// authored values.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/LayoutGroupSizeAdjuster.h"

#include "ReravUveruv.UI/LayoutGroup.h"

#include "Runtime/ScriptApi/RectOffset.h"

#include <gtest/gtest.h>

#include <array>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;

class LayoutGroupSizeAdjusterTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<ReravUveruv::GameObject> go = MakeRect("Row");
        group = go->AddComponent<ReravUveruv::UI::VerticalLayoutGroup>();
        const Ref<ReravUveruv::RectOffset> padding = group->get_padding();
        padding->set_top(10);
        padding->set_bottom(10);
        padding->set_left(10);
        padding->set_right(10);
        group->set_spacing(5);
        adjuster = go->AddComponent<LayoutGroupSizeAdjuster>();
        adjuster->layoutGroup = group;
    }
    void TearDown() override
    {
        group = nullptr;
        adjuster = nullptr;
        GameUITest::TearDown();
    }
    // Top, bottom, left, right.
    std::array<int32_t, 4> Padding() const
    {
        const Ref<ReravUveruv::RectOffset> padding = group->get_padding();
        return {padding->get_top(), padding->get_bottom(), padding->get_left(), padding->get_right()};
    }

    Ref<ReravUveruv::UI::VerticalLayoutGroup> group;
    Ref<LayoutGroupSizeAdjuster> adjuster;
};

TEST_F(LayoutGroupSizeAdjusterTest, OnlyTheOverriddenSidesChangeAndTheRevertRestoresThem)
{
    adjuster->overrideLeft = true;
    adjuster->left = 30;
    adjuster->spacing = 99; // not overridden
    adjuster->DoAdjustment();
    EXPECT_EQ(Padding(), (std::array<int32_t, 4>{10, 10, 30, 10}));
    EXPECT_EQ(group->get_spacing(), 5.0f);
    adjuster->RevertAdjustment();
    EXPECT_EQ(Padding(), (std::array<int32_t, 4>{10, 10, 10, 10}));

    // A flag cleared afterwards undoes that side at the next adjustment.
    adjuster->overrideTop = adjuster->overrideSpacing = true;
    adjuster->top = 2;
    adjuster->DoAdjustment();
    EXPECT_EQ(Padding(), (std::array<int32_t, 4>{2, 10, 30, 10}));
    EXPECT_EQ(group->get_spacing(), 99.0f);
    adjuster->overrideLeft = false;
    adjuster->DoAdjustment();
    EXPECT_EQ(Padding(), (std::array<int32_t, 4>{2, 10, 10, 10}));
}

TEST_F(LayoutGroupSizeAdjusterTest, TheAuthoredValuesAreCapturedOnceAtTheFirstCall)
{
    adjuster->RevertAdjustment();
    ASSERT_TRUE(adjuster->authored);
    EXPECT_EQ(Padding(), (std::array<int32_t, 4>{10, 10, 10, 10})) << "the first revert changes nothing";
    EXPECT_EQ(adjuster->authored->get_spacing(), 5.0f);

    group->get_padding()->set_bottom(40);
    group->set_spacing(12);
    adjuster->DoAdjustment();
    EXPECT_EQ(Padding(), (std::array<int32_t, 4>{10, 10, 10, 10})) << "other code's values are not captured";
    EXPECT_EQ(group->get_spacing(), 5.0f);

    // Without a group nothing is captured or written; a group set later is captured then.
    const Ref<LayoutGroupSizeAdjuster> loose = MakeRect("Loose")->AddComponent<LayoutGroupSizeAdjuster>();
    loose->DoAdjustment();
    loose->RevertAdjustment();
    EXPECT_FALSE(loose->authored);
    group->get_padding()->set_right(3);
    loose->layoutGroup = group;
    loose->RevertAdjustment();
    EXPECT_EQ(loose->authored->get_rightPadding(), 3);
}
} // namespace
} // namespace GameTests
