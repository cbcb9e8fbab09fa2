#pragma once
// The driver on the game UI harness: the framework's host object with its driver, assertions and
// adapter, a screen-space canvas with an event system, a running test's context for the passed
// assertions, and the game side's popup check, visibility test and loading wait wrapped in
// recorders. Frames step one second each, so every pause of a wait ends on a known frame; the
// event log gives each entry the seconds since the routine started.
//
//   Run(routine)          starts it on the driver and steps until it ends; its length in seconds
//   Start(routine)        starts it without stepping (the test steps with Seconds(n))
//   Event(kind)           appends "kind@s" to the log (pointer recorders, popup and loading hooks)
//   Failures(), Passes()  what the driver recorded since SetUp

#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/DriverAssert.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestContext.h"
#include "game/automation/game/GameMaster.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace DriverTests
{
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameObjectRef = Ref<ReravUveruv::GameObject>;

inline std::vector<std::string>& EventLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
inline float& EventClockStart()
{
    static float s_Start = 0;
    return s_Start;
}
inline void Event(const std::string& kind)
{
    const float seconds = ReravUveruv::Time::get_realtimeSinceStartup() - EventClockStart();
    EventLog().push_back(kind + "@" + std::to_string(std::lround(seconds)));
}

// Logs "click:<name>", "down:<name>" and "up:<name>" for the pointer events its object receives.
class PointerRecorder final : public ReravUveruv::EventSystems::UIBehaviour,
                              public ReravUveruv::EventSystems::IPointerClickHandler,
                              public ReravUveruv::EventSystems::IPointerDownHandler,
                              public ReravUveruv::EventSystems::IPointerUpHandler
{
    KORVO_SCRIPT_CLASS(PointerRecorder, ReravUveruv::EventSystems::UIBehaviour)
public:
    void OnPointerClick(ReravUveruv::EventSystems::PointerEventData*) override { Event("click:" + get_gameObject()->get_name().ToUTF8()); }
    void OnPointerDown(ReravUveruv::EventSystems::PointerEventData*) override { Event("down:" + get_gameObject()->get_name().ToUTF8()); }
    void OnPointerUp(ReravUveruv::EventSystems::PointerEventData*) override { Event("up:" + get_gameObject()->get_name().ToUTF8()); }
};

// Static members for the waits on a type's collection: a field and a property over two lists, a
// text and a number.
class StaticLists final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StaticLists, ScriptingObject)
public:
    static inline Ref<ScriptRuntime::List<int32_t>> Queue;
    static inline Ref<ScriptRuntime::List<String>> s_Items;
    static inline String Word;
    static inline int32_t Number = 5;
    static Ref<ScriptRuntime::List<String>> get_Items() { return s_Items; }
};

inline void RegisterDriverTestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PointerRecorder>("DriverTests", "PointerRecorder")
        .Implements<ReravUveruv::EventSystems::IPointerClickHandler>()
        .Implements<ReravUveruv::EventSystems::IPointerDownHandler>()
        .Implements<ReravUveruv::EventSystems::IPointerUpHandler>();
    image.Class<StaticLists>("DriverTests", "StaticLists")
        .StaticField("Queue", &StaticLists::Queue)
        .StaticField("Word", &StaticLists::Word)
        .StaticField("Number", &StaticLists::Number)
        .Method<&StaticLists::get_Items>("get_Items")
        .Property("Items", "get_Items");
}

