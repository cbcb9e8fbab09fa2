#include "game/automation/suites/DemonstrationSuites.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"

namespace Game
{
namespace
{
// Assert's checks are static (Q::get_assert reaches the same component); the call site is the
// test's line.
void Check(bool condition, const char* message, CallSite site = CallSite::current())
{
    Assert::IsTrue(condition, message, FailureContext::Unspecified, {}, site);
}
void FailNow(const char* message, CallSite site = CallSite::current())
{
    Assert::Fail(message, FailureContext::Unspecified, {}, site);
}
}

// [SECTION] DebugTests
KORVO_COROUTINE IEnumeratorRef DebugTests::SetUpClass() { co_yield nullptr; }
KORVO_COROUTINE IEnumeratorRef DebugTests::SetUp() { co_yield nullptr; }
KORVO_COROUTINE IEnumeratorRef DebugTests::Test() { co_yield nullptr; }

KORVO_COROUTINE IEnumeratorRef DebugTests::Demo_AutoFail()
{
    Check(false, "Demo_AutoFail fails on purpose");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DebugTests::Demo_AutoSkip()
{
    Check(false, "Demo_AutoSkip ran although its dependency failed");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DebugTests::Demo_AutoPass()
{
    Check(RandomHelper().empty(), "RandomHelper returns an empty text");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DebugTests::Demo_AutoIgnore()
{
    Check(true, "Demo_AutoIgnore ran although it is ignored");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DebugTests::DependencyMasterTest_03()
{
    Check(true, "Master test 03: first check");
    Check(true, "Master test 03: second check");
    Check(true, "Master test 03: third check");
    Check(true, "Master test 03: fourth check");
    Check(true, "Master test 03: fifth check");
    Check(true, "Master test 03: sixth check");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DebugTests::CauseHardCrashDuringTestRun()
{
    Ref<Driver> driver = Q::get_driver<Driver>();
    IEnumeratorRef wait = IsAliveObject(driver.Get()) ? driver->WaitRealTime(1.0f) : Game::WaitRealTime(1.0f);
    co_yield Ref<ScriptingObject>(StartCoroutine(wait).Get());
    [[maybe_unused]] const Ref<ScriptingObject> nothing = get_HardCrashWhenYouReferenceThis();
    co_yield nullptr;
}
KORVO_COROUTINE IEnumeratorRef DebugTests::TearDown()
{
    Q::get_storage().AddOrModify(kTearDownKey, RandomHelper());
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DebugTests::TearDownClass() { co_yield nullptr; }

// [SECTION] DependencyMasterDemoTests
KORVO_COROUTINE IEnumeratorRef DependencyMasterDemoTests::DependencyMasterTest_01()
{
    Check(true, "Master test 01: first check");
    Check(true, "Master test 01: second check");
    Check(true, "Master test 01: third check");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyMasterDemoTests::DependencyMasterTest_02()
{
    Check(true, "Master test 02: first check");
    Check(true, "Master test 02: second check");
    Check(true, "Master test 02: third check");
    Check(true, "Master test 02: fourth check");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyMasterDemoTests::DependencyMasterTest_04()
{
    Check(true, "Master test 04: first check");
    Check(true, "Master test 04: second check");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyMasterDemoTests::DependencyMasterTest_05()
{
    FailNow("Master test 05 fails on purpose");
    co_return;
}

// [SECTION] DependencyMasterlessDemoTests
KORVO_COROUTINE IEnumeratorRef DependencyMasterlessDemoTests::DependencyMasterlessTest_01()
{
    Check(true, "Masterless test 01 runs");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyMasterlessDemoTests::DependencyMasterlessTest_02()
{
    Check(true, "Masterless test 02: first check");
    Check(true, "Masterless test 02: second check");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyMasterlessDemoTests::DependencyMasterlessTest_03()
{
    Check(true, "Masterless test 03 runs");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyMasterlessDemoTests::DependencyMasterlessTest_04()
{
    Check(true, "Masterless test 04 runs");
    co_return;
}

// [SECTION] DependencyWebDemoTests
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_01()
{
    Check(true, "Web test 01: first check");
    Check(true, "Web test 01: second check");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_02()
{
    Check(true, "Web test 02 runs");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_03()
{
    Check(true, "Web test 03 runs");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_04()
{
    Check(true, "Web test 04: first check");
    Check(true, "Web test 04: second check");
    Check(true, "Web test 04: third check");
    Check(true, "Web test 04: fourth check");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_05()
{
    FailNow("Web test 05 fails on purpose");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_06()
{
    FailNow("Web test 06 ran although its dependency failed");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_07()
{
    Check(true, "Web test 07: first check");
    Check(true, "Web test 07: second check");
    Check(true, "Web test 07: third check");
    Assert::MarkTestAsRunDependenciesRegardlessOfFailure();
    FailNow("Web test 07 fails on purpose after letting its dependants run");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef DependencyWebDemoTests::DependencyWebTest_08()
{
    Check(true, "Web test 08 runs");
    co_return;
}

// [SECTION] Registration, attributes in declaration order
#define KORVO_CATEGORY(Name) KORVO_METHOD_ATTRIBUTE(Automation, Name)

void RegisterAutomationSuiteClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kAutomationNamespace;
    constexpr const char* kDebug = "Debug";
    constexpr const char* kDependencies = "Debug/Dependencies";
    constexpr const char* kValidation = "Pellacor/Validation";

    using D = DebugTests;
    image.Class<D>(ns, "DebugTests")
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 0)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&D::SetUpClass>("SetUpClass").KORVO_METHOD_ATTRIBUTE(SetUpClass, false)
        .Method<&D::SetUp>("SetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&D::Test>("Test").KORVO_CATEGORY(kDebug)
        .Method<&D::Demo_AutoFail>("Demo_AutoFail")
        .KORVO_CATEGORY(kDebug).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Fail}).KORVO_CATEGORY(kValidation)
        .Method<&D::Demo_AutoSkip>("Demo_AutoSkip")
        .KORVO_CATEGORY(kValidation).KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Demo_AutoFail"})
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Skip}).KORVO_CATEGORY(kDebug)
        .Method<&D::Demo_AutoPass>("Demo_AutoPass")
        .KORVO_CATEGORY(kDebug).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass}).KORVO_CATEGORY(kValidation)
        .Method<&D::Demo_AutoIgnore>("Demo_AutoIgnore")
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Ignore}).KORVO_METHOD_ATTRIBUTE(Ignore, "Demo Ignore Test")
        .KORVO_CATEGORY(kDebug).KORVO_CATEGORY(kValidation)
        .Method<&D::DependencyMasterTest_03>("DependencyMasterTest_03")
        .KORVO_CATEGORY(kDebug).KORVO_CATEGORY(kValidation).KORVO_METHOD_ATTRIBUTE(DependencyTest, 3)
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass}).KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, "3")
        .Method<&D::CauseHardCrashDuringTestRun>("CauseHardCrashDuringTestRun")
        .KORVO_CATEGORY(kDebug).KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::ExplicitOnly})
        .Method<&D::TearDown>("TearDown").KORVO_METHOD_ATTRIBUTE(TearDown)
        .Method<&D::TearDownClass>("TearDownClass").KORVO_METHOD_ATTRIBUTE(TearDownClass, false)
        .Method<&D::get_HardCrashWhenYouReferenceThis>("get_HardCrashWhenYouReferenceThis")
        .Property("HardCrashWhenYouReferenceThis", "get_HardCrashWhenYouReferenceThis");

    using M = DependencyMasterDemoTests;
    image.Class<M>(ns, "DependencyMasterDemoTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 0)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&M::DependencyMasterTest_01>("DependencyMasterTest_01")
        .KORVO_CATEGORY(kDependencies).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass}).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, "1").KORVO_CATEGORY(kValidation)
        .Method<&M::DependencyMasterTest_02>("DependencyMasterTest_02")
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, "2").KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .KORVO_CATEGORY(kDependencies).KORVO_CATEGORY(kValidation).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass})
        .Method<&M::DependencyMasterTest_04>("DependencyMasterTest_04")
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Skip}).KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, "5")
        .KORVO_METHOD_ATTRIBUTE(DependencyTest, 5).KORVO_CATEGORY(kDependencies).KORVO_CATEGORY(kValidation)
        .Method<&M::DependencyMasterTest_05>("DependencyMasterTest_05")
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, "4").KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Fail})
        .KORVO_CATEGORY(kValidation).KORVO_CATEGORY(kDependencies).KORVO_METHOD_ATTRIBUTE(DependencyTest, 4);

    using L = DependencyMasterlessDemoTests;
    image.Class<L>(ns, "DependencyMasterlessDemoTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&L::DependencyMasterlessTest_01>("DependencyMasterlessTest_01")
        .KORVO_CATEGORY(kValidation).KORVO_CATEGORY(kDependencies).KORVO_METHOD_ATTRIBUTE(DependencyTest, 3)
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass})
        .Method<&L::DependencyMasterlessTest_02>("DependencyMasterlessTest_02")
        .KORVO_CATEGORY(kDependencies).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass})
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanAfter, "DependencyMasterlessTest_01").KORVO_CATEGORY(kValidation)
        .Method<&L::DependencyMasterlessTest_03>("DependencyMasterlessTest_03")
        .KORVO_CATEGORY(kValidation).KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanBefore, "DependencyMasterlessTest_01").KORVO_CATEGORY(kDependencies)
        .Method<&L::DependencyMasterlessTest_04>("DependencyMasterlessTest_04")
        .KORVO_CATEGORY(kDependencies).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanBefore, "DependencyMasterlessTest_02").KORVO_CATEGORY(kValidation);

    using W = DependencyWebDemoTests;
    image.Class<W>(ns, "DependencyWebDemoTests")
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&W::DependencyWebTest_01>("DependencyWebTest_01")
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanAfter, "DependencyWebTest_04").KORVO_CATEGORY(kValidation).KORVO_CATEGORY(kDependencies)
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass}).KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"DependencyWebTest_03"})
        .Method<&W::DependencyWebTest_02>("DependencyWebTest_02")
        .KORVO_CATEGORY(kDependencies).KORVO_CATEGORY(kValidation).KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"DependencyWebTest_01"})
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanAfter, "DependencyWebTest_01").KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass})
        .Method<&W::DependencyWebTest_03>("DependencyWebTest_03")
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanBefore, "DependencyWebTest_01").KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass})
        .KORVO_CATEGORY(kValidation).KORVO_CATEGORY(kDependencies)
        .Method<&W::DependencyWebTest_04>("DependencyWebTest_04")
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"DependencyWebTest_03"}).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass})
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanAfter, "DependencyWebTest_03").KORVO_CATEGORY(kValidation).KORVO_CATEGORY(kDependencies)
        .Method<&W::DependencyWebTest_05>("DependencyWebTest_05")
        .KORVO_CATEGORY(kDependencies).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Fail}).KORVO_CATEGORY(kValidation)
        .Method<&W::DependencyWebTest_06>("DependencyWebTest_06")
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"DependencyWebTest_05"}).KORVO_CATEGORY(kDependencies).KORVO_CATEGORY(kValidation)
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Skip})
        .Method<&W::DependencyWebTest_07>("DependencyWebTest_07")
        .KORVO_CATEGORY(kValidation).KORVO_CATEGORY(kDependencies).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Fail})
        .Method<&W::DependencyWebTest_08>("DependencyWebTest_08")
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanAfter, "DependencyWebTest_07").KORVO_CATEGORY(kDependencies).KORVO_CATEGORY(kValidation)
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"DependencyWebTest_07"}).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass});
}
}
