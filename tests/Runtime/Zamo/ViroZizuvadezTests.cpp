// The script component on the real player loop: life-cycle order, enabling and activation,
// failures inside script calls, engine messages, calls by name and the render and GUI hooks.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ReentrancyCases.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace ScriptComponentTests;
using Strings = std::vector<std::string>;

namespace
{
bool Logged(const ConsoleCapture& console, const std::string& text) { return console.Contains(text); }
}

// [SECTION] Life-cycle order

TEST_F(ScriptComponentTest, AwakeOnEnableStartThenFixedUpdateUpdateLateUpdateEachFrame)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    ASSERT_NE(nullptr, AddScript<LifeCycle>(*go));
    EXPECT_EQ((Strings{"Awake", "OnEnable"}), Calls());
    loop->Frames(3);
    Strings expected{"Awake", "OnEnable", "Start"};
    for (int frame = 0; frame < 3; ++frame)
        expected.insert(expected.end(), {"FixedUpdate", "Update", "LateUpdate"});
    EXPECT_EQ(expected, Calls());
}

// Objects a frame drops are freed at its end, so a script that churns keeps a flat live count.
TEST_F(ScriptComponentTest, ObjectsDroppedDuringAFrameAreFreedAtItsEnd)
{
    Korvo::GameObject* go = MakeGameObject("Churner");
    ::ViroZizuvadez* component = AddScript<Churn>(*go);
    ASSERT_NE(nullptr, component);
    auto* churn = static_cast<Churn*>(component->GetInstance());
    const ScriptingClass* garbage = ScriptRuntime::ClassOf<Garbage>();
    for (int frame = 0; frame < 100; ++frame)
    {
        loop->Frame();
        ASSERT_EQ(Churn::kCount, churn->liveAtUpdateEnd) << "frame " << frame << ": freed before the frame's end";
        ASSERT_EQ(0, ScriptRuntime::LiveObjectCount(garbage)) << "frame " << frame;
    }
}

TEST_F(ScriptComponentTest, MainRunsBeforeStartBothAsCoroutinesBeforeTheFirstUpdate)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<CoroutineLife>(*go);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_TRUE(Calls().empty());
    loop->Frame();
    EXPECT_EQ((Strings{"Main", "Start", "Update"}), Calls());
    EXPECT_EQ(2u, behaviour->GetActiveCoroutineCount());
    loop->Frame();
    EXPECT_EQ((Strings{"Main", "Start", "Update", "Update", "Main resumed", "Start resumed"}), Calls());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
}

// The start call is due at once (delay -10) and runs in whichever of the early-frame (4), fixed
// (1) and after-update (2) passes comes first; the end-of-frame pass (32) does not run it.
TEST_F(ScriptComponentTest, DelayedStartCallRunsInTheBeginningFixedAndFramePasses)
{
    struct Case
    {
        int mask;
        bool runs;
    };
    for (const Case& c : {Case{4, true}, Case{1, true}, Case{2, true}, Case{32, false}})
    {
        Calls().clear();
        Korvo::GameObject* go = MakeGameObject("Hero");
        ::ViroZizuvadez* behaviour = AddScript<LifeCycle>(*go);
        ASSERT_TRUE(loop->delayedCalls->HasDelayedCall(PPtr<Object>(behaviour), &::ViroZizuvadez::DelayedStartCall, nullptr, nullptr));
        loop->delayedCalls->Update(c.mask);
        EXPECT_EQ(c.runs, behaviour->DidStart()) << "pass " << c.mask;
        EXPECT_EQ(!c.runs, loop->delayedCalls->HasDelayedCall(PPtr<Object>(behaviour), &::ViroZizuvadez::DelayedStartCall,
                                                               nullptr, nullptr));
        DestroyObjectHighLevel(go);
    }
}

