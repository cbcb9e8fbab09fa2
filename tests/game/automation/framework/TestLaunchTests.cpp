// Whole launches on the virtual clock: the checks before the run, the ordered loop with its pause
// and deferral passes, the end of the run, the guard that leaves the runner idle after an error,
// and the monitor beside the run.
#include "tests/Shared/game/automation/LaunchWorld.h"

#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/automation/game/AutomationHud.h"
#include "game/automation/framework/LinkText.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include "ReravUveruv.UI/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Loop = Protocol::AutomationRun::LaunchLoop;
namespace Wire = Protocol::Automation;

double SecondsOf(ScriptRuntime::DateTime time) { return double(ReravUveruv::DateTimeTicks(time)) / 1e7; }

class TestLaunchTest : public LaunchWorld
{
protected:
    void SetUp() override
    {
        LaunchWorld::SetUp();
        // The real time at which each test was handed to the runner.
        AutomationState().OnNewTestLaunch.push_back([this] { starts.push_back(ReravUveruv::Time::get_realtimeSinceStartup()); });
    }
    // The console messages whose text begins so, in order.
    static std::vector<AutoConsoleMessage> Posted(const std::string& prefix)
    {
        std::vector<AutoConsoleMessage> found;
        for (const AutoConsoleMessage& message : AutoConsole::Messages())
            if (message.message.rfind(prefix, 0) == 0)
                found.push_back(message);
        return found;
    }
    static bool PostedLine(const std::string& line) { return !Posted(line).empty(); }
    // The fixed text of a format before its first value.
    static std::string Prefix(const char* format) { return std::string(format).substr(0, std::string(format).find('{')); }

    std::vector<float> starts;
};

TEST_F(TestLaunchTest, ALaunchRunsItsTestsHalfASecondApartThenSendsTheEndAndResets)
{
    const std::string me = arbiter->get_GridIdentity();
    Begin("run looprig");
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(LaunchLog(), (std::vector<std::string>{"One", "Two", "Three"}));
    ASSERT_EQ(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i)
    {
        EXPECT_GE(starts[i] - starts[i - 1], 0.5f) << i;
        EXPECT_LT(starts[i] - starts[i - 1], 1.0f) << i;
    }
    EXPECT_EQ(SentUnder(Wire::kRunStartKey), std::vector<std::string>{Loop::kRunStartValue});
    EXPECT_EQ(SentUnder(Wire::kRunEndKey), std::vector<std::string>{Loop::kRunEndValue});
    EXPECT_TRUE(PostedLine(FillFormat(Loop::kRunStartLine, {"3"})));
    // The game never reported its launch: the warning, no launch time.
    EXPECT_TRUE(PostedLine(Loop::kLaunchTimeWarning));
    EXPECT_TRUE(SentUnder(Wire::kLaunchTimeKey).empty());
    EXPECT_TRUE(Until([&] { return server->Of(me).reportComplete; }));
    EXPECT_EQ(server->Of(me).Count(Wire::kPassedWord), 3);

    // The end: the tag line, three summaries and three JSON reports, 1 s apart, then the reset.
    const char* formats[] = {Loop::kTagLineFormat,  Loop::kGcSummaryFormat, Loop::kHeapSummaryFormat, Loop::kFpsSummaryFormat,
                             Loop::kHeapJsonFormat, Loop::kGcJsonFormat,    Loop::kFpsJsonFormat};
    std::vector<double> times;
    for (const char* format : formats)
    {
        const std::string prefix = Prefix(format);
        const std::vector<AutoConsoleMessage> lines = Posted(prefix);
        ASSERT_EQ(lines.size(), 1u) << prefix;
        times.push_back(SecondsOf(lines[0].timestamp));
    }
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 1.0, 0.05) << formats[i];
    EXPECT_FALSE(AutomationState().AutomationStarted);
    EXPECT_TRUE(AutomationState().Methods.empty());
    EXPECT_EQ(runner->LaunchCommand, "") << "the reset clears the launch";
    // The last test's record is its own, not the next test's re-initialised one.
    ASSERT_TRUE(AutomationState().LastTestContext);
    EXPECT_EQ(AutomationState().LastTestContext->TestName, "Three");
    EXPECT_NE(AutomationState().LastTestContext.get(), AutomationState().CurrentTestContext.get());
}

