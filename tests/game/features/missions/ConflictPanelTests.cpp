// The conflict screen built by its builder on the UI harness, its requests answered by the loopback
// game server: a conflict played from the choice to the rewards screen with the choice's answer
// before and after the button animation and a touch that ends it, entering after the last roll, a
// failed choice, resignation, a cadet conflict's rewards, tired crew, stage waiters and the tree's
// camera and rendering mode.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"

#include "game/core/account/AccessToken.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ConflictCrewSelectScreen.h"
#include "game/ui/screens/ConflictScreens.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/widgets/DragAndDrop.h"
#include "game/presentation/RenderingStack.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector3;
using ScriptRuntime::New;
namespace Req = Protocol::MissionRequest;

// Three stages: 1 (row 1) opens 2 (row 0) and 3 (row 2); 3 opens 4, the end.
std::string Challenges()
{
    const auto challenge = [](int id, int column, int row, const char* children) {
        return R"({"id":)" + std::to_string(id) + R"(,"column":)" + std::to_string(column) + R"(,"row":)" + std::to_string(row) +
               R"(,"skill":"Leadership","name":"C)" + std::to_string(id) + R"(","difficulty":10,"difficulty_by_mastery":[10,10,10],"child_ids":)" +
               children + "}";
    };
    return "[" + challenge(1, 0, 1, "[2,3]") + "," + challenge(2, 1, 0, "[]") + "," + challenge(3, 1, 2, "[4]") + "," + challenge(4, 2, 1, "[]") + "]";
}

std::string Progress(const std::string& extra)
{
    return R"({"symbol":"c30","id":30,"title":"Away","crew":[5,6,7],"stages":[{"column":0,"text":"Hail"},{"column":1,"text":"Board"},)"
           R"({"column":2,"text":"Escape"}],"starting_challenge":1,"challenges":)" +
           Challenges() + R"(,"status":1)" + extra + "}";
}

std::string Result(int id, int crew, bool success)
{
    return R"({"id":)" + std::to_string(id) + R"(,"crew":)" + std::to_string(crew) + R"(,"competency":30,"roll":5,"roll_low":1,"roll_high":10,)"
           R"("bonuses":[],"success":)" +
           (success ? "true" : "false") + R"(,"text":"done"})";
}