TEST_F(ScriptComponentTest, AddedDisabledGetsAwakeOnlyThenOnEnableAndStartWhenEnabled)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<LifeCycle>(*go, false);
    loop->Frame();
    EXPECT_EQ((Strings{"Awake"}), Calls());
    behaviour->SetEnabled(true);
    EXPECT_EQ((Strings{"Awake", "OnEnable"}), Calls());
    loop->Frame();
    EXPECT_EQ((Strings{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}), Calls());
    behaviour->SetEnabled(false);
    loop->Frame();
    EXPECT_EQ("OnDisable", Calls().back());
}

TEST_F(ScriptComponentTest, InactiveObjectCallsNothingUntilItActivates)
{
    Korvo::GameObject* go = MakeGameObject("Hero", false);
    AddScript<LifeCycle>(*go);
    AddScript<LifeCycle>(*MakeGameObject("Disabled on inactive", false), false);
    loop->Frame();
    EXPECT_TRUE(Calls().empty());
    go->Activate();
    EXPECT_EQ((Strings{"Awake", "OnEnable"}), Calls());
    loop->Frame();
    EXPECT_EQ((Strings{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}), Calls());
}

TEST_F(ScriptComponentTest, AwakeThatThrowsIsLoggedLeavesTheComponentDisabledAndSkipsOnEnable)
{
    ConsoleCapture console;
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<ThrowingAwake>(*go);
    ASSERT_NE(nullptr, behaviour);
    loop->Frame();
    EXPECT_EQ((Strings{"Awake"}), Calls());
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_TRUE(Logged(console, "the trap springs")) << console.Text();
}

// Every frame's exception is logged, and the scripts after the thrower still update.
TEST_F(ScriptComponentTest, UpdateThatThrowsIsLoggedEachFrameAndTheNextScriptsStillUpdate)
{
    ConsoleCapture console;
    ASSERT_NE(nullptr, AddScript<ThrowingUpdate>(*MakeGameObject("Breaks")));
    ASSERT_NE(nullptr, AddScript<LifeCycle>(*MakeGameObject("Hero")));
    loop->Frames(2);
    const Strings updates = {"ThrowingUpdate", "Update", "ThrowingUpdate", "Update"};
    Strings seen;
    for (const std::string& call : Calls())
        if (call == "ThrowingUpdate" || call == "Update")
            seen.push_back(call);
    EXPECT_EQ(updates, seen);
    size_t logged = 0;
    for (const std::string& line : console.Lines())
        logged += line.find("the update breaks") != std::string::npos;
    EXPECT_EQ(2u, logged) << console.Text();
}

// The update pass calls a started script's Update at its own boundary: an Update that ends its own
// component (or its object) and then throws is logged once, nothing of the component is read after
// the call, and the scripts after it still update.
TEST_F(ScriptComponentTest, AnUpdateThatEndsItsComponentAndThrowsIsLoggedAndTheNextScriptsUpdate)
{
    for (reentrancy::Action action : {reentrancy::Action::DestroyComponent, reentrancy::Action::DestroyGameObject,
                                      reentrancy::Action::DisableComponent})
    {
        SCOPED_TRACE(reentrancy::ActionName(action));
        ConsoleCapture console;
        Korvo::GameObject* go = MakeGameObject("Doomed");
        Korvo::GameObject* hero = MakeGameObject("Hero");
        const int goID = go->GetInstanceID();
        ::ViroZizuvadez* doomed = AddScript<Reactor>(*go);
        ASSERT_NE(nullptr, doomed);
        ASSERT_NE(nullptr, AddScript<LifeCycle>(*hero));
        loop->Frame(); // both started: the next pass is the steady one
        Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
            if (call != "Update")
                return;
            reentrancy::Perform(action, self, nullptr);
            throw std::runtime_error("ended and broken");
        };
        Calls().clear();
        loop->Frame();
        Reactor::s_React = nullptr;
        EXPECT_EQ(1, std::count(Calls().begin(), Calls().end(), "Doomed.Update"));
        EXPECT_EQ(1, std::count(Calls().begin(), Calls().end(), "Update")) << "the next script still updates";
        size_t logged = 0;
        for (const std::string& line : console.Lines())
            logged += line.find("ended and broken") != std::string::npos;
        EXPECT_EQ(1u, logged) << console.Text();
        if (Object* survivor = Object::IDToPointer(goID))
            DestroyObjectHighLevel(survivor);
        DestroyObjectHighLevel(hero);
    }
}

