#include "game/automation/framework/TestAttributes.h"

namespace Game
{
namespace
{
using ScriptRuntime::AttributeTargets;
using ScriptRuntime::AttributeUsageAttribute;
using ScriptRuntime::MakeUsage;
using ScriptRuntime::New;

constexpr int32_t kClass = int32_t(AttributeTargets::Class);
constexpr int32_t kMethod = int32_t(AttributeTargets::Method);
constexpr int32_t kClassOrMethod = kClass | kMethod;

std::vector<std::string> Texts(std::initializer_list<const char*> values)
{
    std::vector<std::string> texts;
    for (const char* value : values)
        texts.emplace_back(value != nullptr ? value : "");
    return texts;
}
}

Ref<AutomationClass> AutomationClass::Create() { return New<AutomationClass>(); }
Ref<DebugClass> DebugClass::Create() { return New<DebugClass>(); }
Ref<SetUp> SetUp::Create() { return New<SetUp>(); }
Ref<TearDown> TearDown::Create() { return New<TearDown>(); }

Ref<Automation> Automation::Create(const char* category)
{
    Ref<Automation> attribute = New<Automation>();
    attribute->CategoryName = category != nullptr ? category : "";
    return attribute;
}
Ref<DependencyClass> DependencyClass::Create(int32_t order)
{
    Ref<DependencyClass> attribute = New<DependencyClass>();
    attribute->order = order;
    return attribute;
}
Ref<DependencyTest> DependencyTest::Create(int32_t order)
{
    Ref<DependencyTest> attribute = New<DependencyTest>();
    attribute->order = order;
    return attribute;
}
Ref<DependencyWeb> DependencyWeb::Create(std::initializer_list<const char*> testMethods)
{
    Ref<DependencyWeb> attribute = New<DependencyWeb>();
    attribute->Dependencies = Texts(testMethods);
    return attribute;
}
Ref<FloatingDependency> FloatingDependency::Create(std::initializer_list<const char*> testMethods)
{
    Ref<FloatingDependency> attribute = New<FloatingDependency>();
    attribute->Dependencies = Texts(testMethods);
    return attribute;
}
Ref<Ignore> Ignore::Create(const char* reason)
{
    Ref<Ignore> attribute = New<Ignore>();
    attribute->IgnoredBecauseReason = reason != nullptr ? reason : "";
    return attribute;
}
Ref<Disregard> Disregard::Create(std::initializer_list<DisregardSelection> disregardSelection)
{
    Ref<Disregard> attribute = New<Disregard>();
    attribute->selection.assign(disregardSelection.begin(), disregardSelection.end());
    return attribute;
}
Ref<SetUpClass> SetUpClass::Create(bool runAgainForDeferredTests)
{
    Ref<SetUpClass> attribute = New<SetUpClass>();
    attribute->RunAgainForDeferredTests = runAgainForDeferredTests;
    return attribute;
}
Ref<TearDownClass> TearDownClass::Create(bool runAgainForDeferredTests)
{
    Ref<TearDownClass> attribute = New<TearDownClass>();
    attribute->RunAgainForDeferredTests = runAgainForDeferredTests;
    return attribute;
}
Ref<Tag> Tag::Create(std::initializer_list<const char*> notifications)
{
    Ref<Tag> attribute = New<Tag>();
    attribute->Notifications = Texts(notifications);
    return attribute;
}
Ref<TestRails> TestRails::Create(int32_t runId)
{
    Ref<TestRails> attribute = New<TestRails>();
    attribute->RunId = runId;
    return attribute;
}
Ref<Validate> Validate::Create(std::initializer_list<Expect> expectations)
{
    Ref<Validate> attribute = New<Validate>();
    for (Expect expectation : expectations)
        attribute->Expectations.emplace_back(expectation, std::string());
    return attribute;
}
Ref<Validate> Validate::Create(Expect expectation, const char* value)
{
    Ref<Validate> attribute = New<Validate>();
    attribute->Expectations.emplace_back(expectation, value != nullptr ? value : "");
    return attribute;
}
Ref<TestRunnerFlag> TestRunnerFlag::Create(std::initializer_list<TestFlag> flags)
{
    Ref<TestRunnerFlag> attribute = New<TestRunnerFlag>();
    attribute->Flags.assign(flags.begin(), flags.end());
    return attribute;
}
Ref<BuddySystem> BuddySystem::Create(BuddyRole role, const char* reactionOf)
{
    Ref<BuddySystem> attribute = New<BuddySystem>();
    attribute->buddy = role;
    attribute->ReactionOf = reactionOf != nullptr ? reactionOf : "";
    return attribute;
}
Ref<BuddyCommand> BuddyCommand::Create(std::initializer_list<const char*> commands)
{
    Ref<BuddyCommand> attribute = New<BuddyCommand>();
    attribute->Commands = Texts(commands);
    return attribute;
}

void RegisterTestAttributeClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kAutomationNamespace;
    image.Enum<TestFlag>(ns, "TestFlag");
    image.Enum<BuddyRole>(ns, "BuddyRole");
    image.Enum<Expect>(ns, "Expect");
    image.Enum<DisregardSelection>(ns, "DisregardSelection");
    image.Class<AutomationClass>(ns, "AutomationClass").Attribute<AttributeUsageAttribute>(&MakeUsage<kClass, false>);
    image.Class<DebugClass>(ns, "DebugClass").Attribute<AttributeUsageAttribute>(&MakeUsage<kClass, false>);
    image.Class<Automation>(ns, "Automation").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, true>);
    image.Class<DependencyClass>(ns, "DependencyClass").Attribute<AttributeUsageAttribute>(&MakeUsage<kClass, false>);
    image.Class<DependencyTest>(ns, "DependencyTest").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<DependencyWeb>(ns, "DependencyWeb").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<FloatingDependency>(ns, "FloatingDependency").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<Ignore>(ns, "Ignore").Attribute<AttributeUsageAttribute>(&MakeUsage<kClassOrMethod, false>);
    image.Class<Disregard>(ns, "Disregard").Attribute<AttributeUsageAttribute>(&MakeUsage<kClassOrMethod, false>);
    image.Class<SetUp>(ns, "SetUp").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<SetUpClass>(ns, "SetUpClass").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<TearDown>(ns, "TearDown").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<TearDownClass>(ns, "TearDownClass").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<Tag>(ns, "Tag").Attribute<AttributeUsageAttribute>(&MakeUsage<kClassOrMethod, true>);
    image.Class<TestRails>(ns, "TestRails").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<Validate>(ns, "Validate").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, true>);
    image.Class<TestRunnerFlag>(ns, "TestRunnerFlag").Attribute<AttributeUsageAttribute>(&MakeUsage<kClassOrMethod, true>);
    image.Class<BuddySystem>(ns, "BuddySystem").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
    image.Class<BuddyCommand>(ns, "BuddyCommand").Attribute<AttributeUsageAttribute>(&MakeUsage<kMethod, false>);
}
}
