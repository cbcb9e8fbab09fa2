// The life of one test: whether it runs (ignore, dependency and set-up failure rules), its class
// and test fixtures with the game adapter's hooks, its body as a stoppable coroutine, screenshots
// and error popups, the clean-up that decides when the class tear-downs run, and its result.
#include "game/automation/framework/AutomationMaster.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/MemoryTracker.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Game
{
namespace
{
namespace RunTexts = Protocol::AutomationRun::SingleTest;
namespace FailureTexts = Protocol::AutomationRun::Assertions;
using ReravUveruv::Component;
using ReravUveruv::IEnumeratorRef;
using ReravUveruv::ViroZizuvadez;
using Verdict = AutomationMaster::TestVerdict;

bool Lists(const std::vector<std::string>& names, const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); }

// [SECTION] The null game hooks
std::vector<std::string>& HookCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
[[maybe_unused]] const bool s_HooksReset = (ScriptRuntime::RegisterResetHook("NullGameHooks", [] { HookCalls().clear(); }), true);

KORVO_COROUTINE IEnumeratorRef NullHook(const char* name)
{
    HookCalls().emplace_back(name);
    co_return;
}

class NullGameHooks final : public IGameHooks
{
public:
    IEnumeratorRef GlobalSetUpClass() override { return NullHook("GlobalSetUpClass"); }
    IEnumeratorRef GlobalSetUpTest() override { return NullHook("GlobalSetUpTest"); }
    IEnumeratorRef GlobalTearDown() override { return NullHook("GlobalTearDown"); }
    IEnumeratorRef GlobalTearDownClass() override { return NullHook("GlobalTearDownClass"); }
    IEnumeratorRef TryDismissErrors() override { return NullHook("TryDismissErrors"); }
    IEnumeratorRef PreTestLaunch() override { return NullHook("PreTestLaunch"); }
    std::string ReportTagLine() override { return std::string(); }
};

// [SECTION] Helpers
bool HasFlag(const AutomationMaster& runner, TestFlag flag)
{
    return std::find(runner.CurrentFlags.begin(), runner.CurrentFlags.end(), flag) != runner.CurrentFlags.end();
}

std::vector<TestFlag> FlagsOf(const Ref<TestRunnerFlag>& attribute) { return attribute ? attribute->Flags : std::vector<TestFlag>(); }

// The test class: by its type name in the framework, else the class that declares the method.
ScriptingClass* TestClassOf(const std::string& className, const ScriptingMethodRecord* method)
{
    if (ScriptingClass* klass = AutomationMaster::FrameworkClass(className))
        return klass;
    return method != nullptr ? method->declaringClass : nullptr;
}

const std::string& TestName() { return AutomationState().CurrentTestContext->TestName; }

// The method's coroutine on the target, or null (an exception of the call is passed on).
IEnumeratorRef InvokeTestMethod(const ScriptingMethodRecord* method, const Ref<Component>& target)
{
    if (method == nullptr || !IsAliveObject(target.Get()))
        return IEnumeratorRef();
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_method_invoke(ScriptingMethod{method, 0}, target.Get(), nullptr, 0, &exception);
    if (exception != nullptr)
        ScriptRuntime::Throw(exception);
    return IEnumeratorRef(dynamic_cast<IEnumerator*>(result));
}

// The routine as a stoppable coroutine of the owner, not started; null when there is nothing to run.
std::shared_ptr<StoppableCoroutine> StoppableOn(const Ref<Component>& owner, const IEnumeratorRef& routine)
{
    Ref<ViroZizuvadez> behaviour = ReravUveruv::As<ViroZizuvadez>(owner.Get());
    if (!routine || !IsAliveObject(behaviour.Get()))
        return nullptr;
    return ViroZizuvadezExtension::StartCoroutineEx(behaviour, routine);
}

// The failure text of a test's routine that threw itself, waited for a coroutine that threw or
// was stopped (the engine then drops the routine; an owner that went is no failure), or started
// one that threw; empty otherwise.
std::string ThrowFailure(const StoppableCoroutine& routine, const Ref<Component>& owner, uint64_t exceptionsBefore)
{
    if (routine.get_raised())
        return FillFormat(FailureTexts::kBodyRaised, {routine.get_raisedMessage()});
    if (routine.get_abandoned() && IsAliveObject(owner.Get()))
        return AutoConsole::ExceptionsReceived() != exceptionsBefore ? FillFormat(FailureTexts::kBodyRaised, {AutoConsole::LastExceptionReceived()})
                                                                     : std::string(FailureTexts::kBodyCutOff);
    if (routine.get_caught())
        return FillFormat(FailureTexts::kBodyRaised, {routine.get_caughtMessage()});
    return std::string();
}

// Ends whatever the test left running: the steps an assertion's stop of its body left under way,
// and any it started without waiting, on its own component, the step services and the page
// objects. They go on while the test ends (its screenshot, its tear-downs), never into the next
// test, where their clicks would act and their assertions be that test's.
void StopLeftOverSteps(const Ref<Component>& instance)
{
    const auto stop = [](const Ref<Component>& component) {
        if (Ref<ViroZizuvadez> behaviour = ReravUveruv::As<ViroZizuvadez>(component.Get()); IsAliveObject(behaviour.Get()))
            behaviour->StopAllCoroutines();
    };
    stop(instance);
    for (const char* name : AutomationNames::kTestStepComponents)
        stop(AutomationMaster::Service(name));
    const Ref<ReravUveruv::GameObject> host = AutomationMaster::get_StaticSelf();
    if (!host)
        return;
    const std::string suffix = AutomationNames::kPageObjectSuffix;
    const Ref<ScriptRuntime::Array<Ref<Component>>> components = host->GetComponents(ReravUveruv::SystemTypeOf<Component>());
    for (size_t i = 0; components && i < components->GetLength(); ++i)
    {
        const Ref<Component> component = (*components)[i];
        const ScriptingClass* klass = IsAliveObject(component.Get()) ? component->GetScriptingClass() : nullptr;
        if (klass != nullptr && klass->name.size() > suffix.size() &&
            klass->name.compare(klass->name.size() - suffix.size(), suffix.size(), suffix) == 0)
            stop(component);
    }
}

// The fixture kinds by their lower-cased names.
enum class FixtureKind
{
    ClassSetUp,
    SetUp,
    ClassTearDown,
    TearDown,
};
const std::map<std::string, FixtureKind>& FixtureKinds()
{
    static const std::map<std::string, FixtureKind> s_Kinds = {{RunTexts::kClassSetUpKind, FixtureKind::ClassSetUp},
                                                               {RunTexts::kSetUpKind, FixtureKind::SetUp},
                                                               {RunTexts::kClassTearDownKind, FixtureKind::ClassTearDown},
                                                               {RunTexts::kTearDownKind, FixtureKind::TearDown}};
    return s_Kinds;
}
}

