#pragma once
// Assert: the one place where a test's outcome is decided. Every check funnels into one core,
// which records a pass, or a failure with its phase and location in the test's context and the
// run's lists, requests a screenshot and stops the test unless it continues on failure. The state
// is the process's (one component lives on the host object; the game's GameAssert derives from it),
// so the checks are static: tests call them through Q::get_assert, the runner and the helpers by
// name. Every entry point takes its call site, the innermost frame of the failure's location.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
enum class FailureContext : int32_t
{
    Unspecified = 0,
    Skipped = 1,
    SetUpClass = 2,
    SetUp = 3,
    TestMethod = 4,
    TearDown = 5,
    TearDownClass = 6,
};
const char* FailureContextName(FailureContext context);

// Where a check was called from: the default argument of every entry point.
struct CallSite
{
    static constexpr CallSite current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                      int line = __builtin_LINE())
    {
        return {file, function, line};
    }
    const char* file;
    const char* function;
    int line;
};

class Assert : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Assert, ReravUveruv::ViroZizuvadez)
public:
    using Ids = std::vector<int32_t>;
    using Site = CallSite;

    // The next check is soft; the same component.
    Assert* get_Soft();

    static void IsTrue(bool condition, const std::string& message, FailureContext context = FailureContext::Unspecified, const Ids& testCaseIds = {},
                       Site site = Site::current());
    static void Fail(const std::string& message, FailureContext context, const Ids& testCaseIds = {}, Site site = Site::current());
    // The helpers' form: context Unspecified, no test cases.
    static void Fail(const std::string& message, Site site = Site::current());
    static void Skip(const std::string& message, const Ids& testCaseIds = {}, Site site = Site::current());
    static void Warn(const std::string& message, FailureContext context = FailureContext::Unspecified, Site site = Site::current());
    // A destroyed object counts as null.
    static void NotNull(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object, const std::string& message, bool reverse = false,
                        FailureContext context = FailureContext::Unspecified, const Ids& testCaseIds = {}, Site site = Site::current());
    static void NotNull(const ScriptRuntime::Ref<ReravUveruv::Component>& component, const std::string& message, bool reverse = false,
                        FailureContext context = FailureContext::Unspecified, const Ids& testCaseIds = {}, Site site = Site::current());
    // The driver's test (defined with the driver).
    static void IsActiveVisibleAndInteractable(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object, const std::string& message, bool reverse = false,
                                               FailureContext context = FailureContext::Unspecified, const Ids& testCaseIds = {},
                                               Site site = Site::current());
    static void IsActiveVisibleAndInteractable(const ScriptRuntime::Ref<ReravUveruv::Component>& component, const std::string& message, bool reverse = false,
                                               FailureContext context = FailureContext::Unspecified, const Ids& testCaseIds = {},
                                               Site site = Site::current());
    // Not provided: always raises KorvoException.
    [[noreturn]] static void IsDirty();

    // Unless the running test is failing: the report marks the cases with the passed or failed word.
    static void MarkTestRailsTestCase(bool passed, const Ids& testCaseIds);
    static void MarkTestRailsTestCase(bool passed, int32_t runId, int32_t caseId);
    static void MarkTestAsRunDependenciesRegardlessOfFailure();
    // Scope 0: the class of that type name; otherwise the test named between the first '<' and the
    // next '>' of it (with scope 1 a test that completed already first fails the running test).
    static void MarkTestForAutomaticFailure(int32_t scope, const std::string& typeName, const std::string& reason,
                                            Site site = Site::current());
    // The coroutine's generated type name (its method between '<' and '>').
    static void MarkTestForAutomaticFailure(int32_t scope, const ScriptRuntime::IEnumeratorRef& routine, const std::string& reason,
                                            Site site = Site::current());

    // max(0, 2.5 - seconds since the last failure screenshot request).
    static float get_ScreenshotRequestWaitTime();
    static int32_t get_ConcurrentFailures();
    static void set_ConcurrentFailures(int32_t value);
    static bool get_IsFailing();
    static void set_IsFailing(bool value);
    static FailureContext get_failureContext();
    static const std::string& get_FailureLine();
    static const std::string& get_FailureFrame();
    static const std::string& get_FailureClass();
    // The phase the runner is in (Unspecified outside a fixture or body): an Unspecified failure
    // takes it before the call stack is asked.
    static void SetRunnerPhase(FailureContext phase);
    static FailureContext RunnerPhase();

    // The lower-cased type name of a frame's method: a coroutine method's carries its name
    // ("class+<method>d").
    static std::string CoroutineTypeName(const ScriptingMethodRecord* method);

    // The game's check for a showing error popup (GameAssert's); this one records its call.
    virtual void AssertNoErrorPopups();
    static int32_t ErrorPopupChecks();

    // Every failing check's message that reached the core, in order (for tests).
    static const std::vector<std::string>& Failures();

private:
    static void Unifier(bool condition, bool reverse, const std::string& message, FailureContext context, const Ids& testCaseIds,
                        const Site& site);
    static void LocateFailure(const Site& site);
};

void RegisterAssertClasses(ScriptRuntime::ImageBuilder& image);
}