class DriverRig : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage("DriverTests.dll"))
            ScriptRuntime::RegisterImage("DriverTests.dll", &RegisterDriverTestClasses);
        host = ReravUveruv::GameObject::New(String(Game::AutomationNames::kHostObject));
        driver = host->AddComponent<Game::GameDriver>();
        host->AddComponent<Game::GameAssert>();
        host->AddComponent<Game::GameMaster>();
        canvas = Game::Screens::NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Game::Screens::NewEventSystem();
        context = std::make_shared<Game::TestContext>();
        context->TestInitialize(nullptr);
        Game::AutomationState().CurrentTestContext = context;

        saved = Game::Driver::GameSide();
        Game::DriverGameSide& side = Game::Driver::GameSide();
        side.assertNoErrorPopups = [] { Event("popup"); };
        side.waitForNoLoadingIndicators = [] { return LoadingWait(); };
        auto visible = saved.visibilityCheck;
        side.visibilityCheck = [this, visible](const GameObjectRef& object) {
            ++visibilityChecks;
            return !visible || visible(object);
        };
        EventLog().clear();
        RunFrames(1, 1.0);
    }
    void TearDown() override
    {
        Game::Driver::GameSide() = saved;
        Game::AutomationState().CurrentTestContext.reset();
        ReravUveruv::Time::set_timeScale(1.0f);
        EventLog().clear();
        running = nullptr;
        driver = nullptr;
        host = nullptr;
        canvas = nullptr;
        GameUITest::TearDown();
    }

    static KORVO_COROUTINE IEnumeratorRef LoadingWait()
    {
        Event("loading");
        co_return;
    }

    void Seconds(int count) { RunFrames(count, 1.0); }
    void Start(const IEnumeratorRef& routine)
    {
        EventClockStart() = ReravUveruv::Time::get_realtimeSinceStartup();
        running = routine;
        driver->StartCoroutine(routine);
    }
    bool Finished() const
    {
        auto* coroutine = dynamic_cast<ScriptRuntime::CoroutineEnumerator*>(running.Get());
        return coroutine == nullptr || coroutine->IsFinished();
    }
    // Steps whole seconds until the started routine ends; the seconds since it started (-1 when it
    // runs past the limit).
    int Finish(int limit = 120)
    {
        for (int second = 0; second <= limit; ++second)
        {
            if (Finished())
                return int(std::lround(ReravUveruv::Time::get_realtimeSinceStartup() - EventClockStart()));
            Seconds(1);
        }
        return -1;
    }
    int Run(const IEnumeratorRef& routine, int limit = 120)
    {
        Start(routine);
        return Finish(limit);
    }

    static const std::vector<std::string>& Failures() { return Game::Assert::Failures(); }
    // A failure through the driver that asks for the failure screenshot, then a fresh test: the
    // screenshot's grace still counts, the failure stays listed.
    void EarlierFailure(const std::string& message)
    {
        Game::DriverAssert::Fail(message);
        context->TestInitialize(nullptr);
        Game::Assert::set_IsFailing(false);
    }
    // The assertions noted in the running test's context that were not failures, in order.
    std::vector<std::string> Passes() const
    {
        std::vector<std::string> passes = *context->Assertions;
        for (const std::string& failure : Failures())
            for (auto at = passes.begin(); at != passes.end(); ++at)
                if (*at == failure)
                {
                    passes.erase(at);
                    break;
                }
        return passes;
    }

    // A rect under the parent (the canvas by default).
    GameObjectRef Rect(const char* name, const GameObjectRef& parent = nullptr)
    {
        return MakeRect(name, parent ? parent : canvas);
    }
    // A component on an inactive object under the parent (the canvas by default): it does not wake
    // while the test builds.
    template <class T>
    Ref<T> Widget(const char* name, const GameObjectRef& parent = nullptr)
    {
        const GameObjectRef object = Rect(name, parent);
        object->SetActive(false);
        return object->template AddComponent<T>();
    }
    // A UI library button (with its "Label" text child) carrying a pointer recorder.
    GameObjectRef Button(const char* name, const GameObjectRef& parent, const char* label = "Go")
    {
        GameObjectRef button = Game::Screens::NewButton(name, parent, label, ReravUveruv::Color(1, 1, 1, 1), {});
        button->AddComponent<PointerRecorder>();
        return button;
    }
    // A canvas Text label under the parent.
    GameObjectRef Label(const char* name, const GameObjectRef& parent, const char* text)
    {
        GameObjectRef label = Rect(name, parent);
        label->AddComponent<ReravUveruv::UI::Text>()->set_text(String(text));
        return label;
    }
    // A rich text label (LumitextUI) under the parent.
    GameObjectRef RichLabel(const char* name, const GameObjectRef& parent, const char* text)
    {
        return Game::Screens::NewLabel(name, parent, text, {});
    }

    GameObjectRef host;
    Ref<Game::GameDriver> driver;
    GameObjectRef canvas;
    std::shared_ptr<Game::TestContext> context;
    IEnumeratorRef running;
    int visibilityChecks = 0;

private:
    Game::DriverGameSide saved;
};
} // namespace DriverTests
