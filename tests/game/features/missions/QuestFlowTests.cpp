// The quest resume and travel flow on the UI harness against the loopback game server: continuing
// a mission with its current quest (stored until the server's next quest, then run after the whole
// response), the choices of Continue and ShowSectorMapUI, Resume with and without an intro and its
// start's failure, an animation quest played in the location, and travelling first with or without
// asking.
#include "tests/game/features/missions/QuestScreensTestSupport.h"

#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/map/SectorMapRig.h"
#include "tests/Shared/game/ships/DirectorClips.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Map.h"
#include "game/features/map/SectorMap.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/tutorial/NPESubtitlesPanel.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/presentation/AnimationDirector.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/SidePanels.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"

#include <functional>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
namespace Req = Protocol::MissionRequest;
namespace Texts = Protocol::MissionText;

// The location's director plays legacy clips.
const bool s_AnimationClasses = (UILibraryTests::UIExtraClasses() =
                                     [] {
                                         RegisterClass_Motion();
                                         RegisterClass_AnimationClip();
                                         RegisterClass_Animation();
                                     },
                                 true);

std::string QuestJson(int id, const char* type, const char* status, const std::string& extra = "")
{
    return R"({"id":)" + std::to_string(id) + R"(,"type":")" + type + R"(","symbol":"q)" + std::to_string(id) + R"(","status":")" + status +
           R"(","narrative_path":"s0","screens":[{"text":"Q)" + std::to_string(id) + R"(","responses":[]}],"paths":[])" + extra + "}";
}

class QuestFlowTest : public QuestScreensTest
{
protected:
    void SetUp() override
    {
        QuestScreensTest::SetUp();
        server.Route("GET", Req::kStartQuestPath, {{200, "{}", {}}});
        server.Route("GET", Req::kNavigatePath, {{200, "{}", {}}});
        server.Route("GET", Req::kCompleteAnimationPath, {{200, "{}", {}}});
        animations = GameObject::New(String("Quest animations"))->AddComponent<AnimationQuestMgr>();
        rig = SectorMapRig::Make();
        rig.map->Start();
        travel = MakePanel<TravelConfirmationPopup>("Travel");
        travel->engageButton = MakeRect("Engage")->AddComponent<ReravUveruv::UI::Button>();
        travel->cancelButton = MakeRect("Cancel")->AddComponent<ReravUveruv::UI::Button>();
        PutOnTheMap("alpha", 0, 0, "alpha_one");
        PutOnTheMap("beta", 10, 10, "beta_one");
        captain->navMap->FindPlace(String("beta_one"))->name = String("Beta One");
        captain->location = New<Location>();
        captain->location->place = String("alpha_one");
        if (const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance())
            tutorial->firedEvents.clear();
        RunFrames(2);
    }
    void TearDown() override
    {
        mission = nullptr;
        travel = nullptr;
        animations = nullptr;
        rig = SectorMapRig();
        QuestScreensTest::TearDown();
    }
    // Mission 9 holding the quest as its current one.
    Ref<Quest> Current(const std::string& questJson, const std::string& missionExtra = "")
    {
        mission = New<Mission>();
        Load(*mission, R"({"id":9,"symbol":"m9","state":"Active","map_position":{"x":3,"y":4})" + missionExtra +
                           (questJson.empty() ? std::string() : R"(,"quest":)" + questJson) + "}");
        return mission->currentQuest;
    }
    std::vector<bool> answers;
    ScriptRuntime::Delegate<void(bool)> Answer()
    {
        return ScriptRuntime::Delegate<void(bool)>::From([this](bool opened) { answers.push_back(opened); });
    }
    bool MapOpenedAt(float x, float y)
    {
        Tween::Tweens::KillAll(true);
        const ReravUveruv::Vector3 at = rig.RigPosition();
        return rig.map->get_open() && at.x == x && at.y == y;
    }
    bool Resumed(const std::string& symbol) const
    {
        const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance();
        for (const TutorialStateMachineManager::Event& event : tutorial->firedEvents)
            if (event.count(Texts::kTutorialEventKey) && event.at(Texts::kTutorialEventKey) == Texts::kQuestResumedEvent &&
                event.count(Protocol::MissionMember::kSymbol) && event.at(Protocol::MissionMember::kSymbol) == symbol)
                return true;
        return false;
    }

