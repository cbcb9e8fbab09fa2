#include "game/features/social/Social.h"

#include "game/util/StandIns.h"

namespace Game
{
void Notification::Reset() { StandInCalls::Record("Notification.Reset"); }
void GameDataUpdates::Reset() { StandInCalls::Record("GameDataUpdates.Reset"); }

void Notification::RegisterForNotification() { StandInCalls::Record("Notification.RegisterForNotification"); }

ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<NotificationRecord>>> Notification::CurrentNotifications()
{
    StandInCalls::Record("Notification.CurrentNotifications");
    return ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<NotificationRecord>>>();
}

void Notification::AddListener(const char* kind) { StandInCalls::Record(std::string("Notification.AddListener(") + kind + ")"); }

void Notification::AddNotificationReadyListener(ReadyListener listener)
{
    StandInCalls::Record("Notification.AddListener(ready)");
    m_Ready += listener;
}

void Notification::NotificationAndChatSubscribe() { StandInCalls::Record("Notification.NotificationAndChatSubscribe"); }

void Notification::StartHeartbeat(ScriptRuntime::String address, int64_t realmId, ScriptRuntime::String realmName, int64_t playerId)
{
    StandInCalls::Record("Notification.StartHeartbeat(" + address.ToUTF8() + ", " + std::to_string(realmId) + ", " + realmName.ToUTF8() +
                         ", " + std::to_string(playerId) + ")");
}

void Notification::PublishNotificationPing() { StandInCalls::Record("Notification.PublishNotificationPing"); }

void Notification::RemoveScheduledLocalNotification(ScriptRuntime::String key)
{
    StandInCalls::Record("Notification.RemoveScheduledLocalNotification(" + key.ToUTF8() + ")");
}

void Notification::RaiseReady()
{
    const ReadyListener ready = m_Ready;
    if (ready)
        ready(ScriptRuntime::Ref<ScriptingObject>(this));
}

void FriendMessages::GetFriendsAndBlocked() { StandInCalls::Record("FriendMessages.GetFriendsAndBlocked"); }
void LocationMessage::GetLocationPlayers(int32_t count) { StandInCalls::Record("LocationMessage.GetLocationPlayers(" + std::to_string(count) + ")"); }
void NotificationDef::TryNotify(ScriptRuntime::String key, float) { StandInCalls::Record("NotificationDef.TryNotify(" + key.ToUTF8() + ")"); }

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<Notification> notification = image.Class<Notification>("", "Notification");
    SingletonMessages(notification);
    image.Class<NotificationRecord>("", "NotificationRecord").Field("type", &NotificationRecord::type).Field("data", &NotificationRecord::data);
    image.Class<MailPanel>("", "MailPanel");
    image.Class<MOTD>("", "MOTD").Field("title", &MOTD::title).Field("text", &MOTD::text);
    image.Class<MOTDPanel>("", "MOTDPanel");
}
}
