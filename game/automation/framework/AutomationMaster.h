#pragma once
// AutomationMaster: the in-game test runner. One component on one persistent host object, made by
// the game's start-up only when the automation is enabled; it owns the run state the rest of the
// framework reads (static, kept in one AutomationContext emptied by the runtime's reset hooks),
// reaches the framework's other components on the host object and watches the server link.

#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
using TestEntry = std::pair<std::string, const ScriptingMethodRecord*>;
inline bool SameEntry(const TestEntry& a, const TestEntry& b) { return a.first == b.first && a.second == b.second; }
inline bool Holds(const std::vector<TestEntry>& list, const TestEntry& entry)
{
    for (const TestEntry& e : list)
        if (SameEntry(e, entry))
            return true;
    return false;
}
class StoppableCoroutine;

enum class LaunchType : int32_t
{
    SingleMethod = 0,
    MethodList = 1,
    SingleCategory = 2,
    CategoryList = 3,
    All = 4,
};

// What the runner asks of the game adapter around each test; GameMaster implements it. While the
// adapter component does not, the null hooks stand in: each records its call and ends at once.
class IGameHooks
{
public:
    virtual ~IGameHooks() = default;
    virtual ReravUveruv::IEnumeratorRef GlobalSetUpClass() = 0;
    virtual ReravUveruv::IEnumeratorRef GlobalSetUpTest() = 0;
    virtual ReravUveruv::IEnumeratorRef GlobalTearDown() = 0;
    virtual ReravUveruv::IEnumeratorRef GlobalTearDownClass() = 0;
    virtual ReravUveruv::IEnumeratorRef TryDismissErrors() = 0;
    // Before the first test of a launch.
    virtual ReravUveruv::IEnumeratorRef PreTestLaunch() = 0;
    // The report's tag line the end of a run posts.
    virtual std::string ReportTagLine() = 0;
};
// The null hooks' calls, in order, by hook name.
const std::vector<std::string>& NullGameHookCalls();
// The game adapter when its component implements the hooks, else the null hooks.
IGameHooks& CurrentGameHooks();

// The on-screen display a launch shows its messages on; AutoHud implements it.
class IAutomationDisplay
{
public:
    virtual ~IAutomationDisplay() = default;
    virtual void SetMessage(const std::string& text, int32_t seconds) = 0;
};

// A record for drawing a dependency diagram; nothing in the running system makes one.
struct DependencyNode
{
    DependencyNode() = default;
    explicit DependencyNode(std::string testName) : TestName(std::move(testName)) {}
    void AddDependency(const std::string& a, const std::string& b) { Dependencies.emplace_back(a, b); }

    std::string TestName;
    std::vector<std::pair<std::string, std::string>> Dependencies;
    struct
    {
        float x = 0, y = 0, width = 0, height = 0;
    } rect;
};

// The framework's configuration keys in the game configuration and the fixed names.
namespace AutomationNames
{
inline constexpr char kSwitchKey[] = "automation_enabled";
inline constexpr char kEnvironmentKey[] = "environment";
// A test harness's setting: the name of the one class whose own Ignore a run disregards (its
// methods' Ignore still holds). Absent or empty: every class's Ignore holds.
inline constexpr char kLiftedIgnoreKey[] = "automation_lifted_ignore";
// The environment whose builds carry no debug error marker: never automated.
inline constexpr char kExcludedEnvironment[] = "production";
inline constexpr char kHostObject[] = "AutomationHost";
inline constexpr char kHudObject[] = "AutomationHud";
// The two coroutines the lost-server check stops, started under these names.
inline constexpr char kMonitorCoroutine[] = "TestRunnerMonitor";
inline constexpr char kLaunchCoroutine[] = "LaunchTests";
// Namespace and class name of a framework component, then the module name.
inline constexpr char kTypeNameFormat[] = "{0}.{1}";
inline constexpr char kGameModule[] = "KorvoGame";
// The components Start adds, in order.
inline constexpr std::array<const char*, 10> kComponents = {
    "Arbiter",     "GameMaster", "MemoryTracker",       "BuddyHandler",  "AutomationReport",
    "GameDriver",  "GameAssert", "GameHelperFunctions", "BuddyCommands", "Commands",
};
// The services whose coroutines are tests' steps, and the class-name ending of the page objects,
// whose components on the host run a test's page flows: the runner stops them as a test ends.
inline constexpr std::array<const char*, 3> kTestStepComponents = {"GameDriver", "GameHelperFunctions", "Commands"};
inline constexpr char kPageObjectSuffix[] = "TestObject";
inline constexpr char kErrorPopupLine[] = "Unexpected error popup: ";
inline constexpr char kDisabledSwitchWarning[] = "Automation: the switch is missing or not true or false; automation stays off";
}