TEST_F(ScriptComponentTest, AnImageEffectThatThrowsIsLoggedAndReturnsToTheChain)
{
    ConsoleCapture console;
    Korvo::GameObject* go = MakeGameObject("Effect");
    ::ViroZizuvadez* behaviour = AddScript<ThrowingImageEffect>(*go);
    ASSERT_NE(nullptr, behaviour);
    loop->Frame();
    ::ViroZizuvadez::RenderImageFilter(behaviour, nullptr, nullptr);
    EXPECT_EQ((Strings{"OnRenderImage"}), Calls());
    EXPECT_TRUE(Logged(console, "the effect breaks")) << console.Text();
    EXPECT_TRUE(behaviour->GetEnabled()) << "the effect stays for the next frame";
}

TEST_F(ScriptComponentTest, StartThatDestroysItsComponentGetsNoUpdate)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    const int id = AddScript<DestroysInStart>(*go)->GetInstanceID();
    loop->Frames(2);
    EXPECT_EQ((Strings{"Start"}), Calls());
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

TEST_F(ScriptComponentTest, DestroyingTheGameObjectCallsOnDisableThenOnDestroy)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    AddScript<LifeCycle>(*go);
    loop->Frame();
    Calls().clear();
    DestroyObjectHighLevel(go);
    EXPECT_EQ((Strings{"OnDisable", "OnDestroy"}), Calls());
}

TEST_F(ScriptComponentTest, SecondDestroyDuringOnDestroyIsRefused)
{
    ConsoleCapture console;
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<DestroysInOnDestroy>(*go);
    EXPECT_FALSE(behaviour->IsBeingDestroyed());
    DestroyObjectHighLevel(behaviour);
    EXPECT_EQ((Strings{"OnDestroy"}), Calls());
    EXPECT_TRUE(Logged(console, "DestroyImmediate should not be called on the same game object when destroying a ViroZizuvadez"))
        << console.Text();
}

TEST_F(ScriptComponentTest, ChildsOnDestroyThatDestroysItsFatherAtOnceEndsBothAndTellsEveryComponent)
{
    Korvo::GameObject* father = MakeGameObject("Father");
    Korvo::GameObject* child = MakeGameObject("Child");
    child->QueryComponent<Transform>()->SetParent(father->QueryComponent<Transform>());
    AddScript<Reactor>(*father);
    AddScript<Reactor>(*child);
    AddScript<Reactor>(*child);
    const int fatherID = father->GetInstanceID(), childID = child->GetInstanceID();
    bool done = false;
    Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
        if (call == "OnDestroy" && self.GetGameObjectPtr() == child && !std::exchange(done, true))
            DestroyObjectHighLevel(father);
    };
    Calls().clear();
    DestroyObjectHighLevel(child);
    EXPECT_EQ(nullptr, Object::IDToPointer(childID));
    EXPECT_EQ(nullptr, Object::IDToPointer(fatherID));
    EXPECT_EQ((Strings{"Child.OnDisable", "Child.OnDisable", "Child.OnDestroy", "Father.OnDisable", "Father.OnDestroy",
                       "Child.OnDestroy"}),
              Calls());
}

// A second singleton ends itself in its Awake: whoever added or cloned it gets null.
TEST_F(ScriptComponentTest, AddComponentWhoseAwakeDestroysItGivesNull)
{
    for (reentrancy::Action action : {reentrancy::Action::DestroyComponent, reentrancy::Action::DestroyGameObject})
    {
        SCOPED_TRACE(reentrancy::ActionName(action));
        Korvo::GameObject* go = MakeGameObject("Duplicate");
        const int id = go->GetInstanceID();
        Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
            if (call == "Awake")
                reentrancy::Perform(action, self, nullptr);
        };
        std::string error;
        EXPECT_EQ(nullptr, AddComponent(*go, kScriptBehaviourClassID, ScriptRuntime::ClassOf<Reactor>(), &error));
        EXPECT_EQ("", error);
        EXPECT_EQ(action == reentrancy::Action::DestroyComponent, Object::IDToPointer(id) != nullptr);
    }
}

