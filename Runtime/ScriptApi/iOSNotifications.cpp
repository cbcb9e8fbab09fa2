#include "Runtime/ScriptApi/iOSNotifications.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"


namespace ReravUveruv::iOS
{
using ScriptRuntime::Array;
using ScriptRuntime::DateTime;
using ScriptRuntime::Hashtable;

namespace
{
using Self = ScriptingObject*;
using TextGetter = ScriptingString* (*)(Self);
using TextSetter = void (*)(Self, ScriptingString*);
#define KORVO_IOS_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
KORVO_IOS_CELL(s_BannerDestroy, void (*)(void*), ReravUveruv_iOS_ADBannerView_Native_DestroyBanner)
KORVO_IOS_CELL(s_InterstitialDestroy, void (*)(void*), ReravUveruv_iOS_ADInterstitialAd_Native_DestroyInterstitial)
KORVO_IOS_CELL(s_LocalGetFireDate, double (*)(Self), ReravUveruv_iOS_LocalNotification_GetFireDate)
KORVO_IOS_CELL(s_LocalSetFireDate, void (*)(Self, double), ReravUveruv_iOS_LocalNotification_SetFireDate)
KORVO_IOS_CELL(s_LocalGetTimeZone, TextGetter, ReravUveruv_iOS_LocalNotification_get_timeZone)
KORVO_IOS_CELL(s_LocalSetTimeZone, TextSetter, ReravUveruv_iOS_LocalNotification_set_timeZone)
KORVO_IOS_CELL(s_LocalGetRepeatInterval, uint32_t (*)(Self), ReravUveruv_iOS_LocalNotification_get_repeatInterval)
KORVO_IOS_CELL(s_LocalSetRepeatInterval, void (*)(Self, uint32_t), ReravUveruv_iOS_LocalNotification_set_repeatInterval)
KORVO_IOS_CELL(s_LocalGetRepeatCalendar, int32_t (*)(Self), ReravUveruv_iOS_LocalNotification_get_repeatCalendar)
KORVO_IOS_CELL(s_LocalSetRepeatCalendar, void (*)(Self, int32_t), ReravUveruv_iOS_LocalNotification_set_repeatCalendar)
KORVO_IOS_CELL(s_LocalGetAlertBody, TextGetter, ReravUveruv_iOS_LocalNotification_get_alertBody)
KORVO_IOS_CELL(s_LocalSetAlertBody, TextSetter, ReravUveruv_iOS_LocalNotification_set_alertBody)
KORVO_IOS_CELL(s_LocalGetAlertAction, TextGetter, ReravUveruv_iOS_LocalNotification_get_alertAction)
KORVO_IOS_CELL(s_LocalSetAlertAction, TextSetter, ReravUveruv_iOS_LocalNotification_set_alertAction)
KORVO_IOS_CELL(s_LocalGetHasAction, bool (*)(Self), ReravUveruv_iOS_LocalNotification_get_hasAction)
KORVO_IOS_CELL(s_LocalSetHasAction, void (*)(Self, bool), ReravUveruv_iOS_LocalNotification_set_hasAction)
KORVO_IOS_CELL(s_LocalGetLaunchImage, TextGetter, ReravUveruv_iOS_LocalNotification_get_alertLaunchImage)
KORVO_IOS_CELL(s_LocalSetLaunchImage, TextSetter, ReravUveruv_iOS_LocalNotification_set_alertLaunchImage)
KORVO_IOS_CELL(s_LocalGetBadge, int32_t (*)(Self), ReravUveruv_iOS_LocalNotification_get_applicationIconBadgeNumber)
KORVO_IOS_CELL(s_LocalSetBadge, void (*)(Self, int32_t), ReravUveruv_iOS_LocalNotification_set_applicationIconBadgeNumber)
KORVO_IOS_CELL(s_LocalGetSoundName, TextGetter, ReravUveruv_iOS_LocalNotification_get_soundName)
KORVO_IOS_CELL(s_LocalSetSoundName, TextSetter, ReravUveruv_iOS_LocalNotification_set_soundName)
KORVO_IOS_CELL(s_LocalDefaultSoundName, ScriptingString* (*)(), ReravUveruv_iOS_LocalNotification_get_defaultSoundName)
KORVO_IOS_CELL(s_LocalGetUserInfo, ScriptingObject* (*)(Self), ReravUveruv_iOS_LocalNotification_get_userInfo)
KORVO_IOS_CELL(s_LocalSetUserInfo, void (*)(Self, ScriptingObject*), ReravUveruv_iOS_LocalNotification_set_userInfo)
KORVO_IOS_CELL(s_LocalDestroy, void (*)(Self), ReravUveruv_iOS_LocalNotification_Destroy)
KORVO_IOS_CELL(s_LocalInitWrapper, void (*)(Self), ReravUveruv_iOS_LocalNotification_InitWrapper)
KORVO_IOS_CELL(s_RemoteGetAlertBody, TextGetter, ReravUveruv_iOS_RemoteNotification_get_alertBody)
KORVO_IOS_CELL(s_RemoteGetHasAction, bool (*)(Self), ReravUveruv_iOS_RemoteNotification_get_hasAction)
KORVO_IOS_CELL(s_RemoteGetBadge, int32_t (*)(Self), ReravUveruv_iOS_RemoteNotification_get_applicationIconBadgeNumber)
KORVO_IOS_CELL(s_RemoteGetSoundName, TextGetter, ReravUveruv_iOS_RemoteNotification_get_soundName)
KORVO_IOS_CELL(s_RemoteGetUserInfo, ScriptingObject* (*)(Self), ReravUveruv_iOS_RemoteNotification_get_userInfo)
KORVO_IOS_CELL(s_RemoteDestroy, void (*)(Self), ReravUveruv_iOS_RemoteNotification_Destroy)
KORVO_IOS_CELL(s_LocalCount, int32_t (*)(), ReravUveruv_iOS_NotificationServices_get_localNotificationCount)
KORVO_IOS_CELL(s_GetLocal, ScriptingObject* (*)(int32_t), ReravUveruv_iOS_NotificationServices_GetLocalNotification)
KORVO_IOS_CELL(s_Schedule, void (*)(Self), ReravUveruv_iOS_NotificationServices_ScheduleLocalNotification)
KORVO_IOS_CELL(s_Cancel, void (*)(Self), ReravUveruv_iOS_NotificationServices_CancelLocalNotification)
KORVO_IOS_CELL(s_Scheduled, ScriptingArray* (*)(), ReravUveruv_iOS_NotificationServices_get_scheduledLocalNotifications)
KORVO_IOS_CELL(s_RemoteCount, int32_t (*)(), ReravUveruv_iOS_NotificationServices_get_remoteNotificationCount)
KORVO_IOS_CELL(s_GetRemote, ScriptingObject* (*)(int32_t), ReravUveruv_iOS_NotificationServices_GetRemoteNotification)
KORVO_IOS_CELL(s_ClearLocal, void (*)(), ReravUveruv_iOS_NotificationServices_ClearLocalNotifications)
KORVO_IOS_CELL(s_ClearRemote, void (*)(), ReravUveruv_iOS_NotificationServices_ClearRemoteNotifications)
KORVO_IOS_CELL(s_Register, void (*)(int32_t, bool), ReravUveruv_iOS_NotificationServices_RegisterForNotifications)
KORVO_IOS_CELL(s_DeviceToken, ScriptingArray* (*)(), ReravUveruv_iOS_NotificationServices_get_deviceToken)
#undef KORVO_IOS_CELL

template <class T>
Ref<T> Take(ScriptingObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}
// The engine makes its arrays untyped: the elements go into a typed array of the same length.
template <class T>
Ref<Array<Ref<T>>> TypedObjectArray(ScriptingArray* array)
{
    if (array == nullptr)
        return nullptr;
    Ref<ScriptingArray> held(array);
    const size_t length = scripting_array_length(array);
    Ref<Array<Ref<T>>> typed = ScriptRuntime::NewArray<Ref<T>>(length);
    for (size_t i = 0; i < length; ++i)
        (*typed)[i] = Ref<T>(static_cast<T*>(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, i)));
    return typed;
}
Ref<Array<uint8_t>> TypedByteArray(ScriptingArray* array)
{
    if (array == nullptr)
        return nullptr;
    Ref<ScriptingArray> held(array);
    const size_t length = scripting_array_length(array);
    return ScriptRuntime::NewByteArray(
        length ? static_cast<const uint8_t*>(scripting_array_element_ptr(array, 0, 1)) : nullptr, length);
}

// The finalisers cannot raise; without a record there is nothing to free.
template <class Cell>
void DestroyQuietly(void* record, Cell& destroy, ScriptingObject* self)
{
    if (!record)
        return;
    try
    {
        destroy(self);
    }
    catch (...)
    {
    }
}

// Reads count once, then each entry in order.
template <class T, class Get>
Ref<Array<Ref<T>>> ReadAll(int32_t count, Get get)
{
    Ref<Array<Ref<T>>> all = ScriptRuntime::NewArray<Ref<T>>(size_t(count < 0 ? 0 : count));
    for (int32_t i = 0; i < count; ++i)
        (*all)[size_t(i)] = get(i);
    return all;
}
}

