#include "Runtime/ScriptApi/Logging.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(int32_t, ScriptingString*, ScriptingObject*)>
    s_InternalLog(KORVO_ICALL_SIGNATURE(ReravUveruv_DebugLogHandler_Internal_Log));
InternalCall<void (*)(ScriptingException*, ScriptingObject*)>
    s_InternalLogException(KORVO_ICALL_SIGNATURE(ReravUveruv_DebugLogHandler_Internal_LogException));
InternalCall<bool (*)()> s_GetIsDebugBuild(KORVO_ICALL_SIGNATURE(ReravUveruv_Debug_get_isDebugBuild));

// The default logger, made on first use; a reset drops it.
Ref<ILogger> s_DefaultLogger;

Ref<ObjectArray> OneArgument(const String& text)
{
    Ref<ObjectArray> args = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
    (*args)[0] = Ref<ScriptingObject>(text.Get());
    return args;
}

ILogHandler& RequireHandler(const Ref<ILogHandler>& handler)
{
    return *Scripting::RaiseIfNull(handler.Get());
}
} // namespace

// [SECTION] Logger
Ref<Logger> Logger::New(Ref<ILogHandler> handler)
{
    Ref<Logger> logger = ScriptRuntime::New<Logger>();
    logger->m_LogHandler = std::move(handler);
    return logger;
}

void Logger::Init()
{
    m_LogEnabled = true;
    m_FilterLogType = LogType::Log;
}

bool Logger::IsLogTypeAllowed(LogType logType)
{
    if (!m_LogEnabled)
        return false;
    return logType == LogType::Exception || int32_t(logType) <= int32_t(m_FilterLogType);
}

String Logger::GetString(Ref<ScriptingObject> message)
{
    if (!message.Get())
        return String(kLogNullMessageText);
    if (message->GetScriptingClass() == ScriptRuntime::ClassOf<ScriptingString>())
        return String(static_cast<ScriptingString*>(message.Get()));
    return String(ScriptRuntime::ObjectToString(message.Get()));
}

void Logger::Log(LogType logType, Ref<ScriptingObject> message)
{
    if (!IsLogTypeAllowed(logType))
        return;
    Ref<ObjectArray> args = OneArgument(GetString(std::move(message)));
    RequireHandler(m_LogHandler).LogFormat(logType, Ref<Object>(), String(kLogMessageFormat), std::move(args));
}

void Logger::Log(LogType logType, Ref<ScriptingObject> message, Ref<Object> context)
{
    if (!IsLogTypeAllowed(logType))
        return;
    Ref<ObjectArray> args = OneArgument(GetString(std::move(message)));
    RequireHandler(m_LogHandler).LogFormat(logType, std::move(context), String(kLogMessageFormat), std::move(args));
}

void Logger::LogFormat(LogType logType, String format, Ref<ObjectArray> args)
{
    if (!IsLogTypeAllowed(logType))
        return;
    RequireHandler(m_LogHandler).LogFormat(logType, Ref<Object>(), std::move(format), std::move(args));
}

void Logger::LogFormat(LogType logType, Ref<Object> context, String format, Ref<ObjectArray> args)
{
    if (!IsLogTypeAllowed(logType))
        return;
    RequireHandler(m_LogHandler).LogFormat(logType, std::move(context), std::move(format), std::move(args));
}

void Logger::LogException(Ref<ScriptingException> exception, Ref<Object> context)
{
    if (!m_LogEnabled)
        return;
    RequireHandler(m_LogHandler).LogException(std::move(exception), std::move(context));
}

// [SECTION] DebugLogHandler
void DebugLogHandler::LogFormat(LogType logType, Ref<Object> context, String format, Ref<ObjectArray> args)
{
    String text = KorvoString::Format(std::move(format), std::move(args));
    Internal_Log(logType, std::move(text), std::move(context));
}

void DebugLogHandler::LogException(Ref<ScriptingException> exception, Ref<Object> context)
{
    Internal_LogException(std::move(exception), std::move(context));
}

