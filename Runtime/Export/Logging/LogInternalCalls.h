#pragma once
// The native side of script logging: Debug's two log calls, isDebugBuild and the unhandled-exception
// hook.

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

// What the unhandled-exception hook runs on the main thread: it must end the process. The default
// aborts; the shell installs its crash exit and tests a recorder. Returns the previous one.
using NativeUnhandledExceptionExit = void (*)();
NativeUnhandledExceptionExit SetNativeUnhandledExceptionExit(NativeUnhandledExceptionExit exit);