// [SECTION] LocalNotification
Ref<LocalNotification> LocalNotification::New() { return ScriptRuntime::New<LocalNotification>(); }
void LocalNotification::Init() { InitWrapper(); }
void LocalNotification::InitWrapper() { s_LocalInitWrapper(this); }
double LocalNotification::GetFireDate() { return s_LocalGetFireDate(this); }
void LocalNotification::SetFireDate(double seconds) { s_LocalSetFireDate(this, seconds); }

DateTime LocalNotification::get_fireDate() { return DateTime::FromSecondsAfter(m_NSReferenceDateTicks, GetFireDate()); }
void LocalNotification::set_fireDate(DateTime value)
{
    SetFireDate(double(value.ToUniversalTime().Ticks() - m_NSReferenceDateTicks) / 10000000.0);
}
String LocalNotification::get_timeZone() { return String(s_LocalGetTimeZone(this)); }
void LocalNotification::set_timeZone(String value) { s_LocalSetTimeZone(this, value.Get()); }
CalendarUnit LocalNotification::get_repeatInterval() { return CalendarUnit(s_LocalGetRepeatInterval(this)); }
void LocalNotification::set_repeatInterval(CalendarUnit value) { s_LocalSetRepeatInterval(this, uint32_t(value)); }
CalendarIdentifier LocalNotification::get_repeatCalendar() { return CalendarIdentifier(s_LocalGetRepeatCalendar(this)); }
void LocalNotification::set_repeatCalendar(CalendarIdentifier value) { s_LocalSetRepeatCalendar(this, int32_t(value)); }
String LocalNotification::get_alertBody() { return String(s_LocalGetAlertBody(this)); }
void LocalNotification::set_alertBody(String value) { s_LocalSetAlertBody(this, value.Get()); }
String LocalNotification::get_alertAction() { return String(s_LocalGetAlertAction(this)); }
void LocalNotification::set_alertAction(String value) { s_LocalSetAlertAction(this, value.Get()); }
bool LocalNotification::get_hasAction() { return s_LocalGetHasAction(this); }
void LocalNotification::set_hasAction(bool value) { s_LocalSetHasAction(this, value); }
String LocalNotification::get_alertLaunchImage() { return String(s_LocalGetLaunchImage(this)); }
void LocalNotification::set_alertLaunchImage(String value) { s_LocalSetLaunchImage(this, value.Get()); }
int32_t LocalNotification::get_applicationIconBadgeNumber() { return s_LocalGetBadge(this); }
void LocalNotification::set_applicationIconBadgeNumber(int32_t value) { s_LocalSetBadge(this, value); }
String LocalNotification::get_soundName() { return String(s_LocalGetSoundName(this)); }
void LocalNotification::set_soundName(String value) { s_LocalSetSoundName(this, value.Get()); }
String LocalNotification::get_defaultSoundName() { return String(s_LocalDefaultSoundName()); }
Ref<Hashtable> LocalNotification::get_userInfo() { return Take<Hashtable>(s_LocalGetUserInfo(this)); }
void LocalNotification::set_userInfo(Ref<ScriptingObject> value) { s_LocalSetUserInfo(this, value.Get()); }
void LocalNotification::Destroy() { s_LocalDestroy(this); }
LocalNotification::~LocalNotification() { DestroyQuietly(notificationWrapper, s_LocalDestroy, this); }

