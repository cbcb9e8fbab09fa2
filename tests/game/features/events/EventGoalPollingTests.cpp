// The goal progress poller and its goal displays on the UI harness, against the loopback game
// server in virtual time: binding and validity, the poll at once and then after U[min, max]
// seconds, one poll at a time, switching off during a wait, a failed poll retried in silence; the
// displays' bar, target, ticker, next reward and done marker, and the goal-complete popup of the
// first threshold crossed.
#include "tests/game/features/events/EventScreensTestSupport.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/items/ItemDisplay.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/TextWidgets.h"

#include "ReravUveruv.UI/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::Startup;
using ReravUveruv::GameObject;

class EventGoalPollingTest : public EventScreensWorld
{
protected:
    void SetUp() override
    {
        EventScreensWorld::SetUp();
        account->environment->eventPollMinSeconds = 2.0f;
        account->environment->eventPollMaxSeconds = 4.0f;
        goalComplete = MakePanel<EventsGoalCompletePanel>("goalComplete");
        Answer(Path::kRefreshCurrentPhasePath);
        RunFrames(1);
    }
    void TearDown() override
    {
        if (poller)
            poller->set_PollingEnabled(false);
        poller = nullptr;
        goalComplete = nullptr;
        EventScreensWorld::TearDown();
    }
    // A goal display with every reference, under the parent.
    Ref<GoalUI> Display(const char* name, const Ref<GameObject>& parent, bool withNextReward = true)
    {
        const Ref<GoalUI> display = ScriptRuntime::New<GoalUI>();
        display->root = MakeRect(name, parent);
        display->root->AddComponent<ReravUveruv::CanvasGroup>();
        display->pointsTicker = MakeRect("points", display->root)->AddComponent<TextTicker>();
        display->targetText = MakeRect("target", display->root)->AddComponent<ReravUveruv::UI::Text>();
        display->targetText->set_font(LabelFont());
        const Ref<GameObject> bar = MakeRect("bar", display->root);
        display->progressSlider = bar->AddComponent<AnimatedSlider>();
        display->progressSlider->slider = bar->AddComponent<ReravUveruv::UI::Slider>();
        if (withNextReward)
            display->nextRewardDisplay = MakeRect("next", display->root)->AddComponent<ItemDisplay>();
        display->doneObject = MakeRect("done", display->root);
        display->doneObject->SetActive(false);
        return display;
    }
    // A poller inside the host panel with the number of displays.
    Ref<EventGoalProgressPoller> MakePoller(int displays)
    {
        const Ref<GameObject> object = MakeRect("poller", host->get_gameObject());
        poller = object->AddComponent<EventGoalProgressPoller>();
        poller->goalUIs = ScriptRuntime::NewArray<Ref<GoalUI>>(size_t(displays));
        for (int i = 0; i < displays; ++i)
            (*poller->goalUIs)[size_t(i)] = Display(("goal" + std::to_string(i)).c_str(), object);
        return poller;
    }
    static bool RootShown(const Ref<GoalUI>& display)
    {
        const Ref<ReravUveruv::CanvasGroup> group = display->root->GetComponent<ReravUveruv::CanvasGroup>();
        return group->get_alpha() > 0.0f;
    }
    int Polls() const { return CallsTo(Path::kRefreshCurrentPhasePath); }
    bool PopupShown() const { return goalComplete->get_Entered(); }

    Ref<EventGoalProgressPoller> poller;
    Ref<EventsGoalCompletePanel> goalComplete;
};

// [SECTION] Polling

TEST_F(EventGoalPollingTest, ValidityFollowsTheOpenedPhaseAndAnInvalidBindingSendsAndDrawsNothing)
{
    AddPhaseEndingAt(*event, Timestamp::FromOffset(7200));
    SetGoals({Goal(50, {100})});
    MakePoller(1);
    EXPECT_FALSE(poller->Valid()) << "nothing bound";
    poller->set_PollingEnabled(true);

    event->openedPhaseIndex = 1; // the current phase is still phase 0
    poller->Set(event);
    EXPECT_FALSE(poller->Valid());
    EXPECT_FALSE((*poller->goalUIs)[0]->goal) << "the display is not bound";
    EXPECT_EQ((*poller->goalUIs)[0]->pointsTicker->target, 0) << "nor drawn";
    EXPECT_FALSE(poller->get_IsPolling());
    Settle();
    EXPECT_EQ(Polls(), 0);

    event->openedPhaseIndex = 0;
    EXPECT_TRUE(poller->Valid());
    poller->Set(nullptr);
    EXPECT_FALSE(poller->Valid()) << "a binding without event";

    const Ref<GameEvent> phaseless = ScriptRuntime::New<GameEvent>();
    poller->Set(phaseless);
    EXPECT_FALSE(poller->Valid()) << "an event without phases";
    Settle();
    EXPECT_EQ(Polls(), 0);
}