    SectorMapRig rig;
    Ref<AnimationQuestMgr> animations;
    Ref<TravelConfirmationPopup> travel;
    Ref<Mission> mission;
};

// The server replaces the quest: the stored continuation runs once the whole response is applied.
TEST_F(QuestFlowTest, ContinuingWithTheCurrentQuestWaitsForTheNextOneAndGoesOnAfterTheWholeResponse)
{
    server.Store(Protocol::ObjectType::kMission, 9, R"("symbol":"m9","state":"Active","quest":{"id":5,"type":"Narrative","symbol":"q5","status":"Started"})");
    server.Route("GET", Protocol::CaptainRequest::kMissionInfoPath, {{200, server.CreateReply({{Protocol::ObjectType::kMission, 9}}), {}}});
    bool loaded = false;
    MissionMessages::Info(9, ResponseCallback::From([&](Ref<NetMsgResponse>) { loaded = true; }), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    mission = Ref<Mission>(ReravUveruv::As<Mission>(NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kMission)).Get(9).Get()));
    ASSERT_TRUE(mission && mission->currentQuest);
    const size_t calls = server.Calls().size();
    mission->Continue(mission->currentQuest);
    mission->currentQuest->Continue();
    Settle(5);
    EXPECT_EQ(server.Calls().size(), calls) << "nothing is sent";
    EXPECT_FALSE(panel->get_Entered()) << "nothing opens";
    EXPECT_TRUE(mission->afterQuestCompletePending);

    // The next quest, then a second mission in the same response.
    server.Store(Protocol::ObjectType::kMission, 9, "\"quest\":" + QuestJson(6, "Narrative", "Started"));
    server.Store(Protocol::ObjectType::kMission, 10, R"("symbol":"m10","title":"Later")");
    server.Route("GET", Protocol::CaptainRequest::kMissionInfoPath,
                 {{200, server.UpdateReply({{Protocol::ObjectType::kMission, 9}, {Protocol::ObjectType::kMission, 10}}), {}}});
    std::vector<bool> openWhenTheLastObjectLanded;
    bool answered = false;
    MissionMessages::Info(9, ResponseCallback::From([&](Ref<NetMsgResponse>) {
                              const Ref<Mission> later = Ref<Mission>(ReravUveruv::As<Mission>(
                                  NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kMission)).Get(10).Get()));
                              openWhenTheLastObjectLanded.push_back(later && later->title == String("Later") && panel->get_Entered());
                              answered = true;
                          }),
                          nullptr);
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    EXPECT_EQ(openWhenTheLastObjectLanded, std::vector<bool>{true}) << "the continuation ran after mission 10, before the caller";
    ASSERT_TRUE(panel->quest);
    EXPECT_EQ(panel->quest->id, 6);
    EXPECT_TRUE(Resumed("q6"));
    EXPECT_FALSE(mission->afterQuestCompletePending);
}

