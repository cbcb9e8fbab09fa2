// The game's suites in the player: the signed-in headless game on the road's servers, on the
// virtual clock, with the automation switch on; once the game is entered a category launch goes
// out through the admin console's trusted entry, and the run passes when the report holds the
// launch's tests, every one passed. The account service answers the first registrations with a
// taken address, so the account suite's retries run; the unlocks launch runs on the road whose
// configuration gates the features. One player run a process: the program runs each launch in a
// child of its own (the same program, filtered to that launch). The arena road's fight brings the
// game's test battle.
#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/suites/FleetTests.h"

#include "Platform/UserDefaults/UserDefaults.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace GameTests
{
namespace
{
constexpr int kFrameLimit = 60000;
constexpr int kLaunchDelayFrames = 60;
constexpr int kTakenAddresses = 2;
// Set in the child that runs one launch.
constexpr char kChildSwitch[] = "KORVO_SUITE_PLAYER_CHILD";

bool InChild() { return std::getenv(kChildSwitch) != nullptr; }

// Runs the current test alone in a child of this program: its exit status and its output. The
// child runs it even when it is disabled (a child that ran nothing would exit 0).
int RunInChild(std::string& output)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0)
        return -1;
    // The filter names this test alone; a disabled one runs too, as it does here. A shard's split
    // is this process's, not the child's.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '" + std::string(program, size_t(length)) +
                                "' --gtest_also_run_disabled_tests --gtest_filter='" +
                                test->test_suite_name() + "." + test->name() + "' 2>&1";
    setenv(kChildSwitch, "1", 1);
    FILE* child = popen(command.c_str(), "r");
    unsetenv(kChildSwitch);
    if (!child)
        return -1;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), child)) > 0;)
        output.append(buffer, n);
    const int status = pclose(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Launch
{
    const char* category;
    int tests;
    const char* scenario;
};

struct Watch
{
    RoadEntry entry;
    std::string launch;
    int tests = 0;
    int launchFrame = -1;
    int endFrame = -1;
    std::string entries;
};
Watch s_Watch;

void WatchLaunch(int frame)
{
    Watch& w = s_Watch;
    Game::AutomationState().AwaitingScreenshot = false;
    if (w.launchFrame < 0)
    {
        const ScriptRuntime::Ref<Game::Arbiter> arbiter = Game::Arbiter::Instance();
        if (frame < w.entry.enteredFrame + kLaunchDelayFrames || !arbiter)
            return;
        w.launchFrame = frame;
        arbiter->ReceiveMessage("{\"launch\":\"run " + w.launch + "\"}", true);
        return;
    }
    const bool phase1Failed = Game::AutomationState().Validated_Phase1 == false;
    if (w.endFrame < 0 && (phase1Failed || Game::AutomationReport::get_EntryCounter() >= w.tests))
    {
        w.endFrame = frame;
        w.entries = Game::AutomationReport::get_TestEntries();
        GetPlatformServices().SetQuitFlag(true);
    }
}

void WatchFrame(int frame, double)
{
    if (s_Watch.entry.Step(frame))
        WatchLaunch(frame);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class GameSuitePlayerRun : public ::testing::TestWithParam<Launch>
{
protected:
    void SetUp() override
    {
        if (!InChild())
            return;
        road = std::make_unique<RoadDoubles>(GetParam().scenario, korvotest::ProgramDir() + "Game/Data/AssetBundles");
        s_Watch = Watch();
        s_Watch.launch = GetParam().category;
        s_Watch.tests = GetParam().tests;
        home = korvotest::MakeTempDir("suite-player-home");
        ASSERT_TRUE(road->Valid());
        road->accounts.AnswerAddressTaken(kTakenAddresses);
        const std::string defaults = home + "/Library/Preferences/standard.defaults";
        ASSERT_TRUE(road->WriteOverrides(defaults, {{Game::AutomationNames::kSwitchKey, "True"}}));
        shell.StartPlayer(korvotest::ProgramDir() + "Game", home);
        SetPlayerLoopFrameCallback(WatchFrame);
    }
    void TearDown() override
    {
        if (InChild())
            shell.Stop();
    }

    std::unique_ptr<RoadDoubles> road;
    korvotest::HeadlessShellRun shell;
    std::string home;
};
}

TEST_P(GameSuitePlayerRun, TheCategoryLaunchPassesEveryTest)
{
    if (!InChild())
    {
        std::string output;
        EXPECT_EQ(RunInChild(output), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << "the child ran the launch\n" << output;
        return;
    }
    ASSERT_EQ(shell.Run("", {"--screen", "180x320@1", "--frames", std::to_string(kFrameLimit)}), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_GE(w.launchFrame, 0) << "the automation host was made at start-up\n" << console;
    ASSERT_GE(w.endFrame, 0) << "the launch reported its tests within the frames\n" << console;
    std::string calls;
    for (const std::string& call : WithoutAnalytics(road->CallLog()))
        calls += call + "\n";
    EXPECT_EQ(Count(w.entries, "\"status\": \"Passed\""), size_t(w.tests)) << w.entries << "\n" << console << "\nThe calls:\n" << calls;
}

// An All launch on the new guest's road: the report tallies every game suite's tests, one entry
// each with one of the four results, and the fleet suite's seventeen are ignored with its class's
// reason. The other suites need roads of their own (the tutorial, the stores, the gauntlet, the
// arena, the cadet challenges, the unlocks), and in one launch each runs where the tests before it
// leave the game (the account suite's test, which passes in its own launch, is skipped here), so
// only their tally is asserted.
class GameSuiteAllRun : public GameSuitePlayerRun
{
};

TEST_P(GameSuiteAllRun, TheReportTalliesEverySuitesTestsWithTheFleetSuitesSeventeenIgnored)
{
    if (!InChild())
    {
        std::string output;
        EXPECT_EQ(RunInChild(output), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << "the child ran the launch\n" << output;
        return;
    }
    ASSERT_EQ(shell.Run("", {"--screen", "180x320@1", "--frames", std::to_string(kFrameLimit * 4)}), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.launchFrame, 0) << "the automation host was made at start-up\n" << console;
    ASSERT_GE(w.endFrame, 0) << "the launch reported its tests within the frames\n" << console;
    const size_t statuses = Count(w.entries, "\"status\": ");
    EXPECT_EQ(statuses, size_t(w.tests)) << w.entries;
    const std::string fleetIgnored = "\"status\": \"Ignored\", \"test\": \"";
    size_t fleet = 0, fleetIgnoredCount = 0;
    for (size_t at = w.entries.find("\"class\": \"FleetTests\""); at != std::string::npos; at = w.entries.find("\"class\": \"FleetTests\"", at + 1))
    {
        ++fleet;
        const size_t open = w.entries.rfind("{\"number\"", at);
        if (open != std::string::npos && w.entries.compare(w.entries.find("\"status\"", open), fleetIgnored.size(), fleetIgnored) == 0)
            ++fleetIgnoredCount;
    }
    EXPECT_EQ(fleet, 17u) << w.entries;
    EXPECT_EQ(fleetIgnoredCount, 17u) << w.entries;
    EXPECT_EQ(Count(w.entries, "\"status\": \"Ignored\""), 17u) << "no other suite is ignored\n" << w.entries;
    EXPECT_EQ(Count(w.entries, Game::FleetTestTexts::kIgnoreReason), 17u) << "the class's reason\n" << w.entries;
    // Every entry holds one of the four results; the tally is recorded with the run.
    size_t tallied = 0;
    for (const char* word : {"Passed", "Failed", "Skipped", "Ignored"})
    {
        const size_t count = Count(w.entries, std::string("\"status\": \"") + word + "\"");
        RecordProperty(word, std::to_string(count));
        tallied += count;
    }
    EXPECT_EQ(tallied, size_t(w.tests)) << w.entries;
}

// A test name holds letters, digits and underscores only.
static std::string LaunchName(const ::testing::TestParamInfo<Launch>& info)
{
    std::string name = info.param.category;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Suites, GameSuitePlayerRun, ::testing::Values(Launch{"account", 1, "new-guest"}, Launch{"unlocks", 1, "feature-gates"},
                                                                       Launch{"gauntlet", 5, "gauntlet"}, Launch{"arena", 3, "arena"},
                                                                       Launch{"time portal/boosts store", 7, "store"},
                                                                       Launch{"cadet challenge", 2, "cadet"},
                                                                       Launch{"time portal/crew store", 5, "store"},
                                                                       Launch{"time portal/honor hall", 14, "store"}),
                         LaunchName);
// Every game suite's 61 tests: account 1, unlocks 1, arena 3, cadet challenges 2, fleets 17,
// gauntlet 5, time portal 26, tutorial 6.
INSTANTIATE_TEST_SUITE_P(Suites, GameSuiteAllRun, ::testing::Values(Launch{"all", 61, "new-guest"}), LaunchName);
}
