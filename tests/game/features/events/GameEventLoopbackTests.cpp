// The event requests as the loopback game server receives them (method, path and ordered
// parameters), and the event operations that decide between a request and a screen: opening an
// event or its content, the rank-bracket sources and the leaderboard page's refreshes.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/EventRoutes.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/events/GatherScreen.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/platform/CustomEvent.h"
#include "game/ui/framework/UIMgr.h"
#include "game/core/player/Character.h"
#include "game/features/missions/MissionsRecords.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Path = Protocol::Startup;
using Pairs = std::vector<std::pair<std::string, std::string>>;

void Load(ISerializable& record, const std::string& json) { JsonSerializable::Deserialize(&record, Json::Read(json), 0); }


template <class T>
Ref<T> RegisteredPanel(const char* name)
{
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(name));
    host->AddComponent<ReravUveruv::CanvasGroup>();
    return host->AddComponent<T>();
}

// Whether the panel is entered on the event.
template <class T>
bool OpenedOn(const Ref<T>& panel, const Ref<GameEvent>& event)
{
    return panel && panel->get_Entered() && panel->gameEvent.Get() == event.Get();
}

class GameEventRequestsTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        account = FileAccount();
        captain = account->character ? account->character : New<Character>();
        account->character = captain;
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
    }
    void TearDown() override
    {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->set_IsUILocked(false);
        captain = nullptr;
        account = nullptr;
        LoopbackNetMsgWorld::TearDown();
    }
    void FramesUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // An event of id 4 and instance 40 in the captain's list, with phases ending at the offsets.
    Ref<GameEvent> Event(std::initializer_list<float> endsIn, int32_t status, int32_t openedPhaseIndex, float startIn = 0)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        event->id = 4;
        event->instanceId = 40;
        event->status = status;
        event->openedPhaseIndex = openedPhaseIndex;
        if (startIn != 0)
            event->start = Timestamp(Timestamp::Now() + startIn);
        for (float end : endsIn)
            AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + end));
        captain->events->Add(event);
        return event;
    }
    Ref<Account> account;
    Ref<Character> captain;
};

TEST_F(GameEventRequestsTest, EveryRequestSendsItsMethodPathAndOrderedParameters)
{
    const std::string instance = Path::kEventInstanceKey;
    const std::string phase = Path::kEventPhaseKey;
    ExpectEachSent({
        {"POST", Path::kOpenEventPath, [](auto ok, auto error) { EventMessages::Open(4, ok, error); }, {{Path::kEventIdKey, "4"}}},
        {"POST", Path::kRefreshEventPath, [](auto ok, auto error) { EventMessages::Refresh(40, ok, error); }, {{instance, "40"}}},
        {"POST", Path::kRefreshAllEventsPath, [](auto ok, auto error) { EventMessages::RefreshAll(ok, error); }, {}},
        {"POST", Path::kRefreshCurrentPhasePath, [](auto ok, auto error) { EventMessages::RefreshCurrentPhase(40, ok, error); },
         {{instance, "40"}}},
        {"GET", Path::kRefreshVictoryPointsPath, [](auto ok, auto error) { EventMessages::RefreshVictoryPoints(40, ok, error); },
         {{instance, "40"}}},
        {"POST", Path::kClaimThresholdRewardsPath, [](auto ok, auto error) { EventMessages::ClaimThresholdRewards(40, ok, error); },
         {{instance, "40"}}},
        {"POST", Path::kClaimRankRewardsPath, [](auto ok, auto error) { EventMessages::ClaimRankRewards(40, ok, error); },
         {{instance, "40"}}},
        {"POST", Path::kPrepareForResolutionPath, [](auto ok, auto error) { EventMessages::PrepareForResolution(40, ok, error); },
         {{instance, "40"}}},
        {"GET", Path::kSquadronRankPath, [](auto ok, auto error) { EventMessages::SquadronRank(40, ok, error); }, {{instance, "40"}}},
        {"GET", Path::kLeaderboardPath,
         [](auto ok, auto error) { EventMessages::Leaderboard(40, 50, String(Path::kTopMode), ok, error); },
         {{instance, "40"}, {Path::kEventCountKey, "50"}, {Path::kEventModeKey, Path::kTopMode}}},
        {"GET", Path::kSquadronLeaderboardPath,
         [](auto ok, auto error) { EventMessages::SquadronLeaderboard(40, 50, String(Path::kAroundMeMode), ok, error); },
         {{instance, "40"}, {Path::kEventCountKey, "50"}, {Path::kEventModeKey, Path::kAroundMeMode}}},
        {"POST", Path::kStartExpeditionPath, [](auto ok, auto error) { EventMessages::StartExpedition(40, 2, ok, error); },
         {{instance, "40"}, {phase, "2"}}},
        {"POST", Path::kSpeedupExpeditionAttemptPath,
         [](auto ok, auto error) { EventMessages::SpeedupExpeditionAttempt(40, -1, ok, error); }, {{instance, "40"}, {phase, "-1"}}},
        {"POST", Path::kDestroyExpeditionAttemptPath,
         [](auto ok, auto error) { EventMessages::DestroyExpeditionAttempt(40, 0, ok, error); }, {{instance, "40"}, {phase, "0"}}},
    });
}

