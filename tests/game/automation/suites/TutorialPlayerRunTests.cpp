// The tutorial suite in the player against the road's "level-6" scenario: the player's own engine
// and services on the game data (bin/Game beside this program) through HeadlessShellRun, on the
// virtual clock, with the automation switch on. A guest whose captain is level 6 signs in; once
// the game is entered, the admin console's trusted entry launches the "NPE" category. The first
// test fails at once at its level check, the four that depend on it are skipped, and the sixth,
// which ignores its dependencies' failures, ends at its own level check. The automation-server
// double receives the run: one result entry per test and the whole chunked summary.
#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/suites/TutorialTests.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/doubles/AutomationServerDouble.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
constexpr int kFrameLimit = 30000;
constexpr int kLaunchDelayFrames = 60;
// After the run, how long the posts of its summary may take to arrive.
constexpr auto kSummaryWait = std::chrono::seconds(20);

struct Watch
{
    RoadEntry entry;
    int launchFrame = -1;
    int endFrame = -1;
    bool busySeen = false;
    std::vector<std::string> methods;
    std::shared_ptr<Game::BatchContext> results;
    std::vector<std::string> failures;
    AutomationServerDouble* automation = nullptr;
    std::chrono::steady_clock::time_point ended;
};
Watch s_Watch;

bool SummaryArrived(const AutomationServerDouble& automation)
{
    const std::vector<std::string> devices = automation.Announced();
    return !devices.empty() && automation.Of(devices.front()).reportComplete;
}

void WatchLaunch(int frame)
{
    Watch& w = s_Watch;
    Game::AutomationRunState& run = Game::AutomationState();
    run.AwaitingScreenshot = false;
    if (w.launchFrame < 0)
    {
        const ScriptRuntime::Ref<Game::Arbiter> arbiter = Game::Arbiter::Instance();
        if (frame < w.entry.enteredFrame + kLaunchDelayFrames || !arbiter)
            return;
        w.launchFrame = frame;
        arbiter->ReceiveMessage("{\"launch\":\"run npe\"}", true);
        return;
    }
    w.busySeen = w.busySeen || run.Busy;
    if (run.Busy && !run.Methods.empty())
    {
        if (w.methods.empty())
            for (const Game::TestEntry& test : run.Methods)
                w.methods.push_back(test.first);
        w.results = run.TestRunContext;
        w.failures = Game::Assert::Failures();
    }
    if (w.busySeen && !run.Busy && !run.AutomationStarted && w.endFrame < 0)
    {
        w.endFrame = frame;
        w.ended = std::chrono::steady_clock::now();
    }
    if (w.endFrame >= 0)
    {
        // The summary's posts are not awaited: the player runs on until they arrived.
        if (SummaryArrived(*w.automation) || std::chrono::steady_clock::now() - w.ended > kSummaryWait)
            GetPlatformServices().SetQuitFlag(true);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void WatchFrame(int frame, double)
{
    if (s_Watch.entry.Step(frame))
        WatchLaunch(frame);
}

class TutorialPlayerRun : public AutomationPlayerRun
{
protected:
    TutorialPlayerRun() : AutomationPlayerRun("level-6", "tutorial-player-home", WatchFrame)
    {
        s_Watch = Watch();
        s_Watch.automation = &automation;
        overrides = {{Game::AutomationNames::kEnvironmentKey, "qa"}, {Game::Protocol::Automation::kServerAddressKey, automation.BaseUrl()}};
    }

    AutomationServerDouble automation{"7", "Alpha"};
};
}

TEST_F(TutorialPlayerRun, AtLevelSixTheFirstTestFailsAtOnceAndTheSixthEndsAtItsLevelCheck)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_GE(w.launchFrame, 0) << console;
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    ASSERT_EQ(w.methods.size(), 6u) << console;
    EXPECT_EQ(w.methods.front(), "TutorialTests|Tutorial_FirstShipBattle_CanComplete");
    EXPECT_EQ(w.methods.back(), "TutorialTests|NPE_HudItems_LevelLocked");
    ASSERT_TRUE(w.results);
    EXPECT_TRUE(w.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete"));
    EXPECT_EQ(w.results->skipped.tests.size(), 4u) << "the four tests that depend on the first";
    EXPECT_TRUE(w.results->fails.Contains("NPE_HudItems_LevelLocked"));
    EXPECT_TRUE(w.results->passes.tests.empty());
    // Past the dependency notes, the run's own failures are exactly the two level checks.
    std::vector<std::string> own;
    std::copy_if(w.failures.begin(), w.failures.end(), std::back_inserter(own),
                 [](const std::string& failure) { return failure.rfind("Dependency ", 0) != 0; });
    EXPECT_EQ(own, (std::vector<std::string>{Game::TutorialTexts::kPastFirstBattle, Game::TutorialTexts::kLevelTooHigh})) << console;

    const std::vector<std::string> devices = automation.Announced();
    ASSERT_EQ(devices.size(), 1u) << "the device announced itself to the automation server";
    const AutomationServerDouble::Channel channel = automation.Of(devices.front());
    EXPECT_EQ(channel.entries.size(), 6u) << "one result entry per test";
    EXPECT_EQ(channel.Count("Failed"), 2);
    EXPECT_EQ(channel.Count("Skipped"), 4);
    ASSERT_TRUE(channel.reportComplete) << "the whole summary arrived";
    EXPECT_EQ(channel.chunkCount, std::to_string(channel.chunks.size()));
    const std::string summary = channel.Summary();
    for (const char* test : {"Tutorial_FirstShipBattle_CanComplete", "NPE_HudItems_LevelLocked"})
        EXPECT_NE(summary.find(test), std::string::npos) << test;
}
}
