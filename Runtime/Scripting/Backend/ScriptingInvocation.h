#pragma once
// How engine code calls a script method: the method, its target, the engine object it acts for, and
// whether an exception is logged. A script exception (or a C++ exception of game code, as a
// System.Exception) never leaves an invocation: the result is null, the exception is kept in the
// invocation and the caller's slot, and it is logged as an Exception entry with the script's stack
// trace unless reportExceptions is off. In the runtime's no-exceptions mode it is fatal instead.

#include "Runtime/Scripting/Backend/ScriptingArguments.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <string>

class Object;

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethod method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    virtual ScriptingObject* Invoke(ScriptingException** exception);
    virtual bool Check() { return true; }

    // The exception is still logged when reportExceptions is set.
    ScriptingObject* Invoke();
    // Null without calling when Check() fails.
    ScriptingObject* InvokeChecked();

    ScriptingMethod method;
    ScriptingObject* targetObject = nullptr;
    int contextInstanceID = 0;
    bool reportExceptions = true;
    ScriptingException* exception = nullptr;

protected:
    ScriptingObject* Call(void* const* arguments, int count, ScriptingException** exception, bool convertArguments);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethod method) : ScriptingInvocationNoArgs(method) {}
    // The class by assembly, namespace and name, then its method of that name with any parameter
    // count; the null method when either is missing.
    ScriptingInvocation(const char* assemblyName, const char* namespaceName, const char* className,
                        const char* methodName);
    ScriptingInvocation(ScriptingClass* klass, const char* methodName);

    ScriptingObject* Invoke(ScriptingException** exception) override { return Invoke(exception, false); }
    ScriptingObject* Invoke(ScriptingException** exception, bool convertArguments);
    using ScriptingInvocationNoArgs::Invoke;
    bool Check() override;

    // The result object, or false / 0 when an exception was thrown; for methods returning bool or int.
    template <class T>
    T Invoke(ScriptingException** exception, bool convertArguments = false);

    void AdjustArgumentsToMatchMethod() { arguments.AdjustArgumentsToMatchMethod(method); }

    ScriptingArguments arguments;
};

template <>
inline ScriptingObject* ScriptingInvocation::Invoke<ScriptingObject*>(ScriptingException** exception,
                                                                     bool convertArguments)
{
    return Invoke(exception, convertArguments);
}
template <>
bool ScriptingInvocation::Invoke<bool>(ScriptingException** exception, bool convertArguments);
template <>
int ScriptingInvocation::Invoke<int>(ScriptingException** exception, bool convertArguments);

namespace Scripting
{
// The method of that name (any parameter count) of the class found by assembly, namespace and name.
ScriptingMethod GetMethod(const char* assemblyName, const char* namespaceName, const char* className,
                          const char* methodName);

// Calls a static method with one argument, the script wrapper of the engine object; the result is
// dropped and an exception logged with context 0. The wrapper comes from the lookup the wrapper
// layer installs (null until then).
void CallVoidInstanceMethod(ScriptingMethod method, Object* object);
using ScriptingWrapperLookup = ScriptingObject* (*)(Object* object);
void SetScriptingWrapperLookup(ScriptingWrapperLookup lookup);

// Logs one script exception: prefix and condition joined as they stand, the stack traces, mode
// 0x20104 (log type Exception) and the context's instance ID.
void LogException(ScriptingException* exception, int contextInstanceID, const std::string& prefix);

// What an invocation does with an exception its call raised: logged (when report is set) with the
// context's instance ID, and fatal in the runtime's no-exceptions mode.
void HandleInvocationException(ScriptingException* exception, int contextInstanceID, bool report = true);
// From inside the catch of a validated call (scripting_method_invoke_validated's own catch): the
// current exception handled as InvokeValidatedWithoutArguments handles it.
[[gnu::cold]] void HandleValidatedCallException(int contextInstanceID);

// A call without arguments of a method a method cache has validated for the target (see
// scripting_method_invoke_validated), handling an exception as an invocation does. False when one
// was thrown.
bool InvokeValidatedWithoutArguments(ScriptingMethod method, ScriptingObject* target, int contextInstanceID);

// Runs game code at an engine boundary (a delayed call, a coroutine step, a message, a thread entry):
// a script or C++ exception is logged with the context and never escapes. False when one was thrown.
template <class F>
bool RunAtEngineBoundary(F&& body, int contextInstanceID = 0);
void ReportBoundaryException(int contextInstanceID);
}

// The record of one script exception for the log.
struct StackTraceInfo
{
    std::string condition;
    std::string strippedStackTrace;
    std::string stackTrace;
    int errorNum = 0;
    std::string file;
    int line = -1;
};
// Fills the record from the script side's text of the exception (ScriptingStackTrace.cpp).
void scripting_stack_trace_info_for(ScriptingException* exception, StackTraceInfo& info);

template <class F>
bool Scripting::RunAtEngineBoundary(F&& body, int contextInstanceID)
{
    try
    {
        body();
        return true;
    }
    catch (...)
    {
        ReportBoundaryException(contextInstanceID);
        return false;
    }
}