TEST_F(EventGoalPollingTest, OnePollGoesOutAtOnceAndTheNextWaitsBetweenTheEnvironmentsBounds)
{
    SetGoals({Goal(50, {100})});
    MakePoller(1);
    poller->set_PollingEnabled(true);
    Answer(Path::kRefreshCurrentPhasePath, 200, "", true);
    poller->Set(event);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 1; })) << "the first poll goes out at once";
    EXPECT_TRUE(poller->get_IsPolling()) << "in flight";

    // The answer raises the points: the displays animate to them.
    (*event->CurrentPhaseGoals())[0]->victoryPoints = 80;
    server.Release();
    ASSERT_TRUE(AwaitAnswer([&] { return (*poller->goalUIs)[0]->pointsTicker->target == 80; }));
    EXPECT_TRUE(poller->get_IsPolling()) << "the next poll waits";
    Settle();
    EXPECT_EQ(Polls(), 1) << "one poll waits or is in flight, never more";

    Answer(Path::kRefreshCurrentPhasePath);
    Advance(1.9);
    Settle();
    EXPECT_EQ(Polls(), 1) << "not before the minimum";
    Advance(2.2);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 2; })) << "by the maximum";
    Settle();
    EXPECT_EQ(Polls(), 2);
}

TEST_F(EventGoalPollingTest, SwitchingOffDuringAWaitAbandonsItAndSwitchingOnPollsAgain)
{
    SetGoals({Goal(50, {100})});
    MakePoller(1);
    poller->set_PollingEnabled(true);
    poller->Set(event);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 1; }));
    Settle();

    poller->set_PollingEnabled(false);
    EXPECT_FALSE(poller->get_IsPolling());
    Advance(5);
    Settle();
    EXPECT_EQ(Polls(), 1) << "the abandoned wait sends nothing";

    poller->set_PollingEnabled(true);
    EXPECT_TRUE(poller->get_IsPolling());
    poller->set_PollingEnabled(true);
    Advance(4.1);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 2; }));
    Settle();
    EXPECT_EQ(Polls(), 2) << "switching on twice keeps one poll";
}

TEST_F(EventGoalPollingTest, UnbindingDuringAWaitSendsNothingAndARebindingPollsAtOnce)
{
    SetGoals({Goal(50, {100})});
    MakePoller(1);
    poller->set_PollingEnabled(true);
    poller->Set(event);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 1; }));
    Settle();
    poller->Set(nullptr);
    Advance(4.1);
    Settle();
    EXPECT_EQ(Polls(), 1) << "no event, no poll";
    EXPECT_FALSE(poller->get_IsPolling());
    poller->Set(event);
    EXPECT_TRUE(AwaitAnswer([&] { return Polls() == 2; })) << "the binding polls at once again";
}

TEST_F(EventGoalPollingTest, AnAnswerToAnAbandonedPollStartsNoSecondPoll)
{
    SetGoals({Goal(50, {100})});
    MakePoller(1);
    poller->set_PollingEnabled(true);
    Answer(Path::kRefreshCurrentPhasePath, 200, "", true);
    poller->Set(event);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 1; }));
    poller->set_PollingEnabled(false);
    poller->set_PollingEnabled(true); // a new wait while the old poll is in flight
    Answer(Path::kRefreshCurrentPhasePath);
    (*event->CurrentPhaseGoals())[0]->victoryPoints = 70;
    server.Release();
    ASSERT_TRUE(AwaitAnswer([&] { return (*poller->goalUIs)[0]->pointsTicker->target == 70; })) << "its totals are drawn";
    // The new wait's poll is held, so no later wait of its own can start: any further poll would
    // come from a second wait beside it.
    Answer(Path::kRefreshCurrentPhasePath, 200, "", true);
    Advance(4.1);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 2; }));
    Advance(4.1);
    Settle();
    EXPECT_EQ(Polls(), 2) << "only the new wait's poll went out";
    Answer(Path::kRefreshCurrentPhasePath);
    server.Release();
    Settle();
}

