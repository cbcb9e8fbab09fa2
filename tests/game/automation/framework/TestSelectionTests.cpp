// Test discovery, launch commands and the dependency ordering over small registered catalogues.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/TestAttributes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;

#define KORVO_FIXTURE_CLASS(Name, ...)                                                                                                  \
    class Name : public ReravUveruv::ViroZizuvadez                                                                                     \
    {                                                                                                                                  \
        KORVO_SCRIPT_CLASS(Name, ReravUveruv::ViroZizuvadez)                                                                           \
    public:                                                                                                                            \
        __VA_ARGS__                                                                                                                    \
    };

KORVO_FIXTURE_CLASS(DiscA, void A_Smoke() {} void A_Debug() {} void A_Nested() {} void A_Demo() {} void A_Explicit() {} void A_Twice() {}
                               void Shared() {} void NotATest() {})
KORVO_FIXTURE_CLASS(DiscB, void B_Debug() {} void Shared() {})
KORVO_FIXTURE_CLASS(DiscPlain, void Plain_Test() {})
KORVO_FIXTURE_CLASS(OrdA, void A1() {} void A2() {})
KORVO_FIXTURE_CLASS(OrdB, void B1() {} void B2() {})
KORVO_FIXTURE_CLASS(OrdC, void C1() {} void C3() {})
KORVO_FIXTURE_CLASS(OrdD, void D2() {})
KORVO_FIXTURE_CLASS(OrdE, void E1() {})
KORVO_FIXTURE_CLASS(OrdF, void F1() {})
KORVO_FIXTURE_CLASS(OrdG, void G_Ordered() {} void G_U1() {} void G_U2() {})
KORVO_FIXTURE_CLASS(OrdH, void H_U1() {} void H_Ordered() {} void H_U2() {})
KORVO_FIXTURE_CLASS(OrdI, void I1() {} void I3() {})
KORVO_FIXTURE_CLASS(OrdJ, void J1() {} void J3() {} void J5() {})
KORVO_FIXTURE_CLASS(OrdK, void K2() {} void K4() {})
KORVO_FIXTURE_CLASS(OrdL, void L_Primary() {} void L_R1() {} void L_R2() {} void L_Plain() {})

#define KORVO_TEST_METHOD(C, M) Method<&C::M>(#M).KORVO_METHOD_ATTRIBUTE(Automation, "Ordering")

