// The gauntlet requests as the loopback game server receives them (method, path and ordered
// parameters), the status cycle's send decision on the virtual clock and how every cycle ends in
// its caller, the avatar fetch, and the leaderboard page.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/doubles/GauntletRoutes.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/arena/gauntlet/GauntletMessages.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Request = Protocol::GauntletRequest;
namespace Key = Protocol::GauntletMember;
namespace ContestKey = Protocol::ContestMember;

class GameGauntletLoopbackTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        routes.reset(new GauntletRoutes(*server));
        account = FileAccount();
        account->playerId = 5000;
        captain = account->character ? account->character : New<Character>();
        account->character = captain;
        account->crewAvatars = New<ScriptRuntime::List<Ref<CrewAvatar>>>();
        account->crewAvatars->Add(New<CrewAvatar>()); // no avatar fetch unless a test empties the list
    }
    void TearDown() override
    {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->set_IsUILocked(false);
        captain = nullptr;
        account = nullptr;
        routes.reset();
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
    // The captain's one gauntlet, running with its end and crew refresh the seconds ahead.
    Ref<Gauntlet> Active(GauntletState state, float endsIn, float refreshIn)
    {
        const Ref<Gauntlet> gauntlet = New<Gauntlet>();
        gauntlet->gauntletId = 7;
        gauntlet->state = state;
        gauntlet->endTime = Timestamp::FromOffset(endsIn);
        gauntlet->crewRefreshTime = Timestamp::FromOffset(refreshIn);
        captain->gauntlets = New<ScriptRuntime::List<Ref<Gauntlet>>>();
        captain->gauntlets->Add(gauntlet);
        return gauntlet;
    }
    Gauntlet::GauntletCallback Count(int& calls)
    {
        return Gauntlet::GauntletCallback::From([&calls] { ++calls; });
    }
    size_t StatusCalls() const { return CallsOf("GET", Request::kStatusPath); }

    std::unique_ptr<GauntletRoutes> routes;
    Ref<Account> account;
    Ref<Character> captain;
};

TEST_F(GameGauntletLoopbackTest, EveryRequestSendsItsMethodPathAndOrderedParameters)
{
    const std::string id = Key::kGauntletId;
    ExpectEachSent({
        {"GET", Request::kStatusPath, [](auto ok, auto error) { GauntletMessages::Status(-1, ok, error); }, {{id, "-1"}}},
        {"GET", Request::kYourRankingsPath, [](auto ok, auto error) { GauntletMessages::YourRankings(7, ok, error); }, {{id, "7"}}},
        {"GET", Request::kTopRankingsPath, [](auto ok, auto error) { GauntletMessages::TopRankings(7, ok, error); }, {{id, "7"}}},
        {"POST", Request::kEnterCrewContestPath,
         [](auto ok, auto error) { GauntletMessages::EnterCrewContestGauntlet(7, {11, 12, 13, 14, 15}, ok, error); },
         {{id, "7"},
          {Request::kEnterCrewKeys[0], "11"},
          {Request::kEnterCrewKeys[1], "12"},
          {Request::kEnterCrewKeys[2], "13"},
          {Request::kEnterCrewKeys[3], "14"},
          {Request::kEnterCrewKeys[4], "15"}}},
        {"POST", Request::kRefreshOpponentPoolPath, [](auto ok, auto error) { GauntletMessages::RefreshOpponentPoolAndReviveCrew(7, true, ok, error); },
         {{id, "7"}, {Request::kPaid, "True"}}},
        {"POST", Request::kRefreshOpponentPoolPath, [](auto ok, auto error) { GauntletMessages::RefreshOpponentPoolAndReviveCrew(7, false, ok, error); },
         {{id, "7"}, {Request::kPaid, "False"}}},
        {"POST", Request::kReviveAfterLossPath, [](auto ok, auto error) { GauntletMessages::ReviveAfterCrewContestLoss(7, 12, true, ok, error); },
         {{id, "7"}, {ContestKey::kCrewId, "12"}, {Request::kPreserveStreak, "True"}}},
        {"GET", Request::kClaimRankRewardsPath, [](auto ok, auto error) { GauntletMessages::ClaimRankRewards(ok, error); }, {}},
    });
    EXPECT_TRUE(GauntletClassState::Get().needsUpdate) << "claiming marks the gauntlet for an update";
}

