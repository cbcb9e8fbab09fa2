// The buddy system across two player processes on loopback: the road's servers and the automation
// server double run here; two players, each with a home and a device name of its own, sign in as
// guests, announce themselves and hear the double's pushes through the road's messaging broker,
// each on a notification channel of its own. Once both games entered, the double pairs them,
// launches the demonstration category on both and relays their buddy messages; each device then
// records the three demonstration tests as passed and ends in its first role. Each player runs on a virtual clock of its own.
#include "tests/Shared/game/automation/TwoDevicePlayers.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/core/protocol/AutomationDriverProtocol.h"
#include "game/core/protocol/AutomationProtocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
namespace Wire = Game::Protocol::Automation;
constexpr size_t kReadyCommand = 4;

// Each player ends after this many seconds of its own (virtual) clock; the harness gives up later
// in real time. The launch waits until both games entered: under the sanitizers on a loaded
// machine, in real time, that left too little of 170 s for both roles, and the space scene's
// frames (full-screen fog and effects on the software rasteriser) took both players past 270 s.
constexpr int kPlayerSeconds = 240;
constexpr int kHarnessSeconds = 600;

using Player = TwoDevicePlayer;
bool Start(Player& player, RoadDoubles& road, const AutomationServerDouble& automation)
{
    return StartTwoDevicePlayer(player, road, automation, kPlayerSeconds);
}

TEST(BuddyTwoDevices, TwoPlayersRunTheDemonstrationInBothRolesThroughTheServersRelay)
{
    RoadDoubles road("new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    ASSERT_TRUE(road.Valid());
    AutomationServerDouble automation("7", "Alpha");
    // Both guests hear the pushes through the road's broker, each on its own notification channel.
    road.ServeMessaging();
    automation.PushThrough(road.messaging->Local(), "note.1", "Alpha");

    Player players[2];
    players[0].name = "BuddyOne";
    players[0].model = "iPhone7,2";
    players[1].name = "BuddyTwo";
    players[1].model = "iPhone8,1";
    for (Player& player : players)
    {
        player.virtualClock = true;
        ASSERT_TRUE(Start(player, road, automation)) << player.name;
    }

    TwoDeviceHarness harness(automation, *road.messaging, players, kHarnessSeconds);
    const auto running = [&] { return harness.Running(); };
    const auto step = [&] { harness.Step(); };
    // Both announced and hearing pushes, then paired and launched.
    std::string failure;
    const std::vector<std::string> devices = harness.PairAndLaunch("run debug/demo", failure);
    ASSERT_EQ(devices.size(), 2u) << failure;

    while (running() && (automation.Of(devices[0]).runEnds.empty() || automation.Of(devices[1]).runEnds.empty()))
        step();
    // Each device's role after the run: asked with a readiness naming both roles, a device
    // acknowledges with its own (the first device was paired as primary).
    const auto acknowledged = [&](const std::string& device) {
        std::vector<std::string> roles;
        for (const AutomationPairs& message : automation.Of(device).messages)
            for (const auto& [key, value] : message)
                if (key == Wire::kReadyAcknowledgementKey)
                    roles.push_back(value);
        return roles;
    };
    const size_t before[2] = {acknowledged(devices[0]).size(), acknowledged(devices[1]).size()};
    for (const std::string& device : devices)
        automation.Send(device, {{Wire::kCommands[kReadyCommand], std::string(Wire::kPrimaryWord) + " " + Wire::kSecondaryWord}});
    while (running() && !(players[0].ended && players[1].ended) &&
           (acknowledged(devices[0]).size() <= before[0] || acknowledged(devices[1]).size() <= before[1]))
        step();
    std::vector<std::string> finalRoles;
    for (size_t i = 0; i < 2; ++i)
    {
        const std::vector<std::string> roles = acknowledged(devices[i]);
        finalRoles.push_back(roles.size() > before[i] ? roles.back() : std::string());
    }
    // The players end on their own clocks.
    while (running() && !(players[0].ended && players[1].ended))
        step();
    for (Player& player : players)
        if (!player.ended)
        {
            kill(player.pid, SIGKILL);
            waitpid(player.pid, nullptr, 0);
            player.ended = true;
        }

    // What each device told the server, for a failure's report.
    std::string told;
    for (const std::string& device : devices)
    {
        told += "--- " + device + "\n";
        for (const std::string& line : automation.Of(device).consoleLines)
            told += line.substr(0, 300) + "\n";
    }
    for (const std::string& line : automation.BuddyLog())
        told += line.substr(0, 200) + "\n";
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(devices[i]);
        const AutomationServerDouble::Channel channel = automation.Of(devices[i]);
        EXPECT_EQ(channel.runEnds.size(), 1u);
        EXPECT_EQ(channel.Count(Wire::kPassedWord), 3) << told;
        EXPECT_EQ(channel.Count(Wire::kFailedWord), 0);
        EXPECT_EQ(channel.Count(Wire::kSkippedWord), 0);
        EXPECT_EQ(finalRoles[i], i == 0 ? Wire::kPrimaryWord : Wire::kSecondaryWord) << "back in the first role";
        // Launched once both games entered: no test's set-up searched below a sector map not yet up.
        for (const std::string& line : channel.consoleLines)
            for (const char* reason : {Wire::kNoBuddyReason, Wire::kNoDetailsReason, Wire::kPrimarySwitchReason, Wire::kSecondarySwitchReason,
                                       Game::Protocol::AutomationDriver::kMissingParent})
                EXPECT_EQ(line.find(reason), std::string::npos) << line;
    }
    for (const Player& player : players)
    {
        EXPECT_TRUE(player.ended) << player.name;
        EXPECT_EQ(player.status, 0) << player.name << "\n" << player.Log();
    }

    // The double's log: the pairing, the hand-shake, the role switch and both ends of the primaries.
    const std::vector<std::string> log = automation.BuddyLog();
    const auto logged = [&](const std::string& from, size_t command) {
        const std::string prefix = from + " -> ";
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0 && line.find(std::string(" ") + Wire::kCommands[command] + " ") != std::string::npos;
        });
    };
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "pair " + devices[0] + " " + devices[1]);
    for (const std::string& device : devices)
    {
        EXPECT_TRUE(logged(device, 4)) << device << " is ready";
        EXPECT_TRUE(logged(device, 5)) << device << " acknowledged";
        EXPECT_TRUE(logged(device, 6)) << device << " switched roles";
        EXPECT_TRUE(logged(device, 8)) << device << " ran an action";
        EXPECT_TRUE(logged(device, 16)) << device << " finished as primary";
    }
}
}
}