const std::vector<std::string>& NullGameHookCalls() { return HookCalls(); }

IGameHooks& CurrentGameHooks()
{
    static NullGameHooks s_Null;
    Ref<Component> adapter = AutomationMaster::get_GameMaster();
    if (IGameHooks* hooks = dynamic_cast<IGameHooks*>(adapter.Get()))
        return *hooks;
    return s_Null;
}

// [SECTION] Before the launch: the checks and set-up ahead of the test body
AutomationMaster::TestVerdict AutomationMaster::PrepareTest(const TestEntry& entry, int32_t index, int32_t disposition, const std::string& message)
{
    namespace T = RunTexts;
    AutomationRunState& run = AutomationState();
    const ScriptingMethodRecord* method = entry.second;
    run.TryContinueOnFailure = false;
    Assert::set_IsFailing(false);
    TestContext& test = *run.CurrentTestContext;
    test.TestInitialize(method);
    test.ClassName = SplitTestKey(entry.first).first;
    ScriptingClass* type = TestClassOf(test.ClassName, method);
    const std::string& name = test.TestName;

    const std::vector<TestFlag> classFlags = FlagsOf(GetCustomAttribute<TestRunnerFlag>(type));
    const std::vector<TestFlag> methodFlags = FlagsOf(GetCustomAttribute<TestRunnerFlag>(method));
    const bool nextOfAnotherClass = index >= 0 && size_t(index) + 1 < run.Methods.size() &&
                                    SplitTestKey(run.Methods[size_t(index) + 1].first).first != test.ClassName;
    if (nextOfAnotherClass)
        for (TestFlag flag : classFlags)
            HandleFlags(flag);
    else
    {
        run.OverrideContinueOnFailureAfterTooManyConcurrentFailures = false;
        Assert::set_ConcurrentFailures(0);
    }
    for (TestFlag flag : methodFlags)
        HandleFlags(flag);

    if (Ref<Ignore> ignore = GetCustomAttribute<Ignore>(type); ignore && !IgnoreLiftedFor(test.ClassName))
        return {Verdict::Kind::Ignore, ignore->IgnoredBecauseReason};
    for (const Ref<Automation>& category : GetCustomAttributes<Automation>(method))
        test.Categories->push_back(category->CategoryName);
    if (Ref<Ignore> ignore = GetCustomAttribute<Ignore>(method))
        return {Verdict::Kind::Ignore, ignore->IgnoredBecauseReason};
    CurrentFlags = methodFlags;
    CurrentFlags.insert(CurrentFlags.end(), classFlags.begin(), classFlags.end());
    const bool ignoreFailures = HasFlag(*this, TestFlag::IgnoreDependencyFailures);

    // A dependency that failed skips the dependant: it is recorded skipped, as the validation's
    // phase 2 expects, and its report entry is not-run.
    BatchContext& batch = *run.TestRunContext;
    if (Ref<DependencyWeb> web = GetCustomAttribute<DependencyWeb>(method))
        for (const std::string& dependency : web->Dependencies)
        {
            if (Lists(batch.passes.tests, dependency))
                continue;
            if (Lists(run.RunDependenciesOverride, dependency))
            {
                if (batch.fails.Contains(dependency))
                {
                    const std::string note = FillFormat(T::kDependencyFailedNote, {dependency, name});
                    AutoConsole::PostMessage(note, MessageLevel::Verbose);
                    test.ErrorDetails += note;
                    test.Assertions->push_back(note);
                }
                continue;
            }
            if (batch.fails.Contains(dependency))
            {
                if (!ignoreFailures)
                    return {Verdict::Kind::Skip, FillFormat(T::kDependencyFailed, {dependency, name})};
                continue;
            }
            if (Lists(batch.ignored.tests, dependency))
            {
                if (!ignoreFailures)
                    return {Verdict::Kind::Skip, FillFormat(T::kDependencyIgnored, {dependency, name})};
                continue;
            }
            if (run.DisregardDependencies)
                continue;
            const std::string marker = "|" + name;
            if (std::any_of(run.Deferred.begin(), run.Deferred.end(), [&](const TestEntry& d) { return d.first.find(marker) != std::string::npos; }))
                continue;
            run.Deferred.emplace_back(TestKey(test.ClassName, name), method);
            return {Verdict::Kind::Defer, std::string()};
        }

    Ref<DependencyTest> order = GetCustomAttribute<DependencyTest>(method);
    if (order && order->order >= 2 && run.LastTestContext && !run.LastTestContext->IsSuccess && !ignoreFailures)
        return {Verdict::Kind::Skip, FillFormat(T::kDependencyIgnored, {run.LastTestContext->TestName, name})};

    run.FloatingDependencies = {};
    if (Ref<FloatingDependency> floating = GetCustomAttribute<FloatingDependency>(method))
        for (const std::string& dependency : floating->Dependencies)
        {
            const auto found = std::find_if(run.AllMethodsInFramework.begin(), run.AllMethodsInFramework.end(),
                                            [&](const TestEntry& e) { return e.second != nullptr && e.second->name == dependency; });
            if (found == run.AllMethodsInFramework.end())
                return {Verdict::Kind::Fail, FillFormat(T::kMissingFloating, {name})};
            run.FloatingDependencies.push_back(*found);
        }

    if (disposition == 5)
        return {Verdict::Kind::Ignore, T::kDispositionIgnored};
    if (disposition == 3)
        return {Verdict::Kind::FailAtOnce, message};
    return {Verdict::Kind::Run, std::string()};
}

