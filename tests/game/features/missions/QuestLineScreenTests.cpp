// The quest screens built by their builders on the UI harness, their requests answered by the
// loopback game server: the quest line's nodes, segments, stars, width, resume marker, scrolling,
// expedition preview and start-dispute path; the quest popup, quest rows, notifier and story
// marker; the dispute panel with its redraws, resolution buttons, winner, resolution requests and
// failed fetches; and the resolution popup's reveals.
#include "tests/Shared/game/debug/AdminRight.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/map/SectorMapRig.h"

#include "game/core/account/AccessToken.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemSources.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/Map.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/QuestLine.h"
#include "game/features/missions/WarpButtons.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/QuestScreens.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/UIColor.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::Color;
namespace DisputeReq = Protocol::DisputeRequest;

bool Same(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f && std::abs(a.a - b.a) < 1e-3f;
}

class QuestScreenTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
        captain->location = New<Location>();
        captain->location->place = String("here");
        captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
        for (int32_t id : {1, 2})
        {
            const Ref<Faction> faction = New<Faction>();
            faction->id = id;
            faction->name = String(id == 1 ? "One" : "Two");
            captain->factions->Add(faction);
        }
        SetLanguageText("DISPUTE_RESOLVE_FORMAT", "Resolve {0}");
        SetLanguageText("DISPUTE_WINNER", "Won by {0}");
        SetLanguageText("QUEST_ENGAGE", "Engage");
        SetLanguageText("QUEST_TRAVEL", "Travel");
        SetLanguageText("QUEST_TRAVEL_TO", "Go to {0}");
        for (const char* key : {"QUEST_TASK_CONFLICT", "QUEST_TASK_NARRATIVE", "QUEST_TASK_SHIP_BATTLE", "QUEST_TASK_OTHER",
                                "STORY_PROLOGUE", "STORY_INTERLUDE", "DISPUTE_QUEST_IN_PROGRESS_TITLE", "DISPUTE_RESOLVE_TITLE"})
            SetLanguageText(key, key);
        SetLanguageText("STORY_EPISODE", "Episode {0}");
        ClearCustomEvents();

        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        MakePanel<ErrorPanel>("Error");
        confirm = MakePanel<ConfirmationPopupPanel>("Confirmation");
        panelScreen = Screens::BuildDisputePanel(Screens::ScreenStyle(), canvas);
        panel = panelScreen.root->GetComponent<DisputePanel>();
        line = panel->questLine;
        popupScreen = Screens::BuildQuestPopup(Screens::ScreenStyle(), canvas);
        popup = popupScreen.root->GetComponent<QuestPopup>();
        resolution = Screens::BuildDisputeResolutionPopup(Screens::ScreenStyle(), canvas).root->GetComponent<DisputeResolutionPopup>();
        RunFrames(3);
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        panel = nullptr;
        line = nullptr;
        popup = nullptr;
        confirm = nullptr;
        resolution = nullptr;
        panelScreen = Screens::BuiltScreen();
        popupScreen = Screens::BuiltScreen();
        captain = nullptr;
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }

    // A quest entry: its kind, its own flag, done of total at every level, and a level flagged.
    static Ref<ReplayableQuest> Entry(int32_t id, QuestType type, bool flag = false, int32_t done = 1, int32_t total = 1, int32_t flaggedLevel = -1)
    {
        const Ref<ReplayableQuest> entry = New<ReplayableQuest>();
        entry->id = id;
        entry->symbol = String("q" + std::to_string(id));
        entry->type = int32_t(type);
        entry->name = String("Quest " + std::to_string(id));
        entry->flag = flag;
        entry->mastery = New<ScriptRuntime::List<Ref<QuestMastery>>>();
        for (int32_t level = 0; level < 3; ++level)
        {
            const Ref<QuestMastery> mastery = New<QuestMastery>();
            mastery->flag = level == flaggedLevel;
            mastery->progress = New<Completion>();
            mastery->progress->done = done;
            mastery->progress->total = total;
            entry->mastery->Add(mastery);
        }
        return entry;
    }
    Ref<Mission> MissionOf(int32_t id, std::vector<Ref<ReplayableQuest>> entries, int32_t currentQuest = 0,
                           MissionState state = MissionState::Active)
    {
        const Ref<Mission> mission = New<Mission>();
        mission->Init();
        mission->id = id;
        mission->symbol = String("m" + std::to_string(id));
        mission->state = int32_t(state);
        mission->quests = New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
        for (const Ref<ReplayableQuest>& entry : entries)
        {
            entry->SetMission(mission);
            mission->quests->Add(entry);
        }
        if (currentQuest > 0)
        {
            mission->currentQuest = New<Quest>();
            mission->currentQuest->id = currentQuest;
            mission->currentQuest->mission = mission;
        }
        const Ref<ScriptRuntime::List<Ref<Mission>>> kept = New<ScriptRuntime::List<Ref<Mission>>>();
        for (int32_t i = 0; i < captain->missions->Count(); ++i)
            if ((*captain->missions)[i]->id != id)
                kept->Add((*captain->missions)[i]);
        kept->Add(mission);
        captain->missions = kept;
        return mission;
    }
    // A dispute read from the server: two factions whose resolution missions are 71 and 72.
    Ref<Dispute> DisputeOf(bool started = true)
    {
        NetMsg::ApplyResponse(Json::Read(std::string(R"({"action":"create","dispute":{"id":30,"name":"Border","started":)") +
                                         (started ? "true" : "false") +
                                         R"(,"episode":3,"max_influence":1000,"first_mission_id":70,"factions":[)"
                                         R"({"id":1,"name":"One","points":10,"resolution_mission_id":71},)"
                                         R"({"id":2,"name":"Two","points":20,"resolution_mission_id":72}]}})"),
                              nullptr);
        const Ref<Dispute> dispute = NetMsg::GetInstanceById<Dispute>(30);
        if (dispute && captain->disputes)
            captain->disputes->Add(dispute);
        return dispute;
    }
    // The line's nodes (resolution nodes included) and segments, in order.
    std::vector<Ref<AeonixQuestItem>> Nodes() const
    {
        std::vector<Ref<AeonixQuestItem>> nodes;
        for (int32_t i = 0; i < line->questRow->get_childCount(); ++i)
            if (const Ref<AeonixQuestItem> node = line->questRow->GetChild(i)->get_gameObject()->GetComponent<AeonixQuestItem>())
                nodes.push_back(node);
        return nodes;
    }
    std::vector<int32_t> SegmentStates() const
    {
        std::vector<int32_t> states;
        for (int32_t i = 0; i < line->lineRow->get_childCount(); ++i)
            if (const Ref<AeonixLineItem> segment = line->lineRow->GetChild(i)->get_gameObject()->GetComponent<AeonixLineItem>())
                states.push_back(segment->state);
        return states;
    }
    std::vector<int32_t> States() const
    {
        std::vector<int32_t> states;
        for (const Ref<AeonixQuestItem>& node : Nodes())
            states.push_back(node->isResolution ? -1 : node->state);
        return states;
    }
    static bool Shown(const Ref<ReravUveruv::UI::Graphic>& graphic) { return graphic && graphic->get_gameObject()->get_activeSelf(); }
    std::vector<GameServerDouble::Call> CallsTo(const std::string& path) const
    {
        std::vector<GameServerDouble::Call> found;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
                found.push_back(call);
        return found;
    }
    static std::vector<std::pair<std::string, std::string>> Own(const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        std::vector<std::pair<std::string, std::string>> own;
        for (const auto& pair : pairs)
            if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                own.push_back(pair);
        return own;
    }
    // Whether the server was asked to start the quest.
    bool StartedQuest(int32_t id) const
    {
        for (const GameServerDouble::Call& call : CallsTo(Protocol::MissionRequest::kStartQuestPath))
            for (const auto& pair : Own(call.query))
                if (pair.second == std::to_string(id))
                    return true;
        return false;
    }
    bool UILocked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    void ShowLine(const Ref<Mission>& mission, int32_t tab = 0, const Ref<Mission>& second = nullptr, const Ref<Dispute>& dispute = nullptr)
    {
        AeonixDisplay::Params params;
        params.mission = mission;
        params.secondMission = second;
        params.dispute = dispute;
        params.masteryTab = tab;
        panel->UIPanel::Open();
        line->Set(params);
        RunFrames(2);
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Character> captain;
    Screens::BuiltScreen panelScreen, popupScreen;
    Ref<DisputePanel> panel;
    Ref<AeonixDisplay> line;
    Ref<QuestPopup> popup;
    Ref<ConfirmationPopupPanel> confirm;
    Ref<DisputeResolutionPopup> resolution;
};

