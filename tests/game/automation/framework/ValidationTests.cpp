// The framework's self-check: one broken catalogue per error before a launch, and a validation
// run's results against the expectations its tests declare.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/automation/ValidationRunWorld.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/Validation.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using Texts = std::vector<std::string>;

#define KORVO_CATALOGUE_CLASS(Name, ...)                                                                                                \
    class Name : public ReravUveruv::ViroZizuvadez                                                                                     \
    {                                                                                                                                  \
        KORVO_SCRIPT_CLASS(Name, ReravUveruv::ViroZizuvadez)                                                                           \
    public:                                                                                                                            \
        __VA_ARGS__                                                                                                                    \
    };

KORVO_CATALOGUE_CLASS(WebNoNamesTests, void Lonely() {})
KORVO_CATALOGUE_CLASS(WebUnknownTests, void Seeker() {})
KORVO_CATALOGUE_CLASS(WebSelfTests, void Narcissus() {})
KORVO_CATALOGUE_CLASS(WebMutualTests, void Chicken() {} void Egg() {})
KORVO_CATALOGUE_CLASS(WebOrderTests, void Both() {} void Second() {})
KORVO_CATALOGUE_CLASS(OrderZeroTests, void Z1() {})
KORVO_CATALOGUE_CLASS(OrderOneTests, void O1() {})
KORVO_CATALOGUE_CLASS(OrderThreeTests, void T1() {})
KORVO_CATALOGUE_CLASS(NotDebugZeroTests, void N1() {})
KORVO_CATALOGUE_CLASS(RepeatedOrderTests, void R1() {} void R2a() {} void R2b() {} void R4() {})
KORVO_CATALOGUE_CLASS(WithoutSuffix, void First() {} void Second() {} void Third() {})
KORVO_CATALOGUE_CLASS(SharedNameOneTests, void Shared() {})
KORVO_CATALOGUE_CLASS(SharedNameTwoTests, void Shared() {})
KORVO_CATALOGUE_CLASS(FloatingTests, void Drifts() {} void Anchored() {} void Anchor() {})
KORVO_CATALOGUE_CLASS(BuddyTests, void Primary() {} void Orphan() {} void Lost() {} void OfReaction() {} void OfPlain() {} void Plain() {}
                                      void Fine() {} void Loud() {})
KORVO_CATALOGUE_CLASS(RunCheckTests, void Passed() {} void NotFailed() {} void Skipped() {} void NotIgnored() {} void Second() {}
                                         void BadOrder() {} void WrongOrder() {} void BeforeLate() {} void AfterEarly() {} void AfterNobody() {}
                                         void FirstOnly() {} void Undeclared() {} void Later() {})
KORVO_CATALOGUE_CLASS(CategoryTests, void Empty() {} void Slash() {} void Hyphen() {} void Reserved() {} void SecondBad() {}
                                         void Unicode() {} void Nested() {})

