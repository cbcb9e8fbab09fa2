// Game code that destroys, disables or reloads what it runs on from inside every kind of engine call
// into it: the life-cycle calls, the update passes, messages, coroutine steps and UI event handlers.
// The player runs on its bundled data (a scene load is real); after each case the engine must have
// called nothing on a component after its OnDestroy and no update of a disabled one, logged nothing
// but its own refusals, and left nothing of the case behind.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tests/Shared/ReentrancyCases.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/UILibrary.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace reentrancygame
{
using ReravUveruv::IEnumeratorRef;
using ReravUveruv::EventSystems::IPointerClickHandler;
using ReravUveruv::EventSystems::PointerEventData;
using VZ = ReravUveruv::ViroZizuvadez;

// Hands every call it receives to the harness of the test.
class Reactor : public VZ, public IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(Reactor, VZ)
public:
    // self is null when the call reaches an instance whose component is destroyed.
    static inline std::function<void(::ViroZizuvadez* self, const std::string& call)> s_Called;

    void Awake() { On("Awake"); }
    void OnEnable() { On("OnEnable"); }
    void Start() { On("Start"); }
    void FixedUpdate() { On("FixedUpdate"); }
    void Update() { On("Update"); }
    void LateUpdate() { On("LateUpdate"); }
    void OnDisable() { On("OnDisable"); }
    void OnDestroy() { On("OnDestroy"); }
    void Ping() { On("Ping"); }
    void OnLevelWasLoaded(int32_t) { On("OnLevelWasLoaded"); }
    void OnPointerClick(PointerEventData*) override { On("OnPointerClick"); }
    IEnumeratorRef Steps();

private:
    void On(const char* call)
    {
        auto* self = static_cast<::ViroZizuvadez*>(Scripting::GetCachedPtrFromScriptingWrapper(this));
        if (s_Called)
            s_Called(self, call);
    }
};

KORVO_COROUTINE IEnumeratorRef Reactor::Steps()
{
    On("Steps");
    for (;;)
    {
        co_yield nullptr;
        On("Steps resumed");
    }
}

void RegisterReentrancyGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Reactor>("ReentrancyGame", "Reactor")
        .Messages()
        .Implements<IPointerClickHandler>()
        .Method<&Reactor::Ping>("Ping")
        .Method<&Reactor::Steps>("Steps");
}
} // namespace reentrancygame

namespace
{
using namespace reentrancygame;
using reentrancy::Action;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The engine's own refusals of what game code asks at the wrong moment; any other error fails.
const char* const kRefusals[] = {
    "Cannot destroy GameObject while it is being activated or deactivated.",
    "Cannot destroy Component while GameObject is being activated or deactivated.",
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.",
    "DestroyImmediate should not be called on the same game object when destroying a ViroZizuvadez",
    "GameObject is already being activated or deactivated.",
};

// The bundled data's built-in resources lack some the loaded scene asks for (its settings' default
// textures): a reload of the first scene reports them each time.
const char* const kBundledDataGap = "could not be loaded from the resource file!";

bool IsRefusal(const std::string& message)
{
    for (const char* refusal : kRefusals)
        if (message.find(refusal) != std::string::npos)
            return true;
    return message.find(kBundledDataGap) != std::string::npos;
}

bool IsUpdatePass(const std::string& call)
{
    return call == "FixedUpdate" || call == "Update" || call == "LateUpdate";
}

// One case's objects: Parent (a root) holding Target, which holds Child; a Reactor on each, two on
// Target. The first Reactor on an object named like Target to receive the case's call does its
// action there.
class Reentrancy : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetClock(&s_Clock);
        s_Core = &zamotest::StartPlayerWithGame(
            "ReentrancyGame.dll",
            [] {
                ReravUveruv::UI::RegisterUILibraryClasses();
                if (!ScriptRuntime::FindImage("ReentrancyGame.dll"))
                    ScriptRuntime::RegisterImage("ReentrancyGame.dll", &RegisterReentrancyGameClasses);
            },
            true);
    }
    static void TearDownTestSuite()
    {
        zamotest::StopPlayer(*s_Core);
        SetClock(nullptr);
    }
    void TearDown() override { Reactor::s_Called = nullptr; }

    static void Frame()
    {
        s_Clock.Advance(0.02);
        PlayerLoop(true, false, nullptr);
        ScriptRuntime::SafePoint();
    }

    // The game objects of a case; Target (and what it holds) inactive when asked.
    void Build(bool targetActive)
    {
        parent = GameObject::New(String("Parent"));
        target = GameObject::New(String("Target"));
        target->get_transform()->SetParent(parent->get_transform(), false);
        if (!targetActive)
            target->SetActive(false);
        child = GameObject::New(String("Child"));
        child->get_transform()->SetParent(target->get_transform(), false);
        parent->AddComponent<Reactor>();
        first = target->AddComponent<Reactor>();
        target->AddComponent<Reactor>();
        child->AddComponent<Reactor>();
    }

    // Runs one case: builds the objects, triggers the call, runs frames until any load is done,
    // then destroys what is left and checks that nothing of it stays.
    void Run(const reentrancy::Case& c, bool targetActive, int framesBefore, const std::function<void()>& trigger)
    {
        SCOPED_TRACE(reentrancy::CaseName(c));
        std::map<int, std::string> state; // instance ID: "", "disabled" or "destroyed"
        bool armed = false, done = false;
        Reactor::s_Called = [&](::ViroZizuvadez* component, const std::string& call) {
            if (component == nullptr)
            {
                ADD_FAILURE() << call << " on a destroyed component";
                return;
            }
            ::ViroZizuvadez& self = *component;
            const int id = self.GetInstanceID();
            std::string& now = state[id];
            if (now == "destroyed")
                ADD_FAILURE() << call << " after OnDestroy";
            if (now == "disabled" && IsUpdatePass(call))
                ADD_FAILURE() << call << " after OnDisable";
            if (call == "OnDisable")
                now = "disabled";
            else if (call == "OnEnable")
                now = "";
            else if (call == "OnDestroy")
                now = "destroyed";
            Korvo::GameObject* go = self.GetGameObjectPtr();
            if (armed && call == c.call && !done && go != nullptr && std::string(go->GetName()).rfind("Target", 0) == 0)
            {
                done = true;
                reentrancy::Perform(c.action, self, [] { ReravUveruv::SceneManagement::SceneManager::LoadScene(String("level0")); });
            }
        };
        {
            LogCapture log;
            Build(targetActive);
            for (int i = 0; i < framesBefore; ++i)
                Frame();
            armed = true;
            trigger();
            for (int i = 0; i < 3; ++i)
                Frame();
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            Frame();
            EXPECT_TRUE(done) << "the call never came";
            if (c.action == Action::LoadScene)
            {
                EXPECT_TRUE(target == nullptr && parent == nullptr) << "the load ended the objects of the scene before";
            }
            for (const LogCapture::Entry& entry : log.Entries())
                if ((entry.type == 0 || entry.type == 1 || entry.type == 4) && !IsRefusal(entry.message))
                    ADD_FAILURE() << "logged: " << entry.message;
        }
        Reactor::s_Called = nullptr;
        for (Ref<GameObject>* go : {&parent, &target, &child, &clone})
        {
            if (*go != nullptr)
                ReravUveruv::Object::DestroyImmediate(*go);
            *go = nullptr;
        }
        first = nullptr;
        ScriptRuntime::SafePoint();
        dynamic_array<Object*> left;
        Object::FindObjectsOfType(kScriptBehaviourClassID, left, false);
        for (Object* object : left)
            EXPECT_NE(ScriptRuntime::ClassOf<Reactor>(), static_cast<::ViroZizuvadez*>(object)->GetClass())
                << "a Reactor of the case stayed on " << object->GetName();
        EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(ScriptRuntime::ClassOf<Reactor>()));
    }

    // Every action of a component inside the call, the call made by trigger.
    void RunAll(const char* call, bool targetActive, int framesBefore, const std::function<void()>& trigger)
    {
        for (const reentrancy::Case& c : reentrancy::Cases({call}, reentrancy::ObjectActions()))
            Run(c, targetActive, framesBefore, trigger);
    }

    Ref<GameObject> parent, target, child, clone;
    Ref<Reactor> first;

    static inline VirtualClock s_Clock{0.0};
    static inline EngineCore* s_Core = nullptr;
};