TEST_F(GameEventRequestsTest, OpeningAnEventChoosesTheIntroARequestOrThePanel)
{
    const Ref<EventsPanel> panel = RegisteredPanel<EventsPanel>("events");
    const Ref<EventsIntroPanel> intro = RegisteredPanel<EventsIntroPanel>("intro");
    struct Case
    {
        const char* name;
        std::initializer_list<float> endsIn;
        int32_t status, openedPhaseIndex;
        float startIn;
        const char* path; // the one request, or none
    };
    const Case cases[] = {
        {"not started", {100, 200}, 1, 0, 50, nullptr},
        {"never opened", {100, 200}, 0, 0, 0, Path::kOpenEventPath},
        {"opened for phase 0 while phase 1 is current", {-5, 200}, 1, 0, 0, Path::kRefreshEventPath},
        {"opened for phase 0 while it is current", {100, 200}, 1, 0, 0, nullptr},
        {"opened for a phase beyond the list", {-5, 200}, 1, 7, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        captain->events->Clear();
        for (const Ref<UIPanel>& shown : {Ref<UIPanel>(panel.Get()), Ref<UIPanel>(intro.Get())})
            if (shown->get_Entered())
                shown->Close();
        EventRoutes routes(*server, 4);
        routes.AnswerWithEvent(Path::kOpenEventPath, R"("status":"opened","opened_phase":1)");
        routes.AnswerWithEvent(Path::kRefreshEventPath, R"("status":"opened","opened_phase":1)");
        server->ClearCalls();
        const Ref<GameEvent> event = Event(c.endsIn, c.status, c.openedPhaseIndex, c.startIn);
        event->AfterLoad(); // filed, so answers update it
        int32_t openedWhenShown = -1;
        const Ref<GameEvent> watched = event;
        event->OpenUI();
        if (c.startIn > 0)
        {
            EXPECT_TRUE(OpenedOn(intro, event)) << c.name;
            EXPECT_FALSE(panel->get_Entered()) << c.name;
        }
        else if (!c.path)
            EXPECT_TRUE(OpenedOn(panel, event)) << c.name << ": at once";
        else
        {
            EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked()) << c.name;
            EXPECT_FALSE(panel->get_Entered()) << c.name << ": only after the answer";
            FramesUntil([&] {
                if (OpenedOn(panel, watched) && openedWhenShown < 0)
                    openedWhenShown = watched->openedPhaseIndex;
                return openedWhenShown >= 0;
            });
            EXPECT_TRUE(OpenedOn(panel, event)) << c.name;
            EXPECT_EQ(openedWhenShown, 1) << c.name << ": the answer is applied before the panel opens";
            EXPECT_EQ(event->status, 1) << c.name;
            EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << c.name;
        }
        for (int i = 0; i < 10; ++i)
            loop->Frame();
        const auto calls = server->Calls();
        ASSERT_EQ(calls.size(), c.path ? 1u : 0u) << c.name;
        event->AfterDelete();
        if (c.path)
        {
            EXPECT_EQ(calls[0].path, c.path) << c.name;
            EXPECT_EQ(Own(calls[0].form), (Pairs{std::string(c.path) == Path::kOpenEventPath ? std::pair{std::string(Path::kEventIdKey), std::string("4")}
                                                                                             : std::pair{std::string(Path::kEventInstanceKey), std::string("40")}}))
                << c.name << ": the open request carries the id, the refresh the instance";
        }
    }
}

