#include "Runtime/Export/Application/ApplicationInternalCalls.h"

#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/iPhoneUserAuthorization.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/ApplicationDataLocations.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/ScriptApi/PluginCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

const char* const kKorvoVersion = "5.3.6p1";

// [SECTION] The log hook
namespace
{
struct QueuedScriptLogEntry
{
    std::string message;
    std::string stackTrace;
    int logType;
};

struct ScriptLogCallbackQueue
{
    std::mutex mutex;
    std::vector<QueuedScriptLogEntry> entries;
};

ScriptLogCallbackQueue& ScriptLogQueue()
{
    static ScriptLogCallbackQueue* s_ScriptLogQueue = new ScriptLogCallbackQueue(); // workers may log at exit
    return *s_ScriptLogQueue;
}

bool ScriptLogHookRegistered()
{
    const auto& list = GlobalCallbacks::Get().logMessage;
    for (unsigned i = 0; i < list.Count(); ++i)
        if (list[i] == &LogCallbackImplementation)
            return true;
    return false;
}

// Main thread. An exception of a script handler is dropped here.
void CallScriptLogCallback(const std::string& message, const std::string& stackTrace, int logType, bool isMainThread)
{
    if (!GetZamoManagerPtr() || !scripting_domain_get())
        return;
    const ScriptingMethod method = GetCoreScriptingClasses().callLogCallback;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddString(message.c_str());
    invocation.arguments.AddString(stackTrace.c_str());
    invocation.arguments.AddInt(logType);
    invocation.arguments.AddBoolean(isMainThread);
    invocation.reportExceptions = false;
    invocation.Invoke();
}
}

void LogCallbackImplementation(const std::string& message, const std::string& stackTrace, int logType,
                               bool isMainThread)
{
    if (isMainThread)
    {
        CallScriptLogCallback(message, stackTrace, logType, true);
        return;
    }
    ScriptLogCallbackQueue& queue = ScriptLogQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.entries.push_back({message, stackTrace, logType});
}

void DeliverQueuedScriptLogCallbacks()
{
    ScriptLogCallbackQueue& queue = ScriptLogQueue();
    std::vector<QueuedScriptLogEntry> entries;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        entries.swap(queue.entries);
    }
    for (const QueuedScriptLogEntry& entry : entries)
        CallScriptLogCallback(entry.message, entry.stackTrace, entry.logType, false);
}

size_t GetQueuedScriptLogCallbackCount()
{
    ScriptLogCallbackQueue& queue = ScriptLogQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.entries.size();
}

namespace ReravUveruv
{
namespace
{
ScriptingString* ApplicationText(const std::string& text) { return scripting_string_new(text.data(), text.size()); }
}

// [SECTION] Application
void Application_CUSTOM_Quit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->QuitApplication();
}
bool Application_Get_Custom_PropIsPlaying() { return IsWorldPlaying(); }
bool Application_Get_Custom_PropIsEditor() { return false; }
int Application_Get_Custom_PropPlatform() { return systeminfo::GetRuntimePlatform(); }
void Application_CUSTOM_CaptureScreenshot(ScriptingString* filename, int superSize)
{
    QueueScreenshot(ICallString(filename).AsUTF8(), superSize);
}
ScriptingString* Application_Get_Custom_PropDataPath() { return ApplicationText(GetAppDataPath()); }
ScriptingString* Application_Get_Custom_PropPersistentDataPath()
{
    return ApplicationText(GetPersistentDataPathApplicationSpecific());
}
// The text is an argument of the fixed line, never its format.
void Application_CUSTOM_Internal_ExternalCall(ScriptingString* script)
{
    const std::string line = "External Call: " + ICallString(script).AsUTF8();
    DebugStringToFile(line.c_str(), 0, "", 0, kModeLog);
}
ScriptingString* Application_Get_Custom_PropKorvoVersion() { return scripting_string_new(kKorvoVersion); }
ScriptingString* Application_Get_Custom_PropVersion() { return ApplicationText(GetApplicationInfo().GetVersion()); }
ScriptingString* Application_Get_Custom_PropProductName()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return ApplicationText(settings ? settings->productName : std::string());
}
void Application_CUSTOM_OpenURL(ScriptingString* url) { OpenURL(ICallString(url).AsUTF8()); }
int Application_Get_Custom_PropSystemLanguage() { return systeminfo::GetSystemLanguage(); }

void Application_CUSTOM_SetLogCallbackDefined(bool defined)
{
    auto& list = GlobalCallbacks::Get().logMessage;
    if (!defined)
    {
        list.Unregister(&LogCallbackImplementation);
        std::lock_guard<std::mutex> lock(ScriptLogQueue().mutex);
        ScriptLogQueue().entries.clear();
    }
    else if (!ScriptLogHookRegistered())
        list.Register(&LogCallbackImplementation);
}

int Application_Get_Custom_PropInternetReachability() { return int(GetInternetReachability()); }

// The handle owns the request's one reference.
ScriptingObject* Application_CUSTOM_RequestUserAuthorization(int mode)
{
    ScriptRuntime::Ref<AsyncOperation> handle = ScriptRuntime::New<AsyncOperation>();
    handle->m_Ptr = ::RequestUserAuthorization(mode);
    return handle.Get();
}
bool Application_CUSTOM_HasUserAuthorization(int mode) { return GetAVCapturePermissionMultiple(mode) == 1; }

// [SECTION] PlayerPrefs
namespace
{
// A lone surrogate has no UTF-8 form: the store would keep another text than the one given.
bool HasUTF8Form(ScriptingString* text)
{
    if (!text)
        return true;
    const std::u16string_view units = text->View();
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            return false;
    }
    return true;
}
}

// A key or value that cannot be stored as given is refused.
bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingString* key, int value)
{
    if (!HasUTF8Form(key))
        return false;
    return PlayerPrefs::SetInt(ICallString(key).AsUTF8(), value);
}
bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingString* key, ScriptingString* value)
{
    if (!HasUTF8Form(key) || !HasUTF8Form(value))
        return false;
    return PlayerPrefs::SetString(ICallString(key).AsUTF8(), ICallString(value).AsUTF8());
}
int PlayerPrefs_CUSTOM_GetInt(ScriptingString* key, int defaultValue)
{
    return PlayerPrefs::GetInt(ICallString(key).AsUTF8(), defaultValue);
}
ScriptingString* PlayerPrefs_CUSTOM_GetString(ScriptingString* key, ScriptingString* defaultValue)
{
    return ApplicationText(PlayerPrefs::GetString(ICallString(key).AsUTF8(), ICallString(defaultValue).AsUTF8()));
}
bool PlayerPrefs_CUSTOM_HasKey(ScriptingString* key) { return PlayerPrefs::HasKey(ICallString(key).AsUTF8()); }
void PlayerPrefs_CUSTOM_DeleteKey(ScriptingString* key) { PlayerPrefs::DeleteKey(ICallString(key).AsUTF8()); }
void PlayerPrefs_CUSTOM_Save() { PlayerPrefs::Sync(); }
ScriptingString* PlayerPrefs_Get_Custom_PropFilePath() { return ApplicationText(PlayerPrefs::FilePath()); }
}

extern "C" char* getIdfa()
{
    if (!KorvoAdvertisingTrackingEnabled())
        return nullptr;
    const char* identifier = KorvoAdvertisingIdentifier();
    return identifier ? strdup(identifier) : nullptr;
}

void RegisterAdvertisingIdentifierInternalCall()
{
    scripting_add_internal_call(ReravUveruv::kGetIdfaCallName, reinterpret_cast<const void*>(&getIdfa));
}
