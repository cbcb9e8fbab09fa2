#include "game/automation/framework/AutomationMaster.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/MemoryTracker.h"
#include "game/core/config/Config.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"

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
    std::vector<std::pair<MessageLevel, std::string>> consoleLines;
    Ref<GameObject> self;
    Ref<AutomationMaster> selfComponent;
    Ref<GameObject> hud;
    std::map<std::string, Ref<Component>> services;
    std::function<void()> quit;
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

bool IsAlive(const ReravUveruv::Object* object) { return object != nullptr && ReravUveruv::Object::IsNativeObjectAlive(object); }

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

// [SECTION] The console's entry
void AutoConsole::Log(MessageLevel level, const std::string& text) { Context().consoleLines.emplace_back(level, text); }
const std::vector<std::pair<MessageLevel, std::string>>& AutoConsole::Lines() { return Context().consoleLines; }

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
}

void AutomationMaster::OnReady()
{
    ++Context().readyCalls;
    if (get_Enabled())
        Arbiter::OnReady();
}

void AutomationMaster::Start()
{
    Ref<GameObject> host = get_gameObject();
    for (const char* name : AutomationNames::kComponents)
    {
        if (!IsAlive(host.Get()))
            return; // a component's Awake destroyed the host
        if (ScriptingClass* klass = FrameworkClass(name))
            host->AddComponent(ReravUveruv::SystemTypeOfClass(klass));
    }
}

int32_t AutomationMaster::InitializeCalls() { return Context().initializeCalls; }
int32_t AutomationMaster::OnReadyCalls() { return Context().readyCalls; }
void AutomationMaster::SetQuitHook(std::function<void()> quit) { Context().quit = std::move(quit); }

// [SECTION] Services
ScriptingClass* AutomationMaster::FrameworkClass(const std::string& className)
{
    const std::string typeName = get_PellacorNamespace() + "." + className;
    if (ScriptingClass* klass = ScriptRuntime::FindClassByName((typeName + ", " + AutomationNames::kGameModule).c_str()))
        return klass;
    return ScriptRuntime::FindClassByName(typeName.c_str());
}

const std::string& AutomationMaster::get_PellacorNamespace()
{
    static const std::string s_Namespace = ScriptRuntime::ClassOf<AutomationMaster>()->nameSpace;
    return s_Namespace;
}

Ref<GameObject> AutomationMaster::get_StaticSelf()
{
    AutomationContext& context = Context();
    if (!IsAlive(context.self.Get()))
        context.self = GameObject::Find(String(AutomationNames::kHostObject));
    return IsAlive(context.self.Get()) ? context.self : Ref<GameObject>();
}

Ref<AutomationMaster> AutomationMaster::get_StaticSelfComponent()
{
    AutomationContext& context = Context();
    if (!IsAlive(context.selfComponent.Get()))
    {
        Ref<GameObject> host = get_StaticSelf();
        context.selfComponent = host ? host->GetComponent<AutomationMaster>() : Ref<AutomationMaster>();
    }
    return IsAlive(context.selfComponent.Get()) ? context.selfComponent : Ref<AutomationMaster>();
}

Ref<Component> AutomationMaster::Service(const char* className)
{
    AutomationContext& context = Context();
    Ref<Component>& cached = context.services[className];
    if (!IsAlive(cached.Get()))
    {
        cached = Ref<Component>();
        Ref<GameObject> host = get_StaticSelf();
        ScriptingClass* klass = FrameworkClass(className);
        if (host && klass != nullptr)
            cached = host->GetComponent(ReravUveruv::SystemTypeOfClass(klass));
    }
    return IsAlive(cached.Get()) ? cached : Ref<Component>();
}

Ref<GameObject> AutomationMaster::get_AutoHud()
{
    AutomationContext& context = Context();
    if (!IsAlive(context.hud.Get()))
        context.hud = GameObject::Find(String(AutomationNames::kHudObject));
    return IsAlive(context.hud.Get()) ? context.hud : Ref<GameObject>();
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
    if (!IsAlive(this))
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
    if (IsAlive(this))
        StartCoroutine(String("SendTestResultsReport"));
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef AutomationMaster::SendTestResultsReport()
{
    AutoConsole::Log(MessageLevel::Abridged, LaunchCommand);
    co_yield nullptr;
}

void RegisterAutomationFrameworkClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTestAttributeClasses(image);
    RegisterMemoryTrackerClasses(image);
    image.Class<Assert>(kAutomationNamespace, "Assert");
    image.Enum<LaunchType>(kAutomationNamespace, "LaunchType");
    image.Enum<MessageLevel>(kAutomationNamespace, "MessageLevel");
    image.Class<AutomationMaster>(kAutomationNamespace, "AutomationMaster")
        .Messages()
        .Method<&AutomationMaster::SendTestResultsReport>("SendTestResultsReport")
        .Method<&AutomationMaster::CheckServerHeartbeat>("CheckServerHeartbeat")
        .Method<&AutomationMaster::HandleReportSending>("HandleReportSending");
}
}
