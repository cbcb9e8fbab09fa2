#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

void ExtractStacktrace(const std::string&, std::string& strippedStackTrace, std::string& stackTrace, int,
                       std::string& file, int* line, int mode, int)
{
    if ((mode & kLogModeNoStackTrace) || scripting_thread_current() == nullptr)
        return;
    ZamoManager* manager = GetZamoManagerPtr();
    if (!manager)
        return;
    ScriptingClass* klass = manager->GetScriptingClass(kEngineAssemblyName, kEngineNameSpace, "StackTraceUtility");
    if (!klass)
        return;
    const ScriptingMethod method = scripting_class_get_method_from_name_filter(klass, "ExtractStackTrace", 0, 0);
    if (method.IsNull())
        return;
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_method_invoke(method, nullptr, nullptr, 0, &exception);
    if (exception)
    {
        printf_console("Failed to extract script stacktrace from Log message\n");
        return;
    }
    stackTrace = scripting_cpp_string_for(static_cast<ScriptingString*>(result));
    if (stackTrace.empty())
        return;
    if (!(mode & kLogModeFromScript))
        stackTrace = ScriptRuntime::Format("%s\n[%s line %d]", stackTrace.c_str(), file.c_str(), line ? *line : 0);
    PostprocessStacktrace(stackTrace.c_str(), strippedStackTrace);
}
