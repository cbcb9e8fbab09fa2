#include "game/automation/framework/Validation.h"

#include "game/automation/framework/LinkText.h"
#include "game/core/protocol/AutomationValidationProtocol.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/TextEditor.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace Game
{
namespace
{
namespace CatalogueTexts = Protocol::AutomationValidation::Catalogue;
namespace RunTexts = Protocol::AutomationValidation::Run;
using ReravUveruv::Debug;

std::string Error(std::string_view format, std::initializer_list<std::string_view> values)
{
    return FillFormat(CatalogueTexts::kFindingFormat, {CatalogueTexts::kErrorPrefix, FillFormat(format, values)});
}

void AddOnce(std::vector<std::string>& list, std::string text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(std::move(text));
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : CatalogueTexts::kListSeparator) + item;
    return text;
}

// The catalogue by method name: the class name of every test so named, in list order.
class TestsByName
{
public:
    explicit TestsByName(const std::vector<TestEntry>& tests)
    {
        for (const TestEntry& entry : tests)
            if (entry.second != nullptr)
            {
                Named& named = m_Named[entry.second->name];
                named.classes.push_back(SplitTestKey(entry.first).first);
                if (named.first == nullptr)
                    named.first = entry.second;
            }
    }
    size_t Count(const std::string& name) const
    {
        const auto found = m_Named.find(name);
        return found == m_Named.end() ? 0 : found->second.classes.size();
    }
    const std::vector<std::string>& Classes(const std::string& name) const { return m_Named.at(name).classes; }
    // The first test of that name, or null.
    const ScriptingMethodRecord* First(const std::string& name) const
    {
        const auto found = m_Named.find(name);
        return found == m_Named.end() ? nullptr : found->second.first;
    }

private:
    struct Named
    {
        std::vector<std::string> classes;
        const ScriptingMethodRecord* first = nullptr;
    };
    std::map<std::string, Named> m_Named;
};

// What the class and test orders say, the same for every test.
struct OrderFindings
{
    bool orderZeroNotDebug = false;
    std::vector<std::string> errors;
};

OrderFindings CheckOrders(const std::vector<ScriptingClass*>& classes)
{
    OrderFindings findings;
    std::vector<std::pair<ScriptingClass*, int32_t>> ordered;
    for (ScriptingClass* klass : classes)
        if (Ref<DependencyClass> order = GetCustomAttribute<DependencyClass>(klass))
            ordered.emplace_back(klass, order->order);
    const auto classesOf = [&](int32_t order) {
        std::vector<ScriptingClass*> found;
        for (const auto& [klass, classOrder] : ordered)
            if (classOrder == order)
                found.push_back(klass);
        return found;
    };

    size_t seen = 0;
    int32_t missing = -1;
    for (int32_t k = 0; size_t(k) < ordered.size(); ++k)
    {
        const std::vector<ScriptingClass*> ofOrder = classesOf(k);
        if (k == 0)
            findings.orderZeroNotDebug = std::any_of(ofOrder.begin(), ofOrder.end(), [](ScriptingClass* c) { return !GetCustomAttribute<DebugClass>(c); });
        if (ofOrder.empty())
        {
            missing = k;
            break;
        }
        seen += ofOrder.size();
    }
    if (seen != ordered.size())
        findings.errors.push_back(Error(CatalogueTexts::kMissingClassOrder, {std::to_string(missing < 0 ? int32_t(ordered.size()) : missing)}));

    std::vector<int32_t> present;
    for (const auto& entry : ordered)
        if (std::find(present.begin(), present.end(), entry.second) == present.end())
            present.push_back(entry.second);
    for (int32_t k : present)
    {
        const std::vector<ScriptingClass*> ofOrder = classesOf(k);
        const std::string firstClass = ofOrder.front()->name;
        std::vector<int32_t> testOrders;
        for (ScriptingClass* klass : ofOrder)
            for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
                if (Ref<DependencyTest> test = GetCustomAttribute<DependencyTest>(method))
                    testOrders.push_back(test->order);
        size_t counted = 0;
        int32_t n = 1;
        for (;; ++n)
        {
            const size_t ofN = size_t(std::count(testOrders.begin(), testOrders.end(), n));
            if (ofN == 0)
                break;
            if (ofN > 1)
                findings.errors.push_back(Error(CatalogueTexts::kRepeatedTestOrder, {std::to_string(n), firstClass}));
            counted += ofN;
        }
        if (counted != testOrders.size())
            findings.errors.push_back(Error(CatalogueTexts::kMissingTestOrder, {firstClass, std::to_string(n)}));
    }
    return findings;
}

// Whether any test of that name is ordered twice over: its class has a class order and it a test order.
bool HasClassAndTestOrder(const std::vector<TestEntry>& tests, const std::string& name)
{
    return std::any_of(tests.begin(), tests.end(), [&](const TestEntry& entry) {
        return entry.second != nullptr && entry.second->name == name && GetCustomAttribute<DependencyClass>(entry.second->declaringClass) &&
               GetCustomAttribute<DependencyTest>(entry.second);
    });
}

void CheckBuddyRoles(const std::vector<TestEntry>& tests, const TestsByName& byName, CatalogueFindings& findings)
{
    for (const TestEntry& entry : tests)
    {
        Ref<BuddySystem> buddy = GetCustomAttribute<BuddySystem>(entry.second);
        if (!buddy)
            continue;
        const std::string& test = entry.second->name;
        if (buddy->buddy == BuddyRole::Action)
        {
            if (!buddy->ReactionOf.empty())
                AddOnce(findings.warnings, FillFormat(CatalogueTexts::kFindingFormat,
                                                      {CatalogueTexts::kWarningPrefix, FillFormat(CatalogueTexts::kPrimaryWithReactionOf, {test})}));
            continue;
        }
        const std::string& primary = buddy->ReactionOf;
        if (primary.empty())
        {
            AddOnce(findings.errors, Error(CatalogueTexts::kReactionWithoutPrimary, {test}));
            continue;
        }
        const ScriptingMethodRecord* named = byName.First(primary);
        if (named == nullptr)
        {
            AddOnce(findings.errors, Error(CatalogueTexts::kReactionUnknown, {test, primary}));
            continue;
        }
        Ref<BuddySystem> namedBuddy = GetCustomAttribute<BuddySystem>(named);
        if (!namedBuddy)
            AddOnce(findings.errors, Error(CatalogueTexts::kReactionNotBuddy, {primary, test}));
        else if (namedBuddy->buddy != BuddyRole::Action)
            AddOnce(findings.errors, Error(CatalogueTexts::kReactionOfReaction, {primary, test}));
    }
}

// A decimal integer with optional blanks around it and a sign; nothing else.
std::optional<int64_t> ReadDecimal(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (begin < end && text[begin] == '+')
        ++begin;
    int32_t value = 0;
    const auto [at, error] = std::from_chars(text.data() + begin, text.data() + end, value);
    if (begin == end || error != std::errc() || at != text.data() + end)
        return std::nullopt;
    return value;
}

// The first position of a run-log entry of that name, or -1.
int64_t PositionIn(const std::vector<const ScriptingMethodRecord*>& runLog, const std::string& name)
{
    for (size_t p = 0; p < runLog.size(); ++p)
        if (runLog[p] != nullptr && runLog[p]->name == name)
            return int64_t(p);
    return -1;
}

bool Lists(const std::vector<std::string>& names, const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); }