void DebugLogHandler::Internal_Log(LogType level, String msg, Ref<Object> obj)
{
    s_InternalLog(int32_t(level), msg.Get(), obj.Get());
}

void DebugLogHandler::Internal_LogException(Ref<ScriptingException> exception, Ref<Object> obj)
{
    s_InternalLogException(exception.Get(), obj.Get());
}

// [SECTION] Debug
Ref<ILogger> Debug::get_logger()
{
    if (!s_DefaultLogger.Get())
        s_DefaultLogger = Ref<ILogger>(Logger::New(ScriptRuntime::New<DebugLogHandler>()).Get());
    return s_DefaultLogger;
}

bool Debug::get_isDebugBuild() { return s_GetIsDebugBuild(); }

void Debug::Log(Ref<ScriptingObject> message) { get_logger()->Log(LogType::Log, std::move(message)); }
void Debug::Log(Ref<ScriptingObject> message, Ref<Object> context)
{
    get_logger()->Log(LogType::Log, std::move(message), std::move(context));
}
void Debug::LogFormat(String format, Ref<ObjectArray> args)
{
    get_logger()->LogFormat(LogType::Log, std::move(format), std::move(args));
}
void Debug::LogError(Ref<ScriptingObject> message) { get_logger()->Log(LogType::Error, std::move(message)); }
void Debug::LogError(Ref<ScriptingObject> message, Ref<Object> context)
{
    get_logger()->Log(LogType::Error, std::move(message), std::move(context));
}
void Debug::LogErrorFormat(String format, Ref<ObjectArray> args)
{
    get_logger()->LogFormat(LogType::Error, std::move(format), std::move(args));
}
void Debug::LogWarning(Ref<ScriptingObject> message) { get_logger()->Log(LogType::Warning, std::move(message)); }
void Debug::LogWarning(Ref<ScriptingObject> message, Ref<Object> context)
{
    get_logger()->Log(LogType::Warning, std::move(message), std::move(context));
}
void Debug::LogWarningFormat(String format, Ref<ObjectArray> args)
{
    get_logger()->LogFormat(LogType::Warning, std::move(format), std::move(args));
}
void Debug::LogException(Ref<ScriptingException> exception)
{
    get_logger()->LogException(std::move(exception), Ref<Object>());
}
void Debug::LogException(Ref<ScriptingException> exception, Ref<Object> context)
{
    get_logger()->LogException(std::move(exception), std::move(context));
}

String KorvoString::Format(String format, Ref<ObjectArray> args)
{
    return ScriptRuntime::FormatComposite(format, args.Get());
}

