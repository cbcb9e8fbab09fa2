#include "game/automation/framework/Assert.h"

#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/ScriptRuntime/ScriptingStack.h"

#include <algorithm>
#include <cctype>

namespace Game
{
namespace
{
namespace AssertTexts = Protocol::AutomationRun::Assertions;
using ReravUveruv::Component;
using ReravUveruv::GameObject;

struct AssertState
{
    bool isSoft = false;
    bool isFailing = false;
    ScriptRuntime::DateTime lastScreenshotRequest{};
    std::string failureLine;
    std::string failureFrame;
    std::string failureClass;
    FailureContext failureContext = FailureContext::Unspecified;
    FailureContext runnerPhase = FailureContext::Unspecified;
    int32_t concurrentFailures = 0;
    int32_t errorPopupChecks = 0;
    std::vector<std::string> failures;
};
AssertState& AssertStateOf()
{
    static AssertState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_AssertReset = (ScriptRuntime::RegisterResetHook("Assert", [] { AssertStateOf() = AssertState(); }), true);


// A registered class of that name carrying AutomationClass.
bool IsTestClass(const std::string& name)
{
    if (name.empty())
        return false;
    for (const ScriptingImage* image : ScriptRuntime::GetImages())
        for (const ScriptingClass* klass : image->classes)
            if (klass->name == name && GetCustomAttribute<AutomationClass>(klass))
                return true;
    return false;
}

// Stops the running body; false when stopping raised.
bool StopRunningTest()
{
    try
    {
        if (const std::shared_ptr<StoppableCoroutine>& running = AutomationState().CurrentTestMethod)
            running->Stop();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void RequestScreenshot(const std::string& name)
{
    Ref<AutomationReport> report = ReravUveruv::As<AutomationReport>(AutomationMaster::get_AutomationReport().Get());
    if (IsAliveObject(report.Get()))
        report->StartCoroutine(report->TakeScreenshot(ScriptRuntime::String(name.c_str())));
    AssertStateOf().lastScreenshotRequest = AutomationUtcNow();
}
}

const char* FailureContextName(FailureContext context)
{
    switch (context)
    {
    case FailureContext::Unspecified: return "Unspecified";
    case FailureContext::Skipped: return "Skipped";
    case FailureContext::SetUpClass: return "SetUpClass";
    case FailureContext::SetUp: return "SetUp";
    case FailureContext::TestMethod: return "TestMethod";
    case FailureContext::TearDown: return "TearDown";
    case FailureContext::TearDownClass: return "TearDownClass";
    }
    return "Unspecified";
}

Assert* Assert::get_Soft()
{
    AssertStateOf().isSoft = true;
    return this;
}

// [SECTION] Checks
void Assert::IsTrue(bool condition, const std::string& message, FailureContext context, const Ids& testCaseIds, Site site)
{
    Unifier(condition, false, message, context, testCaseIds, site);
}
void Assert::Fail(const std::string& message, FailureContext context, const Ids& testCaseIds, Site site)
{
    Unifier(false, false, message, context, testCaseIds, site);
}
void Assert::Fail(const std::string& message, Site site) { Unifier(false, false, message, FailureContext::Unspecified, {}, site); }
void Assert::Skip(const std::string& message, const Ids& testCaseIds, Site site)
{
    Unifier(false, false, message, FailureContext::Skipped, testCaseIds, site);
}
void Assert::Warn(const std::string& message, FailureContext context, Site site)
{
    AutoConsole::PostMessage(FillFormat(AssertTexts::kWarningFormat, {AssertTexts::kWarningPrefix, message}), MessageLevel::Verbose);
    Unifier(true, false, message, context, {}, site);
}
void Assert::NotNull(const Ref<GameObject>& object, const std::string& message, bool reverse, FailureContext context, const Ids& testCaseIds,
                     Site site)
{
    Unifier(IsAliveObject(object.Get()), reverse, message, context, testCaseIds, site);
}
void Assert::NotNull(const Ref<Component>& component, const std::string& message, bool reverse, FailureContext context, const Ids& testCaseIds,
                     Site site)
{
    Unifier(IsAliveObject(component.Get()), reverse, message, context, testCaseIds, site);
}

void Assert::IsDirty() { ScriptRuntime::Throw(ReravUveruv::KorvoException::New(ScriptRuntime::String(AssertTexts::kNotProvided)).Get()); }

// [SECTION] Marks
void Assert::MarkTestRailsTestCase(bool passed, const Ids& testCaseIds)
{
    if (!AssertStateOf().isFailing)
        AutomationReport::MarkTestRailsTestCase(passed ? AssertTexts::kPassedStatus : AssertTexts::kFailedStatus, testCaseIds);
}
void Assert::MarkTestRailsTestCase(bool passed, int32_t runId, int32_t caseId)
{
    if (!AssertStateOf().isFailing)
        AutomationReport::MarkTestRailsTestCase(passed ? AssertTexts::kPassedStatus : AssertTexts::kFailedStatus, runId, caseId);
}
void Assert::MarkTestAsRunDependenciesRegardlessOfFailure()
{
    AutomationState().RunDependenciesOverride.push_back(AutomationState().CurrentTestContext->TestName);
}

void Assert::MarkTestForAutomaticFailure(int32_t scope, const std::string& typeName, const std::string& reason, Site site)
{
    AutomationRunState& run = AutomationState();
    if (scope == 0)
    {
        run.AutoSkips.push_back({{AssertTexts::kClassKind, typeName}, reason});
        return;
    }
    std::string name;
    const size_t open = typeName.find('<');
    if (open != std::string::npos)
    {
        const size_t close = typeName.find('>', open + 1);
        name = typeName.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    if (scope == 1)
    {
        const std::vector<std::string>& completed = run.TestRunContext->get_completedTests();
        if (std::find(completed.begin(), completed.end(), name) != completed.end())
            Unifier(false, false, FillFormat(AssertTexts::kAlreadyCompleted, {name}), FailureContext::Unspecified, {}, site);
    }
    run.AutoSkips.push_back({{AssertTexts::kTestKind, name}, reason});
}
void Assert::MarkTestForAutomaticFailure(int32_t scope, const ScriptRuntime::IEnumeratorRef& routine, const std::string& reason, Site site)
{
    const ScriptingMethodRecord* method = routine ? routine->GetMethod() : nullptr;
    // The generated name keeps the method's case.
    const std::string typeName = method != nullptr ? method->declaringClass->name + "+<" + method->name + ">d" : std::string();
    MarkTestForAutomaticFailure(scope, typeName, reason, site);
}

// [SECTION] State
float Assert::get_ScreenshotRequestWaitTime()
{
    const int64_t ticks = ReravUveruv::DateTimeTicks(AutomationUtcNow()) - ReravUveruv::DateTimeTicks(AssertStateOf().lastScreenshotRequest);
    const double wait = AssertTexts::kScreenshotGraceTenths / 10.0 - double(ticks) / 1e7;
    return wait > 0 ? float(wait) : 0.0f;
}
int32_t Assert::get_ConcurrentFailures() { return AssertStateOf().concurrentFailures; }
void Assert::set_ConcurrentFailures(int32_t value) { AssertStateOf().concurrentFailures = value; }
bool Assert::get_IsFailing() { return AssertStateOf().isFailing; }
void Assert::set_IsFailing(bool value) { AssertStateOf().isFailing = value; }
FailureContext Assert::get_failureContext() { return AssertStateOf().failureContext; }
const std::string& Assert::get_FailureLine() { return AssertStateOf().failureLine; }
const std::string& Assert::get_FailureFrame() { return AssertStateOf().failureFrame; }
const std::string& Assert::get_FailureClass() { return AssertStateOf().failureClass; }
void Assert::SetRunnerPhase(FailureContext phase) { AssertStateOf().runnerPhase = phase; }
FailureContext Assert::RunnerPhase() { return AssertStateOf().runnerPhase; }

void Assert::AssertNoErrorPopups() { ++AssertStateOf().errorPopupChecks; }
int32_t Assert::ErrorPopupChecks() { return AssertStateOf().errorPopupChecks; }
const std::vector<std::string>& Assert::Failures() { return AssertStateOf().failures; }

std::string Assert::CoroutineTypeName(const ScriptingMethodRecord* method)
{
    if (method == nullptr || method->declaringClass == nullptr)
        return std::string();
    const bool coroutine = method->returnType != nullptr && method->returnType->klass != nullptr &&
                           method->returnType->klass->name.find("IEnumerator") != std::string::npos;
    return LowerText(coroutine ? method->declaringClass->name + "+<" + method->name + ">d" : method->declaringClass->name);
}

// [SECTION] The core
void Assert::LocateFailure(const Site& site)
{
    AssertState& a = AssertStateOf();
    std::vector<ScriptRuntime::StackFrame> frames = ScriptRuntime::CaptureStack();
    frames.insert(frames.begin(), ScriptRuntime::StackFrame{nullptr, site.function, site.file, site.line});

    if (a.failureContext == FailureContext::Unspecified)
    {
        if (a.runnerPhase != FailureContext::Unspecified)
            a.failureContext = a.runnerPhase;
        else
        {
            std::vector<std::string> names;
            for (const ScriptRuntime::StackFrame& frame : frames)
                if (frame.method != nullptr && frame.method->declaringClass != nullptr)
                    names.push_back(CoroutineTypeName(frame.method));
            const auto any = [&](const char* marker) {
                return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name.find(marker) != std::string::npos; });
            };
            if (any(AssertTexts::kSetUpClassMarker))
                a.failureContext = FailureContext::SetUpClass;
            else if (any(AssertTexts::kSetUpMarker))
                a.failureContext = FailureContext::SetUp;
            else if (any(AssertTexts::kTearDownClassMarker))
                a.failureContext = FailureContext::TearDownClass;
            else if (any(AssertTexts::kTearDownMarker))
                a.failureContext = FailureContext::TearDown;
            else
                a.failureContext = FailureContext::TestMethod;
        }
    }

    for (const ScriptRuntime::StackFrame& frame : frames)
    {
        if (frame.file == nullptr || *frame.file == '\0')
            continue;
        std::string file = frame.file;
        const size_t slash = file.find_last_of("/\\");
        if (slash != std::string::npos)
            file = file.substr(slash + 1);
        const std::string extension = AssertTexts::kSourceExtension;
        if (file.size() > extension.size() && file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
            file.resize(file.size() - extension.size());
        a.failureClass = file;
        if (!IsTestClass(file))
            continue;
        std::string description = ScriptRuntime::FormatStack({frame});
        while (!description.empty() && (description.back() == '\n' || description.back() == '\r'))
            description.pop_back();
        a.failureFrame = description;
        a.failureLine = std::to_string(frame.line);
        return;
    }
}

void Assert::Unifier(bool condition, bool reverse, const std::string& message, FailureContext context, const Ids& testCaseIds, const Site& site)
{
    AssertState& a = AssertStateOf();
    AutomationRunState& run = AutomationState();
    TestContext& test = *run.CurrentTestContext;
    BatchContext& batch = *run.TestRunContext;
    const bool soft = a.isSoft;
    // Continue-on-failure: later checks of a failing test are still evaluated, until too many
    // hard failures in a row turn the mode off.
    const bool continuing = run.TryContinueOnFailure && !run.OverrideContinueOnFailureAfterTooManyConcurrentFailures;
    if (condition == reverse)
        a.failures.push_back(message);

    if (!test.IsSuccess && !continuing)
    {
        a.isSoft = false;
        return;
    }
    if (!test.IsInitialized || (a.isFailing && !continuing))
    {
        if (batch.fails.Contains(test.TestName) && !StopRunningTest())
            return;
        a.isSoft = false;
        return;
    }
    a.failureContext = context;

    if (condition != reverse)
    {
        a.concurrentFailures = 0;
        // A pass after a failure (continue-on-failure) leaves the test failed.
        if (!a.isFailing)
            test.IsSuccess = true;
        test.Assertions->push_back(message);
    }
    else
    {
        a.isFailing = true;
        LocateFailure(site);
        const std::string logs = AutomationReport::EncodeCharactersForJson(AutoConsole::ReturnLatestLogs(5));
        if (context == FailureContext::Skipped)
            batch.skipped.Add(test.TestName);
        else
            batch.fails.Add(test.TestName, {message, logs, a.failureLine});
        test.IsSuccess = false;
        test.Assertions->push_back(message);
        const std::string location = FillFormat(AssertTexts::kLocationFormat, {a.failureLine, a.failureFrame});
        const std::string details = context == FailureContext::Skipped ? FillFormat(AssertTexts::kSkipNote, {message}) : logs;
        test.ErrorDetails += FillFormat(AssertTexts::kErrorDetailsFormat, {message, location, details});
        if (a.failureContext != FailureContext::Skipped)
            RequestScreenshot(test.TestName);

        if (run.TryContinueOnFailure && a.concurrentFailures >= AssertTexts::kConcurrentFailureLimit)
            run.OverrideContinueOnFailureAfterTooManyConcurrentFailures = true;
        bool stop = !soft && run.OverrideContinueOnFailureAfterTooManyConcurrentFailures;
        if (!run.TryContinueOnFailure && (a.failureContext == FailureContext::TestMethod || a.failureContext == FailureContext::Unspecified))
            stop = true;
        if (stop)
        {
            if (!StopRunningTest())
                return;
        }
        else if (run.TryContinueOnFailure && !soft)
            ++a.concurrentFailures;
    }

    if (!testCaseIds.empty())
        AutomationReport::MarkTestRailsTestCase(test.IsSuccess ? AssertTexts::kPassedStatus : AssertTexts::kFailedStatus, testCaseIds);
    AutoConsole::PostMessage(FillFormat(AssertTexts::kResultLineFormat, {test.TestName, test.IsSuccess ? AssertTexts::kPassWord : AssertTexts::kFailWord, message}),
                             MessageLevel::Abridged, ConsoleMessageType::Standard, std::string());
    a.isSoft = false;
}

void RegisterAssertClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<FailureContext>(kAutomationNamespace, "FailureContext");
    image.Class<Assert>(kAutomationNamespace, "Assert");
}
}