// The errors (each posted and logged), then the warnings, then the summary; the outcome is true
// exactly when there is no error.
bool ReportFindings(const std::vector<std::string>& errors, const std::vector<std::string>& warnings, const char* summaryFormat)
{
    for (const std::string& error : errors)
    {
        if (ReravUveruv::Application::get_isPlaying())
            AutoConsole::PostMessage(error, MessageLevel::Abridged, ConsoleMessageType::Standard, std::string());
        AutoConsole::PostMessage(error, MessageLevel::Verbose, ConsoleMessageType::Failure, std::string());
        Debug::LogError(Ref<ScriptingObject>(ScriptRuntime::String(error).Get()));
    }
    for (const std::string& warning : warnings)
    {
        AutoConsole::PostMessage(warning, MessageLevel::Verbose, ConsoleMessageType::Warning, std::string());
        Debug::LogWarning(Ref<ScriptingObject>(ScriptRuntime::String(warning).Get()));
    }
    const bool passed = errors.empty();
    const std::string summary = FillFormat(summaryFormat, {passed ? CatalogueTexts::kPassWord : CatalogueTexts::kFailWord});
    AutoConsole::PostMessage(summary, MessageLevel::Verbose, passed ? ConsoleMessageType::Success : ConsoleMessageType::Failure, std::string());
    Debug::Log(Ref<ScriptingObject>(ScriptRuntime::String(summary).Get()));
    return passed;
}
}

