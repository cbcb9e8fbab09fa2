// The starbase and buff requests as the loopback game server receives them.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/protocol/StarbaseProtocol.h"
#include "game/features/starbase/StarbaseRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::StarbaseRequest;

class StarbaseRequestsTest : public LoopbackNetMsgWorld
{
};

TEST_F(StarbaseRequestsTest, EveryOperationSendsItsVerbPathAndOrderedParametersAndCallsTheCallersBack)
{
    ExpectEachSent({
        {"GET", Path::kStatusPath, [](auto ok, auto error) { StarbaseMessages::Status(ok, error); }, {}},
        {"POST", Path::kDonatePath, [](auto ok, auto error) { StarbaseMessages::Donate(3, 900, 12, ok, error); },
         {{Path::kRoomKey, "3"}, {Path::kItemKey, "900"}, {Path::kAmountKey, "12"}}},
        {"POST", Path::kRecommendPath, [](auto ok, auto error) { StarbaseMessages::SetRecommended(1, 44, ok, error); },
         {{Path::kRecommendedKey, "1"}, {Path::kRoomObjectKey, "44"}}},
        {"POST", Path::kRecommendPath, [](auto ok, auto error) { StarbaseMessages::SetRecommended(0, 44, ok, error); },
         {{Path::kRecommendedKey, "0"}, {Path::kRoomObjectKey, "44"}}},
        {"POST", Path::kStartUpgradePath, [](auto ok, auto error) { StarbaseMessages::StartUpgrade(5, ok, error); }, {{Path::kRoomKey, "5"}}},
        {"POST", Path::kCompleteUpgradePath, [](auto ok, auto error) { StarbaseMessages::CompleteUpgrade(-2, ok, error); },
         {{Path::kRoomKey, "-2"}}},
        {"POST", Path::kDonationResetPath, [](auto ok, auto error) { StarbaseMessages::PurchaseDonationLimitReset(ok, error); }, {}},
        {"POST", Path::kSpeedUpPath, [](auto ok, auto error) { StarbaseMessages::PurchaseSpeedUp(44, String("Sick bay"), ok, error); },
         {{Path::kSpeedUpRoomKey, "44"}, {Path::kNameKey, "Sick bay"}}},
        {"POST", Path::kRefreshTimerPath, [](auto ok, auto error) { StarbaseMessages::RefreshTimer(ok, error); }, {}},
        {"GET", Path::kBuffsPath, [](auto ok, auto error) { BuffMessages::UpdateBuffs(ok, error); }, {}},
    });

    // A refusal reaches the caller's error callback.
    server->Refuse("POST", Path::kDonatePath, 500);
    const size_t before = events.size();
    StarbaseMessages::Donate(1, 2, 3, Recorder("ok"), Recorder("error"));
    for (int i = 0; i < 5000 && events.size() == before; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(events.size(), before);
    EXPECT_EQ(events.back().rfind("error:", 0), 0u);
    log->TakeAll(0);
}

TEST_F(StarbaseRequestsTest, TheBuffRefreshOfAPushHasNoCallbacks)
{
    server->Route("GET", Path::kBuffsPath, {{200, GameServerDouble::PlainReply(""), {}}});
    BuffMessages::UpdateBuffs(nullptr, nullptr);
    for (int i = 0; i < 5000 && server->Calls().empty(); ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(server->Calls().size(), 1u);
    EXPECT_EQ(server->Calls()[0].path, Path::kBuffsPath);
    for (int i = 0; i < 20; ++i)
        loop->Frame();
    log->ExpectNoUnexpectedErrors();
}
}
}