// Broken automation classes of the program itself, registered only by the test of phase 1 over it.
KORVO_CATALOGUE_CLASS(ProgramWithoutSuffix, void Unsuffixed() {} void AlsoUnsuffixed() {})
KORVO_CATALOGUE_CLASS(ProgramSelfTests, void Ouroboros() {})
void RegisterBrokenProgram(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "ValidationProgram";
    image.Class<ProgramWithoutSuffix>(ns, "ProgramWithoutSuffix")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&ProgramWithoutSuffix::Unsuffixed>("Unsuffixed").KORVO_METHOD_ATTRIBUTE(Automation, "Program")
        .Method<&ProgramWithoutSuffix::AlsoUnsuffixed>("AlsoUnsuffixed").KORVO_METHOD_ATTRIBUTE(Automation, "Program");
    image.Class<ProgramSelfTests>(ns, "ProgramSelfTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&ProgramSelfTests::Ouroboros>("Ouroboros").KORVO_METHOD_ATTRIBUTE(Automation, "-Program")
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Ouroboros"});
}

template <class C>
ScriptingClass* Of()
{
    return ScriptRuntime::ClassOf<C>();
}

void RegisterCatalogueFixtures(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "ValidationFixtures";
    image.Class<WebNoNamesTests>(ns, "WebNoNamesTests")
        .Method<&WebNoNamesTests::Lonely>("Lonely").KORVO_METHOD_ATTRIBUTE(Automation, "Web").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {});
    image.Class<WebUnknownTests>(ns, "WebUnknownTests")
        .Method<&WebUnknownTests::Seeker>("Seeker").KORVO_METHOD_ATTRIBUTE(Automation, "Web").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Nobody"});
    image.Class<WebSelfTests>(ns, "WebSelfTests")
        .Method<&WebSelfTests::Narcissus>("Narcissus").KORVO_METHOD_ATTRIBUTE(Automation, "Web").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Narcissus"});
    image.Class<WebMutualTests>(ns, "WebMutualTests")
        .Method<&WebMutualTests::Chicken>("Chicken").KORVO_METHOD_ATTRIBUTE(Automation, "Web").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Egg"})
        .Method<&WebMutualTests::Egg>("Egg").KORVO_METHOD_ATTRIBUTE(Automation, "Web").KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Chicken"});
    image.Class<WebOrderTests>(ns, "WebOrderTests")
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 0)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&WebOrderTests::Both>("Both").KORVO_METHOD_ATTRIBUTE(Automation, "Web")
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Second"}).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .Method<&WebOrderTests::Second>("Second").KORVO_METHOD_ATTRIBUTE(Automation, "Web").KORVO_METHOD_ATTRIBUTE(DependencyTest, 2);

    image.Class<OrderZeroTests>(ns, "OrderZeroTests").KORVO_CLASS_ATTRIBUTE(DependencyClass, 0).KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&OrderZeroTests::Z1>("Z1").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<OrderOneTests>(ns, "OrderOneTests").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .Method<&OrderOneTests::O1>("O1").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<OrderThreeTests>(ns, "OrderThreeTests").KORVO_CLASS_ATTRIBUTE(DependencyClass, 3)
        .Method<&OrderThreeTests::T1>("T1").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<NotDebugZeroTests>(ns, "NotDebugZeroTests").KORVO_CLASS_ATTRIBUTE(DependencyClass, 0)
        .Method<&NotDebugZeroTests::N1>("N1").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<RepeatedOrderTests>(ns, "RepeatedOrderTests").KORVO_CLASS_ATTRIBUTE(DependencyClass, 0).KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&RepeatedOrderTests::R1>("R1").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .Method<&RepeatedOrderTests::R2a>("R2a").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .Method<&RepeatedOrderTests::R2b>("R2b").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .Method<&RepeatedOrderTests::R4>("R4").KORVO_METHOD_ATTRIBUTE(Automation, "Orders").KORVO_METHOD_ATTRIBUTE(DependencyTest, 4);

    image.Class<WithoutSuffix>(ns, "WithoutSuffix")
        .Method<&WithoutSuffix::First>("First").KORVO_METHOD_ATTRIBUTE(Automation, "Names")
        .Method<&WithoutSuffix::Second>("Second").KORVO_METHOD_ATTRIBUTE(Automation, "Names")
        .Method<&WithoutSuffix::Third>("Third").KORVO_METHOD_ATTRIBUTE(Automation, "Names");
    image.Class<SharedNameOneTests>(ns, "SharedNameOneTests").Method<&SharedNameOneTests::Shared>("Shared").KORVO_METHOD_ATTRIBUTE(Automation, "Names");
    image.Class<SharedNameTwoTests>(ns, "SharedNameTwoTests").Method<&SharedNameTwoTests::Shared>("Shared").KORVO_METHOD_ATTRIBUTE(Automation, "Names");

    image.Class<FloatingTests>(ns, "FloatingTests")
        .Method<&FloatingTests::Drifts>("Drifts").KORVO_METHOD_ATTRIBUTE(Automation, "Floating")
        .KORVO_METHOD_ATTRIBUTE(FloatingDependency, {"Nowhere", "Anchor"})
        .Method<&FloatingTests::Anchored>("Anchored").KORVO_METHOD_ATTRIBUTE(Automation, "Floating").KORVO_METHOD_ATTRIBUTE(FloatingDependency, {"Shared"})
        .Method<&FloatingTests::Anchor>("Anchor").KORVO_METHOD_ATTRIBUTE(Automation, "Floating");

    using B = BuddyTests;
    image.Class<B>(ns, "BuddyTests")
        .Method<&B::Primary>("Primary").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .Method<&B::Orphan>("Orphan").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction)
        .Method<&B::Lost>("Lost").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Nobody")
        .Method<&B::OfReaction>("OfReaction").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy")
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "Fine")
        .Method<&B::OfPlain>("OfPlain").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Plain")
        .Method<&B::Plain>("Plain").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy")
        .Method<&B::Fine>("Fine").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Primary")
        .Method<&B::Loud>("Loud").KORVO_METHOD_ATTRIBUTE(Automation, "Buddy").KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action, "Primary");

    using R = RunCheckTests;
    image.Class<R>(ns, "RunCheckTests")
        .Method<&R::Passed>("Passed").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass})
        .Method<&R::NotFailed>("NotFailed").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Fail})
        .Method<&R::Skipped>("Skipped").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Skip})
        .Method<&R::NotIgnored>("NotIgnored").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Ignore})
        .Method<&R::Second>("Second").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, " 5 ")
        .Method<&R::BadOrder>("BadOrder").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, "sixth")
        .Method<&R::WrongOrder>("WrongOrder").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, Expect::OrderIndex, "1")
        .Method<&R::BeforeLate>("BeforeLate").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanBefore, "Passed")
        .Method<&R::AfterEarly>("AfterEarly").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanAfter, "Later")
        .Method<&R::AfterNobody>("AfterNobody").KORVO_METHOD_ATTRIBUTE(Automation, "Run").KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanAfter, "Nobody")
        .Method<&R::FirstOnly>("FirstOnly").KORVO_METHOD_ATTRIBUTE(Automation, "Run")
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass, Expect::Skip}).KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Fail})
        .Method<&R::Undeclared>("Undeclared").KORVO_METHOD_ATTRIBUTE(Automation, "Run")
        .Method<&R::Later>("Later").KORVO_METHOD_ATTRIBUTE(Automation, "Run");

    using K = CategoryTests;
    image.Class<K>(ns, "CategoryTests")
        .Method<&K::Empty>("Empty").KORVO_METHOD_ATTRIBUTE(Automation, "")
        .Method<&K::Slash>("Slash").KORVO_METHOD_ATTRIBUTE(Automation, "/Debug")
        .Method<&K::Hyphen>("Hyphen").KORVO_METHOD_ATTRIBUTE(Automation, "Debug-Demo")
        .Method<&K::Reserved>("Reserved").KORVO_METHOD_ATTRIBUTE(Automation, "ALL")
        .Method<&K::SecondBad>("SecondBad").KORVO_METHOD_ATTRIBUTE(Automation, "Good one").KORVO_METHOD_ATTRIBUTE(Automation, "//")
        .Method<&K::Unicode>("Unicode").KORVO_METHOD_ATTRIBUTE(Automation, "Équipe_2/Straße")
        .Method<&K::Nested>("Nested").KORVO_METHOD_ATTRIBUTE(Automation, "Pellacor/Validation");
}

