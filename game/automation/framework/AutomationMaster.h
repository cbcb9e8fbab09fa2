#pragma once
// AutomationMaster: the in-game test runner. One component on one persistent host object, made by
// the game's start-up only when the automation is enabled; it owns the run state the rest of the
// framework reads (static, kept in one AutomationContext emptied by the runtime's reset hooks),
// reaches the framework's other components on the host object and watches the server link.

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
class StoppableCoroutine;

enum class LaunchType : int32_t
{
    None = 0,
};

enum class MessageLevel : int32_t
{
    Verbose = 0,
    Abridged = 1,
};

// The automation console's entry, until the console lands: each posted line is kept in order.
class AutoConsole
{
public:
    static void Log(MessageLevel level, const std::string& text);
    static const std::vector<std::pair<MessageLevel, std::string>>& Lines();
};

// The framework's configuration keys in the game configuration and the fixed names.
namespace AutomationNames
{
inline constexpr char kSwitchKey[] = "automation_enabled";
inline constexpr char kEnvironmentKey[] = "environment";
// The environment whose builds carry no debug error marker: never automated.
inline constexpr char kExcludedEnvironment[] = "production";
inline constexpr char kHostObject[] = "AutomationHost";
inline constexpr char kHudObject[] = "AutomationHud";
// The two coroutines the lost-server check stops.
inline constexpr char kMonitorCoroutine[] = "MonitorRun";
inline constexpr char kLaunchCoroutine[] = "LaunchTests";
// Namespace and class name of a framework component, then the module name.
inline constexpr char kTypeNameFormat[] = "{0}.{1}";
inline constexpr char kGameModule[] = "Assembly-CSharp";
// The components Start adds, in order.
inline constexpr std::array<const char*, 10> kComponents = {
    "Arbiter",     "GameMaster", "MemoryTracker",       "BuddyHandler",  "AutomationReport",
    "GameDriver",  "GameAssert", "GameHelperFunctions", "BuddyCommands", "Commands",
};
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

private:
    friend void RegisterAutomationFrameworkClasses(ScriptRuntime::ImageBuilder& image);
    void ResetInstance();
};

// The static run state.
struct AutomationRunState
{
    LaunchType launchType = LaunchType::None;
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
// The run state (read and write).
AutomationRunState& AutomationState();

void RegisterAutomationFrameworkClasses(ScriptRuntime::ImageBuilder& image);
}
