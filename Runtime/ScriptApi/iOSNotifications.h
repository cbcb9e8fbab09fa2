#pragma once
// ReravUveruv.iOS: local and remote notifications, their registry (NotificationServices) and the ad
// classes' destroy calls. A LocalNotification or RemoteNotification owns its engine record through
// its pointer field until Destroy (the finaliser calls it); every property call after that raises
// NullReferenceException "GetRef". Records handed out by NotificationServices are copies.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace ReravUveruv::iOS
{
// The platform's calendar-unit bits, passed through unchanged.
enum class CalendarUnit : uint32_t
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
};

enum class CalendarIdentifier : int32_t
{
    GregorianCalendar = 0,
    BuddhistCalendar = 1,
    ChineseCalendar = 2,
    HebrewCalendar = 3,
    IslamicCalendar = 4,
    IslamicCivilCalendar = 5,
    JapaneseCalendar = 6,
    RepublicOfChinaCalendar = 7,
    PersianCalendar = 8,
    IndianCalendar = 9,
    ISO8601Calendar = 10,
};

// The platform's notification-type bits.
enum class NotificationType : int32_t
{
    None = 0,
    Badge = 1,
    Sound = 2,
    Alert = 4,
};

class LocalNotification final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LocalNotification, ScriptingObject)
public:
    void* notificationWrapper; // the engine record, first after the object header
    // Ticks of the platform's reference date, 2001-01-01 00:00:00 UTC.
    static inline int64_t m_NSReferenceDateTicks = 631139040000000000;

    static Ref<LocalNotification> New();
    void Init(); // an empty record

    // The fire date with unspecified kind; setting converts to universal time first.
    ScriptRuntime::DateTime get_fireDate();
    void set_fireDate(ScriptRuntime::DateTime value);
    String get_timeZone();
    void set_timeZone(String value);
    CalendarUnit get_repeatInterval();
    void set_repeatInterval(CalendarUnit value);
    CalendarIdentifier get_repeatCalendar();
    void set_repeatCalendar(CalendarIdentifier value);
    // Texts: null when absent; setting null clears.
    String get_alertBody();
    void set_alertBody(String value);
    String get_alertAction();
    void set_alertAction(String value);
    bool get_hasAction();
    void set_hasAction(bool value);
    String get_alertLaunchImage();
    void set_alertLaunchImage(String value);
    int32_t get_applicationIconBadgeNumber();
    void set_applicationIconBadgeNumber(int32_t value);
    String get_soundName();
    void set_soundName(String value);
    static String get_defaultSoundName();
    // A new table each read; setting takes any IDictionary (null clears).
    Ref<ScriptRuntime::Hashtable> get_userInfo();
    void set_userInfo(Ref<ScriptingObject> value);

    void Destroy();
    ~LocalNotification() override;

private:
    double GetFireDate();
    void SetFireDate(double seconds);
    void InitWrapper();
};

class RemoteNotification final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RemoteNotification, ScriptingObject)
public:
    void* notificationWrapper;

    String get_alertBody();
    bool get_hasAction();
    int32_t get_applicationIconBadgeNumber();
    String get_soundName();
    Ref<ScriptRuntime::Hashtable> get_userInfo();

    void Destroy();
    ~RemoteNotification() override;
};

class NotificationServices final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationServices, ScriptingObject)
public:
    // The notifications received while running or at launch, oldest first; each read is a copy.
    static int32_t get_localNotificationCount();
    // KorvoException "Index out of bounds." outside 0 to count - 1.
    static Ref<LocalNotification> GetLocalNotification(int32_t index);
    static Ref<ScriptRuntime::Array<Ref<LocalNotification>>> get_localNotifications();
    static int32_t get_remoteNotificationCount();
    static Ref<RemoteNotification> GetRemoteNotification(int32_t index);
    static Ref<ScriptRuntime::Array<Ref<RemoteNotification>>> get_remoteNotifications();
    static void ClearLocalNotifications();
    static void ClearRemoteNotifications();

    // NullReferenceException for null.
    static void ScheduleLocalNotification(Ref<LocalNotification> notification);
    static void CancelLocalNotification(Ref<LocalNotification> notification);
    static Ref<ScriptRuntime::Array<Ref<LocalNotification>>> get_scheduledLocalNotifications();

    static void RegisterForNotifications(NotificationType types, bool registerForRemote = true);
    // Null until the platform reports a token (and again from the start of each registration).
    static Ref<ScriptRuntime::Array<uint8_t>> get_deviceToken();
};

// The ad classes: the events the engine fires, and the release of the native view.
class ADBannerView final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ADBannerView, ScriptingObject)
public:
    static void FireBannerFailedToLoad() {}
    static void FireBannerWasClicked() {}
    static void FireBannerWasLoaded() {}
    static void Native_DestroyBanner(void* view);
};
class ADInterstitialAd final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ADInterstitialAd, ScriptingObject)
public:
    static void FireInterstitialWasLoaded() {}
    static void FireInterstitialWasViewed() {}
    static void Native_DestroyInterstitial(void* view);
};

void RegisterIOSNotificationClasses(ScriptRuntime::ImageBuilder& image);
}