TEST_F(ScriptComponentTest, CloneWhoseAwakeDestroysItGivesNull)
{
    using reentrancy::Action;
    const struct
    {
        bool cloneGameObject;
        Action action;
        bool cloneSurvives;
    } kCases[] = {
        {false, Action::DestroyComponent, false},
        {false, Action::DestroyGameObject, false},
        {true, Action::DestroyGameObject, false},
        {true, Action::DestroyComponent, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.cloneGameObject ? "game object: " : "component: ") + reentrancy::ActionName(c.action));
        Korvo::GameObject* original = MakeGameObject("Original");
        ::ViroZizuvadez* behaviour = AddScript<Reactor>(*original);
        Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
            if (call == "Awake" && std::string(self.GetName()) == "Original(Clone)")
                reentrancy::Perform(c.action, self, nullptr);
        };
        Object* clone = CloneObject(c.cloneGameObject ? static_cast<Object&>(*original) : *behaviour);
        EXPECT_EQ(c.cloneSurvives, clone != nullptr);
        if (clone != nullptr)
            objectIDs.push_back(clone->GetInstanceID());
        Reactor::s_React = nullptr;
    }
}

TEST_F(ScriptComponentTest, ActivationAwakensScriptsByExecutionOrderThenHighestInstanceIDFirst)
{
    ZamoScript* early = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Reactor>());
    ZamoScript* late = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LateReactor>());
    late->SetExecutionOrder(5);
    Korvo::GameObject* go = MakeGameObject("Sleeper", false);
    // Component order differs from the awake order.
    const std::vector<int> added = {AddScript<LateReactor>(*go)->GetInstanceID(), AddScript<Reactor>(*go)->GetInstanceID(),
                                    AddScript<Reactor>(*go)->GetInstanceID()};
    std::vector<int> awakened;
    Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
        if (call == "Awake")
            awakened.push_back(self.GetInstanceID());
    };
    go->Activate();
    std::vector<int> expected = {added[1], added[2]};
    std::sort(expected.begin(), expected.end(), std::greater<int>());
    expected.push_back(added[0]);
    EXPECT_EQ(expected, awakened);
    DestroyObjectHighLevel(go);
    DestroySingleObject(early);
    DestroySingleObject(late);
}

TEST_F(ScriptComponentTest, DeactivationStopsCoroutinesAndDisables)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<CoroutineLife>(*go);
    loop->Frame();
    ASSERT_EQ(2u, behaviour->GetActiveCoroutineCount());
    go->Deactivate(kNormalDeactivate);
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    loop->Frames(2);
    EXPECT_EQ((Strings{"Main", "Start", "Update"}), Calls());
}

// The update pass skips a behaviour whose game object went inactive earlier in the pass, and one
// updated while its game object's components are still being deactivated (an OnDisable before it).
TEST_F(ScriptComponentTest, UpdateSkipsBehavioursOfAGameObjectGoingInactive)
{
    Korvo::GameObject* first = MakeGameObject("First");
    Korvo::GameObject* second = MakeGameObject("Second");
    AddScript<Reactor>(*first);
    ::ViroZizuvadez* early = AddScript<Reactor>(*second);
    ::ViroZizuvadez* late = AddScript<Reactor>(*second);
    loop->Frame();
    Calls().clear();
    Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
        if (call == "Update" && self.GetGameObjectPtr() == first)
            second->Deactivate(kNormalDeactivate);
        if (call == "OnDisable" && &self == early)
            late->Update();
    };
    loop->Frame();
    Reactor::s_React = nullptr;
    EXPECT_EQ((Strings{"First.Update", "Second.OnDisable", "Second.OnDisable"}), Calls());
    DestroyObjectHighLevel(first);
    DestroyObjectHighLevel(second);
}

