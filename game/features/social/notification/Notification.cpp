#include "game/features/social/notification/Notification.h"

#include "game/core/config/Config.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/Yielders.h"

#include "Platform/Messaging/LoopbackTransport.h"
#include "Platform/Messaging/MessagingProtocol.h"
#include "Platform/Messaging/SocketBroker.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/WWW.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <random>

namespace Game
{
namespace Keys = Protocol::Notification;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogClientError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
void LogClientInfo(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text).Get())); }
std::string ClientUtf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// A text member of the object; absent, null or of another kind reads as none.
std::optional<std::string> TextMember(const Json::Value& object, const char* key)
{
    const Json::ArrayDict* dict = object.AsDict();
    const Json::Value* value = dict ? dict->Find(key) : nullptr;
    if (!value || !value->IsText())
        return std::nullopt;
    return std::string(value->AsText());
}

std::string NewGuid()
{
    std::random_device device;
    std::mt19937_64 random((uint64_t(device()) << 32) ^ device());
    uint8_t bytes[16];
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    std::string text;
    char pair[3];
    for (int i = 0; i < 16; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The shortest text of the number ("30" for 30).
std::string ShortestNumber(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The format with each {i} replaced by the i-th value, in one pass (values are not read as format).
template <size_t N>
std::string FormatValues(std::string_view format, const std::string (&values)[N])
{
    std::string text;
    for (size_t at = 0; at < format.size();)
    {
        const size_t close = format[at] == '{' ? format.find('}', at) : std::string_view::npos;
        size_t index = N;
        if (close != std::string_view::npos &&
            std::from_chars(format.data() + at + 1, format.data() + close, index).ptr != format.data() + close)
            index = N;
        if (index < N)
        {
            text += values[index];
            at = close + 1;
        }
        else
            text += format[at++];
    }
    return text;
}

std::string FormatErrorLine(const Messaging::ErrorRecord& error)
{
    const std::string values[4] = {std::to_string(error.statusCode), error.description, error.channel, error.errorTimeGmt};
    return FormatValues(Keys::kErrorLineFormat, values);
}
}

Notification::~Notification() = default;

// [SECTION] Listeners

void Notification::AddChatCountChangedListener(const ChatCountChanged& listener)
{
    if (const Ref<Notification> self = get_instance())
        self->_chatCountChangedListeners.Add(listener);
}

void Notification::RemoveChatCountChangedListener(const ChatCountChanged& listener)
{
    if (const Ref<Notification> self = get_instance())
        self->_chatCountChangedListeners.Remove(listener);
}

void Notification::RemoveAllChatCountChangedListeners()
{
    if (const Ref<Notification> self = get_instance())
        self->_chatCountChangedListeners.RemoveAll();
}

size_t Notification::ChatCountListenerCount() { return get_exists() ? get_instance()->_chatCountChangedListeners.list.size() : 0; }

void Notification::RaiseReady() { _notificationReadyListeners.Fire(Sender(this)); }

// [SECTION] One-second tick

void Notification::add_EverySecond(const ScriptRuntime::Delegate<void()>& action)
{
    const Ref<Notification> self = get_instance();
    if (!self)
        return;
    if (!self->_everySecond && !self->_everySecondRoutine)
        self->_everySecondRoutine = self->StartCoroutine(self->FireEverySecond());
    self->_everySecond += action;
}

void Notification::remove_EverySecond(const ScriptRuntime::Delegate<void()>& action)
{
    if (!get_exists())
        return;
    const Ref<Notification> self = get_instance();
    self->_everySecond -= action;
    if (!self->_everySecond && self->_everySecondRoutine)
    {
        self->StopCoroutine(self->_everySecondRoutine);
        self->_everySecondRoutine = nullptr;
    }
}

size_t Notification::EverySecondCount() { return get_exists() ? get_instance()->_everySecond.Count() : 0; }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Notification::FireEverySecond()
{
    for (;;)
    {
        co_yield Yielders::Seconds(1.0f);
        if (_everySecond)
        {
            const ScriptRuntime::Delegate<void()> listeners = _everySecond;
            listeners();
        }
    }
}

// [SECTION] Device id and push registration

String Notification::get_deviceId()
{
    const String key(Keys::kDeviceIdPref);
    if (!ReravUveruv::PlayerPrefs::HasKey(key))
    {
        ReravUveruv::PlayerPrefs::SetString(key, String(NewGuid()));
        ReravUveruv::PlayerPrefs::Save();
    }
    return ReravUveruv::PlayerPrefs::GetString(key);
}

void Notification::RegisterForNotification()
{
    using Types = ReravUveruv::iOS::NotificationType;
    ReravUveruv::iOS::NotificationServices::RegisterForNotifications(
        static_cast<Types>(static_cast<int>(Types::Badge) | static_cast<int>(Types::Sound) | static_cast<int>(Types::Alert)));
    StartCoroutine(WaitForDeviceToken());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Notification::WaitForDeviceToken()
{
    while (!_deviceTokenSent)
    {
        const Ref<ScriptRuntime::Array<uint8_t>> token = ReravUveruv::iOS::NotificationServices::get_deviceToken();
        if (!token)
        {
            co_yield Yielders::Seconds(kTokenPollSeconds);
            continue;
        }
        _deviceTokenSent = true;
        std::string text;
        char pair[3];
        for (int32_t i = 0; i < static_cast<int32_t>(token->GetLength()); ++i)
        {
            std::snprintf(pair, sizeof pair, "%02X", (*token)[i]);
            text += pair;
        }
        const auto fields = ScriptRuntime::NewArray<String>(4);
        (*fields)[0] = String(Keys::kTokenField);
        (*fields)[1] = String(Lower(text));
        (*fields)[2] = String(Keys::kPlatformField);
        (*fields)[3] = String(Keys::kPlatformValue);
        NetMsg::Send(String(Keys::kRegisterDevicePath), 1, CallbackDelegate::From([](Ref<NetMsgResponse>) {}),
                     CallbackDelegate::From([](Ref<NetMsgResponse>) { LogClientError(Keys::kRegisterFailedLog); }), fields);
    }
}

// [SECTION] Lifecycle

void Notification::Reset()
{
    _resetting = true;
    RemoveAllNotificationReceivedListeners();
    RemoveAllChatReceivedListeners();
    RemoveAllPresenceListeners();
    RemoveAllErrorListeners();
    RemoveAllFriendStatusListeners();
    RemoveAllChannelStatusListeners();
    RemoveAllNotificationReadyListeners();
    RemoveAllInGameNotifications();
    _chatCountChangedListeners.RemoveAll();
    RemoveAllHistoryCompleteListeners();
    UnsubscribeAll();
}

void Notification::OnDisable() { Reset(); }

void Notification::OnDestroy()
{
    DropClient();
    _everySecondRoutine = nullptr;
    _everySecond = nullptr;
    SingletonViroZizuvadez::OnDestroy();
}

void Notification::OnApplicationQuit()
{
    UnsubscribeAll();
    SingletonViroZizuvadez::OnApplicationQuit();
}

void Notification::Update()
{
    // A callback may drop the client: the dispatch takes its deliveries first.
    if (_pubnub)
        _pubnub->DispatchPending();
    CheckInGameNotifications();
}

Messaging::ReplyCallback Notification::Reply(void (Notification::*method)(const std::string&))
{
    // The client lives inside this object, so its callbacks never outlive it.
    Notification* const self = this;
    const uint64_t generation = _clientGeneration;
    return [self, generation, method](const std::string& text) {
        if (self->_clientGeneration == generation)
            (self->*method)(text);
    };
}

Messaging::ErrorCallback Notification::Error(void (Notification::*method)(const Messaging::ErrorRecord&))
{
    Notification* const self = this;
    const uint64_t generation = _clientGeneration;
    return [self, generation, method](const Messaging::ErrorRecord& error) {
        if (self->_clientGeneration == generation)
            (self->*method)(error);
    };
}

void Notification::DropClient()
{
    ++_clientGeneration;
    _queuedUnsubscribes.clear();
    _pubnub.reset();
}

// [SECTION] Subscription set-up

void Notification::NotificationDetails(CallbackDelegate success, CallbackDelegate failure)
{
    NetMsg::Send(String(Keys::kDetailsPath), 0, std::move(success), std::move(failure), ScriptRuntime::NewArray<String>(0));
}

void Notification::NotificationAndChatSubscribe()
{
    const Ref<Notification> self(this);
    NotificationDetails(CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
                            const Ref<ReravUveruv::WWW> www = response ? response->www : nullptr;
                            self->DoNotificationSubscribe(www ? www->get_text() : String());
                        }),
                        CallbackDelegate::From([self](Ref<NetMsgResponse>) {
                            LogClientError(Keys::kDetailsFailedLog);
                            self->_recoveryNeeded = true;
                        }));
}

void Notification::DoNotificationSubscribe(const String& reply)
{
    const Json::Value details = Json::Read(ClientUtf8(reply));
    _subscribeKey = TextMember(details, Keys::kSubscribeKey);
    if (!_subscribeKey)
    {
        LogClientError(Keys::kDetailsMissingLog);
        return;
    }
    const std::optional<std::string> first = TextMember(details, Keys::kFirstChannelKey);
    _playerChannel = TextMember(details, Keys::kSecondChannelKey);
    _notificationChannel = first ? first : _playerChannel;
    _operations.emplace_back(PubNubOp::kSubscribeWithHistory, _notificationChannel.value_or(""));
    _serverChannel = TextMember(details, Keys::kServerChannelKey);
    _operations.emplace_back(PubNubOp::kSubscribe, _serverChannel.value_or(""));

    DropClient();
    const std::string deviceId = ClientUtf8(get_deviceId());
    const Ref<Game::Account> account = Game::Account::get_Instance();
    const std::string session = std::to_string(account ? account->playerId : 0) + Keys::kSessionSeparator + deviceId;
    // The service of another process on this machine: the broker the configuration names, else
    // the loopback option's pushes.
    if (Config::HasKey(String(Keys::kBrokerAddressKey)))
        Messaging::UseBrokerAddress(ClientUtf8(Config::GetString(String(Keys::kBrokerAddressKey))), session);
    Messaging::UseLoopbackFromEnvironment();
    _pubnub = std::make_unique<Messaging::Client>("", *_subscribeKey, "", "", true);
    _pubnub->set_SubscribeTimeout(310);
    _pubnub->set_NonSubscribeTimeout(45);
    _pubnub->set_NetworkCheckMaxRetries(5);
    _pubnub->set_NetworkCheckRetryInterval(30);
    _pubnub->set_ResumeOnReconnect(true);
    _pubnub->set_AuthenticationKey(TextMember(details, Keys::kAuthKey));
    LogClientInfo(Keys::kDeviceIdLog + deviceId);
    _pubnub->set_SessionUUID(session);
    _pubnub->set_PubnubLogLevel(1);
    _operations.emplace_back(PubNubOp::kRefreshChatList, "");
    _pubnub->Presence(_notificationChannel.value_or(""), Reply(&Notification::OnPresenceAction), Reply(&Notification::OnPresenceConnectMessage),
                      Error(&Notification::OnPresenceError));
    RunNextOperation();
}

void Notification::RunNextOperation()
{
    if (_operations.empty())
        return;
    const PubNubOp op = _operations.front();
    _operations.pop_front();
    const bool needsClient = op.kind == PubNubOp::kSubscribe || op.kind == PubNubOp::kSubscribeWithHistory || op.kind == PubNubOp::kUnsubscribe;
    if (needsClient && !_pubnub)
        return;
    switch (op.kind)
    {
    case PubNubOp::kSubscribe:
    case PubNubOp::kSubscribeWithHistory:
        _pubnub->Subscribe(op.channel, Reply(&Notification::OnNotificationReceived),
                           Reply(op.kind == PubNubOp::kSubscribe ? &Notification::OnConnectMessage : &Notification::OnConnectWithHistory),
                           Error(&Notification::OnSubscribeError));
        break;
    case PubNubOp::kRefreshChatList: NotificationChatMessages::RefreshChatInfo(); break;
    case PubNubOp::kPrivateHistory: LoadPrivateChannelHistory(op.channel); break;
    case PubNubOp::kUnsubscribe:
        for (const std::string& name : Messaging::SplitChannels(op.channel))
            _queuedUnsubscribes.push_back(name);
        _pubnub->Unsubscribe(op.channel, Reply(&Notification::OnChatReceived), Reply(&Notification::OnConnectMessage),
                             Reply(&Notification::OnDisconnectMessage), Error(&Notification::OnUnsubscribeError));
        break;
    default: break;
    }
}

bool Notification::ReadReport(const std::string& report, int32_t& code, std::string& status, std::string& channel)
{
    const Json::Value value = Json::Read(report);
    const Json::List* list = value.AsList();
    if (!list || list->size() < 3)
        return false;
    const Json::Value& codeValue = (*list)[0];
    code = 0;
    if (codeValue.IsText())
    {
        const std::string_view text = codeValue.AsText();
        int32_t parsed = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), parsed).ec == std::errc())
            code = parsed;
    }
    else if (codeValue.IsNumber())
        code = static_cast<int32_t>(std::clamp<int64_t>(codeValue.NumberAsInt64(), INT32_MIN, INT32_MAX));
    status = (*list)[1].IsText() ? std::string((*list)[1].AsText()) : std::string();
    channel = (*list)[2].IsText() ? std::string((*list)[2].AsText()) : std::string();
    return true;
}