bool IsValidCategoryName(const std::string& name)
{
    const ScriptRuntime::String text(name);
    const std::u16string_view units = text.Units();
    const auto letterOrDigit = [](char16_t c) { return c != u'\'' && ReravUveruv::TextEditor::IsLetterLikeChar(c); };
    if (units.empty() || !letterOrDigit(units.front()))
        return false;
    if (LowerText(name) == CatalogueTexts::kReservedCategory)
        return false;
    return std::all_of(units.begin(), units.end(), [&](char16_t c) {
        return letterOrDigit(c) || ReravUveruv::TextEditor::IsWhiteSpace(c) || c == u'_' || c == u'/';
    });
}

CatalogueFindings CheckTestCatalogue(const std::vector<TestEntry>& tests, const std::vector<ScriptingClass*>& classes)
{
    CatalogueFindings findings;
    const TestsByName byName(tests);
    const OrderFindings orders = CheckOrders(classes);
    std::vector<std::pair<std::string, std::vector<std::string>>> webs;
    std::vector<std::string> reportedClasses;

    for (const TestEntry& entry : tests)
    {
        if (entry.second == nullptr)
            continue;
        const std::string className = SplitTestKey(entry.first).first;
        const std::string& m = entry.second->name;

        if (Ref<DependencyWeb> web = GetCustomAttribute<DependencyWeb>(entry.second))
        {
            if (web->Dependencies.empty())
                AddOnce(findings.errors, Error(CatalogueTexts::kWebWithoutNames, {m}));
            webs.emplace_back(m, web->Dependencies);
            for (const std::string& w : web->Dependencies)
            {
                if (byName.Count(w) == 0)
                    AddOnce(findings.errors, Error(CatalogueTexts::kWebUnknownName, {m, w}));
                else if (w == m)
                    AddOnce(findings.errors, Error(CatalogueTexts::kWebSelf, {m}));
                else
                    for (const auto& [examined, names] : webs)
                        if (examined == w && Lists(names, m))
                            AddOnce(findings.errors, Error(CatalogueTexts::kWebMutual, {w, m}));
            }
            if (HasClassAndTestOrder(tests, m))
            {
                AddOnce(findings.errors, Error(CatalogueTexts::kWebWithOrder, {m}));
                continue;
            }
        }

        if (orders.orderZeroNotDebug)
            AddOnce(findings.errors, Error(CatalogueTexts::kOrderZeroNotDebug, {m}));
        for (const std::string& error : orders.errors)
            AddOnce(findings.errors, error);

        if (!LinkText::EndsWith(className, CatalogueTexts::kSuiteSuffix) && !Lists(reportedClasses, className))
        {
            reportedClasses.push_back(className);
            AddOnce(findings.errors, Error(CatalogueTexts::kClassSuffix, {className}));
            continue;
        }
        if (byName.Count(m) >= 2)
            AddOnce(findings.errors, Error(CatalogueTexts::kRepeatedName, {m, Joined(byName.Classes(m))}));
    }

    for (const TestEntry& entry : tests)
        if (Ref<FloatingDependency> floating = GetCustomAttribute<FloatingDependency>(entry.second))
            for (const std::string& name : floating->Dependencies)
                if (byName.Count(name) != 1)
                    AddOnce(findings.errors, Error(CatalogueTexts::kFloatingNotOnce, {entry.second->name, name}));

    CheckBuddyRoles(tests, byName, findings);

    std::vector<std::string> invalid;
    for (const TestEntry& entry : tests)
        if (Ref<Automation> first = GetCustomAttribute<Automation>(entry.second); first && !IsValidCategoryName(first->CategoryName))
            invalid.push_back(entry.second->name);
    if (!invalid.empty())
        AddOnce(findings.errors, Error(CatalogueTexts::kInvalidCategories, {Joined(invalid)}));
    return findings;
}

