#include "Platform/UIKit/UILocalNotification.h"

#include "Platform/UIKit/UIRunLoop.h"

#include <algorithm>

const char* const UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";
const char* const NSGregorianCalendar = "gregorian";
const char* const NSBuddhistCalendar = "buddhist";
const char* const NSChineseCalendar = "chinese";
const char* const NSHebrewCalendar = "hebrew";
const char* const NSIslamicCalendar = "islamic";
const char* const NSIslamicCivilCalendar = "islamic-civil";
const char* const NSJapaneseCalendar = "japanese";
const char* const NSRepublicOfChinaCalendar = "roc";
const char* const NSPersianCalendar = "persian";
const char* const NSIndianCalendar = "indian";
const char* const NSISO8601Calendar = "iso8601";

namespace
{
std::string s_CurrentCalendar = NSGregorianCalendar;
bool s_ClassAvailable = true;
std::vector<UILocalNotification> s_Scheduled;
std::vector<UILocalNotifications::Registration> s_Registrations;
std::vector<uint8_t> s_Token{1, 2, 3, 4};
std::optional<std::string> s_Error;
UILocalNotifications::Receiver s_Receiver;

bool Same(const UILocalNotification& a, const UILocalNotification& b)
{
    return a.fireDate == b.fireDate && a.timeZone == b.timeZone && a.repeatInterval == b.repeatInterval &&
           a.repeatCalendar == b.repeatCalendar && a.alertBody == b.alertBody && a.alertAction == b.alertAction &&
           a.alertLaunchImage == b.alertLaunchImage && a.soundName == b.soundName && a.hasAction == b.hasAction &&
           a.applicationIconBadgeNumber == b.applicationIconBadgeNumber && a.userInfo == b.userInfo;
}
}

std::string NSCalendarCurrentIdentifier() { return s_CurrentCalendar; }
void SetNSCalendarCurrentIdentifierForTests(const std::string& identifier) { s_CurrentCalendar = identifier; }

bool NSTimeZoneIsKnown(const std::string& name)
{
    if (name == "UTC" || name == "GMT")
        return true;
    const size_t slash = name.find('/');
    return slash != std::string::npos && slash > 0 && slash + 1 < name.size() &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' || c == '_' || c == '-';
           });
}

namespace UILocalNotifications
{
bool ClassAvailable() { return s_ClassAvailable; }
void SetClassAvailableForTests(bool available) { s_ClassAvailable = available; }

void Schedule(const UILocalNotification& notification) { s_Scheduled.push_back(notification); }

void Cancel(const UILocalNotification& notification)
{
    s_Scheduled.erase(std::remove_if(s_Scheduled.begin(), s_Scheduled.end(),
                                     [&](const UILocalNotification& n) { return Same(n, notification); }),
                      s_Scheduled.end());
}

const std::vector<UILocalNotification>& Scheduled() { return s_Scheduled; }

void RegisterUserNotificationSettings(unsigned types) { s_Registrations.push_back({types, false}); }

void RegisterForRemoteNotifications(unsigned types)
{
    s_Registrations.push_back({types, true});
    UIRunLoop::Main().DispatchAsync([token = s_Token, error = s_Error] {
        if (error)
        {
            if (s_Receiver.registrationError)
                s_Receiver.registrationError(error->empty() ? std::nullopt : error);
        }
        else if (s_Receiver.deviceToken)
            s_Receiver.deviceToken(token);
    });
}

const std::vector<Registration>& Registrations() { return s_Registrations; }

void SetRemoteRegistrationAnswer(std::vector<uint8_t> token, std::optional<std::string> error)
{
    s_Token = std::move(token);
    s_Error = std::move(error);
}

void SetReceiver(const Receiver& receiver) { s_Receiver = receiver; }

void DeliverLocal(const UILocalNotification& notification)
{
    if (s_Receiver.localNotification)
        s_Receiver.localNotification(notification);
}

void DeliverRemote(const NSPropertyList& payload)
{
    if (s_Receiver.remoteNotification)
        s_Receiver.remoteNotification(payload);
}

void ResetForTests()
{
    s_CurrentCalendar = NSGregorianCalendar;
    s_ClassAvailable = true;
    s_Scheduled.clear();
    s_Registrations.clear();
    s_Token = {1, 2, 3, 4};
    s_Error.reset();
    s_Receiver = Receiver();
}
}
