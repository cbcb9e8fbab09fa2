#include "Runtime/ScriptApi/Application.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <atomic>
#include <string>

namespace ReravUveruv
{
const char* const kPlayerPrefsExceptionMessage = "Could not store preference value";

namespace
{
#define KORVO_APP_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
using StringGetter = ScriptingString* (*)();
KORVO_APP_CELL(s_AppSetLogCallbackDefined, void (*)(bool), ReravUveruv_Application_SetLogCallbackDefined)
KORVO_APP_CELL(s_AppQuit, void (*)(), ReravUveruv_Application_Quit)
KORVO_APP_CELL(s_AppIsPlaying, bool (*)(), ReravUveruv_Application_get_isPlaying)
KORVO_APP_CELL(s_AppIsEditor, bool (*)(), ReravUveruv_Application_get_isEditor)
KORVO_APP_CELL(s_AppPlatform, int (*)(), ReravUveruv_Application_get_platform)
KORVO_APP_CELL(s_AppCaptureScreenshot, void (*)(ScriptingString*, int), ReravUveruv_Application_CaptureScreenshot)
KORVO_APP_CELL(s_AppDataPath, StringGetter, ReravUveruv_Application_get_dataPath)
KORVO_APP_CELL(s_AppPersistentDataPath, StringGetter, ReravUveruv_Application_get_persistentDataPath)
KORVO_APP_CELL(s_AppExternalCall, void (*)(ScriptingString*), ReravUveruv_Application_Internal_ExternalCall)
KORVO_APP_CELL(s_AppKorvoVersion, StringGetter, ReravUveruv_Application_get_korvoVersion)
KORVO_APP_CELL(s_AppVersion, StringGetter, ReravUveruv_Application_get_version)
KORVO_APP_CELL(s_AppProductName, StringGetter, ReravUveruv_Application_get_productName)
KORVO_APP_CELL(s_AppOpenURL, void (*)(ScriptingString*), ReravUveruv_Application_OpenURL)
KORVO_APP_CELL(s_AppSystemLanguage, int (*)(), ReravUveruv_Application_get_systemLanguage)
KORVO_APP_CELL(s_AppReachability, int (*)(), ReravUveruv_Application_get_internetReachability)
KORVO_APP_CELL(s_AppRequestAuthorization, ScriptingObject* (*)(int), ReravUveruv_Application_RequestUserAuthorization)
KORVO_APP_CELL(s_AppHasAuthorization, bool (*)(int), ReravUveruv_Application_HasUserAuthorization)

KORVO_APP_CELL(s_SysOperatingSystem, StringGetter, ReravUveruv_SystemInfo_get_operatingSystem)
KORVO_APP_CELL(s_SysProcessorType, StringGetter, ReravUveruv_SystemInfo_get_processorType)
KORVO_APP_CELL(s_SysProcessorCount, int (*)(), ReravUveruv_SystemInfo_get_processorCount)
KORVO_APP_CELL(s_SysMemory, int (*)(), ReravUveruv_SystemInfo_get_systemMemorySize)
KORVO_APP_CELL(s_SysGraphicsMemory, int (*)(), ReravUveruv_SystemInfo_get_graphicsMemorySize)
KORVO_APP_CELL(s_SysDeviceName, StringGetter, ReravUveruv_SystemInfo_get_graphicsDeviceName)
KORVO_APP_CELL(s_SysDeviceVendor, StringGetter, ReravUveruv_SystemInfo_get_graphicsDeviceVendor)
KORVO_APP_CELL(s_SysDeviceID, int (*)(), ReravUveruv_SystemInfo_get_graphicsDeviceID)
KORVO_APP_CELL(s_SysVendorID, int (*)(), ReravUveruv_SystemInfo_get_graphicsDeviceVendorID)
KORVO_APP_CELL(s_SysDeviceVersion, StringGetter, ReravUveruv_SystemInfo_get_graphicsDeviceVersion)
KORVO_APP_CELL(s_SysShaderLevel, int (*)(), ReravUveruv_SystemInfo_get_graphicsShaderLevel)
KORVO_APP_CELL(s_SysMultiThreaded, bool (*)(), ReravUveruv_SystemInfo_get_graphicsMultiThreaded)
KORVO_APP_CELL(s_SysRenderTextures, bool (*)(), ReravUveruv_SystemInfo_get_supportsRenderTextures)
KORVO_APP_CELL(s_SysRenderToCubemap, bool (*)(), ReravUveruv_SystemInfo_get_supportsRenderToCubemap)
KORVO_APP_CELL(s_SysImageEffects, bool (*)(), ReravUveruv_SystemInfo_get_supportsImageEffects)
KORVO_APP_CELL(s_SysComputeShaders, bool (*)(), ReravUveruv_SystemInfo_get_supportsComputeShaders)
KORVO_APP_CELL(s_SysRenderTextureFormat, bool (*)(int), ReravUveruv_SystemInfo_SupportsRenderTextureFormat)
KORVO_APP_CELL(s_SysNpot, int (*)(), ReravUveruv_SystemInfo_get_npotSupport)
KORVO_APP_CELL(s_SysName, StringGetter, ReravUveruv_SystemInfo_get_deviceName)
KORVO_APP_CELL(s_SysModel, StringGetter, ReravUveruv_SystemInfo_get_deviceModel)
KORVO_APP_CELL(s_SysType, int (*)(), ReravUveruv_SystemInfo_get_deviceType)
KORVO_APP_CELL(s_DeviceGeneration, int (*)(), ReravUveruv_iOS_Device_get_generation)
KORVO_APP_CELL(s_DeviceSystemVersion, StringGetter, ReravUveruv_iOS_Device_get_systemVersion)
KORVO_APP_CELL(s_ProfilerHeap, uint32_t (*)(), ReravUveruv_Profiler_get_usedHeapSize)

KORVO_APP_CELL(s_PrefsTrySetInt, bool (*)(ScriptingString*, int), ReravUveruv_PlayerPrefs_TrySetInt)
KORVO_APP_CELL(s_PrefsTrySetString, bool (*)(ScriptingString*, ScriptingString*), ReravUveruv_PlayerPrefs_TrySetSetString)
KORVO_APP_CELL(s_PrefsGetInt, int (*)(ScriptingString*, int), ReravUveruv_PlayerPrefs_GetInt)
KORVO_APP_CELL(s_PrefsGetString, ScriptingString* (*)(ScriptingString*, ScriptingString*), ReravUveruv_PlayerPrefs_GetString)
KORVO_APP_CELL(s_PrefsHasKey, bool (*)(ScriptingString*), ReravUveruv_PlayerPrefs_HasKey)
KORVO_APP_CELL(s_PrefsDeleteKey, void (*)(ScriptingString*), ReravUveruv_PlayerPrefs_DeleteKey)
KORVO_APP_CELL(s_PrefsSave, void (*)(), ReravUveruv_PlayerPrefs_Save)
KORVO_APP_CELL(s_PrefsFilePath, StringGetter, ReravUveruv_PlayerPrefs_get_filePath)
#undef KORVO_APP_CELL

// The handlers of the two events and the legacy one. The engine calls CallLogCallback on the main
// thread only (lines of other threads are queued for the next frame), so they need no lock.
struct ApplicationLogHandlers
{
    LogCallback mainThread;
    LogCallback threaded;
    LogCallback legacy;
};
ApplicationLogHandlers& AppLogHandlers()
{
    static ApplicationLogHandlers s_AppLogHandlers;
    return s_AppLogHandlers;
}
[[maybe_unused]] const bool s_AppLogHandlersReset =
    (ScriptRuntime::RegisterResetHook("Application.logHandlers", [] { AppLogHandlers() = ApplicationLogHandlers(); }), true);
}

// [SECTION] Application
void Application::add_logMessageReceived(LogCallback handler)
{
    AppLogHandlers().mainThread += handler;
    SetLogCallbackDefined(true);
}
void Application::remove_logMessageReceived(LogCallback handler) { AppLogHandlers().mainThread -= handler; }
void Application::add_logMessageReceivedThreaded(LogCallback handler)
{
    AppLogHandlers().threaded += handler;
    SetLogCallbackDefined(true);
}
void Application::remove_logMessageReceivedThreaded(LogCallback handler) { AppLogHandlers().threaded -= handler; }

void Application::RegisterLogCallback(LogCallback handler, bool threaded)
{
    ApplicationLogHandlers& handlers = AppLogHandlers();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (handlers.legacy)
    {
        remove_logMessageReceived(handlers.legacy);
        remove_logMessageReceivedThreaded(handlers.legacy);
    }
    handlers.legacy = handler;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!handler)
        return;
    if (threaded)
        add_logMessageReceivedThreaded(handler);
    else
        add_logMessageReceived(handler);
}