TEST_F(EventGoalPollingTest, AFailedPollIsSilentAndTheNextFollowsAfterANewDelay)
{
    SetGoals({Goal(50, {100})});
    MakePoller(1);
    server.Refuse("POST", Path::kRefreshCurrentPhasePath, 500);
    poller->set_PollingEnabled(true);
    poller->Set(event);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 1; }));
    Settle();
    EXPECT_TRUE(poller->get_IsPolling());
    EXPECT_FALSE(ErrorShown()) << "no message to the player";
    EXPECT_FALSE(Locked());
    Advance(1.9);
    Settle();
    EXPECT_EQ(Polls(), 1);
    Advance(2.2);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 2; }));
    server.Refuse("POST", Path::kRefreshCurrentPhasePath, 0);
}

TEST_F(EventGoalPollingTest, ADisabledPollerForgetsItsPollAndAnEnabledOneResumes)
{
    SetGoals({Goal(50, {100})});
    MakePoller(1);
    poller->set_PollingEnabled(true);
    poller->Set(event);
    ASSERT_TRUE(AwaitAnswer([&] { return Polls() == 1; }));
    Settle();
    poller->get_gameObject()->SetActive(false);
    EXPECT_FALSE(poller->get_IsPolling());
    Advance(5);
    Settle();
    EXPECT_EQ(Polls(), 1);
    poller->get_gameObject()->SetActive(true);
    EXPECT_TRUE(poller->get_IsPolling());
    Advance(4.1);
    EXPECT_TRUE(AwaitAnswer([&] { return Polls() == 2; }));
}

TEST_F(EventGoalPollingTest, TheDelayIsDrawnBetweenTheBoundsBothIncluded)
{
    MakePoller(0);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 500; ++i)
    {
        const float wait = poller->NextPhaseGoalProgressTime();
        low = std::min(low, wait);
        high = std::max(high, wait);
    }
    EXPECT_GE(low, 2.0f);
    EXPECT_LE(high, 4.0f);
    EXPECT_LT(low, 2.1f);
    EXPECT_GT(high, 3.9f);
}

// [SECTION] Goal displays

TEST_F(EventGoalPollingTest, DisplaysBeyondTheGoalListHideAndGoalsBeyondTheDisplaysAreLeftOut)
{
    SetGoals({Goal(10, {100}), Goal(20, {100})});
    MakePoller(3);
    poller->Set(event);
    EXPECT_TRUE(RootShown((*poller->goalUIs)[0]));
    EXPECT_TRUE(RootShown((*poller->goalUIs)[1]));
    EXPECT_FALSE(RootShown((*poller->goalUIs)[2]));
    EXPECT_EQ((*poller->goalUIs)[1]->pointsTicker->current, 20);
    EXPECT_FALSE((*poller->goalUIs)[2]->goal);

    poller->set_PollingEnabled(false);
    const Ref<GoalUI> first = (*poller->goalUIs)[0];
    poller->goalUIs = ScriptRuntime::NewArray<Ref<GoalUI>>(1);
    (*poller->goalUIs)[0] = first;
    SetGoals({Goal(10, {100}), Goal(20, {100}), Goal(30, {100})});
    poller->Set(event);
    EXPECT_EQ((*poller->goalUIs)[0]->pointsTicker->current, 10);
    EXPECT_EQ((*poller->goalUIs)[0]->goal.Get(), (*event->CurrentPhaseGoals())[0].Get());
}

