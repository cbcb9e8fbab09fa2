// The fleet suite on two devices: two player processes on the road's fleet scenario, each hearing
// its pushes through the road's messaging broker, paired through the automation server double,
// launch the suite's category with the class's Ignore lifted by the harness's setting. The buddy
// run plays each paired group in both roles (the first device primary, then the second). Each
// device runs, passes and reports the suite's tests. Each player runs on a virtual clock of its own.
#include "tests/Shared/game/automation/TwoDevicePlayers.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/suites/FleetTests.h"
#include "game/core/protocol/AutomationProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
namespace Wire = Game::Protocol::Automation;

// Each player ends after this many seconds of its own (virtual) clock; the harness gives up a
// little later in real time. The suite played out in full, every paired group in both roles, takes
// about 500 s of a device's clock on a free machine and more than 1,500 s on two cores shared with
// other tests (a device waiting for the other runs frames meanwhile); the run ends as soon as both
// devices sent their run's end.
constexpr int kPlayerSeconds = 2400;
constexpr int kHarnessSeconds = kPlayerSeconds + 40;

// The three paired groups: each action with its reactions and counter-reactions.
constexpr const char* kPairedTests[] = {
    "Fleets_CanInvite",
    "Fleets_Invitee_CanJoin",
    "Fleets_Invitee_AppearsInFleetAfterAccepting",
    "Fleets_Invitee_CanBeModified",
    "Fleets_Squad_CanCreateAndInvite",
    "Fleets_Squadron_Invitee_CanJoin_FromSquadronTab",
    "Fleets_Squadron_Invitee_CanJoin_FromEmailInvite",
    "Fleets_Squadron_CanKickMember",
    "Fleets_Squadron_CanDisband",
    "Fleets_Restricted_CanCreate",
    "Fleets_Restricted_CanApply",
    "Fleets_Restricted_Request_CanAccept",
};

// Whether the text names the test as a whole word (no letter, digit or underscore beside it).
bool Names(const std::string& text, const std::string& test)
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(test); at != std::string::npos; at = text.find(test, at + 1))
        if ((at == 0 || !word(text[at - 1])) && (at + test.size() == text.size() || !word(text[at + test.size()])))
            return true;
    return false;
}

// The status word of the test's result entry on a channel, or empty when it sent none.
std::string StatusOf(const AutomationServerDouble::Channel& channel, const std::string& test)
{
    for (const std::string& entry : channel.entries)
        if (Names(entry, test))
        {
            const size_t at = entry.find("status: ");
            return at == std::string::npos ? std::string() : entry.substr(at + 8, entry.find(',', at) - at - 8);
        }
    return {};
}

// What a launch of the suite's category on the two devices left: each channel as its device sent
// it, what they told for a failure's report, and the wall seconds it took.
struct FleetRun
{
    std::vector<AutomationServerDouble::Channel> channels;
    std::string told;
    long seconds = 0;
};

