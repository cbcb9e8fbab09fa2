#pragma once
// The internal calls of ReravUveruv.iOS: the ad classes' destroy calls and the notification classes
// over the engine's notification records (PlatformDependent/iPhonePlayer/iPhoneNotifications.h).
// Main thread.

class ScriptingArray;
class ScriptingObject;
class ScriptingString;

// Where the ad destroy calls go: the shell installs its own at launch; null ignores the call.
void SetAdDestroyCalls(void (*destroyBanner)(void*), void (*destroyInterstitial)(void*));

void ADBannerView_CUSTOM_Native_DestroyBanner(void* view);
void ADInterstitialAd_CUSTOM_Native_DestroyInterstitial(void* view);

// LocalNotification: every call but Destroy raises NullReferenceException "GetRef" without a record.
double LocalNotification_CUSTOM_GetFireDate(ScriptingObject* self);
void LocalNotification_CUSTOM_SetFireDate(ScriptingObject* self, double seconds);
ScriptingString* LocalNotification_Get_Custom_PropTimeZone(ScriptingObject* self);
void LocalNotification_Set_Custom_PropTimeZone(ScriptingObject* self, ScriptingString* value);
unsigned LocalNotification_Get_Custom_PropRepeatInterval(ScriptingObject* self);
void LocalNotification_Set_Custom_PropRepeatInterval(ScriptingObject* self, unsigned value);
int LocalNotification_Get_Custom_PropRepeatCalendar(ScriptingObject* self);
void LocalNotification_Set_Custom_PropRepeatCalendar(ScriptingObject* self, int value);
ScriptingString* LocalNotification_Get_Custom_PropAlertBody(ScriptingObject* self);
void LocalNotification_Set_Custom_PropAlertBody(ScriptingObject* self, ScriptingString* value);
ScriptingString* LocalNotification_Get_Custom_PropAlertAction(ScriptingObject* self);
void LocalNotification_Set_Custom_PropAlertAction(ScriptingObject* self, ScriptingString* value);
bool LocalNotification_Get_Custom_PropHasAction(ScriptingObject* self);
void LocalNotification_Set_Custom_PropHasAction(ScriptingObject* self, bool value);
ScriptingString* LocalNotification_Get_Custom_PropAlertLaunchImage(ScriptingObject* self);
void LocalNotification_Set_Custom_PropAlertLaunchImage(ScriptingObject* self, ScriptingString* value);
int LocalNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptingObject* self);
void LocalNotification_Set_Custom_PropApplicationIconBadgeNumber(ScriptingObject* self, int value);
ScriptingString* LocalNotification_Get_Custom_PropSoundName(ScriptingObject* self);
void LocalNotification_Set_Custom_PropSoundName(ScriptingObject* self, ScriptingString* value);
ScriptingString* LocalNotification_Get_Custom_PropDefaultSoundName();
ScriptingObject* LocalNotification_Get_Custom_PropUserInfo(ScriptingObject* self);
// Null clears; an unconvertible dictionary raises and leaves the record unchanged.
void LocalNotification_Set_Custom_PropUserInfo(ScriptingObject* self, ScriptingObject* dictionary);
void LocalNotification_CUSTOM_Destroy(ScriptingObject* self);
void LocalNotification_CUSTOM_InitWrapper(ScriptingObject* self);

ScriptingString* RemoteNotification_Get_Custom_PropAlertBody(ScriptingObject* self);
bool RemoteNotification_Get_Custom_PropHasAction(ScriptingObject* self);
int RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptingObject* self);
ScriptingString* RemoteNotification_Get_Custom_PropSoundName(ScriptingObject* self);
ScriptingObject* RemoteNotification_Get_Custom_PropUserInfo(ScriptingObject* self);
void RemoteNotification_CUSTOM_Destroy(ScriptingObject* self);

int NotificationServices_Get_Custom_PropLocalNotificationCount();
// KorvoException "Index out of bounds." outside 0 to count - 1; else a new object around a copy.
ScriptingObject* NotificationServices_CUSTOM_GetLocalNotification(int index);
void NotificationServices_CUSTOM_ScheduleLocalNotification(ScriptingObject* notification);
void NotificationServices_CUSTOM_CancelLocalNotification(ScriptingObject* notification);
ScriptingArray* NotificationServices_Get_Custom_PropScheduledLocalNotifications();
int NotificationServices_Get_Custom_PropRemoteNotificationCount();
ScriptingObject* NotificationServices_CUSTOM_GetRemoteNotification(int index);
void NotificationServices_CUSTOM_ClearLocalNotifications();
void NotificationServices_CUSTOM_ClearRemoteNotifications();
void NotificationServices_CUSTOM_RegisterForNotifications(int types, bool registerForRemote);
ScriptingArray* NotificationServices_Get_Custom_PropDeviceToken();
