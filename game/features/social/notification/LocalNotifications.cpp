// Operating-system notifications: scheduling with the night window and the count cap, removal by
// key, and the notifications the device delivered, read into DENotification and reported to
// analytics.
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/platform/CustomEvent.h"

#include "Platform/NotificationsPlugin/NotificationsPlugin.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::iOS::LocalNotification;
using ReravUveruv::iOS::NotificationServices;
namespace Reminder = Protocol::LocalNotification;
using DENotificationList = ScriptRuntime::List<Ref<DENotification>>;

namespace
{
constexpr int64_t kTicksPerHour = 3600 * int64_t(10000000);
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

Ref<DENotificationList>& PendingSlot()
{
    static Ref<DENotificationList> s_Pending;
    return s_Pending;
}
// Made on first use (never by the reset, which may run where the game's classes are not registered).
Ref<DENotificationList>& Pending()
{
    Ref<DENotificationList>& pending = PendingSlot();
    if (!pending)
        pending = ScriptRuntime::New<DENotificationList>();
    return pending;
}
[[maybe_unused]] const bool s_PendingReset = (ScriptRuntime::RegisterResetHook("Notification.pending", [] { PendingSlot() = nullptr; }), true);

void LogReminderError(const char* text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

int HourOf(ScriptRuntime::DateTime time) { return int((time.Ticks() % kTicksPerDay) / kTicksPerHour); }

ScriptRuntime::DateTime LocalNowPlus(double delaySeconds)
{
    return ScriptRuntime::DateTime::FromSecondsAfter(ReravUveruv::SystemClock::get_now().Ticks(), delaySeconds, ScriptRuntime::DateTime::kLocal);
}

template <class T>
bool BoxedAs(ScriptingObject* value, T& out)
{
    if (value->GetScriptingClass() != ScriptRuntime::ClassOf<T>())
        return false;
    std::memcpy(&out, ScriptRuntime::UnboxValue(value), sizeof out);
    return true;
}

constexpr int kMaxValueDepth = 32; // a table may hold itself

// A user-information value as JSON: numbers and booleans by their type, tables and lists entry by
// entry; anything else (and nesting past the bound) is null.
Json::Value JsonOf(ScriptingObject* value, int depth = 0)
{
    if (!value || depth > kMaxValueDepth)
        return Json::Value();
    if (auto* text = dynamic_cast<ScriptingString*>(value))
        return Json::Value::FromText(String(text).ToUTF8());
    bool flag;
    int32_t i32;
    int64_t i64;
    float f;
    double d;
    uint8_t byte;
    if (BoxedAs(value, flag))
        return Json::Value::Bool(flag);
    if (BoxedAs(value, i32))
        return Json::Value::Int32(i32);
    if (BoxedAs(value, i64))
        return Json::Value::Int64(i64);
    if (BoxedAs(value, f))
        return Json::Value::Float(f);
    if (BoxedAs(value, d))
        return Json::Value::Double(d);
    if (BoxedAs(value, byte))
        return Json::Value::Int64(byte);
    if (auto* table = dynamic_cast<ScriptRuntime::Hashtable*>(value))
    {
        Json::Value dict = Json::Value::NewDict();
        for (const ScriptRuntime::Hashtable::Entry& entry : table->Entries())
            if (auto* key = dynamic_cast<ScriptingString*>(entry.key.Get()))
                dict.AsDict()->Add(String(key).ToUTF8(), JsonOf(entry.value.Get(), depth + 1));
        return dict;
    }
    if (auto* list = dynamic_cast<ScriptRuntime::ArrayList*>(value))
    {
        Json::Value items = Json::Value::NewList();
        for (const Ref<ScriptingObject>& item : list->Items())
            items.AsList()->push_back(JsonOf(item.Get(), depth + 1));
        return items;
    }
    return Json::Value();
}

// A user-information value as the text an extras entry keeps: a text as it is, any other value
// as its JSON (as the plugin writes a payload's values); null or an unknown kind as empty.
String TextOf(ScriptingObject* value)
{
    if (auto* text = dynamic_cast<ScriptingString*>(value))
        return String(text);
    const Json::Value json = JsonOf(value);
    if (json.IsNull())
        return String(std::string());
    return String(Json::Write(json));
}

// A JSON value as the text an extras entry keeps.
String JsonText(const Json::Value& value)
{
    if (value.IsText())
        return String(std::string(value.AsText()));
    return String(Json::Write(value));
}

struct Classified
{
    String key = String(std::string());
    String tag = String(Reminder::kDefaultTag);
    UserInfo extras = ScriptRuntime::Dictionary<String, String>::New();

    void Add(const std::string& entry, const String& value)
    {
        if (entry == Reminder::kKeyEntry)
            key = value.IsNull() ? String(std::string()) : value;
        else if (entry == Reminder::kIgnoredEntry)
            return;
        else if (entry == Reminder::kTagEntry)
            tag = value.IsNull() ? String(std::string()) : value;
        else
            extras->set_Item(String(entry), value);
    }
};

Classified ClassifyUserInfo(const Ref<ScriptRuntime::Hashtable>& userInfo)
{
    Classified out;
    if (userInfo)
        for (const ScriptRuntime::Hashtable::Entry& entry : userInfo->Entries())
        {
            const String name = TextOf(entry.key.Get());
            if (!name.IsNull())
                out.Add(name.ToUTF8(), TextOf(entry.value.Get()));
        }
    return out;
}

void CancelReceivedLocalNotifications()
{
    if (const Ref<ScriptRuntime::Array<Ref<LocalNotification>>> received = NotificationServices::get_localNotifications())
        for (size_t i = 0; i < received->GetLength(); ++i)
            if ((*received)[i])
                NotificationServices::CancelLocalNotification((*received)[i]);
    NotificationServices::ClearLocalNotifications();
}
}

Ref<DENotificationList> Notification::PendingNotifications() { return Pending(); }

void Notification::InstallPluginListener()
{
    if (NotificationsPlugin::HasListener())
        return;
    NotificationsPlugin::SetListener([](NotificationsPlugin::Event event, const NotificationsPlugin::Payload& payload) {
        const UserInfo entries = ScriptRuntime::Dictionary<String, String>::New();
        for (const auto& [name, value] : payload)
            entries->set_Item(String(name), String(value));
        switch (event)
        {
        case NotificationsPlugin::Event::LocalAtLaunch: localNotificationWasReceivedAtLaunchEvent(entries); break;
        case NotificationsPlugin::Event::Local: localNotificationWasReceivedEvent(entries); break;
        case NotificationsPlugin::Event::RemoteAtLaunch: remoteNotificationWasReceivedAtLaunchEvent(entries); break;
        case NotificationsPlugin::Event::Remote: remoteNotificationWasReceivedEvent(entries); break;
        }
    });
}

ScriptRuntime::DateTime Notification::CalculateNotificationFireDateTime(double delaySeconds, bool avoidNight)
{
    const ScriptRuntime::DateTime t = LocalNowPlus(delaySeconds);
    const int hour = HourOf(t);
    if (!avoidNight || (hour >= Reminder::kNightEndHour && hour < Reminder::kNightStartHour))
        return t;
    const int64_t midnight = t.Ticks() - t.Ticks() % kTicksPerDay;
    const int64_t day = hour >= Reminder::kNightStartHour ? midnight + kTicksPerDay : midnight;
    return ScriptRuntime::DateTime::FromTicks(day + Reminder::kNightEndHour * kTicksPerHour, ScriptRuntime::DateTime::kLocal);
}

bool Notification::IsTimeInRestrictedWindow(double delaySeconds)
{
    const int hour = HourOf(LocalNowPlus(delaySeconds));
    return hour < Reminder::kNightEndHour || hour > Reminder::kNightStartHour - 1;
}

void Notification::ScheduleLocalNotification(const String& key, int32_t analyticsValue, const String& alertAction, const String& alertBody,
                                             double delaySeconds, bool avoidNight, const UserInfo& userInfo)
{
    const ScriptRuntime::DateTime fire = CalculateNotificationFireDateTime(delaySeconds, avoidNight);
    const Ref<ScriptRuntime::Array<Ref<LocalNotification>>> scheduled = NotificationServices::get_scheduledLocalNotifications();
    if (scheduled && scheduled->GetLength() > size_t(Reminder::kMaxScheduled - 1))
        return;
    if (userInfo && userInfo->ContainsKey(String(Reminder::kKeyEntry)))
    {
        LogReminderError(Reminder::kUserInfoHasKeyError);
        return;
    }
    const Ref<LocalNotification> notification = LocalNotification::New();
    notification->set_alertBody(alertBody);
    notification->set_alertAction(alertAction);
    // In universal time by the clock's own local offset (the fire time is local).
    const int64_t offset = ReravUveruv::SystemClock::get_now().Ticks() - ReravUveruv::SystemClock::get_utcNow().Ticks();
    notification->set_fireDate(ScriptRuntime::DateTime::FromTicks(fire.Ticks() - offset, ScriptRuntime::DateTime::kUtc));
    const Ref<ScriptRuntime::Hashtable> info = ScriptRuntime::Hashtable::New();
    info->set_Item(String(Reminder::kKeyEntry).Get(), key.IsNull() ? String(std::string()).Get() : key.Get());
    if (userInfo)
        for (const auto& entry : *userInfo)
            info->set_Item(entry.key.Get(), entry.value.Get());
    notification->set_userInfo(Ref<ScriptingObject>(info.Get()));
    NotificationServices::ScheduleLocalNotification(notification);
    CustomEvent(key)
        .Category(String(Reminder::kScheduledCategory))
        .Subcategory(String(Reminder::kLocalKind))
        .Value(analyticsValue)
        .Send();
}

void Notification::RemoveScheduledLocalNotification(const String& key)
{
    const Ref<ScriptRuntime::Array<Ref<LocalNotification>>> scheduled = NotificationServices::get_scheduledLocalNotifications();
    if (!scheduled)
        return;
    for (size_t i = 0; i < scheduled->GetLength(); ++i)
    {
        const Ref<LocalNotification> notification = (*scheduled)[i];
        if (!notification)
            continue;
        const Ref<ScriptRuntime::Hashtable> info = notification->get_userInfo();
        if (!info)
            continue;
        const String found = TextOf(info->get_Item(String(Reminder::kKeyEntry).Get()));
        if (!found.IsNull() && !key.IsNull() && found.ToUTF8() == key.ToUTF8())
            NotificationServices::CancelLocalNotification(notification);
    }
}

void Notification::recordNotificationAnalytics(const String& category, const Ref<DENotification>& n)
{
    if (!n)
        return;
    const char* subcategory =
        n->source == DENotification::kLocal ? Reminder::kLocalKind : n->source == DENotification::kRemote ? Reminder::kRemoteSubcategory : Reminder::kOtherSubcategory;
    CustomEvent(n->key).Category(category).Subcategory(String(subcategory)).Value(n->tag).Send();
}

Ref<DENotification> Notification::parseEtceteraNotification(int32_t source, const UserInfo& payload)
{
    if (!payload)
        return nullptr;
    Classified found;
    String text = String(std::string());
    if (payload->ContainsKey(String(Reminder::kPayloadMarker)))
    {
        for (const auto& entry : *payload)
            if (!entry.key.IsNull())
                found.Add(entry.key.ToUTF8(), entry.value);
    }
    else
    {
        String value;
        if (payload->TryGetValue(String(Reminder::kTextEntry), value) && !value.IsNull())
            text = value;
        String data;
        if (!payload->TryGetValue(String(Reminder::kDataEntry), data))
            return nullptr;
        std::string error;
        const Json::Value object = data.IsNull() ? Json::Value() : Json::Read(data.ToUTF8(), &error);
        const Json::ArrayDict* members = error.empty() ? object.AsDict() : nullptr;
        if (!members)
        {
            LogReminderError(Reminder::kDataNotObjectError);
            return nullptr;
        }
        for (int32_t i = 0; i < members->get_Count(); ++i)
            found.Add(std::string(members->KeyAt(i)), JsonText(members->ValueAt(i)));
    }
    const Ref<DENotification> notification = DENotification::New(found.key, source, text, found.tag, found.extras);
    Pending()->Add(notification);
    return notification;
}

Ref<DENotification> Notification::parseEtceteraNotification(int32_t source, const String& payload)
{
    if (payload.IsNull())
        return nullptr;
    std::vector<std::string> parts;
    const std::string text = payload.ToUTF8();
    size_t start = 0;
    for (size_t at; (at = text.find(Reminder::kTextPayloadSeparator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    if (parts.size() % 2 != 0)
        return nullptr;
    Classified found;
    String body = String(std::string());
    for (size_t i = 0; i < parts.size(); i += 2)
    {
        if (parts[i] == Reminder::kTextEntry)
            body = String(parts[i + 1]);
        else
            found.Add(parts[i], String(parts[i + 1]));
    }
    return DENotification::New(found.key, source, body, found.tag, found.extras);
}

void Notification::localNotificationWasReceivedAtLaunchEvent(const UserInfo& payload)
{
    if (const Ref<DENotification> n = parseEtceteraNotification(DENotification::kLocal, payload))
        recordNotificationAnalytics(String(Reminder::kOpenedAtLaunchCategory), n);
    CancelReceivedLocalNotifications();
}

void Notification::localNotificationWasReceivedEvent(const UserInfo& payload)
{
    parseEtceteraNotification(DENotification::kLocal, payload);
    CancelReceivedLocalNotifications();
}

void Notification::remoteNotificationWasReceivedAtLaunchEvent(const UserInfo& payload)
{
    if (const Ref<DENotification> n = parseEtceteraNotification(DENotification::kRemote, payload))
        recordNotificationAnalytics(String(Reminder::kOpenedAtLaunchCategory), n);
    NotificationServices::ClearRemoteNotifications();
}

void Notification::remoteNotificationWasReceivedEvent(const UserInfo& payload)
{
    parseEtceteraNotification(DENotification::kRemote, payload);
    NotificationServices::ClearRemoteNotifications();
}

void Notification::localNotificationWasReceivedEventAndroid(const String& payload) { parseEtceteraNotification(DENotification::kLocal, payload); }

Ref<DENotificationList> Notification::CurrentNotifications()
{
    InstallPluginListener(); // the launch's reports, waiting in the plugin, arrive first
    const Ref<DENotificationList> pending = Pending();
    const Ref<DENotificationList> result = ScriptRuntime::New<DENotificationList>();
    for (int32_t i = 0; i < pending->Count(); ++i)
        result->Add((*pending)[i]);
    const bool fromPlugin = pending->Count() > 0;
    if (const Ref<ScriptRuntime::Array<Ref<LocalNotification>>> received = NotificationServices::get_localNotifications())
        for (size_t i = 0; i < received->GetLength(); ++i)
        {
            const Ref<LocalNotification> local = (*received)[i];
            if (!local)
                continue;
            if (!fromPlugin)
            {
                Classified found = ClassifyUserInfo(local->get_userInfo());
                const String action = local->get_alertAction();
                const Ref<DENotification> n =
                    DENotification::New(found.key, DENotification::kLocal, action.IsNull() ? String(std::string()) : action, found.tag, found.extras);
                result->Add(n);
                recordNotificationAnalytics(String(Reminder::kFoundAtSignInCategory), n);
            }
            NotificationServices::CancelLocalNotification(local);
        }
    if (!fromPlugin)
        if (const Ref<ScriptRuntime::Array<Ref<ReravUveruv::iOS::RemoteNotification>>> remote = NotificationServices::get_remoteNotifications())
            for (size_t i = 0; i < remote->GetLength(); ++i)
                if ((*remote)[i])
                {
                    Classified found = ClassifyUserInfo((*remote)[i]->get_userInfo());
                    const Ref<DENotification> n = DENotification::New(found.key, DENotification::kRemote, String(std::string()), found.tag, found.extras);
                    result->Add(n);
                    recordNotificationAnalytics(String(Reminder::kFoundAtSignInCategory), n);
                }
    NotificationServices::ClearLocalNotifications();
    NotificationServices::ClearRemoteNotifications();
    pending->Clear();
    return result;
}
}
