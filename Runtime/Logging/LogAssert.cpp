#include "Runtime/Logging/LogAssert.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <set>
#include <string>
#include <tuple>

// [SECTION] Process-wide state. Plain globals: installed on the main thread during start-up.
namespace
{
LogEntryHandler s_EntryHandler = nullptr;
LogPreprocessor s_Preprocessor = nullptr;
StackTraceLogType s_StackTraceLogType = kStackTraceLogScriptOnly;
FILE* s_ConsoleFile = nullptr;
bool s_ConsoleFileOverridden = false;
thread_local int t_InsideLogging = 0;

pthread_t s_MainThread;
bool s_MainThreadSet = false;

struct RepeatingLogMessage
{
    std::string message;
    int mode;
    int instanceID;
    bool operator<(const RepeatingLogMessage& o) const
    {
        if (instanceID != o.instanceID)
            return instanceID < o.instanceID;
        if (mode != o.mode)
            return mode < o.mode;
        return message < o.message; // byte order, a prefix first
    }
};
std::set<RepeatingLogMessage>* s_RepeatingMessages = nullptr;

// Linking the logging gives the callback lists their report of a refused registration (a pointer
// store, no construction).
struct CallbackArrayReportInstaller
{
    CallbackArrayReportInstaller()
    {
        g_CallbackArrayReportError = [](const char* message, int line) {
            DebugStringToFile(message, 0, "", line, kModeAssert);
        };
    }
} s_CallbackArrayReportInstaller;
}

// [SECTION] Mode to log type and console kind
LogType LogTypeFromMode(int mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x200002)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

LogType ConsoleKindFromMode(int mode)
{
    if (mode & 0x404)
        return LogType_Log;
    if (mode & 0x280)
        return LogType_Warning;
    if (mode & 0x200002)
        return LogType_Assert;
    return LogType_Error;
}

int ModeFromScriptLogType(int logType)
{
    switch (logType)
    {
    case LogType_Error: return 0x4100;
    case LogType_Assert: return 0x204000;
    case LogType_Warning: return 0x4200;
    case LogType_Log: return 0x4400;
    case LogType_Exception: return 0x24000;
    default: return 0x204000;
    }
}

// [SECTION] Main thread
void SetMainThreadForLogging()
{
    s_MainThread = pthread_self();
    s_MainThreadSet = true;
}

bool IsMainThreadForLogging()
{
    return s_MainThreadSet && pthread_equal(s_MainThread, pthread_self());
}

// [SECTION] Entry points
void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode, int instanceID,
                       int identifier, LogEntryCallback callback)
{
    if (!message)
        message = "";
    if (!file)
        file = "";
    std::string strippedStackTrace;
    std::string stackTrace;
    std::string fileString;
    const char* fileToUse = file;
    if (s_Preprocessor)
    {
        fileString = file;
        std::string messageString = message;
        s_Preprocessor(messageString, strippedStackTrace, stackTrace, errorNum, fileString, &line, mode, instanceID);
        fileToUse = fileString.c_str();
    }
    if (s_StackTraceLogType == kStackTraceLogNone)
    {
        strippedStackTrace.clear();
        stackTrace.clear();
    }
    DebugStringToFilePostprocessedStacktrace(message, strippedStackTrace.c_str(), stackTrace.c_str(), errorNum,
                                             fileToUse, line, mode, instanceID, identifier, callback);
}

