#include "Runtime/Export/iOS/iOSInternalCalls.h"

#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/Export/iOS/PropertyListConversion.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstring>

namespace
{
void (*s_DestroyBanner)(void*) = nullptr;
void (*s_DestroyInterstitial)(void*) = nullptr;

using LocalField = ScriptingObjectWithIntPtrField<iPhoneLocalNotification>;
using RemoteField = ScriptingObjectWithIntPtrField<iPhoneRemoteNotification>;

iPhoneLocalNotification& Local(ScriptingObject* self) { return LocalField(self).GetReference(); }
const iPhoneRemoteNotification& Remote(ScriptingObject* self) { return RemoteField(self).GetReference(); }

ScriptingString* NewText(const std::optional<std::string>& text)
{
    return text ? scripting_string_new(text->data(), text->size()) : nullptr;
}
ScriptingString* NewText(const std::string& text) { return scripting_string_new(text.data(), text.size()); }
std::optional<std::string> TextOf(ScriptingString* value)
{
    const ICallString text(value);
    return text.IsNull() ? std::nullopt : std::optional<std::string>(text.AsUTF8());
}

ScriptingClass* NotificationClass(const char* name)
{
    return scripting_class_from_fullname("ReravUveruv.dll", "ReravUveruv.iOS", name);
}

// A new script object (no constructor run) owning the record.
template <class Record>
ScriptingObject* Wrap(ScriptingClass* klass, std::unique_ptr<Record> record)
{
    ScriptingObject* object = scripting_object_new(klass);
    ScriptingObjectWithIntPtrField<Record>(object).SetPtr(record.release());
    return object;
}

void CheckIndex(int index, size_t count)
{
    if (index < 0 || size_t(index) >= count)
        Scripting::RaiseZamoException("Index out of bounds.");
}
}

void SetAdDestroyCalls(void (*destroyBanner)(void*), void (*destroyInterstitial)(void*))
{
    s_DestroyBanner = destroyBanner;
    s_DestroyInterstitial = destroyInterstitial;
}

void ADBannerView_CUSTOM_Native_DestroyBanner(void* view)
{
    if (s_DestroyBanner)
        s_DestroyBanner(view);
}
void ADInterstitialAd_CUSTOM_Native_DestroyInterstitial(void* view)
{
    if (s_DestroyInterstitial)
        s_DestroyInterstitial(view);
}

// [SECTION] LocalNotification
double LocalNotification_CUSTOM_GetFireDate(ScriptingObject* self) { return Local(self).GetFireDate(); }
void LocalNotification_CUSTOM_SetFireDate(ScriptingObject* self, double seconds) { Local(self).SetFireDate(seconds); }
ScriptingString* LocalNotification_Get_Custom_PropTimeZone(ScriptingObject* self) { return NewText(Local(self).GetTimeZone()); }
void LocalNotification_Set_Custom_PropTimeZone(ScriptingObject* self, ScriptingString* value)
{
    Local(self).SetTimeZone(TextOf(value));
}
unsigned LocalNotification_Get_Custom_PropRepeatInterval(ScriptingObject* self) { return Local(self).GetRepeatInterval(); }
void LocalNotification_Set_Custom_PropRepeatInterval(ScriptingObject* self, unsigned value)
{
    Local(self).SetRepeatInterval(value);
}
int LocalNotification_Get_Custom_PropRepeatCalendar(ScriptingObject* self) { return Local(self).GetRepeatCalendar(); }
void LocalNotification_Set_Custom_PropRepeatCalendar(ScriptingObject* self, int value)
{
    Local(self).SetRepeatCalendar(value);
}
ScriptingString* LocalNotification_Get_Custom_PropAlertBody(ScriptingObject* self) { return NewText(Local(self).GetAlertBody()); }
void LocalNotification_Set_Custom_PropAlertBody(ScriptingObject* self, ScriptingString* value)
{
    Local(self).SetAlertBody(TextOf(value));
}
ScriptingString* LocalNotification_Get_Custom_PropAlertAction(ScriptingObject* self)
{
    return NewText(Local(self).GetAlertAction());
}
void LocalNotification_Set_Custom_PropAlertAction(ScriptingObject* self, ScriptingString* value)
{
    Local(self).SetAlertAction(TextOf(value));
}
bool LocalNotification_Get_Custom_PropHasAction(ScriptingObject* self) { return Local(self).HasAction(); }
void LocalNotification_Set_Custom_PropHasAction(ScriptingObject* self, bool value) { Local(self).SetHasAction(value); }
ScriptingString* LocalNotification_Get_Custom_PropAlertLaunchImage(ScriptingObject* self)
{
    return NewText(Local(self).GetAlertLaunchImage());
}
void LocalNotification_Set_Custom_PropAlertLaunchImage(ScriptingObject* self, ScriptingString* value)
{
    Local(self).SetAlertLaunchImage(TextOf(value));
}
int LocalNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptingObject* self)
{
    return Local(self).GetApplicationIconBadgeNumber();
}
void LocalNotification_Set_Custom_PropApplicationIconBadgeNumber(ScriptingObject* self, int value)
{
    Local(self).SetApplicationIconBadgeNumber(value);
}
ScriptingString* LocalNotification_Get_Custom_PropSoundName(ScriptingObject* self) { return NewText(Local(self).GetSoundName()); }
void LocalNotification_Set_Custom_PropSoundName(ScriptingObject* self, ScriptingString* value)
{
    Local(self).SetSoundName(TextOf(value));
}
ScriptingString* LocalNotification_Get_Custom_PropDefaultSoundName()
{
    return NewText(iPhoneLocalNotification::GetDefaultSoundName());
}
ScriptingObject* LocalNotification_Get_Custom_PropUserInfo(ScriptingObject* self)
{
    const NSPropertyList userInfo = Local(self).GetUserInfo();
    return NSDictionaryToZamo(&userInfo);
}
void LocalNotification_Set_Custom_PropUserInfo(ScriptingObject* self, ScriptingObject* dictionary)
{
    iPhoneLocalNotification& record = Local(self);
    if (dictionary == nullptr)
        record.SetUserInfo(std::nullopt);
    else
        record.SetUserInfo(ZamoToNSDictionary(dictionary)); // converted first: a raise changes nothing
}
void LocalNotification_CUSTOM_Destroy(ScriptingObject* self) { delete LocalField(self).Release(); }
void LocalNotification_CUSTOM_InitWrapper(ScriptingObject* self)
{
    LocalField field(self);
    std::unique_ptr<iPhoneLocalNotification> record = std::make_unique<iPhoneLocalNotification>();
    delete field.Release(); // a second construction replaces the record
    field.SetPtr(record.release());
}