// [SECTION] RemoteNotification
String RemoteNotification::get_alertBody() { return String(s_RemoteGetAlertBody(this)); }
bool RemoteNotification::get_hasAction() { return s_RemoteGetHasAction(this); }
int32_t RemoteNotification::get_applicationIconBadgeNumber() { return s_RemoteGetBadge(this); }
String RemoteNotification::get_soundName() { return String(s_RemoteGetSoundName(this)); }
Ref<Hashtable> RemoteNotification::get_userInfo() { return Take<Hashtable>(s_RemoteGetUserInfo(this)); }
void RemoteNotification::Destroy() { s_RemoteDestroy(this); }
RemoteNotification::~RemoteNotification() { DestroyQuietly(notificationWrapper, s_RemoteDestroy, this); }

// [SECTION] NotificationServices
int32_t NotificationServices::get_localNotificationCount() { return s_LocalCount(); }
Ref<LocalNotification> NotificationServices::GetLocalNotification(int32_t index)
{
    return Take<LocalNotification>(s_GetLocal(index));
}
Ref<Array<Ref<LocalNotification>>> NotificationServices::get_localNotifications()
{
    return ReadAll<LocalNotification>(get_localNotificationCount(), &GetLocalNotification);
}
int32_t NotificationServices::get_remoteNotificationCount() { return s_RemoteCount(); }
Ref<RemoteNotification> NotificationServices::GetRemoteNotification(int32_t index)
{
    return Take<RemoteNotification>(s_GetRemote(index));
}
Ref<Array<Ref<RemoteNotification>>> NotificationServices::get_remoteNotifications()
{
    return ReadAll<RemoteNotification>(get_remoteNotificationCount(), &GetRemoteNotification);
}
void NotificationServices::ClearLocalNotifications() { s_ClearLocal(); }
void NotificationServices::ClearRemoteNotifications() { s_ClearRemote(); }
void NotificationServices::ScheduleLocalNotification(Ref<LocalNotification> notification) { s_Schedule(notification.Get()); }
void NotificationServices::CancelLocalNotification(Ref<LocalNotification> notification) { s_Cancel(notification.Get()); }
Ref<Array<Ref<LocalNotification>>> NotificationServices::get_scheduledLocalNotifications()
{
    return TypedObjectArray<LocalNotification>(s_Scheduled());
}
void NotificationServices::RegisterForNotifications(NotificationType types, bool registerForRemote)
{
    s_Register(int32_t(types), registerForRemote);
}
Ref<Array<uint8_t>> NotificationServices::get_deviceToken() { return TypedByteArray(s_DeviceToken()); }

