#include "game/features/social/Social.h"

#include "game/util/StandIns.h"

namespace Game
{
void Notification::Reset() { StandInCalls::Record("Notification.Reset"); }
void GameDataUpdates::Reset() { StandInCalls::Record("GameDataUpdates.Reset"); }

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