// [SECTION] The launch
KORVO_COROUTINE IEnumeratorRef AutomationMaster::LaunchSingleTest(TestEntry entry, int32_t index, int32_t disposition, std::string message)
{
    namespace T = RunTexts;
    AutomationRunState& run = AutomationState();
    const std::vector<std::function<void()>> callbacks = run.OnNewTestLaunch;
    for (const std::function<void()>& callback : callbacks)
        if (callback)
            callback();
    if (!IsAliveObject(this))
        co_return;
    CurrentTestIndex = index;
    bool launched = false;
    const Verdict verdict = PrepareTest(entry, index, disposition, message);
    TestContext& test = *run.CurrentTestContext;
    const std::shared_ptr<TestContext> context = run.CurrentTestContext; // kept while the test runs
    const std::string name = test.TestName;
    ScriptingClass* type = TestClassOf(test.ClassName, entry.second);

    switch (verdict.kind)
    {
    case Verdict::Kind::Run:
        break;
    case Verdict::Kind::Ignore:
        test.ErrorDetails = FillFormat(T::kIgnoredFormat, {verdict.text});
        run.TestRunContext->ignored.Add(name);
        AutomationReport::AddToReport(true, 0, true);
        co_yield StartCoroutine(SingleTestLaunchCleanup(name, type, false, index));
        co_return;
    case Verdict::Kind::Fail:
    case Verdict::Kind::Skip:
        Assert::Fail(verdict.text, verdict.kind == Verdict::Kind::Skip ? FailureContext::Skipped : FailureContext::Unspecified);
        AutomationReport::AddToReport(false, 0, true);
        ReportOnTest(std::string(), MessageLevel::Abridged);
        co_yield StartCoroutine(SingleTestLaunchCleanup(name, type, false, index));
        co_return;
    case Verdict::Kind::Defer:
        co_yield StartCoroutine(SingleTestLaunchCleanup(name, type, false, index));
        co_return;
    case Verdict::Kind::FailAtOnce:
        Assert::Fail(verdict.text, FailureContext::Unspecified);
        AutomationReport::AddToReport(false, 0, true);
        co_yield StartCoroutine(SingleTestLaunchCleanup(name, type, false, index));
        co_return;
    }

    // Start.
    Ref<ReravUveruv::GameObject> host = get_StaticSelf();
    if (!host || type == nullptr)
        co_return;
    Ref<ReravUveruv::TypeObject> systemType = ReravUveruv::SystemTypeOfClass(type);
    CurrentTestInstance = host->GetComponent(systemType);
    if (!IsAliveObject(CurrentTestInstance.Get()))
        CurrentTestInstance = host->AddComponent(systemType);
    if (!IsAliveObject(this))
        co_return;
    launched = true;
    ++run.CurrentMethodsHandledCount;
    const int32_t skippedBefore = int32_t(run.TestRunContext->skipped.tests.size());
    co_yield StartCoroutine(CheckForUnexpectedErrorAlerts(type, true));
    // An error popup skipped the test and cleaned it up.
    if (int32_t(run.TestRunContext->skipped.tests.size()) != skippedBefore && Lists(run.TestRunContext->skipped.tests, name))
        co_return;

    // Set-up.
    if (LastClassName != test.ClassName && !BuddyHandler::Shared().BuddySystemHandlingStarted)
    {
        if (!HasFlag(*this, TestFlag::SkipGlobalSetUpClass))
            co_yield StartCoroutine(CurrentGameHooks().GlobalSetUpClass());
        if (!HasFlag(*this, TestFlag::SkipSetUpClass))
            co_yield StartCoroutine(LaunchSupportMethod(type, T::kClassSetUpKind));
    }
    if (!HasFlag(*this, TestFlag::SkipSetUp))
        co_yield StartCoroutine(LaunchSupportMethod(type, T::kSetUpKind));
    if (!HasFlag(*this, TestFlag::SkipGlobalSetUpTest))
        co_yield StartCoroutine(CurrentGameHooks().GlobalSetUpTest());

    // A failed set-up fails this test and every later one of its class.
    if (!test.IsSuccess && Assert::get_failureContext() != FailureContext::TestMethod)
        run.AutoSkips.push_back({{FailureTexts::kClassKind, test.ClassName},
                                 FillFormat(T::kSetUpFailure, {FailureContextName(Assert::get_failureContext()), test.ClassName, name})});
    for (const auto& [key, reason] : run.AutoSkips)
    {
        std::string failure;
        if (key[0] == FailureTexts::kClassKind && key[1] == test.ClassName)
            failure = FillFormat(T::kClassAutoFailure, {test.ClassName, reason});
        else if (key[0] == FailureTexts::kTestKind && key[1] == name)
            failure = FillFormat(T::kTestAutoFailure, {name, reason});
        if (failure.empty())
            continue;
        Assert::Fail(failure, FailureContext::Unspecified);
        AutomationReport::AddToReport(false, 0, true);
        ReportOnTest(std::string(), MessageLevel::Abridged);
        co_yield StartCoroutine(SingleTestLaunchCleanup(name, type, false, index));
        co_return;
    }

    const std::string starting = FillFormat(T::kStarting, {name});
    AutoConsole::PostMessage(starting, MessageLevel::Verbose, ConsoleMessageType::Standard, std::string());
    Ref<MemoryTracker> tracker = ReravUveruv::As<MemoryTracker>(get_MemoryTracker().Get());
    if (IsAliveObject(tracker.Get()))
        co_yield StartCoroutine(tracker->TrackMemory(ScriptRuntime::String(starting.c_str())));

    // The body.
    if (run.ValidationRun)
        ValidationLaunchedMethods.push_back(entry.second);
    Assert::SetRunnerPhase(FailureContext::TestMethod);
    std::string failure;
    run.CurrentTestMethod = nullptr;
    const Ref<Component> instance = CurrentTestInstance;
    const uint64_t exceptionsBefore = AutoConsole::ExceptionsReceived();
    std::shared_ptr<StoppableCoroutine> body;
    try
    {
        CurrentTestEnumerator = Ref<ScriptingObject>(InvokeTestMethod(entry.second, instance).Get());
        // Known before its first step, which may already stop it.
        body = run.CurrentTestMethod = StoppableOn(instance, IEnumeratorRef(dynamic_cast<IEnumerator*>(CurrentTestEnumerator.Get())));
        if (body)
            body->WaitFor();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        failure = FillFormat(FailureTexts::kBodyRaised, {thrown.what()});
    }
    while (body && !body->get_over())
        co_yield nullptr;
    if (body && failure.empty())
        failure = ThrowFailure(*body, instance, exceptionsBefore);
    if (!failure.empty())
        Assert::Fail(failure, FailureContext::TestMethod);
    Assert::SetRunnerPhase(FailureContext::Unspecified);
    if (!IsAliveObject(this))
        co_return;

    const int64_t ticks = ReravUveruv::DateTimeTicks(AutomationUtcNow()) - ReravUveruv::DateTimeTicks(test.StartTime);
    CurrentTestRunTime = double(ticks) / 1e7;
    tracker = ReravUveruv::As<MemoryTracker>(get_MemoryTracker().Get());
    // The text is formatted before the co_yield: GCC cannot keep a braced list's array alive
    // across a suspension.
    if (IsAliveObject(tracker.Get()))
    {
        const std::string ended = FillFormat(T::kEnded, {name});
        co_yield StartCoroutine(tracker->TrackMemory(ScriptRuntime::String(ended.c_str())));
    }

    if (Ref<Tag> tag = GetCustomAttribute<Tag>(entry.second))
        test.Notices->insert(test.Notices->end(), tag->Notifications.begin(), tag->Notifications.end());
    bool screenshotTaken = false;
    if (!test.IsSuccess)
    {
        screenshotTaken = true;
        co_yield StartCoroutine(TakeScreenshot(false, std::string()));
    }

    co_yield StartCoroutine(SingleTestLaunchCleanup(name, type, launched, index));

    if (test.IsSuccess)
    {
        const auto& fails = run.TestRunContext->fails.tests;
        if (std::any_of(fails.begin(), fails.end(), [&](const auto& f) { return SplitTestKey(f.first).first == name; }))
            test.IsSuccess = false;
        else
            run.TestRunContext->passes.Add(name);
    }
    if (!test.IsSuccess && !screenshotTaken)
        co_yield StartCoroutine(TakeScreenshot(false, std::string()));

    AutomationReport::AddToReport(test.IsSuccess, CurrentTestRunTime, Lists(run.TestRunContext->skipped.tests, name));
    ReportOnTest(std::string(), MessageLevel::Abridged);
    co_yield nullptr;
}