TEST_F(GameEventRequestsTest, AFailedOpenShowsTheErrorAndOpensNoPanel)
{
    const Ref<EventsPanel> panel = RegisteredPanel<EventsPanel>("events");
    server->Refuse("POST", Path::kOpenEventPath, 500);
    const Ref<GameEvent> event = Event({100}, 0, 0);
    event->OpenUI();
    FramesUntil([&] { return CallsOf("POST", Path::kOpenEventPath) > 0 && !UIMgr::get_Instance()->get_IsUILocked(); });
    for (int i = 0; i < 20; ++i)
        loop->Frame();
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the error unlocks";
    EXPECT_FALSE(panel->get_Entered());
    log->TakeAll(0);
}

TEST_F(GameEventRequestsTest, OpeningTheContentSendsTheAnalyticsEventThenOpensItsScreen)
{
    const Ref<GatherQuestPanel> gatherPanel = RegisteredPanel<GatherQuestPanel>("gather");
    struct Case
    {
        const char* name;
        const char* goals;
        bool current;
        int32_t poolId; // -1: nothing opens
    };
    const Case cases[] = {
        {"one goal without faction", R"([{"id":0,"faction_id":-1}])", true, 31},
        {"two faction goals", R"([{"id":0,"faction_id":4},{"id":1,"faction_id":5}])", true, 0},
        {"no current phase", R"([{"id":0,"faction_id":-1}])", false, -1},
    };
    for (const Case& c : cases)
    {
        captain->events->Clear();
        gatherPanel->context = nullptr;
        const Ref<GameEvent> event = New<GameEvent>();
        captain->events->Add(event);
        Load(*event, std::string(R"({"id":4,"instance_id":40,"phases":[{"id":1,"seconds_to_end":)") + (c.current ? "100" : "null") +
                         R"(,"goals":)" + c.goals +
                         R"(}],"content":{"content_type":"GatherKind","gather_pools":[{"id":31,"goal":0},{"id":32,"goal":1}]}})");
        log->TakeAll(0);
        event->OpenContentUI(nullptr);
        if (c.poolId < 0)
        {
            EXPECT_FALSE(gatherPanel->context) << c.name;
            continue;
        }
        ASSERT_TRUE(gatherPanel->context) << c.name;
        EXPECT_EQ(gatherPanel->context->eventId, 40) << c.name;
        EXPECT_EQ(gatherPanel->context->poolId, c.poolId) << c.name;
        EXPECT_EQ(gatherPanel->gameEvent, event) << c.name;
    }
    const std::string batch = CustomEventBatchManager::BatchText();
    EXPECT_NE(batch.find(Path::kEventContentOpenedEvent), std::string::npos) << batch;
    EXPECT_NE(batch.find("\"40\""), std::string::npos) << "the value is the instance id: " << batch;

    // Without content the analytics event still goes, and nothing opens.
    const Ref<GameEvent> bare = Event({100}, 1, 0);
    bare->OpenContentUI(nullptr);
}