TEST_F(QuestFlowTest, ContinueOpensTravelsOrShowsTheMapByTheCurrentQuest)
{
    struct Case
    {
        const char* what;
        std::string quest;
        bool map, navigate, opened;
    };
    const std::vector<Case> cases{
        {"no current quest", "", true, false, false},
        {"a quest that cannot open", QuestJson(5, "Narrative", "Completed"), false, false, false},
        {"a replayable quest", QuestJson(5, "Conflict", "Started"), true, false, false},
        {"a quest elsewhere", QuestJson(5, "Narrative", "Started", R"(,"place":"beta_one")"), false, true, false},
        {"a quest here", QuestJson(5, "Narrative", "Started", R"(,"place":"alpha_one")"), false, false, true},
        {"a quest anywhere", QuestJson(5, "Narrative", "Started"), false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        rig.map->set_open(false);
        panel->Close();
        server.ClearCalls();
        Current(c.quest);
        mission->Continue(nullptr);
        Settle();
        EXPECT_EQ(MapOpenedAt(3, 4), c.map);
        EXPECT_EQ(CallsOf(Req::kNavigatePath).size(), c.navigate ? 1u : 0u);
        if (c.navigate)
            EXPECT_EQ(Param(CallsOf(Req::kNavigatePath)[0], Req::kPlaceParam), "beta_one");
        EXPECT_EQ(panel->get_Entered(), c.opened);
    }
}

TEST_F(QuestFlowTest, TheSectorMapUIFollowsTheMissionsKind)
{
    // A complete mission without a dispute: the configured default point.
    ConfigFromServer::get_Instance()->mapStartPosition = ReravUveruv::Vector2(7, 8);
    Current("");
    mission->state = int32_t(MissionState::Complete);
    mission->ShowSectorMapUI();
    EXPECT_TRUE(MapOpenedAt(7, 8));

    // A dispute's mission: the dispute's position.
    rig.map->set_open(false);
    const Ref<Dispute> dispute = New<Dispute>();
    dispute->id = 30;
    dispute->mapPosition = ReravUveruv::Vector2(-2, 5);
    captain->disputes = New<ScriptRuntime::List<Ref<Dispute>>>();
    captain->disputes->Add(dispute);
    Current("", R"(,"dispute_id":30)");
    mission->state = int32_t(MissionState::Complete);
    mission->ShowSectorMapUI();
    EXPECT_TRUE(MapOpenedAt(-2, 5));
    rig.map->set_open(false);

    // A cadet challenge without access: nothing; with access: the cadet panel.
    const Ref<CadetChallengePanel> cadetPanel = MakePanel<CadetChallengePanel>("CadetChallengePanel");
    RunFrames(1);
    Current("", R"(,"mission_type":"CadetChallenge")");
    mission->ShowSectorMapUI();
    RunFrames(1);
    EXPECT_FALSE(rig.map->get_open());
    EXPECT_FALSE(cadetPanel->get_Entered());
    captain->cadetTickets = New<Character::Tickets>();
    captain->cadetTickets->refillAmount = 5;
    mission->ShowSectorMapUI();
    RunFrames(1);
    EXPECT_TRUE(cadetPanel->get_Entered());
    EXPECT_FALSE(rig.map->get_open());
    cadetPanel->Close();
}

TEST_F(QuestFlowTest, AnExpeditionsContentFollowsItsEventsOpenedPhaseThroughTwoPhases)
{
    const Ref<DisputePanel> disputePanel = MakePanel<DisputePanel>("DisputePanel");
    const Ref<ExpeditionPanel> expeditionPanel = MakePanel<ExpeditionPanel>("ExpeditionPanel");
    RunFrames(1);
    const Ref<GameEvent> event = New<GameEvent>();
    event->id = 4;
    AddPhaseEndingAt(*event, Timestamp::FromOffset(600));
    AddPhaseEndingAt(*event, Timestamp::FromOffset(1200));
    const Ref<ExpeditionContent> first = New<ExpeditionContent>();
    event->openedPhaseIndex = 0;
    event->content = first;
    captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
    captain->events->Add(event);
    Current("", R"(,"mission_type":"Expedition","event_id":4)");

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int32_t missionPhase;
        bool found;             // the mission finds the content
        const char* opens;      // "expedition", "dispute" or "" for nothing
    };
    const Step steps[] = {
        {"phase 0 opened, no attempt", [] {}, 0, true, "expedition"},
        {"an attempt runs", [&] { first->attemptEnd = Timestamp::FromOffset(60); }, 0, true, "dispute"},
        {"the attempt ended", [&] { first->attemptEnd = Timestamp(); }, 0, true, "expedition"},
        {"phase 0 over, the content still of phase 0", [&] { (*event->phases)[0]->end = Timestamp(); }, 0, false, ""},
        {"phase 1 opened with its content", [&] {
             event->openedPhaseIndex = 1;
             event->content = New<ExpeditionContent>();
         }, 1, true, "expedition"},
        {"phase 1 opened, a mission of phase 0", [] {}, 0, false, ""},
        {"every phase over", [&] { (*event->phases)[1]->end = Timestamp(); }, 1, false, ""},
    };
    size_t panels = 0;
    for (const Step& step : steps)
    {
        step.change();
        mission->phase = step.missionPhase;
        disputePanel->mission = nullptr;
        const Ref<ExpeditionContent> found = mission->FindEventContentStrict<ExpeditionContent>();
        EXPECT_EQ(bool(found), step.found) << step.what;
        if (found)
            EXPECT_EQ(found.Get(), event->content.Get()) << step.what;
        EXPECT_EQ(&ConflictUtil::FindModifierSource(mission) == static_cast<const ICrewSkillModifierSource*>(found.Get()), step.found)
            << step.what << ": the crew's skills follow the same content";
        mission->ShowSectorMapUI();
        const std::string opens = step.opens;
        EXPECT_EQ(expeditionPanel->get_Entered(), opens == "expedition") << step.what;
        if (expeditionPanel->get_Entered())
        {
            EXPECT_EQ(expeditionPanel->gameEvent.Get(), event.Get()) << step.what << ": the expedition's panel on its event";
            EXPECT_EQ(expeditionPanel->content.Get(), event->content.Get()) << step.what;
            expeditionPanel->Close();
        }
        EXPECT_EQ(disputePanel->mission.Get() == mission.Get(), opens == "dispute") << step.what;
        if (disputePanel->get_Entered())
            disputePanel->Close();
        panels += opens == "expedition";
    }
    EXPECT_EQ(panels, 3u);
    mission->eventId = 5;
    EXPECT_FALSE(mission->FindEventContentStrict<ExpeditionContent>()) << "another event's mission finds none";
    EXPECT_FALSE(rig.map->get_open());
}