// [SECTION] The quest line

TEST_F(QuestScreenTest, OnlyConflictsAndShipBattlesBecomeNodesWithTheirStatesSegmentsAndColours)
{
    // Conflict, narrative, ship battle, animation: the first and third.
    ShowLine(MissionOf(40, {Entry(1, QuestType::Conflict), Entry(2, QuestType::Narrative), Entry(3, QuestType::ShipBattle),
                            Entry(4, QuestType::SceneAnimation)}));
    ASSERT_EQ(Nodes().size(), 2u);
    EXPECT_EQ(Nodes()[0]->quest->id, 1);
    EXPECT_EQ(Nodes()[1]->quest->id, 3);

    // Played, then two unreached in a row: next (amber, marker), then locked (dark); the first
    // segment clear, then amber and grey.
    ShowLine(MissionOf(41, {Entry(5, QuestType::Conflict), Entry(6, QuestType::Conflict, true), Entry(7, QuestType::ShipBattle, true)}));
    EXPECT_EQ(States(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(SegmentStates(), (std::vector<int32_t>{0, 2, 3}));
    const std::vector<Ref<AeonixQuestItem>> nodes = Nodes();
    EXPECT_TRUE(Same(nodes[0]->frame->get_color(), Color(97 / 255.0f, 138 / 255.0f, 182 / 255.0f, 1)));
    EXPECT_TRUE(Same(nodes[1]->frame->get_color(), Color(236 / 255.0f, 165 / 255.0f, 11 / 255.0f, 1)));
    EXPECT_TRUE(Shown(nodes[1]->currentMarker));
    EXPECT_FALSE(Shown(nodes[1]->starGroup));
    EXPECT_TRUE(Same(nodes[2]->frame->get_color(), Color(65 / 255.0f, 72 / 255.0f, 88 / 255.0f, 1)));
    EXPECT_TRUE(Same(nodes[2]->accent->get_color(), Color(93 / 255.0f, 99 / 255.0f, 111 / 255.0f, 1)));
    EXPECT_FALSE(Shown(nodes[2]->currentMarker));
    const auto segment = [&](int i) {
        return line->lineRow->GetChild(i)->get_gameObject()->GetComponent<AeonixLineItem>()->line->get_color();
    };
    EXPECT_TRUE(Same(segment(0), Color(0, 0, 0, 0))) << "the first segment is invisible";
    EXPECT_TRUE(Same(segment(2), QuestLineColours::Grey()));

    // A level-2 flag locks the quest on tab 2 though it is played on tab 0.
    const Ref<Mission> levels = MissionOf(42, {Entry(8, QuestType::Conflict, false, 1, 1, 2)});
    ShowLine(levels, 0);
    EXPECT_EQ(States(), (std::vector<int32_t>{0}));
    ShowLine(levels, 2);
    EXPECT_EQ(States(), (std::vector<int32_t>{2}));
}

TEST_F(QuestScreenTest, AtMostOneNodeIsNextAcrossBothMissionsAndTheResolutionSegmentFollowsTheDispute)
{
    const Ref<Dispute> dispute = DisputeOf();
    ASSERT_TRUE(dispute);
    const Ref<Mission> intro = MissionOf(70, {Entry(1, QuestType::Conflict), Entry(2, QuestType::Conflict, true)});
    const Ref<Mission> second = MissionOf(71, {Entry(3, QuestType::ShipBattle, true)});
    ShowLine(intro, 0, second, dispute);
    EXPECT_EQ(States(), (std::vector<int32_t>{0, 1, -1, 2}));
    EXPECT_EQ(SegmentStates(), (std::vector<int32_t>{0, 2, 3, 3})) << "no winner and not resolvable: the resolution segment is locked";

    // Without a second mission the dispute's resolution node; resolvable: amber.
    ShowLine(MissionOf(72, {Entry(4, QuestType::Conflict)}), 0, nullptr, dispute);
    EXPECT_EQ(SegmentStates(), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(Nodes().back()->isResolution);
}

TEST_F(QuestScreenTest, StarsAreTruncatedAndTheContentIsAsWideAsItsNodesAndAHalf)
{
    struct Case
    {
        int32_t done, total, lit;
    };
    for (const Case c : {Case{2, 3, 2}, Case{0, 0, 0}, Case{3, 3, 3}, Case{1, 3, 1}})
    {
        const Ref<ReplayableQuest> entry = Entry(1, QuestType::Conflict, false, c.done, c.total);
        EXPECT_EQ(entry->Stars(0, 3), c.lit) << c.done << " of " << c.total;
        ShowLine(MissionOf(40, {entry}));
        int lit = 0;
        for (int32_t i = 0; i < 3; ++i)
            lit += (*Nodes()[0]->stars)[i]->on;
        EXPECT_EQ(lit, c.lit);
    }

    // Templates of 120 with a spacing of 10, four nodes and the resolution node: 130 × 5.5.
    const Ref<Dispute> dispute = DisputeOf();
    ShowLine(MissionOf(70, {Entry(1, QuestType::Conflict), Entry(2, QuestType::Conflict), Entry(3, QuestType::ShipBattle),
                            Entry(4, QuestType::Conflict)}),
             0, nullptr, dispute);
    EXPECT_EQ(line->count, 4);
    EXPECT_FLOAT_EQ(line->content->get_rect().width(), 715.0f);
}

TEST_F(QuestScreenTest, AllPlayedWithACurrentQuestTheLastNodeResumesWithoutThePopup)
{
    const Ref<Mission> mission = MissionOf(40, {Entry(1, QuestType::Conflict), Entry(2, QuestType::ShipBattle)}, 9);
    mission->currentQuest->type = int32_t(QuestType::Narrative);
    ShowLine(mission);
    const Ref<AeonixQuestItem> last = Nodes().back();
    EXPECT_TRUE(last->resume);
    EXPECT_TRUE(Same(last->frame->get_color(), QuestLineColours::Amber()));
    EXPECT_TRUE(Shown(last->currentMarker));
    EXPECT_FALSE(Nodes()[0]->resume);
    Click(last->button->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return StartedQuest(9); })) << "the mission goes on with its current quest";
    EXPECT_FALSE(popup->get_Entered()) << "no popup";

    // A complete mission keeps the played look.
    ShowLine(MissionOf(41, {Entry(3, QuestType::Conflict)}, 9, MissionState::Complete));
    EXPECT_FALSE(Nodes().back()->resume);
}

TEST_F(QuestScreenTest, ScrollingTweensTheContentIntoItsClampThenPulsesAndNeverLeavesIt)
{
    EXPECT_FLOAT_EQ(AeonixDisplay::ClampScrollX(50.0f, 300.0f, 700.0f), 0.0f);
    EXPECT_FLOAT_EQ(AeonixDisplay::ClampScrollX(-900.0f, 300.0f, 700.0f), -400.0f);
    EXPECT_FLOAT_EQ(AeonixDisplay::ClampScrollX(-50.0f, 300.0f, 100.0f), 0.0f) << "content narrower than the viewport";
    EXPECT_FLOAT_EQ(AeonixDisplay::ClampScrollX(20.0f, 300.0f, 100.0f), 0.0f);

    // No node in state 1: nothing moves and nothing pulses.
    std::vector<Ref<ReplayableQuest>> played;
    for (int32_t id = 1; id <= 8; ++id)
        played.push_back(Entry(id, QuestType::Conflict));
    ShowLine(MissionOf(40, played));
    const ReravUveruv::Vector2 start = line->content->get_anchoredPosition();
    line->ScrollToQuest(0);
    RunFrames(90);
    EXPECT_EQ(line->content->get_anchoredPosition().x, start.x);
    for (const Ref<AeonixQuestItem>& node : Nodes())
        EXPECT_FALSE(node->pulseHalo->get_gameObject()->get_activeSelf());

    // The next quest far right: tweened for 1 s, within the clamp, then pulsed.
    played.push_back(Entry(9, QuestType::Conflict, true));
    ShowLine(MissionOf(41, played));
    const float viewport = line->viewport->get_rect().width();
    const float content = line->content->get_rect().width();
    line->ScrollToQuest(0);
    RunFrames(30);
    const Ref<AeonixQuestItem> next = Nodes().back();
    EXPECT_FALSE(next->pulseHalo->get_gameObject()->get_activeSelf()) << "still moving at half a second";
    RunFrames(40);
    EXPECT_TRUE(next->pulseHalo->get_gameObject()->get_activeSelf());
    const float x = line->content->get_anchoredPosition().x;
    EXPECT_LE(x, 0.0f);
    EXPECT_GE(x, std::min(0.0f, viewport - content));

    // Asked again where it stands (clamped or centred): the target is reached, a pulse at once or
    // after a still tween, the content stays put.
    line->ScrollToQuest(9);
    RunFrames(70);
    EXPECT_FLOAT_EQ(line->content->get_anchoredPosition().x, x);
}

TEST_F(QuestScreenTest, AnExpeditionStageShowsItsLockOnItsLastStepOnly)
{
    const Ref<ExpeditionContent> content = New<ExpeditionContent>();
    content->futurePhases = ScriptRuntime::NewArray<Ref<FutureExpeditionPhase>>(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*content->futurePhases)[i] = New<FutureExpeditionPhase>();
        (*content->futurePhases)[i]->phaseIndex = i;
        (*content->futurePhases)[i]->auxValue = i == 0 ? 3 : 2;
        (*content->futurePhases)[i]->voteOpen = i == 0;
    }
    const Ref<Mission> mission = MissionOf(40, {Entry(1, QuestType::Conflict)});
    AeonixDisplay::Params params;
    params.mission = mission;
    params.expedition = content;
    panel->UIPanel::Open();
    line->Set(params);
    std::vector<bool> locks;
    for (int32_t i = 0; i < line->questRow->get_childCount(); ++i)
        if (const Ref<AeonixLockItem> lock = line->questRow->GetChild(i)->get_gameObject()->GetComponent<AeonixLockItem>())
            locks.push_back(lock->lockIcon->get_activeSelf());
    EXPECT_EQ(locks, (std::vector<bool>{false, false, true, false, false})) << "the unflagged stage shows no lock";
    EXPECT_EQ(line->count, 6);
    EXPECT_EQ(SegmentStates(), (std::vector<int32_t>{0, 3, 3, 3, 3, 3}));
}