TEST_F(GameGauntletLoopbackTest, TheContestSendsItsKeysWithTheFlagAndAnAnswerWithoutSixRollsASideFails)
{
    const std::vector<int> six = {1, 2, 3, 4, 5, 6};
    const struct
    {
        std::string results;
        const char* outcome;
    } cases[] = {
        {GauntletRoutes::ContestResults(six, six), "ok:"},
        {GauntletRoutes::ContestResults({1, 2, 3, 4, 5}, six), "error:"},
        {GauntletRoutes::ContestResults(six, six, 5), "error:"},
        {"", "error:"},
    };
    for (const auto& c : cases)
    {
        routes->Script(Request::kExecuteCrewContestPath, {{200, GameServerDouble::PlainReply(c.results), {}}});
        server->ClearCalls();
        const size_t before = events.size();
        GauntletMessages::ExecuteCrewContest(7, 12, 31, 41, false, Recorder("ok"), Recorder("error"));
        FramesUntil([&] { return events.size() > before; });
        ASSERT_EQ(events.size(), before + 1) << c.results;
        EXPECT_EQ(events.back().rfind(c.outcome, 0), 0u) << c.results;
        const auto calls = server->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "POST");
        EXPECT_EQ(calls[0].path, Request::kExecuteCrewContestPath);
        EXPECT_EQ(Own(calls[0].form), (KeyValues{{Key::kGauntletId, "7"},
                                                 {ContestKey::kCrewId, "12"},
                                                 {Request::kOpponentId, "31"},
                                                 {Request::kOpponentCrewId, "41"},
                                                 {Request::kContestFlag, "False"}}));
    }
    log->Take(0, Protocol::GauntletText::kShortResults);
    log->Take(0, Protocol::GauntletText::kShortResults);
    log->Take(0, Protocol::GauntletText::kShortResults);
}

TEST_F(GameGauntletLoopbackTest, TheStatusCycleAsksUnlessARunningGauntletIsFreshAndThenCallsBackAtOnce)
{
    routes->AnswerStatus("[" + GauntletRoutes::Gauntlet("Running", 3600, 600) + "]");
    const struct
    {
        const char* name;
        bool hasGauntlet;
        GauntletState state;
        float endsIn, refreshIn;
        bool needsUpdate, sends;
    } cases[] = {
        {"running and fresh", true, GauntletState::Running, 3600, 600, false, false},
        {"open", true, GauntletState::Open, 3600, 600, false, true},
        {"entered", true, GauntletState::Entered, 3600, 600, false, true},
        {"ended", true, GauntletState::Ended, 3600, 600, false, true},
        {"ended with fanfare", true, GauntletState::EndedFanfare, 3600, 600, false, true},
        {"closed", true, GauntletState::Closed, 3600, 600, false, true},
        {"running, end passed", true, GauntletState::Running, 0, 600, false, true},
        {"running, crew refresh passed", true, GauntletState::Running, 3600, 0, false, true},
        {"running, flag set", true, GauntletState::Running, 3600, 600, true, true},
        {"no gauntlet", false, GauntletState::Running, 3600, 600, false, true},
    };
    for (const auto& c : cases)
    {
        if (c.hasGauntlet)
            Active(c.state, c.endsIn, c.refreshIn);
        else
            captain->gauntlets = nullptr;
        GauntletClassState::Get().needsUpdate = c.needsUpdate;
        server->ClearCalls();
        int calls = 0;
        Gauntlet::UpdateGauntlet(Count(calls), 0);
        EXPECT_EQ(calls, c.sends ? 0 : 1) << c.name << ": a fresh gauntlet calls back inside the call";
        FramesUntil([&] { return calls > 0; });
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(StatusCalls(), c.sends ? 1u : 0u) << c.name;
        if (c.sends)
        {
            EXPECT_EQ(Own(server->Calls()[0].query), (KeyValues{{Key::kGauntletId, "-1"}})) << c.name;
            EXPECT_FALSE(GauntletClassState::Get().needsUpdate) << c.name << ": the answer's gauntlet cleared the flag";
            ASSERT_TRUE(Gauntlet::Active()) << c.name;
            EXPECT_EQ(Gauntlet::Active()->state, GauntletState::Running);
        }
    }
}

TEST_F(GameGauntletLoopbackTest, AnExpiredTimerResetTwiceBeforeTheAnswerSendsOneRequest)
{
    routes->AnswerStatus("[" + GauntletRoutes::Gauntlet("Running", 3600, 600) + "]", 50);
    const Ref<Gauntlet> gauntlet = Active(GauntletState::Running, 3600, 0);
    GauntletClassState::Get().needsUpdate = false;
    int calls = 0;
    gauntlet->timerReset(Count(calls), 1);
    gauntlet->timerReset(Count(calls), 1);
    EXPECT_EQ(AwaitCalls("GET", Request::kStatusPath, 1), 1u);
    FramesUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 20; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(StatusCalls(), 1u);
}

