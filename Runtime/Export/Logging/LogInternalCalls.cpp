#include "Runtime/Export/Logging/LogInternalCalls.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

const char* const kScriptLogSourceFile = "Runtime/Export/Logging/LogInternalCalls.cpp";

namespace ReravUveruv
{
// A null message logs the empty text; a destroyed context still gives its instance ID.
void DebugLogHandler_CUSTOM_Internal_Log(int logType, ScriptingString* message, ScriptingObject* context)
{
    const std::string text = scripting_cpp_string_for(message);
    DebugStringToFile(text.c_str(), 0, kScriptLogSourceFile, kScriptLogSourceLine, ModeFromScriptLogType(logType),
                      Scripting::GetInstanceIDFromScriptingWrapper(context));
}

void DebugLogHandler_CUSTOM_Internal_LogException(ScriptingException* exception, ScriptingObject* context)
{
    Scripting::LogException(exception, Scripting::GetInstanceIDFromScriptingWrapper(context), std::string());
}

bool Debug_Get_Custom_PropIsDebugBuild()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings && settings->GetIsDebugBuild();
}

void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler()
{
    if (Thread::CurrentThreadIsMainThread())
        GetNativeUnhandledExceptionExit()();
}
}
