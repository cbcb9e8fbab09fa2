// The run of one launch: the checks before it, the ordered loop with its deferral passes, the end of
// the run with its summaries and the reset, and the monitor beside it.
#include "game/automation/framework/AutomationMaster.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/automation/framework/MemoryTracker.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <algorithm>
#include <cstdio>

namespace Game
{
namespace
{
namespace LoopTexts = Protocol::AutomationRun::LaunchLoop;
namespace Wire = Protocol::Automation;
using ReravUveruv::GameObject;
using ReravUveruv::IEnumeratorRef;
using ScriptRuntime::String;

constexpr int64_t kTicksPerSecond = 10000000LL;

double SecondsBetween(ScriptRuntime::DateTime from, ScriptRuntime::DateTime to)
{
    return double(ReravUveruv::DateTimeTicks(to) - ReravUveruv::DateTimeTicks(from)) / double(kTicksPerSecond);
}

void SendPair(const std::string& key, const std::string& value)
{
    if (Ref<Arbiter> arbiter = Arbiter::Instance())
        arbiter->SendCommunication(key, value);
}

Ref<ScriptingObject> Handle(const Ref<ReravUveruv::Coroutine>& coroutine) { return Ref<ScriptingObject>(coroutine.Get()); }

// The display's component that shows messages, or null.
IAutomationDisplay* DisplayOf(const Ref<GameObject>& display)
{
    ScriptingClass* klass = AutomationMaster::FrameworkClass("AutoHud");
    if (!IsAliveObject(display.Get()) || klass == nullptr)
        return nullptr;
    Ref<ReravUveruv::Component> hud = display->GetComponent(ReravUveruv::SystemTypeOfClass(klass));
    return IsAliveObject(hud.Get()) ? dynamic_cast<IAutomationDisplay*>(hud.Get()) : nullptr;
}

// The message goes up once the display's Start built it (one frame after it was made).
KORVO_COROUTINE IEnumeratorRef ShowNextFrame(Ref<GameObject> display, std::string text)
{
    co_yield nullptr;
    if (IAutomationDisplay* hud = DisplayOf(display))
        hud->SetMessage(text, LoopTexts::kDisplaySeconds);
}

// "3:07:09 PM": the long time form of the time of day.
std::string LongTimeText(ScriptRuntime::DateTime time)
{
    const DateParts parts = SplitDate(time);
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", (parts.hour + 11) % 12 + 1, parts.minute, parts.second, parts.hour < 12 ? "AM" : "PM");
    return text;
}

std::string Summary(const char* format, double low, double average, double high)
{
    return FillFormat(format, {DoubleText(low), DoubleText(average), DoubleText(high)});
}
}

// [SECTION] The checks before the run
KORVO_COROUTINE IEnumeratorRef AutomationMaster::BeginTestLaunch(std::string command)
{
    AutomationRunState& run = AutomationState();
    // A configuration without the display switch raises here; the launch's guard leaves the
    // runner idle. One display serves every launch of the process.
    if (ConfigReader::GetBool(FrameworkConfigNames::kShowHudKey))
    {
        if (IAutomationDisplay* shown = DisplayOf(get_AutoHud()))
            shown->SetMessage(LoopTexts::kLaunchDisplayMessage, LoopTexts::kDisplaySeconds);
        else
        {
            Ref<GameObject> display = GameObject::New(String(AutomationNames::kHudObject));
            display->AddComponent<ReravUveruv::RectTransform>();
            if (ScriptingClass* hud = FrameworkClass("AutoHud"))
                display->AddComponent(ReravUveruv::SystemTypeOfClass(hud));
            if (Ref<GameObject> host = get_StaticSelf(); host && IsAliveObject(display.Get()))
                display->get_transform()->SetParent(host->get_transform());
            if (IsAliveObject(this))
                StartCoroutine(ShowNextFrame(display, LoopTexts::kLaunchDisplayMessage));
        }
        if (!IsAliveObject(this))
            co_return;
    }
    run.ValidationRun = LowerText(command).find(LoopTexts::kValidationKeyword) != std::string::npos;
    if (run.ValidationRun)
    {
        AutoConsole::PostMessage(LoopTexts::kValidationNoticeOne, MessageLevel::Verbose, ConsoleMessageType::Neutral, std::string());
        AutoConsole::PostMessage(LoopTexts::kValidationNoticeTwo, MessageLevel::Verbose, ConsoleMessageType::Neutral, std::string());
    }
    if (run.AutomationStarted)
    {
        co_yield nullptr;
        co_return;
    }
    run.AutomationStarted = true;
    RunValidationPhase1();
    const char* failure = LoopTexts::kPhase1Failed;
    if (run.Validated_Phase1.value_or(false))
    {
        const bool validation = run.ValidationRun;
        if (validation)
            AutoConsole::PostMessage(LoopTexts::kValidationStarting, MessageLevel::Verbose);
        co_yield Handle(StartCoroutine(String(AutomationNames::kLaunchCoroutine), Ref<ScriptingObject>(String(command.c_str()).Get())));
        if (!IsAliveObject(this))
            co_return;
        if (!validation)
        {
            co_yield nullptr;
            co_return;
        }
        RunValidationPhase2();
        // The check runs once per process: a later validation launch has no result and nothing failed.
        if (run.Validated_Phase2.value_or(run.AlreadyValidated))
        {
            co_yield nullptr;
            co_return;
        }
        failure = LoopTexts::kPhase2Failed;
    }
    AutoConsole::PostMessage(failure, MessageLevel::Verbose);
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(failure).Get()));
    run.AutomationStarted = false;
    run.Busy = false;
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef AutomationMaster::LaunchTests(String command)
{
    AutomationRunState& run = AutomationState();
    run.RunDependenciesOverride = {};
    BuddyTestCount = 0;
    if (IAutomationDisplay* hud = DisplayOf(get_AutoHud()))
        hud->SetMessage(LoopTexts::kRunDisplayMessage, LoopTexts::kDisplaySeconds);
    if (!IsAliveObject(this))
        co_return;
    // An error of the selection or the ordering ends the launch with the runner idle. The command
    // text is made before the co_yield: GCC 12 passes a conditional's temporary in a co_yield's
    // expression to the coroutine it starts without constructing it.
    std::string text = command.IsNull() ? std::string() : command.ToUTF8();
    co_yield Ref<ScriptingObject>(GuardedRoutine(LaunchInOrder(std::move(text))).Get());
}

