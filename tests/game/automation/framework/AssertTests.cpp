// The assertion core: passes and the reverse flag, a failure's records (context, lists, details,
// location, screenshot, stop), skips, warnings, soft checks, test-case marks, automatic failures,
// the screenshot grace and continue-on-failure.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/automation/ScriptErrors.h"
#include "tests/Shared/game/doubles/TestCaseServerDouble.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestRailsAPIClient.h"
#include "game/core/json/JsonReader.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <gtest/gtest.h>

#include <array>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::IEnumeratorRef;

// Named after this file, so a failure here is located at its line.
class AssertTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AssertTests, ReravUveruv::ViroZizuvadez)
public:
    KORVO_COROUTINE IEnumeratorRef Case()
    {
        co_yield nullptr;
        co_yield nullptr;
    }
    KORVO_COROUTINE IEnumeratorRef SetUpClass()
    {
        Assert::Fail("in the class set-up");
        co_yield nullptr;
    }
};

class AssertTest : public AutomationWorld
{
protected:
    void SetUp() override
    {
        AutomationWorld::SetUp();
        if (!ScriptRuntime::FindImage("AssertTests.dll"))
            ScriptRuntime::RegisterImage("AssertTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<AssertTests>(kAutomationNamespace, "AssertTests")
                    .KORVO_CLASS_ATTRIBUTE(AutomationClass)
                    .Method<&AssertTests::Case>("Case")
                    .KORVO_METHOD_ATTRIBUTE(Automation, "Debug")
                    .KORVO_METHOD_ATTRIBUTE(TestRails, 31)
                    .Method<&AssertTests::SetUpClass>("SetUpClass");
            });
        SetWallTime(1798416000.0, 0);
        host = Launch();
        owner = host->AddComponent<AssertTests>();
        checks = host->AddComponent<Assert>();
        AutomationState().CurrentTestContext->TestInitialize(ScriptRuntime::MethodRecordOf<&AssertTests::Case>());
        // The body the core stops.
        AutomationState().CurrentTestMethod = ViroZizuvadezExtension::StartCoroutineEx(owner, owner->Case());
        AutomationState().CurrentTestMethod->WaitFor();
    }
    void TearDown() override
    {
        host = nullptr;
        owner = nullptr;
        checks = nullptr;
        AutomationWorld::TearDown();
    }
    // The method's coroutine made through its record, so it knows its method.
    IEnumeratorRef Invoked(const ScriptingMethodRecord* method)
    {
        return IEnumeratorRef(dynamic_cast<IEnumerator*>(scripting_method_invoke(ScriptingMethod{method, 0}, owner.Get(), nullptr, 0, nullptr)));
    }
    TestContext& Test() { return *AutomationState().CurrentTestContext; }
    BatchContext& Batch() { return *AutomationState().TestRunContext; }
    bool Stopped() { return AutomationState().CurrentTestMethod->get_finished(); }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const auto& [level, text] : AutoConsole::Lines())
            lines.push_back(std::to_string(int(level)) + " " + text);
        return lines;
    }

    Ref<ReravUveruv::GameObject> host;
    Ref<AssertTests> owner;
    Ref<Assert> checks;
};

TEST_F(AssertTest, APassRecordsTheMessageAndTheReverseFlagNegatesEveryCheck)
{
    EXPECT_EQ(int(FailureContext::Skipped), 1);
    EXPECT_EQ(int(FailureContext::TearDownClass), 6);
    Assert::NotNull(Ref<ReravUveruv::GameObject>(), "null, reversed", true);
    Assert::NotNull(host, "the host");
    EXPECT_EQ(*Test().Assertions, (std::vector<std::string>{"null, reversed", "the host"}));
    EXPECT_TRUE(Test().IsSuccess);
    Ref<ReravUveruv::GameObject> gone = Make("gone");
    ReravUveruv::Object::DestroyImmediate(gone);
    Assert::NotNull(gone, "a destroyed object is null", true);
    EXPECT_TRUE(Test().IsSuccess);
    EXPECT_EQ(Lines().back(), "1 Case PASS: a destroyed object is null");
}

