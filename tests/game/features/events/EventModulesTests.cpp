// The events panel's modules and the expedition panel on the UI harness, against the loopback game
// server: only valid modules show, every module is cleaned up; the communal goal binds its poller
// and polls; featured rewards by index; the expedition's rows in order, rebuilt without duplicates,
// and the active row's vote and attempt timer; the expedition panel's paid attempt at the phase
// captured when it opened.
#include "tests/game/features/events/EventScreensTestSupport.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventModules.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/StoreTypes.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::Startup;
namespace Keys = Protocol::EventScreen;
using ReravUveruv::GameObject;
using UIText = ReravUveruv::UI::Text;

class EventModulesTest : public EventScreensWorld
{
protected:
    void SetUp() override
    {
        EventScreensWorld::SetUp();
        account->environment->eventPollMinSeconds = 2.0f;
        account->environment->eventPollMaxSeconds = 4.0f;
        SetLanguageText(Keys::kExpeditionPhaseKey, "Phase {0}");
        SetLanguageText(Keys::kExpeditionAttemptKey, "Attempt ends");
        Answer(Path::kRefreshCurrentPhasePath);
    }
    Ref<FeaturedCrewEventModule> Featured(int32_t index)
    {
        const Ref<GameObject> object = MakeRect(("featured" + std::to_string(index)).c_str());
        const Ref<FeaturedCrewEventModule> module = object->AddComponent<FeaturedCrewEventModule>();
        module->featuredIndex = index;
        module->rewardName = Label("name", object);
        module->rewardImage = MakeRect("image", object)->AddComponent<WebSprite>();
        return module;
    }
    // An expedition module with its three row prefabs.
    Ref<ExpeditionEventModule> Expedition()
    {
        const Ref<GameObject> object = MakeRect("expedition");
        const Ref<ExpeditionEventModule> module = object->AddComponent<ExpeditionEventModule>();
        module->phaseContainer = MakeRect("rows", object)->get_transform();
        const Ref<GameObject> prefabs = MakeRect("prefabs");
        prefabs->SetActive(false);
        module->completedPhasePrefab = MakeRect("completed", prefabs);
        const Ref<CompletedPhaseDisplay> completed = module->completedPhasePrefab->AddComponent<CompletedPhaseDisplay>();
        completed->titleText = Label("title", module->completedPhasePrefab);
        completed->headingText = Label("heading", module->completedPhasePrefab);
        module->activePhasePrefab = MakeRect("active", prefabs);
        const Ref<ActivePhaseDisplay> active = module->activePhasePrefab->AddComponent<ActivePhaseDisplay>();
        active->titleText = Label("title", module->activePhasePrefab);
        active->timerText = Label("timer", module->activePhasePrefab);
        active->votedRoot = MakeRect("voted", module->activePhasePrefab);
        active->votePrompt = MakeRect("prompt", module->activePhasePrefab);
        active->voteText = Label("vote", active->votedRoot);
        module->futurePhasePrefab = MakeRect("future", prefabs);
        module->futurePhasePrefab->AddComponent<FuturePhaseDisplay>()->numberText = Label("number", module->futurePhasePrefab);
        return module;
    }
    Ref<ExpeditionContent> ExpeditionContentOf(int completed, int future)
    {
        const Ref<ExpeditionContent> content = ScriptRuntime::New<ExpeditionContent>();
        content->phaseText = String("Into the rift");
        content->completedPhases = ScriptRuntime::NewArray<Ref<CompletedExpeditionPhase>>(size_t(completed));
        for (int i = 0; i < completed; ++i)
        {
            (*content->completedPhases)[size_t(i)] = ScriptRuntime::New<CompletedExpeditionPhase>();
            (*content->completedPhases)[size_t(i)]->phaseIndex = i;
            (*content->completedPhases)[size_t(i)]->heading = String("done " + std::to_string(i));
        }
        content->futurePhases = ScriptRuntime::NewArray<Ref<FutureExpeditionPhase>>(size_t(future));
        for (int i = 0; i < future; ++i)
        {
            (*content->futurePhases)[size_t(i)] = ScriptRuntime::New<FutureExpeditionPhase>();
            (*content->futurePhases)[size_t(i)]->phaseIndex = completed + 1 + i;
        }
        content->SetParent(event);
        event->content = content;
        return content;
    }
    static std::vector<std::string> RowKinds(const Ref<ExpeditionEventModule>& module)
    {
        std::vector<std::string> kinds;
        const Ref<ReravUveruv::Transform> rows = module->phaseContainer;
        for (int32_t i = 0; i < rows->get_childCount(); ++i)
        {
            const Ref<GameObject> row = rows->GetChild(i)->get_gameObject();
            kinds.push_back(row->GetComponent<CompletedPhaseDisplay>() ? "completed"
                            : row->GetComponent<ActivePhaseDisplay>() ? "active"
                                                                      : "future");
        }
        return kinds;
    }
};