class ConflictPanelTest : public ConflictWidgetsTest
{
protected:
    void SetUp() override
    {
        ConflictWidgetsTest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        for (int32_t id : {5, 6, 7})
        {
            const Ref<OwnedCrew> crew = New<OwnedCrew>();
            Load(*crew, "{\"id\":" + std::to_string(id) + R"(,"skills":{"Leadership":{"core":10,"range_min":5,"range_max":15}}})");
            captain->crew->Add(crew);
        }
        built = Screens::BuildConflictPanel(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeCanvas("canvas")->get_gameObject());
        panel = built.root->GetComponent<ConflictPanel>();
        panel->nodeField = MakeTree(4);
        overlay = Screens::BuildConflictOverlay(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeCanvas("overlayCanvas")->get_gameObject())
                      .root->GetComponent<ConflictOverlay>();
        rewards = Screens::BuildRewardsPanel(Screens::ScreenStyle(), Screens::TileRefs::Full);
        MakePanel<ErrorPanel>("Error");
        popup = MakePanel<ConfirmationPopupPanel>("Confirmation");
        RunFrames(3);
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        panel = nullptr;
        overlay = nullptr;
        popup = nullptr;
        built = Screens::BuiltScreen();
        rewards = Screens::BuiltScreen();
        captain = nullptr;
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        ConflictWidgetsTest::TearDown();
    }
    static void Load(ISerializable& record, const std::string& json)
    {
        LoadStream stream(Json::Read(json), 0);
        record.Serialize(stream);
    }
    // The captain's running conflict as read, opened on the screen.
    void Open(const std::string& extra = "")
    {
        captain->conflictProgress = New<ConflictProgress>();
        Load(*captain->conflictProgress, Progress(extra));
        ConflictPanel::Open(captain->conflictProgress, MissionQuestContext::ForQuest(nullptr));
        RunFrames(2);
    }
    // A reply updating the captain's conflict with the members.
    std::string ConflictUpdate(const std::string& members) const
    {
        return R"({"action":"update","player":{"id":1,"character":{"id":)" + std::to_string(captain->id) + R"(,")" +
               Protocol::CharacterMember::kConflictProgress + R"(":{"id":30,)" + members + "}}}}";
    }
    void RouteChoose(const std::string& members, bool hold = false)
    {
        GameServerDouble::Reply reply{200, ConflictUpdate(members), {}};
        reply.hold = hold;
        server.Route("GET", Req::kChooseChallengePath, {reply});
    }
    // The query of the path's last call without the client parameter and the token.
    std::vector<std::pair<std::string, std::string>> QueryOf(const std::string& path) const
    {
        std::vector<std::pair<std::string, std::string>> own;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
            {
                own.clear();
                for (const auto& pair : call.query)
                    if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                        own.push_back(pair);
            }
        return own;
    }
    int CallsOf(const std::string& path) const
    {
        const std::vector<GameServerDouble::Call> calls = server.Calls();
        return int(std::count_if(calls.begin(), calls.end(), [&](const GameServerDouble::Call& c) { return c.path == path; }));
    }
    std::vector<int32_t> Offered() const
    {
        std::vector<int32_t> ids;
        for (const Ref<Challenge>& c : panel->get_Offered())
            ids.push_back(c->id);
        return ids;
    }
    Ref<ReravUveruv::UI::Button> CardButton(int i) const { return panel->crewCards[size_t(i)]->button; }
    Ref<ReravUveruv::UI::Button> ChallengeButton(int i) const { return panel->challengeButtons[size_t(i)]->button; }
    // A tap on the card, then on the button: the card flies there in 0.5 s and is dropped.
    void Choose(int card, int button)
    {
        Click(CardButton(card)->get_gameObject());
        Click(ChallengeButton(button)->get_gameObject());
        RunUntil([&] { return panel->get_State() != ConflictScreenState::Choosing; });
    }
    // Frames that take no time (the animations stand still) until the condition holds.
    template <class F>
    bool AwaitStill(F done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            RunFrames(1, 0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Taps the result card through its steps until it has left.
    void TapThroughResult()
    {
        const Ref<ConflictChallengeResult> card = panel->challengeResult;
        for (int i = 0; i < 200 && panel->get_State() == ConflictScreenState::Rolling; ++i)
        {
            card->OnClicked();
            RunFrames(3, 0.05);
        }
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Character> captain;
    Screens::BuiltScreen built, rewards;
    Ref<ConflictPanel> panel;
    Ref<ConflictOverlay> overlay;
    Ref<ConfirmationPopupPanel> popup;
};

TEST_F(ConflictPanelTest, ATableNamesEveryMoveOfTheFlow)
{
    using S = ConflictScreenState;
    using E = ConflictScreenEvent;
    struct Case
    {
        S from;
        E event;
        std::optional<S> to;
    };
    const Case cases[] = {{S::Closed, E::Entered, S::Choosing},          {S::Closed, E::EnteredAtEnd, S::Completing},
                          {S::Choosing, E::Chosen, S::Selecting},        {S::Selecting, E::SelectionSucceeded, S::Rolling},
                          {S::Selecting, E::SelectionFailed, S::Choosing}, {S::Rolling, E::RollDone, S::Choosing},
                          {S::Rolling, E::RollDoneAtEnd, S::Completing}, {S::Choosing, E::ResignConfirmed, S::Resigning},
                          {S::Selecting, E::Chosen, std::nullopt},       {S::Rolling, E::SelectionSucceeded, std::nullopt},
                          {S::Choosing, E::SelectionSucceeded, std::nullopt}, {S::Selecting, E::ResignConfirmed, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ConflictPanel::NextStateFor(c.from, c.event), c.to) << StateName(c.from) << " " << int(c.event);
}

TEST_F(ConflictPanelTest, AConflictIsPlayedFromTheChoiceToTheRewardsScreen)
{
    Open();
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->get_Layer(), 6);
    EXPECT_TRUE(overlay->get_Entered());
    EXPECT_EQ(overlay->get_Layer(), 8);
    EXPECT_EQ(RenderingStack::Modes().back(), RenderingStack::kOtherScene);
    EXPECT_TRUE(panel->nodeField->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(built.Find("title")), "Away");
    EXPECT_EQ(TextOf(built.Find("stage.text")), "Hail");
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Choosing);
    EXPECT_EQ(Offered(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(panel->challengeButtons[0]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->challengeButtons[1]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->crewCards[1]->get_crew(), Ref<Crew>((*captain->crew)[1]));

    // Stage 1: the answer comes while the buttons still animate; it waits for their end.
    RouteChoose(R"("results":[)" + Result(1, 5, true) + R"(],"tired_crew_id":5,"modifiers":{"3":2})");
    Choose(0, 0);
    ASSERT_EQ(panel->get_State(), ConflictScreenState::Selecting);
    EXPECT_FALSE(CardButton(1)->get_interactable());
    ASSERT_TRUE(AwaitStill([&] { return panel->queuedSelection.has_value(); })) << "held until the animation ends";
    EXPECT_EQ(QueryOf(Req::kChooseChallengePath),
              (std::vector<std::pair<std::string, std::string>>{{Req::kIdParam, "30"}, {Req::kChallengeParam, "1"}, {Req::kCrewParam, "5"}}));
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Selecting);
    EXPECT_EQ(panel->GetQueuedModifiers(), (std::vector<std::pair<int32_t, int32_t>>{{3, 2}})) << "announced by the answer";
    RunUntil([&] { return panel->get_State() == ConflictScreenState::Rolling; });
    EXPECT_FALSE(panel->queuedSelection);
    EXPECT_TRUE(panel->challengeResult->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->choiceGroup->get_alpha(), 0.0f);
    TapThroughResult();
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Choosing);
    EXPECT_EQ(Offered(), (std::vector<int32_t>{3, 2})) << "highest row first";
    EXPECT_EQ(TextOf(built.Find("stage.text")), "Board");
    EXPECT_EQ(panel->currentStage, 1);
    EXPECT_TRUE((*captain->crew)[0]->get_Tired());
    EXPECT_FALSE((*captain->crew)[1]->get_Tired());
    EXPECT_TRUE(CardButton(1)->get_interactable());

    // Stage 2: the answer comes after the animation ended.
    RouteChoose(R"("results":[)" + Result(1, 5, true) + "," + Result(3, 6, true) + R"(],"tired_crew_id":6)", true);
    Choose(1, 0);
    RunUntil([&] { return !panel->selectionSequence; });
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    RunFrames(10);
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Selecting) << "waits for the answer";
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return panel->get_State() == ConflictScreenState::Rolling; }));
    EXPECT_EQ(QueryOf(Req::kChooseChallengePath)[1].second, "3");
    TapThroughResult();
    EXPECT_EQ(Offered(), (std::vector<int32_t>{4}));
    EXPECT_FALSE((*captain->crew)[0]->get_Tired());
    EXPECT_TRUE((*captain->crew)[1]->get_Tired());

    // Stage 3: a touch during the animation ends it; the roll starts once the answer is there.
    RouteChoose(R"("results":[)" + Result(1, 5, true) + "," + Result(3, 6, true) + "," + Result(4, 7, true) + "]", true);
    GameServerDouble::Reply completed{200, "[" + ConflictUpdate(R"("status":2)") + "," + GameServerDouble::PlainReply(R"("completion":{"mastery_level":0,"after":{"progress":3,"goal":4}})") + "]", {}};
    completed.hold = true;
    server.Route("GET", Req::kCompleteConflictPath, {completed});
    Choose(2, 0);
    ASSERT_TRUE(panel->selectionSequence);
    Touch(0, ReravUveruv::Vector2(10, 10));
    RunFrames(1);
    Touch(3, ReravUveruv::Vector2(10, 10));
    RunFrames(1);
    EXPECT_FALSE(panel->selectionSequence) << "ended at once";
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Selecting);
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return panel->get_State() == ConflictScreenState::Rolling; }));
    TapThroughResult();
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Completing) << "the end of the path";
    EXPECT_FALSE(panel->choiceRoot->get_activeSelf());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !panel->get_Entered(); }));
    EXPECT_EQ(QueryOf(Req::kCompleteConflictPath), (std::vector<std::pair<std::string, std::string>>{{Req::kIdParam, "30"}}));
    EXPECT_EQ(RenderingStack::Modes(), std::vector<int32_t>{RenderingStack::kSpaceWorld});
    EXPECT_FALSE((*captain->crew)[1]->get_Tired()) << "cleared on leaving";
    const Ref<RewardsPanel> shown = rewards.root->GetComponent<RewardsPanel>();
    ASSERT_TRUE(shown->get_Entered());
    EXPECT_TRUE(shown->Shown().success);
    EXPECT_EQ(shown->Shown().conflictProgress, captain->conflictProgress) << "a success hands the completion over";
    ASSERT_TRUE(shown->Shown().conflictProgress->completion);
    EXPECT_EQ(shown->Shown().conflictProgress->completion->done, 3) << "the answer's completion record";
    EXPECT_EQ(shown->Shown().conflictProgress->completion->total, 4);
    EXPECT_TRUE(shown->Shown().masteryCallback);
    ASSERT_TRUE(shown->Shown().crew);
    EXPECT_EQ(shown->Shown().crew->size(), 3u);
    ASSERT_TRUE(shown->Shown().onSecondaryConfirm) << "a replay is offered";

    // The replay asks for the conflict and opens the crew selection with the same crew.
    const Screens::BuiltScreen selection = Screens::BuildConflictCrewSelectPanel(Screens::ScreenStyle(), Screens::TileRefs::Bare);
    const Ref<ConflictCrewSelectPanel> crewSelect = selection.root->GetComponent<ConflictCrewSelectPanel>();
    RunFrames(2);
    server.Route("GET", Req::kConflictInfoPath, {{200, GameServerDouble::PlainReply(R"("id":30,"name":"Away")"), {}}});
    shown->Shown().onSecondaryConfirm();
    ASSERT_TRUE(WaitUntil([&] { return bool(crewSelect->quest); }));
    EXPECT_EQ(QueryOf(Req::kConflictInfoPath), (std::vector<std::pair<std::string, std::string>>{{Req::kIdParam, "30"}}));
    EXPECT_EQ(crewSelect->quest->id, 30);
    EXPECT_EQ(crewSelect->mastery, MasteryLevel(0));
    EXPECT_EQ(crewSelect->presetCrewIds, (std::optional<std::vector<int32_t>>{{5, 6, 7}})) << "the same crew preselected";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