TEST_F(AssertTest, AFailureInATestMethodRecordsEverythingOnceAndStopsTheTest)
{
    for (int i = 0; i < 6; ++i)
        AutoConsole::GetLog("line \"" + std::to_string(i) + "\"", "", ReravUveruv::LogType::Log);
    const int line = __LINE__ + 1;
    Assert::IsTrue(false, "the door opens", FailureContext::TestMethod);
    EXPECT_FALSE(Test().IsSuccess);
    EXPECT_TRUE(Assert::get_IsFailing());
    EXPECT_EQ(*Test().Assertions, std::vector<std::string>{"the door opens"});
    ASSERT_EQ(Batch().fails.tests.size(), 1u);
    const auto& [key, details] = Batch().fails.tests[0];
    EXPECT_EQ(key, "Case");
    ASSERT_EQ(details.size(), 3u);
    EXPECT_EQ(details[0], "the door opens");
    EXPECT_EQ(details[1], AutomationReport::EncodeCharactersForJson(AutoConsole::ReturnLatestLogs(5)));
    EXPECT_EQ(details[1].find("line \\\"0"), std::string::npos) << "the five newest only";
    EXPECT_NE(details[1].find("line \\\"5\\\""), std::string::npos);
    EXPECT_EQ(details[2], std::to_string(line));
    EXPECT_EQ(Assert::get_FailureClass(), "AssertTests");
    EXPECT_NE(Assert::get_FailureFrame().find("AssertTests.cpp:" + std::to_string(line)), std::string::npos) << Assert::get_FailureFrame();
    EXPECT_NE(Test().ErrorDetails.find("the door opens (line " + std::to_string(line)), std::string::npos) << Test().ErrorDetails;
    EXPECT_EQ(AutomationReport::Screenshots(), std::vector<std::string>{"Case"});
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(Lines().back(), "1 Case FAIL: the door opens");

    const size_t lines = AutoConsole::Lines().size();
    Assert::IsTrue(false, "later");
    Assert::IsTrue(true, "later pass");
    EXPECT_EQ(Test().Assertions->size(), 1u) << "a failed test records nothing more";
    EXPECT_EQ(AutoConsole::Lines().size(), lines);
    EXPECT_EQ(AutomationReport::Screenshots().size(), 1u);
}

TEST_F(AssertTest, AnUnspecifiedFailureTakesThePhaseFromTheRunnerOrTheCoroutinesName)
{
    Assert::SetRunnerPhase(FailureContext::SetUpClass);
    Assert::Fail("set-up broke");
    EXPECT_EQ(Assert::get_failureContext(), FailureContext::SetUpClass);
    EXPECT_FALSE(Stopped()) << "a set-up failure does not stop the running coroutine";
    EXPECT_EQ(AutomationReport::Screenshots().size(), 1u);

    // Without the runner's phase, the set-up coroutine's name on the stack decides.
    Assert::SetRunnerPhase(FailureContext::Unspecified);
    Test().TestInitialize(ScriptRuntime::MethodRecordOf<&AssertTests::Case>());
    Assert::set_IsFailing(false);
    Batch().fails.tests.clear();
    IEnumeratorRef setUp = Invoked(ScriptRuntime::MethodRecordOf<&AssertTests::SetUpClass>());
    ASSERT_TRUE(setUp);
    ViroZizuvadezExtension::StartCoroutineEx(owner, setUp)->WaitFor();
    EXPECT_EQ(Assert::get_failureContext(), FailureContext::SetUpClass);
    EXPECT_FALSE(Stopped());
}

TEST_F(AssertTest, ASkipGoesToSkippedWithoutScreenshotOrStop)
{
    Assert::Skip("no account");
    EXPECT_EQ(Batch().skipped.tests, std::vector<std::string>{"Case"});
    EXPECT_TRUE(Batch().fails.tests.empty());
    EXPECT_TRUE(AutomationReport::Screenshots().empty());
    EXPECT_FALSE(Stopped());
    const std::string note = "Skipped: no account";
    EXPECT_EQ(Test().ErrorDetails.substr(Test().ErrorDetails.size() - note.size()), note);
    EXPECT_EQ(Assert::get_ScreenshotRequestWaitTime(), 0.0f) << "never requested";
}

TEST_F(AssertTest, AWarningPostsItsLineAndPasses)
{
    Assert::set_ConcurrentFailures(4);
    const size_t before = AutoConsole::Lines().size();
    Assert::Warn("slow server");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "0 WARNING: slow server");
    EXPECT_EQ(lines[before + 1], "1 Case PASS: slow server");
    EXPECT_EQ(Assert::get_ConcurrentFailures(), 0);
    EXPECT_TRUE(Test().IsSuccess);
}

TEST_F(AssertTest, AutomaticFailuresMarkTheClassOrTheTestInsideTheCoroutinesName)
{
    Assert::MarkTestForAutomaticFailure(0, "FleetTests", "no fleet");
    Assert::MarkTestForAutomaticFailure(2, "FleetTests+<Squadron_CanDisband>d__4", "no squadron");
    Assert::MarkTestForAutomaticFailure(2, Invoked(ScriptRuntime::MethodRecordOf<&AssertTests::Case>()), "by routine");
    const auto& skips = AutomationState().AutoSkips;
    ASSERT_EQ(skips.size(), 3u);
    EXPECT_EQ(skips[0].first, (std::array<std::string, 2>{"class", "FleetTests"}));
    EXPECT_EQ(skips[1].first, (std::array<std::string, 2>{"test", "Squadron_CanDisband"}));
    EXPECT_EQ(skips[1].second, "no squadron");
    EXPECT_EQ(skips[2].first[1], "Case");
    EXPECT_TRUE(Test().IsSuccess);

    Batch().get_completedTests().push_back("Done_Test");
    Assert::MarkTestForAutomaticFailure(1, "X+<Done_Test>d", "late");
    EXPECT_FALSE(Test().IsSuccess) << "scope 1 on a completed test fails the running one";
    EXPECT_EQ(skips.size(), 4u);
}

