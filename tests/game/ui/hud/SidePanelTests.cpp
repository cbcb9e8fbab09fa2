// The credits and cinematic bars panels of the UI scenes' builders through the UI manager, with
// the recording space camera, ship and fast-forward button.
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/ShipsPanels.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/SidePanels.h"
#include "game/ui/screens/HudScreens.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class SidePanelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        manager = UIMgr::get_Instance();
    }
    void TearDown() override
    {
        manager = nullptr;
        GameUITest::TearDown();
    }
    Ref<CinematicBarsPanel> Bars()
    {
        const Ref<CinematicBarsPanel> bars = Screens::BuildCinematicBarsPanel(Screens::ScreenStyle()).root->GetComponent<CinematicBarsPanel>();
        RunFrames(2);
        EXPECT_TRUE(bars->fastForwardButton);
        return bars;
    }
    Ref<UIMgr> manager;
};

TEST_F(SidePanelTest, TheCreditsOpenOnLayerNineAndTheirButtonClosesThem)
{
    const Screens::BuiltScreen screen = Screens::BuildCreditsPanel(Screens::ScreenStyle());
    const Ref<CreditsPanel> credits = screen.root->GetComponent<CreditsPanel>();
    RunFrames(2);
    ASSERT_EQ(credits->closeButton->get_gameObject().Get(), screen.Find("Close").Get());
    EXPECT_EQ(credits->get_Layer(), 9);
    ASSERT_EQ(manager->GotoPanel<CreditsPanel>().Get(), credits.Get());
    RunFrames(2);
    EXPECT_TRUE(credits->get_Entered());
    Click(screen.Find("Close"));
    RunFrames(2);
    EXPECT_FALSE(credits->get_Entered());
}

TEST_F(SidePanelTest, TheFastForwardButtonShowsInNormalSpaceOnly)
{
    const Ref<SpaceShip> ship = ReravUveruv::GameObject::New(String("Ship"))->AddComponent<SpaceShip>();
    ship->model = ReravUveruv::GameObject::New(String("Model")); // without a model the ship counts as in warp
    const Ref<CinematicBarsPanel> bars = Bars();
    EXPECT_EQ(bars->get_Layer(), 8);
    struct Case
    {
        bool warp, subspace, shown;
    } const cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases)
    {
        ship->inWarp = c.warp;
        ship->inSubspaceTravel = c.subspace;
        manager->GotoPanel<CinematicBarsPanel>();
        RunFrames(2);
        EXPECT_EQ(bars->fastForwardButton->get_gameObject()->get_activeSelf(), c.shown) << c.warp << c.subspace;
        bars->Close();
        RunFrames(2);
    }
}

TEST_F(SidePanelTest, EnteringLeavesTheCameraItsLookAndLeavingStopsThePulse)
{
    const GameUITests::SpaceCameraRig rig = GameUITests::SpaceCameraRig::Make();
    // The letterbox has no effect: the camera keeps its mask and clear flags (covering the world
    // only switches it off).
    const auto look = [&] { return std::vector<int32_t>{rig.camera->get_cullingMask(), int32_t(rig.camera->get_clearFlags())}; };
    const Ref<CinematicBarsPanel> bars = Bars();
    int stops = 0;
    bars->fastForwardButton->add_OnFastForward(FastForwardButton::FastForwardHandler::From([&stops](bool fast) { stops += fast ? 0 : 1; }));
    RunFrames(1);
    const std::vector<int32_t> before = look();
    manager->GotoPanel<CinematicBarsPanel>();
    RunFrames(60); // past the letterbox's delay: the camera keeps its look
    EXPECT_EQ(look(), before);
    EXPECT_EQ(stops, 0);

    bars->fastForwardButton->Toggle();
    EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), FastForwardButton::kFastScale);
    bars->Close();
    RunFrames(2);
    EXPECT_EQ(look(), before);
    EXPECT_GE(stops, 1);
    EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), 1.0f);

    // Hide and deactivate stop it too.
    stops = 0;
    bars->OnHide();
    bars->OnDeactivate();
    EXPECT_EQ(stops, 2);
}

TEST_F(SidePanelTest, WithoutShipOrCameraTheBarsStillEnterAndLeave)
{
    const Ref<CinematicBarsPanel> bars = Bars();
    bars->fastForwardButton->get_gameObject()->SetActive(false);
    manager->GotoPanel<CinematicBarsPanel>();
    RunFrames(2);
    EXPECT_TRUE(bars->fastForwardButton->get_gameObject()->get_activeSelf());
    bars->Close();
    RunFrames(2);
    EXPECT_FALSE(bars->get_Entered());
}
} // namespace
} // namespace GameTests
