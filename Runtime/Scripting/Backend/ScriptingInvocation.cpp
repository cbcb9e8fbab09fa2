#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Runtime/Logging/LogAssert.h"

#include <atomic>

// [SECTION] Invocation
ScriptingObject* ScriptingInvocationNoArgs::Call(void* const* arguments, int count, ScriptingException** slot,
                                                 bool convertArguments)
{
    ScriptingException* local = nullptr;
    if (!slot)
        slot = &local;
    *slot = nullptr;
    ScriptingObject* result = scripting_invoke_method_raw(method, targetObject, arguments, count, slot, convertArguments);
    if (!*slot)
        return result;
    exception = *slot;
    Scripting::HandleInvocationException(exception, contextInstanceID, reportExceptions);
    return nullptr;
}

ScriptingObject* ScriptingInvocationNoArgs::Invoke(ScriptingException** slot)
{
    return Call(nullptr, 0, slot, false);
}

ScriptingObject* ScriptingInvocationNoArgs::Invoke()
{
    ScriptingException* local = nullptr;
    return Invoke(&local);
}

ScriptingObject* ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    ScriptingException* local = nullptr;
    return Invoke(&local);
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* namespaceName, const char* className,
                                         const char* methodName)
    : ScriptingInvocationNoArgs(Scripting::GetMethod(assemblyName, namespaceName, className, methodName))
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClass* klass, const char* methodName)
    : ScriptingInvocationNoArgs(klass ? scripting_class_get_method_from_name(klass, methodName, -1)
                                      : ScriptingMethod::Null)
{
}

ScriptingObject* ScriptingInvocation::Invoke(ScriptingException** slot, bool convertArguments)
{
    return Call(arguments.GetArguments(), arguments.GetCount(), slot, convertArguments);
}

bool ScriptingInvocation::Check()
{
    return ScriptingInvocationNoArgs::Check() && arguments.CheckArgumentsAgainstMethod(method);
}

namespace
{
// The value a boxed result holds; zero for a null or differently sized result.
template <class T>
T Unboxed(ScriptingObject* result)
{
    if (!result || !scripting_object_get_class(result)->IsValueType() ||
        scripting_object_get_class(result)->lifecycle.size != sizeof(T))
        return T();
    return *static_cast<const T*>(scripting_object_unbox(result));
}
}

template <>
bool ScriptingInvocation::Invoke<bool>(ScriptingException** slot, bool convertArguments)
{
    return Unboxed<bool>(Invoke(slot, convertArguments));
}

template <>
int ScriptingInvocation::Invoke<int>(ScriptingException** slot, bool convertArguments)
{
    return Unboxed<int32_t>(Invoke(slot, convertArguments));
}

// [SECTION] Helpers
namespace Scripting
{
[[gnu::cold, gnu::noinline]] void HandleInvocationException(ScriptingException* exception, int contextInstanceID,
                                                            bool report)
{
    if (report)
        LogException(exception, contextInstanceID, std::string());
    if (ScriptRuntime::IsNoExceptionsMode())
        ScriptRuntime::UnhandledException(exception);
}

void HandleValidatedCallException(int contextInstanceID)
{
    if (ScriptingException* thrown = ScriptRuntime::ExceptionFromCurrent())
        HandleInvocationException(thrown, contextInstanceID);
}

bool InvokeValidatedWithoutArguments(ScriptingMethod method, ScriptingObject* target, int contextInstanceID)
{
    ScriptingException* thrown = nullptr;
    scripting_method_invoke_validated(method, target, nullptr, 0, &thrown);
    if (thrown == nullptr)
        return true;
    HandleInvocationException(thrown, contextInstanceID);
    return false;
}

namespace
{
std::atomic<ScriptingWrapperLookup> s_WrapperLookup{nullptr};
}

ScriptingMethod GetMethod(const char* assemblyName, const char* namespaceName, const char* className,
                          const char* methodName)
{
    ScriptingClass* klass = scripting_class_from_fullname(assemblyName, namespaceName, className);
    return klass ? scripting_class_get_method_from_name(klass, methodName, -1) : ScriptingMethod::Null;
}

void SetScriptingWrapperLookup(ScriptingWrapperLookup lookup)
{
    s_WrapperLookup.store(lookup);
}

void CallVoidInstanceMethod(ScriptingMethod method, Object* object)
{
    ScriptingWrapperLookup lookup = s_WrapperLookup.load();
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(lookup && object ? lookup(object) : nullptr);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
}

void LogException(ScriptingException* exception, int contextInstanceID, const std::string& prefix)
{
    StackTraceInfo info;
    scripting_stack_trace_info_for(exception, info);
    const std::string message = prefix.empty() ? info.condition : prefix + info.condition;
    DebugStringToFilePostprocessedStacktrace(message.c_str(), info.strippedStackTrace.c_str(), info.stackTrace.c_str(),
                                             info.errorNum, info.file.c_str(), info.line, kModeScriptException,
                                             contextInstanceID, 0, nullptr);
}

void ReportBoundaryException(int contextInstanceID)
{
    ScriptingException* exception = ScriptRuntime::ExceptionFromCurrent();
    LogException(exception, contextInstanceID, std::string());
    if (ScriptRuntime::IsNoExceptionsMode())
        ScriptRuntime::UnhandledException(exception);
}
}