void Notification::OnConnected(const std::string& report, bool withHistory)
{
    if (!_pubnub)
        return;
    int32_t code = 0;
    std::string status, channel;
    if (!ReadReport(report, code, status, channel))
        return;
    if (code != Messaging::Protocol::kConnectedCode || Lower(status) != Messaging::Protocol::kConnectedWord)
        return;
    if (_gameChatChannel && *_gameChatChannel == channel)
        _gameChatSubscribed = true;
    if (withHistory)
        LoadChannelHistory(channel);
    else
    {
        if (_locationChannel && *_locationChannel == channel)
            _locationConnected = true;
        ChannelStatus(channel);
    }
    if (_notificationChannel && *_notificationChannel == channel)
        StartCoroutine(PlayerNotificationReady());
}

void Notification::OnConnectMessage(const std::string& report) { OnConnected(report, false); }
void Notification::OnConnectWithHistory(const std::string& report) { OnConnected(report, true); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Notification::PlayerNotificationReady()
{
    co_yield Yielders::Seconds(kReadyDelaySeconds);
    _notificationReadyListeners.Fire(Sender(this));
}

void Notification::OnDisconnectMessage(const std::string& report)
{
    if (!_pubnub)
        return;
    int32_t code = 0;
    std::string status, channel;
    if (!ReadReport(report, code, status, channel))
        return;
    if ((!_gameChatChannel || *_gameChatChannel != channel) && _pendingChannelOps > 0)
        --_pendingChannelOps;
    _oldChats.erase(channel);
    _newChats.erase(channel);
    if (_serverChannel && *_serverChannel == channel)
        _serverChannel.reset();
    else if (_playerChannel && *_playerChannel == channel)
        _playerChannel.reset();
    else if (_notificationChannel && *_notificationChannel == channel)
        _notificationChannel.reset();
    else if (_gameChatChannel && *_gameChatChannel == channel)
        _gameChatSubscribed = false;
    ShutdownTest(false);
    // A queued unsubscribe's last report runs the next operation.
    if (const auto queued = std::find(_queuedUnsubscribes.begin(), _queuedUnsubscribes.end(), channel); queued != _queuedUnsubscribes.end())
    {
        _queuedUnsubscribes.erase(queued);
        if (_queuedUnsubscribes.empty())
            RunNextOperation();
    }
}

void Notification::OnPresenceConnectMessage(const std::string&) {}

void Notification::OnPresenceDisconnectMessage(const std::string& report)
{
    if (!_pubnub)
        return;
    int32_t code = 0;
    std::string status, channel;
    if (!ReadReport(report, code, status, channel))
        return;
    if (_pendingChannelOps > 0)
        --_pendingChannelOps;
    ShutdownTest(true);
}

void Notification::ShutdownTest(bool needsGameChatClear)
{
    if (_chatChannels.size() == 1 && !_gameChatSubscribed && _chatChannels.front().type == Keys::kGameChatType)
        _chatChannels.clear();
    if (_chatChannels.empty() && !_serverChannel && !_notificationChannel && _resetting && _pendingChannelOps == 0 &&
        !(needsGameChatClear && _gameChatSubscribed) && _pubnub)
    {
        _pubnub->EndPendingRequests();
        DropClient();
    }
}

std::string Notification::ErrorLine(const Messaging::ErrorRecord& error) { return FormatErrorLine(error); }

std::string Notification::ErrorMessage(const Messaging::ErrorRecord& error, const char* const labels[3])
{
    std::string message;
    if (error.severity >= 1 && error.severity <= 3)
        message += labels[error.severity - 1];
    message += std::string(Messaging::SourceName(error.messageSource)) + Keys::kSourceSeparator;
    if (error.detailedException)
        message += *error.detailedException;
    return message + FormatErrorLine(error);
}

void Notification::OnSubscribeError(const Messaging::ErrorRecord& error)
{
    const std::string message = ErrorMessage(error, Keys::kSubscribeSeverityLabels);
    if (error.severity != 1)
    {
        RunNextOperation();
        return;
    }
    LogClientError(message);
    if (_pubnub && error.isPlatformException)
    {
        _pubnub->EndPendingRequests();
        if (error.statusCode == Messaging::Protocol::kTimeoutStatus || error.statusCode == Messaging::Protocol::kNetworkLostStatus)
            _recoveryNeeded = true;
    }
    _errorListeners.Fire(Sender(this), String(message));
}

void Notification::OnUnsubscribeError(const Messaging::ErrorRecord& error)
{
    if (error.severity != 1)
        return;
    LogClientError(ErrorMessage(error, Keys::kUnsubscribeSeverityLabels));
    if (_pubnub)
        _pubnub->EndPendingRequests();
}

// [SECTION] Heartbeat and recovery

void Notification::StartHeartbeat(String serverAddress, int64_t configNumber, String configText, int64_t playerId)
{
    if (!_heartbeat)
        _heartbeat = std::make_unique<Heartbeat>(this, std::move(serverAddress), configNumber, std::move(configText), playerId, kHeartbeatSeconds);
    _heartbeat->Start();
}

void Notification::CheckForRecovery()
{
    if (!_recoveryNeeded)
        return;
    _recoveryNeeded = false;
    _serverChannel.reset();
    _playerChannel.reset();
    _notificationChannel.reset();
    _chatChannels.clear();
    _privateChats.clear();
    _oldChats.clear();
    _newChats.clear();
    DropClient();
    _pendingChannelOps = 0;
    _operations.clear();
    NotificationAndChatSubscribe();
}

Heartbeat::Heartbeat(Notification* host, String serverAddress, int64_t configNumber, String configText, int64_t playerId, float interval)
    : host(host), serverAddress(std::move(serverAddress)), interval(interval), configNumber(configNumber), configText(Keys::kDefaultConfigText)
{
    this->configText = std::move(configText);
    const std::string values[9] = {ClientUtf8(this->serverAddress), Keys::kHeartbeatPath,   std::to_string(configNumber),
                                   Keys::kHeartbeatSeparator,       ClientUtf8(this->configText), Keys::kHeartbeatSeparator,
                                   std::to_string(playerId),        Keys::kHeartbeatSeparator,    ShortestNumber(interval)};
    url = String(FormatValues(Keys::kHeartbeatUrlFormat, values));
}

void Heartbeat::Start()
{
    running = true;
    host->StartCoroutine(SendHeartbeat());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Heartbeat::SendHeartbeat()
{
    const Ref<ReravUveruv::WWWForm> form = ReravUveruv::WWWForm::New();
    form->AddField(String(Keys::kHeartbeatField), String(Keys::kHeartbeatValue));
    const Ref<ReravUveruv::Headers> headers = form->get_headers();
    const Ref<ScriptRuntime::Array<uint8_t>> data = form->get_data();
    while (running)
    {
        const Ref<ReravUveruv::WWW> request = ReravUveruv::WWW::New(url, data, headers);
        co_yield request;
        const String error = request->get_error();
        if (error.IsNull() || error.Length() == 0)
        {
            if (const Ref<Notification> notification = Notification::get_instance())
                notification->CheckForRecovery();
        }
        else
            LogClientError(Keys::kHeartbeatFailedLog + ClientUtf8(error));
        co_yield Yielders::Seconds(interval);
    }
}
}