TEST_F(EventModulesTest, FeaturedRewardsShowByIndexAndThePanelCleansUpEveryModule)
{
    const Ref<EventsPanel> panel = host;
    panel->modules = ScriptRuntime::NewArray<Ref<EventModule>>(3);
    for (int32_t i = 0; i < 3; ++i)
        (*panel->modules)[size_t(i)] = Featured(i);
    RunFrames(1);
    const Ref<Reward> first = MakeReward(1, Reward::Type::Crew, "Vale"), second = MakeReward(2, Reward::Type::Ship, "Cutter");
    first->icon = ImageRef::New(String("icons/vale"));
    second->icon = ImageRef::New(String("icons/cutter"));
    event->featuredRewards = Rewards({first, second});
    EventsPanel::Open(event);
    RunFrames(1);
    const auto module = [&](size_t i) { return Ref<FeaturedCrewEventModule>(ReravUveruv::As<FeaturedCrewEventModule>((*panel->modules)[i].Get())); };
    EXPECT_TRUE(module(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(module(0)->rewardName->get_text().ToUTF8(), "Vale");
    EXPECT_TRUE(module(1)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(module(1)->rewardName->get_text().ToUTF8(), "Cutter");
    EXPECT_EQ(module(1)->rewardImage->get_ImageRef().Get(), second->icon.Get());
    EXPECT_FALSE(module(2)->get_gameObject()->get_activeSelf()) << "no third featured reward";

    module(2)->rewardImage->set_ImageRef(first->icon);
    panel->Close();
    RunFrames(1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(module(i)->rewardImage->get_ImageRef()) << "cleaned up, valid or not: " << i;

    event->featuredRewards = nullptr;
    EXPECT_FALSE(module(0)->ValidFor(event));
    module(0)->featuredIndex = -1;
    event->featuredRewards = Rewards({first});
    EXPECT_FALSE(module(0)->ValidFor(event)) << "a negative index";
}

TEST_F(EventModulesTest, TheCommunalModuleShowsForOneGoalWithoutFactionAndPollsIt)
{
    const Ref<GameObject> object = MakeRect("communal");
    const Ref<CommunalRewardEventModule> module = object->AddComponent<CommunalRewardEventModule>();
    module->goalPoller = object->AddComponent<EventGoalProgressPoller>();
    RunFrames(1);

    Ref<PhaseGoal> faction1 = Goal(10, {100}), faction2 = Goal(10, {100});
    faction1->factionId = 1;
    faction2->factionId = 2;
    SetGoals({faction1, faction2});
    module->SetUp(event);
    EXPECT_FALSE(object->get_activeSelf()) << "two faction goals";
    SetGoals({Goal(10, {})});
    module->SetUp(event);
    EXPECT_FALSE(object->get_activeSelf()) << "an empty track";
    EXPECT_FALSE(module->ValidFor(ScriptRuntime::New<GameEvent>())) << "no phase";

    SetGoals({Goal(10, {100, 200})});
    module->SetUp(event);
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_TRUE(module->goalPoller->get_PollingEnabled());
    for (int second = 0; second < 6 && CallsTo(Path::kRefreshCurrentPhasePath) == 0; ++second)
    {
        Advance(1.0);
        Settle(5);
    }
    ASSERT_TRUE(AwaitAnswer([&] { return CallsTo(Path::kRefreshCurrentPhasePath) == 1; })) << "the poller binds and polls";

    module->Cleanup();
    EXPECT_FALSE(module->goalPoller->get_PollingEnabled());
    for (int second = 0; second < 6; ++second)
        Advance(1.0);
    Settle();
    EXPECT_EQ(CallsTo(Path::kRefreshCurrentPhasePath), 1) << "no polls after the cleanup";
}

TEST_F(EventModulesTest, ExpeditionRowsRunCompletedActiveFutureWithoutDuplicates)
{
    const Ref<ExpeditionEventModule> module = Expedition();
    RunFrames(1);
    ExpeditionContentOf(2, 1);
    event->phases = nullptr;
    AddPhaseEndingAt(*event, Timestamp::FromOffset(-20));
    AddPhaseEndingAt(*event, Timestamp::FromOffset(-10));
    AddPhaseEndingAt(*event, Timestamp::FromOffset(600));
    AddPhaseEndingAt(*event, Timestamp::FromOffset(1200));
    event->openedPhaseIndex = 2;
    for (int entry = 0; entry < 2; ++entry)
    {
        module->SetUp(event);
        RunFrames(1);
        EXPECT_TRUE(module->get_gameObject()->get_activeSelf());
        EXPECT_EQ(RowKinds(module), (std::vector<std::string>{"completed", "completed", "active", "future"})) << "entry " << entry;
    }
    const Ref<ReravUveruv::Transform> rows = module->phaseContainer;
    EXPECT_EQ(rows->GetChild(1)->get_gameObject()->GetComponent<CompletedPhaseDisplay>()->titleText->get_text().ToUTF8(), "Phase 2");
    EXPECT_EQ(rows->GetChild(2)->get_gameObject()->GetComponent<ActivePhaseDisplay>()->titleText->get_text().ToUTF8(), "Phase 3");
    EXPECT_EQ(rows->GetChild(3)->get_gameObject()->GetComponent<FuturePhaseDisplay>()->numberText->get_text().ToUTF8(), "4");

    module->Cleanup();
    RunFrames(1);
    EXPECT_EQ(rows->get_childCount(), 0);

    SetOnlyPhaseEnd(*event, Timestamp::FromOffset(600));
    module->SetUp(event);
    EXPECT_FALSE(module->get_gameObject()->get_activeSelf()) << "a single-phase event";
    event->content = ScriptRuntime::New<GatherEventContent>();
    EXPECT_FALSE(module->ValidFor(event)) << "other content";
}

TEST_F(EventModulesTest, TheActiveRowShowsTheVoteOverThePromptAndTicksItsAttemptTimer)
{
    const Ref<ExpeditionEventModule> module = Expedition();
    const Ref<GameObject> row = ReravUveruv::Object::Instantiate<GameObject>(module->activePhasePrefab);
    row->SetActive(true);
    const Ref<ActivePhaseDisplay> display = row->GetComponent<ActivePhaseDisplay>();
    RunFrames(1);
    const Ref<ExpeditionContent> content = ExpeditionContentOf(0, 1);
    struct Case
    {
        const char* voteText;
        bool voteOpen, voted, prompt;
    };
    const Case cases[] = {{"Left wing", false, true, false}, {"Left wing", true, true, false}, {"", true, false, true}, {"", false, false, false}};
    for (const Case& c : cases)
    {
        content->voteText = String(c.voteText);
        content->voteOpen = c.voteOpen;
        display->Set(event, content);
        EXPECT_EQ(display->votedRoot->get_activeSelf(), c.voted) << c.voteText << c.voteOpen;
        EXPECT_EQ(display->votePrompt->get_activeSelf(), c.prompt) << c.voteText << c.voteOpen;
    }
    EXPECT_FALSE(display->timerText->get_gameObject()->get_activeSelf()) << "no attempt running";

    content->attemptEnd = Timestamp::FromOffset(2.5f);
    display->Set(event, content);
    EXPECT_TRUE(display->timerText->get_gameObject()->get_activeSelf());
    const std::string first = display->timerText->get_text().ToUTF8();
    EXPECT_EQ(first.rfind("Attempt ends\n", 0), 0u);
    Advance(1.0);
    EXPECT_NE(display->timerText->get_text().ToUTF8(), first) << "updated every second";
    Advance(2.5);
    EXPECT_FALSE(display->timerText->get_gameObject()->get_activeSelf()) << "hidden once the attempt is over";
}

TEST_F(EventModulesTest, TheExpeditionPanelPaysOneTicketAndStartsTheCapturedPhase)
{
    const Ref<ExpeditionPanel> panel = MakePanel<ExpeditionPanel>("expedition");
    const Ref<GameObject> root = panel->get_gameObject();
    const Ref<GameObject> begin = MakeRect("begin", root);
    begin->SetActive(false);
    panel->beginButton = begin->AddComponent<BuyButton>();
    panel->beginButton->button = begin->AddComponent<ReravUveruv::UI::Button>();
    begin->SetActive(true);
    panel->panelText = Label("panel", root);
    panel->specialCrewText = Label("special", root);
    panel->voteGroup = MakeRect("vote", root);
    panel->voteText = Label("voteText", panel->voteGroup);
    RunFrames(1);
    Ref<Cost> asked;
    PurchasePopupPanel::PayabilityCheck() = [&](const Ref<Cost>& cost) {
        asked = cost;
        return true;
    };
    const Ref<ExpeditionContent> content = ExpeditionContentOf(0, 0);
    content->panelText = String("Hold the line");
    content->specialCrew = ScriptRuntime::NewArray<String>(2);
    content->voteText = String("Left wing");
    event->openedPhaseIndex = 2;
    ExpeditionPanel::Open(content, event);
    RunFrames(1);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->get_Layer(), 6);
    EXPECT_EQ(panel->panelText->get_text().ToUTF8(), "Hold the line");
    EXPECT_EQ(panel->specialCrewText->get_text().ToUTF8(), "2");
    EXPECT_TRUE(panel->voteGroup->get_activeSelf());
    event->openedPhaseIndex = 3; // the phase captured at entry is the one started

    Answer(Path::kStartExpeditionPath);
    Click(panel->beginButton->button->get_gameObject());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->get_Amount(), 1);
    EXPECT_EQ(asked->get_Currency(), Currency::ExpeditionTickets);
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
    ASSERT_EQ(CallsTo(Path::kStartExpeditionPath), 1);
    const std::vector<std::pair<std::string, std::string>> form = FormOf(Path::kStartExpeditionPath);
    EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{Path::kEventPhaseKey, "2"}), form.end());

    Answer(Path::kStartExpeditionPath, 500);
    panel->StartAttempt();
    ASSERT_TRUE(AwaitAnswer([&] { return ErrorShown(); }));
    EXPECT_FALSE(Locked());
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    panel->Close();
    RunFrames(1);
    EXPECT_FALSE(panel->content) << "forgotten on exit";
}