// [SECTION] The clean-up
KORVO_COROUTINE IEnumeratorRef AutomationMaster::SingleTestLaunchCleanup(std::string methodName, ScriptingClass* type, bool launched, int32_t index)
{
    namespace T = RunTexts;
    AutomationRunState& run = AutomationState();
    const std::shared_ptr<TestContext> test = run.CurrentTestContext;
    run.EntireKorvoSessionCompletedTests.push_back(methodName);
    bool lastOfClass = true;
    if (index >= 0 && size_t(index) + 1 < run.Methods.size())
        lastOfClass = SplitTestKey(run.Methods[size_t(index) + 1].first).first != test->ClassName;

    if (lastOfClass && launched && !BuddyHandler::Shared().BuddySystemHandlingStarted)
    {
        co_yield StartCoroutine(LaunchSupportMethod(type, T::kTearDownKind));
        co_yield StartCoroutine(LaunchSupportMethod(type, T::kClassTearDownKind));
        if (!HasFlag(*this, TestFlag::SkipGlobalTearDownClass))
            co_yield StartCoroutine(CurrentGameHooks().GlobalTearDownClass());
        Ref<ReravUveruv::GameObject> host = get_StaticSelf();
        if (host && type != nullptr)
            if (Ref<Component> instance = host->GetComponent(ReravUveruv::SystemTypeOfClass(type)))
                ReravUveruv::Object::Destroy(instance);
    }
    else if (launched)
        co_yield StartCoroutine(LaunchSupportMethod(type, T::kTearDownKind));
    if (!HasFlag(*this, TestFlag::SkipGlobalTearDown))
        co_yield StartCoroutine(CurrentGameHooks().GlobalTearDown());
    if (launched)
    {
        LastClassName = test->ClassName;
        run.TestRunContext->get_completedTests().push_back(methodName);
    }
    StopLeftOverSteps(CurrentTestInstance);
    for (const Ref<Component>& temporary : run.TemporaryTestObjects)
        if (IsAliveObject(temporary.Get()))
            ReravUveruv::Object::Destroy(temporary);
    co_yield nullptr;
}

