#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

#include "Platform/NotificationsPlugin/NotificationsPlugin.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
std::vector<std::unique_ptr<iPhoneLocalNotification>> gLocalNotifications;
std::vector<std::unique_ptr<iPhoneRemoteNotification>> gRemoteNotifications;
std::optional<std::vector<uint8_t>> gDeviceToken;
std::string gError;
std::vector<std::pair<int, std::string>> gCalendarTable;
bool gCalendarTableBuilt = false;

// "4.0" and later, compared number by number.
bool VersionAtLeastFour(const std::string& version) { return std::strtol(version.c_str(), nullptr, 10) >= 4; }

const std::vector<std::pair<int, std::string>>& Table()
{
    if (!gCalendarTableBuilt)
        InitCalendarTables("4.0");
    return gCalendarTable;
}

const char* IdentifierOf(int value)
{
    for (const auto& row : Table())
        if (row.first == value)
            return row.second.c_str();
    return nullptr;
}

int ValueOf(const std::string& identifier)
{
    for (const auto& row : Table())
        if (row.second == identifier)
            return row.first;
    return 0;
}
}

void InitCalendarTables(const std::string& systemVersion)
{
    const char* const ids[] = {NSGregorianCalendar,      NSBuddhistCalendar,  NSChineseCalendar,
                               NSHebrewCalendar,         NSIslamicCalendar,   NSIslamicCivilCalendar,
                               NSJapaneseCalendar,       NSRepublicOfChinaCalendar, NSPersianCalendar,
                               NSIndianCalendar,         NSISO8601Calendar};
    const int rows = VersionAtLeastFour(systemVersion) ? 11 : 7;
    gCalendarTable.clear();
    for (int i = 0; i < rows; ++i)
        gCalendarTable.emplace_back(i, ids[i]);
    gCalendarTableBuilt = true;
}

const std::vector<std::pair<int, std::string>>& CalendarIdentifierTable() { return Table(); }

// [SECTION] Local notification record
iPhoneLocalNotification::iPhoneLocalNotification()
{
    if (UILocalNotifications::ClassAvailable())
        m_Notification.emplace();
}

iPhoneLocalNotification::iPhoneLocalNotification(const UILocalNotification& platform) : m_Notification(platform) {}

iPhoneLocalNotification::iPhoneLocalNotification(const iPhoneLocalNotification& other)
    : m_Notification(other.m_Notification)
{
}

double iPhoneLocalNotification::GetFireDate() const
{
    return m_Notification && m_Notification->fireDate ? *m_Notification->fireDate : 0.0;
}
void iPhoneLocalNotification::SetFireDate(double seconds)
{
    if (m_Notification)
        m_Notification->fireDate = seconds;
}

std::optional<std::string> iPhoneLocalNotification::GetTimeZone() const
{
    return m_Notification ? m_Notification->timeZone : std::nullopt;
}
void iPhoneLocalNotification::SetTimeZone(const std::optional<std::string>& name)
{
    if (!m_Notification)
        return;
    if (name && NSTimeZoneIsKnown(*name))
        m_Notification->timeZone = name;
    else
        m_Notification->timeZone.reset();
}

unsigned iPhoneLocalNotification::GetRepeatInterval() const { return m_Notification ? m_Notification->repeatInterval : 0; }
void iPhoneLocalNotification::SetRepeatInterval(unsigned units)
{
    if (m_Notification)
        m_Notification->repeatInterval = units;
}

int iPhoneLocalNotification::GetRepeatCalendar() const
{
    if (m_Notification && m_Notification->repeatCalendar)
        return ValueOf(*m_Notification->repeatCalendar);
    return ValueOf(NSCalendarCurrentIdentifier());
}
void iPhoneLocalNotification::SetRepeatCalendar(int value)
{
    if (!m_Notification || value < 0 || value >= 11)
        return;
    if (const char* id = IdentifierOf(value))
        m_Notification->repeatCalendar = id;
}

#define KORVO_TEXT_PROPERTY(Get, Set, field)                                                  \
    std::optional<std::string> iPhoneLocalNotification::Get() const                           \
    {                                                                                         \
        return m_Notification ? m_Notification->field : std::nullopt;                        \
    }                                                                                         \
    void iPhoneLocalNotification::Set(const std::optional<std::string>& text)                 \
    {                                                                                         \
        if (m_Notification)                                                                   \
            m_Notification->field = text;                                                     \
    }
