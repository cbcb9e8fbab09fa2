// The automation server link against the loopback automation-server double: the sign-in set-up,
// the channel name, the message text and its post, the reader, routing, the command table, the
// launch command and its failures.
#include "tests/Shared/game/automation/AutomationLinkWorld.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/AutomationRunProtocol.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreTypes.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Wire = Protocol::Automation;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

using ArbiterTest = AutomationLinkWorld;

// [SECTION] Set-up and identity

TEST_F(ArbiterTest, OnReadyAddressesTheServerAnnouncesTheChannelAndThePlayer)
{
    arbiter->set_TestRunId("r1");
    arbiter->set_DeviceUdid("u1");
    arbiter->OnReady();
    EXPECT_EQ(arbiter->get_ServerAddress(), server->BaseUrl() + Wire::kServerPath);
    const std::map<std::string, std::string> headers = arbiter->get_RequestHeaders();
    EXPECT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers.at(Wire::kRealmIdHeader), "77");
    EXPECT_EQ(headers.at(Wire::kRealmNameHeader), "Alpha");
    EXPECT_EQ(arbiter->get_GridIdentity(), Arbiter::GetDeviceChannelName());
    EXPECT_EQ(arbiter->get_TestRunId(), "");
    EXPECT_EQ(arbiter->get_DeviceUdid(), "");
    const std::string me = arbiter->get_GridIdentity();
    ASSERT_TRUE(Until([&] { return server->Posts() == 2; }));
    EXPECT_EQ(server->Rejected(), 0) << "all four headers are right";
    const AutomationServerDouble::Channel channel = server->Of(me);
    EXPECT_EQ(channel.announcement, me);
    EXPECT_EQ(channel.player, "4200000000123");
    ASSERT_EQ(channel.messages.size(), 2u);
    EXPECT_EQ(channel.messages[0][1], (std::pair<std::string, std::string>(Wire::kSourceKey, Wire::kDeviceSource)));
}

TEST_F(ArbiterTest, TheChannelNameFollowsThePlatformOfTheSystemText)
{
    const struct
    {
        const char* system;
        const char* name;
        const char* model;
        const char* channel;
    } kCases[] = {
        {"", "Box", "iPhone15,2", "device_unknown"},
        {"Android OS 13 (API-33 / build #7)", "Pixel 7", "m", "device_Pixel7-API-33build7"},
        {"iPhone OS 17.2", "Phone of Jo", "iPhone 15,2", "device_iPhone152-17.2"},
        {"iPhone OS 17..2/beta", "n", "iPad", "device_iPad-17.2"},
        {"Windows 10 version 22H2", "Build Box!", "m", "device_BuildBox-22H2"},
        {"Mac OS X release 14.1", "Mac", "m", "device_Mac-14.1"},
        {"Linux 6.1", "Runner", "m", "device_Runner-Linux6.1"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.system);
        setenv("KORVO_DEVICE_OS", c.system, 1);
        setenv("KORVO_DEVICE_NAME", c.name, 1);
        setenv("KORVO_DEVICE_MODEL", c.model, 1);
        ResetDeviceSettingsForTests();
        EXPECT_EQ(Arbiter::GetDeviceChannelName(), c.channel);
    }
    unsetenv("KORVO_DEVICE_OS");
    unsetenv("KORVO_DEVICE_NAME");
    unsetenv("KORVO_DEVICE_MODEL");
    ResetDeviceSettingsForTests();
}

TEST_F(ArbiterTest, DetailsGiveTheirSevenFieldsInOrder)
{
    arbiter->OnReady();
    arbiter->set_BuddyIdentifier("a-b");
    arbiter->set_DeviceUdid("u9");
    arbiter->set_TestRunId("r9");
    const std::string me = arbiter->get_GridIdentity();
    EXPECT_EQ(arbiter->ReturnDetails(),
              "identity=" + me + "; buddy=a-b; udid=u9; run=r9; server=" + server->BaseUrl() + Wire::kServerPath + "; realm=Alpha; state=idle");
    AutomationMaster::set_Busy(true);
    EXPECT_NE(arbiter->ReturnDetails().find("state=busy"), std::string::npos);
}

// [SECTION] Sending

