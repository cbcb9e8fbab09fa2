#include "ReravUveruv.CrashLog/CrashReporting.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Network.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace ReravUveruv::CrashLog
{
namespace
{
using namespace CrashLogText;

void LogErrorText(const std::string& text) { Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
void LogWarningText(const std::string& text) { Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

String FormatWith(const String& format, const String& argument)
{
    Ref<Array<Ref<ScriptingObject>>> arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
    (*arguments)[0] = Ref<ScriptingObject>(argument.Get());
    return ScriptRuntime::FormatComposite(format, arguments.Get());
}

String Concat(const String& a, const char* b) { return String(a.ToUTF8() + b); }

JsonValue TextValue(const String& text)
{
    return text.IsNull() ? JsonValue() : JsonValue(std::u16string(text.Units()));
}

// Leaves the request when the coroutine that made it ends, however it ends.
struct DisposeAtExit
{
    Ref<BaseWWW> www;
    ~DisposeAtExit()
    {
        if (!www)
            return;
        try
        {
            www->Dispose();
        }
        catch (...)
        {
        }
    }
};

const Delegate<void(bool)>& NoConnectivityCallback()
{
    static const Delegate<void(bool)> s_Nothing = Delegate<void(bool)>::From([](bool) {});
    return s_Nothing;
}
const Delegate<void(Ref<BaseWWW>)>& NoResultCallback()
{
    static const Delegate<void(Ref<BaseWWW>)> s_Nothing = Delegate<void(Ref<BaseWWW>)>::From([](Ref<BaseWWW>) {});
    return s_Nothing;
}
}

// [SECTION] Reports and the queue
int32_t TextHash(const String& text)
{
    uint32_t hash = 2166136261u;
    for (const char16_t unit : text.Units())
    {
        hash ^= uint32_t(unit);
        hash *= 16777619u;
    }
    return text.IsNull() ? 0 : int32_t(hash);
}

Ref<CrashLog> CrashLog::New(String message, String stackTrace, String logType)
{
    Ref<CrashLog> report = ScriptRuntime::New<CrashLog>();
    report->message = std::move(message);
    report->stackTrace = std::move(stackTrace);
    report->logType = std::move(logType);
    report->count = 1;
    return report;
}

Ref<CrashLog> CrashLog::Increment()
{
    ++count;
    return Ref<CrashLog>(this);
}

bool CrashLog::Equals(Ref<ScriptingObject> other) const
{
    Ref<CrashLog> report = ReravUveruv::As<CrashLog>(other.Get());
    if (report == nullptr)
        ScriptRuntime::ThrowCorlibException("InvalidCastException", "Specified cast is not valid.");
    return message == report->message && stackTrace == report->stackTrace;
}

int32_t CrashLog::GetHashCode() const
{
    const uint32_t h1 = uint32_t(TextHash(message));
    const uint32_t h2 = uint32_t(TextHash(stackTrace));
    const uint32_t t = 42u * h1 + 42u;
    return int32_t(h2 * t + t);
}

template <class T>
void LimitedQueue<T>::ThrowQueueFull()
{
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", kQueueFull);
}
template <class T>
void LimitedQueue<T>::ThrowQueueEmpty()
{
    ScriptRuntime::ThrowCorlibException("InvalidOperationException", "Queue empty.");
}
template class LimitedQueue<Ref<CrashLog>>;
template class LimitedQueue<int32_t>;

// [SECTION] Coroutines
Ref<Coroutine> Coroutine::New(CoroutineManager* manager, Ref<IEnumerator> enumerator)
{
    Ref<Coroutine> coroutine = ScriptRuntime::New<Coroutine>();
    coroutine->manager = manager;
    coroutine->enumerator = std::move(enumerator);
    coroutine->state = 0;
    return coroutine;
}

void Coroutine::Start()
{
    if (state != 0)
        return;
    state = 1;
    if (Ref<CoroutineManager> owner = manager.Lock())
        owner->onStarted(Ref<Coroutine>(this));
}

bool Coroutine::MoveNext()
{
    if (state != 1 || !enumerator)
        return false;
    const auto ended = [this] {
        state = 2;
        Ref<Coroutine> keep(this); // the manager's record may be the last reference
        if (Ref<CoroutineManager> owner = manager.Lock())
            owner->onEnded(this);
    };
    bool more;
    try
    {
        more = enumerator->MoveNext();
    }
    catch (...)
    {
        ended();
        throw;
    }
    if (!more)
        ended();
    return more;
}

ScriptingObject* Coroutine::Current() { return enumerator ? enumerator->Current() : nullptr; }
void Coroutine::Reset() { ScriptRuntime::ThrowCorlibException("NotSupportedException", "Specified method is not supported."); }

void CoroutineManager::onEnded(Coroutine* coroutine)
{
    for (auto it = m_Started.begin(); it != m_Started.end(); ++it)
        if (it->Get() == coroutine)
        {
            m_Started.erase(it);
            return;
        }
}

Ref<Coroutine> CoroutineManager::StartCoroutine(Ref<IEnumerator> enumerator)
{
    Ref<Coroutine> coroutine = Coroutine::New(this, std::move(enumerator));
    coroutine->Start();
    return coroutine;
}

Ref<KorvoCoroutineManager> KorvoCoroutineManager::New()
{
    Ref<KorvoCoroutineManager> manager = ScriptRuntime::New<KorvoCoroutineManager>();
    manager->host = GameObject::New(String(kHostObjectName));
    manager->host->set_hideFlags(HideFlags(15));
    manager->behaviour = manager->host->AddComponent<CrashLogCoroutineHost>();
    Object::DontDestroyOnLoad(Ref<Object>(manager->host.Get()));
    return manager;
}

Ref<Coroutine> KorvoCoroutineManager::StartCoroutine(Ref<IEnumerator> enumerator)
{
    Ref<Coroutine> coroutine = CoroutineManager::StartCoroutine(std::move(enumerator));
    // A destroyed host reads as null: the coroutine is recorded and never runs.
    if (behaviour)
        behaviour->StartCoroutine(Ref<IEnumerator>(coroutine.Get()));
    return coroutine;
}

// [SECTION] Web requests
String BaseWWW::ToString()
{
    std::string out;
    const String error = get_error();
    if (!error.IsEmpty())
        out += std::string(kErrorLabel) + error.ToUTF8() + "\n";
    out += std::string(kResponseHeadersHeading) + "\n";
    if (Ref<Headers> headers = get_responseHeaders())
        for (const auto& entry : *headers)
            out += std::string(kHeaderPrefix) + entry.key.ToUTF8() + kHeaderSeparator + entry.value.ToUTF8() + "\n";
    Ref<Bytes> bytes = get_bytes();
    if (bytes && bytes->GetLength() > 0)
    {
        // Decoded without trust: ill-formed bytes show as U+FFFD.
        const std::u16string text = ScriptRuntime::UTF8ToUTF16(reinterpret_cast<const char*>(bytes->begin()), bytes->GetLength());
        out += std::string(kTextLabel) + ScriptRuntime::UTF16ToUTF8(text.data(), text.size());
    }
    return String(out);
}

void KorvoWWW::Dispose()
{
    if (request)
        request->Dispose();
}
Ref<Bytes> KorvoWWW::get_bytes() { return request ? request->get_bytes() : nullptr; }
String KorvoWWW::get_error() { return request ? request->get_error() : String(); }
Ref<Headers> KorvoWWW::get_responseHeaders() { return request ? request->get_responseHeaders() : nullptr; }

Ref<BaseWWW> WWWFactory::newWWW(String url, Ref<Bytes> postData, Ref<Headers> headers)
{
    Ref<KorvoWWW> www = ScriptRuntime::New<KorvoWWW>();
    www->request = ReravUveruv::WWW::New(url, postData, headers);
    return Ref<BaseWWW>(www.Get());
}

Ref<RestParams> RestParams::New()
{
    Ref<RestParams> params = ScriptRuntime::New<RestParams>();
    params->url = String("");
    params->acceptType = String(kAcceptType);
    params->customHeaders = Headers::New();
    params->resultCallback = NoResultCallback();
    params->verb = RestVerb::Get;
    return params;
}

String RestParams::GetBodySafe() const { return body.IsNull() ? String(kNullBody) : body; }

String RestParams::ToString() const
{
    std::string out = std::string(kVerbLabel) + (verb == RestVerb::Post ? "Post" : "Get") + "\n";
    out += std::string(kUrlLabel) + url.ToUTF8() + "\n";
    out += std::string(kAcceptLabel) + acceptType.ToUTF8() + "\n";
    out += std::string(kBodyLabel) + GetBodySafe().ToUTF8() + "\n";
    if (customHeaders && customHeaders->Count() > 0)
    {
        out += std::string(kHeadersHeading) + "\n";
        for (const auto& entry : *customHeaders)
            out += std::string(kHeaderPrefix) + entry.key.ToUTF8() + kHeaderSeparator + entry.value.ToUTF8() + "\n";
    }
    return String(out);
}

Ref<Rest> Rest::New(Ref<ICoroutineManager> coroutineManager, Ref<IWWWFactory> wwwFactory)
{
    Ref<Rest> rest = ScriptRuntime::New<Rest>();
    rest->coroutineManager = std::move(coroutineManager);
    rest->wwwFactory = std::move(wwwFactory);
    rest->connectivityCallbacks = NoConnectivityCallback();
    return rest;
}

void Rest::InternetConnected(Delegate<void(bool)> callback)
{
    connectivityCallbacks += callback;
    coroutineManager->StartCoroutine(CheckConnection());
}

KORVO_COROUTINE IEnumeratorRef Rest::CheckConnection()
{
    const float start = Time::get_timeSinceLevelLoad();
    Ref<Ping> ping = Ping::New(String(kPingAddress));
    bool connected = false;
    while (true)
    {
        // The ping first: a late answer still counts.
        if (ping->get_isDone())
        {
            connected = true;
            break;
        }
        if (Time::get_timeSinceLevelLoad() - start > kPingTimeoutSeconds)
            break;
        co_yield ScriptRuntime::New<WaitForEndOfFrame>();
    }
    ping->DestroyPing();
    // Taken out before they run, so a check started by a callback collects its own.
    const Delegate<void(bool)> callbacks = connectivityCallbacks;
    connectivityCallbacks = NoConnectivityCallback();
    callbacks(connected);
}

void Rest::Execute(Ref<RestParams> params)
{
    Ref<Headers> headers = Headers::New();
    headers->set_Item(String(kAcceptHeader), params->acceptType);
    if (params->customHeaders)
        for (const auto& entry : *params->customHeaders)
            headers->set_Item(entry.key, entry.value);
    if (!params->body.IsNull())
        headers->set_Item(String(kContentTypeHeader), String(kContentType));
    Ref<Bytes> body;
    if (params->verb == RestVerb::Post && !params->body.IsNull())
    {
        const std::string utf8 = params->body.ToUTF8();
        body = ScriptRuntime::NewArray<uint8_t>(utf8.size());
        for (size_t i = 0; i < utf8.size(); ++i)
            (*body)[i] = uint8_t(utf8[i]);
    }
    const Delegate<void(Ref<BaseWWW>)> result = params->resultCallback;
    coroutineManager->StartCoroutine(Do(params->url, body, headers, Delegate<void(Ref<BaseWWW>)>::From(
                                                                         [result](Ref<BaseWWW> www) { result(www); })));
}

KORVO_COROUTINE IEnumeratorRef Rest::Do(String url, Ref<Bytes> body, Ref<Headers> headers,
                                        Delegate<void(Ref<BaseWWW>)> onDone)
{
    DisposeAtExit request{wwwFactory->newWWW(url, body, headers)};
    co_yield request.www->get_WWW();
    onDone(request.www);
}

// [SECTION] Configuration
Ref<ConfigService> ConfigService::New(Ref<ICoroutineManager> coroutineManager, Ref<IWWWFactory> wwwFactory)
{
    Ref<ConfigService> service = ScriptRuntime::New<ConfigService>();
    service->coroutineManager = std::move(coroutineManager);
    service->wwwFactory = std::move(wwwFactory);
    return service;
}

String ConfigService::ConfigAddress()
{
    return FormatWith(String(kConfigAddressTemplate), configBase.IsNull() ? String(kDefaultConfigBase) : configBase);
}

void ConfigService::UrlFor(String key, Delegate<void(String)> callback)
{
    if (!values.empty())
    {
        for (const auto& [name, value] : values)
        {
            if (name == key)
            {
                callback(value);
                return;
            }
        }
        LogErrorText(kMissingKey + key.ToUTF8());
        return;
    }
    pending.emplace_back(std::move(key), std::move(callback));
    coroutineManager->StartCoroutine(CheckForConfigResponse());
}

KORVO_COROUTINE IEnumeratorRef ConfigService::CheckForConfigResponse()
{
    DisposeAtExit request{wwwFactory->newWWW(ConfigAddress(), nullptr, nullptr)};
    co_yield request.www->get_WWW();
    const String error = request.www->get_error();
    if (!error.IsEmpty())
    {
        LogWarningText(error.ToUTF8());
        co_return;
    }
    Ref<Bytes> bytes = request.www->get_bytes();
    const std::u16string text = bytes ? ScriptRuntime::UTF8ToUTF16(reinterpret_cast<const char*>(bytes->begin()), bytes->GetLength())
                                      : std::u16string();
    // A later fetch may have answered first; its values stand.
    if (values.empty() && Store(String(std::u16string_view(text))))
        DispatchQueuedRequests();
}

bool ConfigService::Store(const String& text)
{
    JsonValue answer;
    try
    {
        answer = Json::Deserialize(text.Units());
    }
    catch (const JsonError& error)
    {
        LogWarningText(std::string(kConfigurationUnreadable) + error.what());
        return false;
    }
    if (answer.kind() != JsonValue::Kind::Map)
    {
        LogWarningText(kConfigurationNotObject);
        return false;
    }
    // An answer without settings would leave every request waiting on a fetch it starts itself.
    if (answer.Map().empty())
    {
        LogWarningText(kEmptyConfiguration);
        return false;
    }
    for (const JsonMap::Member& member : answer.Map())
    {
        const JsonValue& value = member.second;
        values.emplace_back(String(std::u16string_view(member.first)),
                            value.kind() == JsonValue::Kind::Text ? String(std::u16string_view(value.Text())) : String());
    }
    return true;
}

void ConfigService::DispatchQueuedRequests()
{
    // Swapped out first: a callback may ask for more while the list is walked.
    std::vector<ConfigRequest> requests;
    requests.swap(pending);
    for (ConfigRequest& request : requests)
        UrlFor(request.key, request.callback);
}

// [SECTION] The handler
Ref<CrashHandler> CrashHandler::New(Ref<ICoroutineManager> coroutineManager, Ref<IConfigService> configService,
                                    Ref<DeviceInfo> deviceInfo, Ref<Rest> rest, String projectCode,
                                    String buildRevision, String extraField)
{
    Ref<CrashHandler> handler = ScriptRuntime::New<CrashHandler>();
    handler->queue = std::make_unique<LimitedQueue<Ref<CrashLog>>>();
    handler->coroutineManager = std::move(coroutineManager);
    handler->configService = std::move(configService);
    handler->rest = std::move(rest);
    handler->deviceInfo = std::move(deviceInfo);
    handler->projectCode = std::move(projectCode);
    handler->extraField = std::move(extraField);
    handler->buildRevision = std::move(buildRevision);
    handler->postUrl = String("");
    handler->postedCount = 0;
    handler->maxBatchSize = 10;
    handler->secondsPerBatch = 5;
    handler->maxEvents = 100;
    handler->rest->InternetConnected(Delegate<void(bool)>::Bind<&CrashHandler::OnInternetConnectivity>(handler));
    handler->coroutineManager->StartCoroutine(handler->CheckQueue());
    return handler;
}

void CrashHandler::HandleLog(String message, String stackTrace, String logTypeName)
{
    if (logTypeName != String(kCapturedLogType))
        return;
    if (!get_LoggingAllowed())
        return;
    Ref<CrashLog> report = CrashLog::New(std::move(message), std::move(stackTrace), std::move(logTypeName));
    std::vector<Ref<CrashLog>>& bucket = seen[report->GetHashCode()];
    for (const Ref<CrashLog>& queued : bucket)
    {
        if (queued->Equals(Ref<ScriptingObject>(report.Get())))
        {
            queued->Increment();
            return;
        }
    }
    queue->Enqueue(report);
    bucket.push_back(report);
}

void CrashHandler::Forget(const Ref<CrashLog>& report)
{
    auto found = seen.find(report->GetHashCode());
    if (found == seen.end())
        return;
    std::vector<Ref<CrashLog>>& bucket = found->second;
    for (auto it = bucket.begin(); it != bucket.end(); ++it)
    {
        if (it->Get() == report.Get())
        {
            bucket.erase(it);
            break;
        }
    }
    if (bucket.empty())
        seen.erase(found);
}

void CrashHandler::TryPostLog()
{
    if (queue->Count() > 0)
        rest->InternetConnected(Delegate<void(bool)>::Bind<&CrashHandler::OnInternetConnectivity>(Ref<CrashHandler>(this)));
}

void CrashHandler::OnInternetConnectivity(bool connected)
{
    if (postUrl.IsEmpty())
    {
        configService->UrlFor(String(kPostUrlKey), Delegate<void(String)>::Bind<&CrashHandler::OnConfig>(Ref<CrashHandler>(this)));
        return;
    }
    if (!connected || queue->Count() == 0 || !get_LoggingAllowed())
        return;
    Ref<CrashLog> report = queue->Dequeue();
    PostLog(report);
    Forget(report);
}

void CrashHandler::OnConfig(String urlValue)
{
    postUrl = FormatWith(Concat(urlValue, kPostSuffix), projectCode);
    Ref<CrashHandler> self(this);
    configService->UrlFor(String(kMaxBatchSizeKey), Delegate<void(String)>::Bind<&CrashHandler::SetMaxBatchSize>(self));
    configService->UrlFor(String(kSecondsPerBatchKey), Delegate<void(String)>::Bind<&CrashHandler::SetSecondsPerBatch>(self));
    configService->UrlFor(String(kMaxEventsKey), Delegate<void(String)>::Bind<&CrashHandler::SetMaxEvents>(self));
}

void CrashHandler::SetMaxBatchSize(String text) { maxBatchSize = ParseInt64(text); }
void CrashHandler::SetSecondsPerBatch(String text) { secondsPerBatch = ParseInt64(text); }
void CrashHandler::SetMaxEvents(String text) { maxEvents = ParseInt64(text); }

void CrashHandler::PostLog(Ref<CrashLog> report)
{
    const String values[10] = {extraField,
                               report->message,
                               report->stackTrace,
                               report->logType,
                               deviceInfo->OperatingSystem,
                               deviceInfo->DeviceModel,
                               deviceInfo->DeviceType,
                               deviceInfo->GfxDeviceId,
                               buildRevision,
                               String(std::to_string(report->count))};
    JsonMap map;
    for (size_t i = 0; i < 10; ++i)
        map.Set(ScriptRuntime::UTF8ToUTF16(kMembers[i], strlen(kMembers[i])), TextValue(values[i]));
    Ref<RestParams> params = RestParams::New();
    params->url = FormatWith(postUrl, projectCode);
    params->body = String(std::u16string_view(Json::Serialize(JsonValue(std::move(map)))));
    params->verb = RestVerb::Post;
    rest->Execute(params);
    ++postedCount;
}

// Each check ends by starting the next one, a new coroutine rather than a call.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
KORVO_COROUTINE IEnumeratorRef CrashHandler::CheckQueue()
{
    co_yield WaitForSeconds::Create(float(secondsPerBatch));
    TryPostLog();
    coroutineManager->StartCoroutine(CheckQueue());
}
#pragma clang diagnostic pop

// [SECTION] The front
void CrashReporting::Init(String projectCode, String buildRevision, String extraField)
{
    if (s_Handler)
    {
        LogErrorText(kAlreadyStarted);
        return;
    }
    Ref<KorvoCoroutineManager> coroutines = KorvoCoroutineManager::New();
    Ref<ICoroutineManager> manager(coroutines.Get());
    Ref<IWWWFactory> factory(ScriptRuntime::New<WWWFactory>().Get());
    Ref<IConfigService> config(ConfigService::New(manager, factory).Get());
    Ref<Rest> rest = Rest::New(manager, factory);
    s_Handler = CrashHandler::New(manager, config, CreateDeviceInfo(), rest, std::move(projectCode),
                                  std::move(buildRevision), std::move(extraField));
    Application::RegisterLogCallback(LogCallback::From(&CrashReporting::Log));
}

void CrashReporting::Log(String message, String stackTrace, LogType type)
{
    if (s_Handler)
        s_Handler->HandleLog(std::move(message), std::move(stackTrace), LogTypeName(type));
}

Ref<DeviceInfo> CrashReporting::CreateDeviceInfo()
{
    static const char* const kDeviceTypes[] = {"Unknown", "Handheld", "Console", "Desktop"};
    Ref<DeviceInfo> info = ScriptRuntime::New<DeviceInfo>();
    const int32_t type = SystemInfo::get_deviceType();
    info->DeviceType = String(type >= 0 && type < 4 ? kDeviceTypes[type] : std::to_string(type).c_str());
    info->OperatingSystem = SystemInfo::get_operatingSystem();
    info->DeviceModel = SystemInfo::get_deviceModel();
    info->GfxDeviceId = String(std::to_string(SystemInfo::get_graphicsDeviceID()));
    return info;
}

void CrashReporting::ResetForTests()
{
    if (!s_Handler)
        return;
    Application::RegisterLogCallback(nullptr);
    Ref<CrashHandler> handler = s_Handler;
    s_Handler = nullptr;
    if (auto* coroutines = dynamic_cast<KorvoCoroutineManager*>(handler->coroutineManager.Get()))
    {
        if (coroutines->host)
            Object::DestroyImmediate(Ref<Object>(coroutines->host.Get()));
        coroutines->ForgetStarted();
    }
    // The client's parts refer to each other (callbacks bound to the handler, coroutine frames that
    // hold their owners): cut those references so that all of it is freed.
    handler->rest->connectivityCallbacks = nullptr;
    if (auto* config = dynamic_cast<ConfigService*>(handler->configService.Get()))
        config->pending.clear();
    handler->seen.clear();
    handler->coroutineManager = nullptr;
    handler->configService = nullptr;
    handler->rest = nullptr;
}

String LogTypeName(LogType type)
{
    switch (type)
    {
        case LogType::Error: return String("Error");
        case LogType::Assert: return String("Assert");
        case LogType::Warning: return String("Warning");
        case LogType::Log: return String("Log");
        case LogType::Exception: return String("Exception");
    }
    return String(std::to_string(int32_t(type)));
}

int64_t ParseInt64(const String& text)
{
    if (text.IsNull())
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.");
    std::u16string_view units = text.Units();
    while (!units.empty() && IsJsonWhiteSpace(units.front()))
        units.remove_prefix(1);
    while (!units.empty() && IsJsonWhiteSpace(units.back()))
        units.remove_suffix(1);
    int64_t value = 0;
    if (!TryParseInt64(units, value))
        ScriptRuntime::ThrowCorlibException("FormatException", "Input string was not in a correct format.");
    return value;
}

void RegisterCrashLogClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kNameSpace;
    image.Class<CrashLog>(ns, "CrashLog")
        .Field("message", &CrashLog::message)
        .Field("stackTrace", &CrashLog::stackTrace)
        .Field("logType", &CrashLog::logType)
        .Field("count", &CrashLog::count);
    image.Class<Coroutine>(ns, "Coroutine").Implements<IEnumerator>();
    image.Class<ICoroutineManager>(ns, "ICoroutineManager");
    image.Class<CoroutineManager>(ns, "CoroutineManager");
    image.Class<CrashLogCoroutineHost>(ns, "CrashLogCoroutineHost");
    image.Class<KorvoCoroutineManager>(ns, "KorvoCoroutineManager");
    image.Class<BaseWWW>(ns, "BaseWWW");
    image.Class<KorvoWWW>(ns, "KorvoWWW");
    image.Class<IWWWFactory>(ns, "IWWWFactory");
    image.Class<WWWFactory>(ns, "WWWFactory");
    image.Class<RestParams>(ns, "RestParams");
    image.Class<Rest>(ns, "Rest");
    image.Class<IConfigService>(ns, "IConfigService");
    image.Class<ConfigService>(ns, "ConfigService");
    image.Class<DeviceInfo>(ns, "DeviceInfo");
    image.Class<CrashHandler>(ns, "CrashHandler")
        .Method<&CrashHandler::OnInternetConnectivity>("OnInternetConnectivity", kMethodPublic | kMethodVirtual)
        .Method<&CrashHandler::OnConfig>("OnConfig")
        .Method<&CrashHandler::SetMaxBatchSize>("SetMaxBatchSize")
        .Method<&CrashHandler::SetSecondsPerBatch>("SetSecondsPerBatch")
        .Method<&CrashHandler::SetMaxEvents>("SetMaxEvents");
    image.Class<CrashReporting>(ns, "CrashReporting").TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSealed);
}

void RegisterCrashLogLibraryClasses()
{
    if (!ScriptRuntime::FindImage(kImageName))
        ScriptRuntime::RegisterImage(kImageName, &RegisterCrashLogClasses);
}
}