class AutomationMaster : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AutomationMaster, ReravUveruv::ViroZizuvadez)
public:
    static bool get_Enabled();
    static void Initialize();
    // After each sign-in: hands over to the server link when enabled.
    static void OnReady();
    void Start();

    // [SECTION] The launch
    // The checks before the run, then the run of the tests the command selects. Started by the
    // server link with the lower-cased launch argument after it set the launch type and Busy.
    ReravUveruv::IEnumeratorRef BeginTestLaunch(std::string command);
    // Prepares the run state and runs LaunchInOrder (started under its name, so that the
    // lost-server check can stop it).
    ReravUveruv::IEnumeratorRef LaunchTests(ScriptRuntime::String command);
    // Selects, orders and runs the tests, then ends the run.
    ReravUveruv::IEnumeratorRef LaunchInOrder(std::string command);
    // Beside the launch: idle stop, heartbeats, interval screenshots and memory samples.
    ReravUveruv::IEnumeratorRef TestRunnerMonitor();
    // The framework checks before a launch and after a validation run; each stores its outcome
    // in Validated_Phase1 or Validated_Phase2.
    static void RunValidationPhase1();
    static void RunValidationPhase2();
    // Stand-ins for the two checks, for tests of the launch itself over catalogues the checks
    // refuse (empty functions: the real checks); the runtime's reset clears them.
    static void SetFrameworkChecks(std::function<void()> phase1, std::function<void()> phase2);

    // [SECTION] Partial runs and dependency checks
    // The run list with every test its tests depend on (class orders, webs, reaction to action,
    // classes without a class order), each once at its first position.
    static std::vector<TestEntry> GatherAllTestsThatNeedToBeRunToSatisfyAllDependenciesForPartialTestRun(const std::vector<TestEntry>& runList);
    // Before the first test of a class: its pending masterless tests move to the index, in their
    // test order.
    ReravUveruv::IEnumeratorRef CheckMasterlessDependencies(TestEntry entry, int32_t index);
    // Reports the deferred tests that can never run as one failed entry.
    ReravUveruv::IEnumeratorRef DetermineSecondaryCircularDependencyCause();

    static void ResetTestRunner();
    static void ErrorDetected(const std::string& message, bool tryContinue);
    static void HandleFlags(TestFlag flag);
    static void ServerHeartbeatReceived();
    void CheckServerHeartbeat();
    void HandleReportSending();
    ReravUveruv::IEnumeratorRef SendTestResultsReport();

    // Identity and services: fetched from the host object, cached while alive; null when missing.
    static Ref<ReravUveruv::GameObject> get_StaticSelf();
    static Ref<AutomationMaster> get_StaticSelfComponent();
    static const std::string& get_PellacorNamespace();
    // A framework class by its type name (namespace and class name in the fixed format), in the
    // game's module first, then in any; null when none is registered.
    static ScriptingClass* FrameworkClass(const std::string& className);
    // The framework component of that class name on the host object, or null.
    static Ref<ReravUveruv::Component> Service(const char* className);
    static Ref<ReravUveruv::Component> get_Arbiter() { return Service("Arbiter"); }
    static Ref<ReravUveruv::Component> get_GameMaster() { return Service("GameMaster"); }
    static Ref<ReravUveruv::Component> get_MemoryTracker() { return Service("MemoryTracker"); }
    static Ref<ReravUveruv::Component> get_BuddyHandler() { return Service("BuddyHandler"); }
    static Ref<ReravUveruv::Component> get_AutomationReport() { return Service("AutomationReport"); }
    static Ref<ReravUveruv::GameObject> get_AutoHud();

    static bool get_Busy();
    static void set_Busy(bool value);

    // [SECTION] Discovery and launch commands
    static std::vector<ScriptingClass*> GetAutomationClasses(bool includeDebugClasses);
    static void SetAllMethodsInFramework();
    // The tests the command asks for under the run's launch type, unordered; raises for a method
    // launch that does not resolve.
    static std::vector<TestEntry> GetAllMethodsToRun(const std::string& command);
    // The request text as the server link hands it over: the argument (trimmed, lower-cased, method
    // markers removed) and its launch type. IndexOutOfRangeException without a blank.
    static std::pair<LaunchType, std::string> ParseLaunchCommand(const std::string& request);
    static std::vector<const ScriptingMethodRecord*> GetClassSetup(const ScriptingClass* type);
    static std::vector<const ScriptingMethodRecord*> GetClassTestSetup(const ScriptingClass* type);
    static std::vector<const ScriptingMethodRecord*> GetClassTestTearDown(const ScriptingClass* type);
    static std::vector<const ScriptingMethodRecord*> GetClassTearDown(const ScriptingClass* type);

    // [SECTION] Ordering
    // The run order by class and test order, the buddy tests taken out (KorvoException when the
    // orders do not account for every test).
    static std::vector<TestEntry> OrderTests(const std::vector<TestEntry>& runList);

    // [SECTION] Self-validation
    // Checks the program's catalogue and sets Validated_Phase1.
    static void ValidateFramework_Phase1();
    // Once per process: compares the validation run with its expectations and sets Validated_Phase2.
    ReravUveruv::IEnumeratorRef ValidateFramework_Phase2();

    // [SECTION] One test
    ReravUveruv::IEnumeratorRef LaunchSingleTest(TestEntry entry, int32_t index, int32_t disposition, std::string message);
    ReravUveruv::IEnumeratorRef SingleTestLaunchCleanup(std::string methodName, ScriptingClass* type, bool launched, int32_t index);
    ReravUveruv::IEnumeratorRef LaunchSupportMethod(ScriptingClass* type, std::string kind);
    ReravUveruv::IEnumeratorRef RunFloatingDependency(std::string name);
    ReravUveruv::IEnumeratorRef CheckForUnexpectedErrorAlerts(ScriptingClass* type, bool launched);
    ReravUveruv::IEnumeratorRef TakeScreenshot(bool isInterval, std::string name);
    static void ReportOnTest(const std::string& message, MessageLevel level);
    // What steps 2 to 13 decide before a test is launched.
    struct TestVerdict
    {
        enum class Kind
        {
            Run,
            Ignore,
            Fail,
            Skip,
            Defer,
            FailAtOnce,
        };
        Kind kind = Kind::Run;
        std::string text;
    };
    TestVerdict PrepareTest(const TestEntry& entry, int32_t index, int32_t disposition, const std::string& message);

    // Calls that reached the entry points, for the start-up's tests.
    static int32_t InitializeCalls();
    static int32_t OnReadyCalls();

    // The application quit of the lost-server check (tests install their own).
    static void SetQuitHook(std::function<void()> quit);

    // Instance state.
    std::vector<TestFlag> CurrentFlags;
    std::vector<ScriptingClass*> SetUpClassesRun;
    std::vector<ScriptingClass*> TearDownClassesRun;
    std::vector<const ScriptingMethodRecord*> ValidationLaunchedMethods;
    Ref<ScriptingObject> CurrentTestEnumerator;
    Ref<ReravUveruv::Component> CurrentTestInstance;
    std::string LastClassName;
    std::string LaunchCommand;
    double CurrentTestRunTime = 0;
    int32_t PreviousDeferredCount = 0;
    bool DeferredReversed = false;
    int32_t BuddyTestCount = 0;
    // The index in Methods of the running test.
    int32_t CurrentTestIndex = 0;