// The tests of the classes as the catalogue lists them: class by class, methods with a category.
std::vector<TestEntry> TestsOf(const std::vector<ScriptingClass*>& classes)
{
    std::vector<TestEntry> tests;
    for (ScriptingClass* klass : classes)
        for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
            if (GetCustomAttribute<Automation>(method))
                tests.emplace_back(TestKey(klass->name, method->name), method);
    return tests;
}

std::string E(const std::string& text) { return "Framework check: " + text; }

class ValidationTest : public AutomationWorld
{
protected:
    void SetUp() override
    {
        AutomationWorld::SetUp();
        if (!ScriptRuntime::FindImage("ValidationFixtures.dll"))
            ScriptRuntime::RegisterImage("ValidationFixtures.dll", &RegisterCatalogueFixtures);
    }
    static CatalogueFindings Check(const std::vector<ScriptingClass*>& classes) { return CheckTestCatalogue(TestsOf(classes), classes); }
};

TEST_F(ValidationTest, EachBrokenCatalogueReportsItsErrorOnce)
{
    const struct
    {
        const char* what;
        std::vector<ScriptingClass*> classes;
        Texts errors;
    } cases[] = {
        {"web without names", {Of<WebNoNamesTests>()}, {E("the dependency web of Lonely names no test")}},
        {"unknown web name", {Of<WebUnknownTests>()}, {E("the dependency web of Seeker names Nobody, which no test is called")}},
        {"web naming its own test", {Of<WebSelfTests>()}, {E("the dependency web of Narcissus names the test itself")}},
        {"webs naming each other", {Of<WebMutualTests>()}, {E("Chicken and Egg name each other in their dependency webs")}},
        {"web and test order", {Of<WebOrderTests>()}, {E("Both has a dependency web and a test order in an ordered class; it may have one of them")}},
        {"class orders 0, 1, 3",
         {Of<OrderZeroTests>(), Of<OrderOneTests>(), Of<OrderThreeTests>()},
         {E("class order 2 is missing: class orders run 0, 1, 2, ... without gaps")}},
        {"order 0 without DebugClass",
         {Of<NotDebugZeroTests>()},
         {E("class order 0 is kept for debug classes, but a class of that order is not one (seen at N1)")}},
        {"test orders 1, 2, 2, 4",
         {Of<RepeatedOrderTests>()},
         {E("test order 2 is given to more than one test of the class order of RepeatedOrderTests"),
          E("test order 3 is missing in the class order of RepeatedOrderTests: test orders run 1, 2, 3, ... without gaps")}},
        {"class name suffix", {Of<WithoutSuffix>()}, {E("the test class WithoutSuffix does not end in \"Tests\"")}},
        {"method name in two classes",
         {Of<SharedNameOneTests>(), Of<SharedNameTwoTests>()},
         {E("more than one test is named Shared: in SharedNameOneTests, SharedNameTwoTests")}},
        {"floating dependencies",
         {Of<FloatingTests>(), Of<SharedNameOneTests>(), Of<SharedNameTwoTests>()},
         {E("more than one test is named Shared: in SharedNameOneTests, SharedNameTwoTests"),
          E("the floating dependency Nowhere of Drifts does not name exactly one test"),
          E("the floating dependency Shared of Anchored does not name exactly one test")}},
        {"buddy roles",
         {Of<BuddyTests>()},
         {E("the reaction test Orphan does not name the test it reacts to"), E("the reaction test Lost reacts to Nobody, which no test is called"),
          E("Fine, which the reaction test OfReaction reacts to, is itself a reaction test"),
          E("Plain, which the reaction test OfPlain reacts to, is no buddy test")}},
        {"categories", {Of<CategoryTests>()}, {E("these tests have an invalid first category name: Empty, Slash, Hyphen, Reserved")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.classes).errors, c.errors) << c.what;

    EXPECT_EQ(Check({Of<BuddyTests>()}).warnings,
              Texts{"Framework check warning: the primary buddy test Loud names a test it reacts to; the name is ignored"});
    EXPECT_TRUE(Check({Of<WebMutualTests>()}).warnings.empty());
}

TEST_F(ValidationTest, ErrorsOfManyKindsAreReportedTogether)
{
    const std::vector<ScriptingClass*> classes = {Of<WebSelfTests>(), Of<WithoutSuffix>(), Of<OrderZeroTests>(), Of<OrderOneTests>(),
                                                  Of<OrderThreeTests>(), Of<CategoryTests>()};
    const Texts errors = Check(classes).errors;
    EXPECT_EQ(errors.size(), 4u);
    for (const char* part : {"Narcissus names the test itself", "class order 2 is missing", "WithoutSuffix does not end", "Empty, Slash"})
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; }), 1) << part;
}