TEST_F(EventModulesTest, TheExpeditionTimerEndsItsScreenOnceTheAttemptOrPhaseIsOverAndWaitsForTheLock)
{
    const Ref<GameObject> object = MakeRect("timer");
    const Ref<ExpeditionTimer> timer = object->AddComponent<ExpeditionTimer>();
    timer->root = object;
    timer->timeText = MakeRect("text", object)->AddComponent<Text::LumitextUI>();
    int closed = 0;
    timer->onClose = [&] { ++closed; };
    RunFrames(1);
    const Ref<Mission> mission = ScriptRuntime::New<Mission>();
    mission->Init();
    mission->id = 9;
    mission->eventId = event->id;
    const size_t ticksBefore = Notification::EverySecondCount();
    timer->Set(mission);
    EXPECT_FALSE(object->get_activeSelf()) << "not an expedition";
    EXPECT_EQ(Notification::EverySecondCount(), ticksBefore) << "and nothing subscribed";

    mission->missionType = int32_t(MissionType::Expedition);
    const Ref<ExpeditionContent> content = ExpeditionContentOf(0, 0);
    content->attemptEnd = Timestamp::FromOffset(1.5f);
    timer->Set(mission);
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_TRUE(timer->get_Running());
    UIMgr::get_Instance()->set_IsUILocked(true);
    Advance(3.0);
    EXPECT_FALSE(ErrorShown()) << "the popup waits while the UI is locked";
    UIMgr::get_Instance()->set_IsUILocked(false);
    Advance(1.0);
    ASSERT_TRUE(ErrorShown()) << "the first tick after the unlock";
    EXPECT_FALSE(timer->get_Running());
    EXPECT_EQ(closed, 0);
    Click(UIMgr::get_Instance()->FindPanel<ErrorPanel>()->firstButton->get_gameObject());
    RunFrames(1);
    EXPECT_EQ(closed, 1) << "confirming the popup closes the screen";

    // The phase over while the attempt still runs: the phase's popup.
    content->attemptEnd = Timestamp::FromOffset(600);
    SetOnlyPhaseEnd(*event, Timestamp::FromOffset(0.5f));
    timer->Set(mission);
    Advance(2.0);
    ASSERT_TRUE(ErrorShown());
    Click(UIMgr::get_Instance()->FindPanel<ErrorPanel>()->firstButton->get_gameObject());
    RunFrames(1);
    EXPECT_EQ(closed, 2);
    timer->Cleanup();
    EXPECT_FALSE(object->get_activeSelf());
}
}
}
