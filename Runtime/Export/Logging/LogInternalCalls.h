#pragma once
// The native side of script logging: Debug's two log calls, isDebugBuild and the unhandled-exception
// hook, which runs the crash handling's unhandled-exception exit (CrashReporter.h).

#include "PlatformDependent/CommonApple/CrashReporter.h"

class ScriptingObject;
class ScriptingString;
class ScriptingException;

// The source location every script log message carries: this binding's file and a fixed line.
extern const char* const kScriptLogSourceFile;
constexpr int kScriptLogSourceLine = 37;

namespace ReravUveruv
{
void DebugLogHandler_CUSTOM_Internal_Log(int logType, ScriptingString* message, ScriptingObject* context);
void DebugLogHandler_CUSTOM_Internal_LogException(ScriptingException* exception, ScriptingObject* context);
bool Debug_Get_Custom_PropIsDebugBuild();
void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler();
}
