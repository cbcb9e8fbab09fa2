// The arena requests as the loopback game server receives them (method, path and ordered
// parameters), the seat keys of a saved setup, and the reward timer's refresh: one request per
// expiry, and none after a failure until the server sends the timer again.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/doubles/PvpRoutes.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpMessages.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/ships/ShipsRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace PvpPath = Protocol::ArenaRequest;

class GameArenaRequestsTest : public LoopbackNetMsgWorld
{
protected:
    void TearDown() override
    {
        timer = nullptr;
        LoopbackNetMsgWorld::TearDown();
    }
    // Calls the timer's check once a simulated second for the seconds given.
    void CheckEverySecond(int seconds)
    {
        for (int s = 0; s < seconds; ++s)
        {
            timer->CheckForRefresh();
            loop->clock.Advance(1.0);
            for (int i = 0; i < 5; ++i)
            {
                loop->Frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }
    void FramesUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 3000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // An active timer whose period has just ended.
    Ref<RewardTimer> EndedTimer()
    {
        const Ref<RewardTimer> made = New<RewardTimer>();
        JsonSerializable::Deserialize(made.Get(), Json::Read(R"({"active":true,"open":true,"end_time":0})"), 0);
        return made;
    }
    Ref<RewardTimer> timer;
};

TEST_F(GameArenaRequestsTest, EveryRequestSendsItsMethodPathAndOrderedParameters)
{
    const std::string division = PvpPath::kDivisionParam;
    ExpectEachSent({
        {"GET", PvpPath::kRewardTimerPath, [](auto ok, auto error) { PvpMessages::RewardTimer(ok, error); }, {}},
        {"GET", PvpPath::kRewardsPath, [](auto ok, auto error) { PvpMessages::Rewards(3, ok, error); }, {{division, "3"}}},
        {"GET", PvpPath::kPlayerRankPath, [](auto ok, auto error) { PvpMessages::PlayerRank(3, ok, error); }, {{division, "3"}}},
        {"GET", PvpPath::kPvpRankingsPath, [](auto ok, auto error) { PvpMessages::PvpRankings(3, ok, error); }, {{division, "3"}}},
        {"GET", PvpPath::kYourRankingsPath, [](auto ok, auto error) { PvpMessages::YourRankings(-2, ok, error); }, {{division, "-2"}}},
        {"GET", PvpPath::kOpponentsPath, [](auto ok, auto error) { PvpMessages::Opponents(3, ok, error); }, {{division, "3"}}},
        {"GET", PvpPath::kFriendRankingsPath, [](auto ok, auto error) { PvpMessages::FriendRankings(3, ok, error); }, {{division, "3"}}},
        {"GET", PvpPath::kFleetmateRankingsPath, [](auto ok, auto error) { PvpMessages::FleetmateRankings(3, ok, error); }, {{division, "3"}}},
        {"GET", PvpPath::kInspectDefenderPath, [](auto ok, auto error) { PvpMessages::InspectDefender(3, 1001, ok, error); },
         {{division, "3"}, {PvpPath::kDefenderParam, "1001"}}},
    });
}

TEST_F(GameArenaRequestsTest, SavingASetupSendsTheShipUnderItsTypeNameAndOneSeatKeyPerFilledStationOfTheShip)
{
    const Ref<InflatedShipSetup> setup = New<InflatedShipSetup>();
    setup->ship = New<Ship>();
    setup->ship->id = 9;
    setup->ship->battleStations = ScriptRuntime::NewArray<Ref<Slot>>(3);
    auto seat = [&](int32_t id, int32_t slot) {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        crew->id = id;
        setup->roster->AddCrew(crew, slot);
    };
    seat(5, 0);
    seat(6, 2);
    seat(8, 4); // past the ship's three stations: never sent
    const GameServerDouble::Call call = Sent("POST", PvpPath::kSetShipSetupPath, [&] {
        PvpMessages::SetShipSetup(3, setup, Recorder("ok"), Recorder("error"));
    });
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(Own(call.form), (KeyValues{{PvpPath::kDivisionParam, "3"},
                                         {Protocol::ObjectType::kShip, "9"},
                                         {PvpMessages::SeatKey(0).ToUTF8(), "5"},
                                         {PvpMessages::SeatKey(2).ToUTF8(), "6"}}));
    EXPECT_EQ(PvpMessages::SeatKey(2).ToUTF8(), "crew_2_id");
    EXPECT_EQ(events.back().rfind("ok:", 0), 0u);
}

TEST_F(GameArenaRequestsTest, ASetupWithoutAShipIsNotSentAndItsCallerHearsTheFailure)
{
    server->ClearCalls();
    const Ref<InflatedShipSetup> setup = New<InflatedShipSetup>();
    EXPECT_FALSE(PvpMessages::SetShipSetup(3, setup, Recorder("ok"), Recorder("error")));
    EXPECT_FALSE(PvpMessages::SetShipSetup(3, nullptr, Recorder("ok"), Recorder("error")));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("error", 0), 0u);
    EXPECT_EQ(AwaitCalls("POST", PvpPath::kSetShipSetupPath, 0), 0u);
    EXPECT_EQ(log->TakeAll(0), 2);
}

TEST_F(GameArenaRequestsTest, AnEndedTimerCheckedEverySecondSendsOneRequestUntilItsAnswer)
{
    PvpRoutes routes(*server);
    routes.Script(PvpPath::kRewardTimerPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    timer = EndedTimer();
    New<RewardTimer>()->CheckForRefresh(); // inactive: nothing
    CheckEverySecond(5);
    EXPECT_EQ(AwaitCalls("GET", PvpPath::kRewardTimerPath, 1), 1u);
    EXPECT_TRUE(timer->refreshRequested);

    server->Release();
    FramesUntil([&] { return !timer->refreshRequested; });
    EXPECT_FALSE(timer->refreshRequested) << "the answer clears the flag";

    // The timer the server sends runs again; its next end asks once more.
    JsonSerializable::Deserialize(timer.Get(), Json::Read(R"({"active":true,"end_time":3})"), 0);
    CheckEverySecond(2);
    EXPECT_EQ(CallsOf("GET", PvpPath::kRewardTimerPath), 1u) << "not ended yet";
    CheckEverySecond(4);
    EXPECT_EQ(AwaitCalls("GET", PvpPath::kRewardTimerPath, 2), 2u);
    server->Release();
    FramesUntil([&] { return !timer->refreshRequested; });
}

TEST_F(GameArenaRequestsTest, AfterAFailedRefreshNoTimerRequestGoesOutUntilTheServerSendsTheTimer)
{
    PvpRoutes routes(*server);
    server->Refuse("GET", PvpPath::kRewardTimerPath, 500);
    timer = EndedTimer();
    CheckEverySecond(1);
    EXPECT_EQ(AwaitCalls("GET", PvpPath::kRewardTimerPath, 1), 1u);
    for (int i = 0; i < 50; ++i)
        loop->Frame();
    CheckEverySecond(5);
    EXPECT_EQ(AwaitCalls("GET", PvpPath::kRewardTimerPath, 1), 1u) << "the failure leaves the flag set";
    EXPECT_TRUE(timer->refreshRequested);

    server->Refuse("GET", PvpPath::kRewardTimerPath, 0);
    JsonSerializable::Deserialize(timer.Get(), Json::Read(R"({"active":true,"end_time":0})"), 0);
    EXPECT_FALSE(timer->refreshRequested) << "the server's timer clears it";
    CheckEverySecond(1);
    EXPECT_EQ(AwaitCalls("GET", PvpPath::kRewardTimerPath, 2), 2u);
    log->TakeAll(0);
}

TEST_F(GameArenaRequestsTest, ARankAnswerUpdatesTheFiledDivisionInPlaceAndRaisesItsChange)
{
    PvpRoutes routes(*server, 3);
    routes.AnswerWithDivision(PvpPath::kPlayerRankPath, R"("rank":7)");
    const Ref<Division> division = New<Division>();
    JsonSerializable::Deserialize(division.Get(), Json::Read(R"({"id":3,"rank":20})"), 0);
    int changes = 0;
    division->add_RankChanged(ScriptRuntime::Delegate<void()>::From([&] { ++changes; }));
    PvpMessages::PlayerRank(3);
    FramesUntil([&] { return changes > 0; });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(division->rank, 7);
    EXPECT_EQ(division->previousRank, 20);
    division->AfterDelete();
}
}
}
