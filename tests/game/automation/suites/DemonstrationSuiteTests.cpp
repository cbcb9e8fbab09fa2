// The demonstration suites: their attributes in declaration order against the tables they were
// written from, the program's catalogue they make passing the framework check, and whole launches
// of them: the validation run and the exact Debug launch.
#include "tests/Shared/game/automation/AttributeText.h"
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/automation/ValidationRunWorld.h"

#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/Validation.h"
#include "game/automation/suites/DemonstrationSuites.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace GameTests
{
namespace
{
using namespace Game;
using Texts = std::vector<std::string>;

class DemonstrationSuiteTest : public AutomationWorld
{
};

TEST_F(DemonstrationSuiteTest, EachClassCarriesItsAttributesInDeclarationOrder)
{
    const std::string V = "\"Pellacor/Validation\"", Dep = "\"Debug/Dependencies\"", Dbg = "\"Debug\"";
    const struct
    {
        ScriptingClass* klass;
        Texts attributes;
        std::vector<std::pair<const char*, Texts>> methods;
    } classes[] = {
        {ScriptRuntime::ClassOf<DebugTests>(),
         {"DependencyClass(0)", "DebugClass", "AutomationClass"},
         {{"SetUpClass", {"SetUpClass(false)"}},
          {"SetUp", {"SetUp"}},
          {"Test", {Dbg}},
          {"Demo_AutoFail", {Dbg, "Validate(Fail)", V}},
          {"Demo_AutoSkip", {V, "DependencyWeb(\"Demo_AutoFail\")", "Validate(Skip)", Dbg}},
          {"Demo_AutoPass", {Dbg, "Validate(Pass)", V}},
          {"Demo_AutoIgnore", {"Validate(Ignore)", "Ignore(\"Demo Ignore Test\")", Dbg, V}},
          {"DependencyMasterTest_03", {Dbg, V, "DependencyTest(3)", "Validate(Pass)", "Validate(OrderIndex, \"3\")"}},
          {"CauseHardCrashDuringTestRun", {Dbg, "TestRunnerFlag(ExplicitOnly)"}},
          {"TearDown", {"TearDown"}},
          {"TearDownClass", {"TearDownClass(false)"}}}},
        {ScriptRuntime::ClassOf<DependencyMasterDemoTests>(),
         {"AutomationClass", "DependencyClass(0)", "DebugClass"},
         {{"DependencyMasterTest_01", {Dep, "Validate(Pass)", "DependencyTest(1)", "Validate(OrderIndex, \"1\")", V}},
          {"DependencyMasterTest_02", {"Validate(OrderIndex, \"2\")", "DependencyTest(2)", Dep, V, "Validate(Pass)"}},
          {"DependencyMasterTest_04", {"Validate(Skip)", "Validate(OrderIndex, \"5\")", "DependencyTest(5)", Dep, V}},
          {"DependencyMasterTest_05", {"Validate(OrderIndex, \"4\")", "Validate(Fail)", V, Dep, "DependencyTest(4)"}}}},
        {ScriptRuntime::ClassOf<DependencyMasterlessDemoTests>(),
         {"AutomationClass", "DebugClass"},
         {{"DependencyMasterlessTest_01", {V, Dep, "DependencyTest(3)", "Validate(Pass)"}},
          {"DependencyMasterlessTest_02", {Dep, "Validate(Pass)", "Validate(RanAfter, \"DependencyMasterlessTest_01\")", V}},
          {"DependencyMasterlessTest_03", {V, "DependencyTest(2)", "Validate(RanBefore, \"DependencyMasterlessTest_01\")", Dep}},
          {"DependencyMasterlessTest_04", {Dep, "DependencyTest(1)", "Validate(RanBefore, \"DependencyMasterlessTest_02\")", V}}}},
        {ScriptRuntime::ClassOf<DependencyWebDemoTests>(),
         {"DebugClass", "AutomationClass"},
         {{"DependencyWebTest_01", {"Validate(RanAfter, \"DependencyWebTest_04\")", V, Dep, "Validate(Pass)", "DependencyWeb(\"DependencyWebTest_03\")"}},
          {"DependencyWebTest_02", {Dep, V, "DependencyWeb(\"DependencyWebTest_01\")", "Validate(RanAfter, \"DependencyWebTest_01\")", "Validate(Pass)"}},
          {"DependencyWebTest_03", {"Validate(RanBefore, \"DependencyWebTest_01\")", "Validate(Pass)", V, Dep}},
          {"DependencyWebTest_04", {"DependencyWeb(\"DependencyWebTest_03\")", "Validate(Pass)", "Validate(RanAfter, \"DependencyWebTest_03\")", V, Dep}},
          {"DependencyWebTest_05", {Dep, "Validate(Fail)", V}},
          {"DependencyWebTest_06", {"DependencyWeb(\"DependencyWebTest_05\")", Dep, V, "Validate(Skip)"}},
          {"DependencyWebTest_07", {V, Dep, "Validate(Fail)"}},
          {"DependencyWebTest_08", {"Validate(RanAfter, \"DependencyWebTest_07\")", Dep, V, "DependencyWeb(\"DependencyWebTest_07\")", "Validate(Pass)"}}}},
    };
    for (const auto& c : classes)
    {
        ASSERT_NE(c.klass, nullptr);
        EXPECT_EQ(DescribeAttributes(ScriptRuntime::ClassAttributes(c.klass, false)), c.attributes) << c.klass->name;
        std::map<std::string, Texts> registered;
        for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(c.klass))
            if (!method->attributes.empty() && method->declaringClass == c.klass)
                registered[method->name] = DescribeAttributes(method->attributes);
        EXPECT_EQ(registered.size(), c.methods.size()) << c.klass->name << ": no test or fixture more or less";
        for (const auto& [name, attributes] : c.methods)
            EXPECT_EQ(registered[name], attributes) << c.klass->name << "::" << name;
    }
}

// Exactly the validation tests declare expectations; a category launch of it leaves out the rest.
TEST_F(DemonstrationSuiteTest, TheValidationCategoryIsExactlyTheTestsThatDeclareExpectations)
{
    AutomationState().launchType = LaunchType::SingleCategory;
    AutomationMaster::SetAllMethodsInFramework();
    for (const TestEntry& entry : AutomationState().AllMethodsInFramework)
    {
        bool validation = false;
        for (const Ref<Automation>& category : GetCustomAttributes<Automation>(entry.second))
            validation = validation || category->CategoryName == "Pellacor/Validation";
        EXPECT_EQ(validation, bool(GetCustomAttribute<Validate>(entry.second))) << entry.first;
    }
    // The four demonstration classes' 23 tests, the buddy system's three and the tutorial's six.
    EXPECT_EQ(AutomationState().AllMethodsInFramework.size(), 32u);
}

TEST_F(DemonstrationSuiteTest, TheProgramsCatalogueWithTheSuitesPassesTheFrameworkCheck)
{
    AutomationState().launchType = LaunchType::SingleCategory;
    AutomationMaster::ValidateFramework_Phase1();
    ASSERT_TRUE(AutomationState().Validated_Phase1.has_value());
    EXPECT_TRUE(*AutomationState().Validated_Phase1);
    EXPECT_EQ(AutoConsole::Messages().back().message, "Framework check before the launch: passed");
    EXPECT_EQ(AutoConsole::Messages().back().messageType, ConsoleMessageType::Success);
    log->TakeAll(3);
}

TEST_F(DemonstrationSuiteTest, AnAllLaunchLeavesOutTheFourClasses)
{
    AutomationState().launchType = LaunchType::All;
    AutomationState().AllMethodsInFramework = {};
    // Only the game's own suites remain.
    for (const TestEntry& entry : AutomationMaster::GetAllMethodsToRun("all"))
        EXPECT_EQ(entry.first.rfind("TutorialTests|", 0), 0u) << entry.first;
    AutomationState().launchType = LaunchType::SingleCategory;
    AutomationState().AllMethodsInFramework = {};
    EXPECT_EQ(AutomationMaster::GetAllMethodsToRun("pellacor/validation").size(), 21u);
}

// [SECTION] Whole launches
bool Lists(const std::vector<std::string>& names, const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); }
std::ptrdiff_t PositionOf(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) - names.begin();
}
bool Posted(const std::string& part)
{
    const auto& messages = AutoConsole::Messages();
    return std::any_of(messages.begin(), messages.end(), [&](const AutoConsoleMessage& m) { return m.message.find(part) != std::string::npos; });
}

