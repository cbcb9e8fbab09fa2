#pragma once
// The static script classes of the application and the device: Application (identity, paths,
// services and the log-message events), SystemInfo, Profiler, PlayerPrefs with its exception and
// AndroidJavaClass.
// Every engine call is an internal call.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Logging.h"

#include <cstdint>
#include <type_traits>

namespace ReravUveruv
{
// (condition, stack trace, type).
using LogCallback = ScriptRuntime::Delegate<void(String, String, LogType)>;

enum class UserAuthorization : int32_t
{
    WebCam = 1,
    Microphone = 2,
};

enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Application : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Application, ScriptingObject)
public:
    // The log-message events: adding a handler registers the engine's forwarder (once); removing
    // one leaves it registered.
    static void add_logMessageReceived(LogCallback handler);
    static void remove_logMessageReceived(LogCallback handler);
    static void add_logMessageReceivedThreaded(LogCallback handler);
    static void remove_logMessageReceivedThreaded(LogCallback handler);
    // Replaces the previous legacy handler (taken out of both events); null subscribes nothing.
    static void RegisterLogCallback(LogCallback handler, bool threaded = false);
    static void SetLogCallbackDefined(bool defined);
    // Called by the engine's forwarder: the main-thread handlers first (only for lines logged on the
    // main thread), then the threaded ones.
    static void CallLogCallback(String condition, String stackTrace, LogType type, bool invokedOnMainThread);

    static void Quit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static int32_t get_platform();
    static void CaptureScreenshot(String filename, int32_t superSize = 0);
    static String get_dataPath();
    static String get_persistentDataPath();
    static void Internal_ExternalCall(String script);
    // "functionName(arg, ...);" with each argument in its script-literal form; null args raise
    // NullReferenceException.
    static void ExternalCall(String functionName, Ref<Array<Ref<ScriptingObject>>> args);
    // The text with ";" appended unless it is empty or ends with one; null raises
    // NullReferenceException.
    static void ExternalEval(String script);
    // A value as a script literal: null, quoted and escaped strings and characters, numbers in the
    // invariant culture, arrays as lists; anything else as its quoted text.
    static String ObjectToJSString(Ref<ScriptingObject> value);
    static String get_korvoVersion();
    static String get_version();
    static String get_productName();
    static void OpenURL(String url);
    static int32_t get_systemLanguage();
    static NetworkReachability get_internetReachability();
    static Ref<AsyncOperation> RequestUserAuthorization(UserAuthorization mode);
    static bool HasUserAuthorization(UserAuthorization mode);
};

class SystemInfo : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SystemInfo, ScriptingObject)
public:
    static String get_operatingSystem();
    static String get_processorType();
    static int32_t get_processorCount();
    static int32_t get_systemMemorySize();
    static int32_t get_graphicsMemorySize();
    static String get_graphicsDeviceName();
    static String get_graphicsDeviceVendor();
    static int32_t get_graphicsDeviceID();
    static int32_t get_graphicsDeviceVendorID();
    static String get_graphicsDeviceVersion();
    static int32_t get_graphicsShaderLevel();
    static bool get_graphicsMultiThreaded();
    static bool get_supportsRenderTextures();
    static bool get_supportsRenderToCubemap();
    static bool get_supportsImageEffects();
    static bool get_supportsComputeShaders();
    // A format outside 0..21 raises ArgumentException.
    static bool SupportsRenderTextureFormat(int32_t format);
    static int32_t get_npotSupport();
    static String get_deviceName();
    static String get_deviceModel();
    static int32_t get_deviceType();
};

namespace iOS
{
// The device's generation (the profile's model mapped to its number; unknown members of a family
// have their own) and its system version.
class Device : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Device, ScriptingObject)
public:
    static int32_t get_generation();
    static String get_systemVersion();
};
}

class Profiler : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Profiler, ScriptingObject)
public:
    static uint32_t get_usedHeapSize();
};

class PlayerPrefsException : public ScriptingException
{
    KORVO_SCRIPT_CLASS(PlayerPrefsException, ScriptingException)
public:
    static Ref<PlayerPrefsException> New(String message);
};
extern const char* const kPlayerPrefsExceptionMessage;

class PlayerPrefs : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PlayerPrefs, ScriptingObject)
public:
    static bool TrySetInt(String key, int32_t value);
    static bool TrySetSetString(String key, String value);
    // TrySet...; false raises PlayerPrefsException.
    static void SetInt(String key, int32_t value);
    static void SetString(String key, String value);
    static int32_t GetInt(String key, int32_t defaultValue = 0);
    static String GetString(String key, String defaultValue);
    static String GetString(String key);
    static bool HasKey(String key);
    static void DeleteKey(String key);
    static void Save();
    // The file the preferences are kept in (files of the player's own may lie beside it).
    static String get_filePath();
};

// The literals of ObjectToJSString.
namespace ExternalCallText
{
inline constexpr const char* kNull = "null";
inline constexpr const char* kSeparator = ",";
inline constexpr const char* kListOpen = "[";
inline constexpr const char* kListClose = "]";
inline constexpr const char* kQuoteCharacter = "'\\\"'"; // the character '"' as '\"'
}

// Calls of static Java methods, which this device does not have.
class AndroidJavaClass : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AndroidJavaClass, ScriptingObject)
public:
    String className;

    static Ref<AndroidJavaClass> New(String className);
    // Does nothing and returns the result type's default value.
    template <class R = void>
    R CallStatic(String /*methodName*/, Ref<Array<Ref<ScriptingObject>>> /*args*/ = nullptr)
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

void RegisterApplicationClasses(ScriptRuntime::ImageBuilder& image);
}