TEST_F(QuestFlowTest, EndingAnExpeditionAttemptSpeedsItUpOnTheServerAndThenOpensTheExpedition)
{
    const Ref<DisputePanel> disputePanel = MakePanel<DisputePanel>("DisputePanel");
    const Ref<ExpeditionPanel> expeditionPanel = MakePanel<ExpeditionPanel>("ExpeditionPanel");
    RunFrames(1);
    const Ref<GameEvent> event = New<GameEvent>();
    event->id = 4;
    event->instanceId = 40;
    AddPhaseEndingAt(*event, Timestamp()); // over: the second phase runs
    AddPhaseEndingAt(*event, Timestamp::FromOffset(1200));
    event->openedPhaseIndex = 1;
    const Ref<ExpeditionContent> content = New<ExpeditionContent>();
    content->attemptEnd = Timestamp::FromOffset(60);
    event->content = content;
    captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
    captain->events->Add(event);
    Current("", R"(,"mission_type":"Expedition","event_id":4)");
    mission->phase = 1;
    GameServerDouble::Reply held{200, GameServerDouble::PlainReply(""), {}};
    held.hold = true;
    server.Route("POST", Protocol::Startup::kSpeedupExpeditionAttemptPath, {{500, "{}", {}}, held});

    mission->ShowSectorMapUI();
    RunFrames(1);
    ASSERT_TRUE(disputePanel->get_Entered()) << "the running attempt plays in the dispute screen";
    // A refusal: the standard error, unlocked; the dispute screen stays.
    disputePanel->EndExpeditionAttempt();
    ASSERT_TRUE(WaitUntil([&] { return errorPanel->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(disputePanel->get_Entered());
    EXPECT_FALSE(expeditionPanel->get_Entered());
    errorPanel->Close();

    disputePanel->EndExpeditionAttempt();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    const GameServerDouble::Call sent = server.Calls().back();
    using Form = std::vector<std::pair<std::string, std::string>>;
    ASSERT_GE(sent.form.size(), 2u);
    const Form expected{{Protocol::Startup::kEventInstanceKey, "40"}, {Protocol::Startup::kEventPhaseKey, "1"}};
    EXPECT_EQ(Form(sent.form.begin(), sent.form.begin() + 2), expected) << "the event's instance and opened phase";
    EXPECT_TRUE(disputePanel->get_Entered()) << "open until the answer";
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return expeditionPanel->get_Entered(); }));
    EXPECT_EQ(expeditionPanel->gameEvent.Get(), event.Get());
    EXPECT_EQ(expeditionPanel->content.Get(), content.Get());
    EXPECT_FALSE(disputePanel->get_Entered());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

TEST_F(QuestFlowTest, ResumeStartsTheQuestAndOpensItByWhetherItHasAnIntro)
{
    // A narrative opens at once while its start is in flight.
    server.Route("GET", Req::kStartQuestPath, {{200, "{}", {}, 0, true}});
    bool resumedBeforeOpening = false;
    panel->OnEntered += ScriptRuntime::Delegate<void()>::From([&] { resumedBeforeOpening = Resumed("q5"); });
    Current(QuestJson(5, "Narrative", "NotStarted"))->Resume(Answer());
    RunFrames(1);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_TRUE(resumedBeforeOpening) << "the tutorial hears of it before the screen opens";
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(Resumed("q5"));
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    EXPECT_EQ(Param(CallsOf(Req::kStartQuestPath)[0], Req::kIdParam), "5");
    server.Release();
    Settle();
    panel->Close();

    // Without an intro: opened on the start's answer.
    answers.clear();
    Current(QuestJson(6, "SceneAnimation", "NotStarted"))->Resume(Answer());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(AnimationsCompleted(6), 0u);
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_TRUE(WaitUntil([&] { return AnimationsCompleted(6) == 1; })) << "opened: its (empty) animation played";

    // With an intro done first: locked until the start answers; a failed start unlocks, shows the
    // error and never opens.
    answers.clear();
    server.Route("GET", Req::kStartQuestPath, {{500, R"({"error":"no"})", {}, 0, true}});
    const std::string intro = R"(,"intro":{"text":"Ready?"})";
    Current(QuestJson(7, "SceneAnimation", "NotStarted", intro))->Resume(Answer());
    RunFrames(1);
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return errorPanel->get_Entered(); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    Settle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(AnimationsCompleted(7), 0u);
    errorPanel->Close();

    // The same with a start that succeeds: opened, unlocked.
    server.Route("GET", Req::kStartQuestPath, {{200, "{}", {}}});
    Current(QuestJson(8, "SceneAnimation", "NotStarted", intro))->Resume(Answer());
    ASSERT_TRUE(WaitUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return AnimationsCompleted(8) == 1; }));
}