private:
    friend void RegisterAutomationFrameworkClasses(ScriptRuntime::ImageBuilder& image);
    void ResetInstance();
};

// The static run state.
struct AutomationRunState
{
    LaunchType launchType = LaunchType::SingleMethod;
    bool Busy = false;
    bool IsServerListening = false;
    bool NoIntervalScreenshots = false;
    bool IgnoreMemoryTracking = false;
    bool IgnoreAllBuddyTests = false;
    bool DisregardDependencies = false;
    bool ValidationRun = false;
    std::optional<bool> Validated_Phase1;
    std::optional<bool> Validated_Phase2;
    bool AlreadyValidated = false;
    bool AutomationStarted = false;

    std::vector<ScriptingClass*> AllAutomationClasses;
    std::vector<TestEntry> AllMethodsInFramework;
    std::vector<TestEntry> Methods;
    std::vector<TestEntry> Deferred;
    std::vector<TestEntry> FloatingDependencies;
    std::vector<TestEntry> MasterDependencies;
    std::vector<TestEntry> MasterlessDependencies;
    std::vector<std::string> RunDependenciesOverride;
    std::vector<std::pair<std::array<std::string, 2>, std::string>> AutoSkips;
    std::vector<std::string> EntireKorvoSessionCompletedTests;
    std::vector<std::function<void()>> OnNewTestLaunch;
    std::vector<Ref<ReravUveruv::Component>> TemporaryTestObjects;

