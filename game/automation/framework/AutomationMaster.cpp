#include "game/automation/framework/AutomationMaster.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/MemoryTracker.h"
#include "game/core/config/Config.h"
#include "game/core/startup/GameInit.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Game
{
namespace
{
using ReravUveruv::Component;
using ReravUveruv::GameObject;
using ScriptRuntime::String;

struct AutomationContext
{
    AutomationRunState state;
    Ref<GameObject> self;
    Ref<AutomationMaster> selfComponent;
    Ref<GameObject> hud;
    std::map<std::string, Ref<Component>> services;
    std::map<std::string, ScriptingClass*> classes;
    std::function<void()> quit;
    std::function<void()> phase1Check;
    std::function<void()> phase2Check;
    int32_t initializeCalls = 0;
    int32_t readyCalls = 0;
};
AutomationContext& Context()
{
    static AutomationContext s_Context;
    return s_Context;
}
[[maybe_unused]] const bool s_RunnerReset =
    (ScriptRuntime::RegisterResetHook("AutomationMaster", [] { Context() = AutomationContext(); }), true);


// The game configuration's key as it stands in the table (keys match ignoring case after trimming).
bool ConfigHasKey(const char* key)
{
    const String wanted = TrimText(String(key));
    for (const String& name : Config::GetAllValueNames())
        if (ScriptRuntime::EqualsIgnoringAsciiCase(TrimText(name).Units(), wanted.Units()))
            return true;
    return false;
}

// The automation switch: false, with one warning, when missing or no flag.
bool ReadSwitch()
{
    if (ConfigHasKey(AutomationNames::kSwitchKey))
    {
        try
        {
            return Config::GetBool(String(AutomationNames::kSwitchKey));
        }
        catch (const ScriptRuntime::ThrownScriptException&)
        {
        }
    }
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(AutomationNames::kDisabledSwitchWarning).Get()));
    return false;
}
}

bool IsAliveObject(const ReravUveruv::Object* object) { return object != nullptr && ReravUveruv::Object::IsNativeObjectAlive(object); }

bool IgnoreLiftedFor(const std::string& className)
{
    if (className.empty() || !ConfigHasKey(AutomationNames::kLiftedIgnoreKey))
        return false;
    return TrimText(Config::GetString(String(AutomationNames::kLiftedIgnoreKey))).ToUTF8() == className;
}

// The records are made on first use, so a reset reads no clock.
AutomationRunState& AutomationState()
{
    AutomationRunState& state = Context().state;
    if (!state.TestRunContext)
        state.TestRunContext = std::make_shared<BatchContext>();
    if (!state.CurrentTestContext)
        state.CurrentTestContext = std::make_shared<TestContext>();
    return state;
}

// [SECTION] Start-up
bool AutomationMaster::get_Enabled()
{
    if (!ReadSwitch())
        return false;
    if (!ConfigHasKey(AutomationNames::kEnvironmentKey))
        return true;
    return Config::GetString(String(AutomationNames::kEnvironmentKey)).ToUTF8() != AutomationNames::kExcludedEnvironment;
}

void AutomationMaster::Initialize()
{
    AutomationContext& context = Context();
    ++context.initializeCalls;
    if (!get_Enabled())
        return;
    AutomationRunState& state = AutomationState();
    state.AutomationMasterScriptActivated = AutomationUtcNow();
    state.Busy = false;
    Ref<GameObject> host = GameObject::New(String(AutomationNames::kHostObject));
    context.self = host;
    context.selfComponent = host->AddComponent<AutomationMaster>();
    if (ReravUveruv::Application::get_isPlaying())
        ReravUveruv::Object::DontDestroyOnLoad(host);
    state.TestRunContext = std::make_shared<BatchContext>();
    state.CurrentTestContext = std::make_shared<TestContext>();
    AutoConsole::ListenToEngineLog();
    AutoConsole::GetConsoleMessagesAfterAppPlay();
}

void AutomationMaster::OnReady()
{
    ++Context().readyCalls;
    if (!get_Enabled())
        return;
    if (Ref<Arbiter> arbiter = Arbiter::Instance())
        arbiter->OnReady();
}

void AutomationMaster::RunValidationPhase1()
{
    if (Context().phase1Check)
        return Context().phase1Check();
    ValidateFramework_Phase1();
}
// Phase 2 finishes without yielding: its one step runs here.
void AutomationMaster::RunValidationPhase2()
{
    if (Context().phase2Check)
        return Context().phase2Check();
    Ref<AutomationMaster> runner = get_StaticSelfComponent();
    if (!runner)
        return;
    ReravUveruv::IEnumeratorRef phase = runner->ValidateFramework_Phase2();
    while (phase && phase->MoveNext())
    {
    }
}