// The location's director plays the quest's events; their end closes the bars and the subtitles,
// tells the server and continues the mission, or shows the server's error.
TEST_F(QuestFlowTest, AnAnimationQuestPlaysItsEventsInTheLocationThenCompletesOnTheServer)
{
    ASSERT_TRUE(s_AnimationClasses);
    const Ref<CinematicBarsPanel> bars = MakePanel<CinematicBarsPanel>("Bars");
    const Ref<NPESubtitlesPanel> subtitles = MakePanel<NPESubtitlesPanel>("Subtitles");
    subtitles->subtitleText = MakeRect("Subtitle", subtitles->get_gameObject())->AddComponent<Text::LumitextUI>();
    const Ref<GameObject> location = GameObject::New(String("Location"));
    location->AddComponent<FeatureSetup>();
    const Ref<AnimationAssistantDirector> director = location->AddComponent<AnimationAssistantDirector>();
    GiveClips(director, {{Texts::kAnimationDesignation, "open", 0.5f}});
    RunFrames(1);

    const Ref<Quest> quest = Current(QuestJson(6, "SceneAnimation", "Started", R"(,"animation_events":["open"],"text":"Hail")"));
    ASSERT_TRUE(quest->OpenUI(MasteryLevel(0)));
    EXPECT_TRUE(director->anim->IsPlaying(String(std::string(Texts::kAnimationDesignation) + ".open")));
    EXPECT_TRUE(bars->get_Entered());
    EXPECT_TRUE(subtitles->get_Entered());
    EXPECT_EQ(subtitles->subtitleText->get_text(), String("Hail"));
    RunFrames(15); // 0.25 s of the clip's 0.5 s
    EXPECT_EQ(AnimationsCompleted(6), 0u);
    EXPECT_TRUE(bars->get_Entered());
    ASSERT_TRUE(WaitUntil([&] { return AnimationsCompleted(6) == 1; }));
    EXPECT_FALSE(bars->get_Entered());
    EXPECT_FALSE(subtitles->get_Entered());
    ASSERT_TRUE(WaitUntil([&] { return mission->afterQuestCompletePending; })) << "the mission goes on with the server's next quest";
    EXPECT_FALSE(errorPanel->get_Entered());

    // Without the scene's manager: one warning, the events end at once; a failed completion shows
    // the server's error.
    ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(animations->get_gameObject().Get()));
    director->anim->Stop(); // the clip holds its last pose
    RunFrames(1);
    server.Route("GET", Req::kCompleteAnimationPath, {{500, R"({"error":"no"})", {}}});
    ASSERT_TRUE(Current(QuestJson(7, "SceneAnimation", "Started", R"(,"animation_events":["open"])"))->OpenUI(MasteryLevel(0)));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "No AnimationQuestMgr"));
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "No AnimationQuestMgr")) << "once";
    EXPECT_FALSE(director->anim->IsPlaying(String(std::string(Texts::kAnimationDesignation) + ".open")));
    EXPECT_FALSE(bars->get_Entered());
    ASSERT_TRUE(WaitUntil([&] { return errorPanel->get_Entered(); }));
    EXPECT_EQ(AnimationsCompleted(7), 1u);
    EXPECT_FALSE(mission->afterQuestCompletePending);
}