TEST_F(QuestScreenTest, TheNextQuestOfADisputeNotStartedAcceptsItThenPlaysTheIntroMissionsQuest)
{
    const Ref<Dispute> dispute = DisputeOf(false);
    const Ref<Mission> intro = MissionOf(70, {Entry(1, QuestType::Conflict, true)}, 5);
    ShowLine(intro, 0, nullptr, dispute);
    const Ref<AeonixQuestItem> next = Nodes()[0];
    EXPECT_EQ(next->startDisputeId, 30);
    server.Route("POST", DisputeReq::kAcceptPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Click(next->button->get_gameObject());
    ASSERT_TRUE(popup->get_Entered()) << "the popup first";
    Click(popup->actionButton->get_gameObject());
    EXPECT_FALSE(panel->get_Entered()) << "the panel closes";
    ASSERT_TRUE(WaitUntil([&] { return StartedQuest(5); })) << "the intro mission's quest is played";
    const std::vector<GameServerDouble::Call> calls = CallsTo(DisputeReq::kAcceptPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Own(calls[0].form), (std::vector<std::pair<std::string, std::string>>{{"id", "30"}}));
}

// [SECTION] The quest popup, rows, notifier and story marker

TEST_F(QuestScreenTest, ThePopupShowsItsStarsFetchesTheDescriptionAndLocksActionOnlyForState2)
{
    server.Route("GET", Protocol::ShipBattleRequest::kReplayDescriptionPath,
                 {{200, GameServerDouble::PlainReply(R"("id":3,"place":"here","type":"ShipBattle")"), {}, 0, true}});
    const Ref<ReplayableQuest> entry = Entry(3, QuestType::ShipBattle, false, 2, 3);
    MissionOf(40, {entry});
    QuestPopup::Build().CurrentQuest(entry).MasteryLevel(MasteryLevel(0)).State(0).Show();
    ASSERT_TRUE(popup->get_Entered());
    std::vector<bool> stars;
    for (int32_t i = 0; i < 3; ++i)
        stars.push_back((*popup->stars)[i]->on);
    EXPECT_EQ(stars, (std::vector<bool>{true, true, false}));
    EXPECT_FLOAT_EQ(popup->body->get_rect().width(), 1150.0f) << "no warp video to reserve";
    EXPECT_TRUE(UILocked()) << "the description is fetched with the interface locked";
    EXPECT_EQ(GameUITest::TextOf(popup->actionLabel->get_gameObject()), "Travel") << "chosen at opening, before the answer";
    EXPECT_TRUE(popup->actionButton->get_interactable());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return bool(popup->fetchedQuest); }));
    EXPECT_FALSE(UILocked());
    EXPECT_EQ(popup->fetchedQuest->place, String("here"));
    EXPECT_EQ(GameUITest::TextOf(popup->actionLabel->get_gameObject()), "Engage") << "the label follows the place that arrived";

    const Ref<Quest>* handed = nullptr;
    Ref<Quest> selected;
    popup->onSelected = [&](const Ref<Quest>& q) { selected = q; };
    Click(popup->actionButton->get_gameObject());
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(selected, popup->fetchedQuest) << "the fetched quest goes to the selection";
    (void)handed;

    // A locked quest (state 2) still shows the warp buttons; an unreached one fetches nothing.
    server.ClearCalls();
    const Ref<ReplayableQuest> unreached = Entry(4, QuestType::Conflict, true);
    MissionOf(41, {unreached});
    QuestPopup::Build().CurrentQuest(unreached).State(2).Show();
    EXPECT_FALSE(popup->actionButton->get_interactable());
    EXPECT_EQ(popup->warpButtons->_quest, unreached) << "the warp buttons shown for the same quest";
    EXPECT_EQ(popup->warpButtons->state, 2);
    EXPECT_EQ(popup->warpButtons->hintLabel->get_text(), LanguageManager::Get(String(WarpButtons::kLockedHintKey)));
    RunFrames(20);
    EXPECT_TRUE(CallsTo(Protocol::MissionRequest::kConflictInfoPath).empty());
    EXPECT_FALSE(UILocked());
}

