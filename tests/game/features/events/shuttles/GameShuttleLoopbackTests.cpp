// The shuttle requests as the loopback game server receives them (method, path and ordered
// parameters), and the shuttle's completion and speed-up flows: when they send, how often, and
// what their handlers hear.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/doubles/ShuttleRoutes.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Path = Protocol::ShuttleRequest;

class ShuttleRequestsTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        routes = std::make_unique<ShuttleRoutes>(*server);
    }
    void TearDown() override
    {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->set_IsUILocked(false);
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
    static Ref<Shuttle> ShuttleIn(ShuttleState state, float secondsLeft)
    {
        const Ref<Shuttle> shuttle = New<Shuttle>();
        shuttle->id = 7;
        shuttle->state = int32_t(state);
        shuttle->returnsAt = Timestamp(Timestamp::Now() + secondsLeft);
        return shuttle;
    }
    // A handler that records "answer <success>" or "none".
    CompletionHandler Heard(std::vector<std::string>& heard)
    {
        return CompletionHandler::From([&heard](Ref<CompleteResponse> response) {
            heard.push_back(!response ? "none" : response->results ? (response->results->success ? "answer success" : "answer failure") : "answer");
        });
    }
    std::unique_ptr<ShuttleRoutes> routes;
};

TEST_F(ShuttleRequestsTest, EveryRequestSendsItsMethodPathAndOrderedParameters)
{
    const auto crew = [](int32_t id, bool owned) {
        const Ref<Crew> member = owned ? Ref<Crew>(New<OwnedCrew>().Get()) : Ref<Crew>(New<UnownedCrew>().Get());
        member->id = id;
        return member;
    };
    const std::vector<Ref<Crew>> own = {crew(11, true), crew(12, true)};
    const std::vector<Ref<Crew>> borrowed = {crew(11, true), crew(30, false), crew(31, false)};
    ExpectEachSent({
        {"POST", Path::kStartPath, [&](auto ok, auto error) { ShuttleMessages::Start(7, own, 0, ok, error); },
         {{Path::kIdKey, "7"}, {Path::kCrewKey, "11,12"}, {Path::kConsumableKey, "0"}}},
        {"POST", Path::kStartPath, [&](auto ok, auto error) { ShuttleMessages::Start(7, borrowed, 44, ok, error); },
         {{Path::kIdKey, "7"}, {Path::kCrewKey, "11,30,31"}, {Path::kConsumableKey, "44"}, {Path::kBorrowedSeatKey, "1"}}},
        {"POST", Path::kCompletePath, [](auto ok, auto error) { ShuttleMessages::Complete(7, ok, error); }, {{Path::kIdKey, "7"}}},
        {"POST", Path::kSpeedupPath, [](auto ok, auto error) { ShuttleMessages::Speedup(7, ok, error); }, {{Path::kIdKey, "7"}}},
        {"POST", Path::kSpeedupWithAdPath, [](auto ok, auto error) { ShuttleMessages::SpeedupWithAd(7, ok, error); }, {{Path::kIdKey, "7"}}},
        {"POST", Path::kPurchaseBayPath, [](auto ok, auto error) { ShuttleMessages::PurchaseShuttleBay(ok, error); }, {}},
        {"POST", Path::kRedeemTokenPath, [](auto ok, auto error) { ShuttleMessages::RedeemToken(90, ok, error); }, {{Path::kIdKey, "90"}}},
        {"GET", Path::kUpdatePath, [](auto ok, auto error) { ShuttleMessages::Update(7, ok, error); }, {{Path::kIdKey, "7"}}},
    });
    EXPECT_EQ(std::string(Path::kUpdatePath), "/" + std::string(Protocol::ObjectType::kShuttle));
    EXPECT_EQ(std::string(ShuttleMessages::kRedeemTokenKey), Protocol::ObjectType::kShuttle);
}

TEST_F(ShuttleRequestsTest, CompleteSendsOnlyForAReturnedMissionAndOnceWhileInFlight)
{
    std::vector<std::string> heard;
    ShuttleIn(ShuttleState::Opened, -5)->Complete(Heard(heard));
    ShuttleIn(ShuttleState::InProgress, 60)->Complete(Heard(heard));
    EXPECT_EQ(AwaitCalls("POST", Path::kCompletePath, 0), 0u) << "nothing to complete yet";

    routes->AnswerCompleted(Path::kCompletePath, 7, true, "\"state\":\"Complete\"");
    for (const ShuttleState state : {ShuttleState::InProgress, ShuttleState::Complete})
    {
        server->ClearCalls();
        heard.clear();
        const Ref<Shuttle> shuttle = ShuttleIn(state, state == ShuttleState::Complete ? 30 : -1);
        shuttle->Complete(Heard(heard));
        shuttle->Complete(Heard(heard)); // in flight: nothing
        EXPECT_TRUE(shuttle->isCompleting);
        FramesUntil([&] { return !heard.empty(); });
        EXPECT_EQ(heard, (std::vector<std::string>{"answer success"}));
        EXPECT_EQ(AwaitCalls("POST", Path::kCompletePath, 1), 1u);
        EXPECT_FALSE(shuttle->isCompleting) << "an answer lets a later completion send";
    }
}

