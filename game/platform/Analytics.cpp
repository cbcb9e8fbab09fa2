#include "game/platform/Analytics.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/CustomEvent.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Text = Protocol::Analytics;

namespace
{
Ref<AnalyticsTracker>& RememberedTracker()
{
    static Ref<AnalyticsTracker> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_TrackerReset = (ScriptRuntime::RegisterResetHook("AnalyticsTracker.instance", [] { RememberedTracker() = nullptr; }), true);

Json::Value JsonText(const std::string& text) { return Json::Value::FromText(text); }

// The service's one header set, shared by every post.
Ref<ReravUveruv::Headers>& ServiceHeaders()
{
    static Ref<ReravUveruv::Headers> s_Headers;
    return s_Headers;
}
[[maybe_unused]] const bool s_ServiceHeadersReset = (ScriptRuntime::RegisterResetHook("AnalyticsService.headers", [] { ServiceHeaders() = nullptr; }), true);
Ref<ReravUveruv::Headers> JsonPostHeaders()
{
    Ref<ReravUveruv::Headers>& headers = ServiceHeaders();
    if (!headers)
    {
        headers = ReravUveruv::Headers::New();
        headers->set_Item(String(Text::kContentTypeHeader), String(Text::kJsonContentType));
    }
    return headers;
}
}

// [SECTION] Requests
Ref<AnalyticsEventRequest> AnalyticsEventRequest::New(int64_t gamerTag, String payload)
{
    Ref<AnalyticsEventRequest> request = ScriptRuntime::New<AnalyticsEventRequest>();
    request->gamerTag = gamerTag;
    request->payload = std::move(payload);
    return request;
}

void AnalyticsEventRequest::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Batch::kGamerTagMember, gamerTag);
    stream.Serialize(Protocol::Batch::kPayloadMember, payload);
}

// [SECTION] Events
namespace AnalyticsEvents
{
CustomEvent::CustomEvent(std::string eventName, std::optional<int64_t> eventValue, std::optional<std::string> eventCategory,
                         std::optional<std::string> eventSubcategory)
    : name(std::move(eventName)), category(std::move(eventCategory)), subcategory(std::move(eventSubcategory)), value(eventValue)
{
}

std::string CustomEvent::get_OpCode() const { return Text::kCustomEventOpCode; }

Json::Value CustomEvent::CustomPayload() const { return Json::Value(); }

Json::Value CustomEvent::Payload() const
{
    const Json::Value payload = Json::Value::NewDict();
    Json::ArrayDict& dict = *payload.AsDict();
    dict.Add(Text::kOperationKey, JsonText(get_OpCode()));
    dict.Add(Text::kNameKey, JsonText(name));
    if (category)
        dict.Add(Text::kCategoryKey, JsonText(*category));
    if (subcategory)
        dict.Add(Text::kSubcategoryKey, JsonText(*subcategory));
    if (value)
        dict.Add(Text::kNumberKey, Json::Value::Int64(*value));
    if (timestamp)
        dict.Add(Text::kTimestampKey, Json::Value::Int64(*timestamp));
    const Json::Value custom = CustomPayload();
    if (custom.IsDict() && custom.AsDict()->get_Count() > 0)
        dict.Add(Text::kValueKey, JsonText(Json::Write(custom)));
    return payload;
}
}

TutorialCommandEvent::TutorialCommandEvent(std::string commandName, std::string tutorialName, std::string tutorialStateName,
                                           int32_t tutorialStateOrder)
    : CustomEvent(Text::kTutorialCommandEventName), CommandName(std::move(commandName)), TutorialName(std::move(tutorialName)),
      TutorialStateName(std::move(tutorialStateName)), TutorialStateOrder(tutorialStateOrder)
{
}

Json::Value TutorialCommandEvent::CustomPayload() const
{
    const Json::Value custom = Json::Value::NewDict();
    custom.AsDict()->Add(Text::kCommandNameKey, JsonText(CommandName));
    custom.AsDict()->Add(Text::kTutorialNameKey, JsonText(TutorialName));
    custom.AsDict()->Add(Text::kTutorialStateNameKey, JsonText(TutorialStateName));
    custom.AsDict()->Add(Text::kTutorialStateOrderKey, Json::Value::Int32(TutorialStateOrder));
    return custom;
}

