// The dependency rules of a launch that does not run every test: the closure a partial run adds,
// the masterless tests pulled in front of their class, and the report of tests deferred for good.
#include "game/automation/framework/AutomationMaster.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <optional>

namespace Game
{
namespace
{
namespace PartialTexts = Protocol::AutomationRun::PartialRuns;
using ReravUveruv::IEnumeratorRef;

std::string ClassPart(const TestEntry& entry) { return SplitTestKey(entry.first).first; }
std::string MethodName(const TestEntry& entry) { return entry.second != nullptr ? entry.second->name : std::string(); }

std::optional<int32_t> TestOrder(const ScriptingMethodRecord* method)
{
    if (Ref<DependencyTest> order = GetCustomAttribute<DependencyTest>(method))
        return order->order;
    return std::nullopt;
}

// The test class named by a key's class part, else the class that declares the method.
ScriptingClass* ClassOfEntry(const TestEntry& entry)
{
    if (ScriptingClass* klass = AutomationMaster::FrameworkClass(ClassPart(entry)))
        return klass;
    return entry.second != nullptr ? entry.second->declaringClass : nullptr;
}

// The test of the framework's catalogue whose method has the name; null when none has.
const TestEntry* FindByMethodName(const std::string& name)
{
    const std::vector<TestEntry>& all = AutomationState().AllMethodsInFramework;
    const auto found = std::find_if(all.begin(), all.end(), [&](const TestEntry& e) { return MethodName(e) == name; });
    return found != all.end() ? &*found : nullptr;
}

// Each entry at its first position.
std::vector<TestEntry> Distinct(const std::vector<TestEntry>& list)
{
    std::vector<TestEntry> result;
    for (const TestEntry& entry : list)
        if (!Holds(result, entry))
            result.push_back(entry);
    return result;
}
}

// [SECTION] The partial-run closure
std::vector<TestEntry> AutomationMaster::GatherAllTestsThatNeedToBeRunToSatisfyAllDependenciesForPartialTestRun(const std::vector<TestEntry>& runList)
{
    AutomationRunState& run = AutomationState();
    if (run.AllMethodsInFramework.empty())
        SetAllMethodsInFramework();
    std::vector<TestEntry> queue = runList;
    std::vector<TestEntry> result = runList;
    std::vector<const ScriptingMethodRecord*> handled;
    const auto isHandled = [&](const ScriptingMethodRecord* method) { return std::find(handled.begin(), handled.end(), method) != handled.end(); };
    const auto add = [&](const TestEntry& x) {
        result.push_back(x);
        if (!Holds(queue, x) && !isHandled(x.second))
            queue.push_back(x);
    };
    // The tests of the classes (by name) whose test order is below the bound.
    const auto addLowerOrders = [&](const std::vector<std::string>& classNames, int32_t bound) {
        for (const TestEntry& candidate : run.AllMethodsInFramework)
        {
            if (std::find(classNames.begin(), classNames.end(), ClassPart(candidate)) == classNames.end())
                continue;
            const std::optional<int32_t> order = TestOrder(candidate.second);
            if (order && *order < bound)
                add(candidate);
        }
    };
    const auto addNamed = [&](const std::string& name, const std::string& namedBy) {
        if (const TestEntry* found = FindByMethodName(name))
            add(*found);
        else
            AutoConsole::PostMessage(FillFormat(PartialTexts::kUnknownName, {name, namedBy}), MessageLevel::Abridged);
    };

    while (!queue.empty())
    {
        const TestEntry t = queue.front();
        const std::string name = MethodName(t);
        if (isHandled(t.second))
        {
            if (std::none_of(result.begin(), result.end(), [&](const TestEntry& e) { return MethodName(e) == name; }))
                result.push_back(t);
            queue.erase(queue.begin());
            continue;
        }
        const std::string className = ClassPart(t);
        const ScriptingClass* type = ClassOfEntry(t);
        const std::optional<int32_t> order = TestOrder(t.second);

        if (Ref<BuddySystem> buddy = GetCustomAttribute<BuddySystem>(t.second); buddy && buddy->buddy != BuddyRole::Action)
            addNamed(buddy->ReactionOf, name);

        const Ref<DependencyClass> classOrder = GetCustomAttribute<DependencyClass>(type);
        if (classOrder && order)
        {
            std::vector<std::string> sameOrder;
            for (ScriptingClass* klass : GetAutomationClasses(false))
                if (Ref<DependencyClass> other = GetCustomAttribute<DependencyClass>(klass); other && other->order == classOrder->order)
                    sameOrder.push_back(klass->name);
            addLowerOrders(sameOrder, *order);
        }
        if (!classOrder)
            for (const TestEntry& candidate : run.AllMethodsInFramework)
                if (ClassPart(candidate) == className && TestOrder(candidate.second))
                    add(candidate);
        if (order)
            addLowerOrders({className}, *order);
        if (Ref<DependencyWeb> web = GetCustomAttribute<DependencyWeb>(t.second))
            for (const std::string& dependency : web->Dependencies)
                addNamed(dependency, name);

        handled.push_back(t.second);
        const auto at = std::find_if(queue.begin(), queue.end(), [&](const TestEntry& e) { return SameEntry(e, t); });
        if (at != queue.end())
            queue.erase(at);
    }
    return Distinct(result);
}

// [SECTION] The masterless check
KORVO_COROUTINE IEnumeratorRef AutomationMaster::CheckMasterlessDependencies(TestEntry entry, int32_t index)
{
    AutomationRunState& run = AutomationState();
    if (run.MasterlessDependencies.empty())
        co_return;
    const ScriptingClass* type = ClassOfEntry(entry);
    ScriptingClass* automation = ScriptRuntime::ClassOf<Automation>();
    std::vector<const ScriptingMethodRecord*> tests;
    if (type != nullptr)
        for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(type))
            if (method->declaringClass == type &&
                std::any_of(method->attributes.begin(), method->attributes.end(), [&](const ScriptingAttribute& a) { return a.klass == automation; }))
                tests.push_back(method);