TEST_F(ShuttleRequestsTest, AFailedCompleteClearsTheFlagSoARetrySendsAgain)
{
    std::vector<std::string> heard;
    server->Refuse("POST", Path::kCompletePath, 500);
    const Ref<Shuttle> shuttle = ShuttleIn(ShuttleState::Complete, 0);
    shuttle->Complete(Heard(heard));
    FramesUntil([&] { return CallsOf("POST", Path::kCompletePath) == 1 && !shuttle->isCompleting; });
    EXPECT_FALSE(shuttle->isCompleting);
    EXPECT_TRUE(heard.empty()) << "the plain completion's handler hears only answers";

    server->Refuse("POST", Path::kCompletePath, 0);
    routes->AnswerCompleted(Path::kCompletePath, 7, false, "\"state\":\"Complete\"");
    shuttle->Complete(Heard(heard));
    FramesUntil([&] { return !heard.empty(); });
    EXPECT_EQ(CallsOf("POST", Path::kCompletePath), 2u);
    EXPECT_EQ(heard, (std::vector<std::string>{"answer failure"}));
}

TEST_F(ShuttleRequestsTest, SpeedupWithAdReportsEveryEndToItsHandler)
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    ASSERT_TRUE(manager);
    std::vector<std::string> heard;

    // Launched: the video speed-up is sent, and its answer completes the shuttle here.
    routes->AnswerCompleted(Path::kSpeedupWithAdPath, 7, true, "");
    const Ref<Shuttle> launched = ShuttleIn(ShuttleState::InProgress, 600);
    launched->SpeedupWithAd(Heard(heard));
    FramesUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, (std::vector<std::string>{"answer success"}));
    EXPECT_EQ(launched->get_State(), ShuttleState::Complete);

    // Refused: the handler hears it and the UI is unlocked.
    heard.clear();
    server->Refuse("POST", Path::kSpeedupWithAdPath, 500);
    manager->set_IsUILocked(true);
    ShuttleIn(ShuttleState::InProgress, 600)->SpeedupWithAd(Heard(heard));
    FramesUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, (std::vector<std::string>{"none"}));
    EXPECT_FALSE(manager->get_IsUILocked());

    // Completable with a completion in flight: nothing sent, the handler hears it at once; the
    // completion's own answer still reaches its caller.
    heard.clear();
    server->ClearCalls();
    server->Route("POST", Path::kCompletePath, {{500, "", {}, 0, true}});
    const Ref<Shuttle> returned = ShuttleIn(ShuttleState::Complete, 0);
    std::vector<std::string> first;
    returned->Complete(Heard(first));
    returned->SpeedupWithAd(Heard(heard));
    EXPECT_EQ(heard, (std::vector<std::string>{"none"}));
    EXPECT_EQ(AwaitCalls("POST", Path::kCompletePath, 1), 1u);
    EXPECT_EQ(CallsOf("POST", Path::kSpeedupWithAdPath), 0u);
    server->Release();
    FramesUntil([&] { return !returned->isCompleting; });

    // Completable, and the completion fails: the handler hears it.
    heard.clear();
    manager->set_IsUILocked(true);
    server->Route("POST", Path::kCompletePath, {{500, "", {}}});
    returned->SpeedupWithAd(Heard(heard));
    FramesUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, (std::vector<std::string>{"none"}));
    EXPECT_FALSE(manager->get_IsUILocked());
    EXPECT_FALSE(returned->isCompleting);
}

TEST_F(ShuttleRequestsTest, SpeedupCompletesAReturnedMissionAndAsksBeforePayingForALaunchedOne)
{
    std::vector<std::string> heard;
    routes->AnswerCompleted(Path::kCompletePath, 7, true, "");
    ShuttleIn(ShuttleState::Complete, 0)->Speedup(Heard(heard));
    FramesUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, (std::vector<std::string>{"answer success"}));
    EXPECT_EQ(CallsOf("POST", Path::kSpeedupPath), 0u);

    // A launched one asks to pay first: nothing is sent before the purchase is confirmed.
    ShuttleIn(ShuttleState::InProgress, 600)->Speedup(Heard(heard));
    EXPECT_EQ(AwaitCalls("POST", Path::kSpeedupPath, 1), 0u);
    EXPECT_EQ(heard.size(), 1u);
}
}
}
