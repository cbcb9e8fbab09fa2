#pragma once
// The attributes that declare test classes, tests, fixtures, dependencies and flags, and the
// enumerations they carry. Each is a registered script class holding data only; a test class
// applies them in its registration, in declaration order:
//
//     image.Class<FleetTests>("", "FleetTests")
//         .KORVO_CLASS_ATTRIBUTE(AutomationClass)
//         .Method<&FleetTests::Squadron_CanDisband>("Squadron_CanDisband")
//         .KORVO_METHOD_ATTRIBUTE(Automation, "FleetsAndSquadrons")
//         .KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::TryContinueOnFailure});
//
// Readers ask for the attributes of one kind declared on one class or method (GetCustomAttributes).

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
// The script namespace of the framework's classes.
inline constexpr char kAutomationNamespace[] = "Pellacor";

enum class TestFlag : int32_t
{
    TryContinueOnFailure = 0,
    ExplicitOnly = 1,
    IgnoreDependencyFailures = 2,
    SkipGlobalSetUpTest = 3,
    SkipGlobalTearDown = 4,
    SkipGlobalSetUpClass = 5,
    SkipGlobalTearDownClass = 6,
    SkipSetUpClass = 7,
    SkipSetUp = 9,
};

enum class BuddyRole : int32_t
{
    Action = 0,
    Reaction = 1,
    CounterReaction = 2,
};

enum class Expect : int32_t
{
    Fail = 0,
    Pass = 1,
    Ignore = 2,
    Skip = 3,
    OrderIndex = 4,
    RanBefore = 5,
    RanAfter = 6,
};

// Carried by Disregard only; nothing reads it.
enum class DisregardSelection : int32_t
{
    Nothing = 0,
};

using ScriptRuntime::Attribute;
using ScriptRuntime::Ref;

class AutomationClass final : public Attribute
{
    KORVO_SCRIPT_CLASS(AutomationClass, Attribute)
public:
    static Ref<AutomationClass> Create();
};
class DebugClass final : public Attribute
{
    KORVO_SCRIPT_CLASS(DebugClass, Attribute)
public:
    static Ref<DebugClass> Create();
};
class Automation final : public Attribute
{
    KORVO_SCRIPT_CLASS(Automation, Attribute)
public:
    static Ref<Automation> Create(const char* category);
    std::string CategoryName;
};
class DependencyClass final : public Attribute
{
    KORVO_SCRIPT_CLASS(DependencyClass, Attribute)
public:
    static Ref<DependencyClass> Create(int32_t order);
    int32_t order = 0;
};
class DependencyTest final : public Attribute
{
    KORVO_SCRIPT_CLASS(DependencyTest, Attribute)
public:
    static Ref<DependencyTest> Create(int32_t order);
    int32_t order = 0;
};
class DependencyWeb final : public Attribute
{
    KORVO_SCRIPT_CLASS(DependencyWeb, Attribute)
public:
    static Ref<DependencyWeb> Create(std::initializer_list<const char*> testMethods = {});
    std::vector<std::string> Dependencies;
};
class FloatingDependency final : public Attribute
{
    KORVO_SCRIPT_CLASS(FloatingDependency, Attribute)
public:
    static Ref<FloatingDependency> Create(std::initializer_list<const char*> testMethods = {});
    std::vector<std::string> Dependencies;
};
class Ignore final : public Attribute
{
    KORVO_SCRIPT_CLASS(Ignore, Attribute)
public:
    static Ref<Ignore> Create(const char* reason);
    std::string IgnoredBecauseReason;
};
class Disregard final : public Attribute
{
    KORVO_SCRIPT_CLASS(Disregard, Attribute)
public:
    static Ref<Disregard> Create(std::initializer_list<DisregardSelection> disregardSelection = {});
    std::vector<DisregardSelection> selection;
};
class SetUp final : public Attribute
{
    KORVO_SCRIPT_CLASS(SetUp, Attribute)
public:
    static Ref<SetUp> Create();
};
class SetUpClass final : public Attribute
{
    KORVO_SCRIPT_CLASS(SetUpClass, Attribute)
public:
    static Ref<SetUpClass> Create(bool runAgainForDeferredTests);
    bool RunAgainForDeferredTests = false;
};
class TearDown final : public Attribute
{
    KORVO_SCRIPT_CLASS(TearDown, Attribute)
public:
    static Ref<TearDown> Create();
};
class TearDownClass final : public Attribute
{
    KORVO_SCRIPT_CLASS(TearDownClass, Attribute)
public:
    static Ref<TearDownClass> Create(bool runAgainForDeferredTests);
    bool RunAgainForDeferredTests = false;
};
class Tag final : public Attribute
{
    KORVO_SCRIPT_CLASS(Tag, Attribute)
public:
    static Ref<Tag> Create(std::initializer_list<const char*> notifications = {});
    std::vector<std::string> Notifications;
};
class TestRails final : public Attribute
{
    KORVO_SCRIPT_CLASS(TestRails, Attribute)
public:
    static Ref<TestRails> Create(int32_t runId);
    int32_t RunId = 0;
};
class Validate final : public Attribute
{
    KORVO_SCRIPT_CLASS(Validate, Attribute)
public:
    // One pair per value, each with the empty text.
    static Ref<Validate> Create(std::initializer_list<Expect> expectations = {});
    // Exactly one pair.
    static Ref<Validate> Create(Expect expectation, const char* value);
    std::vector<std::pair<Expect, std::string>> Expectations;
};
class TestRunnerFlag final : public Attribute
{
    KORVO_SCRIPT_CLASS(TestRunnerFlag, Attribute)
public:
    static Ref<TestRunnerFlag> Create(std::initializer_list<TestFlag> flags = {});
    std::vector<TestFlag> Flags;
};
class BuddySystem final : public Attribute
{
    KORVO_SCRIPT_CLASS(BuddySystem, Attribute)
public:
    static Ref<BuddySystem> Create(BuddyRole role, const char* reactionOf = "");
    BuddyRole buddy = BuddyRole::Action;
    std::string ReactionOf;
};
// The preparation commands the secondary buddy runs before this action test, in order.
class BuddyCommand final : public Attribute
{
    KORVO_SCRIPT_CLASS(BuddyCommand, Attribute)
public:
    static Ref<BuddyCommand> Create(std::initializer_list<const char*> commands = {});
    std::vector<std::string> Commands;
};