TEST_F(QuestFlowTest, AShipBattleWithAnIntroShowsItFirst)
{
    const Ref<Quest> battle = Current(QuestJson(5, "ShipBattle", "Started", R"(,"intro":{"text":"Shields up","prompt":"Engage"})"));
    battle->Resume(Answer());
    RunFrames(1);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_TRUE(panel->confirmContext && panel->confirmContext->text == String("Shields up"));
    EXPECT_FALSE(Resumed("q5"));
    EXPECT_TRUE(answers.empty());
    Click(panel->elements->confirmButton->get_gameObject());
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(Resumed("q5"));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(CallsOf(Req::kStartQuestPath).empty()) << "already started";
}

TEST_F(QuestFlowTest, TravelAndResumeAsksFirstUnlessThereIsNoWhereToGo)
{
    // Playable anywhere: never travels.
    Current(QuestJson(5, "Narrative", "Started"))->TravelAndResume(Answer());
    Settle();
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_FALSE(travel->get_Entered());
    EXPECT_TRUE(CallsOf(Req::kNavigatePath).empty());
    EXPECT_EQ(answers, std::vector<bool>{true});
    panel->Close();

    // Elsewhere: the travel confirmation; refusing reports false and sends nothing.
    answers.clear();
    Current(QuestJson(6, "Narrative", "Started", R"(,"place":"beta_one")"))->TravelAndResume(Answer());
    RunFrames(1);
    EXPECT_TRUE(travel->get_Entered());
    travel->OnCancelButton();
    Settle();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(CallsOf(Req::kNavigatePath).empty());

    // Here, but the ship is in warp: the travelling message, then false.
    answers.clear();
    const Ref<SpaceShip> ship = GameObject::New(String("Ship"))->AddComponent<SpaceShip>();
    ship->model = GameObject::New(String("Model"));
    ship->inWarp = true;
    Current(QuestJson(7, "Narrative", "Started", R"(,"place":"alpha_one")"))->TravelAndResume(Answer());
    RunFrames(1);
    ASSERT_TRUE(confirmation->get_Entered());
    EXPECT_FALSE(panel->get_Entered());
    confirmation->Confirm();
    RunFrames(1);
    EXPECT_EQ(answers, std::vector<bool>{false});

    // Without asking: the navigate request for a quest elsewhere, none for one anywhere.
    ship->inWarp = false;
    answers.clear();
    Current(QuestJson(8, "Narrative", "Started", R"(,"place":"beta_one")"))->TravelAndResumeNoConfirm(Answer());
    Settle();
    ASSERT_EQ(CallsOf(Req::kNavigatePath).size(), 1u);
    EXPECT_EQ(Param(CallsOf(Req::kNavigatePath)[0], Req::kPlaceParam), "beta_one");
    EXPECT_TRUE(answers.empty()) << "resumed by the HUD after the travel";
    Current(QuestJson(9, "Narrative", "Started"))->TravelAndResumeNoConfirm(Answer());
    Settle();
    EXPECT_EQ(CallsOf(Req::kNavigatePath).size(), 1u);
    EXPECT_EQ(answers, std::vector<bool>{true});
}
}
}
