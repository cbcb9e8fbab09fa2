#pragma once
// Reminders in tests: the server configuration's notification definitions (the table as JSON text,
// keyed by name, on the configuration object, made when there is none; each call is a fresh load),
// and what the notification client holds: the operating system's scheduled notifications and the
// in-game timers, read as "<text> <whole seconds from now>", fired by key, or all cleared.

#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/social/notification/Notification.h"

#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
inline void SetNotificationDefinitions(const std::string& json)
{
    using namespace Game;
    const ScriptRuntime::Ref<ConfigFromServer> config = TestServerConfig();
    std::string error;
    config->notificationsData = Json::Read(json, &error);
    EXPECT_TRUE(error.empty()) << error;
    ++config->loadGeneration;
}

// One definition's JSON: its kind, a delay in seconds, the message "text of <name>"; further
// members (the night rule, say) in `extra`, each preceded by a comma.
inline std::string Definition(const std::string& name, const std::string& key, const std::string& kind, int32_t seconds,
                              bool enabled = true, const std::string& extra = "")
{
    return "\"" + name + "\":{\"name\":\"" + name + "\",\"notification_key\":\"" + key + "\",\"kind\":\"" + kind +
           "\",\"analytics_value\":7,\"title\":\"Open\",\"message\":\"text of " + name + "\",\"enabled\":" +
           (enabled ? "true" : "false") + ",\"seconds\":" + std::to_string(seconds) + extra + "}";
}

// The scheduled operating-system notifications, oldest first: "<alert body> <seconds to fire>".
inline std::vector<std::string> ScheduledLocalReminders()
{
    std::vector<std::string> out;
    const auto list = ReravUveruv::iOS::NotificationServices::get_scheduledLocalNotifications();
    const int64_t now = ReravUveruv::SystemClock::get_utcNow().Ticks();
    for (size_t i = 0; list && i < list->GetLength(); ++i)
    {
        const ScriptRuntime::String body = (*list)[i]->get_alertBody();
        const double seconds = double((*list)[i]->get_fireDate().Ticks() - now) / 1e7;
        out.push_back((body.IsNull() ? std::string() : body.ToUTF8()) + " " + std::to_string(int64_t(seconds + (seconds < 0 ? -0.5 : 0.5))));
    }
    return out;
}

// The in-game timers in table order: "<key> <text> <seconds to fire>".
inline std::vector<std::string> InGameReminders()
{
    std::vector<std::string> out;
    const ScriptRuntime::Ref<Game::Notification> client = Game::Notification::get_instance();
    if (!client || !client->_inGameNotifications)
        return out;
    const int64_t now = ReravUveruv::SystemClock::get_now().Ticks();
    for (const auto& entry : *client->_inGameNotifications)
    {
        const double seconds = double(entry.value->fireTime.Ticks() - now) / 1e7;
        out.push_back(entry.key.ToUTF8() + " " + entry.value->text.ToUTF8() + " " +
                      std::to_string(int64_t(seconds + (seconds < 0 ? -0.5 : 0.5))));
    }
    return out;
}

// Seconds from now to the in-game timer of the key; NaN without one.
inline double InGameDelay(const std::string& key)
{
    const ScriptRuntime::Ref<Game::Notification> client = Game::Notification::get_instance();
    const ScriptRuntime::Ref<Game::InGameNotification> due = client ? client->FindInGameNotification(ScriptRuntime::String(key)) : nullptr;
    return due ? double(due->fireTime.Ticks() - ReravUveruv::SystemClock::get_now().Ticks()) / 1e7 : std::nan("");
}

// Takes the in-game timer of the key out and runs its callback, as its check would once due;
// false without one.
inline bool FireInGame(const std::string& key)
{
    const ScriptRuntime::Ref<Game::Notification> client = Game::Notification::get_instance();
    const ScriptRuntime::Ref<Game::InGameNotification> due = client ? client->FindInGameNotification(ScriptRuntime::String(key)) : nullptr;
    if (!due)
        return false;
    Game::Notification::CancelInGameNotification(due->key);
    due->Notify();
    return true;
}

// Cancels every scheduled operating-system notification and every in-game timer.
inline void ClearReminders()
{
    if (const auto list = ReravUveruv::iOS::NotificationServices::get_scheduledLocalNotifications())
        for (size_t i = 0; i < list->GetLength(); ++i)
            ReravUveruv::iOS::NotificationServices::CancelLocalNotification((*list)[i]);
    if (Game::Notification::get_exists())
        Game::Notification::get_instance()->RemoveAllInGameNotifications();
}

// [SECTION] Families: definitions scheduled under a family key, and sentinels that show cancels
struct ReminderDefinition
{
    const char* name;
    const char* family; // the key it is scheduled under
    bool inGame;
};

// The definitions, each with the text "text of <name>" and no delay of its own.
inline void DefineReminders(const std::vector<ReminderDefinition>& definitions)
{
    std::string table = "{";
    for (const ReminderDefinition& d : definitions)
        table += std::string(table.size() > 1 ? "," : "") +
                 Definition(d.name, d.family, d.inGame ? Game::Protocol::LocalNotification::kInGameKind : Game::Protocol::LocalNotification::kLocalKind, 0);
    SetNotificationDefinitions(table + "}");
}

inline constexpr char kReminderSentinel[] = "sentinel";

// Clears every reminder, then places a sentinel of both kinds under every family.
inline void PlaceReminderSentinels(const std::vector<const char*>& families)
{
    ClearReminders();
    for (const char* family : families)
    {
        Game::Notification::ScheduleLocalNotification(ScriptRuntime::String(family), 0, ScriptRuntime::String(""),
                                                      ScriptRuntime::String(std::string(kReminderSentinel) + " " + family), 3600.0, false, nullptr);
        Game::Notification::ScheduleInGameNotification(ScriptRuntime::String(family), ScriptRuntime::String(kReminderSentinel), 3600.0, {});
    }
}

// "<family> os" and "<family> in-game" of each family whose sentinel of that kind is gone.
inline std::vector<std::string> CancelledReminderFamilies(const std::vector<const char*>& families)
{
    std::vector<std::string> out;
    const std::vector<std::string> local = ScheduledLocalReminders(), inGame = InGameReminders();
    const auto has = [](const std::vector<std::string>& entries, const std::string& prefix) {
        for (const std::string& entry : entries)
            if (entry.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    for (const char* family : families)
    {
        if (!has(local, std::string(kReminderSentinel) + " " + family + " "))
            out.push_back(std::string(family) + " os");
        if (!has(inGame, std::string(family) + " " + kReminderSentinel + " "))
            out.push_back(std::string(family) + " in-game");
    }
    return out;
}

// "<name> <seconds> os" and "<name> <seconds> in-game" of every defined reminder scheduled, the
// operating system's first.
inline std::vector<std::string> ScheduledDefinitions()
{
    std::vector<std::string> out;
    const std::string prefix = "text of ";
    for (const std::string& entry : ScheduledLocalReminders())
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry.substr(prefix.size()) + " os");
    for (const std::string& entry : InGameReminders())
    {
        const size_t text = entry.find(' ') + 1;
        if (entry.compare(text, prefix.size(), prefix) == 0)
            out.push_back(entry.substr(text + prefix.size()) + " in-game");
    }
    return out;
}
}