TEST_F(TestLaunchTest, ALaunchThatSelectsNothingStillEndsWithTheReportAndTheReset)
{
    const std::string me = arbiter->get_GridIdentity();
    Begin("run nothing_has_this_category");
    ASSERT_TRUE(UntilIdle());
    EXPECT_TRUE(LaunchLog().empty());
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(SentUnder(Wire::kRunEndKey).size(), 1u);
    EXPECT_TRUE(PostedLine(FillFormat(Loop::kRunStartLine, {"0"})));
    EXPECT_TRUE(PostedLine(Loop::kRunEndLine));
    EXPECT_TRUE(Until([&] { return server->Of(me).reportComplete; }));
    for (const char* format : {Loop::kTagLineFormat, Loop::kGcSummaryFormat, Loop::kFpsJsonFormat})
        EXPECT_TRUE(PostedLine(Prefix(format))) << format;
    EXPECT_FALSE(AutomationState().AutomationStarted);
}

TEST_F(TestLaunchTest, TheLaunchTimeAndTheTestCountFollowTheRunState)
{
    // The game's ready time 12.5 s after the runner started.
    AutomationRunState& run = AutomationState();
    run.GameLaunchCompleted = ScriptRuntime::DateTime{run.AutomationMasterScriptActivated.dateData + 125000000ULL};
    Begin("run *one");
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(SentUnder(Wire::kLaunchTimeKey), std::vector<std::string>{"12.5"});
    EXPECT_FALSE(PostedLine(Loop::kLaunchTimeWarning));

    // The buddy pair goes to the buddy run (which, without a buddy, records it failed, or ignored
    // when buddy tests are ignored); it counts unless buddy tests are ignored.
    const struct
    {
        bool ignoreBuddies;
        const char* count;
    } cases[] = {{false, "2"}, {true, "0"}};
    for (const auto& c : cases)
    {
        AutomationState().IgnoreAllBuddyTests = c.ignoreBuddies;
        Begin("run *lead,*follow");
        ASSERT_TRUE(UntilIdle());
        EXPECT_TRUE(PostedLine(FillFormat(Loop::kRunStartLine, {c.count}))) << c.count;
        EXPECT_TRUE(PostedLine(LinkText::Fill(Wire::kRecordedWithoutRunFormat, {c.ignoreBuddies ? "" : Wire::kNoBuddyReason}))) << c.count;
    }
    EXPECT_EQ(LaunchLog(), std::vector<std::string>{"One"}) << "the buddy tests are the buddy run's";
}

TEST_F(TestLaunchTest, ADeferredTestRunsInTheNextPassWithoutAPauseBeforeIt)
{
    Begin("run loopweb");
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(LaunchLog(), (std::vector<std::string>{"Provider", "Needy"}));
    ASSERT_EQ(starts.size(), 3u) << "Needy deferred, Provider, Needy again";
    EXPECT_GE(starts[1] - starts[0], 0.5f);
    EXPECT_LT(starts[2] - starts[1], 0.5f) << "the pass begins at once";
}

TEST_F(TestLaunchTest, DeferralsWithoutProgressAreReversedOnceThenReportedAsACircle)
{
    const std::string me = arbiter->get_GridIdentity();
    Begin("run loopcircle");
    ASSERT_TRUE(UntilIdle());
    EXPECT_TRUE(LaunchLog().empty());
    EXPECT_EQ(starts.size(), 6u) << "three passes of two";
    EXPECT_TRUE(PostedLine(Protocol::AutomationRun::PartialRuns::kCircularNotice));
    ASSERT_TRUE(Until([&] { return server->Of(me).reportComplete; }));
    const auto channel = server->Of(me);
    ASSERT_EQ(channel.entries.size(), 1u);
    EXPECT_EQ(channel.Count(Wire::kFailedWord), 1);
    // The last pass ran the reversed list: CircleY first.
    EXPECT_NE(channel.entries[0].find("The circle begins at LoopCircle.CircleY and ends at LoopCircle.CircleX"), std::string::npos)
        << channel.entries[0];
}

