#pragma once
// The crash-log client: once started it listens to the application's log, keeps the exception
// reports, folds repeats of one report (same message and stack trace) together, and posts them one
// at a time as JSON, with a few device facts, to the crash-log service. The service's addresses and
// pacing come from a remote configuration fetched on first need; before each post a ping checks that
// the network is reachable. It reaches the engine only through the script API; everything runs on the
// main thread, in coroutines of a hidden host object.

#include "ReravUveruv.CrashLog/Json.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ReravUveruv::CrashLog
{
using ScriptRuntime::Delegate;
using ScriptRuntime::IEnumeratorRef;

// The client's texts, shared with the service double of the tests.
namespace CrashLogText
{
inline constexpr char kImageName[] = "ReravUveruv.CrashLog.dll";
inline constexpr char kNameSpace[] = "ReravUveruv.CrashLog";

// The configuration's address: the template with configBase in its placeholder.
inline constexpr char kConfigAddressTemplate[] = "{0}/crashlog/v1/config.json";
inline constexpr char kDefaultConfigBase[] = "https://crashlog.korvo3d.com";
// Appended to the configured post address before it is formatted with the project code.
inline constexpr char kPostSuffix[] = "/projects/{0}/reports";
// The configuration's keys; every value is a text.
inline constexpr char kPostUrlKey[] = "crashlog_url";
inline constexpr char kMaxBatchSizeKey[] = "max_batch_size";
inline constexpr char kSecondsPerBatchKey[] = "seconds_per_batch";
inline constexpr char kMaxEventsKey[] = "max_events";
// The posted object's members, in their order.
inline constexpr const char* kMembers[10] = {"extra", "message", "stackTrace", "logType", "os",
                                             "deviceModel", "deviceType", "gfxDeviceId", "buildRevision", "count"};

inline constexpr char kAcceptHeader[] = "Accept";
inline constexpr char kAcceptType[] = "application/json";
inline constexpr char kContentTypeHeader[] = "Content-Type";
inline constexpr char kContentType[] = "application/json";
// The one log type captured: the application's exception reports.
inline constexpr char kCapturedLogType[] = "Exception";
inline constexpr char kPingAddress[] = "8.8.8.8";
inline constexpr float kPingTimeoutSeconds = 10.0f;
inline constexpr char kHostObjectName[] = "CrashLogHost";
inline constexpr char kNullBody[] = "<null>";

inline constexpr char kAlreadyStarted[] = "CrashReporting.Init has already been called; the running client is kept.";
inline constexpr char kMissingKey[] = "Crash log configuration has no value for the key: ";
inline constexpr char kQueueFull[] = "The queue is full.";
inline constexpr char kEmptyConfiguration[] = "Crash log configuration: the answer holds no settings.";
inline constexpr char kConfigurationNotObject[] = "Crash log configuration: the answer is not a JSON object.";
inline constexpr char kConfigurationUnreadable[] = "Crash log configuration: the answer is not JSON: ";

// Diagnostic labels.
inline constexpr char kVerbLabel[] = "Verb: ";
inline constexpr char kUrlLabel[] = "Url: ";
inline constexpr char kAcceptLabel[] = "Accept: ";
inline constexpr char kBodyLabel[] = "Body: ";
inline constexpr char kHeadersHeading[] = "Headers:";
inline constexpr char kHeaderPrefix[] = "  ";
inline constexpr char kHeaderSeparator[] = ": ";
inline constexpr char kErrorLabel[] = "Error: ";
inline constexpr char kResponseHeadersHeading[] = "Response headers:";
inline constexpr char kTextLabel[] = "Text: ";
}

// [SECTION] Reports and the queue
class CrashLog final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CrashLog, ScriptingObject)
public:
    String message;
    String stackTrace;
    String logType;
    int32_t count;

    static Ref<CrashLog> New(String message, String stackTrace, String logType);
    Ref<CrashLog> Increment();
    // Equal message and stack trace; anything but a report raises InvalidCastException.
    bool Equals(Ref<ScriptingObject> other) const;
    int32_t GetHashCode() const;
};

// The runtime's text hash: stable within the process; null hashes as 0.
int32_t TextHash(const String& text);

template <class T>
class ILimitedQueue
{
public:
    virtual ~ILimitedQueue() = default;
    virtual int32_t Count() const = 0;
    virtual void Enqueue(T item) = 0;
    virtual T Dequeue() = 0;
};

// First in, first out. A limited queue that is full drops a newcomer, or, when strict, refuses it
// with InvalidOperationException.
template <class T>
class LimitedQueue final : public ILimitedQueue<T>
{
public:
    uint32_t Limit = 0;
    bool Strict = false;

