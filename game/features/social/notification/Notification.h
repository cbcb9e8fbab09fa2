#pragma once
// The game's real-time client: the connection to the messaging service, the player's channels and
// their operation queue, the chat queues, the device id and push token, the one-second tick, the
// heartbeat and eleven listener lists through which the game hears about pushes, chat, presence and
// errors.

#include "game/core/json/JsonValue.h"
#include "game/core/net/NetMsg.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/features/social/notification/NotificationTypes.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Platform/Messaging/Messaging.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game
{
class Heartbeat;

// One queued channel operation.
struct PubNubOp
{
    enum Kind : int32_t
    {
        kSubscribe = 0,
        kSubscribeWithHistory = 1,
        kRefreshChatList = 2,
        kPrivateHistory = 3,
        kUnsubscribe = 4,
    };
    PubNubOp(int32_t kind, std::string channel) : kind(kind), channel(std::move(channel)) {}
    int32_t kind;
    std::string channel;
    friend bool operator==(const PubNubOp&, const PubNubOp&) = default;
};

// One kind's listeners: the list in add order and the multicast that fires them.
template <class D>
struct ListenerList
{
    D multicast;
    std::vector<D> list;

    void Add(const D& listener)
    {
        list.push_back(listener);
        multicast += listener;
    }
    // The first occurrence leaves the list, the last the multicast.
    void Remove(const D& listener)
    {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == listener)
            {
                list.erase(it);
                break;
            }
        multicast -= listener;
    }
    void RemoveAll()
    {
        for (const D& listener : list)
            multicast -= listener;
        list.clear();
    }
    bool Any() const { return bool(multicast); }
    size_t Count() const { return list.size(); }
    template <class... Args>
    void Fire(Args&&... args) const
    {
        if (!multicast)
            return;
        const D copy = multicast; // a listener may change the list
        copy(std::forward<Args>(args)...);
    }
};

class Notification final : public SingletonViroZizuvadez<Notification, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(Notification, ReravUveruv::ViroZizuvadez)
public:
    using Sender = ScriptRuntime::Ref<ScriptingObject>;
    using NotificationReceivedDelegate = ScriptRuntime::Delegate<void(Sender, ScriptRuntime::Ref<NotificationMsg>)>;
    using ChatReceivedDelegate = ScriptRuntime::Delegate<void(Sender, ScriptRuntime::String, ScriptRuntime::String)>;
    using PresenceDelegate = ScriptRuntime::Delegate<void(Sender, ScriptRuntime::String, ScriptRuntime::Ref<PresenceInfo>)>;
    using ErrorDelegate = ScriptRuntime::Delegate<void(Sender, ScriptRuntime::String)>;
    using FriendStatusDelegate = ScriptRuntime::Delegate<void(Sender, int64_t, bool)>;
    using LocationChangeDelegate = ScriptRuntime::Delegate<void(Sender, ScriptRuntime::Ref<LocationMsg>)>;
    using ChannelStatusDelegate = ScriptRuntime::Delegate<void(Sender, ScriptRuntime::String, ScriptRuntime::Ref<Game::ChannelStatus>)>;
    using OnlineFriendsDelegate = ScriptRuntime::Delegate<void(Sender, ScriptRuntime::Ref<ScriptRuntime::List<int64_t>>)>;
    using NotificationReady = ScriptRuntime::Delegate<void(Sender)>;
    using ChatCountChanged = ScriptRuntime::Delegate<void()>;
    using HistoryComplete = ScriptRuntime::Delegate<void(ScriptRuntime::String)>;
    using ReadyListener = NotificationReady;

    static constexpr float kTokenPollSeconds = 5.0f;
    static constexpr float kReadyDelaySeconds = 1.0f;
    static constexpr float kHeartbeatSeconds = 30.0f;

    // [SECTION] Listeners
