#pragma once
// A declared test attribute as a suite's attribute table writes it: a category in quotes, the
// others as their kind with their arguments ("DependencyTest(3)", "TestRails(1215)",
// "TestRunnerFlag(TryContinueOnFailure, SkipGlobalTearDown)", "Validate(OrderIndex, \"3\")"),
// an attribute without arguments by its class name.

#include "game/automation/framework/TestAttributes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <iterator>
#include <string>
#include <vector>

namespace GameTests
{
inline const char* ExpectName(Game::Expect expect)
{
    static const char* const s_Names[] = {"Fail", "Pass", "Ignore", "Skip", "OrderIndex", "RanBefore", "RanAfter"};
    return size_t(expect) < std::size(s_Names) ? s_Names[size_t(expect)] : "other expectation";
}
inline const char* FlagName(Game::TestFlag flag)
{
    static const char* const s_Names[] = {"TryContinueOnFailure", "ExplicitOnly",         "IgnoreDependencyFailures", "SkipGlobalSetUpTest",
                                          "SkipGlobalTearDown",   "SkipGlobalSetUpClass", "SkipGlobalTearDownClass"};
    return size_t(flag) < std::size(s_Names) ? s_Names[size_t(flag)] : "other flag";
}
inline std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

inline std::string DescribeAttribute(const ScriptingAttribute& declared)
{
    using namespace Game;
    ScriptingObject* made = ScriptRuntime::MakeAttribute(declared);
    const ScriptRuntime::Ref<ScriptingObject> keep(made);
    if (auto* a = dynamic_cast<Automation*>(made))
        return "\"" + a->CategoryName + "\"";
    if (auto* a = dynamic_cast<Validate*>(made))
    {
        std::string text = "Validate(";
        for (size_t i = 0; i < a->Expectations.size(); ++i)
        {
            text += (i ? "; " : "") + std::string(ExpectName(a->Expectations[i].first));
            if (!a->Expectations[i].second.empty())
                text += ", \"" + a->Expectations[i].second + "\"";
        }
        return text + ")";
    }
    if (auto* a = dynamic_cast<DependencyTest*>(made))
        return "DependencyTest(" + std::to_string(a->order) + ")";
    if (auto* a = dynamic_cast<DependencyClass*>(made))
        return "DependencyClass(" + std::to_string(a->order) + ")";
    if (auto* a = dynamic_cast<DependencyWeb*>(made))
        return "DependencyWeb(\"" + Listed(a->Dependencies) + "\")";
    if (auto* a = dynamic_cast<Ignore*>(made))
        return "Ignore(\"" + a->IgnoredBecauseReason + "\")";
    if (auto* a = dynamic_cast<TestRails*>(made))
        return "TestRails(" + std::to_string(a->RunId) + ")";
    if (auto* a = dynamic_cast<TestRunnerFlag*>(made))
    {
        std::vector<std::string> flags;
        for (TestFlag flag : a->Flags)
            flags.push_back(FlagName(flag));
        return "TestRunnerFlag(" + Listed(flags) + ")";
    }
    if (auto* a = dynamic_cast<SetUpClass*>(made))
        return std::string("SetUpClass(") + (a->RunAgainForDeferredTests ? "true" : "false") + ")";
    if (auto* a = dynamic_cast<TearDownClass*>(made))
        return std::string("TearDownClass(") + (a->RunAgainForDeferredTests ? "true" : "false") + ")";
    return declared.klass->name;
}
inline std::vector<std::string> DescribeAttributes(const std::vector<ScriptingAttribute>& declared)
{
    std::vector<std::string> texts;
    for (const ScriptingAttribute& attribute : declared)
        texts.push_back(DescribeAttribute(attribute));
    return texts;
}
}
