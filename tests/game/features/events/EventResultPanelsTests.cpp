// The results screen, the reward batch and the goal-complete panel on the UI harness, against the
// loopback game server: the results' fetch (the narrative first unless completed), the reward list
// in its order with the squadron and faction groups, the two-step claim and its failures, the
// reveal timing of crew and ship rewards, and the two panels that close back to their opener.
#include "tests/game/features/events/EventScreensTestSupport.h"
#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/core/protocol/EventScreenProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::Startup;
namespace Member = Protocol::EventAnswerMember;
using ReravUveruv::GameObject;
using UIText = ReravUveruv::UI::Text;

std::string ResultMembers(int rank, int squadronRank, const std::string& squadronText, int factionId)
{
    std::string members = "\"" + std::string(Member::kRank) + "\":" + std::to_string(rank) + ",\"" + Member::kSquadronRank +
                          "\":" + std::to_string(squadronRank) + ",\"" + Member::kFactionId + "\":" + std::to_string(factionId);
    if (!squadronText.empty())
        members += ",\"" + std::string(Member::kSquadronText) + "\":\"" + squadronText + "\"";
    return members;
}

class EventResultPanelsTest : public EventScreensWorld
{
protected:
    void SetUp() override
    {
        EventScreensWorld::SetUp();
        SetLanguageText(Protocol::EventScreen::kNoSquadronRankKey, "No squadron rank");
        results = MakeResults();
        batch = MakePanel<EventRewardsPanel>("batch");
        batch->closeButton = Button("close", batch->get_gameObject());
        batch->rewardList = MakeRect("list", batch->get_gameObject())->AddComponent<RewardScrollView>();
        goalComplete = MakePanel<EventsGoalCompletePanel>("goalComplete");
        goalComplete->closeButton = Button("close", goalComplete->get_gameObject());
        goalComplete->continueButton = Button("continue", goalComplete->get_gameObject());
        goalComplete->rewardDisplay = MakeRect("reward", goalComplete->get_gameObject())->AddComponent<ItemDisplay>();
        goalComplete->phaseImage = MakeRect("image", goalComplete->get_gameObject())->AddComponent<WebSprite>();
        event->rankBrackets = Brackets({{1, 10, 101}, {11, 50, 102}});
        Answer(Path::kClaimThresholdRewardsPath);
        Answer(Path::kClaimRankRewardsPath);
        resolved = 0;
        onResolved = ScriptRuntime::Delegate<void(Ref<GameEvent>)>::From([this](Ref<GameEvent> which) {
            if (which.Get() == event.Get())
                ++resolved;
        });
        captain->add_GameEventResolved(onResolved);
        RunFrames(1);
    }
    void TearDown() override
    {
        captain->remove_GameEventResolved(onResolved);
        onResolved = nullptr;
        results = nullptr;
        batch = nullptr;
        goalComplete = nullptr;
        EventScreensWorld::TearDown();
    }
    Ref<EventResolutionPanel> MakeResults()
    {
        const Ref<EventResolutionPanel> panel = MakePanel<EventResolutionPanel>("results");
        const Ref<GameObject> root = panel->get_gameObject();
        panel->rankText = Label("rank", root);
        panel->closeButton = Button("close", root);
        panel->claimButton = Button("claim", root);
        panel->rewardList = MakeRect("list", root)->AddComponent<RewardScrollView>();
        panel->factionGroup = MakeRect("faction", root);
        panel->factionNameText = Label("factionName", panel->factionGroup);
        panel->squadRoot = MakeRect("squad", root);
        panel->noSquadRankGroup = MakeRect("noSquadRank", panel->squadRoot);
        panel->noSquadRankText = Label("noSquadRankText", panel->noSquadRankGroup);
        panel->squadRankGroup = MakeRect("squadRank", panel->squadRoot);
        panel->squadRankText = Label("squadRankText", panel->squadRankGroup);
        return panel;
    }
    struct Bracket
    {
        int32_t first, last, rewardId;
    };
    static Ref<RankBracketArray> Brackets(std::vector<Bracket> brackets)
    {
        const Ref<RankBracketArray> array = ScriptRuntime::NewArray<Ref<RankBracket>>(brackets.size());
        for (size_t i = 0; i < brackets.size(); ++i)
        {
            (*array)[i] = ScriptRuntime::New<RankBracket>();
            (*array)[i]->firstRank = brackets[i].first;
            (*array)[i]->lastRank = brackets[i].last;
            (*array)[i]->rewards = Rewards({MakeReward(brackets[i].rewardId, Reward::Type::Equipment)});
        }
        return array;
    }
    // The ids of the rewards a list view was given.
    static std::vector<int32_t> ListedIds(const Ref<RewardScrollView>& view)
    {
        std::vector<int32_t> ids;
        if (const auto array = ReravUveruv::As<RewardArray>(view->items.Get()))
            for (size_t i = 0; i < array->GetLength(); ++i)
                ids.push_back((*array)[i]->id);
        return ids;
    }
    void Unclaimed(std::vector<Ref<Reward>> rewards) { event->unclaimedRewards = Rewards(std::move(rewards)); }
    // Opens the results with the answer and waits for the screen.
    void OpenResults(const std::string& members)
    {
        Answer(Path::kPrepareForResolutionPath, 200, members);
        EventResolutionPanel::Open(event);
        EXPECT_TRUE(Locked());
        ASSERT_TRUE(WaitUntil([&] { return results->get_Entered(); }));
        EXPECT_FALSE(Locked());
    }
    void Claim()
    {
        Click(results->claimButton->get_gameObject());
        ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
        Settle();
    }

