// The test attributes: usage rules, stored values in declaration order, and the readers.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/TestAttributes.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::AttributeTargets;
using ScriptRuntime::AttributeUsageAttribute;
using ScriptRuntime::ClassOf;
using ScriptRuntime::MethodRecordOf;

class MarkedBase : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MarkedBase, ReravUveruv::ViroZizuvadez)
public:
    void Plain() {}
};
class MarkedTests : public MarkedBase
{
    KORVO_SCRIPT_CLASS(MarkedTests, MarkedBase)
public:
    void Empty() {}
    void Full() {}
    void Buddy() {}
};

void RegisterMarked(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MarkedBase>("", "MarkedBase")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(Ignore, "the base's reason")
        .Method<&MarkedBase::Plain>("Plain");
    image.Class<MarkedTests>("", "MarkedTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(TestRunnerFlag, {TestFlag::SkipSetUp})
        .Method<&MarkedTests::Empty>("Empty")
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb)
        .KORVO_METHOD_ATTRIBUTE(FloatingDependency)
        .KORVO_METHOD_ATTRIBUTE(Tag)
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag)
        .KORVO_METHOD_ATTRIBUTE(Validate)
        .KORVO_METHOD_ATTRIBUTE(Disregard)
        .Method<&MarkedTests::Full>("Full")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Debug")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Pellacor/Validation")
        .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::TryContinueOnFailure, TestFlag::SkipGlobalTearDown})
        .KORVO_METHOD_ATTRIBUTE(Validate, {Expect::Pass, Expect::Skip})
        .KORVO_METHOD_ATTRIBUTE(Validate, Expect::RanBefore, "Empty")
        .KORVO_METHOD_ATTRIBUTE(DependencyWeb, {"Empty", "Buddy"})
        .KORVO_METHOD_ATTRIBUTE(DependencyTest, 2)
        .KORVO_METHOD_ATTRIBUTE(TestRails, 1234)
        .KORVO_METHOD_ATTRIBUTE(SetUpClass, true)
        .Method<&MarkedTests::Buddy>("Buddy")
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .KORVO_METHOD_ATTRIBUTE(Tag, {"first", "second"});
}

class TestAttributeTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (!ScriptRuntime::FindImage("TestAttributeTests.dll"))
            ScriptRuntime::RegisterImage("TestAttributeTests.dll", &RegisterMarked);
    }
};

TEST_F(TestAttributeTest, EveryAttributeHasItsUsageRule)
{
    constexpr int32_t kClass = int32_t(AttributeTargets::Class);
    constexpr int32_t kMethod = int32_t(AttributeTargets::Method);
    const struct
    {
        const char* name;
        int32_t targets;
        bool repeatable;
    } cases[] = {
        {"AutomationClass", kClass, false}, {"DebugClass", kClass, false},
        {"Automation", kMethod, true},      {"DependencyClass", kClass, false},
        {"DependencyTest", kMethod, false}, {"DependencyWeb", kMethod, false},
        {"FloatingDependency", kMethod, false}, {"Ignore", kClass | kMethod, false},
        {"Disregard", kClass | kMethod, false}, {"SetUp", kMethod, false},
        {"SetUpClass", kMethod, false},     {"TearDown", kMethod, false},
        {"TearDownClass", kMethod, false},  {"Tag", kClass | kMethod, true},
        {"TestRails", kMethod, false},      {"Validate", kMethod, true},
        {"TestRunnerFlag", kClass | kMethod, true}, {"BuddySystem", kMethod, false},
    };
    for (const auto& c : cases)
    {
        ScriptingClass* klass = ScriptRuntime::FindClassByName((std::string(kAutomationNamespace) + "." + c.name).c_str());
        ASSERT_NE(klass, nullptr) << c.name;
        Ref<AttributeUsageAttribute> usage = GetCustomAttribute<AttributeUsageAttribute>(static_cast<const ScriptingClass*>(klass));
        ASSERT_TRUE(usage) << c.name;
        EXPECT_EQ(int32_t(usage->ValidOn()), c.targets) << c.name;
        EXPECT_EQ(usage->AllowMultiple(), c.repeatable) << c.name;
    }
}