// [SECTION] Ads
void ADBannerView::Native_DestroyBanner(void* view) { s_BannerDestroy(view); }
void ADInterstitialAd::Native_DestroyInterstitial(void* view) { s_InterstitialDestroy(view); }

void RegisterIOSNotificationClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = "ReravUveruv.iOS";
    image.Enum<CalendarUnit>(ns, "CalendarUnit");
    image.Enum<CalendarIdentifier>(ns, "CalendarIdentifier");
    image.Enum<NotificationType>(ns, "NotificationType");
    image.Class<LocalNotification>(ns, "LocalNotification")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("notificationWrapper", &LocalNotification::notificationWrapper, kFieldAttributePrivate)
        .StaticField("m_NSReferenceDateTicks", &LocalNotification::m_NSReferenceDateTicks, kFieldAttributePrivate)
        .Constructor<&LocalNotification::Init>()
        .Method<&LocalNotification::get_fireDate>("get_fireDate")
        .Method<&LocalNotification::set_fireDate>("set_fireDate")
        .Method<&LocalNotification::get_alertBody>("get_alertBody")
        .Method<&LocalNotification::set_alertBody>("set_alertBody")
        .Method<&LocalNotification::get_userInfo>("get_userInfo")
        .Method<&LocalNotification::set_userInfo>("set_userInfo")
        .Method<&LocalNotification::Destroy>("Destroy")
        .Property("fireDate", "get_fireDate", "set_fireDate")
        .Property("alertBody", "get_alertBody", "set_alertBody")
        .Property("userInfo", "get_userInfo", "set_userInfo");
    image.Class<RemoteNotification>(ns, "RemoteNotification")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("notificationWrapper", &RemoteNotification::notificationWrapper, kFieldAttributePrivate)
        .Method<&RemoteNotification::get_alertBody>("get_alertBody")
        .Method<&RemoteNotification::get_userInfo>("get_userInfo")
        .Method<&RemoteNotification::Destroy>("Destroy")
        .Property("alertBody", "get_alertBody")
        .Property("userInfo", "get_userInfo");
    image.Class<NotificationServices>(ns, "NotificationServices").TypeAttributes(kTypeAttributeSealed);
    image.Class<ADBannerView>(ns, "ADBannerView")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&ADBannerView::FireBannerFailedToLoad>("FireBannerFailedToLoad")
        .Method<&ADBannerView::FireBannerWasClicked>("FireBannerWasClicked")
        .Method<&ADBannerView::FireBannerWasLoaded>("FireBannerWasLoaded");
    image.Class<ADInterstitialAd>(ns, "ADInterstitialAd")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&ADInterstitialAd::FireInterstitialWasLoaded>("FireInterstitialWasLoaded")
        .Method<&ADInterstitialAd::FireInterstitialWasViewed>("FireInterstitialWasViewed");
}
}