#define KORVO_NOTIFICATION_LISTENER(Name, Type, field)                                \
    void Add##Name##Listener(const Type& listener) { field.Add(listener); }           \
    void Remove##Name##Listener(const Type& listener) { field.Remove(listener); }     \
    void RemoveAll##Name##Listeners() { field.RemoveAll(); }                          \
    size_t Name##ListenerCount() const { return field.Count(); }
    KORVO_NOTIFICATION_LISTENER(NotificationReceived, NotificationReceivedDelegate, _notificationReceivedListeners)
    KORVO_NOTIFICATION_LISTENER(ChatReceived, ChatReceivedDelegate, _chatReceivedListeners)
    KORVO_NOTIFICATION_LISTENER(Presence, PresenceDelegate, _presenceListeners)
    KORVO_NOTIFICATION_LISTENER(Error, ErrorDelegate, _errorListeners)
    KORVO_NOTIFICATION_LISTENER(FriendStatus, FriendStatusDelegate, _friendStatusListeners)
    KORVO_NOTIFICATION_LISTENER(LocationChange, LocationChangeDelegate, _locationChangeListeners)
    KORVO_NOTIFICATION_LISTENER(ChannelStatus, ChannelStatusDelegate, _channelStatusListeners)
    KORVO_NOTIFICATION_LISTENER(OnlineFriends, OnlineFriendsDelegate, _onlineFriendsListeners)
    KORVO_NOTIFICATION_LISTENER(NotificationReady, NotificationReady, _notificationReadyListeners)
    KORVO_NOTIFICATION_LISTENER(HistoryComplete, HistoryComplete, _historyCompleteListeners)
