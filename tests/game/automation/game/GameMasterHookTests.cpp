// The game adapter's coroutines on fixture panels, one-second frames: the loading waits, the
// error dismissal, the pre-launch steps in order and the four hooks around tests and classes.
#include "tests/Shared/game/automation/GameSideRig.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/game/GameMaster.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Names = std::vector<std::string>;

class GameMasterHookTest : public GameSideRig
{
protected:
    // A sign-in panel registered with the UI manager (its object inactive, so nothing of its road
    // starts), with a start button below it.
    Ref<Game::AutoSignInPanel> SignInPanel()
    {
        const GameObjectRef object = Rect("SignIn");
        object->SetActive(false);
        Ref<Game::AutoSignInPanel> panel = object->AddComponent<Game::AutoSignInPanel>();
        Game::UIMgr::get_Instance()->Register(panel);
        return panel;
    }
    // The click events logged, without their times.
    static Names Clicks()
    {
        Names clicks;
        for (const std::string& entry : EventsStarting("click:"))
            clicks.push_back(entry.substr(0, entry.find('@')));
        return clicks;
    }
};

TEST_F(GameMasterHookTest, TheServerWaitIndicatorFailsTheTestAfter31WaitsAndAHiddenOneEndsTheWait)
{
    pages->loadingServer = Rect("LoadingServer");
    EXPECT_EQ(31, Run(game->WaitForNoLoadingIndicators()));
    ASSERT_EQ(1u, Failures().size());
    EXPECT_NE(std::string::npos, Failures()[0].find("30 seconds"));

    Start(game->WaitForNoLoadingIndicators());
    Seconds(5);
    pages->loadingServer->SetActive(false);
    EXPECT_LE(Finish(), 6);
    EXPECT_EQ(1u, Failures().size());

    pages->loadingServer = nullptr;
    EXPECT_EQ(0, Run(game->WaitForNoLoadingIndicators()));
}

TEST_F(GameMasterHookTest, TheGameLoadingWaitEndsAtOnceWithoutTheSignInPanelAndAfter60SecondsWithOne)
{
    EXPECT_LE(Run(game->WaitForGameLoadingComplete()), 1);
    const Ref<Game::AutoSignInPanel> panel = SignInPanel();
    // 30 pauses of 2 s, then the one frame it yields before it ends.
    EXPECT_EQ(61, Run(game->WaitForGameLoadingComplete()));
    EXPECT_TRUE(Failures().empty());
    panel->loadingComplete = true;
    EXPECT_LE(Run(game->WaitForGameLoadingComplete()), 1);
}

TEST_F(GameMasterHookTest, TryDismissErrorsClosesTheErrorPanelThenTheConfirmationPopup)
{
    pages->errorPanel = PanelButton("ErrorPanel");
    pages->errorClose = PanelButton("ErrorClose");
    pages->popup = PanelButton("Popup");
    pages->popupClose = PanelButton("PopupClose");
    Run(game->TryDismissErrors());
    EXPECT_EQ((Names{"click:ErrorClose", "click:PopupClose"}), Clicks());
}

TEST_F(GameMasterHookTest, PreTestLaunchRunsItsStepsInOrderAndSkipsTheTutorialUnlessTheRunHasItsClass)
{
    Game::AutomationRunState& state = Game::AutomationState();
    state.ErrorPopupDetected = true;
    state.TryContinueAfterError = true;
    state.AutomationMasterScriptActivated = Game::AutomationUtcNow();
    pages->errorClose = PanelButton("ErrorClose");
    const GameObjectRef signIn = SignInPanel()->get_gameObject();
    signIn->SetActive(true);
    Button("Other", signIn);
    Button("StartButton", signIn);
    pages->fastForward = Button("FastForward", canvas);
    pages->specialOfferClose = PanelButton("OfferClose");
    Seconds(2);
    Run(game->PreTestLaunch());
    EXPECT_EQ((Names{"click:ErrorClose", "click:StartButton", "click:FastForward", "click:OfferClose"}), Clicks());
    EXPECT_EQ((Names{"tutorialskip"}), Typed());
    EXPECT_GT(ReravUveruv::DateTimeTicks(state.GameLaunchCompleted), ReravUveruv::DateTimeTicks(state.AutomationMasterScriptActivated));

    Typed().clear();
    state.ErrorPopupDetected = false;
    state.Methods = {{"TutorialTests|Npe_Intro_CanFinish", nullptr}};
    Run(game->PreTestLaunch());
    EXPECT_TRUE(Typed().empty());
}

TEST_F(GameMasterHookTest, TheClassSetUpGrantsTheExperienceOnceToTheFirstClassNotExcluded)
{
    context->ClassName = "AccountProgressionTests";
    Run(game->GlobalSetUpClass());
    EXPECT_TRUE(Typed().empty());
    context->ClassName = "FleetTests";
    Run(game->GlobalSetUpClass());
    Run(game->GlobalSetUpClass());
    EXPECT_EQ((Names{"charxp [99999]"}), Typed());
    EXPECT_TRUE(game->hasGrantedPlayer);
}

TEST_F(GameMasterHookTest, AKeyWithTheMarkerKeepsEveryClassFromTheGrant)
{
    Game::AutomationState().Methods = {{"Fleets|Tutorial_Step", nullptr}};
    context->ClassName = "FleetTests";
    Run(game->GlobalSetUpClass());
    EXPECT_TRUE(Typed().empty());
    EXPECT_FALSE(game->hasGrantedPlayer);
}

TEST_F(GameMasterHookTest, TheTestSetUpClicksTheSystemButtonOnlyWhenItIsShown)
{
    pages->systemButton = PanelButton("System");
    pages->systemButton->get_gameObject()->SetActive(false);
    Run(game->GlobalSetUpTest());
    EXPECT_TRUE(Clicks().empty());
    pages->systemButton->get_gameObject()->SetActive(true);
    Run(game->GlobalSetUpTest());
    EXPECT_EQ((Names{"click:System"}), Clicks());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(GameMasterHookTest, TheTearDownClicksThroughDialoguesThenClosesHudPanelsAndTheClassTearDownYieldsOnce)
{
    pages->missionContent = Rect("MissionContent");
    pages->missionContinue = PanelButton("MissionContinue", pages->missionContent);
    Button("HudCloseButton", canvas);
    // The dialogue closes once its continue was clicked.
    Start(game->GlobalTearDown());
    for (int second = 0; second < 30 && !Finished(); ++second)
    {
        Seconds(1);
        if (!EventsStarting("click:MissionContinue").empty())
            pages->missionContent->SetActive(false);
    }
    EXPECT_TRUE(Finished());
    EXPECT_EQ((Names{"click:MissionContinue", "click:HudCloseButton"}), Clicks());
    EXPECT_LE(Run(game->GlobalTearDownClass()), 1);
}
}
}