TEST_F(ScriptComponentTest, UpdatesFollowTheScriptAssetsExecutionOrder)
{
    ZamoScript* late = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<OrderLate>());
    ZamoScript* early = CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<OrderEarly>());
    late->SetExecutionOrder(10);
    early->SetExecutionOrder(-10);
    ::ViroZizuvadez* first = AddScript<OrderLate>(*MakeGameObject("Late"));
    ::ViroZizuvadez* second = AddScript<OrderEarly>(*MakeGameObject("Early"));
    EXPECT_EQ(10, first->GetExecutionOrder());
    EXPECT_EQ(-10, second->GetExecutionOrder());
    loop->Frame();
    EXPECT_EQ((Strings{"OrderEarly.Update", "OrderLate.Update"}), Calls());
    DestroyObjectHighLevel(first->GetGameObjectPtr());
    DestroyObjectHighLevel(second->GetGameObjectPtr());
    DestroySingleObject(late);
    DestroySingleObject(early);
}

TEST_F(ScriptComponentTest, ScriptableObjectGetsAwakeAndOnEnableWhenCreatedAndOnDisableBeforeUnload)
{
    auto* asset = ProduceObject<::ViroZizuvadez>();
    asset->SetName("Tuning");
    asset->SetClass(ScriptRuntime::ClassOf<Settings>());
    asset->AwakeFromLoad(AwakeFromLoadMode(4));
    EXPECT_TRUE(asset->IsScriptableObject());
    EXPECT_STREQ("Tuning", asset->GetName());
    EXPECT_EQ((Strings{"Awake", "OnEnable"}), Calls());
    EXPECT_TRUE(asset->WillUnloadScriptableObject());
    asset->WillDestroyComponent();
    EXPECT_EQ((Strings{"Awake", "OnEnable", "OnDisable", "OnDisable", "OnDestroy"}), Calls());
    DestroySingleObject(asset);
}

// [SECTION] Messages

TEST_F(ScriptComponentTest, DisabledComponentGetsOnBecameVisibleButNotOnWillRenderObject)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    AddScript<Visibility>(*go, false);
    MessageData none;
    go->SendMessageAny(kBecameVisible, none);
    go->SendMessageAny(kOnWillRenderObject, none);
    EXPECT_EQ((Strings{"OnBecameVisible"}), Calls());
}

TEST_F(ScriptComponentTest, MessageArgumentsArriveByTheirParameterCode)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    AddScript<Messages>(*go);
    MessageData level = MessageData::Int(3);
    go->SendMessageAny(kSceneWasLoaded, level);
    MessageData force;
    force.type = kMessageParameterFloat;
    const float value = 250.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    force.data = intptr_t(bits);
    go->SendMessageAny(kJointBreak, force);
    Ref<Hit> hit = ScriptRuntime::New<Hit>();
    MessageData managed;
    managed.type = kMessageParameterScriptObject;
    managed.scriptingObjectData = hit.Get();
    go->SendMessageAny(kControllerColliderHit, managed);
    EXPECT_EQ((Strings{"OnLevelWasLoaded 3", "OnJointBreak 250", "OnControllerColliderHit"}), Calls());
}

TEST_F(ScriptComponentTest, MessageToEveryoneStopsAtAGameObjectItsHandlerDestroyed)
{
    Korvo::GameObject* pickup = MakeGameObject("Pickup");
    AddScript<Reactor>(*pickup);
    AddScript<Reactor>(*pickup);
    Korvo::GameObject* bystander = MakeGameObject("Bystander");
    AddScript<Reactor>(*bystander);
    AddScript<Reactor>(*bystander);
    Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
        if (call == "OnLevelWasLoaded" && self.GetGameObjectPtr() == pickup)
            DestroyObjectHighLevel(pickup);
    };
    Calls().clear();
    SendMessageToEveryone(kSceneWasLoaded, MessageData::Int(1));
    EXPECT_EQ(1, std::count(Calls().begin(), Calls().end(), "Pickup.OnLevelWasLoaded"));
    EXPECT_EQ(2, std::count(Calls().begin(), Calls().end(), "Bystander.OnLevelWasLoaded"));
}

