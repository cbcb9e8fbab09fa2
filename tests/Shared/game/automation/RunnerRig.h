#pragma once
// The runner's rig: small registered test classes whose fixtures and bodies write their phases into
// one log, a stand-in for the automation server's screenshot reply, and a world that runs one test
// through LaunchSingleTest on the virtual clock.

#include "tests/Shared/game/automation/AutomationWorld.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace GameTests
{
// The phases the fixtures ran, in order ("Class.Phase").
inline std::vector<std::string>& RunnerLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

#define KORVO_RIG_STEP(Name, Text)                                                                                                     \
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Name()                                                                              \
    {                                                                                                                                  \
        RunnerLog().push_back(Text);                                                                                                   \
        co_yield nullptr;                                                                                                              \
    }

// Two tests with every fixture.
class RigFixtures : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigFixtures, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(ClassSetUp, "SetUpClass")
    KORVO_RIG_STEP(ClassSetUpTwo, "SetUpClass 2")
    KORVO_RIG_STEP(TestSetUp, "SetUp")
    KORVO_RIG_STEP(TestTearDown, "TearDown")
    KORVO_RIG_STEP(ClassTearDown, "TearDownClass")
    KORVO_RIG_STEP(First, "First")
    KORVO_RIG_STEP(Second, "Second")
};
// A set-up that fails for the test named Broken.
class RigSetUpFails : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigSetUpFails, ReravUveruv::ViroZizuvadez)
public:
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TestSetUp()
    {
        if (Game::AutomationState().CurrentTestContext->TestName == "Broken")
            Game::Assert::Fail("the set-up broke");
        co_yield nullptr;
    }
    KORVO_RIG_STEP(Before, "Before")
    KORVO_RIG_STEP(Broken, "Broken")
    KORVO_RIG_STEP(After, "After")
};
class RigIgnored : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigIgnored, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(ClassSetUp, "Ignored.SetUpClass")
    KORVO_RIG_STEP(Any, "Ignored.Any")
};
// Class set-ups that run again for deferred tests, or not.
class RigAgain : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigAgain, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(ClassSetUp, "Again.SetUpClass")
    KORVO_RIG_STEP(Test, "Again.Test")
};
class RigOnce : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigOnce, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(ClassSetUp, "Once.SetUpClass")
    KORVO_RIG_STEP(Test, "Once.Test")
};
// Single tests with their own attributes and bodies.
class RigTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigTests, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(TestSetUp, "Tests.SetUp")
    KORVO_RIG_STEP(Plain, "Plain")
    KORVO_RIG_STEP(MethodIgnored, "MethodIgnored")
    KORVO_RIG_STEP(Web, "Web")
    KORVO_RIG_STEP(WebAnyway, "WebAnyway")
    KORVO_RIG_STEP(Ordered, "Ordered")
    KORVO_RIG_STEP(Floating, "Floating")
    KORVO_RIG_STEP(Tagged, "Tagged")
    KORVO_RIG_STEP(Flagged, "Flagged")
    KORVO_RIG_STEP(Dependency, "Dependency")
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FailsElsewhere()
    {
        RunnerLog().push_back("FailsElsewhere");
        Game::AutomationState().TestRunContext->fails.Add("FailsElsewhere|other", {"elsewhere", "", ""});
        co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Throws()
    {
        RunnerLog().push_back("Throws");
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the body broke");
        co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DestroysItself()
    {
        RunnerLog().push_back("DestroysItself");
        ReravUveruv::Object::Destroy(ScriptRuntime::Ref<ReravUveruv::Object>(this));
        co_yield nullptr;
        co_yield nullptr;
        RunnerLog().push_back("DestroysItself after");
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Fails()
    {
        RunnerLog().push_back("Fails");
        Game::Assert::IsTrue(false, "a {0} %s | failure");
        co_yield nullptr;
        RunnerLog().push_back("Fails after");
    }
};

// A set-up that throws for the test named Broken and a tear-down that throws after a yield for
// the test named TornDown.
class RigFixtureThrows : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigFixtureThrows, ReravUveruv::ViroZizuvadez)
public:
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TestSetUp()
    {
        if (Game::AutomationState().CurrentTestContext->TestName == "Broken")
            Scripting::RaiseNullException("the set-up threw");
        co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TestTearDown()
    {
        co_yield nullptr;
        if (Game::AutomationState().CurrentTestContext->TestName == "TornDown")
            Scripting::RaiseInvalidOperationException("the tear-down threw");
    }
    KORVO_RIG_STEP(Before, "Before")
    KORVO_RIG_STEP(Broken, "Broken")
    KORVO_RIG_STEP(After, "After")
    KORVO_RIG_STEP(TornDown, "TornDown")
};
// Bodies that throw: at once or after a yield, themselves or in a coroutine they wait for; the
// test tear-down and a plain test after them show the run goes on.
class RigThrows : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigThrows, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(TestTearDown, "Throws.TearDown")
    KORVO_RIG_STEP(After, "After")
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NullAtOnce()
    {
        RunnerLog().push_back("NullAtOnce");
        Scripting::RaiseNullException("the panel is not registered");
        co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef EngineAfterYield()
    {
        co_yield nullptr;
        RunnerLog().push_back("EngineAfterYield");
        ScriptRuntime::Throw(ReravUveruv::KorvoException::New(ScriptRuntime::String("the arena broke")).Get());
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef StandardAtOnce()
    {
        RunnerLog().push_back("StandardAtOnce");
        throw std::runtime_error("a standard fault");
        co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef StandardAfterYield()
    {
        co_yield nullptr;
        RunnerLog().push_back("StandardAfterYield");
        throw std::out_of_range("a standard fault later");
    }
    KORVO_COROUTINE static ScriptRuntime::IEnumeratorRef Breaks(const char* message)
    {
        co_yield nullptr;
        Scripting::RaiseNullException("%s", message);
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NestedThrows()
    {
        RunnerLog().push_back("NestedThrows");
        co_yield ScriptRuntime::Ref<ScriptingObject>(Breaks("the nested step broke").Get());
        RunnerLog().push_back("NestedThrows after");
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AwaitedThrows()
    {
        RunnerLog().push_back("AwaitedThrows");
        co_yield ScriptRuntime::Ref<ScriptingObject>(StartCoroutine(Breaks("the awaited click broke")).Get());
        RunnerLog().push_back("AwaitedThrows after");
    }
    KORVO_COROUTINE static ScriptRuntime::IEnumeratorRef BreaksAtOnce(const char* message)
    {
        Scripting::RaiseNullException("%s", message);
        co_yield nullptr;
    }
    // The engine logs the started coroutine's throw and the body goes on.
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef StartedThrows()
    {
        RunnerLog().push_back("StartedThrows");
        StartCoroutine(BreaksAtOnce("the started click broke"));
        co_yield nullptr;
    }
    KORVO_COROUTINE static ScriptRuntime::IEnumeratorRef StopsItself(ScriptRuntime::Ref<RigThrows> self)
    {
        co_yield nullptr;
        self->StopCoroutine(self->awaited);
        co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AwaitedStopped()
    {
        RunnerLog().push_back("AwaitedStopped");
        awaited = StartCoroutine(StopsItself(ScriptRuntime::Ref<RigThrows>(this)));
        co_yield ScriptRuntime::Ref<ScriptingObject>(awaited.Get());
        RunnerLog().push_back("AwaitedStopped after");
    }
    ScriptRuntime::Ref<ReravUveruv::Coroutine> awaited;
};

// First tests that fail while a step they started is under way, on their own component or on the
// driver, which would fail again 5 s later; a test of the same class after them that runs 10 s.
class RigLeftOver : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigLeftOver, ReravUveruv::ViroZizuvadez)
public:
    KORVO_COROUTINE static ScriptRuntime::IEnumeratorRef GoesOn(bool failFirst)
    {
        if (failFirst)
            Game::Assert::Fail("the step failed");
        co_yield ScriptRuntime::Ref<ScriptingObject>(Game::WaitRealTime(5).Get());
        RunnerLog().push_back("the left step went on");
        Game::Assert::Fail("the left step failed later");
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LeavesItsOwnStep()
    {
        RunnerLog().push_back("LeavesItsOwnStep");
        co_yield ScriptRuntime::Ref<ScriptingObject>(StartCoroutine(GoesOn(true)).Get());
        RunnerLog().push_back("LeavesItsOwnStep after");
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LeavesADriverStep()
    {
        RunnerLog().push_back("LeavesADriverStep");
        if (auto driver = ReravUveruv::As<ReravUveruv::ViroZizuvadez>(Game::AutomationMaster::Service("GameDriver").Get()))
            driver->StartCoroutine(GoesOn(false));
        Game::Assert::Fail("the test failed");
        co_yield nullptr;
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RunsOn()
    {
        co_yield ScriptRuntime::Ref<ScriptingObject>(Game::WaitRealTime(10).Get());
        RunnerLog().push_back("RunsOn");
    }
};

inline void RegisterRunnerRig(ScriptRuntime::ImageBuilder& image)
{
    using namespace Game;
    const char* ns = kAutomationNamespace;
    image.Class<RigFixtures>(ns, "RigFixtures")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigFixtures::ClassSetUp>("ClassSetUp").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&RigFixtures::ClassSetUpTwo>("ClassSetUpTwo").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&RigFixtures::TestSetUp>("TestSetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&RigFixtures::TestTearDown>("TestTearDown").KORVO_METHOD_ATTRIBUTE(TearDown)
        .Method<&RigFixtures::ClassTearDown>("ClassTearDown").KORVO_METHOD_ATTRIBUTE(TearDownClass, false)
        .Method<&RigFixtures::First>("First").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigFixtures::Second>("Second").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigSetUpFails>(ns, "RigSetUpFails")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigSetUpFails::TestSetUp>("TestSetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&RigSetUpFails::Before>("Before").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigSetUpFails::Broken>("Broken").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigSetUpFails::After>("After").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigIgnored>(ns, "RigIgnored")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(Ignore, "the class waits")
        .Method<&RigIgnored::ClassSetUp>("ClassSetUp").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&RigIgnored::Any>("Any").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigAgain>(ns, "RigAgain")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigAgain::ClassSetUp>("ClassSetUp").KORVO_METHOD_ATTRIBUTE(SetUpClass, true)
        .Method<&RigAgain::Test>("Test").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigOnce>(ns, "RigOnce")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigOnce::ClassSetUp>("ClassSetUp").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&RigOnce::Test>("Test").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigTests>(ns, "RigTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(TestRunnerFlag, {TestFlag::SkipGlobalTearDownClass})
        .Method<&RigTests::TestSetUp>("TestSetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&RigTests::Plain>("Plain").KORVO_METHOD_ATTRIBUTE(Automation, "Rig").KORVO_METHOD_ATTRIBUTE(Automation, "Rig/Nested")
        .Method<&RigTests::MethodIgnored>("MethodIgnored").KORVO_METHOD_ATTRIBUTE(Automation, "Rig").KORVO_METHOD_ATTRIBUTE(Ignore, "not today")
        .Method<&RigTests::Web>("Web").KORVO_METHOD_ATTRIBUTE(Automation, "Rig").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Dependency"})
        .Method<&RigTests::WebAnyway>("WebAnyway").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Dependency"})
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::IgnoreDependencyFailures})
        .Method<&RigTests::Ordered>("Ordered").KORVO_METHOD_ATTRIBUTE(Automation, "Rig").KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .Method<&RigTests::Floating>("Floating").KORVO_METHOD_ATTRIBUTE(Automation, "Rig").KORVO_METHOD_ATTRIBUTE(FloatingDependency, {"NoSuchTest"})
        .Method<&RigTests::Tagged>("Tagged").KORVO_METHOD_ATTRIBUTE(Automation, "Rig").KORVO_METHOD_ATTRIBUTE(Tag, {"note one", "note two"})
        .Method<&RigTests::Flagged>("Flagged").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::SkipSetUp, TestFlag::SkipGlobalSetUpTest, TestFlag::SkipGlobalTearDown})
        .Method<&RigTests::Dependency>("Dependency").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigTests::FailsElsewhere>("FailsElsewhere").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigTests::Throws>("Throws").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigTests::DestroysItself>("DestroysItself").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigTests::Fails>("Fails").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigFixtureThrows>(ns, "RigFixtureThrows")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigFixtureThrows::TestSetUp>("TestSetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&RigFixtureThrows::TestTearDown>("TestTearDown").KORVO_METHOD_ATTRIBUTE(TearDown)
        .Method<&RigFixtureThrows::Before>("Before").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigFixtureThrows::Broken>("Broken").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigFixtureThrows::After>("After").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigFixtureThrows::TornDown>("TornDown").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigThrows>(ns, "RigThrows")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigThrows::TestTearDown>("TestTearDown").KORVO_METHOD_ATTRIBUTE(TearDown)
        .Method<&RigThrows::After>("After").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::NullAtOnce>("NullAtOnce").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::EngineAfterYield>("EngineAfterYield").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::StandardAtOnce>("StandardAtOnce").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::StandardAfterYield>("StandardAfterYield").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::NestedThrows>("NestedThrows").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::AwaitedThrows>("AwaitedThrows").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::StartedThrows>("StartedThrows").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigThrows::AwaitedStopped>("AwaitedStopped").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
    image.Class<RigLeftOver>(ns, "RigLeftOver")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigLeftOver::LeavesItsOwnStep>("LeavesItsOwnStep").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigLeftOver::LeavesADriverStep>("LeavesADriverStep").KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .Method<&RigLeftOver::RunsOn>("RunsOn").KORVO_METHOD_ATTRIBUTE(Automation, "Rig");
}

// Answers each screenshot request at once, as the automation server's reply does.
KORVO_COROUTINE inline ScriptRuntime::IEnumeratorRef ServeScreenshots()
{
    for (;;)
    {
        Game::AutomationState().AwaitingScreenshot = false;
        co_yield nullptr;
    }
}

KORVO_COROUTINE inline ScriptRuntime::IEnumeratorRef DriveTest(ScriptRuntime::Ref<Game::AutomationMaster> runner, Game::TestEntry entry,
                                                               int32_t index, int32_t disposition, std::string message, std::shared_ptr<bool> done)
{
    co_yield ScriptRuntime::Ref<ScriptingObject>(runner->StartCoroutine(runner->LaunchSingleTest(entry, index, disposition, message)).Get());
    *done = true;
}

class RunnerWorld : public AutomationWorld
{
protected:
    void SetUp() override
    {
        AutomationWorld::SetUp();
        if (!ScriptRuntime::FindImage("RunnerRig.dll"))
            ScriptRuntime::RegisterImage("RunnerRig.dll", &RegisterRunnerRig);
        RunnerLog().clear();
        host = Launch();
        // The runner's own cases run against the null game hooks: the game adapter goes.
        if (const ScriptRuntime::Ref<ReravUveruv::Component> adapter = Game::AutomationMaster::get_GameMaster())
            ReravUveruv::Object::DestroyImmediate(adapter);
        runner = Game::AutomationMaster::get_StaticSelfComponent();
        runner->StartCoroutine(ServeScreenshots());
    }
    void TearDown() override
    {
        host = nullptr;
        runner = nullptr;
        RunnerLog().clear();
        AutomationWorld::TearDown();
    }
    template <auto M>
    static Game::TestEntry Entry()
    {
        const ScriptingMethodRecord* method = ScriptRuntime::MethodRecordOf<M>();
        return {Game::TestKey(method->declaringClass->name, method->name), method};
    }
    // Runs the test to its end (false when it did not end within the frames).
    bool Run(const Game::TestEntry& entry, int32_t index = 0, int32_t disposition = 0, const std::string& message = "", int frames = 20000)
    {
        auto done = std::make_shared<bool>(false);
        runner->StartCoroutine(DriveTest(runner, entry, index, disposition, message, done));
        for (int i = 0; i < frames && !*done; ++i)
            loop->Frame();
        return *done;
    }
    // Runs the list in order, each test at its index.
    void RunAll(const std::vector<Game::TestEntry>& list)
    {
        Game::AutomationState().Methods = list;
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_TRUE(Run(list[i], int32_t(i))) << list[i].first;
    }

    ScriptRuntime::Ref<ReravUveruv::GameObject> host;
    ScriptRuntime::Ref<Game::AutomationMaster> runner;
};
}