    Ref<EventResolutionPanel> results;
    Ref<EventRewardsPanel> batch;
    Ref<EventsGoalCompletePanel> goalComplete;
    ScriptRuntime::Delegate<void(Ref<GameEvent>)> onResolved;
    int resolved = 0;
};

// [SECTION] Results

TEST_F(EventResultPanelsTest, TheResultsListTheRankBracketThenTheUnclaimedThresholdRewards)
{
    Unclaimed({MakeReward(201, Reward::Type::Currency), MakeReward(202, Reward::Type::Equipment)});
    OpenResults(ResultMembers(12, 0, "", 0));
    EXPECT_EQ(CallsTo(Path::kPrepareForResolutionPath), 1);
    EXPECT_EQ(TextOf(results->rankText->get_gameObject()), "12");
    EXPECT_EQ(ListedIds(results->rewardList), (std::vector<int32_t>{102, 201, 202}));
    EXPECT_FALSE(results->squadRoot->get_activeSelf()) << "an event without squadrons";
    EXPECT_FALSE(results->factionGroup->get_activeSelf()) << "no winning faction";
    EXPECT_EQ(results->get_Layer(), 6);
}

TEST_F(EventResultPanelsTest, TheSquadronGroupShowsTheRankOrTheMessage)
{
    event->squadronRankBrackets = Brackets({{1, 5, 301}});
    struct Case
    {
        const char* name;
        int squadronRank;
        std::string text;
        bool ranked;
        std::string shown;
        std::vector<int32_t> listed;
    } cases[] = {
        {"no rank with a message", 0, "Join a squadron", false, "Join a squadron", {101}},
        {"no rank without one", 0, "", false, "No squadron rank", {101}},
        {"a negative rank", -2, "", false, "No squadron rank", {101}},
        {"rank 3", 3, "", true, "3", {101, 301}},
    };
    for (const Case& c : cases)
    {
        results->Close();
        RunFrames(1);
        OpenResults(ResultMembers(4, c.squadronRank, c.text, 0));
        EXPECT_TRUE(results->squadRoot->get_activeSelf()) << c.name;
        EXPECT_EQ(results->squadRankGroup->get_activeSelf(), c.ranked) << c.name;
        EXPECT_EQ(results->noSquadRankGroup->get_activeSelf(), !c.ranked) << c.name;
        EXPECT_EQ(TextOf((c.ranked ? results->squadRankText : results->noSquadRankText)->get_gameObject()), c.shown) << c.name;
        EXPECT_EQ(ListedIds(results->rewardList), c.listed) << c.name;
    }
}

TEST_F(EventResultPanelsTest, TheWinningFactionShowsWithItsName)
{
    const Ref<Faction> faction = ScriptRuntime::New<Faction>();
    faction->id = 9;
    faction->name = String("The Combine");
    captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
    captain->factions->Add(faction);
    OpenResults(ResultMembers(1, 0, "", 9));
    EXPECT_TRUE(results->factionGroup->get_activeSelf());
    EXPECT_EQ(TextOf(results->factionNameText->get_gameObject()), "The Combine");
}

