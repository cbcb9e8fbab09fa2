#pragma once
// The engine's one logging entry point and its convenience macros.
//
// Every engine message goes through DebugStringToFile: the mode bits choose the log type that
// callbacks see and the console kind it prints as. The engine never throws for a failed operation:
// it returns false or null and logs.

#include <cstdarg>
#include <string>

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_Console = 5, // plain console text from printf_console; never produced by DebugStringToFile
};

enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

// Mode bits. Callers combine them; bits not listed have no effect on logging.
enum LogMode
{
    kLogModeError = 0x1,
    kLogModeAssertClass = 0x2,
    kLogModeLog = 0x4,
    kLogModeFailedCheck = 0x10,
    kLogModeErrorClass = 0x40,
    kLogModeWarningClass = 0x80,
    kLogModeScriptError = 0x100,
    kLogModeWarning = 0x200,
    kLogModeScriptLog = 0x400,
    kLogModeScriptCheckError = 0x800,
    kLogModeWarningClass2 = 0x1000,
    kLogModeErrorClass2 = 0x2000,
    kLogModeFromScript = 0x4000,
    kLogModeSevere = 0x8000,
    kLogModeScriptException = 0x20000,
    kLogModeNoStackTrace = 0x40000,
    kLogModeErrorClass3 = 0x100000,
    kLogModeScriptAssert = 0x200000,
};

// The mode values in use across the engine.
enum
{
    kModeError = 0x1,               // ordinary errors
    kModeWarning = 0x200,           // warnings
    kModeLog = 0x4,                 // informational lines
    kModeAssert = 0x11,             // failed internal checks; execution continues
    kModeFatal = 0x8011,            // severe failures: out of memory, corrupted files, duplicate IDs
    kModeScriptCheckError = 0x804,  // script-class checks
    kModeErrorNoStack = 0x40001,    // errors where a stack trace is pointless
    kModeWarningNoStack = 0x40200,  // warnings where a stack trace is pointless
    kModeScriptException = 0x20104, // script exceptions
};

struct CppLogEntry
{
    const char* message;
    const char* file;
    int line;
    int mode;
    int instanceID;
    int identifier;
};

typedef void (*LogEntryCallback)(const CppLogEntry&);
typedef bool (*LogEntryHandler)(LogType type, const char* format, va_list args);
typedef void (*LogPreprocessor)(const std::string& message, std::string& strippedStackTrace, std::string& stackTrace,
                                int errorNum, std::string& file, int* line, int mode, int instanceID);
typedef void (*LogCallback)(const std::string& message, const std::string& stackTrace, int logType, bool isMainThread);

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode, int instanceID = 0,
                       int identifier = 0, LogEntryCallback callback = nullptr);
void DebugStringToFilePostprocessedStacktrace(const char* message, const char* strippedStackTrace,
                                              const char* stackTrace, int errorNum, const char* file, int line,
                                              int mode, int instanceID, int identifier, LogEntryCallback callback);

// The log type callbacks see, and the console kind a mode prints as.
LogType LogTypeFromMode(int mode);
LogType ConsoleKindFromMode(int mode);
// Script log calls map their LogType to a mode through a fixed table.
int ModeFromScriptLogType(int logType);

void RegisterLogPreprocessor(LogPreprocessor fn);
LogPreprocessor GetLogPreprocessor();
void SetLogEntryHandler(LogEntryHandler fn);
void SetStackTraceLogType(StackTraceLogType type);
StackTraceLogType GetStackTraceLogType();

void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printf_consolev(LogType kind, const char* format, va_list args);
// Redirects console output (nullptr: standard output again). Tests capture console text with it.
void SetConsoleFile(FILE* file);

void DebugTextLineByLine(const char* text, int maxLineLength = -1);

void LogRepeatingStringWithFlags(const std::string& message, int mode, int instanceID = 0);
void ClearRepeatingLogMessageState();

// Frees the logging state that owns memory; the runtime clean-up calls it last.
void ReleaseLogHandlers();

// The main thread as recorded by the runtime initialisation; logging reports it to callbacks.
void SetMainThreadForLogging();
bool IsMainThreadForLogging();

#define KORVO_LOG_MODE(msg, mode) DebugStringToFile(std::string(msg).c_str(), 0, "", __LINE__, (mode))
#define KORVO_LOG_MODE_OBJECT(msg, mode, id) DebugStringToFile(std::string(msg).c_str(), 0, "", __LINE__, (mode), (id))

#define ErrorString(msg) KORVO_LOG_MODE(msg, kModeError)
#define ErrorStringObjectID(msg, instanceID) KORVO_LOG_MODE_OBJECT(msg, kModeError, instanceID)
#define WarningString(msg) KORVO_LOG_MODE(msg, kModeWarning)
#define WarningStringObjectID(msg, instanceID) KORVO_LOG_MODE_OBJECT(msg, kModeWarning, instanceID)
#define LogString(msg) KORVO_LOG_MODE(msg, kModeLog)
#define FatalErrorString(msg) KORVO_LOG_MODE(msg, kModeFatal)
#define AssertString(msg) KORVO_LOG_MODE(msg, kModeAssert)

// A failed internal check logs an error and execution continues.
#define AssertMsg(cond, msg)                 \
    do                                       \
    {                                        \
        if (!(cond))                         \
            AssertString(msg);               \
    } while (0)
#define Assert(cond) AssertMsg(cond, "Assertion failed on expression: '" #cond "'")

// The repeating-message set exists between these two; the static registry creates and destroys it
// (area "LogMessages", order 0). Outside that window every LogRepeatingStringWithFlags call logs.
void InitializeRepeatingLogMessages();
void CleanupRepeatingLogMessages();
