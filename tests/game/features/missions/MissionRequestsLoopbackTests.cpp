// The mission and quest requests as the loopback game server receives them: method, path and the
// ordered parameters of each, the option pairs the captain's flags add, and what runs after the
// arrival and the navigation.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/hud/CallToAction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::MissionRequest;
namespace Captain = Protocol::CaptainRequest;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Send = std::function<void(ResponseCallback, ResponseCallback)>;

class MissionRequestsTest : public LoopbackNetMsgWorld
{
protected:
    struct Case
    {
        const char* method;
        const char* path;
        Send send;
        Pairs parameters;
    };
    void Check(const Case& c)
    {
        const GameServerDouble::Call call = Sent(c.method, c.path, [&] { c.send(Recorder("ok"), Recorder("error")); });
        EXPECT_EQ(call.method, c.method) << c.path;
        EXPECT_EQ(call.path, c.path);
        EXPECT_EQ(Own(std::string(c.method) == "GET" ? call.query : call.form), c.parameters) << c.path;
        EXPECT_EQ(events.back().rfind("ok:", 0), 0u) << c.path;
    }
};

TEST_F(MissionRequestsTest, EveryOperationSendsItsMethodPathAndOrderedParameters)
{
    FileAccount()->character = ScriptRuntime::New<Character>();
    FileAccount()->character->locationChannel = String("loc.realm");
    std::atomic<int> chatRefreshes = 0;
    server->Route("GET", Protocol::Chat::kChatInfoPath, {{200, GameServerDouble::PlainReply(""), {}}});
    server->OnCall("GET", Protocol::Chat::kChatInfoPath, [&](const GameServerDouble::Call&) { ++chatRefreshes; });
    const std::string ids = std::string(Path::kIdsParam) + Protocol::Request::kArrayParameterSuffix;
    const Case cases[] = {
        {"GET", Captain::kMissionInfoPath, [](auto ok, auto error) { MissionMessages::Info(7, ok, error); }, {{Path::kIdParam, "7"}}},
        {"GET", Captain::kMissionInfoPath, [](auto ok, auto error) { MissionMessages::Info(String("m7"), ok, error); },
         {{Path::kSymbolParam, "m7"}}},
        {"GET", Captain::kMissionInfoPath, [](auto ok, auto error) { MissionMessages::Info(std::vector<int32_t>{3, -4}, ok, error); },
         {{ids, "3"}, {ids, "-4"}}},
        {"GET", Captain::kMissionInfoPath, [](auto ok, auto error) { MissionMessages::Info({3, 4}, {"a", "b"}, ok, error); },
         {{Captain::kMissionIdsParam, "3"}, {Captain::kMissionIdsParam, "4"}, {Captain::kMissionSymbolsParam, "a"},
          {Captain::kMissionSymbolsParam, "b"}}},
        {"GET", Path::kAcceptPath, [](auto ok, auto error) { MissionMessages::AcceptMissionBySymbol(String("m2"), ok, error); },
         {{Path::kSymbolParam, "m2"}}},
        {"GET", Path::kStartQuestPath, [](auto ok, auto error) { MissionMessages::StartQuest(String("q"), String("41"), ok, error); },
         {{Path::kIdParam, "41"}}},
        {"GET", Path::kQuestChoicePath, [](auto ok, auto error) { MissionMessages::QuestChoice(5, 2, String("s3"), 1, ok, error); },
         {{Path::kIdParam, "5"}, {Path::kSequenceParam, "2"}, {Path::kScreenParam, "s3"}, {Path::kChoiceParam, "1"}}},
        {"GET", Path::kArrivePath, [](auto ok, auto error) { MissionMessages::Arrive(String("vega"), ok, error); }, {{Path::kPlaceParam, "vega"}}},
        {"GET", Path::kNavigatePath, [](auto ok, auto error) { MissionMessages::NavigateToPlace(String("vega"), ok, error, 9); },
         {{Path::kPlaceParam, "vega"}}},
        {"POST", Captain::kEnterCadetPath, [](auto ok, auto error) { MissionMessages::EnterCadet(12, ok, error); }, {{Path::kIdParam, "12"}}},
        {"POST", Protocol::MapRequest::kVisitPath, [](auto ok, auto error) { NavMapCallToActionMessages::Visit(4, -9, ok, error); },
         {{Protocol::MapRequest::kFirstParam, "4"}, {Protocol::MapMember::kExternalId, "-9"}}},
        {"GET", Path::kStartConflictPath,
         [](auto ok, auto error) { MissionMessages::StartConflict(6, {31, 32, 33}, MasteryLevel(2), ok, error); },
         {{Path::kIdParam, "6"}, {Path::kCrewParam, "31,32,33"}, {Path::kMasteryParam, "2"}}},
        {"GET", Path::kStartConflictPath, [](auto ok, auto error) { MissionMessages::StartConflict(6, {31}, MasteryLevel(0), ok, error); },
         {{Path::kIdParam, "6"}, {Path::kCrewParam, "31"}, {Path::kMasteryParam, "0"}}},
        {"GET", Path::kChooseChallengePath,
         [](auto ok, auto error) { MissionMessages::ChooseChallenge(String("c"), 3, 8, 9, 10, ok, error); },
         {{Path::kIdParam, "8"}, {Path::kChallengeParam, "9"}, {Path::kCrewParam, "10"}}},
        {"GET", Path::kCompleteConflictPath, [](auto ok, auto error) { MissionMessages::CompleteConflict(8, ok, error); }, {{Path::kIdParam, "8"}}},
        {"GET", Path::kResignConflictPath, [](auto ok, auto error) { MissionMessages::ResignConflict(8, ok, error); }, {{Path::kIdParam, "8"}}},
        {"GET", Path::kCompleteAnimationPath, [](auto ok, auto error) { MissionMessages::CompleteAnimation(String("a"), 4, ok, error); },
         {{Path::kIdParam, "4"}}},
        {"GET", Path::kConflictInfoPath, [](auto ok, auto error) { MissionMessages::ConflictInfo(8, ok, error); }, {{Path::kIdParam, "8"}}},
        {"GET", Path::kWarpPath, [](auto ok, auto error) { MissionMessages::Warp(5, MasteryLevel(1), 10, ok, error); },
         {{Path::kIdParam, "5"}, {Path::kMasteryParam, "1"}, {Path::kCountParam, "10"}}},
        {"GET", Path::kWarpWithAdPath, [](auto ok, auto error) { MissionMessages::WarpWithAd(5, MasteryLevel(2), ok, error); },
         {{Path::kIdParam, "5"}, {Path::kMasteryParam, "2"}}},
    };
    for (const Case& c : cases)
        Check(c);
    for (int i = 0; i < 20; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(chatRefreshes, 1) << "the chat-list refresh after the arrival";
    EXPECT_EQ(Notification::get_instance()->_locationChannel, "loc.realm" + std::string(Protocol::Notification::kLocationChannelSeparator) + "vega")
        << "the navigation follows the place";
}

TEST_F(MissionRequestsTest, TheCaptainsRequestOptionsAddTheirFixedPairs)
{
    const Ref<Account> account = FileAccount();
    const Ref<Character> captain = ScriptRuntime::New<Character>();
    account->character = captain;
    captain->requestOption1 = true;
    captain->requestOption2 = true;
    const Case cases[] = {
        {"POST", Captain::kEnterCadetPath, [](auto ok, auto error) { MissionMessages::EnterCadet(12, ok, error); },
         {{Path::kIdParam, "12"}, {Captain::kEnterCadetParam, Captain::kEnterCadetValue}}},
        {"GET", Path::kStartConflictPath, [](auto ok, auto error) { MissionMessages::StartConflict(6, {1, 2}, MasteryLevel(1), ok, error); },
         {{Path::kIdParam, "6"}, {Path::kCrewParam, "1,2"}, {Path::kMasteryParam, "1"}, {Captain::kEnterCadetParam, Captain::kEnterCadetValue}}},
        {"GET", Path::kChooseChallengePath, [](auto ok, auto error) { MissionMessages::ChooseChallenge(String("c"), 0, 8, 9, 10, ok, error); },
         {{Path::kIdParam, "8"}, {Path::kChallengeParam, "9"}, {Path::kCrewParam, "10"}, {Path::kSecondOptionParam, Path::kSecondOptionValue}}},
    };
    for (const Case& c : cases)
        Check(c);
    account->character = nullptr;
}
}
}
