// The catalogue of tests from their attributes, the launch command's parse and the selection of the
// tests a launch asks for; the fixture methods of a class.
#include "game/automation/framework/AutomationMaster.h"

#include "game/automation/framework/LinkText.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace Game
{
namespace
{
namespace LaunchTexts = Protocol::AutomationRun::Launch;

bool BeginsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool IsExplicitOnly(const ScriptingMethodRecord* method)
{
    Ref<TestRunnerFlag> flags = GetCustomAttribute<TestRunnerFlag>(method);
    return flags && std::find(flags->Flags.begin(), flags->Flags.end(), TestFlag::ExplicitOnly) != flags->Flags.end();
}

std::vector<const ScriptingMethodRecord*> MethodsWith(const ScriptingClass* type, ScriptingClass* attribute)
{
    std::vector<const ScriptingMethodRecord*> found;
    if (type == nullptr)
        return found;
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(type))
        if (std::any_of(method->attributes.begin(), method->attributes.end(), [&](const ScriptingAttribute& a) { return a.klass == attribute; }))
            found.push_back(method);
    return found;
}

[[noreturn]] void RaiseLaunchError(const std::string& message) { ScriptRuntime::ThrowCorlibException("Exception", message.c_str()); }
}

std::vector<ScriptingClass*> AutomationMaster::GetAutomationClasses(bool includeDebugClasses)
{
    const bool dropDebug = AutomationState().launchType == LaunchType::All && !includeDebugClasses;
    std::vector<ScriptingClass*> classes;
    for (const ScriptingImage* image : ScriptRuntime::GetImages())
        for (ScriptingClass* klass : image->classes)
        {
            const std::vector<ScriptingAttribute> declared = ScriptRuntime::ClassAttributes(klass, false);
            const auto has = [&](ScriptingClass* kind) {
                return std::any_of(declared.begin(), declared.end(), [&](const ScriptingAttribute& a) { return a.klass == kind; });
            };
            if (has(ScriptRuntime::ClassOf<AutomationClass>()) && !(dropDebug && has(ScriptRuntime::ClassOf<DebugClass>())))
                classes.push_back(klass);
        }
    return classes;
}

void AutomationMaster::SetAllMethodsInFramework()
{
    AutomationRunState& run = AutomationState();
    run.AllAutomationClasses = GetAutomationClasses(false);
    run.AllMethodsInFramework = {};
    ScriptingClass* automation = ScriptRuntime::ClassOf<Automation>();
    for (ScriptingClass* klass : run.AllAutomationClasses)
        for (const ScriptingMethodRecord* method : MethodsWith(klass, automation))
            run.AllMethodsInFramework.emplace_back(TestKey(klass->name, method->name), method);
}

std::pair<LaunchType, std::string> AutomationMaster::ParseLaunchCommand(const std::string& request)
{
    const std::string text = LinkText::ReplaceAll(LinkText::Trim(request), LaunchTexts::kAlternativeSeparator, LaunchTexts::kListSeparator);
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", LaunchTexts::kLaunchWithoutBlank);
    std::string argument = LowerText(LinkText::Trim(text.substr(blank + 1)));
    if (argument == LaunchTexts::kAllTests)
        return {LaunchType::All, argument};
    if (BeginsWith(argument, LaunchTexts::kMethodMarker))
    {
        argument = LinkText::ReplaceAll(argument, LaunchTexts::kMethodMarker, "");
        return {argument.find(LaunchTexts::kListSeparator) != std::string::npos ? LaunchType::MethodList : LaunchType::SingleMethod, argument};
    }
    return {argument.find(LaunchTexts::kListSeparator) != std::string::npos ? LaunchType::CategoryList : LaunchType::SingleCategory, argument};
}