KORVO_TEXT_PROPERTY(GetAlertBody, SetAlertBody, alertBody)
KORVO_TEXT_PROPERTY(GetAlertAction, SetAlertAction, alertAction)
KORVO_TEXT_PROPERTY(GetAlertLaunchImage, SetAlertLaunchImage, alertLaunchImage)
KORVO_TEXT_PROPERTY(GetSoundName, SetSoundName, soundName)
#undef KORVO_TEXT_PROPERTY

bool iPhoneLocalNotification::HasAction() const { return m_Notification && m_Notification->hasAction; }
void iPhoneLocalNotification::SetHasAction(bool value)
{
    if (m_Notification)
        m_Notification->hasAction = value;
}

int iPhoneLocalNotification::GetApplicationIconBadgeNumber() const
{
    return m_Notification ? m_Notification->applicationIconBadgeNumber : 0;
}
void iPhoneLocalNotification::SetApplicationIconBadgeNumber(int value)
{
    if (m_Notification)
        m_Notification->applicationIconBadgeNumber = value;
}

NSPropertyList iPhoneLocalNotification::GetUserInfo() const
{
    if (m_Notification && m_Notification->userInfo)
        return *m_Notification->userInfo;
    return NSPropertyList::MakeDictionary();
}
void iPhoneLocalNotification::SetUserInfo(const std::optional<NSPropertyList>& dictionary)
{
    if (!m_Notification)
        return;
    if (dictionary && dictionary->isDictionary())
        m_Notification->userInfo = dictionary;
    else
        m_Notification->userInfo.reset();
}

std::optional<std::string> iPhoneLocalNotification::GetDefaultSoundName()
{
    return std::string(UILocalNotificationDefaultSoundName);
}

void iPhoneLocalNotification::Schedule() const
{
    if (m_Notification)
        UILocalNotifications::Schedule(*m_Notification);
}
void iPhoneLocalNotification::Cancel() const
{
    if (m_Notification)
        UILocalNotifications::Cancel(*m_Notification);
}

std::vector<std::unique_ptr<iPhoneLocalNotification>> iPhoneLocalNotification::GetScheduled()
{
    std::vector<std::unique_ptr<iPhoneLocalNotification>> list;
    for (const UILocalNotification& n : UILocalNotifications::Scheduled())
        list.push_back(std::make_unique<iPhoneLocalNotification>(n));
    return list;
}

// [SECTION] Remote notification record
iPhoneRemoteNotification::iPhoneRemoteNotification(const NSPropertyList& payload)
{
    if (!payload.isDictionary())
        return;
    for (const auto& [key, value] : payload.dictionary())
    {
        if (key != "aps")
        {
            if (!m_UserInfo)
                m_UserInfo = NSPropertyList::MakeDictionary();
            m_UserInfo->dictionary()[key] = value;
            continue;
        }
        if (const NSPropertyList* alert = value.find("alert"))
        {
            if (alert->isDictionary())
            {
                const NSPropertyList* body = alert->find("body");
                if (body && body->kind() == NSPropertyList::kString)
                    m_AlertBody = body->string();
                const NSPropertyList* showView = alert->find("show-view");
                if (showView && showView->kind() == NSPropertyList::kNumber)
                    m_HasAction = showView->boolValue();
            }
            else if (alert->kind() == NSPropertyList::kString)
                m_AlertBody = alert->string();
        }
        const NSPropertyList* badge = value.find("badge");
        if (badge && badge->kind() == NSPropertyList::kNumber)
            m_BadgeNumber = static_cast<int>(badge->longLongValue());
        const NSPropertyList* sound = value.find("sound");
        if (sound && sound->kind() == NSPropertyList::kString)
            m_SoundName = sound->string();
    }
}

void iPhoneRemoteNotification::Register(unsigned types)
{
    gError.clear();
    gDeviceToken.reset();
    UILocalNotifications::RegisterForRemoteNotifications(types);
}

void iPhoneRemoteNotification::SetDeviceToken(const std::vector<uint8_t>& token) { gDeviceToken = token; }
const std::vector<uint8_t>* iPhoneRemoteNotification::GetDeviceToken() { return gDeviceToken ? &*gDeviceToken : nullptr; }
size_t iPhoneRemoteNotification::GetDeviceTokenLength() { return gDeviceToken ? gDeviceToken->size() : 0; }

void iPhoneRemoteNotification::SetError(const std::optional<std::string>& description)
{
    gError = description && !description->empty() ? *description : "unknown error";
}
const std::string& iPhoneRemoteNotification::GetError() { return gError; }