TEST_F(ScriptComponentTest, BroadcastDownAHierarchyEndsWhereItsReceiverDestroyedTheTop)
{
    Korvo::GameObject* top = MakeGameObject("Top");
    Korvo::GameObject* first = MakeGameObject("First");
    Korvo::GameObject* second = MakeGameObject("Second");
    for (Korvo::GameObject* child : {first, second})
    {
        child->QueryComponent<Transform>()->SetParent(top->QueryComponent<Transform>());
        AddScript<Reactor>(*child);
    }
    const int topID = top->GetInstanceID();
    Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
        if (call == "OnLevelWasLoaded" && self.GetGameObjectPtr() == first)
            DestroyObjectHighLevel(top);
    };
    Calls().clear();
    MessageData level = MessageData::Int(2);
    top->QueryComponent<Transform>()->BroadcastMessageAny(kSceneWasLoaded, level);
    EXPECT_EQ(nullptr, Object::IDToPointer(topID));
    EXPECT_EQ(1, std::count(Calls().begin(), Calls().end(), "First.OnLevelWasLoaded"));
    EXPECT_EQ(0, std::count(Calls().begin(), Calls().end(), "Second.OnLevelWasLoaded"));
}

TEST_F(ScriptComponentTest, ManagedArgumentOfTheWrongClassIsRefusedWithItsMessage)
{
    ConsoleCapture console;
    Korvo::GameObject* go = MakeGameObject("Hero");
    AddScript<Messages>(*go);
    Ref<Unrelated> wrong = ScriptRuntime::New<Unrelated>();
    MessageData managed;
    managed.type = kMessageParameterScriptObject;
    managed.scriptingObjectData = wrong.Get();
    go->SendMessageAny(kControllerColliderHit, managed);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Logged(console, "OnControllerColliderHit couldn't be called because the expected parameter Hit doesn't match Unrelated."))
        << console.Text();
}

TEST_F(ScriptComponentTest, HandlerReturningAnEnumeratorBecomesACoroutine)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    ::ViroZizuvadez* behaviour = AddScript<Messages>(*go);
    MessageData paused;
    paused.type = kMessageParameterBool;
    paused.data = 1;
    go->SendMessageAny(kPlayerPause, paused);
    EXPECT_EQ((Strings{"OnApplicationPause true"}), Calls());
    EXPECT_EQ(1u, behaviour->GetActiveCoroutineCount());
    loop->Frames(2);
    EXPECT_EQ((Strings{"OnApplicationPause true", "OnApplicationPause resumed"}), Calls());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
}

TEST_F(ScriptComponentTest, SupportedMessagesGiveTheBitsOfTheHandlers)
{
    Korvo::GameObject* go = MakeGameObject("Hero");
    EXPECT_EQ(1 | 2 | 16 | 64 | 128 | 256 | 512, AddScript<AllSupported>(*go)->CalculateSupportedMessages());
    EXPECT_EQ(2 | 256, AddScript<ExitAndStay2D>(*MakeGameObject("Other"))->CalculateSupportedMessages());
    EXPECT_EQ(0, AddScript<LifeCycle>(*MakeGameObject("Plain"))->CalculateSupportedMessages());
    EXPECT_EQ(1 | 2 | 16 | 64 | 128 | 256 | 512, go->GetSupportedMessagesRecalculate());
}

// [SECTION] Calls by name

class CallByNameTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        behaviour = AddScript<ByName>(*MakeGameObject("Caller"));
    }
    void Call(const char* name, ScriptingObject* argument)
    {
        behaviour->InvokeMethodOrCoroutineChecked(behaviour->FindMethod(name), argument);
    }
    template <class T>
    ScriptingObject* Box(T value)
    {
        return scripting_value_box(ScriptRuntime::ClassOf<T>(), &value);
    }
    ::ViroZizuvadez* behaviour = nullptr;
};

