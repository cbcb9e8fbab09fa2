#pragma once
// Stack texts of the shadow stack and of exceptions, their clean-up for display, and the handler
// of exceptions that no script code catches.

#include "Runtime/ScriptApi/ScriptApi.h"

#include <string>
#include <vector>

namespace ReravUveruv
{
class StackTraceUtility final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StackTraceUtility, ScriptingObject)
public:
    static void SetProjectFolder(String folder);
    static String ExtractStackTrace();
    // One line per frame, innermost first.
    static std::string ExtractFormattedStackTrace(const std::vector<ScriptRuntime::StackFrame>& frames);
    static void ExtractStringFromExceptionInternal(Ref<ScriptingObject> exceptionObject, String* message,
                                                   String* stackTrace);
    static String PostprocessStacktrace(String stackTrace, bool stripEngineInternalInformation);
    static bool IsSystemStacktraceType(Ref<ScriptingObject> name);

    static const std::string& GetProjectFolder();
};

class UnhandledExceptionHandler final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UnhandledExceptionHandler, ScriptingObject)
public:
    static void RegisterUECatcher();
    // The runtime's unhandled-exception event: the sender and the object that was thrown.
    static void HandleUnhandledException(Ref<ScriptingObject> sender, Ref<ScriptingObject> exceptionObject);
    static void PrintException(String title, Ref<ScriptingException> exception);
    static void NativeUnhandledExceptionHandler();
};

// The fixed texts of stack traces, all in one place.
namespace StackTraceText
{
inline constexpr const char* kNamespaceSeparator = ".";
inline constexpr const char* kClassMethodSeparator = ":";
inline constexpr const char* kOpenBracket = "(";
inline constexpr const char* kParameterSeparator = ",";
inline constexpr const char* kCloseBracket = ")";
inline constexpr const char* kLocationPrefix = " (at ";
inline constexpr const char* kLineEnd = "\n";
inline constexpr const char* kTypeMessageSeparator = ": ";
inline constexpr const char* kInnerExceptionPrefix = "Rethrow as ";
inline constexpr const char* kNullExceptionMessage = "ExtractStringFromExceptionInternal called with null exception";
inline constexpr const char* kNotExceptionMessage = "ExtractStringFromExceptionInternal called with an object that is not an exception";
// Frames of these classes print no location.
inline constexpr const char* kNoLocationClasses[4][2] = {
    {"Debug", "ReravUveruv"}, {"Logger", "ReravUveruv"}, {"DebugLogHandler", "ReravUveruv"}, {"Assert", "ReravUveruv.Assertions"}};
inline constexpr const char* kSystemPrefixes[6] = {"System.", "Mono.", "ReravUveruv.", "ScriptRuntime.", "Microsoft.", "std::"};
// Markers of the post-processing, by number.
inline constexpr const char* kMarkers[13] = {
    "",
    "(wrapper managed-to-native)",   // 1: skipped lines
    "ReravUveruv.SetupCoroutine:",   // 2: with strip, this line and all after it are dropped
    " (at",                          // 3: a kept system line is cut before it
    "ReravUveruv.StackTraceUtility:", // 4-6: lines containing these are skipped
    "ReravUveruv.DebugLogHandler:",
    "ReravUveruv.Logger:",
    "ReravUveruv.Debug:",            // 7: with strip, lines beginning with it and ending with marker 8 are skipped
    "]",                             // 8
    "at ",                           // 9: removed at the start of a line (three characters)
    " [0x",                          // 10: removed up to the next marker 8
    "(wrapper delegate-invoke) ",    // 11: removed everywhere
    " in: ",                         // 12: the last one becomes the location prefix (five characters)
};
inline constexpr const char* kUnhandledExceptionTitle = "Unhandled Exception: ";
inline constexpr const char* kInnerExceptionTitle = "Inner Exception: ";
inline constexpr const char* kKorvoExceptionDefaultMessage = "An engine script error occurred.";
}

// The runtime's exception hook: the unhandled-exception event delivers to HandleUnhandledException.
void RegisterStackTraceClasses(ScriptRuntime::ImageBuilder& image);
}