// [SECTION] The ordered loop
KORVO_COROUTINE IEnumeratorRef AutomationMaster::LaunchInOrder(std::string command)
{
    AutomationRunState& run = AutomationState();
    LaunchCommand = command;
    std::vector<TestEntry> selection = GetAllMethodsToRun(command);
    if (run.launchType != LaunchType::All && !run.DisregardDependencies)
        selection = GatherAllTestsThatNeedToBeRunToSatisfyAllDependenciesForPartialTestRun(selection);
    run.Methods = OrderTests(selection);
    run.TestRunContext = std::make_shared<BatchContext>();
    run.LastUseTimer = AutomationUtcNow();
    run.CurrentMethodsHandledCount = 0;
    run.HeartBeatIndex = 0;
    if (!run.ValidationRun)
        StartCoroutine(String(AutomationNames::kMonitorCoroutine));
    if (!IsAliveObject(this))
        co_return;
    run.TestRunContext = std::make_shared<BatchContext>();
    run.CurrentTestContext = std::make_shared<TestContext>();
    run.TestRunMethodCount = int32_t(run.Methods.size()) + (run.IgnoreAllBuddyTests ? 0 : BuddyTestCount);
    AutomationReport::Initialize();
    if (!run.ValidationRun)
    {
        SendPair(Wire::kRunStartKey, LoopTexts::kRunStartValue);
        AutoConsole::ListenToEngineLog();
        ReportOnTest(FillFormat(LoopTexts::kRunStartLine, {std::to_string(run.TestRunMethodCount)}), MessageLevel::Verbose);
    }
    co_yield StartCoroutine(CurrentGameHooks().PreTestLaunch());
    if (!IsAliveObject(this))
        co_return;
    run.LaunchTime = SecondsBetween(run.AutomationMasterScriptActivated, run.GameLaunchCompleted);
    if (run.LaunchTime <= 0)
        AutoConsole::PostMessage(LoopTexts::kLaunchTimeWarning, MessageLevel::Abridged);
    else
        SendPair(Wire::kLaunchTimeKey, FillFormat(LoopTexts::kLaunchTimeFormat, {DoubleText(run.LaunchTime)}));
    co_yield StartCoroutine(CheckForUnexpectedErrorAlerts(nullptr, false));
    if (!IsAliveObject(this))
        co_return;

    for (size_t i = 0; i < run.Methods.size();)
    {
        if (SplitTestKey(run.Methods[i].first).first != run.CurrentTestContext->ClassName)
        {
            co_yield StartCoroutine(CheckMasterlessDependencies(run.Methods[i], int32_t(i)));
            if (!IsAliveObject(this))
                co_return;
            if (i >= run.Methods.size())
                break;
        }
        // The check may have put the class's first masterless test at this index.
        const TestEntry entry = run.Methods[i];
        run.CurrentTestContext = std::make_shared<TestContext>();
        co_yield StartCoroutine(LaunchSingleTest(entry, int32_t(i), 0, std::string()));
        if (!IsAliveObject(this))
            co_return;
        // A record of its own: the next test's context is a new one.
        run.LastTestContext = std::make_shared<TestContext>(*run.CurrentTestContext);
        if (i + 1 < run.Methods.size() || run.Deferred.empty())
        {
            co_yield StartCoroutine(WaitRealTime(float(LoopTexts::kPauseBetweenTests)));
            if (!IsAliveObject(this))
                co_return;
            ++i;
            continue;
        }
        // The deferral pass: a pass that defers as many as the one before made no progress.
        if (int32_t(run.Deferred.size()) == PreviousDeferredCount)
        {
            if (DeferredReversed)
            {
                co_yield StartCoroutine(DetermineSecondaryCircularDependencyCause());
                if (!IsAliveObject(this))
                    co_return;
                break;
            }
            DeferredReversed = true;
            std::reverse(run.Deferred.begin(), run.Deferred.end());
        }
        else
            DeferredReversed = false;
        run.Methods = run.Deferred;
        PreviousDeferredCount = int32_t(run.Methods.size());
        run.Deferred = {};
        i = 0;
    }

    // [SECTION] The end of the run
    if (!BuddyHandler::Shared().Buddies.empty())
        if (Ref<BuddyHandler> buddies = BuddyHandler::Instance())
        {
            co_yield buddies->StartCoroutine(buddies->RunBuddySystemTests());
            if (!IsAliveObject(this))
                co_return;
        }
    if (Ref<MemoryTracker> tracker = ReravUveruv::As<MemoryTracker>(get_MemoryTracker().Get()); IsAliveObject(tracker.Get()))
    {
        co_yield StartCoroutine(tracker->TrackMemory(String(LoopTexts::kEndMemoryLabel)));
        if (!IsAliveObject(this))
            co_return;
    }
    if (!run.ValidationRun)
    {
        ReportOnTest(LoopTexts::kRunEndLine, MessageLevel::Verbose);
        if (Ref<AutomationReport> report = ReravUveruv::As<AutomationReport>(get_AutomationReport().Get()); IsAliveObject(report.Get()))
        {
            co_yield StartCoroutine(report->SaveReport());
            if (!IsAliveObject(this))
                co_return;
        }
        SendPair(Wire::kRunEndKey, LoopTexts::kRunEndValue);
    }
    if (!ReravUveruv::Application::get_isEditor())
    {
        const float pause = float(LoopTexts::kEndLineWait);
        AutoConsole::PostMessage(FillFormat(LoopTexts::kTagLineFormat, {CurrentGameHooks().ReportTagLine()}), MessageLevel::Verbose);
        co_yield StartCoroutine(WaitRealTime(pause));
        const std::string summaries[] = {
            Summary(LoopTexts::kGcSummaryFormat, MemoryTracker::get_min_gc_memory(), MemoryTracker::GetAverageGarbageCollectorMemoryUsageDuringTestRun(),
                    MemoryTracker::get_max_gc_memory()),
            Summary(LoopTexts::kHeapSummaryFormat, MemoryTracker::get_min_hs_memory(), MemoryTracker::GetAverageHeapSizeMemoryUsageDuringTestRun(),
                    MemoryTracker::get_max_hs_memory()),
            Summary(LoopTexts::kFpsSummaryFormat, MemoryTracker::get_min_fps(), MemoryTracker::GetAverageFPSDuringTestRun(), MemoryTracker::get_max_fps()),
        };
        for (const std::string& line : summaries)
        {
            if (!IsAliveObject(this))
                co_return;
            AutoConsole::PostMessage(line, MessageLevel::Verbose);
            co_yield StartCoroutine(WaitRealTime(pause));
        }
        if (!IsAliveObject(this))
            co_return;
        AutoConsole::PostMessage(FillFormat(LoopTexts::kHeapJsonFormat, {MemoryTracker::GetHeapSizeCounterJsonReportWithReset()}), MessageLevel::Verbose);
        co_yield StartCoroutine(WaitRealTime(pause));
        if (!IsAliveObject(this))
            co_return;
        AutoConsole::PostMessage(FillFormat(LoopTexts::kGcJsonFormat, {MemoryTracker::GetGarbageCollectorJsonReportWithReset()}), MessageLevel::Verbose);
        co_yield StartCoroutine(WaitRealTime(pause));
        if (!IsAliveObject(this))
            co_return;
        AutoConsole::PostMessage(FillFormat(LoopTexts::kFpsJsonFormat, {MemoryTracker::GetFpsJsonReportWithReset()}), MessageLevel::Verbose);
    }
    AutoConsole::StopListeningToEngineLog();
    ResetTestRunner();
    co_yield StartCoroutine(WaitRealTime(float(LoopTexts::kResetWait)));
}