TEST_F(GameGauntletLoopbackTest, OverlappingCyclesAndAnAnswerWithoutAGauntletStillCompleteEveryCaller)
{
    routes->AnswerStatus("[" + GauntletRoutes::Gauntlet("Open", 3600, 600) + "]", 0, true);
    Active(GauntletState::Open, 3600, 600);
    int first = 0, second = 0;
    Gauntlet::UpdateGauntlet(Count(first), 1);
    Gauntlet::UpdateGauntlet(Count(second), 1);
    EXPECT_EQ(AwaitCalls("GET", Request::kStatusPath, 2), 2u);
    server->Release();
    FramesUntil([&] { return first > 0 && second > 0; });
    EXPECT_EQ(first, 1) << "the earlier caller is not dropped";
    EXPECT_EQ(second, 1);
    server->Release();
    FramesUntil([] { return GauntletClassState::Get().statusRequestsInFlight == 0; });
    EXPECT_EQ(GauntletClassState::Get().statusRequestsInFlight, 0);
    EXPECT_EQ(first + second, 2) << "the second answer finds nobody waiting";

    routes->AnswerStatus("[]");
    int alone = 0;
    Gauntlet::UpdateGauntlet(Count(alone), 1);
    FramesUntil([&] { return alone > 0; });
    EXPECT_EQ(alone, 1) << "no gauntlet after the answer";
    EXPECT_FALSE(Gauntlet::Active());
}

TEST_F(GameGauntletLoopbackTest, AFailedStatusShowsTheErrorUnlockedWhenAskedAndForgetsItsCaller)
{
    server->Refuse("GET", Request::kStatusPath, 500);
    Active(GauntletState::Open, 3600, 600);
    UIMgr::get_Instance()->set_IsUILocked(true);
    int calls = 0;
    Gauntlet::UpdateGauntlet(Count(calls), 1);
    FramesUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); });
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(GauntletClassState::Get().pendingCallback) << "a later answer does not call the failed caller";
    log->TakeAll(0);

    UIMgr::get_Instance()->set_IsUILocked(true);
    Gauntlet::UpdateGauntlet(Count(calls), 0);
    AwaitCalls("GET", Request::kStatusPath, 2);
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked()) << "unlockOnError 0 leaves the lock to the caller";
    log->TakeAll(0);
}

TEST_F(GameGauntletLoopbackTest, AvatarsAreFetchedOncePerGauntletObjectAndAnAnswerWithoutAListStillGoesOn)
{
    const std::string avatarsPath = Protocol::Captain::kCrewAvatarsPath;
    server->Route("GET", avatarsPath, {{200, GameServerDouble::PlainReply(R"("crew_avatars":[{"id":1,"symbol":"pilot"},{"id":2,"symbol":"medic"}])"), {}}});
    account->crewAvatars = New<ScriptRuntime::List<Ref<CrewAvatar>>>();
    const Ref<Gauntlet> gauntlet = Active(GauntletState::Running, 3600, 600);
    int calls = 0, meanwhile = 0;
    gauntlet->initialize(Count(calls));
    gauntlet->initialize(Count(meanwhile)); // a second cycle's caller while the avatars are on their way
    EXPECT_EQ(calls + meanwhile, 0);
    FramesUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(meanwhile, 1) << "both callers complete once the avatars are in";
    ASSERT_EQ(account->crewAvatars->Count(), 2);
    EXPECT_EQ((*account->crewAvatars)[1]->symbol.ToUTF8(), "medic");

    account->crewAvatars = New<ScriptRuntime::List<Ref<CrewAvatar>>>();
    gauntlet->initialize(Count(calls));
    EXPECT_EQ(calls, 2) << "the same object asks once";
    EXPECT_EQ(CallsOf("GET", avatarsPath), 1u);

    server->Route("GET", avatarsPath, {{200, GameServerDouble::PlainReply(""), {}}});
    const Ref<Gauntlet> renewed = Active(GauntletState::Running, 3600, 600);
    renewed->initialize(Count(calls));
    FramesUntil([&] { return calls > 2; });
    EXPECT_EQ(calls, 3) << "an answer without a list still calls back";
    EXPECT_EQ(CallsOf("GET", avatarsPath), 2u);
    ASSERT_TRUE(account->crewAvatars);
    EXPECT_EQ(account->crewAvatars->Count(), 0);
}