TEST_F(ConflictPanelTest, AFailedChoiceReturnsToTheSameChoiceWithTheCardsEnabled)
{
    Open(R"(,"results":[)" + Result(1, 5, true) + "]");
    ASSERT_EQ(Offered(), (std::vector<int32_t>{3, 2})) << "entered after a roll: its children";
    server.Refuse("GET", Req::kChooseChallengePath, 500);
    Choose(0, 1);
    ASSERT_TRUE(WaitUntil([&] { return panel->get_State() == ConflictScreenState::Choosing; }));
    EXPECT_EQ(Offered(), (std::vector<int32_t>{3, 2})) << "what was offered before the request";
    EXPECT_TRUE(UIMgr::get_Instance()->FindPanel<ErrorPanel>()->get_Entered()) << "the standard error";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CardButton(i)->get_interactable()) << i;
    EXPECT_TRUE(ChallengeButton(0)->get_interactable());
    EXPECT_TRUE(ChallengeButton(1)->get_interactable());
    EXPECT_FALSE(panel->challengeResult->get_gameObject()->get_activeSelf()) << "no roll";
}

TEST_F(ConflictPanelTest, AnAnswerWithoutTheChosenResultIsADataErrorAndTheChoiceReturns)
{
    Open();
    RouteChoose(R"("results":[)" + Result(9, 5, true) + "]");
    Choose(0, 0);
    ASSERT_TRUE(WaitUntil([&] { return panel->get_State() == ConflictScreenState::Choosing; }));
    EXPECT_TRUE(ConflictErrorLogged("holds no result of a challenge of the conflict"));
    EXPECT_EQ(Offered(), (std::vector<int32_t>{1}));

    // The same answer again (a late or repeated callback) changes nothing.
    panel->OnChallengeResults(nullptr, 1, 0);
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Choosing);
    EXPECT_FALSE(panel->queuedSelection);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "came while choosing"));
}