TEST_F(QuestScreenTest, TheActionLabelFollowsThePlaceOfTheDescriptionThatArrivesAfterThePopupOpened)
{
    struct Case
    {
        const char* answer;   // the description's members
        const char* captain;  // the captain's place
        const char* label;
    };
    const Case cases[] = {
        {R"("id":5,"place":"here","type":"Conflict")", "here", "Engage"},
        {R"("id":5,"place":"far","type":"Conflict")", "here", "Travel"},
        {R"("id":5,"type":"Conflict")", "here", "Travel"},
        {R"("id":5,"place":"far","type":"Conflict")", "far", "Engage"},
    };
    for (const Case& c : cases)
    {
        server.Route("GET", Protocol::MissionRequest::kConflictInfoPath, {{200, GameServerDouble::PlainReply(c.answer), {}, 0, true}});
        server.ClearCalls();
        captain->location->place = String(c.captain);
        const Ref<ReplayableQuest> entry = Entry(5, QuestType::Conflict, false, 1, 3);
        MissionOf(42, {entry});
        QuestPopup::Build().CurrentQuest(entry).State(0).Show();
        ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; })) << c.answer;
        server.Release();
        ASSERT_TRUE(WaitUntil([&] { return bool(popup->fetchedQuest); })) << c.answer;
        EXPECT_EQ(GameUITest::TextOf(popup->actionLabel->get_gameObject()), c.label) << c.answer << " with the captain at " << c.captain;
        popup->Close();
    }
}