#undef KORVO_NOTIFICATION_LISTENER
    // Class-wide, as the HUD reaches them; they act on the instance.
    static void AddChatCountChangedListener(const ChatCountChanged& listener);
    static void RemoveChatCountChangedListener(const ChatCountChanged& listener);
    static void RemoveAllChatCountChangedListeners();
    static size_t ChatCountListenerCount();

    // [SECTION] One-second tick
    static void add_EverySecond(const ScriptRuntime::Delegate<void()>& action);
    static void remove_EverySecond(const ScriptRuntime::Delegate<void()>& action);
    void add__everySecond(const ScriptRuntime::Delegate<void()>& action) { _everySecond += action; }
    void remove__everySecond(const ScriptRuntime::Delegate<void()>& action) { _everySecond -= action; }
    static size_t EverySecondCount();
    ScriptRuntime::IEnumeratorRef FireEverySecond();

    // [SECTION] Device id and push registration
    static ScriptRuntime::String get_deviceId();
    void RegisterForNotification();
    ScriptRuntime::IEnumeratorRef WaitForDeviceToken();

    // [SECTION] Lifecycle
    void Reset();
    void OnDisable();
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void RemoveAllInGameNotifications();
    // Runs the messaging client's queued callbacks.
    void Update();

    // [SECTION] Subscription set-up and operation queue
    void NotificationAndChatSubscribe();
    static void NotificationDetails(CallbackDelegate success, CallbackDelegate failure);
    void DoNotificationSubscribe(const ScriptRuntime::String& reply);
    void RunNextOperation();
    void OnConnectMessage(const std::string& report);
    void OnConnectWithHistory(const std::string& report);
    void OnDisconnectMessage(const std::string& report);
    void OnPresenceConnectMessage(const std::string& report);
    void OnPresenceDisconnectMessage(const std::string& report);
    void OnSubscribeError(const Messaging::ErrorRecord& error);
    void OnUnsubscribeError(const Messaging::ErrorRecord& error);
    ScriptRuntime::IEnumeratorRef PlayerNotificationReady();
    // The composed message of a client error with the three labels of its caller.
    static std::string ErrorMessage(const Messaging::ErrorRecord& error, const char* const labels[3]);

    // [SECTION] Chat channel set, game chat and location channel (NotificationChannels.cpp)
    // Makes the subscriptions follow the account's new chat list.
    void ChatUpdate(const std::vector<ChatChannel>& channels);
    void UnsubscribeByChatChannel(const std::string& channel);
    void UnsubscribeByChatType(const std::string& type);
    // The name of the first chat channel of the type.
    std::optional<std::string> ChannelByType(const std::string& type) const;
    static bool IsGameChat(const std::string& type);
    void SubscribeToGameChat();
    void UnsubscribeFromGameChat();
    // The GET of chat details: the path, then the parameters joined as given.
    static void ChatDetails(const std::vector<std::string>& parameters, CallbackDelegate success, CallbackDelegate failure);

    // [SECTION] Presence, history, channel status and friend status (NotificationPresence.cpp)
    // Occupancy, history and private-history answers hand the operation queue on.
    void ChannelStatus(const std::string& channel);
    void LoadChannelHistory(const std::string& channel);
    void LoadPrivateChannelHistory(const std::string& channel);
    void FriendStatus(int64_t playerId);
    // Asks the game server which friends were online within the window.
    void OnlineFriends();
    void UnsubscribeAll();
    void OnNotificationReceived(const std::string& delivery);
    void OnChatReceived(const std::string& delivery);
    void OnPresenceAction(const std::string& event);
    void OnPresenceError(const Messaging::ErrorRecord& error);
    void OnChannelStatus(const std::string& reply);
    void OnChannelStatusError(const Messaging::ErrorRecord& error);
    void OnHistory(const std::string& reply);
    void OnPrivateHistory(const std::string& reply);
    void OnHistoryError(const Messaging::ErrorRecord& error);
    void OnFriendStatus(const std::string& reply);
    void OnFriendStatusError(const Messaging::ErrorRecord& error);
    // The private conversation's channel of two players: the larger id first.
    static std::string PrivateChannelName(int64_t first, int64_t second);
    // The common line of a client error: status code, description, channel, error time.
    static std::string ErrorLine(const Messaging::ErrorRecord& error);

    // [SECTION] Heartbeat and recovery
    void StartHeartbeat(ScriptRuntime::String serverAddress, int64_t configNumber, ScriptRuntime::String configText, int64_t playerId);
    void CheckForRecovery();
    // Whether a presence heartbeat (seconds since 1970 in UTC) lies less than 30 seconds back.
    static bool IsPlayerOnline(int64_t lastHeartbeat);

    // Sign-in's other stand-ins until their features land.
    // The notifications the game was opened through; clears the device's lists and the pending one.
    static ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<DENotification>>> CurrentNotifications();
    static void PublishNotificationPing();
    // Leaves the current location channel (once it has connected) and joins the place's.
    static void SubscribeLocation(const ScriptRuntime::String& place);
    // Fires the ready listeners at once (tests of the sign-in road).
    void RaiseReady();

    // [SECTION] Chat receiving, queues and sending (NotificationChat.cpp)
    using ChatList = std::vector<ScriptRuntime::Ref<ChatMsg>>;
    static constexpr int32_t kNewChatsLimit = 50;
    static constexpr int32_t kOldChatsLimit = 100;
    // Files an unread message, dropping one older than, or the same as, the key's last one.
    void QueueNewChatMessage(const std::string& key, const ScriptRuntime::Ref<ChatMsg>& message);
    // Files a read message (history too), dropping the oldest beyond the bound.
    void QueueOldChatMessage(const std::string& key, const ScriptRuntime::Ref<ChatMsg>& message);
    int32_t NewChatsCount(const std::string& key) const;
    // The unread messages over every key of the live client (0 without one); a queue whose oldest
    // message is game chat counts 0 when excluded.
    static int32_t NewChatsTotalCount(bool excludeGameChat);
    // Takes the unread messages of the key (oldest first), moving them to its read queue.
    ChatList GetNewChats(const std::string& key);
    ChatList GetOldChats(const std::string& key) const;
    // Every kept message of the key, oldest first.
    ChatList GetAllChats(const std::string& key);
    // Copies of the private conversations, in the order they were added.
    void AppendPrivateChatList(ScriptRuntime::List<ScriptRuntime::Ref<ChatInfo>>& list) const;
    ScriptRuntime::Ref<ChatInfo> InitiatePrivateChat(int64_t playerId, const ScriptRuntime::String& name);
    void RemovePrivateChat(int64_t playerId);
    void RemovePrivateChat(const std::string& key);
    ScriptRuntime::Ref<ChatInfo> FindPrivateChat(const std::string& key) const;
    // Posts the text to the game server, which publishes it on the channel; a failure is logged.
    static void SendChat(const ScriptRuntime::String& channel, const ScriptRuntime::String& chatType, const ScriptRuntime::String& text,
                         int32_t extra);
    static ScriptRuntime::Ref<NetMsg> PublishChat(const ScriptRuntime::String& channel, const ScriptRuntime::String& chatType,
                                                  const ScriptRuntime::String& text, int32_t extra, CallbackDelegate onSuccess,
                                                  CallbackDelegate onError);

    // [SECTION] In-game notifications: timers on the client singleton, checked once a second
    // Schedules at local now + delay (fractions kept), in place of one under the same key.
    static void ScheduleInGameNotification(const ScriptRuntime::String& key, const ScriptRuntime::String& text, double delaySeconds,
                                           const InGameNotificationCB& callback);
    static void ScheduleInGameNotificationAt(const ScriptRuntime::String& key, const ScriptRuntime::String& text,
                                             ScriptRuntime::DateTime fireTime, const InGameNotificationCB& callback);
    // True when one was removed.
    static bool CancelInGameNotification(const ScriptRuntime::String& key);
    // The pending timer under the key, or null.
    ScriptRuntime::Ref<InGameNotification> FindInGameNotification(const ScriptRuntime::String& key) const;
    size_t InGameNotificationCount() const { return _inGameNotifications ? size_t(_inGameNotifications->Count()) : 0; }
    // At most once a second: removes each due timer in table order, then runs its callback.
    void CheckInGameNotifications();

    // [SECTION] Operating-system notifications
    static void ScheduleLocalNotification(const ScriptRuntime::String& key, int32_t analyticsValue, const ScriptRuntime::String& alertAction,
                                          const ScriptRuntime::String& alertBody, double delaySeconds, bool avoidNight, const UserInfo& userInfo);
    // Cancels every scheduled notification whose key entry is the key.
    static void RemoveScheduledLocalNotification(const ScriptRuntime::String& key);
    static ScriptRuntime::DateTime CalculateNotificationFireDateTime(double delaySeconds, bool avoidNight);
    static bool IsTimeInRestrictedWindow(double delaySeconds);
    static void recordNotificationAnalytics(const ScriptRuntime::String& category, const ScriptRuntime::Ref<DENotification>& n);
    // A dictionary payload (appended to the pending list), or null.
    static ScriptRuntime::Ref<DENotification> parseEtceteraNotification(int32_t source, const UserInfo& payload);
    // A text payload of '|'-separated pairs (not appended), or null for an odd count.
    static ScriptRuntime::Ref<DENotification> parseEtceteraNotification(int32_t source, const ScriptRuntime::String& payload);
    static void localNotificationWasReceivedAtLaunchEvent(const UserInfo& payload);
    static void localNotificationWasReceivedEvent(const UserInfo& payload);
    static void remoteNotificationWasReceivedAtLaunchEvent(const UserInfo& payload);
    static void remoteNotificationWasReceivedEvent(const UserInfo& payload);
    static void localNotificationWasReceivedEventAndroid(const ScriptRuntime::String& payload);
    // Hands the plugin's four received events to the handlers above (once; the first sign-in read).
    static void InstallPluginListener();
    // The received notifications the plugin reported and CurrentNotifications has not taken.
    static ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<DENotification>>> PendingNotifications();

    // A callback for the client that runs only while the client that was given it is the live one.
    Messaging::ReplyCallback Reply(void (Notification::*method)(const std::string&));
    Messaging::ErrorCallback Error(void (Notification::*method)(const Messaging::ErrorRecord&));

    // State, in declaration order.
    bool _recoveryNeeded = false;
    std::optional<std::string> _subscribeKey;
    std::optional<std::string> _serverChannel;
    std::optional<std::string> _gameChatChannel;
    bool _gameChatSubscribed = false;
    std::optional<std::string> _playerChannel;
    std::optional<std::string> _notificationChannel;
    std::optional<std::string> _locationChannel;
    bool _locationConnected = false;
    std::vector<ChatChannel> _chatChannels;
    std::map<std::string, ChatQueue<ChatMsg>> _oldChats;
    std::map<std::string, ChatQueue<ChatMsg>> _newChats;
    std::unique_ptr<Messaging::Client> _pubnub;
    bool _resetting = false;
    int64_t _pendingChannelOps = 0;
    // The private conversations by key, in the order they were added.
    std::vector<std::pair<std::string, ScriptRuntime::Ref<ChatInfo>>> _privateChats;
    std::deque<PubNubOp> _operations;
    bool _deviceTokenSent = false;
    std::unique_ptr<Heartbeat> _heartbeat;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> _everySecondRoutine;
    ListenerList<NotificationReceivedDelegate> _notificationReceivedListeners;
    ListenerList<ChatReceivedDelegate> _chatReceivedListeners;
    ListenerList<PresenceDelegate> _presenceListeners;
    ListenerList<ErrorDelegate> _errorListeners;
    ListenerList<FriendStatusDelegate> _friendStatusListeners;
    ListenerList<LocationChangeDelegate> _locationChangeListeners;
    ListenerList<ChannelStatusDelegate> _channelStatusListeners;
    ListenerList<OnlineFriendsDelegate> _onlineFriendsListeners;
    ListenerList<NotificationReady> _notificationReadyListeners;
    ListenerList<ChatCountChanged> _chatCountChangedListeners;
    ListenerList<HistoryComplete> _historyCompleteListeners;
    ScriptRuntime::Delegate<void()> _everySecond;
    // Rises with each client made; a callback of an older client is dropped.
    uint64_t _clientGeneration = 0;
    // Channels of the unsubscribe operation in flight whose reports are still due.
    std::vector<std::string> _queuedUnsubscribes;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<InGameNotification>>> _inGameNotifications;
    std::optional<ScriptRuntime::DateTime> _lastInGameCheck; // the client's creation time until the first check

    ~Notification() override;