void Application::SetLogCallbackDefined(bool defined) { s_AppSetLogCallbackDefined(defined); }

void Application::CallLogCallback(String condition, String stackTrace, LogType type, bool invokedOnMainThread)
{
    // Copies: a handler may change the events.
    const LogCallback mainThread = AppLogHandlers().mainThread;
    if (invokedOnMainThread && mainThread)
        mainThread(condition, stackTrace, type);
    const LogCallback threaded = AppLogHandlers().threaded;
    if (threaded)
        threaded(condition, stackTrace, type);
}

void Application::Quit() { s_AppQuit(); }
bool Application::get_isPlaying() { return s_AppIsPlaying(); }
bool Application::get_isEditor() { return s_AppIsEditor(); }
int32_t Application::get_platform() { return s_AppPlatform(); }
void Application::CaptureScreenshot(String filename, int32_t superSize) { s_AppCaptureScreenshot(filename.Get(), superSize); }
String Application::get_dataPath() { return String(s_AppDataPath()); }
String Application::get_persistentDataPath() { return String(s_AppPersistentDataPath()); }
void Application::Internal_ExternalCall(String script) { s_AppExternalCall(script.Get()); }

void Application::ExternalCall(String functionName, Ref<Array<Ref<ScriptingObject>>> args)
{
    if (!args)
        Scripting::RaiseNullException("%s", "Object reference not set to an instance of an object");
    std::u16string call(functionName.Units());
    call += u'(';
    for (size_t i = 0; i < args->GetLength(); ++i)
    {
        if (i > 0)
            call += String(ExternalCallText::kSeparator).Units();
        call += ObjectToJSString((*args)[i]).Units();
    }
    call += u");";
    Internal_ExternalCall(String(call));
}