TEST_F(ValidationTest, CategoryNamesAreCheckedAsData)
{
    const struct
    {
        std::string name;
        bool valid;
    } cases[] = {
        {"Debug/Dependencies", true}, {"Pellacor/Validation", true}, {"Time Portal/Honor Hall", true}, {"Cadet Challenge", true},
        {"SMOKETEST", true}, {"a_b", true}, {"9lives", true}, {"Équipe", true}, {"allow", true},
        {"", false}, {"/", false}, {"//", false}, {"/Debug", false}, {"_x", false}, {" Debug", false}, {"Debug-Demo", false},
        {"all", false}, {"All", false}, {"Debug.Demo", false}, {"Debug*", false}, {"(?:x)+", false}, {"tab\there", true},
        {std::string(200, 'x'), true}, {std::string(199, 'x') + "!", false}, {std::string("a\0b", 3), false}, {"\xff\xfe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCategoryName(c.name), c.valid) << c.name;
}

// The program's catalogue here may hold the runner's other fixtures too: every error of the broken
// classes is among the findings, each once, posted and logged, and the phase fails.
TEST_F(ValidationTest, PhaseOneOverTheProgramPostsAndLogsEachErrorOnce)
{
    if (!ScriptRuntime::FindImage("ValidationProgram.dll"))
        ScriptRuntime::RegisterImage("ValidationProgram.dll", &RegisterBrokenProgram);
    AutomationState().launchType = LaunchType::SingleCategory;
    AutomationMaster::ValidateFramework_Phase1();
    ASSERT_TRUE(AutomationState().Validated_Phase1.has_value());
    EXPECT_FALSE(*AutomationState().Validated_Phase1);
    std::vector<std::string> failures;
    for (const AutoConsoleMessage& message : AutoConsole::Messages())
        if (message.messageType == ConsoleMessageType::Failure && message.message.rfind("Framework check: ", 0) == 0)
            failures.push_back(message.message);
    for (const char* part : {"Ouroboros names the test itself", "ProgramWithoutSuffix does not end", "invalid first category name"})
        EXPECT_EQ(std::count_if(failures.begin(), failures.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; }), 1) << part;
    EXPECT_EQ(std::count_if(failures.begin(), failures.end(), [](const std::string& e) { return e.find("Unsuffixed") != std::string::npos; }), 0)
        << "the class named once; its tests' names are not checked";
    EXPECT_EQ(AutoConsole::Messages().back().message, "Framework check before the launch: failed");
    EXPECT_EQ(AutoConsole::Messages().back().messageType, ConsoleMessageType::Failure);
    EXPECT_EQ(log->TakeAll(0), int(failures.size()));
    log->TakeAll(2);
}

// [SECTION] After a validation run
TEST_F(ValidationTest, TheRunIsComparedWithEachTestsFirstExpectations)
{
    using R = RunCheckTests;
    const std::vector<TestEntry> tests = TestsOf({Of<R>()});
    const auto method = [](const char* name) {
        for (const ScriptingMethodRecord* m : ScriptRuntime::PublicMethods(Of<R>()))
            if (m->name == name)
                return m;
        return static_cast<const ScriptingMethodRecord*>(nullptr);
    };
    std::vector<const ScriptingMethodRecord*> runLog;
    for (const char* name : {"Passed", "NotFailed", "Skipped", "NotIgnored", "Second", "BadOrder", "WrongOrder", "BeforeLate", "AfterEarly",
                             "AfterNobody", "FirstOnly", "Undeclared", "Later"})
        runLog.push_back(method(name));
    BatchContext results;
    for (const char* name : {"Passed", "NotFailed", "FirstOnly"})
        results.passes.Add(name);
    results.skipped.Add("Skipped");
    results.skipped.Add("FirstOnly");

    EXPECT_EQ(CheckValidationRun(tests, runLog, results),
              (Texts{E("NotFailed: it was expected to fail"), E("NotIgnored: it was expected to be ignored"),
                     E("BadOrder: its expected position \"sixth\" is no number"), E("WrongOrder: it ran at position 7"),
                     E("BeforeLate: it was expected to run before Passed"), E("AfterEarly: it was expected to run after Later"),
                     E("AfterNobody: Nobody, which it names, did not run"), E("Undeclared ran in the validation run without declared expectations"),
                     E("Later ran in the validation run without declared expectations")}));
    EXPECT_EQ(CheckValidationRun({}, runLog, results), Texts{E("no test declares what a validation run should find")});
    EXPECT_TRUE(CheckValidationRun(tests, {}, results).empty());
}

TEST_F(ValidationTest, PhaseTwoRunsOncePerProcess)
{
    Launch();
    Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    ASSERT_TRUE(runner);
    AutomationState().launchType = LaunchType::SingleCategory;
    runner->StartCoroutine(runner->ValidateFramework_Phase2());
    EXPECT_TRUE(AutomationState().AlreadyValidated);
    ASSERT_TRUE(AutomationState().Validated_Phase2.has_value()) << "it finishes without yielding";
    EXPECT_TRUE(*AutomationState().Validated_Phase2) << "the demonstration suites declare expectations and nothing ran";
    EXPECT_EQ(AutoConsole::Messages().back().message, "Framework check after the validation run: passed");

    AutomationState().Validated_Phase2.reset();
    const size_t posted = AutoConsole::Messages().size();
    runner->StartCoroutine(runner->ValidateFramework_Phase2());
    EXPECT_FALSE(AutomationState().Validated_Phase2.has_value());
    EXPECT_EQ(AutoConsole::Messages().size(), posted);
    log->TakeAll(3);
}

class ValidationLaunchTest : public ValidationRunWorld
{
};

// A catalogue with an invalid category (among other errors) stops the launch before any test.
TEST_F(ValidationLaunchTest, AFailedPhaseOneRunsNoTestAndLeavesTheRunnerIdle)
{
    if (!ScriptRuntime::FindImage("ValidationProgram.dll"))
        ScriptRuntime::RegisterImage("ValidationProgram.dll", &RegisterBrokenProgram);
    const LaunchSeen seen = Launch("pellacor/validation", true);
    ASSERT_TRUE(seen.ended);
    EXPECT_EQ(seen.phase1, std::optional<bool>(false));
    EXPECT_TRUE(seen.methods.empty());
    EXPECT_TRUE(RunLog().empty());
    EXPECT_FALSE(AutomationState().Validated_Phase2.has_value());
    EXPECT_FALSE(AutomationState().AlreadyValidated);
    for (const AutoConsoleMessage& message : AutoConsole::Messages())
        EXPECT_EQ(message.message.rfind("Starting test", 0), std::string::npos) << message.message;
    EXPECT_FALSE(AutomationState().AutomationStarted);
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}
}
}
