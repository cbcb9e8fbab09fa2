// The ways into an event on the UI harness, against the loopback game server: the HUD button's
// looks and its feature gate, the header's times on the tick, the events panel (the results once
// the event is over, its modules, footer and pages, the squad leader's refresh, continuing into the
// content) and the intro panel with its store insert and open request.
#include "tests/game/features/events/EventScreensTestSupport.h"

#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventModules.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/GatherScreen.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::Startup;
namespace Keys = Protocol::EventScreen;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using UIText = ReravUveruv::UI::Text;

class EventsPanelsTest : public EventScreensWorld
{
protected:
    void SetUp() override
    {
        EventScreensWorld::SetUp();
        SetLanguageText(Keys::kBeginsInKey, "Begins in {0}");
        SetLanguageText(Keys::kEndedKey, "Ended");
        SetLanguageText(Keys::kClaimRewardsKey, "Claim");
        SetLanguageText(Keys::kNextRewardKey, "Next");
        SetLanguageText(Keys::kEndsInKey, "Ends in");
        SetLanguageText(Keys::kPhaseFormatKey, "Phase {0} of {1}");
        SetLanguageText(Keys::kLockedMessageKey, "Unlocks at level {0}");
        SetLanguageText(Keys::kRankingTitleKey, "Ranking");
        event->name = String("Nebula Rush");
        event->rules = String("Be quick");
        captain->level = 20;
    }
    void TearDown() override
    {
        hudButton = nullptr;
        EventScreensWorld::TearDown();
    }
    Ref<EventsPanelHeader> AddHeader(const Ref<GameObject>& on)
    {
        const Ref<EventsPanelHeader> header = on->AddComponent<EventsPanelHeader>();
        header->closeButton = Button("close", on);
        header->backButton = Button("back", on);
        header->titleText = Label("title", on);
        header->timeLabelText = Label("timeLabel", on);
        header->timeValueText = Label("timeValue", on);
        header->iconGraphic = MakeRect("icon", on)->AddComponent<ReravUveruv::UI::Image>();
        header->rulesButton = Button("rules", on);
        return header;
    }
    void MakeHudButton()
    {
        const Ref<GameObject> object = MakeRect("eventButton");
        hudButton = object->AddComponent<EventHUDBtn>();
        hudButton->button = object->AddComponent<ReravUveruv::UI::Button>();
        hudButton->label = Label("label", object);
        hudButton->icon = MakeRect("icon", object)->AddComponent<WebSprite>();
        hudButton->unclaimedMarker = MakeRect("marker", object);
        RunFrames(1);
    }
    static Ref<Reward> WithIcon(const Ref<Reward>& reward, const char* icon)
    {
        reward->icon = ImageRef::New(String(icon));
        return reward;
    }
    std::string IconPath() const
    {
        const Ref<ImageRef> shown = hudButton->icon->get_ImageRef();
        return shown && !shown->path.IsNull() ? shown->path.ToUTF8() : std::string();
    }
    void SetUnlockLevel(int32_t level)
    {
        const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        if (!config->featuresUnlock)
            config->featuresUnlock = ScriptRuntime::New<FeaturesUnlockConfig>();
        const Ref<GameFeature> feature = ScriptRuntime::New<GameFeature>();
        feature->symbol = String(Protocol::AccountMember::kEventsFeature);
        feature->unlockLevel = level;
        config->featuresUnlock->features->set_Item(String(Protocol::AccountMember::kEventsFeature), feature);
    }
    // The world's events panel given its header, main page, footer, both pages and the modules.
    Ref<EventsPanel> MakeEventsPanel()
    {
        const Ref<EventsPanel> panel = host;
        const Ref<GameObject> root = panel->get_gameObject();
        AddHeader(root);
        panel->mainEventScreen = MakeRect("main", root);
        panel->rankingButton = Button("ranking", root);
        panel->rewardsButton = Button("rewards", root);
        panel->continueButton = Button("continue", root);
        panel->thresholdProgress = MakeRect("footer", root)->AddComponent<EventThresholdRewardsProgress>();
        panel->leaderboardPage = MakeRect("board", root)->AddComponent<EventLeaderboardPage>();
        panel->leaderboardPage->root = panel->leaderboardPage->get_gameObject();
        panel->rewardsPage = MakeRect("rewardsPage", root)->AddComponent<EventRewardsPage>();
        panel->rewardsPage->root = panel->rewardsPage->get_gameObject();
        panel->modules = ScriptRuntime::NewArray<Ref<EventModule>>(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            const Ref<FeaturedCrewEventModule> module = MakeRect(i == 0 ? "featured0" : "featured1", panel->mainEventScreen)->AddComponent<FeaturedCrewEventModule>();
            module->featuredIndex = i;
            module->rewardName = Label("name", module->get_gameObject());
            (*panel->modules)[size_t(i)] = module;
        }
        panel->Start(); // wired again with the references given
        RunFrames(1);
        return panel;
    }

