// The crew requests as the loopback game server receives them, and the answers callers read.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "tests/Shared/TestPaths.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/store/StoreTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::CrewRequest;
namespace Key = Protocol::Crew;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class CrewRequestsTest : public LoopbackNetMsgWorld
{
};

TEST_F(CrewRequestsTest, EveryOperationSendsItsMethodPathAndOrderedParameters)
{
    struct Case
    {
        const char* method;
        const char* path;
        std::function<void(CallbackDelegate, CallbackDelegate)> send;
        Pairs parameters;
    };
    const Case cases[] = {
        {"POST", Path::kFavoritePath, [](auto ok, auto error) { CrewMessages::SetFavorite(12, true, ok, error); },
         {{Path::kCrewIdKey, "12"}, {Path::kFavoriteKey, "True"}}},
        {"POST", Path::kFavoritePath, [](auto ok, auto error) { CrewMessages::SetFavorite(3, false, ok, error); },
         {{Path::kCrewIdKey, "3"}, {Path::kFavoriteKey, "False"}}},
        {"POST", Path::kRankUpPath, [](auto ok, auto error) { CrewMessages::RankUp(4, ok, error); }, {{Key::kId, "4"}}},
        {"POST", Path::kSellPath, [](auto ok, auto error) { CrewMessages::Sell(5, ok, error); }, {{Key::kId, "5"}}},
        {"POST", Path::kBuyBackPath, [](auto ok, auto error) { CrewMessages::BuyBack(6, ok, error); }, {{Key::kId, "6"}}},
        {"POST", Path::kCrewLimitPath, [](auto ok, auto error) { CrewMessages::PurchaseCrewLimitIncrease(ok, error); }, {}},
        {"POST", Path::kExperienceTrainingPath, [](auto ok, auto error) { CrewMessages::UseExperienceTraining(7, 90, 3, ok, error); },
         {{Path::kCrewIdKey, "7"}, {Path::kItemIdKey, "90"}, {Protocol::Items::kQuantity, "3"}}},
        {"POST", Path::kFusePath, [](auto ok, auto error) { CrewMessages::Fuse(8, 9, ok, error); }, {{Key::kId, "8"}, {Path::kPartnerKey, "9"}}},
        {"POST", Path::kFuseWithItemPath, [](auto ok, auto error) { CrewMessages::FuseWithHonorableCitations(10, ok, error); },
         {{Key::kId, "10"}}},
        {"POST", Path::kRemoveTutorialCrewPath, [](auto ok, auto error) { CrewMessages::RemoveAllNPECrew(ok, error); }, {}},
        {"GET", Path::kBorrowablePath, [](auto ok, auto error) { CrewMessages::BorrowableCrew(ok, error); }, {}},
        {"POST", Path::kSharePath, [](auto ok, auto error) { CrewMessages::Share(11, ok, error); }, {{Key::kId, "11"}}},
        {"POST", Path::kSharePath, [](auto ok, auto error) { CrewMessages::Share(11, 0, ok, error); },
         {{Key::kId, "11"}, {Path::kReplacedCrewKey, "0"}}},
        {"POST", Path::kUnsharePath, [](auto ok, auto error) { CrewMessages::Unshare(-2, ok, error); }, {{Key::kId, "-2"}}},
    };
    for (const Case& c : cases)
    {
        const GameServerDouble::Call call = Sent(c.method, c.path, [&] { c.send(Recorder("ok"), Recorder("error")); });
        EXPECT_EQ(call.method, c.method) << c.path;
        EXPECT_EQ(call.path, c.path);
        EXPECT_EQ(Own(std::string(c.method) == "GET" ? call.query : call.form), c.parameters) << c.path;
        EXPECT_EQ(events.back().rfind("ok:", 0), 0u) << c.path;
    }
}

TEST_F(CrewRequestsTest, TheAnswersReadTheirSharedKeys)
{
    const Ref<ImmortalInfoResponse> immortal = ScriptRuntime::New<ImmortalInfoResponse>();
    const std::string immortalJson = std::string(R"({")") + Protocol::ObjectType::kOwnedCrew + R"(": {"id": 4, "symbol": "pilot", "level": 100},
        ")" + Path::kCost + R"(": {"currency": 1, "amount": 250}})";
    ASSERT_TRUE(JsonSerializable::Deserialize(immortal.Get(), Json::Read(immortalJson), 1));
    ASSERT_TRUE(immortal->crew);
    EXPECT_EQ(immortal->crew->level, 100);
    ASSERT_TRUE(immortal->cost);
    EXPECT_EQ(immortal->cost->amount, 250);

    const Ref<EphemeralCrossFuseResponse> fused = ScriptRuntime::New<EphemeralCrossFuseResponse>();
    ASSERT_TRUE(JsonSerializable::Deserialize(fused.Get(), Json::Read(std::string(R"({")") + Path::kCrewIdKey + R"(": 31})"), 1));
    EXPECT_EQ(fused->crewId, 31);

    const Ref<BorrowableCrewResponse> borrowable = ScriptRuntime::New<BorrowableCrewResponse>();
    ASSERT_TRUE(JsonSerializable::Deserialize(borrowable.Get(), Json::Read(R"({"crew": [{"id": 1, "symbol": "a"}, {"id": 2}]})"), 1));
    ASSERT_TRUE(borrowable->crew);
    EXPECT_EQ(borrowable->crew->GetLength(), 2u);
}

TEST_F(CrewRequestsTest, TheHandWrittenCaptainArrivesFromTheServerWithItsBadges)
{
    const std::string body =
        korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/features/crew/Fixtures/captain.json");
    server->Route("GET", "/player", {{200, body, {}}});
    const Ref<Account> account = FileAccount();
    std::vector<int32_t> crewWhenCounted;
    account->character->CrewCountChanged += ScriptRuntime::Delegate<void()>::From([&] {
        crewWhenCounted.push_back(Account::get_Captain()->crew->Count());
    });
    const size_t before = events.size();
    NetMsg::Get(String("/player"), Recorder("ok"), Recorder("error"), nullptr);
    for (int i = 0; i < 5000 && events.size() == before; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(events.size(), before);
    const Ref<Character> captain = Account::get_Captain();
    ASSERT_TRUE(captain);
    ASSERT_EQ(captain->crew->Count(), 3);
    EXPECT_TRUE(captain->FindCrew(11)->IsImmortal());
    EXPECT_EQ(captain->FindCrew(13)->EquipmentAt(3), 9);
    EXPECT_EQ(crewWhenCounted, (std::vector<int32_t>{3, 3, 3})) << "each new crew member's event, after the whole response";
    const Ref<CrewNotificationManager> badges = CrewNotificationManager::get_instance();
    EXPECT_FALSE(badges->performingInitialHydration);
    EXPECT_EQ(badges->GetDemands(Ref<Crew>(captain->FindCrew(12))).fusable, 1);
    EXPECT_EQ(badges->totalNotifications, 2) << "the two fusable copies, one each; the immortal has nothing to do";
}
}
}
