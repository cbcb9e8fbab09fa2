// The life of one test on the virtual clock: ignore and dependency rules, deferral, dispositions,
// fixtures and the game adapter's hooks, set-up failures, the body, screenshots, error popups and
// the clean-up.
#include "tests/Shared/game/automation/RunnerRig.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/MemoryTracker.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using V = std::vector<std::string>;

class SingleTestTest : public RunnerWorld
{
protected:
    BatchContext& Batch() { return *AutomationState().TestRunContext; }
    TestContext& Test() { return *AutomationState().CurrentTestContext; }
    bool Posted(const std::string& text)
    {
        for (const auto& [level, line] : AutoConsole::Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(SingleTestTest, IgnoredClassesAndMethodsAreRecordedWithTheirReasonAndRunNothing)
{
    ASSERT_TRUE(Run(Entry<&RigIgnored::Any>()));
    EXPECT_EQ(Batch().ignored.tests, V{"Any"});
    EXPECT_NE(Test().ErrorDetails.find("the class waits"), std::string::npos);
    ASSERT_TRUE(Run(Entry<&RigTests::MethodIgnored>()));
    EXPECT_EQ(Batch().ignored.tests, (V{"Any", "MethodIgnored"}));
    EXPECT_NE(Test().ErrorDetails.find("not today"), std::string::npos);
    EXPECT_TRUE(RunnerLog().empty()) << "no fixture and no body";
    EXPECT_EQ(AutomationReport::get_EntryCounter(), 2);
    EXPECT_EQ(AutomationReport::get_ResultRows().rfind("IGNORED ", 0), 0u) << AutomationReport::get_ResultRows();
    EXPECT_NE(AutomationReport::get_ResultRows().find("\nIGNORED "), std::string::npos) << "both reported as ignored";
    EXPECT_EQ(AutomationState().EntireKorvoSessionCompletedTests, (V{"Any", "MethodIgnored"}));
    EXPECT_TRUE(Batch().get_completedTests().empty()) << "cleaned up without a launch";
}

TEST_F(SingleTestTest, WebDependenciesLetTheTestRunSkipItOrDeferIt)
{
    const struct
    {
        const char* state; // where Dependency stands
        bool anyway;       // the test carries IgnoreDependencyFailures
        bool runs;
        bool skipped;
    } cases[] = {
        {"passed", false, true, false},  {"failed", false, false, true}, {"ignored", false, false, true},
        {"failed", true, true, false},   {"override", false, true, false},
    };
    for (const auto& c : cases)
    {
        AutomationState().TestRunContext = std::make_shared<BatchContext>();
        AutomationState().RunDependenciesOverride = {};
        runner->LastClassName.clear();
        RunnerLog().clear();
        const std::string state = c.state;
        if (state == "passed")
            Batch().passes.Add("Dependency");
        if (state == "failed" || state == "override")
            Batch().fails.Add("Dependency", {"x", "", ""});
        if (state == "ignored")
            Batch().ignored.Add("Dependency");
        if (state == "override")
            AutomationState().RunDependenciesOverride = {"Dependency"};
        const TestEntry entry = c.anyway ? Entry<&RigTests::WebAnyway>() : Entry<&RigTests::Web>();
        const int32_t skips = AutomationReport::get_SkipFailCount();
        ASSERT_TRUE(Run(entry)) << c.state;
        const std::string name = entry.second->name;
        EXPECT_EQ(RunnerLog(), c.runs ? (V{"Tests.SetUp", name}) : V()) << c.state << ": no set-up for a skipped dependant";
        EXPECT_EQ(Batch().skipped.tests, c.skipped ? V{name} : V{}) << c.state;
        EXPECT_FALSE(Batch().fails.Contains(name)) << c.state;
        if (c.skipped)
        {
            EXPECT_EQ(AutomationReport::get_SkipFailCount(), skips + 1) << c.state << ": reported as skipped";
            EXPECT_NE(Test().Assertions->back().find(state == "ignored" ? "ignored or skipped" : "failed"), std::string::npos);
        }
        if (state == "override")
        {
            EXPECT_TRUE(Posted("its dependants run regardless"));
            EXPECT_NE(Test().ErrorDetails.find("Dependency Dependency of Web failed"), std::string::npos);
            EXPECT_EQ(Batch().passes.tests, V{"Web"});
        }
    }
}

TEST_F(SingleTestTest, ADependencyNotRunYetDefersTheTestOnceUnlessDependenciesAreDisregarded)
{
    ASSERT_TRUE(Run(Entry<&RigTests::Web>()));
    ASSERT_EQ(AutomationState().Deferred.size(), 1u);
    EXPECT_EQ(AutomationState().Deferred[0].first, "RigTests|Web");
    EXPECT_TRUE(RunnerLog().empty());
    EXPECT_EQ(AutomationState().EntireKorvoSessionCompletedTests, V{"Web"});
    EXPECT_TRUE(Batch().get_completedTests().empty()) << "clean-up without a launch";

    ASSERT_TRUE(Run(Entry<&RigTests::Web>()));
    EXPECT_EQ(AutomationState().Deferred.size(), 1u) << "not deferred twice";
    EXPECT_EQ(RunnerLog(), (V{"Tests.SetUp", "Web"})) << "the second pass runs it";

    RunnerLog().clear();
    AutomationState().Deferred = {};
    AutomationState().DisregardDependencies = true;
    ASSERT_TRUE(Run(Entry<&RigTests::Web>()));
    EXPECT_TRUE(AutomationState().Deferred.empty());
    EXPECT_EQ(RunnerLog(), (V{"Tests.SetUp", "Web"}));
}

TEST_F(SingleTestTest, OrderedTestsAfterAFailureAreSkippedAndMissingFloatingDependenciesFail)
{
    AutomationState().LastTestContext = std::make_shared<TestContext>(ScriptRuntime::MethodRecordOf<&RigTests::Plain>());
    AutomationState().LastTestContext->IsSuccess = false;
    ASSERT_TRUE(Run(Entry<&RigTests::Ordered>()));
    EXPECT_EQ(Batch().skipped.tests, V{"Ordered"});
    EXPECT_NE(Test().Assertions->back().find("Plain"), std::string::npos);
    AutomationState().LastTestContext->IsSuccess = true;
    ASSERT_TRUE(Run(Entry<&RigTests::Ordered>()));
    EXPECT_EQ(Batch().passes.tests, V{"Ordered"});

    ASSERT_TRUE(Run(Entry<&RigTests::Floating>()));
    EXPECT_TRUE(Batch().fails.Contains("Floating"));
    EXPECT_FALSE(Test().IsSuccess);
    EXPECT_EQ(RunnerLog(), (V{"Tests.SetUp", "Ordered"}));
}

TEST_F(SingleTestTest, DispositionsIgnoreOrFailWithoutRunning)
{
    ASSERT_TRUE(Run(Entry<&RigTests::Plain>(), 0, 5));
    EXPECT_EQ(Batch().ignored.tests, V{"Plain"});
    EXPECT_NE(Test().ErrorDetails.find(Protocol::AutomationRun::SingleTest::kDispositionIgnored), std::string::npos);
    ASSERT_TRUE(Run(Entry<&RigTests::Plain>(), 0, 3, "the primary failed"));
    ASSERT_TRUE(Batch().fails.Contains("Plain"));
    EXPECT_EQ(Batch().fails.tests[0].second[0], "the primary failed");
    EXPECT_FALSE(Posted("Plain failed")) << "no end-of-test line";
    EXPECT_TRUE(RunnerLog().empty());
}

TEST_F(SingleTestTest, FixturesBracketTheClassAndEachTestWithTheGameHooks)
{
    RunAll({Entry<&RigFixtures::First>(), Entry<&RigFixtures::Second>()});
    EXPECT_EQ(RunnerLog(), (V{"SetUpClass", "SetUp", "First", "TearDown", "SetUp", "Second", "TearDown", "TearDownClass"}))
        << "only the first method of a kind runs";
    EXPECT_EQ(NullGameHookCalls(), (V{"GlobalSetUpClass", "GlobalSetUpTest", "GlobalTearDown", "GlobalSetUpTest", "GlobalTearDownClass",
                                      "GlobalTearDown"}));
    EXPECT_EQ(Batch().passes.tests, (V{"First", "Second"}));
    EXPECT_EQ(Batch().get_completedTests(), (V{"First", "Second"}));
    EXPECT_EQ(runner->LastClassName, "RigFixtures");
    loop->Frame();
    EXPECT_FALSE(host->GetComponent<RigFixtures>()) << "the class's component goes after its last test";
    EXPECT_EQ(AutomationReport::get_EntryCounter(), 2);
    EXPECT_TRUE(Posted("First passed"));

    // The flags skip what they name; the class's flags follow the method's.
    RunnerLog().clear();
    const size_t hooks = NullGameHookCalls().size();
    RunAll({Entry<&RigTests::Flagged>()});
    EXPECT_EQ(runner->CurrentFlags,
              (std::vector<TestFlag>{TestFlag::SkipSetUp, TestFlag::SkipGlobalSetUpTest, TestFlag::SkipGlobalTearDown, TestFlag::SkipGlobalTearDownClass}));
    EXPECT_EQ(RunnerLog(), V{"Flagged"});
    EXPECT_EQ(V(NullGameHookCalls().begin() + std::ptrdiff_t(hooks), NullGameHookCalls().end()), V{"GlobalSetUpClass"});
}

TEST_F(SingleTestTest, AFailedSetUpFailsTheRestOfItsClass)
{
    RunAll({Entry<&RigSetUpFails::Before>(), Entry<&RigSetUpFails::Broken>(), Entry<&RigSetUpFails::After>()});
    EXPECT_EQ(Batch().passes.tests, V{"Before"});
    EXPECT_TRUE(Batch().fails.Contains("Broken"));
    ASSERT_TRUE(Batch().fails.Contains("After"));
    EXPECT_NE(Batch().fails.tests[1].second[0].find("Automatic failure of class RigSetUpFails"), std::string::npos);
    EXPECT_EQ(RunnerLog(), V{"Before"}) << "neither failed test ran its body";
    ASSERT_EQ(AutomationState().AutoSkips.size(), 1u);
    EXPECT_NE(AutomationState().AutoSkips[0].second.find("SetUp of RigSetUpFails failed before Broken"), std::string::npos);
}

TEST_F(SingleTestTest, ClassSetUpsRunAgainForDeferredTestsOnlyWhenTheyAskTo)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        RunAll({Entry<&RigAgain::Test>(), Entry<&RigOnce::Test>()});
        runner->LastClassName.clear();
    }
    EXPECT_EQ(RunnerLog(), (V{"Again.SetUpClass", "Again.Test", "Once.SetUpClass", "Once.Test", "Again.SetUpClass", "Again.Test", "Once.Test"}));
}

TEST_F(SingleTestTest, TheBodyIsSampledTaggedAndJudgedByEveryFailure)
{
    AutomationState().ValidationRun = true;
    RunAll({Entry<&RigTests::Tagged>()});
    EXPECT_EQ(runner->ValidationLaunchedMethods, std::vector<const ScriptingMethodRecord*>{ScriptRuntime::MethodRecordOf<&RigTests::Tagged>()});
    EXPECT_EQ(*Test().Notices, (V{"note one", "note two"}));
    EXPECT_EQ(*Test().Categories, V{"Rig"});
    const std::string samples = MemoryTracker::GetFpsJsonReportWithReset();
    EXPECT_NE(samples.find("Starting test Tagged"), std::string::npos);
    EXPECT_NE(samples.find("Ended test Tagged"), std::string::npos);

    RunAll({Entry<&RigTests::FailsElsewhere>()});
    EXPECT_FALSE(Test().IsSuccess) << "a Fails entry of the test fails it";
    EXPECT_TRUE(Batch().passes.tests.size() == 1u);
    EXPECT_EQ(AutomationReport::Screenshots().size(), 0u) << "the runner's screenshot is its own";
    EXPECT_TRUE(Posted("Screenshot requested: FailsElsewhere"));
    EXPECT_TRUE(Posted("Screenshot taken for FailsElsewhere"));
}

TEST_F(SingleTestTest, BodiesThatFailThrowOrDestroyThemselvesEndWithAResultAndTheCleanUp)
{
    const struct
    {
        TestEntry entry;
        V log;
        const char* failure;
    } cases[] = {
        {Entry<&RigTests::Fails>(), {"Tests.SetUp", "Fails"}, "a {0} %s | failure"},
        {Entry<&RigTests::Throws>(), {"Tests.SetUp", "Throws"}, "the body broke"},
        {Entry<&RigTests::DestroysItself>(), {"Tests.SetUp", "DestroysItself"}, nullptr},
    };
    for (const auto& c : cases)
    {
        RunnerLog().clear();
        const size_t completed = AutomationState().EntireKorvoSessionCompletedTests.size();
        ASSERT_TRUE(Run(c.entry, 0, 0, "", 5000)) << c.entry.first << ": the runner never stays inside a test";
        loop->Frames(3);
        EXPECT_EQ(RunnerLog(), c.log) << c.entry.first;
        EXPECT_EQ(AutomationState().EntireKorvoSessionCompletedTests.size(), completed + 1) << c.entry.first;
        const std::string name = c.entry.second->name;
        if (c.failure != nullptr)
        {
            ASSERT_TRUE(Batch().fails.Contains(name)) << name;
            EXPECT_NE(std::find_if(Batch().fails.tests.begin(), Batch().fails.tests.end(),
                                   [&](const auto& f) { return f.first == name && f.second[0].find(c.failure) != std::string::npos; }),
                      Batch().fails.tests.end())
                << name;
        }
        else
            EXPECT_EQ(Batch().passes.tests.back(), name);
    }
    log->TakeAll(4);
}

TEST_F(SingleTestTest, ABodyThatThrowsFailsWithTheMessageAndTheRunGoesOn)
{
    const struct
    {
        TestEntry entry;
        const char* message;
    } cases[] = {
        {Entry<&RigThrows::NullAtOnce>(), "the panel is not registered"},
        {Entry<&RigThrows::EngineAfterYield>(), "the arena broke"},
        {Entry<&RigThrows::StandardAtOnce>(), "a standard fault"},
        {Entry<&RigThrows::StandardAfterYield>(), "a standard fault later"},
        {Entry<&RigThrows::NestedThrows>(), "the nested step broke"},
        {Entry<&RigThrows::AwaitedThrows>(), "the awaited click broke"},
        {Entry<&RigThrows::StartedThrows>(), "the started click broke"},
        {Entry<&RigThrows::AwaitedStopped>(), "a coroutine it waited for was stopped"},
    };
    for (const auto& c : cases)
    {
        AutomationState().TestRunContext = std::make_shared<BatchContext>();
        AutomationReport::Initialize();
        RunnerLog().clear();
        const std::string name = c.entry.second->name;
        RunAll({c.entry, Entry<&RigThrows::After>()});
        loop->Frames(3);
        EXPECT_EQ(RunnerLog(), (V{name, "Throws.TearDown", "After", "Throws.TearDown"})) << name << ": the tear-down runs and nothing after the throw";
        if (!Batch().fails.Contains(name))
        {
            ADD_FAILURE() << name << " is not recorded failed";
            continue;
        }
        EXPECT_NE(Batch().fails.tests[0].second[0].find(c.message), std::string::npos) << name << ": " << Batch().fails.tests[0].second[0];
        EXPECT_EQ(Batch().passes.tests, V{"After"}) << name;
        EXPECT_EQ(Batch().get_completedTests(), (V{name, "After"})) << name;
        const std::string rows = AutomationReport::get_ResultRows();
        EXPECT_NE(rows.find("FAIL RigThrows." + name), std::string::npos) << rows;
        EXPECT_EQ(rows.find("PASS RigThrows." + name), std::string::npos) << rows;
        EXPECT_NE(AutomationReport::SummaryText().find("failed 1 of 2,"), std::string::npos) << name << ": the report counts it failed";
        EXPECT_TRUE(Posted(name + " failed")) << name;
    }
    log->TakeAll(4);
}

TEST_F(SingleTestTest, StepsAFailedTestLeftRunningEndWithItAndNeverReachTheNextTestsEntry)
{
    ASSERT_TRUE(AutomationMaster::Service("GameDriver"));
    const struct
    {
        TestEntry entry;
        const char* failure;
    } cases[] = {
        {Entry<&RigLeftOver::LeavesItsOwnStep>(), "the step failed"},
        {Entry<&RigLeftOver::LeavesADriverStep>(), "the test failed"},
    };
    for (const auto& c : cases)
    {
        AutomationState().TestRunContext = std::make_shared<BatchContext>();
        AutomationReport::Initialize();
        RunnerLog().clear();
        const size_t lines = AutoConsole::Lines().size();
        const std::string name = c.entry.second->name;
        RunAll({c.entry, Entry<&RigLeftOver::RunsOn>()});
        loop->Frames(600);
        EXPECT_EQ(RunnerLog(), (V{name, "RunsOn"})) << name << ": nothing the first test started runs on";
        ASSERT_TRUE(Batch().fails.Contains(name)) << name;
        EXPECT_EQ(Batch().fails.tests[0].second[0], c.failure) << name;
        EXPECT_EQ(Batch().passes.tests, V{"RunsOn"}) << name;
        const std::string entries = AutomationReport::get_TestEntries();
        EXPECT_NE(entries.find(c.failure), std::string::npos) << entries;
        EXPECT_EQ(entries.find("the left step failed later"), std::string::npos) << name << ": " << entries;
        for (size_t i = lines; i < AutoConsole::Lines().size(); ++i)
            EXPECT_EQ(AutoConsole::Lines()[i].second.find("the left step"), std::string::npos) << AutoConsole::Lines()[i].second;
    }
}

TEST_F(SingleTestTest, AFixtureThatThrowsFailsItsTestAsAFailedAssertionWould)
{
    RunAll({Entry<&RigFixtureThrows::Before>(), Entry<&RigFixtureThrows::Broken>(), Entry<&RigFixtureThrows::After>()});
    EXPECT_EQ(Batch().passes.tests, V{"Before"});
    ASSERT_TRUE(Batch().fails.Contains("Broken"));
    EXPECT_NE(Batch().fails.tests[0].second[0].find("the set-up threw"), std::string::npos) << Batch().fails.tests[0].second[0];
    ASSERT_TRUE(Batch().fails.Contains("After"));
    EXPECT_NE(Batch().fails.tests[1].second[0].find("Automatic failure of class RigFixtureThrows"), std::string::npos);
    EXPECT_EQ(RunnerLog(), V{"Before"}) << "the set-up failure keeps the bodies from running";

    AutomationState().TestRunContext = std::make_shared<BatchContext>();
    AutomationState().AutoSkips = {};
    RunnerLog().clear();
    RunAll({Entry<&RigFixtureThrows::TornDown>()});
    EXPECT_EQ(RunnerLog(), V{"TornDown"});
    ASSERT_TRUE(Batch().fails.Contains("TornDown"));
    EXPECT_NE(Batch().fails.tests[0].second[0].find("the tear-down threw"), std::string::npos) << Batch().fails.tests[0].second[0];
    EXPECT_TRUE(Batch().passes.tests.empty());
    log->TakeAll(4);
}

TEST_F(SingleTestTest, TemporaryObjectsGoAfterEachTestButStayListed)
{
    Ref<RigTests> temporary = host->AddComponent<RigTests>();
    AutomationState().TemporaryTestObjects = {Ref<ReravUveruv::Component>(temporary.Get())};
    RunAll({Entry<&RigTests::Plain>()});
    loop->Frame();
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(temporary.Get()));
    EXPECT_EQ(AutomationState().TemporaryTestObjects.size(), 1u);
    temporary = nullptr;
    AutomationState().TemporaryTestObjects = {};
}