    Ref<EventHUDBtn> hudButton;
};

// [SECTION] The HUD button

TEST_F(EventsPanelsTest, TheHudButtonsLookFollowsTheEventsState)
{
    MakeHudButton();
    event->rankBrackets = ScriptRuntime::NewArray<Ref<RankBracket>>(1);
    (*event->rankBrackets)[0] = ScriptRuntime::New<RankBracket>();
    (*event->rankBrackets)[0]->firstRank = 1;
    (*event->rankBrackets)[0]->lastRank = 1;
    (*event->rankBrackets)[0]->rewards = Rewards({WithIcon(MakeReward(1, Reward::Type::Crew, "Best"), "icons/best")});
    struct Case
    {
        const char* name;
        float startIn, endIn;
        bool unclaimed, next;
        const char* label; // a prefix
        std::string icon;
        bool marker;
    };
    const std::string fixed0 = Keys::kHudIconNames[0], fixed1 = Keys::kHudIconNames[1];
    const Case cases[] = {
        {"before the start", 120, 3600, false, false, "Begins in ", "icons/best", false},
        {"ended", 0, -5, true, true, "Ended", fixed0, false},
        {"running with rewards to claim", 0, 3600, true, true, "Claim", "icons/claim", true},
        {"running with next rewards", 0, 3600, false, true, "Next", "icons/next", false},
        {"running with neither", 0, 3600, false, false, "Next", fixed1, false},
    };
    for (const Case& c : cases)
    {
        event->start = c.startIn > 0 ? Timestamp::FromOffset(c.startIn) : Timestamp();
        SetOnlyPhaseEnd(*event, Timestamp::FromOffset(c.endIn));
        event->unclaimedRewards = c.unclaimed ? Rewards({WithIcon(MakeReward(2, Reward::Type::Equipment), "icons/claim")}) : Rewards({});
        event->nextRewards = c.next ? Rewards({WithIcon(MakeReward(3, Reward::Type::Equipment), "icons/next")}) : Rewards({});
        hudButton->unclaimedMarker->SetActive(!c.marker);
        hudButton->SetEvent(event);
        EXPECT_EQ(hudButton->label->get_text().ToUTF8().rfind(c.label, 0), 0u) << c.name << ": " << hudButton->label->get_text().ToUTF8();
        EXPECT_EQ(IconPath(), c.icon) << c.name;
        if (c.startIn == 0 && c.endIn > 0)
            EXPECT_EQ(hudButton->unclaimedMarker->get_activeSelf(), c.marker) << c.name;
    }
    EXPECT_EQ(EventHUDBtn::FixedIcon(EventHUDIcon::Default)->path.ToUTF8(), Keys::kHudIconNames[2]);
}