    bool Limited() const { return Limit != 0; }
    int32_t Count() const override { return int32_t(m_Items.size()); }
    void Enqueue(T item) override
    {
        if (!Limited() || m_Items.size() < Limit)
        {
            m_Items.push_back(std::move(item));
            return;
        }
        if (Strict)
            ThrowQueueFull();
    }
    // An empty queue raises InvalidOperationException.
    T Dequeue() override
    {
        if (m_Items.empty())
            ThrowQueueEmpty();
        T item = std::move(m_Items.front());
        m_Items.pop_front();
        return item;
    }

private:
    [[noreturn]] static void ThrowQueueFull();
    [[noreturn]] static void ThrowQueueEmpty();
    std::deque<T> m_Items;
};

// [SECTION] Coroutines
class CoroutineManager;

class Coroutine final : public IEnumerator
{
    KORVO_SCRIPT_CLASS(Coroutine, ScriptingObject)
public:
    ScriptRuntime::WeakRef<CoroutineManager> manager;
    Ref<IEnumerator> enumerator;
    int32_t state; // 0 created, 1 running, 2 ended

    static Ref<Coroutine> New(CoroutineManager* manager, Ref<IEnumerator> enumerator);
    void Start();
    // Steps the wrapped enumerator while running; once it ends (or throws) the coroutine has ended
    // and its manager forgets it.
    bool MoveNext() override;
    ScriptingObject* Current() override;
    void Reset() override; // NotSupportedException
};

class ICoroutineManager : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ICoroutineManager, ScriptingObject)
public:
    virtual Ref<Coroutine> StartCoroutine(Ref<IEnumerator> enumerator) = 0;
};

// Records the coroutines it starts until they end; running them is left to a subclass.
class CoroutineManager : public ICoroutineManager
{
    KORVO_SCRIPT_CLASS(CoroutineManager, ICoroutineManager)
public:
    Ref<Coroutine> StartCoroutine(Ref<IEnumerator> enumerator) override;
    void onStarted(Ref<Coroutine> coroutine) { m_Started.push_back(std::move(coroutine)); }
    void onEnded(Coroutine* coroutine);
    // The coroutines started and not yet ended.
    size_t StartedCount() const { return m_Started.size(); }
    // Lets go of the recorded coroutines (whose frames hold their owners).
    void ForgetStarted() { m_Started.clear(); }

private:
    std::vector<Ref<Coroutine>> m_Started;
};

// The plain behaviour on the hidden host object that runs the client's coroutines.
class CrashLogCoroutineHost final : public ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrashLogCoroutineHost, ViroZizuvadez)
};

class KorvoCoroutineManager final : public CoroutineManager
{
    KORVO_SCRIPT_CLASS(KorvoCoroutineManager, CoroutineManager)
public:
    // Makes the hidden host (hide flags 15, kept across scene loads).
    static Ref<KorvoCoroutineManager> New();
    // Records the coroutine and, while the host lives, hands it to the host's runner (it steps the
    // enumerator, and tells this manager when it ends).
    Ref<Coroutine> StartCoroutine(Ref<IEnumerator> enumerator) override;

    Ref<GameObject> host;
    Ref<CrashLogCoroutineHost> behaviour;
};

// [SECTION] Web requests
class BaseWWW : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(BaseWWW, ScriptingObject)
public:
    virtual Ref<ReravUveruv::WWW> get_WWW() = 0;
    virtual void Dispose() = 0;
    virtual Ref<Bytes> get_bytes() = 0;
    virtual String get_error() = 0;
    virtual Ref<Headers> get_responseHeaders() = 0;
    String ToString();
};

class KorvoWWW final : public BaseWWW
{
    KORVO_SCRIPT_CLASS(KorvoWWW, BaseWWW)
public:
    Ref<ReravUveruv::WWW> request;

    Ref<ReravUveruv::WWW> get_WWW() override { return request; }
    void Dispose() override;
    Ref<Bytes> get_bytes() override;
    String get_error() override;
    Ref<Headers> get_responseHeaders() override;
};

class IWWWFactory : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(IWWWFactory, ScriptingObject)
public:
    // Creating the request starts it. A null body is none.
    virtual Ref<BaseWWW> newWWW(String url, Ref<Bytes> postData, Ref<Headers> headers) = 0;
};

class WWWFactory final : public IWWWFactory
{
    KORVO_SCRIPT_CLASS(WWWFactory, IWWWFactory)
public:
    Ref<BaseWWW> newWWW(String url, Ref<Bytes> postData, Ref<Headers> headers) override;
};

enum class RestVerb : int32_t
{
    Get = 0,
    Post = 1, // carries the body
};

class RestParams final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RestParams, ScriptingObject)
public:
    String url;
    String acceptType;
    String body;
    Ref<Headers> customHeaders;
    Delegate<void(Ref<BaseWWW>)> resultCallback;
    RestVerb verb;

    static Ref<RestParams> New();
    String GetBodySafe() const;
    String ToString() const;
};