void AutomationMaster::Start()
{
    Ref<GameObject> host = get_gameObject();
    for (const char* name : AutomationNames::kComponents)
    {
        if (!IsAliveObject(host.Get()))
            return; // a component's Awake destroyed the host
        if (ScriptingClass* klass = FrameworkClass(name))
            host->AddComponent(ReravUveruv::SystemTypeOfClass(klass));
    }
}

int32_t AutomationMaster::InitializeCalls() { return Context().initializeCalls; }
int32_t AutomationMaster::OnReadyCalls() { return Context().readyCalls; }
void AutomationMaster::SetQuitHook(std::function<void()> quit) { Context().quit = std::move(quit); }
void AutomationMaster::SetFrameworkChecks(std::function<void()> phase1, std::function<void()> phase2)
{
    Context().phase1Check = std::move(phase1);
    Context().phase2Check = std::move(phase2);
}

// [SECTION] Services
// Found classes are kept (a registered class stays); a name not found is looked up again.
ScriptingClass* AutomationMaster::FrameworkClass(const std::string& className)
{
    std::map<std::string, ScriptingClass*>& found = Context().classes;
    if (const auto known = found.find(className); known != found.end())
        return known->second;
    const std::string typeName = get_PellacorNamespace() + "." + className;
    ScriptingClass* klass = ScriptRuntime::FindClassByName((typeName + ", " + AutomationNames::kGameModule).c_str());
    if (klass == nullptr)
        klass = ScriptRuntime::FindClassByName(typeName.c_str());
    if (klass != nullptr)
        found.emplace(className, klass);
    return klass;
}

const std::string& AutomationMaster::get_PellacorNamespace()
{
    static const std::string s_Namespace = ScriptRuntime::ClassOf<AutomationMaster>()->nameSpace;
    return s_Namespace;
}

Ref<GameObject> AutomationMaster::get_StaticSelf()
{
    AutomationContext& context = Context();
    if (!IsAliveObject(context.self.Get()))
        context.self = GameObject::Find(String(AutomationNames::kHostObject));
    return IsAliveObject(context.self.Get()) ? context.self : Ref<GameObject>();
}

Ref<AutomationMaster> AutomationMaster::get_StaticSelfComponent()
{
    AutomationContext& context = Context();
    if (!IsAliveObject(context.selfComponent.Get()))
    {
        Ref<GameObject> host = get_StaticSelf();
        context.selfComponent = host ? host->GetComponent<AutomationMaster>() : Ref<AutomationMaster>();
    }
    return IsAliveObject(context.selfComponent.Get()) ? context.selfComponent : Ref<AutomationMaster>();
}

Ref<Component> AutomationMaster::Service(const char* className)
{
    AutomationContext& context = Context();
    Ref<Component>& cached = context.services[className];
    if (!IsAliveObject(cached.Get()))
    {
        cached = Ref<Component>();
        Ref<GameObject> host = get_StaticSelf();
        ScriptingClass* klass = FrameworkClass(className);
        if (host && klass != nullptr)
            cached = host->GetComponent(ReravUveruv::SystemTypeOfClass(klass));
    }
    return IsAliveObject(cached.Get()) ? cached : Ref<Component>();
}

Ref<GameObject> AutomationMaster::get_AutoHud()
{
    AutomationContext& context = Context();
    if (!IsAliveObject(context.hud.Get()))
        context.hud = GameObject::Find(String(AutomationNames::kHudObject));
    return IsAliveObject(context.hud.Get()) ? context.hud : Ref<GameObject>();
}

bool AutomationMaster::get_Busy()
{
    if (ReravUveruv::Application::get_isEditor() && !ReravUveruv::Application::get_isPlaying())
        return false;
    return AutomationState().Busy;
}
void AutomationMaster::set_Busy(bool value) { AutomationState().Busy = value; }

// [SECTION] Run state
void AutomationMaster::ResetInstance()
{
    CurrentTestRunTime = 0;
    PreviousDeferredCount = 0;
    BuddyTestCount = 0;
    LastClassName.clear();
    LaunchCommand.clear();
    DeferredReversed = false;
}