void Application::ExternalEval(String script)
{
    if (script.IsNull())
        Scripting::RaiseNullException("%s", "Object reference not set to an instance of an object");
    const std::u16string_view text = script.Units();
    if (!text.empty() && text.back() != u';')
        Internal_ExternalCall(String(std::u16string(text) + u';'));
    else
        Internal_ExternalCall(script);
}

namespace
{
// The string as a double-quoted literal.
std::u16string QuotedJSString(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (char16_t unit : text)
    {
        switch (unit)
        {
        case u'\\': out += u"\\\\"; break;
        case u'"': out += u"\\\""; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default: out += unit;
        }
    }
    out += u'"';
    return out;
}

bool IsNumberClass(const ScriptingClass* klass)
{
    for (const char* name : {"Int32", "UInt32", "Int16", "UInt16", "Byte", "Single", "Double"})
        if (klass == ScriptRuntime::CorlibClass(name))
            return true;
    return false;
}
}

namespace
{
// Lists nested deeper than this (an array that holds itself) are written as their text.
const int kMaxJSListDepth = 32;
String ObjectToJSStringAt(Ref<ScriptingObject> value, int depth);
}

String Application::ObjectToJSString(Ref<ScriptingObject> value) { return ObjectToJSStringAt(std::move(value), 0); }

namespace
{
String ObjectToJSStringAt(Ref<ScriptingObject> value, int depth)
{
    if (!value)
        return String(ExternalCallText::kNull);
    ScriptingClass* klass = scripting_object_get_class(value.Get());
    if (klass == ScriptRuntime::ClassOf<ScriptingString>())
        return String(QuotedJSString(static_cast<ScriptingString*>(value.Get())->View()));
    if (IsNumberClass(klass))
        return String(ScriptRuntime::ObjectToString(value.Get()));
    if (klass == ScriptRuntime::CorlibClass("Char"))
    {
        const char16_t unit = *static_cast<const char16_t*>(ScriptRuntime::UnboxValue(value.Get()));
        if (unit == u'"')
            return String(ExternalCallText::kQuoteCharacter);
        return String(std::u16string(u"\"") + unit + u'"');
    }
    if (klass->kind == ScriptingClassKind::kArray && depth < kMaxJSListDepth)
    {
        auto* array = static_cast<ScriptingArray*>(value.Get());
        ScriptingClass* element = array->GetElementClass();
        std::u16string out(String(ExternalCallText::kListOpen).Units());
        for (size_t i = 0; i < array->GetLength(); ++i)
        {
            if (i > 0)
                out += String(ExternalCallText::kSeparator).Units();
            const char* slot = static_cast<const char*>(array->GetElements()) + i * element->arrayElementSize;
            Ref<ScriptingObject> item = element->IsValueType()
                                            ? Ref<ScriptingObject>(ScriptRuntime::BoxValue(element, slot))
                                            : Ref<ScriptingObject>(*reinterpret_cast<ScriptingObject* const*>(slot));
            out += ObjectToJSStringAt(item, depth + 1).Units();
        }
        out += String(ExternalCallText::kListClose).Units();
        return String(out);
    }
    return ObjectToJSStringAt(Ref<ScriptingObject>(String(ScriptRuntime::ObjectToString(value.Get())).Get()), depth);
}
}