TEST_F(ConflictPanelTest, CrewIdsTheCaptainDoesNotHoldShowEmptySlots)
{
    captain->conflictProgress = New<ConflictProgress>();
    Load(*captain->conflictProgress, Progress(""));
    Load(*captain->conflictProgress, R"({"crew":[5,99]})");
    ConflictPanel::Open(captain->conflictProgress, nullptr);
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_TRUE(panel->crewCards[0]->get_crew());
    EXPECT_TRUE(panel->crewCards[1]->get_gameObject()->get_activeSelf()) << "the slot is there";
    EXPECT_FALSE(panel->crewCards[1]->get_crew()) << "empty";
    EXPECT_FALSE(panel->crewCards[2]->get_gameObject()->get_activeSelf()) << "two slots";
}

TEST_F(ConflictPanelTest, ATapOnAButtonWithoutACrewMemberOrOnACardWhileDraggingDoesNothing)
{
    Open();
    Click(ChallengeButton(0)->get_gameObject());
    RunFrames(40);
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Choosing);
    EXPECT_EQ(CallsOf(Req::kChooseChallengePath), 0);
    EXPECT_FALSE(panel->IsCrewSelected());

    panel->dragging = true;
    Click(CardButton(0)->get_gameObject());
    EXPECT_FALSE(panel->IsCrewSelected()) << "a card tap while dragging";
    panel->dragging = false;
    Click(CardButton(0)->get_gameObject());
    EXPECT_TRUE(panel->IsCrewSelected());
    EXPECT_TRUE(panel->crewCards[0]->get_selected());
    EXPECT_FALSE(panel->crewCards[1]->get_selected());
}

