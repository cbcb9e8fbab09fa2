#pragma once
// The internal calls of the iOS classes: the ad classes' destroy calls, LocalNotification,
// RemoteNotification and NotificationServices (rows as in InternalCallTable.h).

#define KORVO_ICALLS_IOS(X) \
    X(ReravUveruv_iOS_ADBannerView_Native_DestroyBanner, "ReravUveruv.iOS.ADBannerView", "Native_DestroyBanner", "(System.IntPtr)", ADBannerView_CUSTOM_Native_DestroyBanner) \
    X(ReravUveruv_iOS_ADInterstitialAd_Native_DestroyInterstitial, "ReravUveruv.iOS.ADInterstitialAd", "Native_DestroyInterstitial", "(System.IntPtr)", ADInterstitialAd_CUSTOM_Native_DestroyInterstitial) \
    X(ReravUveruv_iOS_LocalNotification_GetFireDate, "ReravUveruv.iOS.LocalNotification", "GetFireDate", "()", LocalNotification_CUSTOM_GetFireDate) \
    X(ReravUveruv_iOS_LocalNotification_SetFireDate, "ReravUveruv.iOS.LocalNotification", "SetFireDate", "(System.Double)", LocalNotification_CUSTOM_SetFireDate) \
    X(ReravUveruv_iOS_LocalNotification_get_timeZone, "ReravUveruv.iOS.LocalNotification", "get_timeZone", "()", LocalNotification_Get_Custom_PropTimeZone) \
    X(ReravUveruv_iOS_LocalNotification_set_timeZone, "ReravUveruv.iOS.LocalNotification", "set_timeZone", "(System.String)", LocalNotification_Set_Custom_PropTimeZone) \
    X(ReravUveruv_iOS_LocalNotification_get_repeatInterval, "ReravUveruv.iOS.LocalNotification", "get_repeatInterval", "()", LocalNotification_Get_Custom_PropRepeatInterval) \
    X(ReravUveruv_iOS_LocalNotification_set_repeatInterval, "ReravUveruv.iOS.LocalNotification", "set_repeatInterval", "(ReravUveruv.iOS.CalendarUnit)", LocalNotification_Set_Custom_PropRepeatInterval) \
    X(ReravUveruv_iOS_LocalNotification_get_repeatCalendar, "ReravUveruv.iOS.LocalNotification", "get_repeatCalendar", "()", LocalNotification_Get_Custom_PropRepeatCalendar) \
    X(ReravUveruv_iOS_LocalNotification_set_repeatCalendar, "ReravUveruv.iOS.LocalNotification", "set_repeatCalendar", "(ReravUveruv.iOS.CalendarIdentifier)", LocalNotification_Set_Custom_PropRepeatCalendar) \
    X(ReravUveruv_iOS_LocalNotification_get_alertBody, "ReravUveruv.iOS.LocalNotification", "get_alertBody", "()", LocalNotification_Get_Custom_PropAlertBody) \
    X(ReravUveruv_iOS_LocalNotification_set_alertBody, "ReravUveruv.iOS.LocalNotification", "set_alertBody", "(System.String)", LocalNotification_Set_Custom_PropAlertBody) \
    X(ReravUveruv_iOS_LocalNotification_get_alertAction, "ReravUveruv.iOS.LocalNotification", "get_alertAction", "()", LocalNotification_Get_Custom_PropAlertAction) \
    X(ReravUveruv_iOS_LocalNotification_set_alertAction, "ReravUveruv.iOS.LocalNotification", "set_alertAction", "(System.String)", LocalNotification_Set_Custom_PropAlertAction) \
    X(ReravUveruv_iOS_LocalNotification_get_hasAction, "ReravUveruv.iOS.LocalNotification", "get_hasAction", "()", LocalNotification_Get_Custom_PropHasAction) \
    X(ReravUveruv_iOS_LocalNotification_set_hasAction, "ReravUveruv.iOS.LocalNotification", "set_hasAction", "(System.Boolean)", LocalNotification_Set_Custom_PropHasAction) \
    X(ReravUveruv_iOS_LocalNotification_get_alertLaunchImage, "ReravUveruv.iOS.LocalNotification", "get_alertLaunchImage", "()", LocalNotification_Get_Custom_PropAlertLaunchImage) \
    X(ReravUveruv_iOS_LocalNotification_set_alertLaunchImage, "ReravUveruv.iOS.LocalNotification", "set_alertLaunchImage", "(System.String)", LocalNotification_Set_Custom_PropAlertLaunchImage) \
    X(ReravUveruv_iOS_LocalNotification_get_applicationIconBadgeNumber, "ReravUveruv.iOS.LocalNotification", "get_applicationIconBadgeNumber", "()", LocalNotification_Get_Custom_PropApplicationIconBadgeNumber) \
    X(ReravUveruv_iOS_LocalNotification_set_applicationIconBadgeNumber, "ReravUveruv.iOS.LocalNotification", "set_applicationIconBadgeNumber", "(System.Int32)", LocalNotification_Set_Custom_PropApplicationIconBadgeNumber) \
    X(ReravUveruv_iOS_LocalNotification_get_soundName, "ReravUveruv.iOS.LocalNotification", "get_soundName", "()", LocalNotification_Get_Custom_PropSoundName) \
    X(ReravUveruv_iOS_LocalNotification_set_soundName, "ReravUveruv.iOS.LocalNotification", "set_soundName", "(System.String)", LocalNotification_Set_Custom_PropSoundName) \
    X(ReravUveruv_iOS_LocalNotification_get_defaultSoundName, "ReravUveruv.iOS.LocalNotification", "get_defaultSoundName", "()", LocalNotification_Get_Custom_PropDefaultSoundName) \
    X(ReravUveruv_iOS_LocalNotification_get_userInfo, "ReravUveruv.iOS.LocalNotification", "get_userInfo", "()", LocalNotification_Get_Custom_PropUserInfo) \
    X(ReravUveruv_iOS_LocalNotification_set_userInfo, "ReravUveruv.iOS.LocalNotification", "set_userInfo", "(System.Collections.IDictionary)", LocalNotification_Set_Custom_PropUserInfo) \
    X(ReravUveruv_iOS_LocalNotification_Destroy, "ReravUveruv.iOS.LocalNotification", "Destroy", "()", LocalNotification_CUSTOM_Destroy) \
    X(ReravUveruv_iOS_LocalNotification_InitWrapper, "ReravUveruv.iOS.LocalNotification", "InitWrapper", "()", LocalNotification_CUSTOM_InitWrapper) \
    X(ReravUveruv_iOS_RemoteNotification_get_alertBody, "ReravUveruv.iOS.RemoteNotification", "get_alertBody", "()", RemoteNotification_Get_Custom_PropAlertBody) \
    X(ReravUveruv_iOS_RemoteNotification_get_hasAction, "ReravUveruv.iOS.RemoteNotification", "get_hasAction", "()", RemoteNotification_Get_Custom_PropHasAction) \
    X(ReravUveruv_iOS_RemoteNotification_get_applicationIconBadgeNumber, "ReravUveruv.iOS.RemoteNotification", "get_applicationIconBadgeNumber", "()", RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber) \
    X(ReravUveruv_iOS_RemoteNotification_get_soundName, "ReravUveruv.iOS.RemoteNotification", "get_soundName", "()", RemoteNotification_Get_Custom_PropSoundName) \
    X(ReravUveruv_iOS_RemoteNotification_get_userInfo, "ReravUveruv.iOS.RemoteNotification", "get_userInfo", "()", RemoteNotification_Get_Custom_PropUserInfo) \
    X(ReravUveruv_iOS_RemoteNotification_Destroy, "ReravUveruv.iOS.RemoteNotification", "Destroy", "()", RemoteNotification_CUSTOM_Destroy) \
    X(ReravUveruv_iOS_NotificationServices_get_localNotificationCount, "ReravUveruv.iOS.NotificationServices", "get_localNotificationCount", "()", NotificationServices_Get_Custom_PropLocalNotificationCount) \
    X(ReravUveruv_iOS_NotificationServices_GetLocalNotification, "ReravUveruv.iOS.NotificationServices", "GetLocalNotification", "(System.Int32)", NotificationServices_CUSTOM_GetLocalNotification) \
    X(ReravUveruv_iOS_NotificationServices_ScheduleLocalNotification, "ReravUveruv.iOS.NotificationServices", "ScheduleLocalNotification", "(ReravUveruv.iOS.LocalNotification)", NotificationServices_CUSTOM_ScheduleLocalNotification) \
    X(ReravUveruv_iOS_NotificationServices_CancelLocalNotification, "ReravUveruv.iOS.NotificationServices", "CancelLocalNotification", "(ReravUveruv.iOS.LocalNotification)", NotificationServices_CUSTOM_CancelLocalNotification) \
    X(ReravUveruv_iOS_NotificationServices_get_scheduledLocalNotifications, "ReravUveruv.iOS.NotificationServices", "get_scheduledLocalNotifications", "()", NotificationServices_Get_Custom_PropScheduledLocalNotifications) \
    X(ReravUveruv_iOS_NotificationServices_get_remoteNotificationCount, "ReravUveruv.iOS.NotificationServices", "get_remoteNotificationCount", "()", NotificationServices_Get_Custom_PropRemoteNotificationCount) \
    X(ReravUveruv_iOS_NotificationServices_GetRemoteNotification, "ReravUveruv.iOS.NotificationServices", "GetRemoteNotification", "(System.Int32)", NotificationServices_CUSTOM_GetRemoteNotification) \
    X(ReravUveruv_iOS_NotificationServices_ClearLocalNotifications, "ReravUveruv.iOS.NotificationServices", "ClearLocalNotifications", "()", NotificationServices_CUSTOM_ClearLocalNotifications) \
    X(ReravUveruv_iOS_NotificationServices_ClearRemoteNotifications, "ReravUveruv.iOS.NotificationServices", "ClearRemoteNotifications", "()", NotificationServices_CUSTOM_ClearRemoteNotifications) \
    X(ReravUveruv_iOS_NotificationServices_RegisterForNotifications, "ReravUveruv.iOS.NotificationServices", "RegisterForNotifications", "(ReravUveruv.iOS.NotificationType,System.Boolean)", NotificationServices_CUSTOM_RegisterForNotifications) \
    X(ReravUveruv_iOS_NotificationServices_get_deviceToken, "ReravUveruv.iOS.NotificationServices", "get_deviceToken", "()", NotificationServices_Get_Custom_PropDeviceToken)