SampleCustomEvent::SampleCustomEvent(std::string first, std::string second, int64_t number)
    : CustomEvent(Text::kSampleEventName, number, std::string(Text::kSampleEventCategory), std::string(Text::kSampleEventSubcategory)),
      m_First(std::move(first)), m_Second(std::move(second))
{
}

Json::Value SampleCustomEvent::CustomPayload() const
{
    const Json::Value custom = Json::Value::NewDict();
    custom.AsDict()->Add(Text::kSampleFirstKey, JsonText(m_First));
    custom.AsDict()->Add(Text::kSampleSecondKey, JsonText(m_Second));
    custom.AsDict()->Add(Text::kSampleFixedKey, JsonText(Text::kSampleFixedText));
    return custom;
}

KorvoCacheCleanEvent::KorvoCacheCleanEvent() : CustomEvent(Text::kCacheCleanEventName) {}
KorvoCacheCleanEvent::KorvoCacheCleanEvent(std::string failure)
    : CustomEvent(Text::kCacheCleanEventName), success(false), error(std::move(failure))
{
}

Json::Value KorvoCacheCleanEvent::CustomPayload() const
{
    const Json::Value custom = Json::Value::NewDict();
    if (success)
        custom.AsDict()->Add(Text::kSuccessKey, Json::Value::Bool(true));
    else
        custom.AsDict()->Add(Text::kErrorKey, JsonText(error));
    return custom;
}

TutorialEvent::TutorialEvent(std::string tutorial, std::string tutorialId, bool completed, std::string stateName, int32_t stateOrder)
    : m_Tutorial(std::move(tutorial)), m_TutorialId(std::move(tutorialId)), m_Completed(completed), m_StateName(std::move(stateName)),
      m_StateOrder(stateOrder)
{
}

std::string TutorialEvent::get_OpCode() const { return Text::kTutorialOpCode; }

Json::Value TutorialEvent::Payload() const
{
    const Json::Value payload = Json::Value::NewDict();
    Json::ArrayDict& dict = *payload.AsDict();
    dict.Add(Text::kOperationKey, JsonText(get_OpCode()));
    dict.Add(Text::kTutorialNameKey, JsonText(m_Tutorial));
    dict.Add(Text::kTutorialSecondNameKey, JsonText(m_TutorialId));
    dict.Add(Text::kTutorialCompletedKey, Json::Value::Bool(m_Completed));
    dict.Add(Text::kTutorialStateNameKey, JsonText(m_StateName));
    dict.Add(Text::kTutorialStateOrderKey, Json::Value::Int32(m_StateOrder));
    return payload;
}

// [SECTION] AnalyticsService
namespace
{
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PostTypedBatch(std::string address, std::string body)
{
    Ref<ReravUveruv::Bytes> bytes = ScriptRuntime::NewArray<uint8_t>(body.size());
    std::copy(body.begin(), body.end(), reinterpret_cast<char*>(&(*bytes)[0]));
    co_yield ReravUveruv::WWW::New(String(address), bytes, JsonPostHeaders());
}
}

AnalyticsService::AnalyticsService(std::string server, int64_t realmId, std::string realmName)
    : m_BaseAddress(AnalyticsAddress::Fill(Text::kServiceAddressPattern, {server, Text::kServicePathWord, std::to_string(realmId), realmName}))
{
}

ScriptRuntime::IEnumeratorRef AnalyticsService::AnalyticsEventBatchRequest(int64_t gamerTag, std::vector<std::string> payloads)
{
    std::string body = Text::kJsonArrayOpen;
    for (size_t i = 0; i < payloads.size(); ++i)
    {
        if (i > 0)
            body += Text::kJsonValueSeparator;
        body += payloads[i];
    }
    body += Text::kJsonArrayClose;
    return PostTypedBatch(m_BaseAddress + std::to_string(gamerTag), std::move(body));
}

void AnalyticsService::SendAnalyticsEvent(const AnalyticsEventRequest& request)
{
    PlatformService::GetResponseHandler()->StartCoroutine(
        AnalyticsEventBatchRequest(request.gamerTag, {request.payload.IsNull() ? std::string() : request.payload.ToUTF8()}));
}

