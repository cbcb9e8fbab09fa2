#include "game/platform/CrashReporter.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/CrashBreadcrumbs/CrashBreadcrumbs.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/ScriptRuntime/ScriptingStack.h"

#include <string_view>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
struct HookState
{
    Ref<CrashlyticsInit> instance;
    bool registered = false; // once per process
    int32_t exceptionCount = 0;
};
HookState& CrashHook()
{
    static HookState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_CrashHookReset = (ScriptRuntime::RegisterResetHook("CrashReporter", [] {
                                           if (CrashHook().registered)
                                           {
                                               ReravUveruv::Application::remove_logMessageReceived(
                                                   ReravUveruv::LogCallback::From(&CrashlyticsInit::HandleTolvariLog));
                                               ReravUveruv::Application::remove_logMessageReceived(
                                                   ReravUveruv::LogCallback::From(&CrashlyticsInit::HandleLog));
                                           }
                                           CrashHook() = HookState();
                                           CrashBreadcrumbs::Reset();
                                       }),
                                       true);

std::string CrashUtf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

std::u16string_view TrimSpaces(std::u16string_view text)
{
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

void SetCountKey() { CrashBreadcrumbs::SetCustomKey(CrashlyticsInit::kExceptionCountKey, std::to_string(CrashHook().exceptionCount)); }

void Breadcrumb(const String& message, const String& stackTrace)
{
    CrashBreadcrumbs::LogBreadcrumb(CrashUtf8(message) + CrashlyticsInit::kBreadcrumbSeparator + CrashUtf8(stackTrace));
}
}

// [SECTION] CrashReporter
void CrashReporter::SetCustomKey(String key, String value) { CrashBreadcrumbs::SetCustomKey(CrashUtf8(key), CrashUtf8(value)); }

std::string CrashReporter::CustomValue(const std::string& key)
{
    const std::map<std::string, std::string> keys = CrashBreadcrumbs::CustomKeys();
    const auto it = keys.find(key);
    return it == keys.end() ? std::string() : it->second;
}

std::map<std::string, std::string> CrashReporter::CustomKeys() { return CrashBreadcrumbs::CustomKeys(); }
void CrashReporter::TestCrash() { CrashBreadcrumbs::TestCrash(); }

// [SECTION] CrashlyticsInit
void CrashlyticsInit::Awake()
{
    if (CrashHook().instance && CrashHook().instance.Get() != this)
    {
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
        return;
    }
    AwakeOnce();
    CrashHook().instance = Ref<CrashlyticsInit>(this);
    ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(get_gameObject().Get()));
}

void CrashlyticsInit::AwakeOnce()
{
    if (CrashHook().registered)
        return;
    CrashHook().registered = true;
    RegisterTolvariLogHandlers();
    RegisterExceptionHandlers();
}

Ref<CrashlyticsInit> CrashlyticsInit::Instance() { return CrashHook().instance; }
int32_t CrashlyticsInit::ExceptionCount() { return CrashHook().exceptionCount; }
bool CrashlyticsInit::IsSDKInitialized() { return CrashBreadcrumbs::IsStarted(); }
bool CrashlyticsInit::CLUIsInitialized() { return CrashBreadcrumbs::IsStarted(); }

void CrashlyticsInit::RegisterTolvariLogHandlers()
{
    if (!IsSDKInitialized())
    {
        CrashBreadcrumbs::LogBreadcrumb(kNotStartedBreadcrumb);
        return;
    }
    SetCountKey();
    CrashBreadcrumbs::LogBreadcrumb(kHookedBreadcrumb);
    ReravUveruv::Application::add_logMessageReceived(ReravUveruv::LogCallback::From(&HandleTolvariLog));
}

void CrashlyticsInit::RegisterExceptionHandlers()
{
    if (!IsSDKInitialized())
    {
        CrashBreadcrumbs::DebugLog(kLogTag, kNotStartedDebugLine);
        return;
    }
    CrashBreadcrumbs::DebugLog(kLogTag, kHandlersDebugLine);
    ScriptRuntime::AppDomain::get_CurrentDomain()->add_UnhandledException(ScriptRuntime::UnhandledExceptionEventHandler::From(&HandleException));
    ReravUveruv::Application::add_logMessageReceived(ReravUveruv::LogCallback::From(&HandleLog));
}

void CrashlyticsInit::HandleTolvariLog(String message, String stackTrace, ReravUveruv::LogType type)
{
    if (type == ReravUveruv::LogType::Exception)
    {
        ++CrashHook().exceptionCount;
        SetCountKey();
        Breadcrumb(message, stackTrace);
    }
    else if (type == ReravUveruv::LogType::Error)
    {
        if (CrashUtf8(message).find(kErrorFilter) == std::string::npos)
            Breadcrumb(message, stackTrace);
    }
}

void CrashlyticsInit::HandleLog(String message, String stackTrace, ReravUveruv::LogType type)
{
    if (type != ReravUveruv::LogType::Exception)
        return;
    CrashBreadcrumbs::DebugLog(kLogTag, kMessagePrefix + CrashUtf8(message));
    CrashBreadcrumbs::DebugLog(kLogTag, kStackPrefix + CrashUtf8(stackTrace));
    const auto [name, reason] = getMessageParts(message);
    CrashBreadcrumbs::RecordCustomException(CrashUtf8(name), CrashUtf8(reason), CrashUtf8(stackTrace));
}

void CrashlyticsInit::HandleException(Ref<ScriptingObject>, Ref<ScriptRuntime::UnhandledExceptionEventArgs> args)
{
    ScriptingObject* object = args ? args->get_ExceptionObject().Get() : nullptr;
    ScriptingException* exception =
        object && scripting_class_has_parent(object->GetScriptingClass(), ScriptRuntime::ClassOf<ScriptingException>())
            ? static_cast<ScriptingException*>(object)
            : nullptr;
    String message(""), stack("");
    if (exception)
    {
        if (!exception->message.IsNull())
            message = exception->message;
        stack = String(ScriptRuntime::FormatStack(exception->stackTrace));
    }
    HandleLog(message, stack, ReravUveruv::LogType::Exception);
}

std::pair<String, String> CrashlyticsInit::getMessageParts(String message)
{
    const std::u16string_view text = message.IsNull() ? std::u16string_view() : message.Units();
    const size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos)
        return {String(kDefaultExceptionName), message.IsNull() ? String("") : message};
    return {String(std::u16string(TrimSpaces(text.substr(0, colon)))), String(std::u16string(TrimSpaces(text.substr(colon + 1))))};
}

void RegisterCrashReporterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrashlyticsInit>("", "CrashlyticsInit")
        .Messages()
        .Method<&CrashlyticsInit::HandleTolvariLog>("HandleTolvariLog")
        .Method<&CrashlyticsInit::HandleLog>("HandleLog")
        .Method<&CrashlyticsInit::HandleException>("HandleException");
}
}
