#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdio>

namespace ScriptComponentTests
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
void Record(const std::string& call) { Calls().push_back(call); }

::ViroZizuvadez* NativeOf(ScriptingObject* instance)
{
    return static_cast<::ViroZizuvadez*>(Scripting::GetCachedPtrFromScriptingWrapper(instance));
}

KORVO_COROUTINE IEnumeratorRef CoroutineLife::Main()
{
    Record("Main");
    co_yield nullptr;
    Record("Main resumed");
}

KORVO_COROUTINE IEnumeratorRef CoroutineLife::Start()
{
    Record("Start");
    co_yield nullptr;
    Record("Start resumed");
}

void ThrowingAwake::Awake()
{
    Record("Awake");
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the trap springs");
}

void ThrowingUpdate::Update()
{
    Record("ThrowingUpdate");
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the update breaks");
}

void ThrowingImageEffect::OnRenderImage(Ref<ReravUveruv::RenderTexture>, Ref<ReravUveruv::RenderTexture>)
{
    Record("OnRenderImage");
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the effect breaks");
}

void DestroysInStart::Start()
{
    Record("Start");
    DestroyObjectHighLevel(NativeOf(this));
}

void DestroysInOnDestroy::OnDestroy()
{
    Record("OnDestroy");
    NativeOf(this)->WillDestroyComponent();
}

KORVO_COROUTINE IEnumeratorRef Messages::OnApplicationPause(bool paused)
{
    Record(paused ? "OnApplicationPause true" : "OnApplicationPause false");
    co_yield nullptr;
    Record("OnApplicationPause resumed");
}

void Reactor::React(const char* call)
{
    ::ViroZizuvadez* self = NativeOf(this);
    Korvo::GameObject* go = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    Record(std::string(go != nullptr ? go->GetName() : "") + "." + call);
    if (s_React && self != nullptr)
        s_React(call, *self);
}

KORVO_COROUTINE IEnumeratorRef ByName::Walk(int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
    {
        Record("Walk " + std::to_string(i));
        co_yield nullptr;
    }
}

void ThrowingConstructor::Init()
{
    Record(NativeOf(this) != nullptr ? "constructor: bound" : "constructor: unbound");
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the constructor fails");
}

void Churn::Update()
{
    for (int i = 0; i < kCount; ++i)
        Ref<Garbage> dropped = ScriptRuntime::New<Garbage>();
    liveAtUpdateEnd = int32_t(ScriptRuntime::LiveObjectCount(ScriptRuntime::ClassOf<Garbage>()));
}

namespace
{
void RegisterGameClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "Game";
    image.Class<LifeCycle>(ns, "LifeCycle").Messages();
    image.Class<CoroutineLife>(ns, "CoroutineLife").Messages();
    image.Class<ThrowingAwake>(ns, "ThrowingAwake").Messages();
    image.Class<ThrowingUpdate>(ns, "ThrowingUpdate").Messages();
    image.Class<ThrowingImageEffect>(ns, "ThrowingImageEffect").Messages();
    image.Class<DestroysInStart>(ns, "DestroysInStart").Messages();
    image.Class<DestroysInOnDestroy>(ns, "DestroysInOnDestroy").Messages();
    image.Class<Visibility>(ns, "Visibility").Messages();
    image.Class<Hit>(ns, "Hit");
    image.Class<Unrelated>(ns, "Unrelated");
    image.Class<Messages>(ns, "Messages").Messages();
    image.Class<AllSupported>(ns, "AllSupported").Messages();
    image.Class<ExitAndStay2D>(ns, "ExitAndStay2D").Messages();
    image.Class<ByName>(ns, "ByName")
        .Method<&ByName::TakesFloat>("TakesFloat")
        .Method<&ByName::TakesDouble>("TakesDouble")
        .Method<&ByName::TakesInt>("TakesInt")
        .Method<&ByName::TakesString>("TakesString")
        .Method<&ByName::TakesHit>("TakesHit")
        .Method<&ByName::TakesNothing>("TakesNothing")
        .Method<&ByName::TakesTwo>("TakesTwo")
        .Method<&ByName::Walk>("Walk");
    image.Class<WithGUI>(ns, "WithGUI").Messages();
    image.Class<Ticker>(ns, "Ticker").Messages();
    image.Class<Garbage>(ns, "Garbage");
    image.Class<Churn>(ns, "Churn").Messages();
    image.Class<OrderEarly>(ns, "OrderEarly").Messages();
    image.Class<AudioFilter>(ns, "AudioFilter").Messages();
    image.Class<Settings>(ns, "Settings").Messages();
    image.Class<OrderLate>(ns, "OrderLate").Messages();
    image.Class<Saved>(ns, "Saved")
        .Messages()
        .Field("count", &Saved::count)
        .Field("title", &Saved::title)
        .Field("asset", &Saved::asset);
    image.Class<SavedOld>(ns, "SavedOld").Field("oldCount", &SavedOld::oldCount);
    image.Class<ThrowingConstructor>(ns, "ThrowingConstructor").Messages().Constructor<&ThrowingConstructor::Init>();
    image.Class<AbstractScript>(ns, "AbstractScript");
    image.Class<Reactor>(ns, "Reactor").Messages();
    image.Class<LateReactor>(ns, "LateReactor");
}

class ScriptComponentEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeScriptComponentWorld(); }
};
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new ScriptComponentEnvironment());
}

void (*&ScriptComponentExtraClasses())()
{
    static void (*s_Extra)() = +[] {};
    return s_Extra;
}

void InitializeScriptComponentWorld()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_Transform();
    RegisterClass_RectTransform();
    RegisterClass_TimeManager();
    RegisterClass_Behaviour();
    RegisterClass_DelayedCallManager();
    RegisterClass_TextAsset();
    RegisterClass_ZamoScript();
    RegisterClass_ZamoManager();
    RegisterClass_ViroZizuvadez();
    ScriptComponentExtraClasses()();
    RegisterClassTableStandIns();
    InitializeRegisteredClasses();
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("ComponentGame.dll"))
        ScriptRuntime::RegisterImage("ComponentGame.dll", &RegisterGameClasses);
    Scripting::InstallObjectScriptingHooks();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
}

void ScriptComponentTest::SetUp()
{
    ResetDeviceSettingsForTests();
    Calls().clear();
    loop = new HeadlessFrameLoop();
}

void ScriptComponentTest::TearDown()
{
    Reactor::s_React = nullptr;
    // A test may have destroyed some already.
    for (int id : objectIDs)
        if (Object* go = Object::IDToPointer(id))
            DestroyObjectHighLevel(go);
    objectIDs.clear();
    delete loop;
    loop = nullptr;
    EXPECT_EQ(0u, GetRegisteredScriptCacheCount()) << "a method cache outlived its holders";
    EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive";
}

Korvo::GameObject* ScriptComponentTest::MakeGameObject(const char* name, bool active)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    go->AddComponentInternal(ProduceObject<Transform>());
    if (active)
        go->Activate();
    objectIDs.push_back(go->GetInstanceID());
    return go;
}

::ViroZizuvadez* ScriptComponentTest::AddScript(Korvo::GameObject& go, ScriptingClass* klass, bool enabled)
{
    if (enabled)
    {
        std::string error;
        auto* added = static_cast<::ViroZizuvadez*>(AddComponent(go, kScriptBehaviourClassID, klass, &error));
        EXPECT_TRUE(added != nullptr || !error.empty()) << error;
        return added;
    }
    auto* behaviour = ProduceObject<::ViroZizuvadez>();
    behaviour->SetEnabled(false);
    go.AddComponentInternal(behaviour);
    behaviour->SetClass(klass);
    behaviour->AwakeFromLoad(AwakeFromLoadMode(4));
    return behaviour;
}
}