TEST_F(ConflictPanelTest, ADropCompletesTheTutorialTooltipWaitingOnTheTargetFoundAmongTheButtonsChildren)
{
    const Ref<GameObject> label = MakeRect("label", ChallengeButton(0)->get_gameObject());
    MakeRect("tip", label)->AddComponent<TutorialID>()->id = String("conflict.choice");
    Open();
    RouteChoose(R"("results":[)" + Result(1, 5, true) + "]", true);
    const Ref<TutorialManager> tutorial = TutorialManager::get_instance();
    tutorial->StartProcessingCommands();
    // A tooltip that completes on the target, which has no control to click.
    const auto queueTooltip = [&] {
        const Ref<TutorialCommand> command = TutorialCommands::Process(
            Json::Read(R"({"type":"ModelessTooltipCommand","triggers":["ConflictPanel:conflict.choice"],"mask":false})"));
        tutorial->QueueCommand(command);
        RunFrames(2);
        while (UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "conflict.choice"))
        {
        }
        return command;
    };
    const Ref<TutorialCommand> tooltip = queueTooltip();
    ASSERT_EQ(tutorial->get_Current(), tooltip);

    Click(CardButton(0)->get_gameObject());
    RunFrames(5);
    EXPECT_EQ(tutorial->get_Current(), tooltip) << "a tap on a card";
    Click(ChallengeButton(0)->get_gameObject());
    EXPECT_EQ(tutorial->get_Current(), tooltip) << "a tap on the button only starts the flight";
    RunUntil([&] { return panel->get_State() != ConflictScreenState::Choosing; });
    EXPECT_NE(tutorial->get_Current(), tooltip);
    EXPECT_FALSE(tutorial->HasCommand(tooltip));

    // A drop on a button with no target among its children leaves the tooltip waiting.
    const Ref<TutorialCommand> next = queueTooltip();
    ASSERT_EQ(tutorial->get_Current(), next);
    panel->crewCards[1]->GetComponent<DragSource>()->onDrop(panel->challengeButtons[1]->dropTarget);
    EXPECT_EQ(tutorial->get_Current(), next);
    tutorial->ClearQueuedCommands();
}

TEST_F(ConflictPanelTest, EnteringAfterTheLastRollCompletesAtOnceAndACadetConflictOffersNoReplay)
{
    GameServerDouble::Reply completed{200, ConflictUpdate(R"("status":3)"), {}};
    completed.hold = true;
    server.Route("GET", Req::kCompleteConflictPath, {completed});
    Open(R"(,"cadet":true,"results":[)" + Result(1, 5, true) + "," + Result(3, 6, true) + "," + Result(4, 7, false) + "]");
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Completing);
    EXPECT_FALSE(panel->choiceRoot->get_activeSelf());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !panel->get_Entered(); }));
    EXPECT_EQ(CallsOf(Req::kCompleteConflictPath), 1);
    EXPECT_EQ(CallsOf(Req::kChooseChallengePath), 0);
    const Ref<RewardsPanel> shown = rewards.root->GetComponent<RewardsPanel>();
    ASSERT_TRUE(shown->get_Entered());
    EXPECT_FALSE(shown->Shown().success);
    EXPECT_FALSE(shown->Shown().onSecondaryConfirm) << "cadet: no replay";
}

