#pragma once
// The framework's demonstration suites. They touch no game screen: each test makes assertions and
// ends, so that passing, failing, skipping, ignoring and every kind of dependency can be watched.
// The tests of the category "Pellacor/Validation" are exactly those that declare what a
// validation run should find (Validate); a launch of that category checks the runner end to end.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;

// Fixtures, the four basic outcomes, a master-ordered test and a test only an explicit launch runs.
class DebugTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DebugTests, ReravUveruv::ViroZizuvadez)
public:
    // The run storage key TearDown writes.
    static constexpr char kTearDownKey[] = "DebugTests.TearDown";

    IEnumeratorRef SetUpClass();
    IEnumeratorRef SetUp();
    IEnumeratorRef Test();
    IEnumeratorRef Demo_AutoFail();
    IEnumeratorRef Demo_AutoSkip();
    IEnumeratorRef Demo_AutoPass();
    IEnumeratorRef Demo_AutoIgnore();
    IEnumeratorRef DependencyMasterTest_03();
    IEnumeratorRef CauseHardCrashDuringTestRun();
    IEnumeratorRef TearDown();
    IEnumeratorRef TearDownClass();

    static std::string RandomHelper() { return std::string(); }
    // A member that holds nothing.
    static Ref<ScriptingObject> get_HardCrashWhenYouReferenceThis() { return Ref<ScriptingObject>(); }
};

// Master dependencies: class order 0 with DebugTests, test orders 1, 2, 4 and 5.
class DependencyMasterDemoTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DependencyMasterDemoTests, ReravUveruv::ViroZizuvadez)
public:
    IEnumeratorRef DependencyMasterTest_01();
    IEnumeratorRef DependencyMasterTest_02();
    IEnumeratorRef DependencyMasterTest_04();
    IEnumeratorRef DependencyMasterTest_05();
};

// Masterless dependencies: test orders without a class order.
class DependencyMasterlessDemoTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DependencyMasterlessDemoTests, ReravUveruv::ViroZizuvadez)
public:
    IEnumeratorRef DependencyMasterlessTest_01();
    IEnumeratorRef DependencyMasterlessTest_02();
    IEnumeratorRef DependencyMasterlessTest_03();
    IEnumeratorRef DependencyMasterlessTest_04();
};

// Dependency webs: deferral, a failed dependency and one that lets its dependants run regardless.
class DependencyWebDemoTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DependencyWebDemoTests, ReravUveruv::ViroZizuvadez)
public:
    IEnumeratorRef DependencyWebTest_01();
    IEnumeratorRef DependencyWebTest_02();
    IEnumeratorRef DependencyWebTest_03();
    IEnumeratorRef DependencyWebTest_04();
    IEnumeratorRef DependencyWebTest_05();
    IEnumeratorRef DependencyWebTest_06();
    IEnumeratorRef DependencyWebTest_07();
    IEnumeratorRef DependencyWebTest_08();
};

void RegisterAutomationSuiteClasses(ScriptRuntime::ImageBuilder& image);
}
