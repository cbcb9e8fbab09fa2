// The partial-run closure, the masterless check before a class's first test and the report of
// deferred tests that can never run.
#include "tests/Shared/game/automation/LaunchWorld.h"

#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Texts = Protocol::AutomationRun::PartialRuns;

template <auto M>
TestEntry Entry()
{
    const ScriptingMethodRecord* method = ScriptRuntime::MethodRecordOf<M>();
    return {TestKey(method->declaringClass->name, method->name), method};
}

std::vector<std::string> Keys(const std::vector<TestEntry>& list)
{
    std::vector<std::string> keys;
    for (const TestEntry& entry : list)
        keys.push_back(entry.first);
    return keys;
}

std::vector<std::string> Sorted(std::vector<std::string> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Drive(ScriptRuntime::IEnumeratorRef routine, std::shared_ptr<bool> done)
{
    co_yield ScriptRuntime::Ref<ScriptingObject>(routine.Get());
    *done = true;
}

class PartialRunsTest : public LaunchWorld
{
protected:
    // The closure reaches every class of a class order, so the catalogue holds the rig's classes
    // alone: the game's own suites of the same orders stay out.
    void SetUp() override
    {
        LaunchWorld::SetUp();
        AutomationMaster::SetAllMethodsInFramework();
        const ScriptingImage* rig = ScriptRuntime::FindImage("LaunchRig.dll");
        std::erase_if(AutomationState().AllMethodsInFramework, [rig](const TestEntry& entry) { return entry.second->declaringClass->image != rig; });
    }
    static std::vector<std::string> Closure(const std::vector<TestEntry>& list)
    {
        return Keys(AutomationMaster::GatherAllTestsThatNeedToBeRunToSatisfyAllDependenciesForPartialTestRun(list));
    }
    // Runs the runner's coroutine to its end.
    bool RunToEnd(ScriptRuntime::IEnumeratorRef routine)
    {
        auto done = std::make_shared<bool>(false);
        runner->StartCoroutine(Drive(routine, done));
        for (int i = 0; i < 200 && !*done; ++i)
            loop->Frame();
        return *done;
    }
    static size_t Notices(const std::string& prefix)
    {
        size_t count = 0;
        for (const AutoConsoleMessage& message : AutoConsole::Messages())
            count += message.message.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(PartialRunsTest, TheClosureAddsWhatEachTestDependsOnOnce)
{
    using V = std::vector<std::string>;
    const struct
    {
        const char* name;
        std::vector<TestEntry> list;
        V keys;
    } cases[] = {
        // The lower orders of every class of class order 1; nothing of class orders 0 or 2.
        {"class order", {Entry<&PartialOneA::A3>()}, {"PartialOneA|A3", "PartialOneA|A1", "PartialOneA|A2"}},
        {"every class of the order", {Entry<&PartialOneB::B5>()}, {"PartialOneB|B5", "PartialOneA|A1", "PartialOneA|A2", "PartialOneA|A3", "PartialOneB|B4"}},
        {"a first order adds nothing", {Entry<&PartialOneA::A1>()}, {"PartialOneA|A1"}},
        {"webs of webs", {Entry<&PartialWebs::WebTop>()}, {"PartialWebs|WebTop", "PartialWebs|WebMid", "PartialWebs|WebEnd"}},
        {"reaction to action", {Entry<&PartialBuddy::Follow>()}, {"PartialBuddy|Follow", "PartialBuddy|Lead"}},
        {"no class order", {Entry<&PartialMasterless::Free>()}, {"PartialMasterless|Free", "PartialMasterless|M3", "PartialMasterless|M2", "PartialMasterless|M1"}},
        {"repeats go", {Entry<&PartialWebs::WebMid>(), Entry<&PartialWebs::WebEnd>(), Entry<&PartialWebs::WebMid>()}, {"PartialWebs|WebMid", "PartialWebs|WebEnd"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases)
    {
        const V keys = Closure(c.list);
        EXPECT_EQ(Sorted(keys), Sorted(c.keys)) << c.name;
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << c.name;
        if (!c.list.empty())
            EXPECT_EQ(keys.front(), c.list.front().first) << c.name << ": the chosen tests stay first";
    }
}

TEST_F(PartialRunsTest, ANameThatNamesNoTestIsLeftOutWithANotice)
{
    EXPECT_EQ(Closure({Entry<&PartialWebs::WebUnknown>()}), (std::vector<std::string>{"PartialWebs|WebUnknown", "PartialWebs|WebEnd"}));
    EXPECT_EQ(Notices(FillFormat(Texts::kUnknownName, {"NoTestHasThisName", "WebUnknown"})), 1u);
}

TEST_F(PartialRunsTest, MasterlessTestsMoveToTheFrontOfTheirClassInTestOrder)
{
    AutomationRunState& run = AutomationState();
    const TestEntry m3 = Entry<&PartialMasterless::M3>(), m2 = Entry<&PartialMasterless::M2>(), m1 = Entry<&PartialMasterless::M1>();
    const TestEntry free = Entry<&PartialMasterless::Free>();
    const TestEntry other = Entry<&LoopPlain::One>();
    run.Methods = {other, other, other, other, m3, m2, m1, free};
    run.MasterlessDependencies = {m3, m2, m1};
    ASSERT_TRUE(RunToEnd(runner->CheckMasterlessDependencies(m3, 4)));
    EXPECT_EQ(Keys(run.Methods), (std::vector<std::string>{other.first, other.first, other.first, other.first, "PartialMasterless|M1",
                                                           "PartialMasterless|M2", "PartialMasterless|M3", "PartialMasterless|Free"}));
    EXPECT_TRUE(run.MasterlessDependencies.empty());

    // One already completed earlier in the run stays where it is.
    run.Methods = {m3, m2, m1, free};
    run.MasterlessDependencies = {m3, m2, m1};
    run.TestRunContext->get_completedTests().push_back("M1");
    ASSERT_TRUE(RunToEnd(runner->CheckMasterlessDependencies(m3, 0)));
    EXPECT_EQ(Keys(run.Methods), (std::vector<std::string>{"PartialMasterless|M2", "PartialMasterless|M3", "PartialMasterless|M1", "PartialMasterless|Free"}));
}

TEST_F(PartialRunsTest, AGapInTheMasterlessOrdersRunsTheRestAscendingWithOneNotice)
{
    AutomationRunState& run = AutomationState();
    const TestEntry g3 = Entry<&PartialGap::G3>(), g1 = Entry<&PartialGap::G1>();
    run.Methods = {g3, g1};
    run.MasterlessDependencies = {g3, g1};
    ASSERT_TRUE(RunToEnd(runner->CheckMasterlessDependencies(g3, 0)));
    EXPECT_EQ(Keys(run.Methods), (std::vector<std::string>{"PartialGap|G1", "PartialGap|G3"})) << "no test is dropped";
    EXPECT_EQ(Notices(FillFormat(Texts::kOrderGap, {"PartialGap", "2", "1, 3"})), 1u);
}

TEST_F(PartialRunsTest, TheCircularReportIsOneFailedEntryNamingTheFirstAndLastDeferredTest)
{
    AutomationRunState& run = AutomationState();
    const struct
    {
        std::vector<TestEntry> deferred;
        const char* first;
        const char* last;
    } cases[] = {
        {{Entry<&LoopCircle::CircleX>(), Entry<&LoopCircle::CircleY>()}, "LoopCircle.CircleX", "LoopCircle.CircleY"},
        {{Entry<&LoopCircle::CircleY>()}, "LoopCircle.CircleY", "LoopCircle.CircleY"},
    };
    for (const auto& c : cases)
    {
        run.Deferred = c.deferred;
        const size_t failsBefore = run.TestRunContext->fails.tests.size();
        ASSERT_TRUE(RunToEnd(runner->DetermineSecondaryCircularDependencyCause()));
        const TestContext& test = *run.CurrentTestContext;
        EXPECT_FALSE(test.IsSuccess);
        EXPECT_EQ(test.ErrorDetails, FillFormat(Texts::kDetailsFormat, {c.first, c.last, Texts::kAdvice}));
        EXPECT_TRUE(test.ClassName.empty());
        EXPECT_EQ(run.TestRunContext->fails.tests.size(), failsBefore + 1);
    }
    EXPECT_EQ(AutomationReport::get_EntryCounter(), 2);

    // Disregarded dependencies: nothing is reported.
    run.DisregardDependencies = true;
    ASSERT_TRUE(RunToEnd(runner->DetermineSecondaryCircularDependencyCause()));
    EXPECT_EQ(AutomationReport::get_EntryCounter(), 2);
}

TEST_F(PartialRunsTest, APartialLaunchRunsTheClassOrdersItNeedsInOrder)
{
    Begin("run *b5");
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(LaunchLog(), (std::vector<std::string>{"A1", "A2", "A3", "B4", "B5"}));
    LaunchLog().clear();
    AutomationState().DisregardDependencies = true;
    Begin("run *b5");
    ASSERT_TRUE(UntilIdle());
    EXPECT_EQ(LaunchLog(), std::vector<std::string>{"B5"}) << "no closure when dependencies are disregarded";
}
}
}
