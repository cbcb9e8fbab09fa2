// The ship, schematic and ship-room requests as the loopback game server receives them.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/features/ships/ShipSchematics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

class ShipRequestsTest : public LoopbackNetMsgWorld
{
};

TEST_F(ShipRequestsTest, EveryRequestSendsItsMethodPathAndOrderedParameters)
{
    using Callback = ShipSchematicMessages::Callback;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case
    {
        const char* method;
        const char* path;
        std::function<void(Callback, Callback)> send;
        Pairs parameters;
    };
    const Case cases[] = {
        {"POST", "/ship/switch", [](auto ok, auto error) { ShipMessages::Switch(7, ok, error); }, {{"id", "7"}}},
        {"GET", "/ship/schematic/list", [](auto ok, auto error) { ShipSchematicMessages::List(ok, error); }, {}},
        {"POST", "/ship/schematic/gain", [](auto ok, auto error) { ShipSchematicMessages::GainShip(41, ok, error); }, {{"id", "41"}}},
        {"POST", "/ship/room/upgrade", [](auto ok, auto error) { ShipRoomMessages::Upgrade(3, ok, error); }, {{"id", "3"}}},
        {"POST", "/ship/room/speedup", [](auto ok, auto error) { ShipRoomMessages::SpeedUp(3, ok, error); }, {{"id", "3"}}},
        {"POST", "/ship/room/complete", [](auto ok, auto error) { ShipRoomMessages::Complete(3, ok, error); }, {{"id", "3"}}},
        {"POST", "/ship/room/crew/add", [](auto ok, auto error) { ShipRoomMessages::AddCrew(3, 1, 99, ok, error); },
         {{"id", "3"}, {"schematics", "1"}, {"crew_id", "99"}}},
        {"POST", "/ship/room/crew/remove", [](auto ok, auto error) { ShipRoomMessages::RemoveCrew(3, 2, ok, error); },
         {{"id", "3"}, {"schematics", "2"}}},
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
}
}