TEST_F(QuestScreenTest, RowsNameTheTaskByKindAndShowTheSummaryOfAQuestPlayableAnywhere)
{
    struct Case
    {
        QuestType type;
        const char* task;
    };
    for (const Case c : {Case{QuestType::Conflict, "QUEST_TASK_CONFLICT"}, Case{QuestType::Narrative, "QUEST_TASK_NARRATIVE"},
                         Case{QuestType::ShipBattle, "QUEST_TASK_SHIP_BATTLE"}, Case{QuestType::SceneAnimation, "QUEST_TASK_OTHER"}})
    {
        const Ref<Quest> quest = New<Quest>();
        quest->type = int32_t(c.type);
        EXPECT_EQ(QuestListItem::GetTaskString(quest), String(c.task));
    }

    const Ref<ReravUveruv::GameObject> host = MakeRect("Row");
    const Ref<QuestListItem> row = host->AddComponent<QuestListItem>();
    row->titleText = MakeRect("Title", host)->AddComponent<Text::LumitextUI>();
    row->taskText = MakeRect("Task", host)->AddComponent<Text::LumitextUI>();
    row->descriptionText = MakeRect("Description", host)->AddComponent<Text::LumitextUI>();
    row->actionButton = MakeRect("Action", host)->AddComponent<ReravUveruv::UI::Button>();
    row->contentGroup = MakeRect("Content", host);
    row->scanPanel = MakeRect("Scan", host);
    const Ref<Mission> mission = MissionOf(40, {}, 9);
    mission->currentQuest->summary = String("Find the relay");
    mission->currentQuest->place = String("elsewhere");
    row->SetInfo(mission);
    EXPECT_EQ(row->descriptionText->get_text(), String("Go to elsewhere")) << "tied to a place elsewhere";
    EXPECT_FALSE(row->scanPanel->get_activeSelf());
    mission->currentQuest->place = String();
    row->SetInfo(mission);
    EXPECT_EQ(row->descriptionText->get_text(), String("Find the relay")) << "playable anywhere";

    panel->UIPanel::Open();
    Click(row->actionButton->get_gameObject());
    EXPECT_FALSE(panel->get_Entered());
    ASSERT_TRUE(WaitUntil([&] { return StartedQuest(9); })) << "travels to the quest (here) and resumes it";
}

TEST_F(QuestScreenTest, TheNotifierSendsItsEventThenTravelsToItsQuest)
{
    const Ref<QuestNotifier> notifier = MakeRect("Notifier")->AddComponent<QuestNotifier>();
    const size_t eventsBefore = PendingCustomEvents().size();
    const size_t callsBefore = server.Calls().size();
    notifier->OpenQuest();
    RunFrames(5);
    EXPECT_EQ(PendingCustomEvents().size(), eventsBefore) << "no quest: no event";
    EXPECT_EQ(server.Calls().size(), callsBefore) << "and nothing travels";
    const Ref<Quest> quest = New<Quest>();
    quest->id = 12;
    quest->symbol = String("relay");
    notifier->SetQuest(quest);
    notifier->SetQuest(nullptr);
    EXPECT_EQ(notifier->GetQuest(), quest) << "none keeps the quest";
    notifier->OpenQuest();
    const std::vector<PendingCustomEvent> events = PendingCustomEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "relay");
    EXPECT_EQ(events.back().category, "story");
    ASSERT_TRUE(WaitUntil([&] { return StartedQuest(12); })) << "then travels to the quest and resumes it";
}

