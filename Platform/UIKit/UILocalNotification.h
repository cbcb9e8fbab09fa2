#pragma once
// Local notifications of the headless platform: the notification record, the application's
// scheduled list, registration for notification types with the token or error that arrives on a
// later run-loop pass, and a hook that delivers notifications as the platform would. Main thread.

#include "Platform/Foundation/NSPropertyList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern const char* const UILocalNotificationDefaultSoundName;

// Calendar identifiers of the platform.
extern const char* const NSGregorianCalendar;
extern const char* const NSBuddhistCalendar;
extern const char* const NSChineseCalendar;
extern const char* const NSHebrewCalendar;
extern const char* const NSIslamicCalendar;
extern const char* const NSIslamicCivilCalendar;
extern const char* const NSJapaneseCalendar;
extern const char* const NSRepublicOfChinaCalendar;
extern const char* const NSPersianCalendar;
extern const char* const NSIndianCalendar;
extern const char* const NSISO8601Calendar;
// The current calendar's identifier (Gregorian unless a test sets another).
std::string NSCalendarCurrentIdentifier();
void SetNSCalendarCurrentIdentifierForTests(const std::string& identifier);
// Whether the platform knows a time zone name ("UTC", "GMT" and Area/City names).
bool NSTimeZoneIsKnown(const std::string& name);

struct UILocalNotification
{
    std::optional<double> fireDate; // seconds since the reference date
    std::optional<std::string> timeZone;
    unsigned repeatInterval = 0;
    std::optional<std::string> repeatCalendar; // a calendar identifier
    std::optional<std::string> alertBody, alertAction, alertLaunchImage, soundName;
    bool hasAction = true;
    int applicationIconBadgeNumber = 0;
    std::optional<NSPropertyList> userInfo; // a dictionary
};

namespace UILocalNotifications
{
// Whether the platform has the notification class (tests turn it off).
bool ClassAvailable();
void SetClassAvailableForTests(bool available);

void Schedule(const UILocalNotification& notification);
// Removes scheduled notifications equal to this one.
void Cancel(const UILocalNotification& notification);
const std::vector<UILocalNotification>& Scheduled();

// Registration: the types and the remote request are recorded; a remote registration answers on
// the next run-loop pass with the configured token, or the configured error when one is set.
struct Registration
{
    unsigned types = 0;
    bool remote = false;
};
void RegisterUserNotificationSettings(unsigned types);
void RegisterForRemoteNotifications(unsigned types);
const std::vector<Registration>& Registrations();
// What the platform answers: a token, or an error text (an empty one has no description).
void SetRemoteRegistrationAnswer(std::vector<uint8_t> token, std::optional<std::string> error = std::nullopt);
// Where the answers go (the application delegate's callbacks).
struct Receiver
{
    std::function<void(const UILocalNotification&)> localNotification;
    std::function<void(const NSPropertyList&)> remoteNotification;
    std::function<void(const std::vector<uint8_t>&)> deviceToken;
    std::function<void(const std::optional<std::string>&)> registrationError;
};
void SetReceiver(const Receiver& receiver);
// Test hooks: deliver as the application delegate would, at once.
void DeliverLocal(const UILocalNotification& notification);
void DeliverRemote(const NSPropertyList& payload);

void ResetForTests();
}