TEST_F(ArbiterTest, TheMessageTextHasItsPiecesInOrderAndTheServerReadsThePairsBack)
{
    arbiter->OnReady();
    const std::string me = arbiter->get_GridIdentity();
    ASSERT_TRUE(Until([&] { return server->Posts() == 2; }));
    arbiter->set_TestRunId("r7");
    const LinkPairs pairs = {{"Status", "at 10:30"}, {Wire::kMessageKey, "line two"}};
    EXPECT_EQ(arbiter->BuildMessage(pairs), "{\"identity\":\"" + me +
                                                "\",\"source\":\"device\",\"run_id\":\"r7\",\"udid\":\"\",\"run_time\":\"none\","
                                                "\"extension\":\"korvo\",\"status\":\"at 10&#58;30\",\"message\":\"line two\",\"end\":\"end\"}");
    AutomationMaster::set_Busy(true);
    AutomationReport::set_TestSuiteRunTime(12.5);
    EXPECT_NE(arbiter->BuildMessage(pairs).find("\"run_time\":\"12.5\","), std::string::npos) << "while busy";
    AutomationMaster::set_Busy(false);

    const size_t before = server->Posts();
    arbiter->SendCommunication(pairs);
    ASSERT_TRUE(Until([&] { return server->Posts() == before + 1; }));
    const std::string body = server->Bodies().back();
    EXPECT_EQ(body.find("{\"payload\":\""), 0u) << "one JSON member: " << body;
    const AutomationPairs got = server->Of(me).messages.back();
    ASSERT_GE(got.size(), 9u);
    EXPECT_EQ(got[6], (std::pair<std::string, std::string>("status", "at 10:30")));
    EXPECT_EQ(got[7], (std::pair<std::string, std::string>("message", "line two")));
    EXPECT_EQ(server->Of(me).consoleLines.back(), "line two");
}

// [SECTION] Reading and routing