TEST_F(EventsPanelsTest, TheHudCountdownLeavesTheTickOnceAndRunsItsCompletionOnce)
{
    MakeHudButton();
    int completed = 0;
    hudButton->EnableTimer(Timestamp::FromOffset(2.5f), String(Keys::kBeginsInKey), ScriptRuntime::Delegate<void()>::From([&] { ++completed; }));
    hudButton->EnableTimer(Timestamp::FromOffset(2.5f), String(Keys::kBeginsInKey),
                           ScriptRuntime::Delegate<void()>::From([&] { ++completed; }));
    EXPECT_EQ(hudButton->get_TickSubscriptions(), 2) << "every call subscribes, as the timer's handler expects";
    EXPECT_EQ(hudButton->label->get_text().ToUTF8().rfind("Begins in ", 0), 0u);
    for (int second = 0; second < 5; ++second)
        Advance(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(hudButton->get_TickSubscriptions(), 0);
    EXPECT_EQ(Notification::EverySecondCount(), 0u);
}

TEST_F(EventsPanelsTest, ALockedEventsFeatureShowsTheUnlockLevelAndOpensNothing)
{
    MakeHudButton();
    SetUnlockLevel(30);
    hudButton->SetEvent(event);
    hudButton->OnClick();
    RunFrames(2);
    ASSERT_TRUE(ErrorShown());
    EXPECT_NE(UIMgr::get_Instance()->FindPanel<ErrorPanel>()->message.ToUTF8().find("Unlocks at level 30"), std::string::npos);
    EXPECT_FALSE(host->get_Entered());
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();

    SetUnlockLevel(10);
    hudButton->OnClick();
    RunFrames(1);
    EXPECT_TRUE(host->get_Entered()) << "an opened event in its phase opens the panel at once";
    EXPECT_EQ(host->gameEvent.Get(), event.Get());
}

// The first tap on an event never opened asks the server; a refused answer shows the standard
// error, unlocked, and leaves the panels as they were.
TEST_F(EventsPanelsTest, AFailedOpenRequestShowsTheStandardErrorAndOpensNothing)
{
    MakeHudButton();
    event->status = 0;
    Answer(Protocol::Startup::kOpenEventPath, 500);
    const Ref<UIPanel> shown = UIMgr::get_Instance()->PanelOnLayer(EventsPanel::kLayer);
    hudButton->SetEvent(event);
    hudButton->OnClick();
    EXPECT_TRUE(Locked()) << "the request locks the UI";
    ASSERT_TRUE(AwaitAnswer([&] { return ErrorShown(); }));
    EXPECT_FALSE(host->get_Entered());
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(EventsPanel::kLayer).Get(), shown.Get());
    EXPECT_EQ(CallsTo(Protocol::Startup::kOpenEventPath), 1);
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
}

// [SECTION] The header

TEST_F(EventsPanelsTest, TheHeaderShowsTheEndOrThePhaseAndUpdatesOnTheTick)
{
    const Ref<EventsPanelHeader> header = AddHeader(MakeRect("header"));
    RunFrames(1);
    SetOnlyPhaseEnd(*event, Timestamp::FromOffset(7200));
    header->Set(event);
    EXPECT_EQ(header->titleText->get_text().ToUTF8(), "Nebula Rush");
    EXPECT_EQ(header->timeLabelText->get_text().ToUTF8(), "Ends in");
    EXPECT_EQ(header->timeValueText->get_text().ToUTF8(), event->get_NextEnd().FormatSecondsFromNow().ToUTF8());
    const std::string before = header->timeValueText->get_text().ToUTF8();
    Advance(2.0);
    EXPECT_NE(header->timeValueText->get_text().ToUTF8(), before) << "the tick rewrites the time";
    header->Cleanup();
    EXPECT_EQ(header->get_TickSubscriptions(), 0);

    event->phases = nullptr;
    AddPhaseEndingAt(*event, Timestamp::FromOffset(-5));
    AddPhaseEndingAt(*event, Timestamp::FromOffset(600));
    AddPhaseEndingAt(*event, Timestamp::FromOffset(1200));
    header->Set(event);
    EXPECT_EQ(header->timeLabelText->get_text().ToUTF8(), "Phase 2 of 3");
    header->Cleanup();

    event->start = Timestamp::FromOffset(300);
    header->Set(event);
    EXPECT_EQ(header->timeLabelText->get_text().ToUTF8(), "Begins in") << "the countdown's text without its time, which the value shows";
    header->Cleanup();

    // The tints of the back button and the icon.
    header->ToggleBackButton(true);
    EXPECT_EQ(header->backButton->get_image()->get_color(), Color(236.0f / 255, 165.0f / 255, 11.0f / 255, 1));
    header->ToggleBackButton(false);
    EXPECT_EQ(header->backButton->get_image()->get_color(), Color(0, 0, 0, 0));
    header->ToggleIcon(false);
    EXPECT_EQ(header->iconGraphic->get_color(), Color(0, 0, 0, 0));
    header->ToggleIcon(true);
    EXPECT_EQ(header->iconGraphic->get_color(), Color(1, 1, 1, 1));
}

