// The replayable road: the player executable on the game data (bin/Game beside it) on the virtual
// clock, pointed at the road's servers (tests/Shared/game/scenarios/RoadScenario.h) through the
// player preferences of a fresh home, with a scenario file that taps Play. Each scenario's calls
// in order, the console lines of sign-in and game entry, the same calls again on a second run of
// the scenario with the same picture of the HUD 120 frames after the entry (its golden), the stored token reused by a later run on the same home (and refreshed once its
// expiry is moved past), and the picture of the configuration failure's popup over the intro's
// final frame; that picture and the HUD's in each graphics threading mode. The new guest's road
// inside the test process: GameRoadShellRunTests.

#include "Classes/Korvo/PNGImage.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace GameTests
{
namespace
{
constexpr char kSignedIn[] = "AutoSignIn: signed in as player 42\n";
constexpr char kEntered[] = "AutoSignIn: game entered\n";
// The intro lasts 7.5 s: 450 frames of the 60 Hz virtual clock. The configuration fails long
// before its end, so nothing but the clock decides this frame's picture.
constexpr int kFinalIntroFrame = 460;
// Play's first tap (frames 600 and 601) enters the game at frame 603; the HUD's picture is 120
// frames later.
constexpr int kHudFrame = 603 + 120;

struct RoadResult
{
    int status = -1;
    std::string output;
    std::vector<std::string> calls;
    std::vector<std::string> refused; // the game server's calls it did not accept, "<METHOD> <path>"
};

// One run of the player against the scenario's servers, on the home folder (made when empty).
// Play (across the middle of the small screen) is tapped from frame 600 until 680; the run ends
// after `frames`.
// `arguments` are added to the player's; `lines` to its scenario.
RoadResult RunRoad(RoadDoubles& road, std::string& home, int frames, const std::string& dumpFolder = "", const std::string& arguments = "",
                   const std::string& lines = "")
{
    RoadResult run;
    road.game.ClearCalls();
    road.accounts.ClearCalls();
    if (home.empty())
        home = korvotest::MakeTempDir("road-home");
    EXPECT_TRUE(road.WriteOverrides(home + "/Library/Preferences/standard.defaults"));
    const std::string taps = home + "/taps.txt";
    std::ofstream out(taps);
    for (int frame = 600; frame < 680; frame += 10)
        out << frame << " touch-begin 1 162 160\n" << frame + 1 << " touch-end 1 162 160\n";
    out << lines;
    out.close();
    std::string command = "'" + korvotest::ProgramDir() + "KorvoPlayer' --bundle '" +
                          korvotest::ProgramDir() + "Game' --home '" + home + "' --virtual-clock --screen 180x320@1 --frames " + std::to_string(frames) + " --scenario '" + taps + "'";
    if (!dumpFolder.empty())
        command += " --dump-frames '" + dumpFolder + "'";
    command += arguments;
    // The player's own log goes to a file, shown with the output when the run fails.
    const std::string errors = home + "/stderr.txt";
    FILE* pipe = popen((command + " 2>'" + errors + "'").c_str(), "r");
    if (!pipe)
        return run;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        run.output.append(chunk, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.status != 0)
    {
        std::ifstream log(errors);
        run.output += "\n--- player log ---\n";
        run.output.append(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    }
    run.calls = road.CallLog();
    for (const GameServerDouble::Call& call : road.game.Calls())
        if (!call.accepted && call.path.rfind("/launch", 0) != 0) // the launch message has no route
            run.refused.push_back(call.method + " " + call.path);
    return run;
}

RoadResult RunRoad(const std::string& scenario, std::string& home, int frames, const std::string& dumpFolder = "")
{
    RoadDoubles road(scenario, korvotest::ProgramDir() + "Game/Data/AssetBundles");
    EXPECT_TRUE(road.Valid()) << scenario;
    return RunRoad(road, home, frames, dumpFolder);
}

bool Has(const std::string& output, const char* line) { return output.find(line) != std::string::npos; }

// The launch message's fetches (the platform's document, then the fallback), then the configuration.
const std::vector<std::string> kConfiguration = {"game GET /launch-ios.json", "game GET /launch.json", "game GET /config"};
// After the player and the store front: the real-time client's subscriber details, the friends
// lists, the players at the location, the HUD's start (the adaptive offer and the fleet invitations), the tutorial definitions
// once the scenes are loaded, the push token's registration, and the HUD's special offers once the
// login panel is gone.
const std::vector<std::string> kSignedInCalls = {"game GET /player", "game GET /commerce/store_layout",
                                                 std::string("game GET ") + Game::Protocol::Notification::kDetailsPath,
                                                 std::string("game GET ") + Game::Protocol::FriendsRequest::kFriendsAndBlockedPath,
                                                 LocationPlayersCall(), "game GET /commerce/adaptive_offer", "game GET /mail/fleet_invite_count",
                                                 "game GET /tutorials", std::string("game POST ") + Game::Protocol::Notification::kRegisterDevicePath,
                                                 "game GET /commerce/store_layout/hud_special_offer"};
// The signed-in player's first heartbeat to the platform service.
const std::string kHeartbeat = std::string("accounts POST ") + Game::Protocol::Notification::kHeartbeatPath + "7/Alpha/42/30";
std::vector<std::string> With(std::vector<std::string> calls, const std::vector<std::string>& more)
{
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}
} // namespace

TEST(RoadRun, ANewGuestIsProvisionedAndEntersTheGameTheSameWayEachRunAndTheNextRunReusesItsToken)
{
    std::string home;
    RoadDoubles servers("new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    const std::string firstFrames = korvotest::MakeTempDir("road-hud-frames");
    const RoadResult first = RunRoad(servers, home, kHudFrame + 1, firstFrames);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(Has(first.output, kSignedIn)) << first.output;
    EXPECT_TRUE(Has(first.output, kEntered)) << "Play was tapped";
    EXPECT_LT(first.output.find(kSignedIn), first.output.find(kEntered));
    const std::vector<std::string> road =
        SettleSentTogether(With(With(kConfiguration, kSignedInCalls), {"accounts POST /users", kHeartbeat, "accounts GET /users"}));
    EXPECT_EQ(RoadPaths(first.calls), road);
    for (const std::string& call : first.calls)
        if (call.find("access_token") != std::string::npos)
            EXPECT_NE(call.find("access_token=*"), std::string::npos) << call;

    std::string again;
    const std::string secondFrames = korvotest::MakeTempDir("road-hud-frames");
    const RoadResult second = RunRoad("new-guest", again, kHudFrame + 1, secondFrames);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(SettleSentTogether(WithoutAnalytics(second.calls)), SettleSentTogether(WithoutAnalytics(first.calls)))
        << "the same scenario asks the same";
    EXPECT_TRUE(std::any_of(first.calls.begin(), first.calls.end(), IsAnalyticsPost)) << "signed in, the events went out";
    // The HUD in system mode over the map scene, 120 frames after the entry: its golden, and the
    // same picture on both runs.
    RGBA8Image hud[2];
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", kHudFrame);
    ASSERT_TRUE(ReadPNG(firstFrames + name, hud[0]));
    ASSERT_TRUE(ReadPNG(secondFrames + name, hud[1]));
    EXPECT_TRUE(korvotest::MatchesGolden(hud[0], "tests/game/core/startup/golden", "road_hud", korvotest::GoldenTolerance()));
    EXPECT_TRUE(hud[0].width == hud[1].width && hud[0].height == hud[1].height && hud[0].pixels == hud[1].pixels)
        << "two runs of one scenario draw the same HUD";
    for (const RoadResult* run : {&first, &second})
        EXPECT_TRUE(StartsWithLaunchFetches(run->calls)) << ::testing::PrintToString(run->calls);

    const RoadResult later = RunRoad(servers, home, 700); // the servers that know the guest
    ASSERT_EQ(later.status, 0) << later.output;
    EXPECT_TRUE(Has(later.output, kEntered));
    EXPECT_EQ(RoadPaths(later.calls), SettleSentTogether(With(With(kConfiguration, kSignedInCalls), {kHeartbeat, "accounts GET /users"})))
        << "the stored token is reused: no provisioning";

    // The stored token's expiry moved past: the road refreshes it before the player request.
    ASSERT_TRUE(RoadDoubles::ExpireStoredToken(home));
    const RoadResult expired = RunRoad(servers, home, 700);
    ASSERT_EQ(expired.status, 0) << expired.output;
    EXPECT_TRUE(Has(expired.output, kEntered)) << expired.output;
    EXPECT_EQ(RoadPaths(expired.calls),
              SettleSentTogether(With(With(kConfiguration, kSignedInCalls), {"accounts POST /oauth2/token", kHeartbeat, "accounts GET /users"})))
        << "a refresh, no provisioning";
    const RoadResult refreshed = RunRoad(servers, home, 700);
    ASSERT_EQ(refreshed.status, 0) << refreshed.output;
    EXPECT_EQ(RoadPaths(refreshed.calls), RoadPaths(later.calls)) << "the refreshed token was stored";
}

// The server target comes from the link that opened the game, read at start-up: the token stored
// for the default target is not the staging target's, so the guest is provisioned again; a link
// opening the running game at its first tick finds the staging token stored.
TEST(RoadRun, ALinkThatOpensTheGameChoosesTheServerTargetAtStartUp)
{
    std::string home;
    RoadDoubles servers("new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    const RoadResult plain = RunRoad(servers, home, 700);
    ASSERT_EQ(plain.status, 0) << plain.output;
    const auto provisioned = [](const RoadResult& run) {
        const std::vector<std::string> paths = RoadPaths(run.calls);
        return std::find(paths.begin(), paths.end(), "accounts POST /users") != paths.end();
    };
    EXPECT_TRUE(provisioned(plain));

    const RoadResult launched = RunRoad(servers, home, 700, "", " --launch-url 'korvo://open?GameServer=staging&x=1'");
    ASSERT_EQ(launched.status, 0) << launched.output;
    EXPECT_TRUE(Has(launched.output, kEntered)) << launched.output;
    EXPECT_TRUE(provisioned(launched)) << "the staging target has no stored token yet";

    const RoadResult opened = RunRoad(servers, home, 700, "", "", "0 open-url korvo://open?gameserver=staging\n");
    ASSERT_EQ(opened.status, 0) << opened.output;
    EXPECT_TRUE(Has(opened.output, kEntered));
    EXPECT_FALSE(provisioned(opened)) << "the staging token is reused";
}

// The road's broker named in the configuration: the player's notification client takes the socket
// transport, listens on its notification channel through the broker until it ends and runs its
// channel work (the chat list's refresh); without it nothing is subscribed (the calls of the runs
// above).
TEST(RoadRun, ThePlayerListensThroughTheBrokerItsConfigurationNames)
{
    RoadDoubles road("new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    road.ServeMessaging();
    std::string home;
    RoadResult run;
    std::atomic<bool> done{false};
    std::thread player([&] {
        run = RunRoad(road, home, 900);
        done = true;
    });
    size_t listeners = 0;
    while (!done)
    {
        listeners = std::max(listeners, road.messaging->Local()->Occupancy("note.1"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    player.join();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(listeners, 1u) << "the player on its notification channel";
    const std::vector<std::string> paths = RoadPaths(run.calls);
    EXPECT_NE(std::find(paths.begin(), paths.end(), std::string("game GET ") + Game::Protocol::Chat::kChatInfoPath), paths.end())
        << "the client's operation queue ran";
    EXPECT_EQ(road.messaging->Local()->Occupancy("note.1"), 0u) << "its session left as the player ended";
    EXPECT_EQ(road.messaging->Refused(), 0u);
}

TEST(RoadRun, EachFailingScenarioStopsAtItsStepWithoutEnteringTheGame)
{
    const struct
    {
        const char* scenario;
        std::vector<std::string> calls;
        std::vector<std::string> refused;
    } cases[] = {
        {"config-failure", kConfiguration, {}},
        {"manifest-failure", kConfiguration, {}},
        {"ban", With(kConfiguration, {"game GET /player", "accounts POST /users"}), {}},
        {"refused-player", With(kConfiguration, {"game GET /player", "accounts POST /users"}), {"GET /player"}},
    };
    for (const auto& c : cases)
    {
        std::string home;
        const RoadResult run = RunRoad(c.scenario, home, 700);
        ASSERT_EQ(run.status, 0) << c.scenario << "\n" << run.output;
        EXPECT_EQ(RoadPaths(run.calls), c.calls) << c.scenario;
        EXPECT_EQ(run.refused, c.refused) << c.scenario;
        EXPECT_TRUE(StartsWithLaunchFetches(run.calls)) << c.scenario << "\n" << ::testing::PrintToString(run.calls);
        EXPECT_FALSE(Has(run.output, kSignedIn)) << c.scenario;
        EXPECT_FALSE(Has(run.output, kEntered)) << c.scenario;
    }
}

// The intro's final frame with Play is GameRoadShellRunTests' picture, taken once loading is over;
// the same picture with the device client, with and without the render thread behind it.
class RoadModeRun : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RoadModeRun, TheConfigurationFailuresPopupOverTheIntrosFinalFrameDrawsItsGolden)
{
    const std::string frames = korvotest::MakeTempDir("road-frames");
    std::string home;
    RoadDoubles road("config-failure", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    ASSERT_TRUE(road.Valid());
    const RoadResult run = RunRoad(road, home, kFinalIntroFrame + 1, frames, GetParam());
    ASSERT_EQ(run.status, 0) << run.output;
    RGBA8Image frame;
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", kFinalIntroFrame);
    ASSERT_TRUE(ReadPNG(frames + name, frame));
    EXPECT_EQ(frame.width, 180);
    EXPECT_EQ(frame.height, 320);
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/game/core/startup/golden", "road_config_failure", korvotest::GoldenTolerance()));
}

// The HUD over the map scene, whose camera clears to the map's colour: the direct device's golden
// with the device client, with and without the render thread.
TEST_P(RoadModeRun, TheHudOverTheMapAfterTheEntryDrawsItsGolden)
{
    const std::string frames = korvotest::MakeTempDir("road-hud-frames");
    std::string home;
    RoadDoubles road("new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    ASSERT_TRUE(road.Valid());
    const RoadResult run = RunRoad(road, home, kHudFrame + 1, frames, GetParam());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Has(run.output, kEntered)) << run.output;
    RGBA8Image hud;
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", kHudFrame);
    ASSERT_TRUE(ReadPNG(frames + name, hud));
    EXPECT_TRUE(korvotest::MatchesGolden(hud, "tests/game/core/startup/golden", "road_hud", korvotest::GoldenTolerance()));
}

INSTANTIATE_TEST_SUITE_P(ThreadingModes, RoadModeRun,
                         ::testing::Values("", " -gfxThreadingMode NonThreadedClient", " -gfxThreadingMode ThreadedClient"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string arguments = info.param;
                             return arguments.empty() ? std::string("Direct") : arguments.substr(arguments.rfind(' ') + 1);
                         });
}