    std::shared_ptr<BatchContext> TestRunContext;
    // The results of the last validation run, kept past the reset that ends it for phase 2.
    std::shared_ptr<BatchContext> ValidationRunContext;
    std::shared_ptr<TestContext> CurrentTestContext;
    std::shared_ptr<TestContext> LastTestContext;
    // The running test body.
    std::shared_ptr<StoppableCoroutine> CurrentTestMethod;
    int32_t TestRunMethodCount = 0;
    int32_t CurrentMethodsHandledCount = 0;
    int32_t HeartBeatIndex = 0;
    ScriptRuntime::DateTime LastUseTimer{};
    int32_t TestIdleTimeoutSeconds = 30;
    ScriptRuntime::DateTime LastIntervalScreenshot{};
    ScriptRuntime::DateTime LastServerHeartbeat{};
    ScriptRuntime::DateTime AutomationMasterScriptActivated{};
    ScriptRuntime::DateTime GameLaunchCompleted{};
    double LaunchTime = 0;
    bool AwaitingScreenshot = false;

    bool ErrorPopupDetected = false;
    std::string ErrorPopupMessage;
    bool TryContinueAfterError = false;
    bool TryContinueOnFailure = false;
    bool OverrideContinueOnFailureAfterTooManyConcurrentFailures = false;
    bool UnexpectedErrorOccurredDuringCurrentSession = false;
    bool ErrorOccurredBeforeTestExecutionCouldBegin = false;
};
// Not null and not destroyed.
bool IsAliveObject(const ReravUveruv::Object* object);

// The run state (read and write).
AutomationRunState& AutomationState();
// Whether the game configuration's lifted-ignore setting names this class (exactly).
bool IgnoreLiftedFor(const std::string& className);

void RegisterAutomationFrameworkClasses(ScriptRuntime::ImageBuilder& image);
}