void AutomationMaster::ResetTestRunner()
{
    AutomationRunState& s = AutomationState();
    const bool validationRun = s.ValidationRun;
    s.AutoSkips = {};
    s.MasterDependencies = {};
    s.MasterlessDependencies = {};
    s.FloatingDependencies = {};
    s.Deferred = {};
    s.Methods = {};
    s.HeartBeatIndex = 0;
    s.TestRunMethodCount = 0;
    s.CurrentMethodsHandledCount = 0;
    s.LaunchTime = 0;
    s.ErrorPopupMessage.clear();
    if (Ref<AutomationMaster> self = get_StaticSelfComponent())
        self->ResetInstance();
    s.ValidationRun = false;
    s.OverrideContinueOnFailureAfterTooManyConcurrentFailures = false;
    s.ErrorOccurredBeforeTestExecutionCouldBegin = false;
    s.UnexpectedErrorOccurredDuringCurrentSession = false;
    s.TryContinueAfterError = false;
    s.ErrorPopupDetected = false;
    s.IsServerListening = false;
    s.AutomationStarted = false;
    s.IgnoreAllBuddyTests = false;
    s.DisregardDependencies = false;
    s.IgnoreMemoryTracking = false;
    s.NoIntervalScreenshots = false;
    s.Busy = false;
    s.Validated_Phase2.reset();
    s.Validated_Phase1.reset();
    if (validationRun)
        s.ValidationRunContext = s.TestRunContext;
    s.TestRunContext = std::make_shared<BatchContext>();
    s.CurrentTestContext = std::make_shared<TestContext>();
}

void AutomationMaster::ErrorDetected(const std::string& message, bool tryContinue)
{
    AutomationRunState& s = AutomationState();
    s.ErrorPopupDetected = true;
    s.TryContinueAfterError = tryContinue;
    s.ErrorPopupMessage = message;
    AutoConsole::Log(MessageLevel::Verbose, AutomationNames::kErrorPopupLine + message);
}

void AutomationMaster::HandleFlags(TestFlag flag)
{
    if (flag == TestFlag::TryContinueOnFailure)
        AutomationState().TryContinueOnFailure = true;
}

// [SECTION] The server link's watch
void AutomationMaster::ServerHeartbeatReceived() { AutomationState().LastServerHeartbeat = AutomationUtcNow(); }

void AutomationMaster::CheckServerHeartbeat()
{
    AutomationContext& context = Context();
    if (!AutomationState().IsServerListening)
        return;
    const int64_t gapTicks = ReravUveruv::DateTimeTicks(AutomationUtcNow()) - ReravUveruv::DateTimeTicks(AutomationState().LastServerHeartbeat);
    constexpr int64_t kLimitTicks = 60LL * 10000000LL;
    if (std::llabs(gapTicks) <= kLimitTicks)
        return;
    StopCoroutine(String(AutomationNames::kMonitorCoroutine));
    if (!IsAliveObject(this))
        return;
    StopCoroutine(String(AutomationNames::kLaunchCoroutine));
    if (context.quit)
        context.quit();
    else
        ReravUveruv::Application::Quit();
}

void AutomationMaster::HandleReportSending()
{
    StopCoroutine(String(AutomationNames::kMonitorCoroutine));
    if (IsAliveObject(this))
        StartCoroutine(String("SendTestResultsReport"));
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef AutomationMaster::SendTestResultsReport()
{
    AutoConsole::Log(MessageLevel::Abridged, LaunchCommand);
    co_yield nullptr;
}

void RegisterAutomationFrameworkClasses(ScriptRuntime::ImageBuilder& image)
{
    GameInit::InstalledAutomationStart() = &AutomationMaster::Initialize;
    RegisterTestAttributeClasses(image);
    RegisterMemoryTrackerClasses(image);
    RegisterAutoConsoleClasses(image);
    RegisterAssertClasses(image);
    RegisterArbiterClasses(image);
    RegisterBuddyHandlerClasses(image);
    RegisterAutomationReportClasses(image);
    image.Enum<LaunchType>(kAutomationNamespace, "LaunchType");
    image.Class<AutomationMaster>(kAutomationNamespace, "AutomationMaster")
        .Messages()
        .Method<&AutomationMaster::SendTestResultsReport>("SendTestResultsReport")
        .Method<&AutomationMaster::CheckServerHeartbeat>("CheckServerHeartbeat")
        .Method<&AutomationMaster::HandleReportSending>("HandleReportSending")
        .Method<&AutomationMaster::LaunchTests>(AutomationNames::kLaunchCoroutine)
        .Method<&AutomationMaster::TestRunnerMonitor>(AutomationNames::kMonitorCoroutine);
}
}