TEST_F(EventsPanelsTest, TheRulesButtonOpensTheRulesPopupOnLayerNine)
{
    const Ref<EventRulesPopup> rules = MakePanel<EventRulesPopup>("rules");
    rules->rulesText = Label("text", rules->get_gameObject());
    rules->closeButton = Button("close", rules->get_gameObject());
    const Ref<EventsPanelHeader> header = AddHeader(MakeRect("header"));
    RunFrames(1);
    header->Set(event);
    Click(header->rulesButton->get_gameObject());
    RunFrames(1);
    ASSERT_TRUE(rules->get_Entered());
    EXPECT_EQ(rules->get_Layer(), 9);
    EXPECT_EQ(rules->rulesText->get_text().ToUTF8(), "Be quick");
    Click(rules->closeButton->get_gameObject());
    RunFrames(1);
    EXPECT_FALSE(rules->get_Entered());
    header->Cleanup();
}

// [SECTION] The events panel

TEST_F(EventsPanelsTest, ThePanelShowsItsModulesFooterAndPages)
{
    const Ref<EventsPanel> panel = MakeEventsPanel();
    EXPECT_EQ(panel->get_Layer(), 6);
    event->featuredRewards = Rewards({MakeReward(7, Reward::Type::Crew, "Ensign")});
    Answer(Path::kLeaderboardPath);
    server.Route("GET", Path::kLeaderboardPath, {{200, GameServerDouble::PlainReply(R"("leaderboard":[])"), {}}});
    EventsPanel::Open(event);
    RunFrames(1);
    ASSERT_TRUE(panel->get_Entered());
    const Ref<FeaturedCrewEventModule> shown = ReravUveruv::As<FeaturedCrewEventModule>((*panel->modules)[0].Get());
    EXPECT_TRUE(shown->get_gameObject()->get_activeSelf());
    EXPECT_EQ(shown->rewardName->get_text().ToUTF8(), "Ensign");
    EXPECT_FALSE((*panel->modules)[1]->get_gameObject()->get_activeSelf()) << "one featured reward";
    EXPECT_TRUE(panel->mainEventScreen->get_activeSelf());
    EXPECT_EQ(panel->thresholdProgress->gameEvent.Get(), event.Get());
    EXPECT_EQ(panel->get_Header()->titleText->get_text().ToUTF8(), "Nebula Rush");
    EXPECT_EQ(CallsTo(Path::kRefreshVictoryPointsPath), 0) << "not a squad leader";

    Click(panel->rankingButton->get_gameObject());
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
    EXPECT_FALSE(panel->mainEventScreen->get_activeSelf());
    EXPECT_TRUE(panel->leaderboardPage->root->get_activeSelf());
    EXPECT_EQ(panel->get_Header()->titleText->get_text().ToUTF8(), "Ranking");
    EXPECT_EQ(CallsTo(Path::kLeaderboardPath), 1);

    Click(panel->get_Header()->backButton->get_gameObject());
    EXPECT_TRUE(panel->mainEventScreen->get_activeSelf());
    EXPECT_FALSE(panel->leaderboardPage->root->get_activeSelf());
    EXPECT_EQ(panel->get_Header()->titleText->get_text().ToUTF8(), "Nebula Rush");

    SetLanguageText(Keys::kRewardsTitleKey, "Rewards");
    Click(panel->rewardsButton->get_gameObject());
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
    EXPECT_TRUE(panel->rewardsPage->root->get_activeSelf());
    EXPECT_FALSE(panel->mainEventScreen->get_activeSelf());
    EXPECT_EQ(panel->get_Header()->titleText->get_text().ToUTF8(), "Rewards");
    EXPECT_EQ(panel->get_Header()->backButton->get_image()->get_color(), EventsPanelHeader::BackOnTint());
    Click(panel->get_Header()->backButton->get_gameObject());
    EXPECT_FALSE(panel->rewardsPage->root->get_activeSelf());

    panel->Close();
    RunFrames(1);
    EXPECT_FALSE(panel->thresholdProgress->gameEvent) << "the footer is detached on leaving";
    EXPECT_EQ(panel->get_Header()->get_TickSubscriptions(), 0);
}

