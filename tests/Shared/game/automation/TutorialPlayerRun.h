#pragma once
// The tutorial suite's launch in the player on the road: once the game is entered, the admin
// console's trusted entry launches the "NPE" category; the watch keeps the run's tests, results
// and failures, and the player runs on until the automation-server double has the whole summary.
// NewPlayerTutorialRun adds the test-case double that the tests' case marks go to (the tutorial's
// animations play in the content's location scene, which the road's map loads); given a segment
// k of 2..5, it plays "new-player-k" and launches that segment's test alone (its dependencies
// disregarded, so the earlier tests are not pulled in). One player run per program: each
// scenario's tests have a program of their own. The watch also keeps the first error popup shown
// after the launch, with the test that was running.
#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestRailsAPIClient.h"
#include "game/automation/suites/TutorialTests.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/doubles/AutomationServerDouble.h"
#include "tests/Shared/game/doubles/TestCaseServerDouble.h"
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace TutorialRun
{
inline constexpr int kFrameLimit = 30000;
inline constexpr int kLaunchDelayFrames = 60;
// After the run, how long the posts of its summary may take to arrive.
inline constexpr auto kSummaryWait = std::chrono::seconds(20);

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
    std::string queueAtLaunch;
    std::string launch = "run npe";
    bool alone = false; // the launch disregards the tests' dependencies
    std::string errorPopup; // the first error popup shown after the launch: "<test>: "<title>": <message>"
};
inline Watch s_Watch;

inline bool SummaryArrived(const AutomationServerDouble& automation)
{
    const std::vector<std::string> devices = automation.Announced();
    return !devices.empty() && automation.Of(devices.front()).reportComplete;
}

inline void WatchLaunch(int frame)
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
        if (const ScriptRuntime::Ref<Game::TutorialManager> queue = Game::TutorialManager::get_instance())
            w.queueAtLaunch = queue->QueueInfo() + (queue->get_Current() ? " current" : " none");
        run.DisregardDependencies = w.alone;
        arbiter->ReceiveMessage("{\"launch\":\"" + w.launch + "\"}", true);
        return;
    }
    w.busySeen = w.busySeen || run.Busy;
    if (w.errorPopup.empty() && Game::UIMgr::get_exists())
        if (const ScriptRuntime::Ref<Game::ErrorPanel> error = Game::UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>(); error && error->get_Entered())
            w.errorPopup = (run.CurrentTestContext ? run.CurrentTestContext->TestName : std::string()) + ": \"" + error->title.ToUTF8() + "\": " +
                           error->message.ToUTF8();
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

inline void WatchFrame(int frame, double)
{
    if (s_Watch.entry.Step(frame))
        WatchLaunch(frame);
}

class TutorialPlayerRun : public AutomationPlayerRun
{
protected:
    explicit TutorialPlayerRun(const char* scenario = "level-6") : AutomationPlayerRun(scenario, "tutorial-player-home", WatchFrame)
    {
        s_Watch = Watch();
        s_Watch.automation = &automation;
        overrides = {{Game::AutomationNames::kEnvironmentKey, "qa"}, {Game::Protocol::Automation::kServerAddressKey, automation.BaseUrl()}};
    }

    // The run's channel at the automation-server double: one device announced, a result entry per
    // test and the whole chunked summary.
    void ExpectEveryTestReported(AutomationServerDouble::Channel& channel, size_t tests = 6) const
    {
        const std::vector<std::string> devices = automation.Announced();
        ASSERT_EQ(devices.size(), 1u) << "the device announced itself to the automation server";
        channel = automation.Of(devices.front());
        EXPECT_EQ(channel.entries.size(), tests) << "one result entry per test";
        ASSERT_TRUE(channel.reportComplete) << "the whole summary arrived";
        EXPECT_EQ(channel.chunkCount, std::to_string(channel.chunks.size()));
    }

    AutomationServerDouble automation{"7", "Alpha"};
};

class NewPlayerTutorialRun : public TutorialPlayerRun
{
protected:
    explicit NewPlayerTutorialRun(int segment = 1)
        : TutorialPlayerRun(kNewPlayerScenarios[segment - 1])
    {
        Game::TestRailsAPIClient::Settings() = {"ci", "secret", cases.BaseUrl()};
        if (segment > 1)
        {
            s_Watch.launch = std::string("run *") + NewPlayerSegmentAt(segment).test;
            s_Watch.alone = true;
        }
    }
    ~NewPlayerTutorialRun() override { Game::TestRailsAPIClient::Settings() = {}; }

    // The cases marked passed under the suite's run.
    std::vector<int64_t> PassedCases() const
    {
        std::vector<int64_t> passed;
        for (const TestCaseServerDouble::Result& result : cases.Results())
            if (result.runId == Game::TutorialTests::kRunId && result.statusId == 1)
                passed.push_back(result.caseId);
        return passed;
    }

    TestCaseServerDouble cases{"ci", "secret"};
};
}

}