void DebugStringToFilePostprocessedStacktrace(const char* message, const char* strippedStackTrace,
                                              const char* stackTrace, int errorNum, const char* file, int line,
                                              int mode, int instanceID, int identifier, LogEntryCallback callback)
{
    const LogType logType = LogTypeFromMode(mode);
    if (t_InsideLogging)
        return;
    t_InsideLogging = 1;

    if (!message)
        message = "";
    if (!file)
        file = "";

    GlobalCallbacks::Get().logMessage.Invoke(std::string(message),
                                             std::string(strippedStackTrace ? strippedStackTrace : ""),
                                             (int)logType, IsMainThreadForLogging());

    std::string consoleText = message;
    if (stackTrace)
    {
        consoleText += "\n";
        consoleText += stackTrace;
    }
    const bool multiLine = consoleText.find('\n') != std::string::npos;
    const LogType kind = ConsoleKindFromMode(mode);

    auto print = [kind](const char* format, ...) {
        va_list args;
        va_start(args, format);
        printf_consolev(kind, format, args);
        va_end(args);
    };
    if (errorNum != 0)
    {
        if (multiLine)
            print("%s \n(Error: %i Filename: %s Line: %i)\n\n", consoleText.c_str(), errorNum, file, line);
        else
            print("%s (Error: %i Filename: %s Line: %i)\n", consoleText.c_str(), errorNum, file, line);
    }
    else if ((mode & (0x100 | 0x200)) == 0 && s_StackTraceLogType == kStackTraceLogNone)
        print("%s\n", message);
    else if (multiLine)
        print("%s \n(Filename: %s Line: %i)\n\n", consoleText.c_str(), file, line);
    else
        print("%s (Filename: %s Line: %i)\n", consoleText.c_str(), file, line);

    t_InsideLogging = 0;
}

// [SECTION] Configuration
void RegisterLogPreprocessor(LogPreprocessor fn) { s_Preprocessor = fn; }
LogPreprocessor GetLogPreprocessor() { return s_Preprocessor; }
void SetLogEntryHandler(LogEntryHandler fn) { s_EntryHandler = fn; }
void SetStackTraceLogType(StackTraceLogType type) { s_StackTraceLogType = type; }
StackTraceLogType GetStackTraceLogType() { return s_StackTraceLogType; }

void SetConsoleFile(FILE* file)
{
    s_ConsoleFile = file;
    s_ConsoleFileOverridden = file != nullptr;
}

// [SECTION] Console
void printf_consolev(LogType kind, const char* format, va_list args)
{
    if (s_EntryHandler)
    {
        va_list copy;
        va_copy(copy, args);
        const bool goOn = s_EntryHandler(kind, format, copy);
        va_end(copy);
        if (!goOn)
            return;
    }
    // Read only: threads that print at once must not race on a lazily set default.
    FILE* file = s_ConsoleFile != nullptr ? s_ConsoleFile : stdout;
    if (!file)
        return;
    vfprintf(file, format, args);
    fflush(file);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printf_consolev(LogType_Console, format, args);
    va_end(args);
}

void DebugTextLineByLine(const char* text, int maxLineLength)
{
    if (!text)
        return;
    if (maxLineLength == -1)
        maxLineLength = 1023;
    if (maxLineLength <= 0)
        maxLineLength = 1023;
    while (*text == '\n' || *text == '\r')
        ++text;
    std::string run;
    while (*text)
    {
        size_t len = strcspn(text, "\n\r");
        const bool cut = len > (size_t)maxLineLength;
        if (cut)
            len = maxLineLength;
        run.assign(text, len);
        printf_console("%s\n", run.c_str());
        text += len;
        if (!cut)
            while (*text == '\n' || *text == '\r')
                ++text;
    }
}

// [SECTION] Repeating messages
void InitializeRepeatingLogMessages()
{
    if (!s_RepeatingMessages)
        s_RepeatingMessages = new std::set<RepeatingLogMessage>();
}

void CleanupRepeatingLogMessages()
{
    delete s_RepeatingMessages;
    s_RepeatingMessages = nullptr;
}

void LogRepeatingStringWithFlags(const std::string& message, int mode, int instanceID)
{
    if (s_RepeatingMessages)
    {
        RepeatingLogMessage key{message, mode, instanceID};
        if (!s_RepeatingMessages->insert(key).second)
            return;
    }
    DebugStringToFile(message.c_str(), 0, "", 0, mode, instanceID, 0, nullptr);
}

void ClearRepeatingLogMessageState()
{
    if (s_RepeatingMessages)
        s_RepeatingMessages->clear();
}

void ReleaseLogHandlers()
{
    s_Preprocessor = nullptr;
    if (!s_ConsoleFileOverridden)
        s_ConsoleFile = nullptr;
}
