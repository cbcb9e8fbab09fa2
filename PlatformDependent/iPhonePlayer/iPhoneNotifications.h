#pragma once
// The engine's side of local and remote notifications: the notifications received while running or
// at launch (handed out only as copies), the local-notification record over the platform's object,
// remote payload parsing, registration and the push device token. Main thread.

#include "Platform/Foundation/NSPropertyList.h"
#include "Platform/UIKit/UILocalNotification.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class iPhoneLocalNotification
{
public:
    // A fresh platform object, or none when the platform lacks the class.
    iPhoneLocalNotification();
    explicit iPhoneLocalNotification(const UILocalNotification& platform);
    iPhoneLocalNotification(const iPhoneLocalNotification& other);
    iPhoneLocalNotification& operator=(const iPhoneLocalNotification&) = delete;

    // Seconds since the reference date; 0 without a fire date.
    double GetFireDate() const;
    void SetFireDate(double seconds);
    // No text without a zone; no text or an unknown name clears it.
    std::optional<std::string> GetTimeZone() const;
    void SetTimeZone(const std::optional<std::string>& name);
    unsigned GetRepeatInterval() const;
    void SetRepeatInterval(unsigned units);
    // The table value of the repeat calendar (of the current calendar when none); 0 when unmapped.
    int GetRepeatCalendar() const;
    // Ignored for values outside the table.
    void SetRepeatCalendar(int value);
    std::optional<std::string> GetAlertBody() const;
    void SetAlertBody(const std::optional<std::string>& text);
    std::optional<std::string> GetAlertAction() const;
    void SetAlertAction(const std::optional<std::string>& text);
    std::optional<std::string> GetAlertLaunchImage() const;
    void SetAlertLaunchImage(const std::optional<std::string>& text);
    std::optional<std::string> GetSoundName() const;
    void SetSoundName(const std::optional<std::string>& text);
    bool HasAction() const;
    void SetHasAction(bool value);
    int GetApplicationIconBadgeNumber() const;
    void SetApplicationIconBadgeNumber(int value);
    // The user information (an empty dictionary when none).
    NSPropertyList GetUserInfo() const;
    void SetUserInfo(const std::optional<NSPropertyList>& dictionary);
    static std::optional<std::string> GetDefaultSoundName();

    void Schedule() const;
    void Cancel() const;
    static std::vector<std::unique_ptr<iPhoneLocalNotification>> GetScheduled();

    const std::optional<UILocalNotification>& platform() const { return m_Notification; }

private:
    std::optional<UILocalNotification> m_Notification;
};

class iPhoneRemoteNotification
{
public:
    iPhoneRemoteNotification() {}
    // Parses a payload: "aps" gives the alert, badge and sound; every other entry goes to user info.
    explicit iPhoneRemoteNotification(const NSPropertyList& payload);

    const std::string& GetAlertBody() const { return m_AlertBody; }
    bool HasAction() const { return m_HasAction; }
    int GetApplicationIconBadgeNumber() const { return m_BadgeNumber; }
    const std::string& GetSoundName() const { return m_SoundName; }
    // Null when the payload had no entry beside "aps".
    const std::optional<NSPropertyList>& GetUserInfo() const { return m_UserInfo; }

    static void Register(unsigned types);
    static void SetDeviceToken(const std::vector<uint8_t>& token);
    // Null when no token has arrived since the last registration.
    static const std::vector<uint8_t>* GetDeviceToken();
    static size_t GetDeviceTokenLength();
    // "unknown error" for a failure without a description.
    static void SetError(const std::optional<std::string>& description);
    static const std::string& GetError();

private:
    std::string m_AlertBody;
    bool m_HasAction = true;
    int m_BadgeNumber = 0;
    std::string m_SoundName;
    std::optional<NSPropertyList> m_UserInfo;
};

// [SECTION] The received lists
size_t GetLocalNotificationCount();
size_t GetRemoteNotificationCount();
// New copies; the caller checks the index.
std::unique_ptr<iPhoneLocalNotification> CopyLocalNotification(size_t index);
std::unique_ptr<iPhoneRemoteNotification> CopyRemoteNotification(size_t index);
void ClearLocalNotifications();
void ClearRemoteNotifications();
void RegisterForNotifications(unsigned types, bool registerForRemote);

// The calendar table: value to identifier; rows 7 to 10 only from system version "4.0" on.
const std::vector<std::pair<int, std::string>>& CalendarIdentifierTable();
// Builds the table for a system version (start-up; tests).
void InitCalendarTables(const std::string& systemVersion);

// [SECTION] The shell's entry points
void KorvoSendLocalNotification(const UILocalNotification& notification);
void KorvoSendRemoteNotification(const NSPropertyList& payload);
void KorvoSendDeviceToken(const std::vector<uint8_t>& token);
void KorvoSendRemoteNotificationError(const std::optional<std::string>& description);

void ResetNotificationsForTests();
