// The wait-for-server overlay on the game UI harness: the delay after a lock, the close at the
// unlock, a hold through unlocks with its expiry, and the bars' lead and colours.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Image.h"

#include <gtest/gtest.h>

namespace GameUITests
{
namespace
{
using namespace Game;
using namespace Game::Screens;
using ReravUveruv::Color32;

constexpr double kOverlayFrame = 0.02;

class LoadingServerTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<ReravUveruv::GameObject> canvas = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        const Ref<ReravUveruv::GameObject> object = NewPanel("Wait", canvas);
        const Ref<ReravUveruv::GameObject> prefabObject = NewPanel("Prefab", object);
        prefab = prefabObject->AddComponent<LoadingServerPrefab>();
        prefab->bars = ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Graphic>>(6);
        for (size_t i = 0; i < 6; ++i)
            (*prefab->bars)[i] = NewPanel("Bar", prefabObject)->AddComponent<ReravUveruv::UI::Image>();
        panel = object->AddComponent<LoadingServerPanel>();
        panel->prefab = prefab;
        RunFrames(1, kOverlayFrame);
    }
    void TearDown() override
    {
        panel = nullptr;
        prefab = nullptr;
        GameUITest::TearDown();
    }
    static void Lock(bool locked) { UIMgr::get_Instance()->set_IsUILocked(locked); }
    // The bar that took the darkest colour.
    int Lead() const
    {
        for (int i = 0; i < 6; ++i)
            if ((*prefab->bars)[size_t(i)]->get_color() == UIColor::Get(10))
                return i;
        return -1;
    }
    Ref<LoadingServerPanel> panel;
    Ref<LoadingServerPrefab> prefab;
};
} // namespace

TEST_F(LoadingServerTest, AShortLockNeverOpensTheOverlayALongOneOpensItAfterAQuarterSecond)
{
    EXPECT_EQ(panel->get_Layer(), 13);
    Lock(true);
    RunFrames(10, kOverlayFrame); // 0.2 s
    Lock(false);
    RunFrames(20, kOverlayFrame);
    EXPECT_FALSE(panel->get_Entered());

    Lock(true);
    RunFrames(12, kOverlayFrame); // 0.24 s
    EXPECT_FALSE(panel->get_Entered());
    RunFrames(1, kOverlayFrame);
    EXPECT_TRUE(panel->get_Entered()) << "open at 0.25 s";
    EXPECT_TRUE(prefab->playing);
    RunFrames(37, kOverlayFrame); // 1 s
    EXPECT_TRUE(panel->get_Entered());
    Lock(false);
    EXPECT_FALSE(panel->get_Entered()) << "closed at the unlock";
    EXPECT_FALSE(prefab->playing);
}

TEST_F(LoadingServerTest, AHoldKeepsTheOverlayThroughUnlocksUntilItIsClosedOrRunsOut)
{
    int expired = 0;
    UIMgr::get_Instance()->GotoPanel<LoadingServerPanel>();
    RunFrames(1, kOverlayFrame);
    ASSERT_TRUE(panel->get_Entered());
    panel->Hold(0.0f, [&] { ++expired; });
    Lock(true);
    RunFrames(20, kOverlayFrame);
    Lock(false);
    RunFrames(100, kOverlayFrame);
    EXPECT_TRUE(panel->get_Entered()) << "held: the unlock leaves it open, with no time limit";
    panel->Close();
    EXPECT_FALSE(panel->get_Held()) << "closing ends the hold";
    EXPECT_EQ(expired, 0);

    // A limited hold runs out once; a later hold replaces it, and a closed one never fires.
    UIMgr::get_Instance()->GotoPanel<LoadingServerPanel>();
    RunFrames(1, kOverlayFrame);
    panel->Hold(1.0f, [&] { ++expired; });
    RunFrames(25, kOverlayFrame); // 0.5 s
    panel->Hold(1.0f, [&] { expired += 10; });
    RunFrames(40, kOverlayFrame); // 1.3 s after the first
    EXPECT_EQ(expired, 0) << "the first hold was replaced";
    EXPECT_TRUE(panel->get_Entered());
    RunFrames(15, kOverlayFrame);
    EXPECT_EQ(expired, 10);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(panel->get_Held());
    UIMgr::get_Instance()->GotoPanel<LoadingServerPanel>();
    RunFrames(1, kOverlayFrame);
    panel->Hold(0.5f, [&] { ++expired; });
    panel->Close();
    RunFrames(50, kOverlayFrame);
    EXPECT_EQ(expired, 10);
    Lock(true);
    RunFrames(20, kOverlayFrame);
    Lock(false);
    EXPECT_FALSE(panel->get_Entered()) << "unheld again: the unlock closes it";
}

TEST_F(LoadingServerTest, WithSixBarsTheLeadRunsThroughZeroToFourInThePalettesColours)
{
    std::vector<int> leads;
    for (int i = 0; i < 7; ++i)
    {
        prefab->Step();
        leads.push_back(Lead());
    }
    EXPECT_EQ(leads, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
    const auto rgb = [](const ReravUveruv::Color& c) {
        const Color32 c32(c);
        return std::vector<int>{c32.r, c32.g, c32.b, c32.a};
    };
    EXPECT_EQ(rgb(UIColor::Get(7)), (std::vector<int>{126, 177, 232, 255}));
    EXPECT_EQ(rgb(UIColor::Get(8)), (std::vector<int>{97, 138, 182, 255}));
    EXPECT_EQ(rgb(UIColor::Get(9)), (std::vector<int>{45, 73, 113, 255}));
    EXPECT_EQ(rgb(UIColor::Get(10)), (std::vector<int>{23, 46, 77, 255}));
    prefab->Step(); // lead 2
    EXPECT_EQ((*prefab->bars)[2]->get_color(), UIColor::Get(10));
    EXPECT_EQ((*prefab->bars)[1]->get_color(), UIColor::Get(9));
    EXPECT_EQ((*prefab->bars)[0]->get_color(), UIColor::Get(8));
    EXPECT_EQ((*prefab->bars)[5]->get_color(), UIColor::Get(7));
}
} // namespace GameUITests