std::vector<TestEntry> AutomationMaster::GetAllMethodsToRun(const std::string& command)
{
    AutomationRunState& run = AutomationState();
    if (run.AllMethodsInFramework.empty())
        SetAllMethodsInFramework();
    const std::vector<TestEntry>& catalogue = run.AllMethodsInFramework;
    const std::string nesting = LaunchTexts::kNestingSeparator;
    std::vector<TestEntry> selected;
    // An entry once per matching category.
    const auto appendMatches = [&](const auto& matches) {
        for (const TestEntry& entry : catalogue)
            for (const Ref<Automation>& category : GetCustomAttributes<Automation>(entry.second))
                if (matches(LowerText(category->CategoryName)))
                    selected.emplace_back(TestKey(SplitTestKey(entry.first).first, entry.second->name), entry.second);
    };

    switch (run.launchType)
    {
    case LaunchType::SingleMethod:
    {
        for (const TestEntry& entry : catalogue)
            if (LowerText(SplitTestKey(entry.first).second) == command)
                selected.push_back(entry);
        if (selected.size() > 1)
            RaiseLaunchError(FillFormat(LaunchTexts::kAmbiguous, {command}));
        if (selected.empty())
            RaiseLaunchError(FillFormat(LaunchTexts::kNoSuchTest, {command}));
        return selected;
    }
    case LaunchType::MethodList:
    {
        std::vector<std::string> names = LinkText::Split(LinkText::ReplaceAll(command, LaunchTexts::kMethodListRemoved, ""), LaunchTexts::kListSeparator[0]);
        names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
        const std::unordered_set<std::string> wanted(names.begin(), names.end());
        for (const TestEntry& entry : catalogue)
            if (wanted.count(LowerText(SplitTestKey(entry.first).second)) != 0)
                selected.push_back(entry);
        if (selected.size() != names.size())
            RaiseLaunchError(FillFormat(LaunchTexts::kListMismatch, {std::to_string(names.size()), std::to_string(selected.size()), command}));
        return selected;
    }
    case LaunchType::SingleCategory:
    {
        const bool exact = LinkText::EndsWith(command, LaunchTexts::kExactMarker);
        std::string name = command;
        while (!name.empty() && name.back() == '^')
            name.pop_back();
        appendMatches([&](const std::string& category) {
            if (category.find(nesting) == std::string::npos)
                return category.find(name) != std::string::npos && (!exact || category == name);
            return !exact && (category == name || BeginsWith(category, name) || LinkText::EndsWith(category, name));
        });
        break;
    }
    case LaunchType::CategoryList:
    {
        const std::vector<std::string> names = LinkText::Split(command, LaunchTexts::kListSeparator[0]);
        appendMatches([&](const std::string& category) {
            if (std::find(names.begin(), names.end(), category) != names.end())
                return true;
            return category.find(nesting) != std::string::npos &&
                   std::any_of(names.begin(), names.end(), [&](const std::string& n) { return BeginsWith(category, n) || LinkText::EndsWith(category, n); });
        });
        return selected;
    }
    case LaunchType::All:
        selected = catalogue;
        break;
    }

    // A category or all-tests launch leaves out the tests that run only when named.
    std::string dropped;
    std::vector<TestEntry> kept;
    for (TestEntry& entry : selected)
    {
        if (!IsExplicitOnly(entry.second))
        {
            kept.push_back(std::move(entry));
            continue;
        }
        dropped += (dropped.empty() ? "" : LaunchTexts::kDroppedSeparator) + entry.second->name;
    }
    if (!dropped.empty())
        AutoConsole::PostMessage(FillFormat(LaunchTexts::kExplicitDropped, {dropped}), MessageLevel::Verbose);
    return kept;
}

std::vector<const ScriptingMethodRecord*> AutomationMaster::GetClassSetup(const ScriptingClass* type)
{
    return MethodsWith(type, ScriptRuntime::ClassOf<SetUpClass>());
}
std::vector<const ScriptingMethodRecord*> AutomationMaster::GetClassTestSetup(const ScriptingClass* type)
{
    return MethodsWith(type, ScriptRuntime::ClassOf<SetUp>());
}
std::vector<const ScriptingMethodRecord*> AutomationMaster::GetClassTestTearDown(const ScriptingClass* type)
{
    return MethodsWith(type, ScriptRuntime::ClassOf<TearDown>());
}
std::vector<const ScriptingMethodRecord*> AutomationMaster::GetClassTearDown(const ScriptingClass* type)
{
    return MethodsWith(type, ScriptRuntime::ClassOf<TearDownClass>());
}
}
