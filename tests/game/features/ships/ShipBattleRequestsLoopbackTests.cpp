// The battle and boss-fight requests as the loopback game server receives them, and the boss-fight
// record's first load.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/ships/ShipsRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::ShipBattleRequest;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class ShipBattleRequestsTest : public LoopbackNetMsgWorld
{
};

TEST_F(ShipBattleRequestsTest, EveryOperationSendsItsMethodPathAndOrderedParameters)
{
    struct Case
    {
        const char* method;
        const char* path;
        std::function<void(CallbackDelegate, CallbackDelegate)> send;
        Pairs parameters;
    };
    const Case cases[] = {
        {"POST", Path::kCreatePath, [](auto ok, auto error) { ShipBattleMessages::Create(ok, error); }, {}},
        {"POST", Path::kCreatePath, [](auto ok, auto error) { ShipBattleMessages::CreateForArchetype(String("frigate"), ok, error); },
         {{Path::kArchetypeParam, "frigate"}}},
        {"POST", Path::kQuestPath, [](auto ok, auto error) { ShipBattleMessages::StartForQuest(41, 2, ok, error); },
         {{Path::kIdParam, "41"}, {Path::kMasteryParam, "2"}}},
        {"POST", Path::kBossPath, [](auto ok, auto error) { ShipBattleMessages::StartForBossFight(-7, ok, error); }, {{Path::kIdParam, "-7"}}},
        {"POST", Path::kIdBattlePath, [](auto ok, auto error) { ShipBattleMessages::CreateForId(5, 6, ok, error); },
         {{Path::kIdParam, "5"}, {Path::kSecondIdParam, "6"}}},
        {"POST", Path::kResignPath, [](auto ok, auto error) { ShipBattleMessages::Resign(ok, error); }, {}},
        {"GET", Path::kReplayDescriptionPath, [](auto ok, auto error) { ShipBattleMessages::ReplayDescription(12, ok, error); },
         {{Path::kIdParam, "12"}}},
        {"GET", Path::kBossFightPath, [](auto ok, auto error) { BossFightMessages::Refresh(3, ok, error); }, {{Path::kBossFightIdParam, "3"}}},
        {"GET", Path::kBossFightsPath, [](auto ok, auto error) { BossFightMessages::RefreshAll(ok, error); }, {}},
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

TEST_F(ShipBattleRequestsTest, CompleteSendsTheLogAsBinaryFormData)
{
    const std::string log = R"([{"t":0,"tm":1.5,"s":0,"sp":1}])";
    const GameServerDouble::Call call = Sent("POST", Path::kCompletePath, [&] {
        ShipBattleMessages::Complete(String("won"), std::vector<uint8_t>(log.begin(), log.end()), 37, Recorder("ok"), Recorder("error"));
    });
    EXPECT_EQ(call.path, Path::kCompletePath);
    const std::string type = call.headers.count("Content-Type") ? call.headers.at("Content-Type") : "";
    EXPECT_EQ(type.rfind("multipart/form-data", 0), 0u) << type;
    // The parts in the order sent: result, elapsed seconds, the format number, the log with its
    // content type, then the client parameter every request carries.
    struct Expected
    {
        std::string name, content, contentType;
    };
    const std::vector<Expected> expected = {
        {Path::kResultParam, "won", ""},
        {Path::kElapsedParam, "37", ""},
        {Path::kFormatParam, "11", ""},
        {Path::kLogParam, log, Path::kLogContentType},
        {Protocol::Request::kClientParameter, Protocol::Request::kClientValue, ""},
    };
    ASSERT_EQ(call.parts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(call.parts[i].name, expected[i].name) << i;
        EXPECT_EQ(call.parts[i].content, expected[i].content) << i;
        if (!expected[i].contentType.empty())
            EXPECT_EQ(call.parts[i].contentType, expected[i].contentType) << i;
    }
    EXPECT_TRUE(call.accepted);
}

TEST_F(ShipBattleRequestsTest, ABossFightTellsTheCaptainOnlyWhenItWasNew)
{
    const Ref<Account> account = FileAccount();
    const Ref<Character> captain = ScriptRuntime::New<Character>();
    account->character = captain;
    ASSERT_EQ(Character::Captain().Get(), captain.Get());
    int added = 0;
    captain->add_BossFightAdded(ScriptRuntime::Delegate<void(Ref<BossFight>, bool)>::From([&](Ref<BossFight>, bool) { ++added; }));
    const Ref<BossFight> fight = ScriptRuntime::New<BossFight>();
    ASSERT_TRUE(JsonSerializable::Deserialize(fight.Get(), Json::Read(R"({"id":4,"timestamp":100})"), 0));
    EXPECT_EQ(added, 1);
    ASSERT_TRUE(JsonSerializable::Deserialize(fight.Get(), Json::Read(R"({"id":4,"timestamp":200})"), 0));
    EXPECT_EQ(added, 1) << "a later load of the same fight";
    EXPECT_EQ(fight->id, 4);
    account->character = nullptr;
}
}
}