// [SECTION] The monitor
KORVO_COROUTINE IEnumeratorRef AutomationMaster::TestRunnerMonitor()
{
    AutomationRunState& run = AutomationState();
    for (;;)
    {
        if (!run.Busy)
        {
            co_yield nullptr;
            co_return;
        }
        const Ref<Arbiter> arbiter = Arbiter::Instance();
        const ScriptRuntime::DateTime lastMessage = arbiter ? arbiter->get_LastMessage() : ScriptRuntime::DateTime{};
        if (SecondsBetween(lastMessage, AutomationUtcNow()) > LoopTexts::kServerSilenceMinutes * 60.0)
            co_return;
        co_yield StartCoroutine(WaitRealTime(float(LoopTexts::kMonitorPeriod)));
        if (!IsAliveObject(this))
            co_return;
        if (!run.IgnoreMemoryTracking)
            if (Ref<MemoryTracker> tracker = ReravUveruv::As<MemoryTracker>(get_MemoryTracker().Get()); IsAliveObject(tracker.Get()))
                tracker->StartCoroutine(tracker->TrackMemory(String(FillFormat(LoopTexts::kMonitorMemoryLabel, {LongTimeText(AutomationUtcNow())}).c_str())));
        CheckServerHeartbeat();
        if (!IsAliveObject(this))
            co_return;
        const ScriptRuntime::DateTime localNow = ReravUveruv::SystemClock::get_now();
        if (run.IsServerListening && SecondsBetween(run.LastIntervalScreenshot, localNow) > MemoryTracker::get_Screenshot_Interval())
        {
            run.LastIntervalScreenshot = localNow;
            if (!run.NoIntervalScreenshots)
            {
                co_yield StartCoroutine(TakeScreenshot(true, std::string()));
                if (!IsAliveObject(this))
                    co_return;
            }
        }
        // The idle stop: only a test whose idle period began after it started.
        const double idle = SecondsBetween(run.LastUseTimer, AutomationUtcNow());
        const std::shared_ptr<TestContext> test = run.CurrentTestContext;
        if (idle > run.TestIdleTimeoutSeconds && test && SecondsBetween(test->StartTime, AutomationUtcNow()) > idle)
            if (const std::shared_ptr<StoppableCoroutine> body = run.CurrentTestMethod)
                body->Stop();
        ++run.HeartBeatIndex;
        SendPair(FillFormat(LoopTexts::kHeartbeatKeyFormat, {std::to_string(run.HeartBeatIndex)}), LoopTexts::kHeartbeatValue);
    }
}
}