class DemonstrationLaunchTest : public ValidationRunWorld
{
};

TEST_F(DemonstrationLaunchTest, TheValidationRunPassesBothPhasesWithEveryDeclaredOutcome)
{
    const LaunchSeen seen = Launch("pellacor/validation", true);
    ASSERT_TRUE(seen.ended);
    EXPECT_EQ(seen.phase1, std::optional<bool>(true));
    EXPECT_EQ(AutomationState().Validated_Phase2, std::optional<bool>(true));
    EXPECT_TRUE(AutomationState().AlreadyValidated);
    EXPECT_TRUE(Posted("Framework check after the validation run: passed"));

    ASSERT_GE(seen.methods.size(), 5u);
    EXPECT_EQ(Texts(seen.methods.begin(), seen.methods.begin() + 5),
              (Texts{"DependencyMasterDemoTests|DependencyMasterTest_01", "DependencyMasterDemoTests|DependencyMasterTest_02",
                     "DebugTests|DependencyMasterTest_03", "DependencyMasterDemoTests|DependencyMasterTest_05",
                     "DependencyMasterDemoTests|DependencyMasterTest_04"}));
    for (const char* name : {"DebugTests|Test", "DebugTests|CauseHardCrashDuringTestRun"})
        EXPECT_FALSE(Lists(seen.methods, name)) << name;

    ASSERT_TRUE(seen.results);
    const BatchContext& results = *seen.results;
    for (const char* name : {"Demo_AutoFail", "DependencyMasterTest_05", "DependencyWebTest_05", "DependencyWebTest_07"})
        EXPECT_TRUE(results.fails.Contains(name)) << name;
    for (const char* name : {"Demo_AutoSkip", "DependencyMasterTest_04", "DependencyWebTest_06"})
        EXPECT_TRUE(Lists(results.skipped.tests, name)) << name;
    EXPECT_EQ(results.ignored.tests, Texts{"Demo_AutoIgnore"});
    EXPECT_EQ(seen.details.at("Demo_AutoIgnore"), "Ignored: Demo Ignore Test");
    for (const char* name : {"Demo_AutoPass", "DependencyMasterTest_03", "DependencyMasterTest_01", "DependencyMasterlessTest_01",
                             "DependencyMasterlessTest_02", "DependencyWebTest_04", "DependencyWebTest_08"})
        EXPECT_TRUE(Lists(results.passes.tests, name)) << name;

    const Texts ran = RunLog();
    EXPECT_EQ(ran.size(), 17u) << "the 21 validation tests less the skipped and the ignored";
    EXPECT_GT(seen.seconds, 5.0) << "the run waits on the virtual clock";
    for (const char* name : {"Demo_AutoSkip", "DependencyMasterTest_04", "DependencyWebTest_06", "Demo_AutoIgnore", "Test", "CauseHardCrashDuringTestRun"})
        EXPECT_FALSE(Lists(ran, name)) << name << " never runs its body";
    EXPECT_FALSE(Lists(Assert::Failures(), "Demo_AutoSkip ran although its dependency failed"));
    const std::ptrdiff_t masterless = PositionOf(ran, "DependencyMasterlessTest_04");
    ASSERT_LE(masterless + 3, std::ptrdiff_t(ran.size()));
    EXPECT_EQ(Texts(ran.begin() + masterless, ran.begin() + masterless + 3),
              (Texts{"DependencyMasterlessTest_04", "DependencyMasterlessTest_03", "DependencyMasterlessTest_01"}));
    EXPECT_GT(PositionOf(ran, "DependencyMasterlessTest_02"), masterless + 2);
    EXPECT_GT(PositionOf(ran, "DependencyWebTest_01"), PositionOf(ran, "DependencyWebTest_04"));
    EXPECT_GT(PositionOf(ran, "DependencyWebTest_02"), PositionOf(ran, "DependencyWebTest_01"));
    EXPECT_GT(PositionOf(ran, "DependencyWebTest_08"), PositionOf(ran, "DependencyWebTest_07"));

    // The check runs once per process: a second validation launch runs its tests and reports no failure.
    ASSERT_FALSE(Posted(Protocol::AutomationRun::LaunchLoop::kPhase2Failed));
    arbiter->ReceiveMessage("{\"seq\":\"2\"}", true); // the link drops a repeat of its last message
    const LaunchSeen again = Launch("pellacor/validation", false);
    ASSERT_TRUE(again.ended);
    EXPECT_TRUE(Until([&] { return RunLog().empty(); })) << "the check keeps no list launch after launch";
    EXPECT_FALSE(Posted(Protocol::AutomationRun::LaunchLoop::kPhase2Failed));
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}