TEST_F(QuestScreenTest, TheSourceDetailsLightAsManyIndicatorsAsPossibleItemsAndEmphasiseAFlaggedLevel)
{
    const Ref<ReravUveruv::GameObject> host = MakeRect("Details");
    const Ref<QuestDetailContainer> details = host->AddComponent<QuestDetailContainer>();
    details->possibleItems = ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Graphic>>(4);
    for (int32_t k = 0; k < 4; ++k)
        (*details->possibleItems)[k] = MakeRect("Indicator", host)->AddComponent<ReravUveruv::UI::Image>();
    details->goButton = MakeRect("Go", host)->AddComponent<ReravUveruv::UI::Button>();
    details->goButton->set_targetGraphic(MakeRect("GoImage", host)->AddComponent<ReravUveruv::UI::Image>());
    details->costText = MakeRect("Cost", host)->AddComponent<Text::LumitextUI>();
    details->flagMarker = MakeRect("Flag", host);
    RunFrames(1);

    details->ChangePossibleItemsWithNum(2);
    std::vector<bool> on;
    for (int32_t k = 0; k < 4; ++k)
        on.push_back(Same((*details->possibleItems)[k]->get_color(), UIColor::Get(QuestDetailContainer::kOnColour)));
    EXPECT_EQ(on, (std::vector<bool>{true, true, false, false}));

    // A quest source at a level whose flag is set: the flag marker and the emphasised go button.
    const Ref<QuestSource> source = New<QuestSource>();
    source->Init();
    source->kind = ItemSource::Type::Quest;
    source->masteryLevel = MasteryLevel(1);
    source->possibleItems = 3;
    const Ref<DisplayRec> record = New<DisplayRec>();
    record->source = source;
    record->quest = Entry(7, QuestType::Conflict, false, 1, 1, 1);
    (*record->quest->mastery)[1]->energyCost = 6;
    int went = 0;
    details->ChangeDisplayWithQuestData(record, [&] { ++went; }, false, String("d"), String("t"));
    EXPECT_TRUE(details->flagMarker->get_activeSelf());
    EXPECT_TRUE(Same(details->goButton->get_targetGraphic()->get_color(), UIColor::Get(QuestDetailContainer::kEmphasisColour)));
    EXPECT_TRUE(details->goButton->get_interactable());
    EXPECT_EQ(details->costText->get_text(), String("6"));
    Click(details->goButton->get_gameObject());
    EXPECT_EQ(went, 1);
    details->ChangeDisplayWithQuestData(record, nullptr, false, String("d"), String("t"));
    EXPECT_FALSE(details->goButton->get_interactable()) << "no go action";
}

// [SECTION] The dispute panel

class DisputePanelTest : public QuestScreenTest
{
protected:
    // The dispute with its intro mission of five conflicts, `played` of them played, and the
    // resolution missions 71 and 72 in the states given.
    Ref<Dispute> Prepare(int32_t played, MissionState first = MissionState::Inactive, int32_t currentQuest = 0)
    {
        const Ref<Dispute> dispute = DisputeOf();
        std::vector<Ref<ReplayableQuest>> entries;
        for (int32_t i = 0; i < 5; ++i)
            entries.push_back(Entry(i + 1, QuestType::Conflict, false, i < played ? 1 : 0, 1));
        const Ref<Mission> intro = MissionOf(70, entries, currentQuest);
        intro->disputeId = 30;
        MissionOf(71, {Entry(11, QuestType::Conflict)}, 0, first);
        MissionOf(72, {Entry(12, QuestType::Conflict)}, 0, MissionState::Inactive);
        return dispute;
    }
    bool MissionButtonShown(int i) const { return (*panel->factionItems)[i]->factionMissionButton->get_gameObject()->get_activeSelf(); }
    bool ResolveShown(int i) const { return (*panel->resolutionItems)[i]->button->get_gameObject()->get_activeSelf(); }
};

TEST_F(DisputePanelTest, TheIntroMissionsProgressDecidesTheFactionAndResolutionButtons)
{
    // 60 %: every faction's mission button, no resolution button.
    DisputePanel::Open(Prepare(3), 0, 0);
    RunFrames(2);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->titleText->get_text(), String("Border"));
    EXPECT_TRUE(MissionButtonShown(0) && MissionButtonShown(1));
    EXPECT_FALSE(ResolveShown(0) || ResolveShown(1));
    EXPECT_FALSE((*panel->factionItems)[2]->get_gameObject()->get_activeSelf()) << "a slot beyond the factions";
    panel->Close();

    // 100 %, no resolution mission, no quest in progress: the resolution buttons with the names.
    DisputePanel::Open(Prepare(5), 0, 0);
    RunFrames(2);
    EXPECT_FALSE(MissionButtonShown(0));
    EXPECT_TRUE(ResolveShown(0) && ResolveShown(1));
    EXPECT_EQ(GameUITest::TextOf((*panel->resolutionItems)[1]->label->get_gameObject()), "Resolve Two");
    EXPECT_TRUE(panel->contestGroup->get_activeSelf());
    EXPECT_FALSE(panel->victoryGroup->get_activeSelf());
    panel->Close();

    // A quest in progress hides them; its resolution click only informs.
    DisputePanel::Open(Prepare(5, MissionState::Inactive, 9), 0, 0);
    RunFrames(2);
    EXPECT_FALSE(ResolveShown(0) || ResolveShown(1));
    panel->OnResolveClick(0);
    EXPECT_TRUE(confirm->get_Entered());
    RunFrames(20);
    EXPECT_TRUE(CallsTo(DisputeReq::kStartResolutionPath).empty());
}