// Two players on the fleet road with the class's Ignore lifted, announced, paired and launched on
// the suite's category, until both runs end.
void RunTheSuiteOnTwoDevices(FleetRun& run)
{
    const auto began = std::chrono::steady_clock::now();
    RoadDoubles road("fleet", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    ASSERT_TRUE(road.Valid());
    AutomationServerDouble automation("7", "Alpha");
    road.ServeMessaging();
    automation.PushThrough(road.messaging->Local(), "note.1", "Alpha");

    TwoDevicePlayer players[2];
    players[0].name = "FleetOne";
    players[0].model = "iPhone7,2";
    players[1].name = "FleetTwo";
    players[1].model = "iPhone8,1";
    for (TwoDevicePlayer& player : players)
        player.virtualClock = true;
    for (TwoDevicePlayer& player : players)
        ASSERT_TRUE(StartTwoDevicePlayer(player, road, automation, kPlayerSeconds, {{Game::AutomationNames::kLiftedIgnoreKey, "FleetTests"}}))
            << player.name;

    TwoDeviceHarness harness(automation, *road.messaging, players, kHarnessSeconds);
    const auto running = [&] { return harness.Running(); };
    const auto step = [&] { harness.Step(); };
    std::string failure;
    const std::vector<std::string> devices = harness.PairAndLaunch(std::string("run ") + Game::FleetTestTexts::kCategory, failure);
    ASSERT_EQ(devices.size(), 2u) << failure;
    while (running() && (automation.Of(devices[0]).runEnds.empty() || automation.Of(devices[1]).runEnds.empty()))
        step();
    for (TwoDevicePlayer& player : players)
        if (!player.ended)
        {
            kill(player.pid, SIGKILL);
            waitpid(player.pid, nullptr, 0);
            player.ended = true;
        }
    const long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count());

    std::string told;
    for (const std::string& device : devices)
    {
        told += "--- " + device + "\n";
        for (const std::string& entry : automation.Of(device).entries)
            told += entry.substr(0, 300) + "\n";
        for (const std::string& line : automation.Of(device).consoleLines)
            told += line.substr(0, 300) + "\n";
    }
    for (const std::string& line : automation.BuddyLog())
        told += line.substr(0, 200) + "\n";
    told += "--- the fleet and mail calls\n";
    for (const std::string& call : road.CallLog())
        if (call.find("/fleet") != std::string::npos || call.find("/squad") != std::string::npos || call.find("mail") != std::string::npos)
            told += call.substr(0, 200) + "\n";
    for (const std::string& device : devices)
        run.channels.push_back(automation.Of(device));
    run.told = told + "\n" + players[0].Log().substr(0, 20000) + "\n-----\n" + players[1].Log().substr(0, 20000);
    run.seconds = seconds;
}

// One launch on the two devices serves both checks below (about a minute or two in release): the
// first check that asks for it runs it.
const FleetRun& TheSuitesRun()
{
    static FleetRun run;
    static bool ran = false;
    if (!ran)
    {
        ran = true;
        RunTheSuiteOnTwoDevices(run);
    }
    return run;
}

// The harness's setting lifts the class's Ignore: each device runs the suite's seventeen tests,
// reports none ignored, and every one passes.
TEST(FleetTwoDevices, BothDevicesRunTheSuiteWithItsIgnoreLifted)
{
    const FleetRun& run = TheSuitesRun();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(run.channels.size(), 2u);
    for (const AutomationServerDouble::Channel& channel : run.channels)
    {
        EXPECT_EQ(channel.runEnds.size(), 1u) << "the run ended within " << run.seconds << " s";
        EXPECT_EQ(channel.entries.size(), 17u);
        EXPECT_EQ(channel.Count(Wire::kIgnoredWord), 0) << "the class's Ignore is lifted";
        EXPECT_EQ(channel.Count(Wire::kPassedWord), 17);
    }
    EXPECT_FALSE(HasFailure()) << run.told;
}

// The road plays two captains (each device its own guest and captain, the fleet state shared) and
// the HUD's fleets button opens the hub: the invitation is accepted from the invitee's mailbox, the
// squadron is made, joined, kicked from and disbanded, and the application to the restricted fleet
// reaches its leader's mailbox and is accepted, each group with either device as the primary.
TEST(FleetTwoDevices, TheThreePairedGroupsPassOnBothDevicesInBothRoles)
{
    const FleetRun& run = TheSuitesRun();
    ASSERT_EQ(run.channels.size(), 2u);
    for (const AutomationServerDouble::Channel& channel : run.channels)
    {
        EXPECT_EQ(channel.runEnds.size(), 1u) << "the run ended within " << run.seconds << " s";
        for (const char* test : kPairedTests)
            EXPECT_EQ(StatusOf(channel, test), Wire::kPassedWord) << test;
    }
    EXPECT_FALSE(HasFailure()) << run.told;
}
}
}