// The attributes of kind A declared on the class or method itself (inherited ones excluded), in
// declaration order, each made anew.
template <class A>
std::vector<Ref<A>> GetCustomAttributes(const std::vector<ScriptingAttribute>& declared)
{
    std::vector<Ref<A>> found;
    ScriptingClass* kind = ScriptRuntime::ClassOf<A>();
    for (const ScriptingAttribute& attribute : declared)
        if (attribute.klass == kind)
            found.push_back(Ref<A>(static_cast<A*>(ScriptRuntime::MakeAttribute(attribute))));
    return found;
}
template <class A>
std::vector<Ref<A>> GetCustomAttributes(const ScriptingClass* klass)
{
    if (klass == nullptr)
        return {};
    return GetCustomAttributes<A>(ScriptRuntime::ClassAttributes(klass, false));
}
template <class A>
std::vector<Ref<A>> GetCustomAttributes(const ScriptingMethodRecord* method)
{
    if (method == nullptr)
        return {};
    return GetCustomAttributes<A>(method->attributes);
}
// The first attribute of kind A on the element, or null.
template <class A, class Element>
Ref<A> GetCustomAttribute(Element element)
{
    std::vector<Ref<A>> all = GetCustomAttributes<A>(element);
    return all.empty() ? Ref<A>() : all.front();
}

void RegisterTestAttributeClasses(ScriptRuntime::ImageBuilder& image);
}

// An attribute applied in a class registration (after .Class<...>() or after a .Method<...>()).
#define KORVO_CLASS_ATTRIBUTE(Kind, ...)                                                          \
    template Attribute<::Game::Kind>(                                                             \
        []() -> ::ScriptingObject* { return ::Game::Kind::Create(__VA_ARGS__).Get(); })
#define KORVO_METHOD_ATTRIBUTE(Kind, ...)                                                         \
    template MethodAttribute<::Game::Kind>(                                                       \
        []() -> ::ScriptingObject* { return ::Game::Kind::Create(__VA_ARGS__).Get(); })