TEST_F(AssertTest, TestCaseMarksGoOnlyWhileTheTestIsNotFailing)
{
    TestCaseServerDouble cases("ci", "secret");
    TestRailsAPIClient::Settings() = {"ci", "secret", cases.BaseUrl()};
    AutomationReport::Initialize();
    Assert::IsTrue(true, "ok", FailureContext::TestMethod, {11, 12});
    Assert::MarkTestRailsTestCase(true, {13});
    Assert::MarkTestRailsTestCase(false, 7, 14);
    Assert::IsTrue(false, "broken", FailureContext::TestMethod, {15});
    Assert::MarkTestRailsTestCase(true, {16});
    Assert::MarkTestRailsTestCase(true, 7, 17);
    const std::vector<TestCaseServerDouble::Result> results = cases.Results();
    TestRailsAPIClient::Settings() = {};
    std::vector<std::array<int64_t, 3>> marks; // run, case, status id
    for (const auto& result : results)
        marks.push_back({result.runId, result.caseId, result.statusId});
    EXPECT_EQ(marks, (std::vector<std::array<int64_t, 3>>{{31, 11, 1}, {31, 12, 1}, {31, 13, 1}, {7, 14, 5}, {31, 15, 5}}));

    Assert::MarkTestAsRunDependenciesRegardlessOfFailure();
    EXPECT_EQ(AutomationState().RunDependenciesOverride, std::vector<std::string>{"Case"});
    EXPECT_EQ(Raised([] { Assert::IsDirty(); }), "ReravUveruv.KorvoException");
}

TEST_F(AssertTest, TheScreenshotGraceCountsFromTheLastRequest)
{
    SetWallTime(1798416000.0, 0);
    Assert::Fail("shot", FailureContext::TestMethod);
    EXPECT_FLOAT_EQ(Assert::get_ScreenshotRequestWaitTime(), 2.5f);
    SetWallTime(1798416000.0 + 1, 0);
    EXPECT_FLOAT_EQ(Assert::get_ScreenshotRequestWaitTime(), 1.5f);
    SetWallTime(1798416000.0 + 3, 0);
    EXPECT_EQ(Assert::get_ScreenshotRequestWaitTime(), 0.0f);
}

TEST_F(AssertTest, ContinueOnFailureRunsOnUntilTheSeventhHardFailureInARow)
{
    AutomationState().TryContinueOnFailure = true;
    checks->get_Soft()->IsTrue(false, "soft");
    EXPECT_EQ(Assert::get_ConcurrentFailures(), 0) << "a soft failure is not counted";
    for (int i = 0; i < 3; ++i)
        Assert::IsTrue(false, "hard " + std::to_string(i));
    EXPECT_EQ(Assert::get_ConcurrentFailures(), 3) << "the soft flag went with its check";
    Assert::IsTrue(true, "a pass between");
    EXPECT_EQ(Assert::get_ConcurrentFailures(), 0);
    EXPECT_FALSE(Test().IsSuccess) << "a pass after a failure leaves the test failed";
    for (int i = 0; i < 6; ++i)
        Assert::IsTrue(false, "again " + std::to_string(i));
    EXPECT_EQ(Assert::get_ConcurrentFailures(), 6);
    EXPECT_FALSE(Stopped());
    EXPECT_FALSE(AutomationState().OverrideContinueOnFailureAfterTooManyConcurrentFailures);
    Assert::IsTrue(false, "seventh");
    EXPECT_TRUE(AutomationState().OverrideContinueOnFailureAfterTooManyConcurrentFailures);
    EXPECT_TRUE(Stopped());
    const size_t assertions = Test().Assertions->size();
    Assert::IsTrue(false, "after the override");
    EXPECT_EQ(Test().Assertions->size(), assertions) << "the mode is off: nothing more is recorded";
    EXPECT_EQ(Batch().fails.tests.size(), 1u) << "one entry per test";
}

TEST_F(AssertTest, NothingIsRecordedOutsideAnInitialisedTest)
{
    AutomationState().CurrentTestContext = std::make_shared<TestContext>();
    Assert::Fail("outside");
    EXPECT_TRUE(AutomationState().CurrentTestContext->Assertions->empty());
    EXPECT_TRUE(Batch().fails.tests.empty());
    EXPECT_EQ(Assert::Failures(), std::vector<std::string>{"outside"}) << "the failing checks are still listed";
}

TEST_F(AssertTest, FailureTextsOfAnyBytesAreEncodedIntoValidJson)
{
    AutoConsole::GetLog(std::string("quote\" back\\ nul") + '\0' + " bell\x07 bad\xC3 sep\xE2\x80\xA8 </script>", "", ReravUveruv::LogType::Error);
    Assert::Fail("odd", FailureContext::TestMethod);
    const std::string json = "\"" + Batch().fails.tests[0].second[1] + "\"";
    std::string error;
    Json::Read(json, &error);
    EXPECT_EQ(error, "") << json;
    EXPECT_EQ(json.find("</"), std::string::npos);
    EXPECT_EQ(AutomationReport::EncodeCharactersForJson(""), "");
}
}
}