TEST_F(ArbiterTest, TheReaderSplitsPiecesAndStripsPunctuation)
{
    const struct
    {
        const char* text;
        LinkPairs pairs;
    } kCases[] = {
        {"", {}},
        {":", {{"", ""}}},
        {"{\"a\":\"b\"}", {{"a", "b"}}},
        {"{\"a\":\"b\",\"c\":\"d\"}", {{"a", "b"}, {"c", "d"}}},
        {"{\"k\":\"v:w\"}", {{"k", "v"}}},
        {"{\"k\":\"v&#58;w\"}", {{"k", "v:w"}}},
        {"{\"k\"}", {{"k", ""}}},
        {"\",\"\",\"", {}},
        {"{\"a\":\"[x]\\\\\"}", {{"a", "x"}}},
        {"{\"a\":\"1\",\"a\":\"2\"}", {{"a", "1"}, {"a", "2"}}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Arbiter::DeserializeJsonString(c.text), c.pairs) << c.text;
    EXPECT_EQ(Arbiter::DeserializeJsonString(std::string(1 << 20, 'x')).size(), 1u);
}

TEST_F(ArbiterTest, ATextEqualToTheOneBeforeIsIgnoredEvenWhenTrusted)
{
    arbiter->OnReady();
    const std::string beat = "{\"heartbeat\":\"1\"}";
    Take(beat, true);
    Take(beat, true);
    EXPECT_EQ(AutomationState().HeartBeatIndex, 1);
    Take("{\"ignore_memory_tracking\":\"1\"}", true);
    Take(beat, true);
    EXPECT_EQ(AutomationState().HeartBeatIndex, 2) << "the same text after another is handled again";
    Take("   \n", true);
    Take(beat, true);
    EXPECT_EQ(AutomationState().HeartBeatIndex, 2) << "a blank text is not taken in: the heartbeat is still the last text";
}

TEST_F(ArbiterTest, RoutingDropsWhatIsNotForThisDeviceUnlessRelayed)
{
    arbiter->OnReady();
    const std::string me = arbiter->get_GridIdentity();
    arbiter->set_BuddyIdentifier("pair-1");
    const struct
    {
        const char* name;
        std::string message;
        bool trusted;
        bool handled;
    } kCases[] = {
        {"for this device", ForMe("\"test_run_id\":\"a\","), false, true},
        {"no source key", "{\"identity\":\"" + me + "\",\"test_run_id\":\"b\"}", false, false},
        {"no identity key", "{\"source\":\"server\",\"for\":\"" + me + "\",\"test_run_id\":\"c\"}", false, false},
        {"another device", "{\"identity\":\"device_other-1\",\"source\":\"server\",\"test_run_id\":\"d\"}", false, false},
        {"buddy mismatch", ForMe("\"buddy\":\"pair-2\",\"test_run_id\":\"e\","), false, false},
        {"buddy match", ForMe("\"buddy\":\"pair-1\",\"test_run_id\":\"f\","), false, true},
        {"own echo", "{\"identity\":\"" + me + "\",\"source\":\"device\",\"test_run_id\":\"g\"}", false, false},
        {"relayed", "{\"identity\":\"device_other-1\",\"source\":\"" + me + "\",\"relay\":\"1\",\"buddy\":\"pair-9\",\"test_run_id\":\"h\"}", false, true},
        {"trusted without keys", "{\"test_run_id\":\"i\"}", true, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        arbiter->set_TestRunId("");
        Take(c.message, c.trusted);
        EXPECT_EQ(!arbiter->get_TestRunId().empty(), c.handled);
    }
    EXPECT_FALSE(AutomationState().IsServerListening);
    Take(ForMe("\"SERVER_LISTENING\":\"1\","));
    EXPECT_TRUE(AutomationState().IsServerListening) << "the marker is found in the lower-cased text";
}

TEST_F(ArbiterTest, MalformedTextsNeverCrashTheReceiver)
{
    arbiter->OnReady();
    const std::string kTexts[] = {"", ":", "::::", "{", "}", "\",\"", std::string(1 << 20, ':'), ForMe("\"launch\":\"\","),
                                  ForMe("\"launch\","), ForMe("\"heartbeat\":\"1\",\"heartbeat\":\"2\","),
                                  ForMe("\"launch\":\"" + std::string(1 << 20, 'x') + "\","), ForMe("\"launch\":\":\","),
                                  std::string("\0\xff\xfe", 3)};
    for (const std::string& text : kTexts)
        Take(text, true);
    Seconds(3);
    EXPECT_FALSE(AutomationState().Busy) << "every failed launch left the runner idle";
    const auto lines = AutoConsole::Lines();
    const auto errors = std::count_if(lines.begin(), lines.end(),
                                      [](const auto& line) { return line.second.rfind("Automation link error: ", 0) == 0; });
    EXPECT_EQ(errors, 4) << "each launch without a blank posted its error";
}

// [SECTION] Commands

TEST_F(ArbiterTest, FlagCommandsHeartbeatsScreenshotsRunIdAndServerHeartbeat)
{
    arbiter->OnReady();
    const std::string me = arbiter->get_GridIdentity();
    AutomationRunState& state = AutomationState();
    Take("{\"no_interval_screenshots\":\"1\",\"ignore_memory_tracking\":\"1\",\"no_test_case_reporting\":\"1\",\"ignore_buddy_tests\":\"1\"}", true);
    EXPECT_TRUE(state.NoIntervalScreenshots);
    EXPECT_TRUE(state.IgnoreMemoryTracking);
    EXPECT_TRUE(AutomationReport::get_NoTestCaseReporting());
    EXPECT_TRUE(state.IgnoreAllBuddyTests);

    Take("{\"heartbeat\":\"1\",\"HEARTBEAT\":\"1\"}", true);
    EXPECT_EQ(state.HeartBeatIndex, 2) << "once per pair";
    ASSERT_TRUE(Until([&] { return server->Of(me).heartbeats.size() == 2; }));
    std::vector<std::string> beats = server->Of(me).heartbeats;
    std::sort(beats.begin(), beats.end()); // the posts are concurrent
    EXPECT_EQ(beats, (std::vector<std::string>{"heartbeat 1 alive", "heartbeat 2 alive"}));

    state.AwaitingScreenshot = true;
    Take("{\"screenshot\":\"pending\"}", true);
    EXPECT_TRUE(state.AwaitingScreenshot);
    Take("{\"screenshot\":\"complete\"}", true);
    EXPECT_FALSE(state.AwaitingScreenshot);

    Take("{\"test_run_id\":\"run-5\"}", true);
    EXPECT_EQ(arbiter->get_TestRunId(), "run-5");

    SetWallTime(1798416000.0, 0);
    const int64_t before = ReravUveruv::DateTimeTicks(AutomationUtcNow());
    arbiter->ReceiveMessage("{\"server_heartbeat\":\"1\"}", true);
    EXPECT_EQ(ReravUveruv::DateTimeTicks(state.LastServerHeartbeat), before);
    EXPECT_EQ(ReravUveruv::DateTimeTicks(arbiter->get_LastMessage()), before);
}

TEST_F(ArbiterTest, BuddyCommandsSetTheSharedBuddyState)
{
    arbiter->OnReady();
    const std::string me = arbiter->get_GridIdentity();
    BuddyShared& buddy = BuddyHandler::Shared();
    Take("{\"buddy_is_secondary\":\"device_other-2\"}", true);
    EXPECT_TRUE(buddy.IsPrimary);
    EXPECT_EQ(buddy.BuddyName, "device_other-2");
    EXPECT_EQ(arbiter->get_BuddyIdentifier(), me.substr(std::string_view(Wire::kChannelPrefix).size()) + "-other-2");
    Take("{\"buddy_ready\":\"primary\"}", true);
    EXPECT_FALSE(buddy.IsBuddyReadyForBuddyTests) << "the primary waits for the secondary's word";
    Take("{\"buddy_ready\":\"secondary\",\"buddy_acknowledged\":\"secondary\",\"primary_test\":\"Fleets_Join\",\"buddy_command_failed\":\"no fleet\","
         "\"buddy_reactions_done\":\"1\",\"primary_failed\":\"1\",\"primary_actions_done\":\"device_other-2\",\"buddy_switched_roles\":\"device_other-2\"}",
         true);
    EXPECT_TRUE(buddy.IsBuddyReadyForBuddyTests);
    EXPECT_TRUE(buddy.HasBuddyAcknowledgedOurReadiness);
    EXPECT_EQ(buddy.CurrentPrimaryTest, "Fleets_Join");
    EXPECT_TRUE(buddy.ReadyForReactionTests);
    EXPECT_TRUE(buddy.BuddyCommandExecutionFailure);
    EXPECT_EQ(buddy.BuddyCommandFailure, "no fleet");
    EXPECT_FALSE(buddy.WaitingForBuddyToCompleteReactionTests);
    EXPECT_TRUE(buddy.PrimaryFailed);
    EXPECT_TRUE(buddy.IsPrimaryFinishedWithActionTests);
    EXPECT_TRUE(buddy.BuddyHasSuccessfullySwitchRoles);
    // Posts are concurrent: the acknowledgement is looked for among all of them.
    const auto acknowledged = [&] {
        for (const AutomationPairs& pairs : server->Of(me).messages)
            if (pairs.size() > 6 && pairs[6].first == Wire::kReadyAcknowledgementKey)
                return pairs[6].second;
        return std::string();
    };
    ASSERT_TRUE(Until([&] { return !acknowledged().empty(); }));
    EXPECT_EQ(acknowledged(), "primary");
    Take("{\"buddy_is_primary\":\"device_other-3\"}", true);
    EXPECT_FALSE(buddy.IsPrimary);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& pair) { return pair.first == Wire::kCommands[14]; }), 1)
        << "the new secondary sends its details";
    EXPECT_EQ(arbiter->get_BuddyIdentifier(), "other-3-" + me.substr(std::string_view(Wire::kChannelPrefix).size()));
}

