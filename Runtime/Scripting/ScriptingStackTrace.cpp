#include "Runtime/Scripting/ScriptingStackTrace.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingStack.h"

namespace
{
// Plain flag: two threads logging their first entry together may both set the folder, to the same text.
bool s_ProjectFolderSet = false;

void SetProjectFolderOnce()
{
    if (s_ProjectFolderSet)
        return;
    s_ProjectFolderSet = true;
    const ScriptingMethod method = GetCoreScriptingClasses().setProjectFolder;
    if (method.IsNull())
        return;
    ScriptingString* folder = scripting_string_new(kScriptProjectFolderPlaceholder);
    void* args[] = {folder};
    ScriptingException* exception = nullptr;
    scripting_method_invoke(method, nullptr, args, 1, &exception);
    if (exception)
        Scripting::LogException(exception, 0, std::string());
}
} // namespace

void ResetScriptProjectFolderForTests() { s_ProjectFolderSet = false; }

void PostprocessStacktrace(const char* text, std::string& out)
{
    SetProjectFolderOnce();
    const ScriptingMethod method = GetCoreScriptingClasses().postprocessStacktrace;
    if (method.IsNull())
        return;
    ScriptingString* managed = scripting_string_new(text ? text : "");
    bool strip = true;
    void* args[] = {managed, &strip};
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_method_invoke(method, nullptr, args, 2, &exception);
    if (exception)
    {
        printf_console("Failed to postprocess stacktrace\n");
        return;
    }
    out = scripting_cpp_string_for(static_cast<ScriptingString*>(result));
}

void scripting_stack_trace_info_for(ScriptingException* exception, StackTraceInfo& info)
{
    ScriptRuntime::String message;
    ScriptRuntime::String stackTrace;
    const ScriptingMethod method = GetCoreScriptingClasses().extractStringFromExceptionInternal;
    if (method.IsNull())
    {
        // An image without the script stack-trace class: the runtime's own class name, message and stack.
        info.file = "currently not available on this runtime";
        if (!exception)
            return;
        info.condition = ScriptRuntime::FullName(scripting_object_get_class(exception));
        if (!exception->message.IsEmpty())
            info.condition += ": " + exception->message.ToUTF8();
        info.stackTrace = ScriptRuntime::FormatStack(exception->stackTrace);
        info.strippedStackTrace = info.stackTrace;
        info.errorNum = 0;
        info.line = -1;
        return;
    }
    {
        ScriptRuntime::String* messageOut = &message;
        ScriptRuntime::String* stackTraceOut = &stackTrace;
        void* args[] = {exception, &messageOut, &stackTraceOut};
        ScriptingException* failure = nullptr;
        scripting_method_invoke(method, nullptr, args, 3, &failure);
        if (failure)
        {
            const std::string text = std::string("Couldn't extract exception string from exception (another exception of class '") +
                                     scripting_class_get_name(scripting_object_get_class(failure)) +
                                     "' was thrown while processing the stack trace)";
            DebugStringToFile(text.c_str(), 0, "", __LINE__, kModeError);
            return;
        }
    }
    if (!message.IsNull())
        info.condition = message.ToUTF8();
    info.stackTrace = stackTrace.ToUTF8();
    std::string stripped;
    PostprocessStacktrace(info.stackTrace.c_str(), stripped);
    info.strippedStackTrace = stripped;
    info.errorNum = 0;
    info.file = "currently not available on this runtime";
    info.line = -1;
}