TEST_F(DemonstrationLaunchTest, TheExactDebugLaunchRunsTheFourOutcomesBetweenTheHooks)
{
    const LaunchSeen seen = Launch("debug^", false);
    ASSERT_TRUE(seen.ended);
    EXPECT_EQ(seen.phase1, std::optional<bool>(true));
    EXPECT_FALSE(AutomationState().AlreadyValidated) << "no validation run";
    ASSERT_TRUE(seen.results);
    const BatchContext& results = *seen.results;
    EXPECT_TRUE(results.fails.Contains("Demo_AutoFail"));
    EXPECT_TRUE(Lists(results.skipped.tests, "Demo_AutoSkip"));
    EXPECT_EQ(results.ignored.tests, Texts{"Demo_AutoIgnore"});
    EXPECT_TRUE(Lists(results.passes.tests, "Demo_AutoPass"));
    EXPECT_TRUE(Lists(results.passes.tests, "Test"));
    EXPECT_FALSE(Lists(seen.methods, "DebugTests|CauseHardCrashDuringTestRun"));

    for (const char* line : {"Class set-up of DebugTests", "Set-up of Test", "Tear-down of Test", "Class tear-down of DebugTests"})
        EXPECT_TRUE(Posted(line)) << line;
    const Texts& hooks = NullGameHookCalls();
    for (const char* hook : {"GlobalSetUpClass", "GlobalSetUpTest", "GlobalTearDown", "GlobalTearDownClass"})
        EXPECT_TRUE(Lists(hooks, hook)) << hook;
    const auto& stored = Q::get_storage().Entries();
    EXPECT_NE(std::find(stored.begin(), stored.end(), std::make_pair(std::string(DebugTests::kTearDownKey), std::string())), stored.end());
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}

TEST_F(DemonstrationLaunchTest, TheHardCrashTestRunsOnlyWhenNamedAlone)
{
    const LaunchSeen seen = Launch("*CauseHardCrashDuringTestRun", false);
    ASSERT_TRUE(seen.ended);
    EXPECT_EQ(seen.methods, Texts{"DebugTests|CauseHardCrashDuringTestRun"});
    ASSERT_TRUE(seen.results);
    EXPECT_EQ(seen.results->passes.tests, Texts{"CauseHardCrashDuringTestRun"});
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}
}
}