TEST_F(EventsPanelsTest, EnteringAfterTheEventsEndOpensTheResultsInstead)
{
    const Ref<EventsPanel> panel = MakeEventsPanel();
    const Ref<EventResolutionPanel> results = MakePanel<EventResolutionPanel>("results");
    RunFrames(1);
    SetOnlyPhaseEnd(*event, Timestamp::FromOffset(-5));
    Answer(Path::kPrepareForResolutionPath, 200, R"("rank":3)");
    EventsPanel::Open(event);
    ASSERT_TRUE(WaitUntil([&] { return results->get_Entered(); }));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(CallsTo(Path::kPrepareForResolutionPath), 1);
    EXPECT_FALSE(panel->thresholdProgress->gameEvent) << "nothing else happens";
}

TEST_F(EventsPanelsTest, ASquadLeaderRefreshesVictoryPointsAndAFailureLeavesThePanel)
{
    const Ref<EventsPanel> panel = MakeEventsPanel();
    account->squadron = ScriptRuntime::New<FleetInfo>();
    account->squadron->id = 9;
    account->squadron->rank = String(Protocol::Fleets::kLeaderRank);
    server.Refuse("GET", Path::kRefreshVictoryPointsPath, 500);
    EventsPanel::Open(event);
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_EQ(CallsTo(Path::kRefreshVictoryPointsPath), 1);
    EXPECT_TRUE(panel->get_Entered()) << "the panel stays";
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(1);
}

TEST_F(EventsPanelsTest, ContinuingAfterACompletedNarrativeOpensTheContentAtOnce)
{
    const Ref<EventsPanel> panel = MakeEventsPanel();
    const Ref<GatherQuestPanel> gather = MakePanel<GatherQuestPanel>("gather");
    const Ref<NarrativeQuest> narrative = ScriptRuntime::New<NarrativeQuest>();
    narrative->status = Quest::kCompleted;
    event->quest = narrative;
    const Ref<GatherEventContent> content = ScriptRuntime::New<GatherEventContent>();
    content->SetParent(event);
    event->content = content;
    EventsPanel::Open(event);
    RunFrames(1);
    Click(panel->continueButton->get_gameObject());
    RunFrames(1);
    EXPECT_EQ(gather->gameEvent, event) << "the gather screen is given the event";
    ASSERT_TRUE(gather->context);
    EXPECT_EQ(gather->context->eventId, 40);
    EXPECT_TRUE(gather->get_Entered());
}

TEST_F(EventsPanelsTest, TheResumerSetsTheEventHeldAtTheCallAndOpensThePanel)
{
    const Ref<EventsPanel> panel = MakeEventsPanel();
    panel->SetEvent(event);
    const ScriptRuntime::Delegate<void()> resume = panel->Resumer();
    const Ref<GameEvent> other = ScriptRuntime::New<GameEvent>();
    SetOnlyPhaseEnd(*other, Timestamp::FromOffset(600));
    panel->SetEvent(other);
    resume();
    RunFrames(1);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->gameEvent.Get(), event.Get());
}