String Application::get_korvoVersion() { return String(s_AppKorvoVersion()); }
String Application::get_version() { return String(s_AppVersion()); }
String Application::get_productName() { return String(s_AppProductName()); }
void Application::OpenURL(String url) { s_AppOpenURL(url.Get()); }
int32_t Application::get_systemLanguage() { return s_AppSystemLanguage(); }
NetworkReachability Application::get_internetReachability() { return NetworkReachability(s_AppReachability()); }
Ref<AsyncOperation> Application::RequestUserAuthorization(UserAuthorization mode)
{
    return Ref<AsyncOperation>(static_cast<AsyncOperation*>(s_AppRequestAuthorization(int(mode))));
}
bool Application::HasUserAuthorization(UserAuthorization mode) { return s_AppHasAuthorization(int(mode)); }

// [SECTION] SystemInfo and Profiler
String SystemInfo::get_operatingSystem() { return String(s_SysOperatingSystem()); }
String SystemInfo::get_processorType() { return String(s_SysProcessorType()); }
int32_t SystemInfo::get_processorCount() { return s_SysProcessorCount(); }
int32_t SystemInfo::get_systemMemorySize() { return s_SysMemory(); }
int32_t SystemInfo::get_graphicsMemorySize() { return s_SysGraphicsMemory(); }
String SystemInfo::get_graphicsDeviceName() { return String(s_SysDeviceName()); }
String SystemInfo::get_graphicsDeviceVendor() { return String(s_SysDeviceVendor()); }
int32_t SystemInfo::get_graphicsDeviceID() { return s_SysDeviceID(); }
int32_t SystemInfo::get_graphicsDeviceVendorID() { return s_SysVendorID(); }
String SystemInfo::get_graphicsDeviceVersion() { return String(s_SysDeviceVersion()); }
int32_t SystemInfo::get_graphicsShaderLevel() { return s_SysShaderLevel(); }
bool SystemInfo::get_graphicsMultiThreaded() { return s_SysMultiThreaded(); }
bool SystemInfo::get_supportsRenderTextures() { return s_SysRenderTextures(); }
bool SystemInfo::get_supportsRenderToCubemap() { return s_SysRenderToCubemap(); }
bool SystemInfo::get_supportsImageEffects() { return s_SysImageEffects(); }
bool SystemInfo::get_supportsComputeShaders() { return s_SysComputeShaders(); }
bool SystemInfo::SupportsRenderTextureFormat(int32_t format) { return s_SysRenderTextureFormat(format); }
int32_t SystemInfo::get_npotSupport() { return s_SysNpot(); }
String SystemInfo::get_deviceName() { return String(s_SysName()); }
String SystemInfo::get_deviceModel() { return String(s_SysModel()); }
int32_t SystemInfo::get_deviceType() { return s_SysType(); }
int32_t iOS::Device::get_generation() { return s_DeviceGeneration(); }
String iOS::Device::get_systemVersion() { return String(s_DeviceSystemVersion()); }
uint32_t Profiler::get_usedHeapSize() { return s_ProfilerHeap(); }

// [SECTION] PlayerPrefs
Ref<PlayerPrefsException> PlayerPrefsException::New(String message)
{
    return Ref<PlayerPrefsException>(static_cast<PlayerPrefsException*>(
        ScriptRuntime::NewException(ScriptRuntime::ClassOf<PlayerPrefsException>(), message.ToUTF8().c_str())));
}