TEST_F(EventResultPanelsTest, TheNarrativeQuestComesFirstUnlessCompleted)
{
    const Ref<MissionResponsePanel> narrative = MakePanel<MissionResponsePanel>("narrative");
    RunFrames(1);
    const Ref<NarrativeQuest> quest = ScriptRuntime::New<NarrativeQuest>();
    quest->Init();
    quest->status = int32_t(QuestStatus::Started);
    if (!quest->screens)
        quest->screens = ScriptRuntime::New<ScriptRuntime::List<Ref<NarrativeText>>>();
    quest->screens->Add(ScriptRuntime::New<NarrativeText>());
    event->quest = quest;
    Answer(Path::kPrepareForResolutionPath, 200, ResultMembers(3, 0, "", 0));
    EventResolutionPanel::Open(event);
    ASSERT_TRUE(WaitUntil([&] { return narrative->get_Entered(); }));
    EXPECT_EQ(narrative->quest.Get(), quest.Get());
    EXPECT_FALSE(results->get_Entered()) << "the results wait for the narrative";
    EXPECT_FALSE(Locked());
    const ScriptRuntime::Delegate<void()> ended = narrative->onClose;
    ASSERT_TRUE(ended);
    narrative->Close();
    ended();
    RunFrames(1);
    EXPECT_TRUE(results->get_Entered());
    EXPECT_EQ(TextOf(results->rankText->get_gameObject()), "3");

    results->Close();
    RunFrames(1);
    quest->status = int32_t(QuestStatus::Completed);
    OpenResults(ResultMembers(3, 0, "", 0));
    EXPECT_FALSE(narrative->get_Entered()) << "a completed narrative is not shown again";
}

TEST_F(EventResultPanelsTest, AFailedFetchShowsTheStandardErrorAndNoResults)
{
    server.Refuse("POST", Path::kPrepareForResolutionPath, 500);
    EventResolutionPanel::Open(event);
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    EXPECT_TRUE(ErrorShown());
    EXPECT_FALSE(results->get_Entered());
    server.Refuse("POST", Path::kPrepareForResolutionPath, 0);
}

// [SECTION] Claiming

TEST_F(EventResultPanelsTest, TheClaimSendsTheThresholdsThenTheRanksAndResolvesOnlyAfterBoth)
{
    struct Case
    {
        const char* name;
        bool pending;
        int thresholdStatus, rankStatus;
        std::vector<std::string> sent;
        bool resolves;
    } cases[] = {
        {"pending thresholds", true, 200, 200, {Path::kClaimThresholdRewardsPath, Path::kClaimRankRewardsPath}, true},
        {"nothing pending", false, 200, 200, {Path::kClaimRankRewardsPath}, true},
        {"the threshold claim fails", true, 500, 200, {Path::kClaimThresholdRewardsPath}, false},
        {"the rank claim fails", true, 200, 500, {Path::kClaimThresholdRewardsPath, Path::kClaimRankRewardsPath}, false},
    };
    for (const Case& c : cases)
    {
        resolved = 0;
        Unclaimed(c.pending ? std::vector<Ref<Reward>>{MakeReward(201, Reward::Type::Currency)} : std::vector<Ref<Reward>>{});
        Answer(Path::kClaimThresholdRewardsPath, c.thresholdStatus);
        Answer(Path::kClaimRankRewardsPath, c.rankStatus);
        OpenResults(ResultMembers(2, 0, "", 0));
        server.ClearCalls();
        Claim();
        EXPECT_EQ(PathsCalled(), c.sent) << c.name;
        EXPECT_EQ(resolved, c.resolves ? 1 : 0) << c.name;
        EXPECT_EQ(results->get_Entered(), !c.resolves) << c.name << ": the screen stays until the claim succeeds";
        EXPECT_EQ(ErrorShown(), !c.resolves) << c.name;
        if (const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>(); error && error->get_Entered())
            error->Close();
        results->Close();
        RunFrames(1);
    }
}

TEST_F(EventResultPanelsTest, AFailedRankClaimLeavesTheButtonPressableAgain)
{
    Answer(Path::kClaimRankRewardsPath, 500);
    OpenResults(ResultMembers(2, 0, "", 0));
    Claim();
    EXPECT_EQ(resolved, 0);
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(1);
    EXPECT_TRUE(IsInteractable(results->claimButton->get_gameObject()));
    Answer(Path::kClaimRankRewardsPath);
    server.ClearCalls();
    Claim();
    EXPECT_EQ(PathsCalled(), (std::vector<std::string>{Path::kClaimRankRewardsPath}));
    EXPECT_EQ(resolved, 1);
    EXPECT_FALSE(results->get_Entered());
}

// [SECTION] Reveals

TEST_F(EventResultPanelsTest, OnlyCrewAndShipRewardsAreRevealedOnTheirSchedule)
{
    for (int type = 0; type <= 9; ++type)
        EXPECT_EQ(EventRewardReveal::IsRevealed(MakeReward(1, Reward::Type(type))), type == 1 || type == 7) << type;
    EXPECT_FALSE(EventRewardReveal::IsRevealed(nullptr));
    const auto schedule = [](std::vector<int> types) {
        std::vector<Ref<Reward>> rewards;
        for (int type : types)
            rewards.push_back(MakeReward(1, Reward::Type(type)));
        return EventRewardReveal::Schedule(Rewards(rewards));
    };
    const std::vector<float> mixed = schedule({2, 1, 3});
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_FLOAT_EQ(mixed[0], 1.2f);
    const std::vector<float> two = schedule({7, 1, 0});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[0], 1.0f);
    EXPECT_FLOAT_EQ(two[1], 3.2f);
    EXPECT_TRUE(EventRewardReveal::Schedule(nullptr).empty());
}

