// The gauntlet scenario of the loopback game server as the game reads it: a running gauntlet from
// the first status request with its opponents' minimums, contests answered as scripted, and the
// admin's end request turning it into an ended gauntlet whose claim brings its rank rewards; the
// road's form opening for joining, running with the granted crew, paying its contests and adding
// its claim to the captain.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/scenarios/GauntletScenario.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/arena/gauntlet/GauntletMessages.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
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

class GauntletScenarioTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        scenario.reset(new GauntletScenario(*server, kToken));
        account = FileAccount();
        account->playerId = 5000;
        account->crewAvatars = New<ScriptRuntime::List<Ref<CrewAvatar>>>();
        account->crewAvatars->Add(New<CrewAvatar>());
        GauntletClassState::Reset();
    }
    void TearDown() override
    {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->set_IsUILocked(false);
        account = nullptr;
        scenario.reset();
        GauntletClassState::Reset();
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
    // The status cycle run to its end: the captain's active gauntlet then.
    Ref<Gauntlet> Updated()
    {
        GauntletClassState::Get().needsUpdate = true;
        int calls = 0;
        Gauntlet::UpdateGauntlet(Gauntlet::GauntletCallback::From([&calls] { ++calls; }), 1);
        FramesUntil([&] { return calls > 0; });
        EXPECT_EQ(1, calls);
        return Gauntlet::Active();
    }
    // A contest sent and answered: whether the answer's results were a win.
    bool Contest()
    {
        bool answered = false, won = false;
        GauntletMessages::ExecuteCrewContest(GauntletScenario::kGauntletId, 100, 900, 950, false, CallbackDelegate::From([&](Ref<NetMsgResponse> response) {
            const Ref<CrewContestResults> results = New<CrewContestResults>();
            response->DeserializeInto(Protocol::ContestMember::kResults, results.Get());
            won = results->outcomeFlag;
            answered = true;
        }),
                                             Recorder("error"));
        FramesUntil([&] { return answered; });
        EXPECT_TRUE(answered);
        return won;
    }

    std::unique_ptr<GauntletScenario> scenario;
    Ref<Account> account;
};

TEST_F(GauntletScenarioTest, TheCaptainHasARunningGauntletWithItsOpponentsMinimumsFromTheStart)
{
    const Ref<Gauntlet> gauntlet = Updated();
    ASSERT_TRUE(gauntlet);
    EXPECT_EQ(GauntletScenario::kGauntletId, gauntlet->gauntletId);
    EXPECT_EQ(GauntletState::Running, gauntlet->state);
    ASSERT_TRUE(gauntlet->contest && gauntlet->contest->crew && gauntlet->contest->bonusTraits);
    EXPECT_EQ(size_t(GauntletScenario::kContestCrew), gauntlet->contest->crew->GetLength());
    EXPECT_EQ(size_t(GauntletScenario::kTraits), gauntlet->contest->bonusTraits->GetLength());
    ASSERT_TRUE(gauntlet->opponents);
    ASSERT_EQ(GauntletScenario::kOpponentMinimums.size(), gauntlet->opponents->GetLength());
    for (size_t i = 0; i < GauntletScenario::kOpponentMinimums.size(); ++i)
    {
        const Ref<ContestCrew> fighter = (*gauntlet->opponents)[i]->contestData->GetContestCrew();
        ASSERT_TRUE(fighter && fighter->skills && fighter->skills->GetLength() >= 1) << i;
        EXPECT_EQ(GauntletScenario::kOpponentMinimums[i], (*fighter->skills)[0]->minProficiency) << i;
    }
    EXPECT_FALSE(scenario->Ended());
}

TEST_F(GauntletScenarioTest, ContestsAreAnsweredAsScriptedThenWon)
{
    scenario->ScriptContests({false, false, true});
    std::vector<bool> outcomes;
    for (int i = 0; i < 4; ++i)
        outcomes.push_back(Contest());
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), outcomes);
}

TEST_F(GauntletScenarioTest, OnlyTheAdminsEndRequestEndsTheGauntletWhoseClaimBringsACrewMemberAndAnItem)
{
    const std::string end = Protocol::AdminApi::kEndPlayersGauntletPath;
    server->Dispatch("GET", end + "?" + Protocol::Request::kTokenParameter + "=someone-else");
    EXPECT_FALSE(scenario->Ended());
    EXPECT_EQ(GauntletState::Running, Updated()->state);

    server->Dispatch("GET", end + "?" + Protocol::Request::kTokenParameter + "=t0k%2Fen%2B%3D"); // the token, encoded
    EXPECT_TRUE(scenario->Ended());
    EXPECT_EQ(GauntletState::Ended, Updated()->state);

    Ref<EphemeralResponse> claimed;
    bool answered = false;
    GauntletMessages::ClaimRankRewards(CallbackDelegate::From([&](Ref<NetMsgResponse> response) {
                                           claimed = New<EphemeralResponse>();
                                           response->DeserializeInto(claimed.Get());
                                           answered = true;
                                       }),
                                       Recorder("error"));
    FramesUntil([&] { return answered; });
    ASSERT_TRUE(claimed && claimed->rewards && claimed->rewards->loot);
    ASSERT_EQ(GauntletScenario::kRankRewards.size(), size_t(claimed->rewards->loot->Count()));
    for (size_t i = 0; i < GauntletScenario::kRankRewards.size(); ++i)
    {
        const Ref<Reward> reward = (*claimed->rewards->loot)[int32_t(i)];
        EXPECT_EQ(GauntletScenario::kRankRewards[i].first, int(reward->type));
        EXPECT_EQ(GauntletScenario::kRankRewards[i].second, reward->symbol.ToUTF8());
        EXPECT_TRUE(reward->icon && reward->portrait) << "the reveal shows a crew member's portrait, anything else's icon";
    }
}

