#pragma once
// The notification system's parts start-up reaches, until it lands: the notification singleton's
// reset, the item-issued listeners' reset, the launching notification records, the message of the
// day and the mail panels. Each call is recorded (StandInCalls).

#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"

namespace Game
{
class NotificationRecord;

class Notification final : public SingletonViroZizuvadez<Notification, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(Notification, ReravUveruv::ViroZizuvadez)
public:
    using ReadyListener = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ScriptingObject>)>;

    // Removes every listener and in-game notification and leaves every channel.
    void Reset();
    void RegisterForNotification();
    // The scheduled local notifications (none scheduled until the notification system lands).
    static ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<NotificationRecord>>> CurrentNotifications();
    // Listener registration: recorded by kind ("received", "error", "chat", "presence",
    // "friend status", "channel status", "location change"); the ready listeners are kept.
    void AddListener(const char* kind);
    void AddNotificationReadyListener(ReadyListener listener);
    void NotificationAndChatSubscribe();
    void StartHeartbeat(ScriptRuntime::String address, int64_t realmId, ScriptRuntime::String realmName, int64_t playerId);
    static void PublishNotificationPing();
    static void RemoveScheduledLocalNotification(ScriptRuntime::String key);
    // The player's channels are subscribed: the ready listeners run (the notification system
    // raises it; so do tests).
    void RaiseReady();

private:
    ReadyListener m_Ready;
};

// The friends' and locations' requests start-up sends, until they land.
class FriendMessages
{
public:
    static void GetFriendsAndBlocked();
};
class LocationMessage
{
public:
    static void GetLocationPlayers(int32_t count);
};
// The local notification definitions, by key.
class NotificationDef
{
public:
    static void TryNotify(ScriptRuntime::String key, float delay);
};

// A notification the device delivered: its type text and its data.
class NotificationRecord final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationRecord, ScriptingObject)
public:
    ScriptRuntime::String type;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::String>> data;
};

// The mail panel's type, until the mail screens land.
class MailPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MailPanel, UIPanel)
};

// The message of the day: a title and its text; a text (not null) means there is a message.
class MOTD final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MOTD, ScriptingObject)
public:
    ScriptRuntime::String title;
    ScriptRuntime::String text;
};

// The message-of-the-day panel's type, until the mail screens land.
class MOTDPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MOTDPanel, UIPanel)
};

class GameDataUpdates
{
public:
    static void Reset();
};

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image);
}