TEST_F(TestAttributeTest, AttributesWithoutArgumentsHoldEmptyLists)
{
    const ScriptingMethodRecord* empty = MethodRecordOf<&MarkedTests::Empty>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(GetCustomAttribute<DependencyWeb>(empty)->Dependencies.empty());
    EXPECT_TRUE(GetCustomAttribute<FloatingDependency>(empty)->Dependencies.empty());
    EXPECT_TRUE(GetCustomAttribute<Tag>(empty)->Notifications.empty());
    EXPECT_TRUE(GetCustomAttribute<TestRunnerFlag>(empty)->Flags.empty());
    EXPECT_TRUE(GetCustomAttribute<Validate>(empty)->Expectations.empty());
    EXPECT_TRUE(GetCustomAttribute<Disregard>(empty)->selection.empty());
    EXPECT_TRUE(GetCustomAttributes<Automation>(empty).empty()) << "an unmarked kind finds nothing";
    EXPECT_FALSE(GetCustomAttribute<Automation>(empty));
}

TEST_F(TestAttributeTest, ValuesKeepTheirDeclarationOrder)
{
    const ScriptingMethodRecord* full = MethodRecordOf<&MarkedTests::Full>();
    std::vector<Ref<Automation>> categories = GetCustomAttributes<Automation>(full);
    ASSERT_EQ(categories.size(), 2u) << "a method in two categories";
    EXPECT_EQ(categories[0]->CategoryName, "Debug");
    EXPECT_EQ(categories[1]->CategoryName, "Pellacor/Validation");

    EXPECT_EQ(GetCustomAttribute<TestRunnerFlag>(full)->Flags,
              (std::vector<TestFlag>{TestFlag::TryContinueOnFailure, TestFlag::SkipGlobalTearDown}));

    std::vector<Ref<Validate>> validations = GetCustomAttributes<Validate>(full);
    ASSERT_EQ(validations.size(), 2u) << "both forms on one method, each its own list";
    using Pairs = std::vector<std::pair<Expect, std::string>>;
    EXPECT_EQ(validations[0]->Expectations, (Pairs{{Expect::Pass, ""}, {Expect::Skip, ""}}));
    EXPECT_EQ(validations[1]->Expectations, (Pairs{{Expect::RanBefore, "Empty"}}));

    EXPECT_EQ(GetCustomAttribute<DependencyWeb>(full)->Dependencies, (std::vector<std::string>{"Empty", "Buddy"}));
    EXPECT_EQ(GetCustomAttribute<DependencyTest>(full)->order, 2);
    EXPECT_EQ(GetCustomAttribute<TestRails>(full)->RunId, 1234);
    EXPECT_TRUE(GetCustomAttribute<SetUpClass>(full)->RunAgainForDeferredTests);

    const ScriptingMethodRecord* buddy = MethodRecordOf<&MarkedTests::Buddy>();
    Ref<BuddySystem> pairing = GetCustomAttribute<BuddySystem>(buddy);
    EXPECT_EQ(pairing->buddy, BuddyRole::Action);
    EXPECT_EQ(pairing->ReactionOf, "") << "a role alone reacts to nothing";
    EXPECT_EQ(GetCustomAttribute<Tag>(buddy)->Notifications, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TestAttributeTest, ClassReadersSeeDeclaredAttributesOnly)
{
    const ScriptingClass* tests = ClassOf<MarkedTests>();
    EXPECT_EQ(GetCustomAttributes<AutomationClass>(tests).size(), 1u);
    EXPECT_FALSE(GetCustomAttribute<Ignore>(tests)) << "the base's Ignore is inherited, not declared";
    EXPECT_EQ(GetCustomAttribute<Ignore>(static_cast<const ScriptingClass*>(ClassOf<MarkedBase>()))->IgnoredBecauseReason,
              "the base's reason");
    EXPECT_EQ(GetCustomAttribute<TestRunnerFlag>(tests)->Flags, std::vector<TestFlag>{TestFlag::SkipSetUp});
}

TEST(TestAttributeEnumerationTest, MembersHaveTheirValues)
{
    const std::pair<TestFlag, int32_t> flags[] = {
        {TestFlag::TryContinueOnFailure, 0}, {TestFlag::ExplicitOnly, 1},       {TestFlag::IgnoreDependencyFailures, 2},
        {TestFlag::SkipGlobalSetUpTest, 3},  {TestFlag::SkipGlobalTearDown, 4}, {TestFlag::SkipGlobalSetUpClass, 5},
        {TestFlag::SkipGlobalTearDownClass, 6}, {TestFlag::SkipSetUpClass, 7}, {TestFlag::SkipSetUp, 9},
    };
    for (const auto& [flag, value] : flags)
        EXPECT_EQ(int32_t(flag), value);
    EXPECT_EQ(int32_t(BuddyRole::Action), 0);
    EXPECT_EQ(int32_t(BuddyRole::Reaction), 1);
    EXPECT_EQ(int32_t(BuddyRole::CounterReaction), 2);
}
}
}
