#pragma once
// The game's side of the crash reporter (Platform/CrashBreadcrumbs/): the custom keys that travel
// with a report, and CrashlyticsInit, the component that turns the game's error and exception log
// lines into breadcrumbs, an exception count key and non-fatal exception reports.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingConvert.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <map>
#include <string>
#include <utility>

namespace Game
{
class CrashReporter
{
public:
    static void SetCustomKey(ScriptRuntime::String key, ScriptRuntime::String value);
    // "" when the key was never set.
    static std::string CustomValue(const std::string& key);
    static std::map<std::string, std::string> CustomKeys();
    // The SDK's test crash: recorded, the process goes on.
    static void TestCrash();
};

class CrashlyticsInit final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrashlyticsInit, ReravUveruv::ViroZizuvadez)
public:
    static constexpr const char* kLogTag = "KorvoCrashHook";
    static constexpr const char* kExceptionCountKey = "exception_count";
    static constexpr const char* kBreadcrumbSeparator = " | ";
    // Errors containing this are left out of the breadcrumbs (the log hook's own traffic).
    static constexpr const char* kErrorFilter = "[CrashHook]";
    static constexpr const char* kDefaultExceptionName = "Exception";
    static constexpr const char* kNotStartedBreadcrumb = "Crash reporter not started: no log hook";
    static constexpr const char* kHookedBreadcrumb = "Log hook installed";
    static constexpr const char* kNotStartedDebugLine = "Crash reporter not started: no exception handlers";
    static constexpr const char* kHandlersDebugLine = "Exception handlers installed";
    static constexpr const char* kMessagePrefix = "Exception message: ";
    static constexpr const char* kStackPrefix = "Exception stack: ";

    void Awake();

    static ScriptRuntime::Ref<CrashlyticsInit> Instance();
    static int32_t ExceptionCount();
    static bool IsSDKInitialized();
    static bool CLUIsInitialized();

    static void RegisterTolvariLogHandlers();
    static void RegisterExceptionHandlers();
    static void HandleTolvariLog(ScriptRuntime::String message, ScriptRuntime::String stackTrace, ReravUveruv::LogType type);
    static void HandleLog(ScriptRuntime::String message, ScriptRuntime::String stackTrace, ReravUveruv::LogType type);
    static void HandleException(ScriptRuntime::Ref<ScriptingObject> sender,
                                ScriptRuntime::Ref<ScriptRuntime::UnhandledExceptionEventArgs> args);
    // (name, reason): split at the first ':' and trimmed; without one, the default name and the
    // whole message.
    static std::pair<ScriptRuntime::String, ScriptRuntime::String> getMessageParts(ScriptRuntime::String message);

private:
    void AwakeOnce();
};

void RegisterCrashReporterClasses(ScriptRuntime::ImageBuilder& image);
}