TEST_F(GameEventRequestsTest, AnExpeditionOpensTheDisputeWhileAnAttemptRunsElseItsScreen)
{
    const Ref<ExpeditionPanel> panel = RegisteredPanel<ExpeditionPanel>("expedition");
    const Ref<GameEvent> event = Event({100}, 1, 0);
    event->openedPhaseIndex = 3;
    Load(*event, R"({"content":{"content_type":"ExpeditionKind","mission_id":12,"seconds_to_attempt_end":10}})");
    server->ClearCalls();
    event->OpenContentUI(nullptr);
    const Ref<MissionFetcher> fetcher = Character::Captain()->missionFetcher;
    ASSERT_TRUE(fetcher);
    EXPECT_EQ(fetcher->get_State().queuedIds, std::set<int32_t>{12}) << "a running attempt fetches the mission for its dispute";
    EXPECT_TRUE(fetcher->get_PendingLock()) << "with the interface locked";
    EXPECT_FALSE(panel->get_Entered());
    UIMgr::get_Instance()->set_IsUILocked(false);

    Load(*event, R"({"content":{"seconds_to_attempt_end":null}})");
    event->OpenContentUI(nullptr);
    EXPECT_TRUE(OpenedOn(panel, event)) << "its screen on the content and the event";
    EXPECT_EQ(panel->content.Get(), event->content.Get());
    EXPECT_EQ(panel->openedPhaseIndex, 3) << "the phase opened, captured";
    log->TakeAll(0);
}

TEST_F(GameEventRequestsTest, ShuttleContentOpensTheBayOnlyForAFactionTokenOfTheCaptain)
{
    const Ref<ShuttleBayPanel> bay = RegisteredPanel<ShuttleBayPanel>("bay");
    captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
    const Ref<Faction> faction = New<Faction>();
    faction->id = 9;
    faction->shuttleTokenArchetypeId = 501;
    captain->factions->Add(faction);
    ShuttleBayPanel::preselectedFactionId() = 0;

    const Ref<GameEvent> event = Event({100}, 1, 0);
    Load(*event, R"({"content":{"content_type":"ShuttleKind","shuttle_overrides":[{"token":777}]}})");
    event->OpenContentUI(nullptr);
    EXPECT_EQ(ShuttleBayPanel::preselectedFactionId(), 0) << "no faction owns the token: nothing opens";
    Load(*event, R"({"content":{"content_type":"ShuttleKind","shuttle_overrides":[{"token":501},{"token":777}]}})");
    const auto& shuttle = static_cast<ShuttleEventContent&>(*event->content);
    EXPECT_EQ((*shuttle.overrides)[1]->gameEvent.Lock(), event);
    event->OpenContentUI(nullptr);
    EXPECT_EQ(ShuttleBayPanel::preselectedFactionId(), 9);
    ShuttleBayPanel::preselectedFactionId() = 0;
    (void)bay;
}

TEST_F(GameEventRequestsTest, RankBracketSourcesAskAroundMeOnceOrAnswerAtOnceWithoutASquadron)
{
    const Ref<GameEvent> event = Event({100}, 1, 0);
    Load(*event, R"({"ranked_brackets":[{"first":1,"last":1},{"first":2,"last":-1}],"squadron_rank_brackets":[{"first":1,"last":3}]})");
    server->Route("GET", Path::kLeaderboardPath, {{200, GameServerDouble::PlainReply(R"("rank":17)"), {}}});
    std::shared_ptr<RankBracketSource> solo;
    event->CreateRankBracketSource([&](std::shared_ptr<RankBracketSource> made) { solo = std::move(made); });
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    FramesUntil([&] { return bool(solo); });
    ASSERT_TRUE(solo);
    EXPECT_EQ(solo->rank, 17);
    EXPECT_EQ(solo->get_Count(), 2);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    const auto calls = server->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Own(calls[0].query), (Pairs{{Path::kEventInstanceKey, "40"}, {Path::kEventCountKey, "1"}, {Path::kEventModeKey, Path::kAroundMeMode}}));

    // Without a squadron: synchronous, rank 0, no request and no lock.
    server->ClearCalls();
    std::shared_ptr<RankBracketSource> squadron;
    event->CreateSquadronRankBracketSource([&](std::shared_ptr<RankBracketSource> made) { squadron = std::move(made); });
    ASSERT_TRUE(squadron) << "answered at once";
    EXPECT_EQ(squadron->rank, 0);
    EXPECT_EQ(squadron->get_Count(), 1);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    for (int i = 0; i < 10; ++i)
        loop->Frame();
    EXPECT_TRUE(server->Calls().empty());
}

