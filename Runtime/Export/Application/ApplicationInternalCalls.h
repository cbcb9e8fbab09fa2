#pragma once
// The internal calls of the static script classes SystemInfo, Profiler, Application, PlayerPrefs and
// Time, and the log hook behind the scripts' log events.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <string>

namespace ReravUveruv
{
// SystemInfo and Profiler: device facts from the device profile, graphics facts from the capability
// record.
ScriptingString* SystemInfo_Get_Custom_PropOperatingSystem();
ScriptingString* SystemInfo_Get_Custom_PropProcessorType();
int SystemInfo_Get_Custom_PropProcessorCount();
int SystemInfo_Get_Custom_PropSystemMemorySize();
int SystemInfo_Get_Custom_PropGraphicsMemorySize();
ScriptingString* SystemInfo_Get_Custom_PropGraphicsDeviceName();
ScriptingString* SystemInfo_Get_Custom_PropGraphicsDeviceVendor();
int SystemInfo_Get_Custom_PropGraphicsDeviceID();
int SystemInfo_Get_Custom_PropGraphicsDeviceVendorID();
ScriptingString* SystemInfo_Get_Custom_PropGraphicsDeviceVersion();
int SystemInfo_Get_Custom_PropGraphicsShaderLevel();
bool SystemInfo_Get_Custom_PropGraphicsMultiThreaded();
bool SystemInfo_Get_Custom_PropSupportsRenderTextures();
bool SystemInfo_Get_Custom_PropSupportsRenderToCubemap();
bool SystemInfo_Get_Custom_PropSupportsImageEffects();
bool SystemInfo_Get_Custom_PropSupportsComputeShaders();
// A format outside 0..21 raises ArgumentException.
bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int format);
int SystemInfo_Get_Custom_PropNpotSupport();
ScriptingString* SystemInfo_Get_Custom_PropDeviceName();
ScriptingString* SystemInfo_Get_Custom_PropDeviceModel();
int SystemInfo_Get_Custom_PropDeviceType();
int Device_Get_Custom_PropGeneration();
ScriptingString* Device_Get_Custom_PropSystemVersion();
uint32_t Profiler_Get_Custom_PropUsedHeapSize();

// Application.
void Application_CUSTOM_Quit();
bool Application_Get_Custom_PropIsPlaying();
bool Application_Get_Custom_PropIsEditor();
int Application_Get_Custom_PropPlatform();
void Application_CUSTOM_CaptureScreenshot(ScriptingString* filename, int superSize);
ScriptingString* Application_Get_Custom_PropDataPath();
ScriptingString* Application_Get_Custom_PropPersistentDataPath();
void Application_CUSTOM_Internal_ExternalCall(ScriptingString* script);
ScriptingString* Application_Get_Custom_PropKorvoVersion();
ScriptingString* Application_Get_Custom_PropVersion();
ScriptingString* Application_Get_Custom_PropProductName();
void Application_CUSTOM_OpenURL(ScriptingString* url);
int Application_Get_Custom_PropSystemLanguage();
void Application_CUSTOM_SetLogCallbackDefined(bool defined);
int Application_Get_Custom_PropInternetReachability();
ScriptingObject* Application_CUSTOM_RequestUserAuthorization(int mode);
bool Application_CUSTOM_HasUserAuthorization(int mode);

// PlayerPrefs, over the user-defaults store.
bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingString* key, int value);
bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingString* key, ScriptingString* value);
int PlayerPrefs_CUSTOM_GetInt(ScriptingString* key, int defaultValue);
ScriptingString* PlayerPrefs_CUSTOM_GetString(ScriptingString* key, ScriptingString* defaultValue);
bool PlayerPrefs_CUSTOM_HasKey(ScriptingString* key);
void PlayerPrefs_CUSTOM_DeleteKey(ScriptingString* key);
void PlayerPrefs_CUSTOM_Save();
ScriptingString* PlayerPrefs_Get_Custom_PropFilePath();

// Time, over the time manager: the double clocks reach the scripts as floats.
float Time_Get_Custom_PropTime();
float Time_Get_Custom_PropTimeSinceLevelLoad();
float Time_Get_Custom_PropDeltaTime();
float Time_Get_Custom_PropFixedTime();
float Time_Get_Custom_PropUnscaledTime();
float Time_Get_Custom_PropUnscaledDeltaTime();
float Time_Get_Custom_PropFixedDeltaTime();
float Time_Get_Custom_PropSmoothDeltaTime();
float Time_Get_Custom_PropTimeScale();
void Time_Set_Custom_PropTimeScale(float value);
int Time_Get_Custom_PropFrameCount();
float Time_Get_Custom_PropRealtimeSinceStartup();
void Time_Set_Custom_PropCaptureFramerate(int value);
}

// The engine version the scripts read.
extern const char* const kKorvoVersion; // "5.3.6p1"

// The log hook: forwards every engine log entry to the scripts' Application.CallLogCallback. An
// entry logged on the main thread is delivered at once; one logged on any other thread is queued and
// delivered on the main thread at the start of the next frame, in order, with the main-thread flag
// false, so script log handlers never run beside game code. Nothing is forwarded while the script
// manager or the script domain does not exist.
void LogCallbackImplementation(const std::string& message, const std::string& stackTrace, int logType,
                               bool isMainThread);
// Main thread: delivers the entries queued by other threads (the frame calls it first).
void DeliverQueuedScriptLogCallbacks();
size_t GetQueuedScriptLogCallbackCount();

// The advertising-identifier plugin's getIdfa, registered under kGetIdfaCallName (not a row of the
// table): a malloc'd copy of the device profile's identifier while tracking is enabled, else null.
extern "C" char* getIdfa();
void RegisterAdvertisingIdentifierInternalCall();