// [SECTION] Lists and registration
size_t GetLocalNotificationCount() { return gLocalNotifications.size(); }
size_t GetRemoteNotificationCount() { return gRemoteNotifications.size(); }

std::unique_ptr<iPhoneLocalNotification> CopyLocalNotification(size_t index)
{
    return std::make_unique<iPhoneLocalNotification>(*gLocalNotifications.at(index));
}
std::unique_ptr<iPhoneRemoteNotification> CopyRemoteNotification(size_t index)
{
    return std::make_unique<iPhoneRemoteNotification>(*gRemoteNotifications.at(index));
}

void ClearLocalNotifications() { gLocalNotifications.clear(); }
void ClearRemoteNotifications() { gRemoteNotifications.clear(); }

void RegisterForNotifications(unsigned types, bool registerForRemote)
{
    UILocalNotifications::RegisterUserNotificationSettings(types);
    if (registerForRemote)
        iPhoneRemoteNotification::Register(types);
}

// [SECTION] The plugin's payloads: text values as they stand, any other value as JSON text
namespace
{
void AppendJson(const NSPropertyList& value, std::string& out)
{
    switch (value.kind())
    {
    case NSPropertyList::kDictionary:
    {
        out += '{';
        bool first = true;
        for (const auto& [key, entry] : value.dictionary())
        {
            if (!first)
                out += ',';
            first = false;
            AppendJson(NSPropertyList::MakeString(key), out);
            out += ':';
            AppendJson(entry, out);
        }
        out += '}';
        break;
    }
    case NSPropertyList::kArray:
    {
        out += '[';
        for (size_t i = 0; i < value.array().size(); ++i)
        {
            if (i)
                out += ',';
            AppendJson(value.array()[i], out);
        }
        out += ']';
        break;
    }
    case NSPropertyList::kString:
        out += '"';
        for (const unsigned char c : value.string())
        {
            if (c == '"' || c == '\\')
            {
                out += '\\';
                out += char(c);
            }
            else if (c < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
            else
                out += char(c);
        }
        out += '"';
        break;
    case NSPropertyList::kNumber:
    {
        const std::string& code = value.objCType();
        if (code == "c")
            out += value.boolValue() ? "true" : "false";
        else if (code == "f" || code == "d")
        {
            char number[40];
            std::snprintf(number, sizeof number, "%.17g", value.doubleValue());
            out += number;
        }
        else
            out += std::to_string(value.longLongValue());
        break;
    }
    case NSPropertyList::kData:
    case NSPropertyList::kDate:
        out += "null";
        break;
    }
}

std::string PayloadText(const NSPropertyList& value)
{
    if (value.kind() == NSPropertyList::kString)
        return value.string();
    std::string out;
    AppendJson(value, out);
    return out;
}

NotificationsPlugin::Payload PayloadOf(const NSPropertyList* dictionary)
{
    NotificationsPlugin::Payload payload;
    if (dictionary && dictionary->isDictionary())
        for (const auto& [key, value] : dictionary->dictionary())
            payload.emplace_back(key, PayloadText(value));
    return payload;
}
}

void KorvoSendLocalNotification(const UILocalNotification& notification)
{
    gLocalNotifications.push_back(std::make_unique<iPhoneLocalNotification>(notification));
    NotificationsPlugin::Payload payload = PayloadOf(notification.userInfo ? &*notification.userInfo : nullptr);
    payload.emplace_back(NotificationsPlugin::kLocalMarker, "1");
    NotificationsPlugin::Received(true, std::move(payload));
}
void KorvoSendRemoteNotification(const NSPropertyList& payload)
{
    const NSPropertyList copy = payload;
    gRemoteNotifications.push_back(std::make_unique<iPhoneRemoteNotification>(copy));
    NotificationsPlugin::Received(false, PayloadOf(&payload));
}
void KorvoSendDeviceToken(const std::vector<uint8_t>& token) { iPhoneRemoteNotification::SetDeviceToken(token); }
void KorvoSendRemoteNotificationError(const std::optional<std::string>& description)
{
    iPhoneRemoteNotification::SetError(description);
}

void ResetNotificationsForTests()
{
    gLocalNotifications.clear();
    gRemoteNotifications.clear();
    gDeviceToken.reset();
    gError.clear();
    gCalendarTableBuilt = false;
    NotificationsPlugin::Reset();
}