TEST_F(SingleTestTest, SupportMethodKindsIgnoreCaseAndAnyOtherRaises)
{
    AutomationState().CurrentTestContext->TestInitialize(ScriptRuntime::MethodRecordOf<&RigFixtures::First>());
    runner->CurrentTestInstance = host->AddComponent<RigFixtures>();
    runner->StartCoroutine(runner->LaunchSupportMethod(ScriptRuntime::ClassOf<RigFixtures>(), "SETUP"));
    loop->Frames(3);
    EXPECT_EQ(RunnerLog(), V{"SetUp"});
    EXPECT_EQ(Raised([&] { runner->LaunchSupportMethod(ScriptRuntime::ClassOf<RigFixtures>(), "Warmup")->MoveNext(); }), "ReravUveruv.KorvoException");
    runner->CurrentTestInstance = nullptr;
}

TEST_F(SingleTestTest, AScreenshotThatIsNeverConfirmedTimesOutAfterTwentyPolls)
{
    runner->StopAllCoroutines(); // no server
    AutomationState().CurrentTestContext->TestInitialize(ScriptRuntime::MethodRecordOf<&RigTests::Plain>());
    auto done = std::make_shared<bool>(false);
    struct Driver
    {
        KORVO_COROUTINE static ScriptRuntime::IEnumeratorRef Shoot(Ref<AutomationMaster> self, std::shared_ptr<bool> done)
        {
            co_yield Ref<ScriptingObject>(self->StartCoroutine(self->TakeScreenshot(false, "")).Get());
            *done = true;
        }
    };
    runner->StartCoroutine(Driver::Shoot(runner, done));
    const float start = ReravUveruv::Time::get_realtimeSinceStartup();
    while (!*done && ReravUveruv::Time::get_realtimeSinceStartup() - start < 30.0f)
        loop->Frame();
    ASSERT_TRUE(*done);
    const float took = ReravUveruv::Time::get_realtimeSinceStartup() - start;
    EXPECT_GT(took, 20.2f);
    EXPECT_LT(took, 20.5f);
    EXPECT_TRUE(Posted("Screenshot requested: Plain at 50 fps"));
    EXPECT_TRUE(Posted("Screenshot timed out for Plain"));
    EXPECT_FALSE(AutomationState().AwaitingScreenshot);
}