// [SECTION] Registration
void RegisterLoggingClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::RegisterResetHook("Debug.logger", [] { s_DefaultLogger = Ref<ILogger>(); });
    using ObjectRef = Ref<ScriptingObject>;
    using ArrayRef = Ref<ObjectArray>;
    image.Enum<LogType>(kEngineNameSpace, "LogType");
    image.Interface<ILogHandler>(kEngineNameSpace, "ILogHandler")
        .Method<static_cast<void (ILogHandler::*)(LogType, Ref<Object>, String, ArrayRef)>(&ILogHandler::LogFormat)>(
            "LogFormat", kMethodPublic | kMethodVirtual)
        .Method<&ILogHandler::LogException>("LogException", kMethodPublic | kMethodVirtual);
    image.Interface<ILogger>(kEngineNameSpace, "ILogger")
        .Method<static_cast<void (ILogger::*)(LogType, ObjectRef)>(&ILogger::Log)>("Log", kMethodPublic | kMethodVirtual)
        .Method<static_cast<void (ILogger::*)(LogType, ObjectRef, Ref<Object>)>(&ILogger::Log)>("Log", kMethodPublic | kMethodVirtual)
        .Method<static_cast<void (ILogger::*)(LogType, String, ArrayRef)>(&ILogger::LogFormat)>("LogFormat", kMethodPublic | kMethodVirtual);
    image.Class<Logger>(kEngineNameSpace, "Logger")
        .Implements<ILogger>()
        .Implements<ILogHandler>()
        .Field("m_LogHandler", &Logger::m_LogHandler, kFieldAttributePrivate)
        .Field("m_LogEnabled", &Logger::m_LogEnabled, kFieldAttributePrivate)
        .Field("m_FilterLogType", &Logger::m_FilterLogType, kFieldAttributePrivate)
        .Constructor<&Logger::Init>()
        .Method<&Logger::get_logHandler>("get_logHandler")
        .Method<&Logger::set_logHandler>("set_logHandler")
        .Method<&Logger::get_logEnabled>("get_logEnabled")
        .Method<&Logger::set_logEnabled>("set_logEnabled")
        .Method<&Logger::get_filterLogType>("get_filterLogType")
        .Method<&Logger::set_filterLogType>("set_filterLogType")
        .Method<&Logger::IsLogTypeAllowed>("IsLogTypeAllowed")
        .Method<&Logger::GetString>("GetString", 0u)
        .Method<static_cast<void (Logger::*)(LogType, ObjectRef)>(&Logger::Log)>("Log", kMethodPublic | kMethodVirtual)
        .Method<static_cast<void (Logger::*)(LogType, ObjectRef, Ref<Object>)>(&Logger::Log)>("Log", kMethodPublic | kMethodVirtual)
        .Method<static_cast<void (Logger::*)(LogType, String, ArrayRef)>(&Logger::LogFormat)>("LogFormat", kMethodPublic | kMethodVirtual)
        .Method<static_cast<void (Logger::*)(LogType, Ref<Object>, String, ArrayRef)>(&Logger::LogFormat)>("LogFormat", kMethodPublic | kMethodVirtual)
        .Method<&Logger::LogException>("LogException", kMethodPublic | kMethodVirtual)
        .Property("logHandler", "get_logHandler", "set_logHandler")
        .Property("logEnabled", "get_logEnabled", "set_logEnabled")
        .Property("filterLogType", "get_filterLogType", "set_filterLogType");
    image.Class<DebugLogHandler>(kEngineNameSpace, "DebugLogHandler")
        .Implements<ILogHandler>()
        .Method<&DebugLogHandler::LogFormat>("LogFormat", kMethodPublic | kMethodVirtual)
        .Method<&DebugLogHandler::LogException>("LogException", kMethodPublic | kMethodVirtual)
        .Method<&DebugLogHandler::Internal_Log>("Internal_Log", 0u)
        .Method<&DebugLogHandler::Internal_LogException>("Internal_LogException", 0u);
    image.Class<Debug>(kEngineNameSpace, "Debug")
        .TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&Debug::get_logger>("get_logger")
        .Method<&Debug::get_isDebugBuild>("get_isDebugBuild")
        .Method<static_cast<void (*)(ObjectRef)>(&Debug::Log)>("Log")
        .Method<static_cast<void (*)(ObjectRef, Ref<Object>)>(&Debug::Log)>("Log")
        .Method<&Debug::LogFormat>("LogFormat")
        .Method<static_cast<void (*)(ObjectRef)>(&Debug::LogError)>("LogError")
        .Method<static_cast<void (*)(ObjectRef, Ref<Object>)>(&Debug::LogError)>("LogError")
        .Method<&Debug::LogErrorFormat>("LogErrorFormat")
        .Method<static_cast<void (*)(ObjectRef)>(&Debug::LogWarning)>("LogWarning")
        .Method<static_cast<void (*)(ObjectRef, Ref<Object>)>(&Debug::LogWarning)>("LogWarning")
        .Method<&Debug::LogWarningFormat>("LogWarningFormat")
        .Method<static_cast<void (*)(Ref<ScriptingException>)>(&Debug::LogException)>("LogException")
        .Method<static_cast<void (*)(Ref<ScriptingException>, Ref<Object>)>(&Debug::LogException)>("LogException")
        .Property("logger", "get_logger")
        .Property("isDebugBuild", "get_isDebugBuild");
    image.Class<KorvoString>(kEngineNameSpace, "KorvoString").Method<&KorvoString::Format>("Format");
}
}