TEST_F(ArbiterTest, LaunchValuesGiveTheirTypeAndCommand)
{
    const struct
    {
        const char* value;
        LaunchType type;
        const char* command;
    } kCases[] = {
        {"  run ALL ", LaunchType::All, "all"},
        {"run *Fleets_Join;Fleets_Leave", LaunchType::MethodList, "fleets_join,fleets_leave"},
        {"run *Fleets_Join", LaunchType::SingleMethod, "fleets_join"},
        {"run Fleets,Arena", LaunchType::CategoryList, "fleets,arena"},
        {"run  Debug^ ", LaunchType::SingleCategory, "debug^"},
        {"run a b", LaunchType::SingleCategory, "a b"},
    };
    for (const auto& c : kCases)
    {
        const auto [type, command] = AutomationMaster::ParseLaunchCommand(c.value);
        EXPECT_EQ(type, c.type) << c.value;
        EXPECT_EQ(command, c.command) << c.value;
    }
}

TEST_F(ArbiterTest, ALaunchAnswersAvailableWaitsAndThenLaunchesAfterTheGameLoaded)
{
    PassFrameworkChecks();
    arbiter->OnReady();
    const std::string me = arbiter->get_GridIdentity();
    bool loaded = false;
    bool waited = false;
    Arbiter::SetGameLoadingWait([&]() -> ReravUveruv::IEnumeratorRef {
        waited = true;
        return WaitUntilSet(&loaded);
    });
    Take("{\"launch\":\"run Debug^\",\"test_run_id\":\"r42\"}", true);
    ASSERT_TRUE(Until([&] { return !server->Of(me).statuses.empty(); }));
    EXPECT_EQ(server->Of(me).statuses[0], "available");
    Seconds(0.5);
    EXPECT_FALSE(waited) << "a second of real time first";
    Seconds(0.6);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(AutomationMaster::get_Busy());
    EXPECT_EQ(AutomationState().launchType, LaunchType::SingleCategory);
    Seconds(2);
    EXPECT_EQ(arbiter->get_TestRunId(), "") << "the run id waits for the launch";
    const Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    EXPECT_FALSE(AutomationState().AutomationStarted);
    loaded = true;
    loop->Frames(2);
    EXPECT_TRUE(AutomationState().AutomationStarted);
    EXPECT_EQ(runner->LaunchCommand, "debug^");
    EXPECT_EQ(arbiter->get_TestRunId(), "r42");

    // A second launch while busy is answered so and touches nothing.
    Take("{\"launch\":\"run All\"}", true);
    ASSERT_TRUE(Until([&] { return server->Of(me).statuses.size() == 2; }));
    EXPECT_EQ(server->Of(me).statuses[1], "busy");
    Seconds(2);
    EXPECT_EQ(AutomationState().launchType, LaunchType::SingleCategory);
    EXPECT_EQ(runner->LaunchCommand, "debug^");
}