private:
    // Reads [code, status, channel]; false for fewer than three elements.
    static bool ReadReport(const std::string& report, int32_t& code, std::string& status, std::string& channel);
    void OnConnected(const std::string& report, bool withHistory);
    void ShutdownTest(bool needsGameChatClear);
    void DropClient();
    // The reply's elements; none, with the history-complete listeners told and the queue run, for
    // an empty history.
    const Json::List* HistoryPage(const Json::Value& reply);
    // Files the private message's conversation under the other player's id (its key, returned):
    // a new one is added, a known one takes the other player's display name. Sets made when new.
    std::string NotePrivateChat(const ChatMsg& message, bool& made);
    // Queues the operation and starts the queue when it was idle.
    void EnqueueAndStart(int32_t kind, const std::string& channel);
    void UnsubscribeChannels(const std::string& channels, const std::string& presence, bool chatMessages);
};

// The heartbeat: a form POST to the platform service every interval; each success checks for a
// pending recovery.
class Heartbeat
{
public:
    Heartbeat(Notification* host, ScriptRuntime::String serverAddress, int64_t configNumber, ScriptRuntime::String configText,
              int64_t playerId, float interval);
    void Start();
    void Stop() { running = false; }
    ScriptRuntime::IEnumeratorRef SendHeartbeat();

    Notification* host; // owns this heartbeat; its coroutines end with it
    ScriptRuntime::String serverAddress;
    float interval;
    bool running = false;
    int64_t configNumber = 0;
    ScriptRuntime::String configText;
    ScriptRuntime::String url;
};
}