// [SECTION] Fixtures
KORVO_COROUTINE IEnumeratorRef AutomationMaster::LaunchSupportMethod(ScriptingClass* type, std::string kind)
{
    namespace T = RunTexts;
    const auto found = FixtureKinds().find(LowerText(kind));
    if (found == FixtureKinds().end())
        ScriptRuntime::Throw(ReravUveruv::KorvoException::New(ScriptRuntime::String(FillFormat(T::kUnknownKind, {kind}).c_str())).Get());
    const std::string className = type != nullptr ? type->name : std::string();
    std::string line;
    std::vector<const ScriptingMethodRecord*> methods;
    FailureContext phase = FailureContext::Unspecified;
    switch (found->second)
    {
    case FixtureKind::ClassSetUp:
    case FixtureKind::ClassTearDown:
    {
        const bool setUp = found->second == FixtureKind::ClassSetUp;
        line = FillFormat(setUp ? T::kClassSetUpLine : T::kClassTearDownLine, {className});
        methods = setUp ? GetClassSetup(type) : GetClassTearDown(type);
        phase = setUp ? FailureContext::SetUpClass : FailureContext::TearDownClass;
        std::vector<ScriptingClass*>& ran = setUp ? SetUpClassesRun : TearDownClassesRun;
        if (!methods.empty() && std::find(ran.begin(), ran.end(), type) != ran.end())
        {
            const bool again = setUp ? GetCustomAttribute<SetUpClass>(methods.front())->RunAgainForDeferredTests
                                     : GetCustomAttribute<TearDownClass>(methods.front())->RunAgainForDeferredTests;
            if (!again)
                co_return;
        }
        else
            ran.push_back(type);
        break;
    }
    case FixtureKind::SetUp:
        line = FillFormat(T::kSetUpLine, {TestName()});
        methods = GetClassTestSetup(type);
        phase = FailureContext::SetUp;
        break;
    case FixtureKind::TearDown:
        line = FillFormat(T::kTearDownLine, {TestName()});
        methods = GetClassTestTearDown(type);
        phase = FailureContext::TearDown;
        break;
    }
    if (methods.empty() || !IsAliveObject(CurrentTestInstance.Get()))
    {
        co_yield nullptr;
        co_return;
    }
    AutoConsole::PostMessage(line, MessageLevel::Abridged);
    Assert::SetRunnerPhase(phase);
    const Ref<Component> instance = CurrentTestInstance;
    const uint64_t exceptionsBefore = AutoConsole::ExceptionsReceived();
    std::shared_ptr<StoppableCoroutine> fixture = StoppableOn(instance, InvokeTestMethod(methods.front(), instance));
    if (fixture)
        fixture->WaitFor();
    while (fixture && !fixture->get_over())
        co_yield nullptr;
    // A fixture that threw fails the test as a failed assertion of its phase does.
    if (fixture)
        if (const std::string failure = ThrowFailure(*fixture, instance, exceptionsBefore); !failure.empty())
            Assert::Fail(failure, phase);
    Assert::SetRunnerPhase(FailureContext::Unspecified);
}

