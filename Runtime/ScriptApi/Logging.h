#pragma once
// Script logging: Debug forwards to one default Logger, which filters and hands what passes to its
// ILogHandler; the default DebugLogHandler formats and calls the engine's log through two internal
// calls. KorvoString::Format is the composite formatting of the engine's script classes.

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/ScriptApi.h"

namespace ReravUveruv
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

using ObjectArray = Array<Ref<ScriptingObject>>;

class ILogHandler : public ScriptingObject
{
public:
    virtual void LogFormat(LogType logType, Ref<Object> context, String format, Ref<ObjectArray> args) = 0;
    virtual void LogException(Ref<ScriptingException> exception, Ref<Object> context) = 0;
};

class ILogger : public ILogHandler
{
public:
    virtual void Log(LogType logType, Ref<ScriptingObject> message) = 0;
    virtual void Log(LogType logType, Ref<ScriptingObject> message, Ref<Object> context) = 0;
    virtual void LogFormat(LogType logType, String format, Ref<ObjectArray> args) = 0;
    using ILogHandler::LogFormat;
};

class Logger final : public ILogger
{
    KORVO_SCRIPT_CLASS(Logger, ScriptingObject)
public:
    static Ref<Logger> New(Ref<ILogHandler> handler);
    void Init(); // the script-level constructor without a handler

    Ref<ILogHandler> get_logHandler() { return m_LogHandler; }
    void set_logHandler(Ref<ILogHandler> handler) { m_LogHandler = std::move(handler); }
    bool get_logEnabled() { return m_LogEnabled; }
    void set_logEnabled(bool enabled) { m_LogEnabled = enabled; }
    LogType get_filterLogType() { return m_FilterLogType; }
    void set_filterLogType(LogType type) { m_FilterLogType = type; }

    bool IsLogTypeAllowed(LogType logType);
    static String GetString(Ref<ScriptingObject> message);

    void Log(LogType logType, Ref<ScriptingObject> message) override;
    void Log(LogType logType, Ref<ScriptingObject> message, Ref<Object> context) override;
    void LogFormat(LogType logType, String format, Ref<ObjectArray> args) override;
    void LogFormat(LogType logType, Ref<Object> context, String format, Ref<ObjectArray> args) override;
    void LogException(Ref<ScriptingException> exception, Ref<Object> context) override;

    // The stored fields of the three properties.
    Ref<ILogHandler> m_LogHandler;
    bool m_LogEnabled;
    LogType m_FilterLogType;
};

class DebugLogHandler final : public ILogHandler
{
    KORVO_SCRIPT_CLASS(DebugLogHandler, ScriptingObject)
public:
    void LogFormat(LogType logType, Ref<Object> context, String format, Ref<ObjectArray> args) override;
    void LogException(Ref<ScriptingException> exception, Ref<Object> context) override;
    static void Internal_Log(LogType level, String msg, Ref<Object> obj);
    static void Internal_LogException(Ref<ScriptingException> exception, Ref<Object> obj);
};

class Debug final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Debug, ScriptingObject)
public:
    static Ref<ILogger> get_logger();
    static bool get_isDebugBuild();

    static void Log(Ref<ScriptingObject> message);
    static void Log(Ref<ScriptingObject> message, Ref<Object> context);
    static void LogFormat(String format, Ref<ObjectArray> args);
    static void LogError(Ref<ScriptingObject> message);
    static void LogError(Ref<ScriptingObject> message, Ref<Object> context);
    static void LogErrorFormat(String format, Ref<ObjectArray> args);
    static void LogWarning(Ref<ScriptingObject> message);
    static void LogWarning(Ref<ScriptingObject> message, Ref<Object> context);
    static void LogWarningFormat(String format, Ref<ObjectArray> args);
    static void LogException(Ref<ScriptingException> exception);
    static void LogException(Ref<ScriptingException> exception, Ref<Object> context);
};

class KorvoString final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(KorvoString, ScriptingObject)
public:
    static String Format(String format, Ref<ObjectArray> args);
};

// The fixed texts of logging.
inline constexpr const char* kLogNullMessageText = "Null";
inline constexpr const char* kLogMessageFormat = "{0}";

void RegisterLoggingClasses(ScriptRuntime::ImageBuilder& image);
}