TEST_F(TestLaunchTest, ASecondBeginWhileALaunchRunsOnlySetsTheValidationFlag)
{
    AutomationState().AutomationStarted = true;
    Begin("run looprig;validation");
    Seconds(3);
    EXPECT_TRUE(AutomationState().ValidationRun);
    EXPECT_TRUE(PostedLine(Loop::kValidationNoticeOne));
    EXPECT_TRUE(LaunchLog().empty());
    EXPECT_TRUE(SentUnder(Wire::kRunStartKey).empty());
    EXPECT_TRUE(AutomationState().AutomationStarted);
}

TEST_F(TestLaunchTest, AValidationRunStartsNoMonitorSendsNoRunPairsAndSavesNoReport)
{
    const std::string me = arbiter->get_GridIdentity();
    // The keyword in a category no test carries: the demonstration suites stay out of this run.
    Begin("run looprig;validation_rig");
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(LaunchLog(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(runner->ValidationLaunchedMethods.size(), 3u);
    EXPECT_TRUE(PostedLine(Loop::kValidationStarting));
    EXPECT_TRUE(SentUnder(Wire::kRunStartKey).empty());
    EXPECT_TRUE(SentUnder(Wire::kRunEndKey).empty());
    EXPECT_TRUE(SentKeysBeginning(Loop::kHeartbeatKeyPrefix).empty());
    Seconds(20);
    EXPECT_EQ(server->Of(me).chunkCount, "");
    EXPECT_FALSE(PostedLine(Loop::kPhase2Failed));
}

TEST_F(TestLaunchTest, ErrorsThatEndALaunchLeaveTheRunnerIdleWithTheErrorPosted)
{
    const struct
    {
        const char* name;
        const char* request;
        const char* configuration;
        const char* error;
    } cases[] = {
        {"no display switch", "run looprig", "heading\nconsole_file_name=x.txt\n", "System.FormatException"},
        {"an unresolved method", "run *no_test_has_this_name", FrameworkConfigNames::kShipped, "No test is named"},
    };
    for (const auto& c : cases)
    {
        AddTextResource(FrameworkConfigNames::kResource, c.configuration);
        ConfigReader::Set();
        Begin(c.request);
        Seconds(1);
        EXPECT_FALSE(AutomationState().Busy) << c.name;
        EXPECT_FALSE(AutomationState().AutomationStarted) << c.name;
        const std::vector<AutoConsoleMessage> errors = Posted(FillFormat(Wire::kLinkErrorFormat, {""}));
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors.back().message.find(c.error), std::string::npos) << errors.back().message;
    }
    // The next launch runs.
    Begin("run *two");
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(LaunchLog(), std::vector<std::string>{"Two"});
}

TEST_F(TestLaunchTest, TheDisplaySwitchShowsTheLaunchOnTheDisplayUnderTheHost)
{
    AddTextResource(FrameworkConfigNames::kResource, "heading\nshow_automation_hud=true\n");
    ConfigReader::Set();
    Begin("run *one");
    loop->Frames(3);
    const ScriptRuntime::Ref<ReravUveruv::GameObject> display = AutomationMaster::get_AutoHud();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->get_transform()->get_parent().Get(), host->get_transform().Get());
    EXPECT_TRUE(display->GetComponent<ReravUveruv::RectTransform>());
    const ScriptRuntime::Ref<AutoHud> hud = display->GetComponent<AutoHud>();
    ASSERT_TRUE(hud && hud->get_text());
    EXPECT_EQ(hud->get_text()->get_text().ToUTF8(), Loop::kLaunchDisplayMessage);
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(LaunchLog(), std::vector<std::string>{"One"});

    // The next launch shows its messages on the same display.
    Begin("run *two");
    loop->Frames(3);
    int displays = 0;
    for (int32_t i = 0; i < host->get_transform()->get_childCount(); ++i)
        displays += host->get_transform()->GetChild(i)->get_gameObject()->get_name().ToUTF8() == AutomationNames::kHudObject ? 1 : 0;
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(hud->get_text()->get_text().ToUTF8(), Loop::kRunDisplayMessage);
    ASSERT_TRUE(UntilIdle());
    // The headless world has no UI shader and no job system for the display's canvas.
    log->TakeAll(0);
}