class Rest final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Rest, ScriptingObject)
public:
    Ref<ICoroutineManager> coroutineManager;
    Ref<IWWWFactory> wwwFactory;
    Delegate<void(bool)> connectivityCallbacks;

    static Ref<Rest> New(Ref<ICoroutineManager> coroutineManager, Ref<IWWWFactory> wwwFactory);
    // Calls back with true or false when the next reachability check ends.
    void InternetConnected(Delegate<void(bool)> callback);
    void Execute(Ref<RestParams> params);

private:
    IEnumeratorRef CheckConnection();
    IEnumeratorRef Do(String url, Ref<Bytes> body, Ref<Headers> headers, Delegate<void(Ref<BaseWWW>)> onDone);
};

// [SECTION] Configuration
struct ConfigRequest
{
    Delegate<void(String)> callback;
    String key;
    ConfigRequest(String key, Delegate<void(String)> callback) : callback(std::move(callback)), key(std::move(key)) {}
};

class IConfigService : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(IConfigService, ScriptingObject)
public:
    // Calls back with the configured text, at once when the configuration is known, else once it
    // has been fetched; a key the configuration lacks logs an error and never calls back.
    virtual void UrlFor(String key, Delegate<void(String)> callback) = 0;
};

class ConfigService final : public IConfigService
{
    KORVO_SCRIPT_CLASS(ConfigService, IConfigService)
public:
    Ref<ICoroutineManager> coroutineManager;
    Ref<IWWWFactory> wwwFactory;
    std::vector<std::pair<String, String>> values; // a member that is no text is null
    std::vector<ConfigRequest> pending;

    // Fills the placeholder of the configuration address.
    static inline String configBase;

    static Ref<ConfigService> New(Ref<ICoroutineManager> coroutineManager, Ref<IWWWFactory> wwwFactory);
    static String ConfigAddress();
    void UrlFor(String key, Delegate<void(String)> callback) override;

private:
    IEnumeratorRef CheckForConfigResponse();
    // Stores the answer's members; false (with a warning) when it holds none or is no object.
    bool Store(const String& text);
    void DispatchQueuedRequests();
};

// [SECTION] The handler
class DeviceInfo final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(DeviceInfo, ScriptingObject)
public:
    String DeviceType;
    String OperatingSystem;
    String DeviceModel;
    String GfxDeviceId;
};

class CrashHandler final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CrashHandler, ScriptingObject)
public:
    std::unique_ptr<ILimitedQueue<Ref<CrashLog>>> queue;
    Ref<ICoroutineManager> coroutineManager;
    Ref<IConfigService> configService;
    Ref<Rest> rest;
    Ref<DeviceInfo> deviceInfo;
    String projectCode;
    String extraField;
    String buildRevision;
    String postUrl;
    int32_t postedCount;
    int64_t maxBatchSize;
    int64_t secondsPerBatch;
    int64_t maxEvents;
    // The queued reports by hash; one bucket holds every report of that hash.
    std::unordered_map<int32_t, std::vector<Ref<CrashLog>>> seen;

    // Asks for a first reachability check and starts the queue check.
    static Ref<CrashHandler> New(Ref<ICoroutineManager> coroutineManager, Ref<IConfigService> configService,
                                 Ref<DeviceInfo> deviceInfo, Ref<Rest> rest, String projectCode, String buildRevision,
                                 String extraField);

    bool get_LoggingAllowed() const { return int64_t(postedCount) < maxEvents; }
    void HandleLog(String message, String stackTrace, String logTypeName);
    void TryPostLog();
    virtual void OnInternetConnectivity(bool connected);
    void OnConfig(String urlValue);
    void SetMaxBatchSize(String text);
    void SetSecondsPerBatch(String text);
    void SetMaxEvents(String text);
    void PostLog(Ref<CrashLog> report);
    IEnumeratorRef CheckQueue();
    int32_t QueuedCount() const { return queue->Count(); }

private:
    void Forget(const Ref<CrashLog>& report);
};

// The library's front: the game starts it once.
class CrashReporting final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CrashReporting, ScriptingObject)
public:
    static void Init(String projectCode, String buildRevision, String extraField);
    static void Log(String message, String stackTrace, LogType type);
    static Ref<DeviceInfo> CreateDeviceInfo();
    static Ref<CrashHandler> Handler() { return s_Handler; }
    // Tests: stops the running client and destroys its host object.
    static void ResetForTests();

private:
    static inline Ref<CrashHandler> s_Handler;
};

// The log type's enumerator name ("Error", "Assert", "Warning", "Log", "Exception").
String LogTypeName(LogType type);
// A decimal signed 64-bit integer with optional surrounding white space and sign; otherwise, out of
// range too, raises FormatException (null: ArgumentNullException).
int64_t ParseInt64(const String& text);

void RegisterCrashLogClasses(ScriptRuntime::ImageBuilder& image);
// Registers the image once, before the registry is frozen.
void RegisterCrashLogLibraryClasses();
}