TEST_F(EventGoalPollingTest, TheBarTargetAndTickerShowTheNextThresholdAndAnimateOverTheDelayAndFiveSeconds)
{
    SetGoals({Goal(0, {1000, 2000})});
    MakePoller(1);
    RunFrames(1);
    poller->Set(event);
    const Ref<GoalUI> display = (*poller->goalUIs)[0];
    EXPECT_EQ(TextOf(display->targetText->get_gameObject()), "/ 1,000");
    EXPECT_FLOAT_EQ(display->progressSlider->slider->get_value(), 0.0f);
    EXPECT_TRUE(display->nextRewardDisplay->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(display->doneObject->get_activeSelf());

    display->goal->victoryPoints = 500;
    display->UpdateProgress(false, 3.0f);
    EXPECT_FLOAT_EQ(display->pointsTicker->stepInterval, 8.0f / 500.0f) << "the ticker runs 3 + 5 s";
    Advance(7.5);
    EXPECT_LT(display->progressSlider->slider->get_value(), 0.5f);
    Advance(1.0);
    EXPECT_FLOAT_EQ(display->progressSlider->slider->get_value(), 0.5f) << "the bar arrives after 3 + 5 s";

    display->goal->victoryPoints = 1500;
    display->UpdateProgress(true, 0.0f);
    EXPECT_EQ(TextOf(display->targetText->get_gameObject()), "/ 2,000");
    EXPECT_FLOAT_EQ(display->progressSlider->slider->get_value(), 0.75f);
    const Ref<Reward> shown = ReravUveruv::As<Reward>(display->nextRewardDisplay->get_content().Get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, 2500) << "the next threshold's reward";
}

TEST_F(EventGoalPollingTest, EveryThresholdReachedShowsTheDoneMarkerAndHidesTheGoal)
{
    SetGoals({Goal(2500, {1000, 2000})});
    MakePoller(1);
    poller->Set(event);
    const Ref<GoalUI> display = (*poller->goalUIs)[0];
    EXPECT_FALSE(display->nextRewardDisplay->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(display->doneObject->get_activeSelf());
    EXPECT_FALSE(RootShown(display));

    // Without a next-reward display, only a reached non-empty target counts as done.
    const Ref<GoalUI> bare = Display("bare", host->get_gameObject(), false);
    bare->Set(event, Goal(500, {1000}), host);
    bare->UpdateProgress(true, 0);
    EXPECT_FALSE(bare->doneObject->get_activeSelf());
    EXPECT_TRUE(RootShown(bare));
    bare->goal->victoryPoints = 1000;
    bare->UpdateProgress(true, 0);
    EXPECT_TRUE(bare->doneObject->get_activeSelf());
    EXPECT_FALSE(RootShown(bare));
}

TEST_F(EventGoalPollingTest, AnEmptyTrackShowsAFullBar)
{
    for (const std::vector<int64_t>& track : {std::vector<int64_t>{}, std::vector<int64_t>{0}})
    {
        SetGoals({Goal(0, track)});
        MakePoller(1);
        poller->Set(event);
        EXPECT_FLOAT_EQ((*poller->goalUIs)[0]->progressSlider->slider->get_value(), 1.0f) << track.size();
        EXPECT_EQ(TextOf((*poller->goalUIs)[0]->targetText->get_gameObject()), "/ 0");
    }
}

// [SECTION] Goal-complete popup

TEST_F(EventGoalPollingTest, TheFirstThresholdNewlyReachedOpensOnePopupPerUpdate)
{
    struct Case
    {
        const char* name;
        int64_t from, to;
        int64_t shown; // 0: no popup
    } cases[] = {
        {"90 to 150", 90, 150, 100},
        {"90 to 100 exactly", 90, 100, 100},
        {"100 to 150", 100, 150, 0},
        {"90 to 250 crosses both", 90, 250, 100},
        {"150 to 200", 150, 200, 200},
    };
    for (const Case& c : cases)
    {
        goalComplete->Exit();
        const Ref<GoalUI> display = Display(c.name, host->get_gameObject());
        display->Set(event, Goal(c.from, {100, 200}), host);
        display->UpdateProgress(true, 0);
        ASSERT_FALSE(PopupShown()) << c.name << ": the first update after binding";
        display->goal->victoryPoints = c.to;
        display->UpdateProgress(false, 0);
        EXPECT_EQ(PopupShown(), c.shown != 0) << c.name;
        if (c.shown)
        {
            ASSERT_TRUE(goalComplete->thresholdReward) << c.name;
            EXPECT_EQ(goalComplete->thresholdReward->points, c.shown) << c.name;
            EXPECT_EQ(goalComplete->gameEvent.Get(), event.Get()) << c.name;
        }
        EXPECT_EQ(display->lastPoints, c.to) << c.name;
    }
}

TEST_F(EventGoalPollingTest, TheFirstUpdateOpensNoPopupEvenPastSeveralThresholds)
{
    const Ref<GoalUI> display = ScriptRuntime::New<GoalUI>();
    EXPECT_EQ(display->lastPoints, std::numeric_limits<int64_t>::max());
    SetGoals({Goal(450, {100, 200, 300})});
    MakePoller(1);
    poller->Set(event);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ((*poller->goalUIs)[0]->lastPoints, 450);
    poller->Set(event);
    EXPECT_FALSE(PopupShown()) << "a new binding starts unseen again";
}

TEST_F(EventGoalPollingTest, ThePopupClosesBackToTheHostPanel)
{
    UIMgr::get_Instance()->GotoPanel<EventsPanel>();
    RunFrames(1);
    SetGoals({Goal(90, {100})});
    MakePoller(1);
    poller->Set(event);
    (*event->CurrentPhaseGoals())[0]->victoryPoints = 120;
    (*poller->goalUIs)[0]->UpdateProgress(false, 0);
    RunFrames(1);
    ASSERT_TRUE(PopupShown());
    EXPECT_FALSE(host->get_Entered()) << "the popup takes layer 6";
    goalComplete->OnClose();
    RunFrames(1);
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(host->get_Entered()) << "the host comes back through its resumer";
}
}
}