// [SECTION] The monitor
TEST_F(TestLaunchTest, TheMonitorStopsAnIdleTestAndSendsNumberedHeartbeats)
{
    Begin("run loopidle");
    Seconds(1);
    ASSERT_EQ(LaunchLog(), std::vector<std::string>{"Idle"});
    const float began = starts.at(0);
    float stoppedAt = 0;
    for (int i = 0; i < 3000 && stoppedAt == 0; ++i)
    {
        Seconds(0.02);
        if (!AutomationState().TestRunContext->passes.tests.empty())
            stoppedAt = ReravUveruv::Time::get_realtimeSinceStartup();
    }
    ASSERT_GT(stoppedAt, 0) << "the idle test was never stopped";
    EXPECT_GT(stoppedAt - began, 30.0f);
    EXPECT_LT(stoppedAt - began, 42.0f) << "stopped at the first check past 30 s";
    EXPECT_EQ(AutomationState().TestRunContext->passes.tests, std::vector<std::string>{"Idle"}) << "its assertions passed";
    const std::vector<std::string> beats = SentKeysBeginning(Loop::kHeartbeatKeyPrefix);
    ASSERT_GE(beats.size(), 3u);
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_EQ(beats[i], FillFormat(Loop::kHeartbeatKeyFormat, {std::to_string(i + 1)}));
    EXPECT_EQ(SentUnder(beats[0]), std::vector<std::string>{Loop::kHeartbeatValue});
    ASSERT_TRUE(UntilIdle());
}

// Keeps the server heard from while the run lasts.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef KeepServerAlive(ScriptRuntime::Ref<Arbiter> arbiter)
{
    for (;;)
    {
        AutomationState().LastServerHeartbeat = AutomationUtcNow();
        arbiter->set_LastMessage(AutomationUtcNow());
        co_yield nullptr;
    }
}

TEST_F(TestLaunchTest, IntervalScreenshotsComeEvery300SecondsWhileTheServerListensUnlessSwitchedOff)
{
    const std::string interval = FillFormat(Protocol::AutomationRun::SingleTest::kScreenshotRequest, {"interval", ""});
    const std::string prefix = interval.substr(0, interval.find(" at "));
    runner->StartCoroutine(KeepServerAlive(arbiter));
    const struct
    {
        bool switchedOff;
        size_t screenshots;
    } cases[] = {{false, 2}, {true, 0}};
    for (const auto& c : cases)
    {
        const size_t before = Posted(prefix).size();
        AutomationState().LastIntervalScreenshot = {};
        Begin("run looplasting");
        AutomationState().IsServerListening = true;
        AutomationState().NoIntervalScreenshots = c.switchedOff;
        ASSERT_TRUE(UntilIdle(400));
        // At the first check (10 s), then at the first check more than 300 s after it (320 s).
        EXPECT_EQ(Posted(prefix).size() - before, c.screenshots) << c.switchedOff;
        EXPECT_NE(AutomationState().LastIntervalScreenshot.dateData, 0u) << "the time is kept either way";
        Seconds(12); // the monitor's last wait ends
    }
}

TEST_F(TestLaunchTest, AMonitorEndsAtItsFirstCheckWhenTheServerWasSilentForTenMinutes)
{
    arbiter->set_LastMessage(ScriptRuntime::DateTime{AutomationUtcNow().dateData - 601ULL * 10000000ULL});
    AutomationState().IsServerListening = true;
    AutomationState().LastServerHeartbeat = AutomationUtcNow();
    Begin("run loopidle");
    Seconds(45);
    EXPECT_EQ(LaunchLog(), std::vector<std::string>{"Idle"});
    EXPECT_TRUE(AutomationState().TestRunContext->passes.tests.empty()) << "no idle stop";
    EXPECT_TRUE(SentKeysBeginning(Loop::kHeartbeatKeyPrefix).empty());
    EXPECT_EQ(AutomationState().LastIntervalScreenshot.dateData, 0u) << "no interval screenshot";
}
}
}