void AnalyticsService::SendAnalyticsEventBatch(const BatchItems<AnalyticsEventRequest>& requests)
{
    std::vector<std::pair<int64_t, std::vector<std::string>>> groups;
    for (int32_t i = 0; requests && i < requests->Count(); ++i)
    {
        const Ref<AnalyticsEventRequest>& request = (*requests)[i];
        if (!request)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& each) { return each.first == request->gamerTag; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {request->gamerTag, {}});
        group->second.push_back(request->payload.IsNull() ? std::string() : request->payload.ToUTF8());
    }
    for (auto& group : groups)
        PlatformService::GetResponseHandler()->StartCoroutine(AnalyticsEventBatchRequest(group.first, std::move(group.second)));
}

// [SECTION] AnalyticsTracker
Ref<AnalyticsTracker> AnalyticsTracker::get_Instance()
{
    Ref<AnalyticsTracker>& instance = RememberedTracker();
    if (!instance)
    {
        const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(Text::kTrackerObject));
        const Ref<AnalyticsTracker> added = object->AddComponent<AnalyticsTracker>();
        instance = added;
        ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(object.Get()));
    }
    return instance;
}

bool AnalyticsTracker::get_Exists() { return bool(RememberedTracker()); }

void AnalyticsTracker::Awake()
{
    Ref<AnalyticsTracker>& instance = RememberedTracker();
    if (instance && instance.Get() != this)
    {
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
        return;
    }
    instance = Ref<AnalyticsTracker>(this);
    BatchManager();
}

void AnalyticsTracker::OnDestroy()
{
    if (RememberedTracker().Get() == this)
        RememberedTracker() = nullptr;
    if (m_Batch)
        m_Batch->Stop();
}

PersistentBatchManager<AnalyticsEventRequest>& AnalyticsTracker::BatchManager()
{
    if (!m_Batch)
        m_Batch = std::make_shared<PersistentBatchManager<AnalyticsEventRequest>>(Text::kTypedBatchStorageKey, kCapacity, kTimeoutSeconds,
                                                                                  kHeartbeatSeconds);
    return *m_Batch;
}

void AnalyticsTracker::Initialize(String server, int64_t realmId, String realmName, int32_t timeoutSeconds, int32_t capacity)
{
    if (m_Initialized)
        return;
    m_Service = std::make_unique<AnalyticsService>(server.IsNull() ? std::string() : server.ToUTF8(), realmId,
                                                   realmName.IsNull() ? std::string() : realmName.ToUTF8());
    PersistentBatchManager<AnalyticsEventRequest>& batch = BatchManager();
    batch.SetCapacity(capacity);
    batch.SetTimeoutSeconds(double(timeoutSeconds));
    const ScriptRuntime::WeakRef<AnalyticsTracker> self(this);
    batch.AddBatchExpiredListener([self](const BatchItems<AnalyticsEventRequest>& requests) {
        if (const Ref<AnalyticsTracker> tracker = self.Lock())
            tracker->OnBatchExpired(requests);
    });
    batch.Flush();
    batch.Start();
    m_Initialized = true;
}

void AnalyticsTracker::TrackEvent(int64_t gamerTag, const IAnalyticsEvent& event, bool immediate)
{
    const Ref<AnalyticsEventRequest> request = AnalyticsEventRequest::New(gamerTag, String(Json::Write(event.Payload())));
    if (immediate)
    {
        if (m_Initialized && m_Service)
        {
            m_Service->SendAnalyticsEvent(*request);
            return;
        }
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Text::kImmediateBeforeInitializeWarning).Get()));
    }
    BatchManager().Add(request);
}

void AnalyticsTracker::OnBatchExpired(const BatchItems<AnalyticsEventRequest>& requests)
{
    if (m_Service)
        m_Service->SendAnalyticsEventBatch(requests);
}

void RegisterAnalyticsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AnalyticsEventRequest>("", "AnalyticsEventRequest");
    image.Class<AnalyticsTracker>("", "AnalyticsTracker").Messages();
}
}
