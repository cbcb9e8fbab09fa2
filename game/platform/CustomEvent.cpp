#include "game/platform/CustomEvent.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/BatchManager.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <limits>

namespace Game
{
using ReravUveruv::WWW;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Text = Protocol::Analytics;

std::string AnalyticsAddress::Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string out;
    out.reserve(pattern.size() + 64);
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close != std::string_view::npos && close > i + 1)
        {
            size_t index = 0;
            bool digits = true;
            for (size_t d = i + 1; d < close; ++d)
                digits = digits && pattern[d] >= '0' && pattern[d] <= '9' && (index = index * 10 + size_t(pattern[d] - '0'), true);
            if (digits && index < arguments.size())
            {
                out += *(arguments.begin() + index);
                i = close;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

namespace
{
std::string TextOrEmpty(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

struct AnalyticsServerSettings
{
    std::string server;
    int64_t realmId = 0;
    std::string realmName = Text::kDefaultRealmText;
    int64_t playerId = 0;
};
AnalyticsServerSettings& AnalyticsSettings()
{
    static AnalyticsServerSettings s_Settings;
    return s_Settings;
}

struct PendingBatchState
{
    bool loaded = false;
    std::vector<Json::Value> batch;
    bool active = false;
    bool sendScheduled = false;
    float delaySeconds = 0.0f;
};
PendingBatchState& PendingBatch()
{
    static PendingBatchState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_CustomEventReset = (ScriptRuntime::RegisterResetHook("CustomEvent.state",
                                                                         [] {
                                                                             AnalyticsSettings() = AnalyticsServerSettings();
                                                                             PendingBatch() = PendingBatchState();
                                                                         }),
                                       true);


// The batch's JSON text in printable ASCII: the writer escapes everything outside ASCII, and the
// one unprintable ASCII code it keeps (DEL, only ever inside a string) is escaped here.
std::string BatchJson(const std::vector<Json::Value>& batch)
{
    const Json::Value list = Json::Value::NewList();
    list.AsList()->assign(batch.begin(), batch.end());
    const std::string text = Json::Write(list, Json::WriteOptions{true});
    if (text.find('\x7f') == std::string::npos)
        return text;
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (const char c : text)
        if (c == '\x7f')
            escaped += "\\u007f";
        else
            escaped += c;
    return escaped;
}

std::string QueryValueText(const Json::Value& value)
{
    if (value.IsText())
        return std::string(value.AsText());
    if (value.IsNumber())
        return std::to_string(value.NumberAsInt64());
    return Json::Write(value);
}

Ref<ReravUveruv::Bytes> AsciiBytes(const std::string& text)
{
    Ref<ReravUveruv::Bytes> bytes = ScriptRuntime::NewArray<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[i] = uint8_t(text[i]);
    return bytes;
}

// One POST of the one-field form; ends when the request is done.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PostOneFieldForm(std::string address)
{
    const Ref<ReravUveruv::WWWForm> form = ReravUveruv::WWWForm::New();
    form->AddField(String(Text::kFormField), String(Text::kFormValue));
    co_yield WWW::New(String(address), form);
}

// Keeps a started request until it is done, so one no caller waits for still goes out.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef HoldUntilDone(Ref<WWW> request) { co_yield request; }

void StartOnPlatformHost(ScriptRuntime::IEnumeratorRef routine) { PlatformService::GetResponseHandler()->StartCoroutine(std::move(routine)); }
}

// [SECTION] CustomEvent
CustomEvent::CustomEvent(String name) : m_Dictionary(Json::Value::NewDict()) { Set(Text::kNameKey, Json::Value::FromText(TextOrEmpty(name))); }
CustomEvent::CustomEvent(const ScriptingObject*, String name) : CustomEvent(std::move(name)) {}

CustomEvent& CustomEvent::Set(std::string_view key, const Json::Value& value)
{
    m_Dictionary.AsDict()->Add(key, value);
    return *this;
}
CustomEvent& CustomEvent::Category(String category) { return Set(Text::kCategoryKey, Json::Value::FromText(TextOrEmpty(category))); }
CustomEvent& CustomEvent::Subcategory(String subcategory) { return Set(Text::kSubcategoryKey, Json::Value::FromText(TextOrEmpty(subcategory))); }
CustomEvent& CustomEvent::Gameplace(String gameplace) { return Set(Text::kGameplaceKey, Json::Value::FromText(TextOrEmpty(gameplace))); }
CustomEvent& CustomEvent::Value(String value) { return Set(Text::kValueKey, Json::Value::FromText(TextOrEmpty(value))); }
CustomEvent& CustomEvent::Value(int32_t value)
{
    Set(Text::kValueKey, Json::Value::FromText(std::to_string(value)));
    return Set(Text::kNumberKey, Json::Value::Int32(value));
}

void CustomEvent::Send() { CustomEventBatchManager::AddCustomEventToBatch(m_Dictionary); }

void CustomEvent::SendImmediate()
{
    const AnalyticsServerSettings& settings = AnalyticsSettings();
    std::string query;
    const Json::ArrayDict& dictionary = *m_Dictionary.AsDict();
    for (int32_t i = 0; i < dictionary.get_Count(); ++i)
    {
        const std::string key = WWW::EscapeURL(String(std::string(dictionary.KeyAt(i)))).ToUTF8();
        const std::string value = WWW::EscapeURL(String(QueryValueText(dictionary.ValueAt(i)))).ToUTF8();
        query += AnalyticsAddress::Fill(Text::kQueryPairPattern, {i == 0 ? Text::kQueryOpener : Text::kQueryPairSeparator, key, value});
    }
    m_Address = AnalyticsAddress::Fill(Text::kSingleAddressPattern,
                                       {settings.server, Text::kSinglePathWord, std::to_string(settings.realmId), Text::kPathSeparator,
                                        settings.realmName, Text::kPathSeparator, std::to_string(settings.playerId), query});
    StartOnPlatformHost(PostOneFieldForm(m_Address));
}

void CustomEvent::SetServer(String address, int64_t realmId, String realmName, int64_t playerId)
{
    CustomEventBatchManager::SendBatchNow();
    AnalyticsServerSettings& settings = AnalyticsSettings();
    settings.server = TextOrEmpty(address);
    settings.realmId = realmId;
    settings.realmName = TextOrEmpty(realmName);
    settings.playerId = playerId;
    CustomEventBatchManager::Activate();
}
const std::string& CustomEvent::ServerAddress() { return AnalyticsSettings().server; }
int64_t CustomEvent::RealmId() { return AnalyticsSettings().realmId; }
const std::string& CustomEvent::RealmName() { return AnalyticsSettings().realmName; }
int64_t CustomEvent::PlayerId() { return AnalyticsSettings().playerId; }

// [SECTION] CustomEventBatchManager
int32_t CustomEventBatchManager::get_batchDelay()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->analyticsBatchDelay : 0;
}
int32_t CustomEventBatchManager::get_batchLimit()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->analyticsBatchLimit : 0;
}

void CustomEventBatchManager::AddCustomEventToBatch(const Json::Value& dictionary)
{
    if (!dictionary.IsDict())
        return;
    dictionary.AsDict()->Add(Text::kTimestampKey, Json::Value::Int64(BatchClock::UtcMilliseconds()));
    EnsureBatchData();
    PendingBatchState& state = PendingBatch();
    state.batch.push_back(dictionary);
    if (state.active)
    {
        AttemptBatchSendSchedule();
        if (int64_t(state.batch.size()) >= int64_t(get_batchLimit()))
            SendBatchNow();
        else
            SaveBatchToDisk();
    }
    else
        SaveBatchToDisk();
}

Ref<WWW> CustomEventBatchManager::SendBatchNow()
{
    PendingBatchState& state = PendingBatch();
    if (!state.active)
        return nullptr;
    EnsureBatchData();
    const std::string body = BatchJson(state.batch);
    const Ref<ReravUveruv::Headers> headers = ReravUveruv::Headers::New();
    headers->set_Item(String(Text::kContentTypeHeader), String(Text::kJsonContentType));
    const AnalyticsServerSettings& settings = AnalyticsSettings();
    const std::string address =
        AnalyticsAddress::Fill(Text::kBatchAddressPattern, {settings.server, Text::kBatchPathWord, std::to_string(settings.realmId),
                                                            Text::kPathSeparator, settings.realmName, Text::kPathSeparator,
                                                            std::to_string(settings.playerId)});
    state.batch.clear();
    SaveBatchToDisk();
    const Ref<WWW> request = WWW::New(String(address), AsciiBytes(body), headers);
    StartOnPlatformHost(HoldUntilDone(request));
    return request;
}

void CustomEventBatchManager::Activate()
{
    EnsureBatchData();
    PendingBatch().delaySeconds = float(get_batchDelay());
    PendingBatch().active = true;
    AttemptBatchSendSchedule();
}

void CustomEventBatchManager::EnsureBatchData()
{
    PendingBatchState& state = PendingBatch();
    if (state.loaded)
        return;
    state.batch = LoadBatchFromDisk();
    state.loaded = true;
}

std::vector<Json::Value> CustomEventBatchManager::LoadBatchFromDisk()
{
    const String stored = ReravUveruv::PlayerPrefs::GetString(String(Text::kBatchStorageKey), String("[]"));
    const Json::Value root = Json::Read(stored.IsNull() ? std::string_view("[]") : std::string_view(stored.ToUTF8()));
    std::vector<Json::Value> events;
    if (const Json::List* list = root.AsList())
        for (const Json::Value& element : *list)
            if (element.IsDict())
                events.push_back(element);
    return events;
}

void CustomEventBatchManager::SaveBatchToDisk()
{
    ReravUveruv::PlayerPrefs::SetString(String(Text::kBatchStorageKey), String(BatchJson(PendingBatch().batch)));
    ReravUveruv::PlayerPrefs::Save();
}

bool CustomEventBatchManager::AttemptBatchSendSchedule()
{
    PendingBatchState& state = PendingBatch();
    if (state.sendScheduled || state.batch.empty())
        return false;
    StartOnPlatformHost(DelayedBatchSend());
    return true;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CustomEventBatchManager::DelayedBatchSend()
{
    PendingBatch().sendScheduled = true;
    co_yield ReravUveruv::WaitForSeconds::Create(PendingBatch().delaySeconds);
    const Ref<WWW> request = SendBatchNow();
    // The yielded reference is made before the co_yield: GCC 12 constructs (and destroys) both
    // arms of a conditional in a co_yield's expression.
    const Ref<ScriptingObject> awaited = request ? Ref<ScriptingObject>(request.Get()) : Ref<ScriptingObject>();
    co_yield awaited;
    PendingBatch().sendScheduled = false;
    if (!PendingBatch().batch.empty())
        StartOnPlatformHost(DelayedBatchSend());
}

bool CustomEventBatchManager::IsActive() { return PendingBatch().active; }
bool CustomEventBatchManager::IsSendScheduled() { return PendingBatch().sendScheduled; }
const std::vector<Json::Value>& CustomEventBatchManager::Batch()
{
    EnsureBatchData();
    return PendingBatch().batch;
}
std::string CustomEventBatchManager::BatchText() { return BatchJson(Batch()); }
void CustomEventBatchManager::ResetProcessState()
{
    AnalyticsSettings() = AnalyticsServerSettings();
    PendingBatch() = PendingBatchState();
}

// [SECTION] The tutorial events
TutorialAnalyticsEvent::TutorialAnalyticsEvent(Ref<ReravUveruv::ViroZizuvadez> host, std::string_view suffix, String server,
                                               int64_t realmId, String realmName, int64_t playerId)
    : m_Host(host.Get())
{
    m_Address = TextOrEmpty(server) + Text::kTutorialPathWord + std::to_string(realmId) + Text::kPathSeparator + TextOrEmpty(realmName) +
                Text::kPathSeparator + std::to_string(playerId) + std::string(suffix);
}

void TutorialAnalyticsEvent::Send()
{
    const Ref<ReravUveruv::ViroZizuvadez> host = m_Host.Lock();
    if (host && ReravUveruv::Object::IsNativeObjectAlive(host.Get()))
        host->StartCoroutine(PostOneFieldForm(m_Address));
}

RestoreTutorial::RestoreTutorial(Ref<ReravUveruv::ViroZizuvadez> host, String server, int64_t realmId, String realmName, int64_t playerId)
    : TutorialAnalyticsEvent(std::move(host), Text::kRestoreTutorialSuffix, std::move(server), realmId, std::move(realmName), playerId)
{
}
SkipTutorial::SkipTutorial(Ref<ReravUveruv::ViroZizuvadez> host, String server, int64_t realmId, String realmName, int64_t playerId)
    : TutorialAnalyticsEvent(std::move(host), Text::kSkipTutorialSuffix, std::move(server), realmId, std::move(realmName), playerId)
{
}
}