void Nothing()
{
}
} // namespace

// [SECTION] Life-cycle calls

TEST_F(Reentrancy, AwakeAndOnEnableOfAnActivation)
{
    for (const char* call : {"Awake", "OnEnable"})
        RunAll(call, false, 0, [&] { target->SetActive(true); });
}

TEST_F(Reentrancy, AwakeAndOnEnableOfAnAddAndAClone)
{
    for (const char* call : {"Awake", "OnEnable"})
    {
        RunAll(call, true, 1, [&] { target->AddComponent<Reactor>(); });
        RunAll(call, true, 1, [&] { clone = ReravUveruv::Object::Instantiate<GameObject>(target); });
    }
}

TEST_F(Reentrancy, StartAndTheUpdatePasses)
{
    for (const char* call : {"Start", "FixedUpdate", "Update", "LateUpdate"})
        RunAll(call, true, 0, &Nothing);
}

TEST_F(Reentrancy, OnDisableOfADeactivationAndADestroy)
{
    RunAll("OnDisable", true, 1, [&] { parent->SetActive(false); });
    RunAll("OnDisable", true, 1, [&] { ReravUveruv::Object::Destroy(target); });
}

TEST_F(Reentrancy, OnDestroyOfTheObjectAndOfItsParent)
{
    RunAll("OnDestroy", true, 1, [&] { ReravUveruv::Object::DestroyImmediate(target); });
    RunAll("OnDestroy", true, 1, [&] { ReravUveruv::Object::DestroyImmediate(parent); });
}

// [SECTION] Messages

TEST_F(Reentrancy, MessagesSentBroadcastAndToEveryone)
{
    RunAll("Ping", true, 1, [&] { target->SendMessage(String("Ping")); });
    RunAll("Ping", true, 1, [&] { parent->get_transform()->BroadcastMessage(String("Ping")); });
    RunAll("OnLevelWasLoaded", true, 1, [] { SendMessageToEveryone(kSceneWasLoaded, MessageData::Int(0)); });
}

// [SECTION] Coroutine steps

TEST_F(Reentrancy, CoroutineFirstAndResumedSteps)
{
    auto start = [&] { first->StartCoroutine(first->Steps()); };
    RunAll("Steps", true, 1, start);
    RunAll("Steps resumed", true, 1, start);
}

// [SECTION] UI event handlers

TEST_F(Reentrancy, PointerClickHandlers)
{
    using ReravUveruv::EventSystems::ExecuteEvents;
    using ReravUveruv::EventSystems::IPointerClickHandler;
    RunAll("OnPointerClick", true, 1, [&] {
        Ref<PointerEventData> data = PointerEventData::Create(nullptr);
        ExecuteEvents::Execute<IPointerClickHandler>(target, data.Get(), ExecuteEvents::get_pointerClickHandler());
    });
}