TEST_F(ArbiterTest, AFailedLaunchPostsTheErrorAndLeavesTheRunnerIdle)
{
    PassFrameworkChecks();
    arbiter->OnReady();
    const std::string me = arbiter->get_GridIdentity();
    AutomationState().AutomationStarted = true;
    Take("{\"launch\":\"nocommand\"}", true);
    Seconds(1.5);
    EXPECT_FALSE(AutomationMaster::get_Busy());
    EXPECT_FALSE(AutomationState().AutomationStarted);
    ASSERT_FALSE(AutoConsole::Lines().empty());
    EXPECT_EQ(AutoConsole::Lines().back().second, std::string("Automation link error: System.IndexOutOfRangeException: ") + Protocol::AutomationRun::Launch::kLaunchWithoutBlank);
    // The next launch is taken.
    Take("{\"launch\":\"run Debug\"}", true);
    Seconds(1.5);
    EXPECT_TRUE(AutomationState().AutomationStarted);
    EXPECT_EQ(AutomationMaster::get_StaticSelfComponent()->LaunchCommand, "debug");
    ASSERT_TRUE(Until([&] { return server->Of(me).statuses.size() == 2; }));
    EXPECT_EQ(server->Of(me).statuses[1], "available");
}

TEST_F(ArbiterTest, ThePushEntryReachesTheRunnersLinkOnlyWhenEnabled)
{
    arbiter->OnReady();
    Arbiter::OnAutomationNotification(ForMe("\"test_run_id\":\"p1\","));
    loop->Frame();
    EXPECT_EQ(arbiter->get_TestRunId(), "p1");
    Configure(R"("automation_enabled":"false")");
    Arbiter::OnAutomationNotification(ForMe("\"test_run_id\":\"p2\","));
    loop->Frame();
    EXPECT_EQ(arbiter->get_TestRunId(), "p1");
}
}
}