TEST_F(ConflictPanelTest, ResigningAsksFirstThenClosesTheScreen)
{
    server.Route("GET", Req::kResignConflictPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Open();
    Click(panel->closeButton->get_gameObject());
    RunFrames(2);
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_EQ(CallsOf(Req::kResignConflictPath), 0) << "not before the confirmation";
    popup->Confirm();
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Resigning);
    ASSERT_TRUE(WaitUntil([&] { return !panel->get_Entered(); }));
    EXPECT_EQ(QueryOf(Req::kResignConflictPath), (std::vector<std::pair<std::string, std::string>>{{Req::kIdParam, "30"}}));
    EXPECT_EQ(panel->get_State(), ConflictScreenState::Closed);
}

TEST_F(ConflictPanelTest, TiredFlagsFollowTheProgressExceptInExpeditions)
{
    Open(R"(,"tired_crew_id":6)");
    const auto tired = [&] {
        std::vector<bool> flags;
        for (const Ref<OwnedCrew>& crew : captain->conflictProgress->get_crew())
            flags.push_back(crew->get_Tired());
        return flags;
    };
    EXPECT_EQ(tired(), (std::vector<bool>{false, true, false})) << "exactly the progress's tired crew member";

    // An expedition leaves every flag alone.
    panel->mission = ExpeditionMission();
    ASSERT_TRUE(panel->FindExpedition());
    (*captain->crew)[0]->set_Tired(true);
    captain->conflictProgress->tiredCrewId = 7;
    panel->UpdateTiredCrew();
    EXPECT_EQ(tired(), (std::vector<bool>{true, true, false}));

    // A finished conflict: nobody.
    panel->mission = nullptr;
    captain->conflictProgress->status = int32_t(ConflictStatus::Finished);
    panel->UpdateTiredCrew();
    EXPECT_EQ(tired(), (std::vector<bool>{false, false, false}));
}

TEST_F(ConflictPanelTest, StageWaitersOfPastStagesRunAtOnceTheOthersInTheOrderAdded)
{
    Open();
    std::vector<std::string> ran;
    panel->currentStage = 1;
    panel->WaitForStageComplete(0, [&] { ran.push_back("past"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"past"}));
    panel->WaitForStageComplete(1, [&] { ran.push_back("a"); });
    panel->WaitForStageComplete(2, [&] { ran.push_back("later"); });
    panel->WaitForStageComplete(1, [&] { ran.push_back("b"); });
    panel->OnStageComplete(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"past", "a", "b"}));
    EXPECT_EQ(panel->currentStage, 2);
    panel->OnStageComplete(1);
    EXPECT_EQ(ran.size(), 3u) << "run once";
}

TEST_F(ConflictPanelTest, TheSelectionCameraSitsAnEighthOfTheWayPerStage)
{
    const Ref<ChallengeNodeField3d> tree = panel->nodeField;
    const auto anchor = [&](const char* name, Vector3 at) {
        const Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String(name));
        go->get_transform()->set_position(at);
        return go->get_transform();
    };
    tree->nearCameraAnchor = anchor("Near", Vector3(0, 0, 0));
    tree->farCameraAnchor = anchor("Far", Vector3(0, 80, 160));
    tree->conflictCameraAnchor = anchor("Conflict", Vector3(5, 5, 5));
    const Ref<ReravUveruv::Transform> camera = tree->nodeFieldCamera->get_transform();
    panel->SetCameraPosition(true, 4);
    EXPECT_EQ(camera->get_position(), Vector3(-40, 40, 80)) << "halfway, shifted (8 - 4) x -10";
    panel->SetCameraPosition(true, 8);
    EXPECT_EQ(camera->get_position(), Vector3(0, 80, 160)) << "8 stages: the far anchor";
    panel->SetCameraPosition(false, 5);
    EXPECT_EQ(camera->get_position(), Vector3(-25, 5, 5)) << "the conflict anchor";
}
} // namespace
} // namespace GameTests