std::vector<std::string> CheckValidationRun(const std::vector<TestEntry>& tests, const std::vector<const ScriptingMethodRecord*>& runLog,
                                            const BatchContext& results)
{
    std::vector<std::string> errors;
    const auto failed = [&](std::string_view format, std::initializer_list<std::string_view> values) {
        errors.push_back(FillFormat(CatalogueTexts::kFindingFormat, {CatalogueTexts::kErrorPrefix, FillFormat(format, values)}));
    };
    if (std::none_of(tests.begin(), tests.end(), [](const TestEntry& e) { return bool(GetCustomAttribute<Validate>(e.second)); }))
    {
        failed(RunTexts::kNoValidationTests, {});
        return errors;
    }
    for (size_t i = 0; i < runLog.size(); ++i)
    {
        if (runLog[i] == nullptr)
            continue;
        const std::string& name = runLog[i]->name;
        Ref<Validate> validate = GetCustomAttribute<Validate>(runLog[i]);
        if (!validate)
        {
            failed(RunTexts::kNoExpectations, {name});
            continue;
        }
        for (const auto& [expect, value] : validate->Expectations)
        {
            std::string mismatch;
            switch (expect)
            {
            case Expect::Fail:
                if (!results.fails.Contains(name))
                    mismatch = RunTexts::kNotFailed;
                break;
            case Expect::Pass:
                if (!Lists(results.passes.tests, name))
                    mismatch = RunTexts::kNotPassed;
                break;
            case Expect::Ignore:
                if (!Lists(results.ignored.tests, name))
                    mismatch = RunTexts::kNotIgnored;
                break;
            case Expect::Skip:
                if (!Lists(results.skipped.tests, name))
                    mismatch = RunTexts::kNotSkipped;
                break;
            case Expect::OrderIndex:
            {
                const std::optional<int64_t> n = ReadDecimal(value);
                if (!n)
                    mismatch = FillFormat(RunTexts::kBadOrderValue, {value});
                else if (int64_t(i) + 1 != *n)
                    mismatch = FillFormat(RunTexts::kOrderMismatch, {std::to_string(i + 1)});
                break;
            }
            case Expect::RanBefore:
            case Expect::RanAfter:
            {
                const int64_t p = PositionIn(runLog, value);
                if (p < 0)
                    mismatch = FillFormat(RunTexts::kNotRun, {value});
                else if (expect == Expect::RanBefore && p < int64_t(i))
                    mismatch = FillFormat(RunTexts::kBeforeMismatch, {value});
                else if (expect == Expect::RanAfter && p > int64_t(i))
                    mismatch = FillFormat(RunTexts::kAfterMismatch, {value});
                break;
            }
            }
            if (!mismatch.empty())
                failed(RunTexts::kExpectationError, {name, mismatch});
        }
    }
    return errors;
}

// [SECTION] The two phases
void AutomationMaster::ValidateFramework_Phase1()
{
    SetAllMethodsInFramework();
    AutomationRunState& run = AutomationState();
    const CatalogueFindings findings = CheckTestCatalogue(run.AllMethodsInFramework, GetAutomationClasses(true));
    run.Validated_Phase1 = ReportFindings(findings.errors, findings.warnings, CatalogueTexts::kSummary);
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef AutomationMaster::ValidateFramework_Phase2()
{
    AutomationRunState& run = AutomationState();
    if (run.AlreadyValidated)
    {
        // Checked once per process: a later validation run's list is not kept.
        ValidationLaunchedMethods.clear();
        co_return;
    }
    run.AlreadyValidated = true;
    if (run.AllMethodsInFramework.empty())
        SetAllMethodsInFramework();
    const BatchContext& results = run.ValidationRunContext ? *run.ValidationRunContext : *run.TestRunContext;
    const std::vector<std::string> errors = CheckValidationRun(run.AllMethodsInFramework, ValidationLaunchedMethods, results);
    run.Validated_Phase2 = ReportFindings(errors, {}, RunTexts::kSummary);
}
}