void RegisterSelectionFixtures(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kAutomationNamespace;
    image.Class<DiscA>(ns, "DiscA")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&DiscA::A_Smoke>("A_Smoke").KORVO_METHOD_ATTRIBUTE(Automation, "SMOKETEST")
        .Method<&DiscA::A_Debug>("A_Debug").KORVO_METHOD_ATTRIBUTE(Automation, "Debug")
        .Method<&DiscA::A_Nested>("A_Nested").KORVO_METHOD_ATTRIBUTE(Automation, "Debug/Dependencies")
        .Method<&DiscA::A_Demo>("A_Demo").KORVO_METHOD_ATTRIBUTE(Automation, "Debug/Demo")
        .Method<&DiscA::A_Explicit>("A_Explicit").KORVO_METHOD_ATTRIBUTE(Automation, "Debug")
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::ExplicitOnly})
        .Method<&DiscA::A_Twice>("A_Twice").KORVO_METHOD_ATTRIBUTE(Automation, "Debug").KORVO_METHOD_ATTRIBUTE(Automation, "Debug/Demo")
        .Method<&DiscA::Shared>("Shared").KORVO_METHOD_ATTRIBUTE(Automation, "Account")
        .Method<&DiscA::NotATest>("NotATest");
    image.Class<DiscB>(ns, "DiscB")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DebugClass)
        .Method<&DiscB::B_Debug>("B_Debug").KORVO_METHOD_ATTRIBUTE(Automation, "Debug")
        .Method<&DiscB::Shared>("Shared").KORVO_METHOD_ATTRIBUTE(Automation, "Account");
    image.Class<DiscPlain>(ns, "DiscPlain").Method<&DiscPlain::Plain_Test>("Plain_Test").KORVO_METHOD_ATTRIBUTE(Automation, "Debug");

    image.Class<OrdA>(ns, "OrdA").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_TEST_METHOD(OrdA, A1).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_TEST_METHOD(OrdA, A2).KORVO_METHOD_ATTRIBUTE(DependencyTest, 2);
    image.Class<OrdB>(ns, "OrdB").KORVO_CLASS_ATTRIBUTE(DependencyClass, 2)
        .KORVO_TEST_METHOD(OrdB, B1).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_TEST_METHOD(OrdB, B2).KORVO_METHOD_ATTRIBUTE(DependencyTest, 2);
    image.Class<OrdC>(ns, "OrdC").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_TEST_METHOD(OrdC, C1).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_TEST_METHOD(OrdC, C3).KORVO_METHOD_ATTRIBUTE(DependencyTest, 3);
    image.Class<OrdD>(ns, "OrdD").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1).KORVO_TEST_METHOD(OrdD, D2).KORVO_METHOD_ATTRIBUTE(DependencyTest, 2);
    image.Class<OrdE>(ns, "OrdE").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1).KORVO_TEST_METHOD(OrdE, E1).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<OrdF>(ns, "OrdF").KORVO_CLASS_ATTRIBUTE(DependencyClass, 5).KORVO_TEST_METHOD(OrdF, F1).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1);
    image.Class<OrdG>(ns, "OrdG").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_TEST_METHOD(OrdG, G_Ordered).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_TEST_METHOD(OrdG, G_U1)
        .KORVO_TEST_METHOD(OrdG, G_U2);
    image.Class<OrdH>(ns, "OrdH").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_TEST_METHOD(OrdH, H_U1)
        .KORVO_TEST_METHOD(OrdH, H_Ordered).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_TEST_METHOD(OrdH, H_U2);
    image.Class<OrdI>(ns, "OrdI").KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_TEST_METHOD(OrdI, I1).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_TEST_METHOD(OrdI, I3).KORVO_METHOD_ATTRIBUTE(DependencyTest, 3);
    image.Class<OrdJ>(ns, "OrdJ").KORVO_CLASS_ATTRIBUTE(DependencyClass, 0)
        .KORVO_TEST_METHOD(OrdJ, J1).KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .KORVO_TEST_METHOD(OrdJ, J3).KORVO_METHOD_ATTRIBUTE(DependencyTest, 3)
        .KORVO_TEST_METHOD(OrdJ, J5).KORVO_METHOD_ATTRIBUTE(DependencyTest, 5);
    image.Class<OrdK>(ns, "OrdK").KORVO_CLASS_ATTRIBUTE(DependencyClass, 0)
        .KORVO_TEST_METHOD(OrdK, K2).KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .KORVO_TEST_METHOD(OrdK, K4).KORVO_METHOD_ATTRIBUTE(DependencyTest, 4);
    image.Class<OrdL>(ns, "OrdL")
        .KORVO_TEST_METHOD(OrdL, L_Primary).KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .KORVO_TEST_METHOD(OrdL, L_R1).KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "L_Primary")
        .KORVO_TEST_METHOD(OrdL, L_R2).KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "L_Primary")
        .KORVO_TEST_METHOD(OrdL, L_Plain);
}

template <auto M>
TestEntry Entry(const char* className)
{
    const ScriptingMethodRecord* method = ScriptRuntime::MethodRecordOf<M>();
    return {TestKey(className, method->name), method};
}

std::vector<std::string> Keys(const std::vector<TestEntry>& list, const std::string& onlyPrefix = "")
{
    std::vector<std::string> keys;
    for (const TestEntry& entry : list)
        if (entry.first.rfind(onlyPrefix, 0) == 0)
            keys.push_back(entry.first);
    return keys;
}

class TestSelectionTest : public AutomationWorld
{
protected:
    void SetUp() override
    {
        AutomationWorld::SetUp();
        if (!ScriptRuntime::FindImage("SelectionFixtures.dll"))
            ScriptRuntime::RegisterImage("SelectionFixtures.dll", &RegisterSelectionFixtures);
    }
    // The selection of the request's argument under its parsed launch type, from a new catalogue,
    // the fixture's "Disc" classes only.
    std::vector<std::string> Select(const std::string& request, LaunchType* type = nullptr)
    {
        const auto [launchType, argument] = AutomationMaster::ParseLaunchCommand(request);
        if (type != nullptr)
            *type = launchType;
        AutomationState().launchType = launchType;
        AutomationState().AllMethodsInFramework = {};
        return Keys(AutomationMaster::GetAllMethodsToRun(argument), "Disc");
    }
};

