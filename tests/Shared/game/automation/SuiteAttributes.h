#pragma once
// A suite's declared attributes as they are written in a declaration ("AutomationClass",
// "\"SMOKETEST\"", "DependencyTest(1)", "SetUpClass(false)", ...), for tables written from the
// suites' own.
//
//   Describe(attribute)        one attribute's text
//   ClassAttributeTexts<T>()   the class's, in declaration order
//   MethodAttributeTexts<T>()  each public method's that declares any, by name
//   DeclaredTests<T>()         the methods carrying a category, in declaration order

#include "game/automation/framework/TestAttributes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace GameTests
{
using Texts = std::vector<std::string>;
using MethodTexts = std::map<std::string, Texts>;

inline const char* ExpectName(Game::Expect expect)
{
    static const char* const s_Names[] = {"Fail", "Pass", "Ignore", "Skip", "OrderIndex", "RanBefore", "RanAfter"};
    return size_t(expect) < std::size(s_Names) ? s_Names[size_t(expect)] : "other expectation";
}
inline const char* FlagName(Game::TestFlag flag)
{
    static const char* const s_Names[] = {"TryContinueOnFailure", "ExplicitOnly",          "IgnoreDependencyFailures",
                                          "SkipGlobalSetUpTest",  "SkipGlobalTearDown",    "SkipGlobalSetUpClass",
                                          "SkipGlobalTearDownClass", "SkipSetUpClass",     "(8)",
                                          "SkipSetUp"};
    const int index = int(flag);
    return index >= 0 && index < int(std::size(s_Names)) ? s_Names[index] : "(unknown flag)";
}
inline std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

inline std::string Describe(const ScriptingAttribute& declared)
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
inline Texts Described(const std::vector<ScriptingAttribute>& declared)
{
    Texts texts;
    for (const ScriptingAttribute& attribute : declared)
        texts.push_back(Describe(attribute));
    return texts;
}

template <class T>
Texts ClassAttributeTexts()
{
    return Described(ScriptRuntime::ClassAttributes(ScriptRuntime::ClassOf<T>(), false));
}
inline MethodTexts MethodAttributeTexts(ScriptingClass* klass)
{
    MethodTexts registered;
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
        if (!method->attributes.empty() && method->declaringClass == klass)
            registered[method->name] = Described(method->attributes);
    return registered;
}
template <class T>
MethodTexts MethodAttributeTexts()
{
    return MethodAttributeTexts(ScriptRuntime::ClassOf<T>());
}
template <class T>
Texts DeclaredTests()
{
    Texts tests;
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(ScriptRuntime::ClassOf<T>()))
        for (const ScriptingAttribute& attribute : method->attributes)
            if (attribute.klass == ScriptRuntime::ClassOf<Game::Automation>())
            {
                tests.push_back(method->name);
                break;
            }
    return tests;
}
}