TEST_F(GameGauntletLoopbackTest, TheLeaderboardCallbackRunsBeforeThePlayersOwnRowIsCopied)
{
    const Ref<Gauntlet> gauntlet = Active(GauntletState::Running, 3600, 600);
    gauntlet->rank = 90;
    gauntlet->score = 10;
    routes->Script(Request::kYourRankingsPath,
                   {{200, GameServerDouble::PlainReply(R"("leaderboard":[{"dbid":1,"rank":1,"score":900},null,{"dbid":5000,"rank":4,"score":300}])"), {}},
                    {200, GameServerDouble::PlainReply(""), {}}});
    std::vector<std::string> seen;
    const auto note = [&] {
        return Gauntlet::GauntletCallback::From([&] {
            seen.push_back(std::to_string(gauntlet->rank) + "/" + std::to_string(gauntlet->score) + " " +
                           std::to_string(gauntlet->leaderboard && gauntlet->leaderboard->entries ? gauntlet->leaderboard->entries->GetLength() : 0));
        });
    };
    gauntlet->GetLeaderBoard(note(), false);
    FramesUntil([&] { return !seen.empty(); });
    EXPECT_EQ(seen, (std::vector<std::string>{"90/10 3"}));
    EXPECT_TRUE(log->Take(0, "from null"));
    EXPECT_EQ(gauntlet->rank, 4);
    EXPECT_EQ(gauntlet->score, 300);

    gauntlet->GetLeaderBoard(note(), false);
    FramesUntil([&] { return seen.size() > 1; });
    EXPECT_EQ(seen.back(), "4/300 0") << "no entries: the callback runs, the values stay";
    EXPECT_EQ(gauntlet->rank, 4);

    routes->Script(Request::kTopRankingsPath, {{200, GameServerDouble::PlainReply(R"("leaderboard":[{"dbid":5000,"rank":2,"score":400}])"), {}}});
    gauntlet->GetLeaderBoard(note(), true);
    FramesUntil([&] { return seen.size() > 2; });
    EXPECT_EQ(CallsOf("GET", Request::kTopRankingsPath), 1u);
    EXPECT_EQ(gauntlet->rank, 2);
}

TEST_F(GameGauntletLoopbackTest, CallbacksThatDropTheGauntletOrAskAgainAreSurvived)
{
    routes->Script(Request::kYourRankingsPath, {{200, GameServerDouble::PlainReply(R"("leaderboard":[{"dbid":5000,"rank":4,"score":300}])"), {}}});
    Ref<Gauntlet> gauntlet = Active(GauntletState::Running, 3600, 600);
    const ScriptRuntime::WeakRef<Gauntlet> weak = gauntlet; // kept alive by its request alone
    int pages = 0;
    gauntlet->GetLeaderBoard(Gauntlet::GauntletCallback::From([&] {
                                 ++pages;
                                 const Ref<Gauntlet> asked = weak.Lock();
                                 ASSERT_TRUE(asked);
                                 asked->GetLeaderBoard(Gauntlet::GauntletCallback::From([&] { ++pages; }), false); // replaces this callback
                                 captain->gauntlets = nullptr;                                                    // and drops the gauntlet
                             }),
                             false);
    gauntlet = nullptr;
    FramesUntil([&] { return pages > 1; });
    EXPECT_EQ(pages, 2);
    EXPECT_FALSE(Gauntlet::Active()) << "nothing to copy the row into";

    routes->AnswerStatus("[" + GauntletRoutes::Gauntlet("Open", 3600, 600) + "]");
    int calls = 0;
    Gauntlet::UpdateGauntlet(Gauntlet::GauntletCallback::From([&] {
                                 ++calls;
                                 captain->gauntlets = nullptr;
                                 Gauntlet::UpdateGauntlet(Count(calls), 0); // the next cycle from inside the last one
                             }),
                             0);
    FramesUntil([&] { return calls > 1; });
    EXPECT_EQ(calls, 2);
}

TEST_F(GameGauntletLoopbackTest, ARevivedLossWithoutAStreakChargesTheReviveAndSendsFalse)
{
    const Ref<Gauntlet> gauntlet = Active(GauntletState::Running, 3600, 600);
    gauntlet->winStreak = 0;
    GauntletClassState::Get().previousStreak = 0;
    const GameServerDouble::Call call = Sent("POST", Request::kReviveAfterLossPath, [&] {
        GauntletMessages::ReviveAfterCrewContestLoss(gauntlet->gauntletId, 12, gauntlet->CanPreserveStreak(), Recorder("ok"), Recorder("error"));
    });
    EXPECT_EQ(Own(call.form), (KeyValues{{Key::kGauntletId, "7"}, {ContestKey::kCrewId, "12"}, {Request::kPreserveStreak, "False"}}));
}
}
}