TEST_F(TestSelectionTest, LaunchArgumentsSelectTheirTests)
{
    using V = std::vector<std::string>;
    const struct
    {
        const char* request;
        LaunchType type;
        V keys;
    } cases[] = {
        {"run all", LaunchType::All, {"DiscA|A_Smoke", "DiscA|A_Debug", "DiscA|A_Nested", "DiscA|A_Demo", "DiscA|A_Twice", "DiscA|Shared"}},
        {" launch  Debug ", LaunchType::SingleCategory,
         {"DiscA|A_Debug", "DiscA|A_Nested", "DiscA|A_Demo", "DiscA|A_Twice", "DiscA|A_Twice", "DiscB|B_Debug"}},
        {"run debug^", LaunchType::SingleCategory, {"DiscA|A_Debug", "DiscA|A_Twice", "DiscB|B_Debug"}},
        {"run demo", LaunchType::SingleCategory, {"DiscA|A_Demo", "DiscA|A_Twice"}},
        {"run debug;account", LaunchType::CategoryList,
         {"DiscA|A_Debug", "DiscA|A_Nested", "DiscA|A_Demo", "DiscA|A_Explicit", "DiscA|A_Twice", "DiscA|A_Twice", "DiscA|Shared",
          "DiscB|B_Debug", "DiscB|Shared"}},
        {"run *A_Explicit", LaunchType::SingleMethod, {"DiscA|A_Explicit"}},
        {"run *a_smoke,*b_debug", LaunchType::MethodList, {"DiscA|A_Smoke", "DiscB|B_Debug"}},
        {"run nothing_matches", LaunchType::SingleCategory, {}},
        {"run ^", LaunchType::SingleCategory, {}},
        {"run ^^^", LaunchType::SingleCategory, {}},
    };
    for (const auto& c : cases)
    {
        LaunchType type{};
        EXPECT_EQ(Select(c.request, &type), c.keys) << c.request;
        EXPECT_EQ(type, c.type) << c.request;
    }
    EXPECT_NE(AutoConsole::Lines().back().second.find("A_Explicit"), std::string::npos) << "the dropped names are posted";
    EXPECT_EQ(int(LaunchType::All), 4);
}

TEST_F(TestSelectionTest, MethodLaunchesThatDoNotResolveRaiseAndLeaveTheCatalogue)
{
    std::string message;
    const struct
    {
        const char* request;
        const char* type;
        const char* text;
    } cases[] = {
        {"run *shared", "System.Exception", "shared"},
        {"run *nosuch", "System.Exception", "nosuch"},
        {"run *a_smoke,nosuch,a_debug", "System.Exception", "3 tests were requested but 2"},
        {"run", "System.IndexOutOfRangeException", ""},
        {"run *{0}%s|", "System.Exception", "{0}%s|"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Raised([&] { Select(c.request); }, &message), c.type) << c.request;
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
    }
    const size_t catalogue = AutomationState().AllMethodsInFramework.size();
    EXPECT_EQ(Raised([&] { AutomationMaster::GetAllMethodsToRun("nosuch"); }), "System.Exception");
    EXPECT_EQ(AutomationState().AllMethodsInFramework.size(), catalogue);

    // The list's names are compared as they are given: lower-cased categories never equal them.
    AutomationState().launchType = LaunchType::CategoryList;
    EXPECT_EQ(Keys(AutomationMaster::GetAllMethodsToRun("Debug,ACCOUNT"), "Disc"), std::vector<std::string>{});
    std::string many = "*";
    for (int i = 0; i < 10000; ++i)
        many += "name" + std::to_string(i) + ",";
    EXPECT_EQ(Raised([&] { Select("run " + many); }), "System.Exception");
}

TEST_F(TestSelectionTest, TheCatalogueHoldsEveryPublicTestMethodClassByClass)
{
    AutomationState().launchType = LaunchType::SingleCategory;
    AutomationMaster::SetAllMethodsInFramework();
    const std::vector<std::string> keys = Keys(AutomationState().AllMethodsInFramework, "Disc");
    EXPECT_EQ(keys, (std::vector<std::string>{"DiscA|A_Smoke", "DiscA|A_Debug", "DiscA|A_Nested", "DiscA|A_Demo", "DiscA|A_Explicit",
                                              "DiscA|A_Twice", "DiscA|Shared", "DiscB|B_Debug", "DiscB|Shared"}))
        << "no method without Automation, no class without AutomationClass";
    EXPECT_EQ(AutomationMaster::GetClassSetup(ScriptRuntime::ClassOf<DiscA>()).size(), 0u);
}