TEST_F(SingleTestTest, ErrorPopupsSkipTheTestOrAreDismissed)
{
    AutomationState().ErrorPopupDetected = true;
    AutomationState().ErrorPopupMessage = "Server error";
    ASSERT_TRUE(Run(Entry<&RigTests::Plain>()));
    EXPECT_EQ(Batch().skipped.tests, V{"Plain"});
    EXPECT_TRUE(RunnerLog().empty()) << "the skipped test runs no set-up and no body";
    EXPECT_NE(Test().ErrorDetails.find("Server error"), std::string::npos);
    EXPECT_FALSE(AutomationState().ErrorPopupDetected);
    EXPECT_EQ(AutomationState().EntireKorvoSessionCompletedTests, V{"Plain"});

    AutomationState().ErrorPopupDetected = true;
    AutomationState().TryContinueAfterError = true;
    ASSERT_TRUE(Run(Entry<&RigTests::Tagged>()));
    EXPECT_EQ(RunnerLog(), (V{"Tests.SetUp", "Tagged"}));
    EXPECT_EQ(NullGameHookCalls().back(), "GlobalTearDown");
    EXPECT_NE(std::find(NullGameHookCalls().begin(), NullGameHookCalls().end(), "TryDismissErrors"), NullGameHookCalls().end());
    EXPECT_TRUE(Posted("Screenshot requested: Tagged_error_popup"));

    AutomationState().UnexpectedErrorOccurredDuringCurrentSession = true;
    runner->StartCoroutine(runner->CheckForUnexpectedErrorAlerts(nullptr, false));
    EXPECT_TRUE(AutomationState().ErrorOccurredBeforeTestExecutionCouldBegin);
    EXPECT_GE(Assert::ErrorPopupChecks(), 0);
}
}
}