TEST_F(EventResultPanelsTest, TheBatchRevealsTheSecondOfTypes213AfterOnePointTwoSeconds)
{
    Reveal();
    const Ref<Reward> crew = MakeReward(12, Reward::Type::Crew, "Ensign");
    EventRewardsPanel::Open(Rewards({MakeReward(11, Reward::Type::Equipment), crew, MakeReward(13, Reward::Type::Currency)}), {});
    RunFrames(1);
    ASSERT_TRUE(batch->get_Entered());
    EXPECT_EQ(ListedIds(batch->rewardList), (std::vector<int32_t>{11, 12, 13}));
    Advance(1.1);
    EXPECT_FALSE(reveal->get_Entered());
    Advance(0.2);
    ASSERT_TRUE(reveal->get_Entered());
    EXPECT_EQ(reveal->reward.Get(), crew.Get());
}

TEST_F(EventResultPanelsTest, TheResultsRevealTheirSpecialRewards)
{
    Reveal();
    const Ref<Reward> ship = MakeReward(201, Reward::Type(7), "Cutter");
    Unclaimed({ship});
    OpenResults(ResultMembers(30, 0, "", 0));
    Advance(1.1);
    EXPECT_FALSE(reveal->get_Entered());
    Advance(0.2);
    ASSERT_TRUE(reveal->get_Entered()) << "after the first wait, the bracket reward taking 0.2 s";
    EXPECT_EQ(reveal->reward.Get(), ship.Get());
}

// [SECTION] The panels that close back

TEST_F(EventResultPanelsTest, TheBatchClosesBackToItsOpenerAndForgetsItsRewards)
{
    UIMgr::get_Instance()->GotoPanel<EventsPanel>();
    RunFrames(1);
    EventRewardsPanel::Open(Rewards({MakeReward(11, Reward::Type::Equipment)}), host->Resumer());
    RunFrames(1);
    ASSERT_TRUE(batch->get_Entered());
    EXPECT_FALSE(host->get_Entered()) << "both on layer 6";
    Click(batch->closeButton->get_gameObject());
    RunFrames(1);
    EXPECT_FALSE(batch->get_Entered());
    EXPECT_TRUE(host->get_Entered());
    EXPECT_FALSE(batch->rewards);
}

TEST_F(EventResultPanelsTest, TheGoalCompletePanelShowsTheBestRewardAndBothButtonsCloseBack)
{
    (*event->phases)[0]->image = ImageRef::New(String("events/phase_one"));
    EventsGoalCompletePanel::Open(event, nullptr, host->Resumer());
    EventsGoalCompletePanel::Open(nullptr, Threshold(100, {}), host->Resumer());
    RunFrames(1);
    EXPECT_FALSE(goalComplete->get_Entered()) << "nothing without a threshold reward or an event";

    for (const char* button : {"close", "continue"})
    {
        UIMgr::get_Instance()->GotoPanel<EventsPanel>();
        RunFrames(1);
        const Ref<Reward> best = MakeReward(21, Reward::Type::Crew, "Best");
        EventsGoalCompletePanel::Open(event, Threshold(100, {best}), host->Resumer());
        RunFrames(1);
        ASSERT_TRUE(goalComplete->get_Entered()) << button;
        EXPECT_EQ(ReravUveruv::As<Reward>(goalComplete->rewardDisplay->get_content().Get()), best.Get()) << button;
        EXPECT_EQ(goalComplete->phaseImage->get_ImageRef().Get(), (*event->phases)[0]->image.Get()) << button;
        Click((std::string(button) == "close" ? goalComplete->closeButton : goalComplete->continueButton)->get_gameObject());
        RunFrames(1);
        EXPECT_FALSE(goalComplete->get_Entered()) << button;
        EXPECT_TRUE(host->get_Entered()) << button;
        EXPECT_FALSE(goalComplete->gameEvent) << button << ": forgotten on exit";
    }

    // An event without phases shows the reward and no phase image.
    goalComplete->phaseImage->set_ImageRef(nullptr);
    EventsGoalCompletePanel::Open(ScriptRuntime::New<GameEvent>(), Threshold(100, {MakeReward(22, Reward::Type::Currency)}), {});
    RunFrames(1);
    ASSERT_TRUE(goalComplete->get_Entered());
    EXPECT_FALSE(goalComplete->phaseImage->get_ImageRef());
    EXPECT_EQ(ReravUveruv::As<Reward>(goalComplete->rewardDisplay->get_content().Get())->id, 22);
    goalComplete->OnClose();
    RunFrames(1);
}
}
}