    struct Pending
    {
        TestEntry entry;
        int32_t order;
    };
    std::vector<Pending> pending;
    for (const ScriptingMethodRecord* method : tests)
    {
        auto& masterless = run.MasterlessDependencies;
        const auto found = std::find_if(masterless.begin(), masterless.end(), [&](const TestEntry& e) { return e.second == method; });
        if (found == masterless.end())
            continue;
        pending.push_back({*found, TestOrder(method).value_or(0)});
        masterless.erase(found);
    }
    const std::vector<std::string>& completed = run.TestRunContext->get_completedTests();
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const Pending& p) { return std::find(completed.begin(), completed.end(), MethodName(p.entry)) != completed.end(); }),
                  pending.end());

    // Orders 1, 2, ... each in turn; with a gap the orders that exist run ascending, with one notice.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
    std::string missing;
    for (int32_t r = 1; r <= int32_t(pending.size()); ++r)
        if (std::none_of(pending.begin(), pending.end(), [&](const Pending& p) { return p.order == r; }))
            missing += (missing.empty() ? "" : PartialTexts::kListSeparator) + std::to_string(r);
    if (!missing.empty())
    {
        std::string present;
        for (const Pending& p : pending)
            present += (present.empty() ? "" : PartialTexts::kListSeparator) + std::to_string(p.order);
        AutoConsole::PostMessage(FillFormat(PartialTexts::kOrderGap, {ClassPart(entry), missing, present}), MessageLevel::Abridged);
    }
    std::vector<TestEntry> insert;
    for (const Pending& p : pending)
    {
        insert.push_back(p.entry);
        run.Methods.erase(std::remove_if(run.Methods.begin(), run.Methods.end(), [&](const TestEntry& e) { return e.first == p.entry.first; }),
                          run.Methods.end());
    }
    const size_t at = std::min(size_t(std::max(index, 0)), run.Methods.size());
    run.Methods.insert(run.Methods.begin() + std::ptrdiff_t(at), insert.begin(), insert.end());
    co_yield nullptr;
}

// [SECTION] The circular-dependency report
KORVO_COROUTINE IEnumeratorRef AutomationMaster::DetermineSecondaryCircularDependencyCause()
{
    AutomationRunState& run = AutomationState();
    if (run.DisregardDependencies || run.Deferred.empty())
    {
        co_yield nullptr;
        co_return;
    }
    AutoConsole::PostMessage(PartialTexts::kCircularNotice, MessageLevel::Abridged);
    std::vector<std::string> displays;
    std::string summary;
    std::string keys;
    for (const TestEntry& deferred : run.Deferred)
    {
        const auto [className, methodName] = SplitTestKey(deferred.first);
        displays.push_back(FillFormat(PartialTexts::kDisplayFormat, {className, methodName}));
        summary += (summary.empty() ? "" : PartialTexts::kListSeparator) + displays.back();
        keys += (keys.empty() ? "" : PartialTexts::kListSeparator) + deferred.first;
    }
    run.CurrentTestContext = std::make_shared<TestContext>();
    TestContext& test = *run.CurrentTestContext;
    test.TestInitialize(nullptr);
    test.TestName = keys;
    test.ClassName.clear();
    Assert::set_IsFailing(false);
    Assert::Fail(FillFormat(PartialTexts::kFailureFormat, {PartialTexts::kCause, summary}), FailureContext::Unspecified);
    if (!IsAliveObject(this))
        co_return;
    run.CurrentTestContext->ErrorDetails = FillFormat(PartialTexts::kDetailsFormat, {displays.front(), displays.back(), PartialTexts::kAdvice});
    co_yield StartCoroutine(WaitRealTime(float(PartialTexts::kReportWait)));
    if (!IsAliveObject(this))
        co_return;
    AutomationReport::AddToReport(false, CurrentTestRunTime, false);
    co_yield nullptr;
}
}