// The road's form: the road's admin routes, open routes, the gauntlet open for joining first.
class GauntletRoadScenarioTest : public GauntletScenarioTest
{
protected:
    void SetUp() override
    {
        GauntletScenarioTest::SetUp();
        scenario.reset();
        roadAdmin = std::make_unique<AdminRoutes>(*server);
        roadAdmin->AdmitAnyToken(true);
        scenario.reset(new GauntletScenario(*server, *roadAdmin, 100, kCredits));
    }
    // An admin request of the road's guest: its reply's body.
    std::string Admin(const std::string& path, const std::string& query)
    {
        return server->Dispatch("GET", path + "?" + query + "&" + Protocol::Request::kClientParameter + "=" + Protocol::Request::kClientValue + "&" +
                                           Protocol::Request::kTokenParameter + "=guest")
            .body;
    }
    // The pool's free refresh, sent and answered.
    void Refresh()
    {
        bool answered = false;
        GauntletMessages::RefreshOpponentPoolAndReviveCrew(GauntletScenario::kGauntletId, false,
                                                           CallbackDelegate::From([&](Ref<NetMsgResponse>) { answered = true; }), Recorder("error"));
        FramesUntil([&] { return answered; });
        EXPECT_TRUE(answered);
    }

    static constexpr long long kCredits = 1200;
    std::unique_ptr<AdminRoutes> roadAdmin;
};

TEST_F(GauntletRoadScenarioTest, TheGauntletOpensForJoiningAndRunsWithTheGrantedCrewOnceThePoolIsRefreshed)
{
    // Open routes: a call without a token is answered.
    const GameServerDouble::Reply ranks = server->Dispatch(
        "GET", std::string(Request::kTopRankingsPath) + "?" + Protocol::Request::kClientParameter + "=" + Protocol::Request::kClientValue);
    EXPECT_EQ(200, ranks.status);
    EXPECT_EQ(GauntletState::Open, Updated()->state);

    const std::string query = std::string("&") + Protocol::AdminApi::kLevelKey + "=100&" + Protocol::AdminApi::kCrewNumberKey + "=5";
    Admin(Protocol::AdminApi::kGiveCrewPath, std::string(Protocol::AdminApi::kSymbolKey) + "=arvel_pilot" + query);
    const std::string crew = Admin(Protocol::AdminApi::kGiveCrewPath, std::string(Protocol::AdminApi::kSymbolKey) + "=tesk_medic" + query);
    EXPECT_NE(std::string::npos, crew.find("\"Arvel\"")) << crew;
    EXPECT_NE(std::string::npos, crew.find("\"Tesk\"")) << crew;

    Refresh();
    const Ref<Gauntlet> running = Gauntlet::Active();
    ASSERT_TRUE(running && running->contest && running->contest->crew && running->opponents);
    EXPECT_EQ(GauntletState::Running, running->state);
    ASSERT_EQ(size_t(GauntletScenario::kContestCrew), running->contest->crew->GetLength());
    EXPECT_EQ("arvel_pilot", (*running->contest->crew)[0]->symbol.ToUTF8());
    EXPECT_EQ("tesk_medic", (*running->contest->crew)[1]->symbol.ToUTF8());
    EXPECT_EQ(GauntletScenario::kOpponentMinimums.size(), running->opponents->GetLength());
    EXPECT_EQ(0, running->winStreak);
}

TEST_F(GauntletRoadScenarioTest, AWonContestPaysCreditsAndRaisesTheStreakAndTheEndedGauntletsClaimJoinsTheCaptain)
{
    Refresh();
    EXPECT_TRUE(Contest());
    ASSERT_TRUE(Gauntlet::Active());
    EXPECT_EQ(1, Gauntlet::Active()->winStreak);
    EXPECT_EQ(kCredits + GauntletScenario::kContestCredits, account->credits);

    Admin(Protocol::AdminApi::kEndPlayersGauntletPath, "x=1");
    EXPECT_TRUE(scenario->Ended());
    EXPECT_EQ(GauntletState::Ended, Updated()->state);
    bool answered = false;
    GauntletMessages::ClaimRankRewards(CallbackDelegate::From([&](Ref<NetMsgResponse>) { answered = true; }), Recorder("error"));
    FramesUntil([&] { return answered; });
    const Ref<Character> captain = account->character;
    ASSERT_TRUE(captain && captain->crew && captain->items);
    const auto has = [](const auto& list, int id) {
        for (int32_t i = 0; list && i < list->Count(); ++i)
            if ((*list)[i] && (*list)[i]->id == id)
                return true;
        return false;
    };
    EXPECT_TRUE(has(captain->crew, GauntletScenario::kRewardCrewId));
    EXPECT_TRUE(has(captain->items, GauntletScenario::kRewardItemId));
}
}
}