TEST_F(DisputePanelTest, TheConsoleDisputeCommandFliesTheMapToTheStartedDisputeAndOpensItAtTheChosenQuest)
{
    GiveAdminRight(*Account::get_Instance());
    const Ref<TolvariCommands> commands = ReravUveruv::GameObject::New(String("Admin"))->AddComponent<TolvariCommands>();
    const GameTests::SectorMapRig map = GameTests::SectorMapRig::Make();
    if (!captain->disputes)
        captain->disputes = New<ScriptRuntime::List<Ref<Dispute>>>();
    RunFrames(1);
    struct Case
    {
        const char* index;
        MissionState resolution;
        int32_t pulsed; // 0: the panel stays shut
    };
    // Past the intro's five quests the index wraps only while a resolution mission is there.
    for (const Case& c : {Case{"1", MissionState::Inactive, 2}, Case{"5", MissionState::Active, 1}, Case{"6", MissionState::Active, 2},
                          Case{"5", MissionState::Inactive, 0}, Case{"-1", MissionState::Active, 0}})
    {
        Prepare(3, c.resolution);
        const auto arguments = ScriptRuntime::NewArray<String>(3);
        (*arguments)[0] = String("3");
        (*arguments)[1] = String(c.index);
        (*arguments)[2] = String("1");
        EXPECT_EQ(commands->DisputePanel(arguments).ToUTF8(), Protocol::Admin::Progress::kDisputeOpening);
        RunFrames(300);
        EXPECT_TRUE(map.map->get_open()) << c.index;
        ASSERT_EQ(panel->get_Entered(), c.pulsed != 0) << c.index;
        if (c.pulsed == 0)
            continue;
        EXPECT_EQ(panel->dispute.Get(), NetMsg::GetInstanceById<Dispute>(30).Get());
        ASSERT_TRUE(line->tab1Toggle);
        EXPECT_TRUE(line->tab1Toggle->get_isOn()) << c.index << ": the mastery tab given";
        std::vector<int32_t> pulsing;
        for (const Ref<AeonixQuestItem>& node : Nodes())
            if (node->quest && !node->isResolution && node->pulseHalo->get_gameObject()->get_activeSelf())
                pulsing.push_back(node->quest->id);
        EXPECT_EQ(pulsing, std::vector<int32_t>{c.pulsed}) << c.index << ": scrolled to the chosen quest";
        panel->Close();
        RunFrames(2);
    }
}

TEST_F(DisputePanelTest, AnActiveResolutionMissionNamesTheWinnerBeforeTheDisputeIsDeleted)
{
    DisputePanel::Open(Prepare(5, MissionState::Active), 0, 0);
    RunFrames(2);
    EXPECT_TRUE(panel->victoryGroup->get_activeSelf());
    EXPECT_FALSE(panel->contestGroup->get_activeSelf());
    EXPECT_EQ(panel->victoryText->get_text(), String("Won by One"));
    EXPECT_FALSE(ResolveShown(0)) << "a resolution mission allows no other";
}

TEST_F(DisputePanelTest, TheSubjectPriorityIsDisputeThenHistoryThenMission)
{
    const Ref<Dispute> dispute = Prepare(3);
    const Ref<History> history = New<History>();
    history->name = String("Past");
    history->winnerFactionId = 2;
    const Ref<Mission> single = MissionOf(80, {Entry(1, QuestType::Conflict)});
    single->title = String("Single");
    panel->history = history;
    panel->mission = single;
    DisputePanel::Open(dispute, 0, 0);
    RunFrames(2);
    EXPECT_EQ(panel->titleText->get_text(), String("Border"));
    panel->Close();
    EXPECT_FALSE(panel->dispute || panel->history || panel->mission) << "all cleared on closing";

    panel->mission = single;
    DisputePanel::Open(history, 0, 0);
    RunFrames(2);
    EXPECT_EQ(panel->titleText->get_text(), String("Past"));
    EXPECT_EQ(panel->victoryText->get_text(), String("Won by Two"));
    panel->Close();

    DisputePanel::Open(single, 0, 0);
    RunFrames(2);
    EXPECT_EQ(panel->titleText->get_text(), String("Single"));
    EXPECT_TRUE(panel->missionGroup->get_activeSelf());
    EXPECT_EQ(line->count, 1);
}

TEST_F(DisputePanelTest, ThePanelRedrawsOncePerResponseAfterItIsApplied)
{
    DisputePanel::Open(Prepare(3), 0, 0);
    RunFrames(2);
    const int32_t before = panel->redraws;
    const std::string update = R"({"action":"update","dispute":{"id":30,"name":"Renamed"}})";
    // Two responses in one frame, the first naming the dispute twice.
    NetMsg::ApplyResponse(Json::Read("[" + update + "," + update + "]"), nullptr);
    EXPECT_EQ(panel->redraws, before + 1);
    EXPECT_EQ(panel->titleText->get_text(), String("Renamed")) << "drawn from the applied response";
    NetMsg::ApplyResponse(Json::Read(update), nullptr);
    EXPECT_EQ(panel->redraws, before + 2);
    panel->Close();
    NetMsg::ApplyResponse(Json::Read(update), nullptr);
    EXPECT_EQ(panel->redraws, before + 2) << "closed: unsubscribed";
}