TEST_F(CallByNameTest, PrimitiveArgumentsConvertByTheParameterType)
{
    Call("TakesFloat", Box<int32_t>(7));
    Call("TakesFloat", Box<double>(2.5));
    Call("TakesDouble", Box<float>(1.5f));
    Call("TakesInt", Box<float>(-3.75f)); // toward zero
    Call("TakesInt", Box<int32_t>(42));
    Call("TakesString", ScriptRuntime::String("hello").Get());
    Call("TakesHit", ScriptRuntime::New<Hit>().Get());
    EXPECT_EQ((Strings{"TakesFloat 7.000000", "TakesFloat 2.500000", "TakesDouble 1.500000", "TakesInt -3", "TakesInt 42",
                       "TakesString hello", "TakesHit"}),
              Calls());
}

TEST_F(CallByNameTest, ArgumentWithoutConversionGoesThroughInvokeMemberAndIsRefusedThere)
{
    ConsoleCapture console;
    ScriptingException* exception = nullptr;
    behaviour->InvokeMethodOrCoroutineChecked(behaviour->FindMethod("TakesFloat"), ScriptRuntime::String("7").Get(), &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("MissingMethodException", std::string(scripting_class_get_name(scripting_object_get_class(exception))));
    Call("TakesHit", ScriptRuntime::New<Unrelated>().Get());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Logged(console, "Method 'Game.ByName.TakesHit' not found.")) << console.Text();
}

TEST_F(CallByNameTest, ArgumentToAParameterlessMethodIsDropped)
{
    Call("TakesNothing", Box<int32_t>(5));
    EXPECT_EQ((Strings{"TakesNothing"}), Calls());
}

TEST_F(CallByNameTest, NullForAOneParameterMethodLogsAndCallsNothing)
{
    ConsoleCapture console;
    Call("TakesInt", nullptr);
    Call("TakesTwo", Box<int32_t>(1));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Logged(console, "Failed to call function TakesInt of class ByName\n"
                                "Calling function TakesInt with no parameters but the function requires 1."))
        << console.Text();
    EXPECT_TRUE(Logged(console, "Failed to call function TakesTwo of class ByName\n"
                                "Calling function TakesTwo with 1 parameter but the function requires 2."))
        << console.Text();
}

TEST_F(CallByNameTest, EnumeratorResultStartsACoroutine)
{
    EXPECT_NE(nullptr, behaviour->InvokeMethodOrCoroutineChecked(behaviour->FindMethod("Walk"), Box<int32_t>(2)));
    EXPECT_EQ(1u, behaviour->GetActiveCoroutineCount());
    loop->Frames(3);
    EXPECT_EQ((Strings{"Walk 0", "Walk 1"}), Calls());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
}

// [SECTION] Render and GUI hooks

TEST_F(ScriptComponentTest, OnGUIWithoutTheGUIModuleIsReportedAndRenderObjectListed)
{
    ConsoleCapture console;
    ::ViroZizuvadez* behaviour = AddScript<WithGUI>(*MakeGameObject("Hud"));
    EXPECT_TRUE(console.Contains("OnGUI function detected on ViroZizuvadez, but not called, because IMGUI module is stripped.\n"))
        << console.Text();
    EXPECT_FALSE(behaviour->DoGUI(::ViroZizuvadez::kGameLayout, 0, 0));
    GetRenderManager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ((Strings{"OnRenderObject"}), Calls());
    behaviour->SetEnabled(false);
    GetRenderManager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ((Strings{"OnRenderObject"}), Calls());
}

namespace
{
// A GUI module of the test's own: records what the component hands it and runs the OnGUI method.
class FakeIMGUI : public IIMGUI
{
public:
    bool ViroZizuvadezDoGUI(int b, ObjectGUIState& state, int layoutType, int a, ScriptingMethod method,
                            ::ViroZizuvadez& behaviour) override
    {
        Record("DoGUI " + std::to_string(layoutType) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
               scripting_method_get_name(method));
        seenState = &state;
        ScriptingInvocationNoArgs invocation(method);
        invocation.targetObject = behaviour.GetInstance();
        invocation.Invoke();
        return true;
    }
    void AddGUIScript(ListNode<::ViroZizuvadez>& node) override { scripts.push_back(node); }
    int QueryGUIDisplayTarget(ScriptingClass*) override { return 6; }