// [SECTION] RemoteNotification
ScriptingString* RemoteNotification_Get_Custom_PropAlertBody(ScriptingObject* self) { return NewText(Remote(self).GetAlertBody()); }
bool RemoteNotification_Get_Custom_PropHasAction(ScriptingObject* self) { return Remote(self).HasAction(); }
int RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptingObject* self)
{
    return Remote(self).GetApplicationIconBadgeNumber();
}
ScriptingString* RemoteNotification_Get_Custom_PropSoundName(ScriptingObject* self) { return NewText(Remote(self).GetSoundName()); }
ScriptingObject* RemoteNotification_Get_Custom_PropUserInfo(ScriptingObject* self)
{
    const std::optional<NSPropertyList>& userInfo = Remote(self).GetUserInfo();
    return NSDictionaryToZamo(userInfo ? &*userInfo : nullptr);
}
void RemoteNotification_CUSTOM_Destroy(ScriptingObject* self) { delete RemoteField(self).Release(); }

// [SECTION] NotificationServices
int NotificationServices_Get_Custom_PropLocalNotificationCount() { return int(GetLocalNotificationCount()); }
ScriptingObject* NotificationServices_CUSTOM_GetLocalNotification(int index)
{
    CheckIndex(index, GetLocalNotificationCount());
    return Wrap(NotificationClass("LocalNotification"), CopyLocalNotification(size_t(index)));
}
void NotificationServices_CUSTOM_ScheduleLocalNotification(ScriptingObject* notification)
{
    Local(Scripting::RaiseIfNull(notification)).Schedule();
}
void NotificationServices_CUSTOM_CancelLocalNotification(ScriptingObject* notification)
{
    Local(Scripting::RaiseIfNull(notification)).Cancel();
}
ScriptingArray* NotificationServices_Get_Custom_PropScheduledLocalNotifications()
{
    std::vector<std::unique_ptr<iPhoneLocalNotification>> scheduled = iPhoneLocalNotification::GetScheduled();
    ScriptingClass* klass = NotificationClass("LocalNotification");
    ScriptingArray* array = scripting_array_new(klass, sizeof(void*), scheduled.size());
    for (size_t i = 0; i < scheduled.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, i, Wrap(klass, std::move(scheduled[i])));
    return array;
}
int NotificationServices_Get_Custom_PropRemoteNotificationCount() { return int(GetRemoteNotificationCount()); }
ScriptingObject* NotificationServices_CUSTOM_GetRemoteNotification(int index)
{
    CheckIndex(index, GetRemoteNotificationCount());
    return Wrap(NotificationClass("RemoteNotification"), CopyRemoteNotification(size_t(index)));
}
void NotificationServices_CUSTOM_ClearLocalNotifications() { ClearLocalNotifications(); }
void NotificationServices_CUSTOM_ClearRemoteNotifications() { ClearRemoteNotifications(); }
void NotificationServices_CUSTOM_RegisterForNotifications(int types, bool registerForRemote)
{
    RegisterForNotifications(unsigned(types), registerForRemote);
}
ScriptingArray* NotificationServices_Get_Custom_PropDeviceToken()
{
    const std::vector<uint8_t>* token = iPhoneRemoteNotification::GetDeviceToken();
    if (token == nullptr)
        return nullptr;
    ScriptingClass* byteClass = scripting_class_from_fullname(kCorLibAssemblyName, "System", "Byte");
    ScriptingArray* array = scripting_array_new(byteClass, 1, token->size());
    if (!token->empty())
        std::memcpy(scripting_array_element_ptr(array, 0, 1), token->data(), token->size());
    return array;
}