// [SECTION] The intro panel

TEST_F(EventsPanelsTest, TheIntroFillsItsHeadlineRewardsStoreAndSendsTheOpenRequest)
{
    const Ref<EventsIntroPanel> intro = MakePanel<EventsIntroPanel>("intro");
    const Ref<GameObject> root = intro->get_gameObject();
    AddHeader(root);
    intro->splashGroup = MakeRect("splash", root);
    intro->descriptionText = Label("description", root);
    intro->introText = Label("intro", root);
    intro->firstRewardName = Label("first", root);
    intro->secondRewardName = Label("second", root);
    intro->firstRewardRarity = MakeRect("firstRarity", root)->AddComponent<RarityDisplay>();
    intro->factionWinnerButton = Button("winner", root);
    intro->factionWinnerView = MakeRect("winnerView", root);
    intro->storeRoot = MakeRect("store", root)->AddComponent<LayoutInsert>();
    RunFrames(1);
    EXPECT_EQ(intro->storeLayoutName.ToUTF8(), ScriptRuntime::New<GameEvent>()->GetObjectTypeName().ToUTF8());
    EXPECT_FALSE(intro->factionWinnerButton->get_gameObject()->get_activeSelf());

    event->status = 0;
    event->description = String("A race");
    const Ref<Reward> headline = MakeReward(9, Reward::Type::Crew, "Captain Vale");
    headline->rarity = 4;
    event->featuredRewards = Rewards({headline});
    intro->secondRewardName->set_text(String("untouched"));
    Answer(Path::kOpenEventPath);
    EventsIntroPanel::Open(event);
    RunFrames(1);
    ASSERT_TRUE(intro->get_Entered());
    EXPECT_EQ(intro->get_Layer(), 6);
    EXPECT_TRUE(intro->splashGroup->get_activeSelf());
    EXPECT_EQ(intro->descriptionText->get_text().ToUTF8(), "A race");
    EXPECT_EQ(intro->firstRewardName->get_text().ToUTF8(), "Captain Vale");
    EXPECT_EQ(intro->secondRewardName->get_text().ToUTF8(), "untouched") << "one headline reward fills only the first";
    EXPECT_EQ(intro->storeRoot->layoutName.ToUTF8(), intro->storeLayoutName.ToUTF8());
    EXPECT_FALSE(intro->factionWinnerButton->get_gameObject()->get_activeSelf()) << "no faction winner";
    ASSERT_TRUE(AwaitAnswer([&] { return CallsTo(Path::kOpenEventPath) == 1; }));
    EXPECT_FALSE(Locked()) << "the open request takes no lock and no callbacks";

    // A phase whose faction goals have a winner's rewards shows the faction-winner button.
    const Ref<Faction> faction = ScriptRuntime::New<Faction>();
    faction->id = 9;
    captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
    captain->factions->Add(faction);
    Ref<PhaseGoal> first = Goal(10, {100}), second = Goal(10, {100});
    first->factionId = 9;
    second->factionId = 9;
    first->winnerRewards = ScriptRuntime::New<EventWinnerRewards>();
    SetGoals({first, second});
    ASSERT_TRUE(event->HasFactionWinner());
    event->status = 1;
    intro->Close();
    RunFrames(1);
    EventsIntroPanel::Open(event);
    RunFrames(1);
    Settle();
    EXPECT_EQ(CallsTo(Path::kOpenEventPath), 1) << "an opened event sends nothing";
    EXPECT_TRUE(intro->factionWinnerButton->get_gameObject()->get_activeSelf());
    Click(intro->factionWinnerButton->get_gameObject());
    EXPECT_TRUE(intro->factionWinnerView->get_activeSelf());
    intro->Close();
    RunFrames(1);
}
}
}