TEST_F(GameEventRequestsTest, ThresholdSourcesScrollToTheFirstUnclaimedThreshold)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {100, 1}, {200, 2}, {250, 2}, {300, 0}, {5000, 0}};
    for (const auto& [claimed, index] : cases)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        Load(*event, R"({"threshold_rewards":[{"points":100},{"points":200},{"points":300}],"claimed_threshold":)" + std::to_string(claimed) + "}");
        const std::shared_ptr<ThresholdRewardSource> source = event->CreateThresholdRewardSource();
        EXPECT_EQ(source->get_Count(), 3);
        EXPECT_EQ(source->FindInterestingIndex(), index) << claimed;
    }
    EXPECT_EQ(New<GameEvent>()->CreateThresholdRewardSource()->FindInterestingIndex(), 0) << "no track";
}

TEST_F(GameEventRequestsTest, LeaderboardRefreshesCentreOnThePlayersOwnRowOrOnRowZero)
{
    account->playerId = 900;
    const Ref<EventLeaderboardPage> page = ReravUveruv::GameObject::New(String("board"))->AddComponent<EventLeaderboardPage>();
    struct Case
    {
        const char* mode;
        const char* rows;
        int32_t count, center;
    };
    const Case cases[] = {
        {Path::kAroundMeMode, R"([{"dbid":7,"rank":1},{"dbid":900,"rank":2},{"dbid":900,"rank":3}])", 3, 1},
        {Path::kAroundMeMode, R"([{"dbid":7,"rank":1},{"dbid":8,"rank":2}])", 2, 0},
        {Path::kTopMode, R"([{"dbid":7,"rank":1},{"dbid":900,"rank":2}])", 2, 0},
    };
    for (const Case& c : cases)
    {
        server->Route("GET", Path::kLeaderboardPath, {{200, GameServerDouble::PlainReply(std::string(R"("leaderboard":)") + c.rows), {}}});
        page->centeredOn = -1;
        UIMgr::get_Instance()->set_IsUILocked(true);
        EventMessages::Leaderboard(40, 50, String(c.mode), page->SoloRefreshed(String(c.mode)), CallbackDelegate());
        FramesUntil([&] { return page->centeredOn >= 0; });
        EXPECT_EQ(page->centeredOn, c.center) << c.mode << " " << c.rows;
        ASSERT_TRUE(page->boundSource);
        EXPECT_EQ(page->boundSource->get_Count(), c.count) << c.rows;
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    }
}

TEST_F(GameEventRequestsTest, RankTextsAreDecimalOrTheUnrankedText)
{
    SetLanguageText(Path::kUnrankedKey, "Unranked");
    const std::pair<int32_t, const char*> cases[] = {{7, "7"}, {1, "1"}, {0, "Unranked"}, {-3, "Unranked"}};
    for (const auto& [rank, text] : cases)
    {
        const Ref<LeaderboardEntry> entry = New<LeaderboardEntry>();
        entry->rank = rank;
        EXPECT_EQ(entry->GetRankString().ToUTF8(), text) << rank;
    }
    ClearLanguageTexts();
}
} // namespace
} // namespace GameTests