KORVO_COROUTINE IEnumeratorRef AutomationMaster::RunFloatingDependency(std::string name)
{
    AutomationRunState& run = AutomationState();
    const auto found = std::find_if(run.FloatingDependencies.begin(), run.FloatingDependencies.end(),
                                    [&](const TestEntry& e) { return e.second != nullptr && e.second->name == name; });
    Ref<ReravUveruv::GameObject> host = get_StaticSelf();
    if (found == run.FloatingDependencies.end() || !host)
    {
        Assert::Fail(FillFormat(RunTexts::kMissingFloating, {TestName()}), FailureContext::Unspecified);
        co_return;
    }
    const ScriptingMethodRecord* method = found->second;
    Ref<Component> instance = host->AddComponent(ReravUveruv::SystemTypeOfClass(method->declaringClass));
    if (!IsAliveObject(instance.Get()) || !IsAliveObject(this))
        co_return;
    run.TemporaryTestObjects.push_back(instance);
    if (IEnumeratorRef routine = InvokeTestMethod(method, instance))
        co_yield StartCoroutine(routine);
}

// [SECTION] Error popups and screenshots
KORVO_COROUTINE IEnumeratorRef AutomationMaster::CheckForUnexpectedErrorAlerts(ScriptingClass* type, bool launched)
{
    namespace T = RunTexts;
    AutomationRunState& run = AutomationState();
    if (Ref<Assert> assertions = ReravUveruv::As<Assert>(Service("GameAssert").Get()))
        assertions->AssertNoErrorPopups();
    if (!IsAliveObject(this))
        co_return;
    TestContext& test = *run.CurrentTestContext;
    if (run.ErrorPopupDetected && !run.TryContinueAfterError && type != nullptr)
    {
        test.ErrorDetails += FillFormat(T::kPopupSkip, {run.ErrorPopupMessage});
        AutomationReport::AddToReport(false, 0, true);
        run.TestRunContext->skipped.Add(test.TestName);
        co_yield StartCoroutine(SingleTestLaunchCleanup(test.TestName, type, launched, CurrentTestIndex));
        run.ErrorPopupDetected = false;
        co_return;
    }
    if (run.ErrorPopupDetected && type != nullptr)
    {
        test.ErrorDetails += FillFormat(T::kPopupContinue, {T::kPopupPrefix, run.ErrorPopupMessage});
        const std::string screenshot = FillFormat(T::kPopupScreenshot, {test.TestName}); // before the co_yield, as above
        co_yield StartCoroutine(TakeScreenshot(false, screenshot));
        co_yield StartCoroutine(CurrentGameHooks().TryDismissErrors());
        run.ErrorPopupDetected = false;
        co_return;
    }
    if (run.UnexpectedErrorOccurredDuringCurrentSession)
    {
        if (type != nullptr)
        {
            const std::string text = FillFormat(
                T::kUnexpectedFormat,
                {T::kUnexpectedPrefix, run.ErrorOccurredBeforeTestExecutionCouldBegin ? T::kUnexpectedBefore : T::kUnexpectedDuring, run.ErrorPopupMessage});
            test.ErrorDetails += text;
            test.Assertions->push_back(text);
        }
        else
            run.ErrorOccurredBeforeTestExecutionCouldBegin = true;
    }
}