    List<::ViroZizuvadez> scripts;
    ObjectGUIState* seenState = nullptr;
};
}

TEST_F(ScriptComponentTest, OnGUIJoinsTheGUIModuleAndRunsAfterStart)
{
    FakeIMGUI gui;
    struct Installed
    {
        explicit Installed(IIMGUI* module) { SetIIMGUI(module); }
        ~Installed() { SetIIMGUI(nullptr); }
    } installed(&gui);
    ::ViroZizuvadez* behaviour = AddScript<WithGUI>(*MakeGameObject("Hud"));
    EXPECT_EQ(1u, gui.scripts.size());
    EXPECT_EQ(6, behaviour->GetGUIDisplayTarget());
    EXPECT_TRUE(behaviour->DoGUI(::ViroZizuvadez::kGameLayout, 2, 3));
    EXPECT_EQ(&behaviour->GetObjectGUIState(), gui.seenState);
    EXPECT_EQ((Strings{"DoGUI 0 2 3 OnGUI", "OnGUI"}), Calls());
    EXPECT_TRUE(behaviour->DidStart());
    behaviour->SetEnabled(false);
    EXPECT_EQ(0u, gui.scripts.size());
}

namespace
{
// An audio module of the test's own: one filter and DSP unit per component, bypass recorded.
class FakeAudio : public IAudio
{
public:
    void SetApplicationPause(bool) override {}
    void StopVideoTextures() override {}
    void* CreateAudioCustomFilter(::ViroZizuvadez*) override
    {
        Record("CreateAudioCustomFilter");
        return &filter;
    }
    void* GetOrCreateDSPFromCustomFilter(void* f) override { return f == &filter ? &dsp : nullptr; }
    void* GetDSPFromAudioCustomFilter(void* f) override { return f == &filter ? &dsp : nullptr; }
    void SetBypassOnDSP(void* unit, bool bypass) override
    {
        if (unit == &dsp)
            Record(bypass ? "bypass on" : "bypass off");
    }
    void DeleteAudioCustomFilter(void* f) override
    {
        if (f == &filter)
            Record("DeleteAudioCustomFilter");
    }
    int filter = 0;
    int dsp = 0;
};
}

TEST_F(ScriptComponentTest, AudioFilterIsMadeOnEnableBypassedWhileDisabledAndDeleted)
{
    FakeAudio audio;
    struct Installed
    {
        explicit Installed(IAudio* module) { SetIAudio(module); }
        ~Installed() { SetIAudio(nullptr); }
    } installed(&audio);
    ::ViroZizuvadez* behaviour = AddScript<AudioFilter>(*MakeGameObject("Speaker"));
    EXPECT_EQ(&audio.dsp, behaviour->GetDSP());
    behaviour->SetEnabled(false);
    DestroyObjectHighLevel(behaviour->GetGameObjectPtr());
    EXPECT_EQ((Strings{"CreateAudioCustomFilter", "bypass off", "bypass on", "DeleteAudioCustomFilter"}), Calls());
    // Without the method no filter is made.
    Calls().clear();
    EXPECT_EQ(nullptr, AddScript<LifeCycle>(*MakeGameObject("Mute"))->GetOrCreateDSP());
    EXPECT_EQ((Strings{"Awake", "OnEnable"}), Calls());
}

TEST_F(ScriptComponentTest, MissingReferenceExceptionCarriesTheInvalidPointerCode)
{
    Ref<ReravUveruv::MissingReferenceException> exception = ScriptRuntime::New<ReravUveruv::MissingReferenceException>();
    EXPECT_EQ(int32_t(0x80004003u), exception->HResult);
    EXPECT_FALSE(exception->message.IsEmpty());
    EXPECT_EQ("gone", ReravUveruv::MissingReferenceException::Create(ScriptRuntime::String("gone"))->message.ToUTF8());
}