bool PlayerPrefs::TrySetInt(String key, int32_t value) { return s_PrefsTrySetInt(key.Get(), value); }
bool PlayerPrefs::TrySetSetString(String key, String value) { return s_PrefsTrySetString(key.Get(), value.Get()); }
void PlayerPrefs::SetInt(String key, int32_t value)
{
    if (!TrySetInt(key, value))
        ScriptRuntime::Throw(PlayerPrefsException::New(String(kPlayerPrefsExceptionMessage)).Get());
}
void PlayerPrefs::SetString(String key, String value)
{
    if (!TrySetSetString(key, value))
        ScriptRuntime::Throw(PlayerPrefsException::New(String(kPlayerPrefsExceptionMessage)).Get());
}
int32_t PlayerPrefs::GetInt(String key, int32_t defaultValue) { return s_PrefsGetInt(key.Get(), defaultValue); }
String PlayerPrefs::GetString(String key, String defaultValue) { return String(s_PrefsGetString(key.Get(), defaultValue.Get())); }
String PlayerPrefs::GetString(String key) { return GetString(key, String("")); }
bool PlayerPrefs::HasKey(String key) { return s_PrefsHasKey(key.Get()); }
void PlayerPrefs::DeleteKey(String key) { s_PrefsDeleteKey(key.Get()); }
void PlayerPrefs::Save() { s_PrefsSave(); }
String PlayerPrefs::get_filePath() { return String(s_PrefsFilePath()); }

// [SECTION] AndroidJavaClass
Ref<AndroidJavaClass> AndroidJavaClass::New(String className)
{
    Ref<AndroidJavaClass> javaClass = ScriptRuntime::New<AndroidJavaClass>();
    javaClass->className = className;
    return javaClass;
}

void RegisterApplicationClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<UserAuthorization>(ns, "UserAuthorization");
    image.Enum<NetworkReachability>(ns, "NetworkReachability");
    // The event members take delegates, which the registry does not describe; C++ calls them.
    image.Class<Application>(ns, "Application")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined")
        .Method<&Application::CallLogCallback>("CallLogCallback")
        .Method<&Application::Quit>("Quit")
        .Method<&Application::get_isPlaying>("get_isPlaying")
        .Method<&Application::get_isEditor>("get_isEditor")
        .Method<&Application::get_platform>("get_platform")
        .Method<&Application::CaptureScreenshot>("CaptureScreenshot")
        .Method<&Application::get_dataPath>("get_dataPath")
        .Method<&Application::get_persistentDataPath>("get_persistentDataPath")
        .Method<&Application::Internal_ExternalCall>("Internal_ExternalCall")
        .Method<&Application::ExternalCall>("ExternalCall")
        .Method<&Application::ExternalEval>("ExternalEval")
        .Method<&Application::get_korvoVersion>("get_korvoVersion")
        .Method<&Application::get_version>("get_version")
        .Method<&Application::get_productName>("get_productName")
        .Method<&Application::OpenURL>("OpenURL")
        .Method<&Application::get_systemLanguage>("get_systemLanguage")
        .Method<&Application::get_internetReachability>("get_internetReachability")
        .Method<&Application::RequestUserAuthorization>("RequestUserAuthorization")
        .Method<&Application::HasUserAuthorization>("HasUserAuthorization");
    image.Class<SystemInfo>(ns, "SystemInfo").TypeAttributes(kTypeAttributeSealed);
    image.Class<Profiler>(ns, "Profiler").TypeAttributes(kTypeAttributeSealed);
    image.Class<iOS::Device>("ReravUveruv.iOS", "Device").TypeAttributes(kTypeAttributeSealed);
    image.Class<PlayerPrefsException>(ns, "PlayerPrefsException");
    image.Class<PlayerPrefs>(ns, "PlayerPrefs")
        .Method<&PlayerPrefs::TrySetInt>("TrySetInt")
        .Method<&PlayerPrefs::TrySetSetString>("TrySetSetString")
        .Method<&PlayerPrefs::SetInt>("SetInt")
        .Method<&PlayerPrefs::SetString>("SetString");
    image.Class<AndroidJavaClass>(ns, "AndroidJavaClass").Field("className", &AndroidJavaClass::className, kFieldAttributePrivate);
}
}