KORVO_COROUTINE IEnumeratorRef AutomationMaster::TakeScreenshot(bool isInterval, std::string name)
{
    namespace T = RunTexts;
    AutomationRunState& run = AutomationState();
    co_yield StartCoroutine(WaitRealTime(0.25f));
    if (isInterval)
        name = T::kIntervalLabel;
    else if (name.empty())
        name = TestName();
    run.AwaitingScreenshot = true;
    const double fps = MemoryTracker::FramesPerSecond(ReravUveruv::Time::get_deltaTime());
    AutoConsole::PostMessage(FillFormat(T::kScreenshotRequest, {name, DoubleText(fps)}), MessageLevel::Verbose);
    int32_t waits = 0;
    while (run.AwaitingScreenshot && waits < T::kScreenshotPolls)
    {
        co_yield StartCoroutine(WaitRealTime(1.0f));
        ++waits;
    }
    const bool confirmed = !run.AwaitingScreenshot;
    AutoConsole::PostMessage(FillFormat(confirmed ? T::kScreenshotTaken : T::kScreenshotTimedOut, {TestName()}), MessageLevel::Verbose);
    run.AwaitingScreenshot = false;
    co_yield nullptr;
}

void AutomationMaster::ReportOnTest(const std::string& message, MessageLevel level)
{
    namespace T = RunTexts;
    std::string text = message;
    if (text.empty())
    {
        const TestContext& test = *AutomationState().CurrentTestContext;
        const std::string detail = test.IsSuccess || test.Assertions->empty() ? std::string() : FillFormat(T::kReportDetail, {test.Assertions->back()});
        text = FillFormat(T::kReportFormat, {test.TestName, test.IsSuccess ? T::kSuccessWord : T::kFailureWord, detail});
    }
    AutoConsole::PostMessage(text, level);
}
}