TEST_F(DisputePanelTest, SkippingTheConfirmationSendsTheNextResolutionAtOnceAndTheFollowingOneAsks)
{
    server.Route("POST", DisputeReq::kStartResolutionPath, {{200, GameServerDouble::PlainReply(""), {}}});
    const Ref<Dispute> dispute = Prepare(5);
    MissionOf(71, {Entry(11, QuestType::Conflict)}, 15, MissionState::Inactive);
    DisputePanel::Open(dispute, 0, 0);
    RunFrames(2);
    DisputePanel::SkipNextConfirmOnResolve();
    Click((*panel->resolutionItems)[0]->button->get_gameObject());
    EXPECT_FALSE(confirm->get_Entered());
    EXPECT_FALSE(panel->get_Entered()) << "accepting closes the panel";
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(DisputeReq::kStartResolutionPath).size() == 1; }));
    EXPECT_EQ(Own(CallsTo(DisputeReq::kStartResolutionPath)[0].form),
              (std::vector<std::pair<std::string, std::string>>{{"id", "30"}, {"mission_id", "71"}}));

    DisputePanel::Open(dispute, 0, 0);
    RunFrames(2);
    panel->OnResolveClick(1);
    EXPECT_TRUE(confirm->get_Entered()) << "the following one asks";
    RunFrames(20);
    EXPECT_EQ(CallsTo(DisputeReq::kStartResolutionPath).size(), 1u);
    panel->AcceptMission(71);
    ASSERT_TRUE(WaitUntil([&] { return StartedQuest(15); })) << "the resolution mission's quest opens";
}

TEST_F(DisputePanelTest, AFailedMissionFetchLeavesTheInterfaceUnlocked)
{
    const Ref<Dispute> dispute = DisputeOf();
    server.Route("GET", Protocol::CaptainRequest::kMissionInfoPath, {{500, "", {}, 0, true}});
    DisputePanel::Open(dispute, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    EXPECT_TRUE(UILocked()) << "fetching the dispute's missions";
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !UILocked(); }));
    RunFrames(5);
    EXPECT_FALSE(UILocked());
}

TEST_F(DisputePanelTest, TheResolutionPopupLeadsWithTheAmountAndRevealsCrewAndShips)
{
    const Ref<Dispute> dispute = DisputeOf();
    const Ref<Rewards> bundle = New<Rewards>();
    bundle->loot = New<Reward::List>();
    for (const Reward::Type kind : {Reward::Type::Equipment, Reward::Type::Ship, Reward::Type::Crew})
    {
        const Ref<Reward> reward = New<Reward>();
        reward->type = kind;
        bundle->loot->Add(reward);
    }
    bool closed = false;
    ASSERT_TRUE(DisputeResolutionPopup::Show(dispute, bundle, ScriptRuntime::Delegate<void()>::From([&] { closed = true; })));
    const auto shown = [&] { return ScriptRuntime::Ref<Reward::List>(static_cast<Reward::List*>(resolution->rewardRow->items.Get())); };
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->Count(), 3) << "no leading amount: the loot alone";
    EXPECT_TRUE(resolution->effectObject->get_activeSelf());
    RunFrames(50); // 0.83 s
    EXPECT_EQ(resolution->steps, (std::vector<std::string>{"wait 1"}));
    RunFrames(15); // 1.08 s: the first tile waited
    EXPECT_EQ(resolution->steps, (std::vector<std::string>{"wait 1", "wait 0.2"}));
    RunFrames(10); // 1.25 s: the ship revealed
    EXPECT_EQ(resolution->steps, (std::vector<std::string>{"wait 1", "wait 0.2", "reveal 2"}));
    RunFrames(120); // 3.25 s: still its 2.2 s
    EXPECT_EQ(resolution->steps.size(), 3u);
    RunFrames(15); // 3.5 s: the crew member
    EXPECT_EQ(resolution->steps.back(), "reveal 3");
    resolution->Close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(resolution->effectObject->get_activeSelf());

    bundle->xp = 40;
    DisputeResolutionPopup::Show(dispute, bundle, nullptr);
    ASSERT_EQ(shown()->Count(), 4);
    EXPECT_EQ(int32_t((*shown())[0]->type), 3) << "a synthetic kind-3 reward first";
    EXPECT_EQ(resolution->episodeText->get_text(), LanguageManager::Get(String("DISPUTE_EPISODE_NUMBER"), String("3")));
}

TEST_F(QuestScreenTest, CopiesOfTheDisputePopupsKeepTheirOwnControls)
{
    // As the player's written panels are copies: each popup's references lead into the copy.
    const auto under = [](const Ref<ReravUveruv::Component>& part, const Ref<ReravUveruv::GameObject>& root) {
        for (Ref<ReravUveruv::Transform> at = part ? part->get_transform() : nullptr; at; at = at->get_parent())
            if (at->get_gameObject().Get() == root.Get())
                return true;
        return false;
    };
    const Ref<ReravUveruv::GameObject> copy =
        ReravUveruv::As<ReravUveruv::GameObject>(ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(resolution->get_gameObject().Get())).Get());
    const Ref<DisputeResolutionPopup> popup = copy->GetComponent<DisputeResolutionPopup>();
    ASSERT_TRUE(popup);
    for (const Ref<ReravUveruv::Component>& part : {Ref<ReravUveruv::Component>(popup->closeButton.Get()), Ref<ReravUveruv::Component>(popup->titleText.Get()),
                                                   Ref<ReravUveruv::Component>(popup->episodeText.Get()), Ref<ReravUveruv::Component>(popup->messageText.Get()),
                                                   Ref<ReravUveruv::Component>(popup->rewardRow.Get())})
        EXPECT_TRUE(under(part, copy));
    EXPECT_TRUE(popup->effectObject && under(popup->effectObject->get_transform(), copy));

    const Ref<ReravUveruv::GameObject> overview = Screens::BuildDisputeOverview(Screens::ScreenStyle(), nullptr).root;
    const Ref<ReravUveruv::GameObject> overviewCopy = ReravUveruv::As<ReravUveruv::GameObject>(ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(overview.Get())).Get());
    const Ref<DisputeOverviewPopUp> intro = overviewCopy->GetComponent<DisputeOverviewPopUp>();
    ASSERT_TRUE(intro);
    EXPECT_TRUE(under(intro->closeButton, overviewCopy));
    EXPECT_TRUE(under(intro->descriptionText, overviewCopy));
}
}
}