TEST_F(TestSelectionTest, OrderingFollowsClassOrdersThenTestOrders)
{
    using V = std::vector<std::string>;
    const struct
    {
        std::vector<TestEntry> list;
        V order;
    } cases[] = {
        {{Entry<&OrdB::B2>("OrdB"), Entry<&OrdA::A2>("OrdA"), Entry<&OrdB::B1>("OrdB"), Entry<&OrdA::A1>("OrdA")},
         {"OrdA|A1", "OrdA|A2", "OrdB|B1", "OrdB|B2"}},
        {{Entry<&OrdC::C1>("OrdC"), Entry<&OrdC::C3>("OrdC"), Entry<&OrdD::D2>("OrdD")}, {"OrdC|C1", "OrdD|D2", "OrdC|C3"}},
        {{Entry<&OrdF::F1>("OrdF"), Entry<&OrdL::L_Plain>("OrdL"), Entry<&OrdE::E1>("OrdE")}, {"OrdE|E1", "OrdF|F1", "OrdL|L_Plain"}},
        {{Entry<&OrdG::G_U1>("OrdG"), Entry<&OrdG::G_Ordered>("OrdG"), Entry<&OrdG::G_U2>("OrdG")}, {"OrdG|G_Ordered", "OrdG|G_U1", "OrdG|G_U2"}},
        {{Entry<&OrdH::H_U1>("OrdH"), Entry<&OrdH::H_Ordered>("OrdH"), Entry<&OrdH::H_U2>("OrdH")}, {"OrdH|H_Ordered", "OrdH|H_U1", "OrdH|H_U2"}},
        {{Entry<&OrdL::L_Plain>("OrdL"), Entry<&OrdA::A1>("OrdA")}, {"OrdA|A1", "OrdL|L_Plain"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Keys(AutomationMaster::OrderTests(c.list)), c.order) << c.order.front();
    EXPECT_EQ(Keys(AutomationState().MasterDependencies), V{"OrdA|A1"});
    EXPECT_EQ(Keys(AutomationState().MasterlessDependencies), V{});

    const std::vector<TestEntry> one = {Entry<&OrdB::B1>("OrdB")};
    EXPECT_EQ(Keys(AutomationMaster::OrderTests(one)), V{"OrdB|B1"});
    EXPECT_EQ(Keys(AutomationState().MasterDependencies), V{"OrdA|A1"}) << "a single test leaves the lists of the last launch";

    EXPECT_EQ(Raised([] { AutomationMaster::OrderTests({Entry<&OrdI::I1>("OrdI"), Entry<&OrdI::I3>("OrdI")}); }), "ReravUveruv.KorvoException");
    log->TakeAll(3);
}

TEST_F(TestSelectionTest, AValidationRunStartsAtClassOrderZero)
{
    AutomationState().ValidationRun = true;
    const std::vector<TestEntry> list = {Entry<&OrdJ::J5>("OrdJ"), Entry<&OrdK::K4>("OrdK"), Entry<&OrdJ::J3>("OrdJ"),
                                         Entry<&OrdK::K2>("OrdK"), Entry<&OrdJ::J1>("OrdJ"), Entry<&OrdA::A1>("OrdA")};
    EXPECT_EQ(Keys(AutomationMaster::OrderTests(list)), (std::vector<std::string>{"OrdJ|J1", "OrdK|K2", "OrdJ|J3", "OrdK|K4", "OrdJ|J5", "OrdA|A1"}));
}

TEST_F(TestSelectionTest, BuddyTestsAreTakenOutGroupedByTheirPrimary)
{
    Launch();
    Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    ASSERT_TRUE(runner);
    runner->BuddyTestCount = 1;
    const std::vector<TestEntry> list = {Entry<&OrdL::L_Primary>("OrdL"), Entry<&OrdL::L_R1>("OrdL"), Entry<&OrdL::L_Plain>("OrdL"),
                                         Entry<&OrdL::L_R2>("OrdL")};
    EXPECT_EQ(Keys(AutomationMaster::OrderTests(list)), std::vector<std::string>{"OrdL|L_Plain"});
    const auto& buddies = BuddyHandler::Shared().Buddies;
    ASSERT_EQ(buddies.size(), 1u);
    EXPECT_EQ(buddies[0].first.first, "OrdL|L_Primary");
    EXPECT_EQ(Keys(buddies[0].second), (std::vector<std::string>{"OrdL|L_R1", "OrdL|L_R2"}));
    EXPECT_EQ(runner->BuddyTestCount, 4);
    EXPECT_EQ(Keys(BuddyHandler::Shared().BuddySystemMarked), std::vector<std::string>{"OrdL|L_Primary"});
}
}
}
