#pragma once
// The game's switchable diagnostic log: one channel per feature area, switched on when the game is
// built (SPEW_ALL, or the channel's own SPEW_<CHANNEL> symbol). Callers use the channel's macro,
// SPEW_LOG_<CHANNEL>(...) and, where the channel has one, SPEW_LOG_<CHANNEL>_FORMAT(format, values...);
// a switched-off macro leaves neither the call nor its argument expressions in the build. The
// operations themselves always exist. A switched-on call formats through the runtime's composite
// formatting and writes one engine log line (information level) when it passes the filter.
//
// Object form: any value, written as its text form. Format form: a composite format and its
// values. Text form: the text is itself the format, with no values, so a brace in it must be
// doubled (a "{0}" raises FormatException).

#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <initializer_list>
#include <string>
#include <type_traits>

namespace Game
{
class Spew
{
public:
    // While not empty, only messages containing it (ordinal, case-sensitive) are written; the
    // graphics channel ignores it.
    static inline ScriptRuntime::String filter; // null reads as empty

    using Value = ScriptRuntime::Ref<::ScriptingObject>;

    template <class T>
    static void LogPlatform(const T& message) { DoSpew(SpewText(message)); }
    template <class T>
    static void LogNetMsg(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogNetMsgFormat(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogNotification(const T& message) { DoSpew(SpewText(message)); }
    template <class T>
    static void LogTutorial(const T& message) { DoSpew(SpewText(message)); }
    template <class T>
    static void LogUI(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogUIFormat(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogCutScene(const T& message) { DoSpew(SpewText(message)); }
    template <class T>
    static void LogGraphics(const T& message) { DoSpewUnfiltered(SpewText(message)); }
    template <class T>
    static void LogAssetBundle(const T& message) { DoSpew(SpewText(message)); }
    template <class T>
    static void LogServerState(const T& message) { DoSpew(SpewText(message)); }
    template <class T>
    static void LogInAppPurchase(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogInAppPurchaseFormat(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogSocialPresence(const T& message) { DoSpew(SpewText(message)); }
    template <class T>
    static void LogCrewNotifications(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogCrewNotifications(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogShipBattle(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogShipBattleFormat(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogGameEvent(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogGameEventFormat(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogApptentive(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogApptentiveFormat(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogGauntlet(const T& message) { DoSpew(SpewText(message)); }
    template <class... V>
    static void LogGauntletFormat(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    template <class T>
    static void LogCloudOnce(const T& message) { DoSpew(SpewText(message)); }
    static void LogAppsFlyer(const ScriptRuntime::String& text) { DoSpew(text, {}); }
    template <class... V>
    static void LogAppsFlyer(const ScriptRuntime::String& format, const V&... values) { DoSpew(format, {SpewValue(values)...}); }
    static void LogBreakOutRoom(const ScriptRuntime::String& text) { DoSpew(text, {}); }
    static void LogFacebook(const ScriptRuntime::String& text) { DoSpew(text, {}); }
    static void LogAdvertisments(const ScriptRuntime::String& text) { DoSpew(text, {}); }
    static void LogVoyages(const ScriptRuntime::String& text) { DoSpew(text, {}); }

    static void DoSpew(const ScriptRuntime::String& text);
    static void DoSpew(const ScriptRuntime::String& format, std::initializer_list<Value> values);
    static void DoSpewUnfiltered(const ScriptRuntime::String& text);

    // A value as the formatting takes it: strings and script objects as they are, numbers and
    // other value types boxed.
    template <class T>
    static Value SpewValue(const T& value)
    {
        if constexpr (std::is_same_v<T, ScriptRuntime::String>)
            return Value(value.Get());
        else if constexpr (std::is_convertible_v<const T&, const char*> || std::is_same_v<T, std::string>)
            return Value(ScriptRuntime::String(value).Get());
        else if constexpr (std::is_convertible_v<const T&, Value>)
            return Value(value);
        else
            return Value(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
    }
    // A value's text form.
    template <class T>
    static ScriptRuntime::String SpewText(const T& value)
    {
        return TextOf(SpewValue(value));
    }

private:
    static ScriptRuntime::String TextOf(const Value& value);
};
}

#if defined(SPEW_ALL) || defined(SPEW_PLATFORM)
#define KORVO_SPEW_PLATFORM_ON 1
#else
#define KORVO_SPEW_PLATFORM_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_NETMSG)
#define KORVO_SPEW_NETMSG_ON 1
#else
#define KORVO_SPEW_NETMSG_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_NOTIFICATION)
#define KORVO_SPEW_NOTIFICATION_ON 1
#else
#define KORVO_SPEW_NOTIFICATION_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_TUTORIAL)
#define KORVO_SPEW_TUTORIAL_ON 1
#else
#define KORVO_SPEW_TUTORIAL_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_UI)
#define KORVO_SPEW_UI_ON 1
#else
#define KORVO_SPEW_UI_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_CUTSCENE)
#define KORVO_SPEW_CUTSCENE_ON 1
#else
#define KORVO_SPEW_CUTSCENE_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_GRAPHICS)
#define KORVO_SPEW_GRAPHICS_ON 1
#else
#define KORVO_SPEW_GRAPHICS_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_ASSETBUNDLE)
#define KORVO_SPEW_ASSETBUNDLE_ON 1
#else
#define KORVO_SPEW_ASSETBUNDLE_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_SERVERSTATE)
#define KORVO_SPEW_SERVERSTATE_ON 1
#else
#define KORVO_SPEW_SERVERSTATE_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_IAP)
#define KORVO_SPEW_IAP_ON 1
#else
#define KORVO_SPEW_IAP_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_SOCIALPRESENCE)
#define KORVO_SPEW_SOCIALPRESENCE_ON 1
#else
#define KORVO_SPEW_SOCIALPRESENCE_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_CREWNOTIFICATIONS)
#define KORVO_SPEW_CREWNOTIFICATIONS_ON 1
#else
#define KORVO_SPEW_CREWNOTIFICATIONS_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_SHIPBATTLE)
#define KORVO_SPEW_SHIPBATTLE_ON 1
#else
#define KORVO_SPEW_SHIPBATTLE_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_GAMEVENT)
#define KORVO_SPEW_GAMEVENT_ON 1
#else
#define KORVO_SPEW_GAMEVENT_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_APPTENTIVE)
#define KORVO_SPEW_APPTENTIVE_ON 1
#else
#define KORVO_SPEW_APPTENTIVE_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_GAUNTLET)
#define KORVO_SPEW_GAUNTLET_ON 1
#else
#define KORVO_SPEW_GAUNTLET_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_CLOUDONCE)
#define KORVO_SPEW_CLOUDONCE_ON 1
#else
#define KORVO_SPEW_CLOUDONCE_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_APPSFLYER)
#define KORVO_SPEW_APPSFLYER_ON 1
#else
#define KORVO_SPEW_APPSFLYER_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_BREAKOUTROOM)
#define KORVO_SPEW_BREAKOUTROOM_ON 1
#else
#define KORVO_SPEW_BREAKOUTROOM_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_FACEBOOK)
#define KORVO_SPEW_FACEBOOK_ON 1
#else
#define KORVO_SPEW_FACEBOOK_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_ADVERTISMENTS)
#define KORVO_SPEW_ADVERTISMENTS_ON 1
#else
#define KORVO_SPEW_ADVERTISMENTS_ON 0
#endif
#if defined(SPEW_ALL) || defined(SPEW_VOYAGES)
#define KORVO_SPEW_VOYAGES_ON 1
#else
#define KORVO_SPEW_VOYAGES_ON 0
#endif

#if KORVO_SPEW_PLATFORM_ON
#define SPEW_LOG_PLATFORM(...) ::Game::Spew::LogPlatform(__VA_ARGS__)
#else
#define SPEW_LOG_PLATFORM(...) ((void)0)
#endif
#if KORVO_SPEW_NETMSG_ON
#define SPEW_LOG_NETMSG(...) ::Game::Spew::LogNetMsg(__VA_ARGS__)
#else
#define SPEW_LOG_NETMSG(...) ((void)0)
#endif
#if KORVO_SPEW_NETMSG_ON
#define SPEW_LOG_NETMSG_FORMAT(...) ::Game::Spew::LogNetMsgFormat(__VA_ARGS__)
#else
#define SPEW_LOG_NETMSG_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_NOTIFICATION_ON
#define SPEW_LOG_NOTIFICATION(...) ::Game::Spew::LogNotification(__VA_ARGS__)
#else
#define SPEW_LOG_NOTIFICATION(...) ((void)0)
#endif
#if KORVO_SPEW_TUTORIAL_ON
#define SPEW_LOG_TUTORIAL(...) ::Game::Spew::LogTutorial(__VA_ARGS__)
#else
#define SPEW_LOG_TUTORIAL(...) ((void)0)
#endif
#if KORVO_SPEW_UI_ON
#define SPEW_LOG_UI(...) ::Game::Spew::LogUI(__VA_ARGS__)
#else
#define SPEW_LOG_UI(...) ((void)0)
#endif
#if KORVO_SPEW_UI_ON
#define SPEW_LOG_UI_FORMAT(...) ::Game::Spew::LogUIFormat(__VA_ARGS__)
#else
#define SPEW_LOG_UI_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_CUTSCENE_ON
#define SPEW_LOG_CUTSCENE(...) ::Game::Spew::LogCutScene(__VA_ARGS__)
#else
#define SPEW_LOG_CUTSCENE(...) ((void)0)
#endif
#if KORVO_SPEW_GRAPHICS_ON
#define SPEW_LOG_GRAPHICS(...) ::Game::Spew::LogGraphics(__VA_ARGS__)
#else
#define SPEW_LOG_GRAPHICS(...) ((void)0)
#endif
#if KORVO_SPEW_ASSETBUNDLE_ON
#define SPEW_LOG_ASSETBUNDLE(...) ::Game::Spew::LogAssetBundle(__VA_ARGS__)
#else
#define SPEW_LOG_ASSETBUNDLE(...) ((void)0)
#endif
#if KORVO_SPEW_SERVERSTATE_ON
#define SPEW_LOG_SERVERSTATE(...) ::Game::Spew::LogServerState(__VA_ARGS__)
#else
#define SPEW_LOG_SERVERSTATE(...) ((void)0)
#endif
#if KORVO_SPEW_IAP_ON
#define SPEW_LOG_IAP(...) ::Game::Spew::LogInAppPurchase(__VA_ARGS__)
#else
#define SPEW_LOG_IAP(...) ((void)0)
#endif
#if KORVO_SPEW_IAP_ON
#define SPEW_LOG_IAP_FORMAT(...) ::Game::Spew::LogInAppPurchaseFormat(__VA_ARGS__)
#else
#define SPEW_LOG_IAP_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_SOCIALPRESENCE_ON
#define SPEW_LOG_SOCIALPRESENCE(...) ::Game::Spew::LogSocialPresence(__VA_ARGS__)
#else
#define SPEW_LOG_SOCIALPRESENCE(...) ((void)0)
#endif
#if KORVO_SPEW_CREWNOTIFICATIONS_ON
#define SPEW_LOG_CREWNOTIFICATIONS(...) ::Game::Spew::LogCrewNotifications(__VA_ARGS__)
#else
#define SPEW_LOG_CREWNOTIFICATIONS(...) ((void)0)
#endif
#if KORVO_SPEW_CREWNOTIFICATIONS_ON
#define SPEW_LOG_CREWNOTIFICATIONS_FORMAT(...) ::Game::Spew::LogCrewNotifications(__VA_ARGS__)
#else
#define SPEW_LOG_CREWNOTIFICATIONS_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_SHIPBATTLE_ON
#define SPEW_LOG_SHIPBATTLE(...) ::Game::Spew::LogShipBattle(__VA_ARGS__)
#else
#define SPEW_LOG_SHIPBATTLE(...) ((void)0)
#endif
#if KORVO_SPEW_SHIPBATTLE_ON
#define SPEW_LOG_SHIPBATTLE_FORMAT(...) ::Game::Spew::LogShipBattleFormat(__VA_ARGS__)
#else
#define SPEW_LOG_SHIPBATTLE_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_GAMEVENT_ON
#define SPEW_LOG_GAMEVENT(...) ::Game::Spew::LogGameEvent(__VA_ARGS__)
#else
#define SPEW_LOG_GAMEVENT(...) ((void)0)
#endif
#if KORVO_SPEW_GAMEVENT_ON
#define SPEW_LOG_GAMEVENT_FORMAT(...) ::Game::Spew::LogGameEventFormat(__VA_ARGS__)
#else
#define SPEW_LOG_GAMEVENT_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_APPTENTIVE_ON
#define SPEW_LOG_APPTENTIVE(...) ::Game::Spew::LogApptentive(__VA_ARGS__)
#else
#define SPEW_LOG_APPTENTIVE(...) ((void)0)
#endif
#if KORVO_SPEW_APPTENTIVE_ON
#define SPEW_LOG_APPTENTIVE_FORMAT(...) ::Game::Spew::LogApptentiveFormat(__VA_ARGS__)
#else
#define SPEW_LOG_APPTENTIVE_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_GAUNTLET_ON
#define SPEW_LOG_GAUNTLET(...) ::Game::Spew::LogGauntlet(__VA_ARGS__)
#else
#define SPEW_LOG_GAUNTLET(...) ((void)0)
#endif
#if KORVO_SPEW_GAUNTLET_ON
#define SPEW_LOG_GAUNTLET_FORMAT(...) ::Game::Spew::LogGauntletFormat(__VA_ARGS__)
#else
#define SPEW_LOG_GAUNTLET_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_CLOUDONCE_ON
#define SPEW_LOG_CLOUDONCE(...) ::Game::Spew::LogCloudOnce(__VA_ARGS__)
#else
#define SPEW_LOG_CLOUDONCE(...) ((void)0)
#endif
#if KORVO_SPEW_APPSFLYER_ON
#define SPEW_LOG_APPSFLYER(...) ::Game::Spew::LogAppsFlyer(__VA_ARGS__)
#else
#define SPEW_LOG_APPSFLYER(...) ((void)0)
#endif
#if KORVO_SPEW_APPSFLYER_ON
#define SPEW_LOG_APPSFLYER_FORMAT(...) ::Game::Spew::LogAppsFlyer(__VA_ARGS__)
#else
#define SPEW_LOG_APPSFLYER_FORMAT(...) ((void)0)
#endif
#if KORVO_SPEW_BREAKOUTROOM_ON
#define SPEW_LOG_BREAKOUTROOM(...) ::Game::Spew::LogBreakOutRoom(__VA_ARGS__)
#else
#define SPEW_LOG_BREAKOUTROOM(...) ((void)0)
#endif
#if KORVO_SPEW_FACEBOOK_ON
#define SPEW_LOG_FACEBOOK(...) ::Game::Spew::LogFacebook(__VA_ARGS__)
#else
#define SPEW_LOG_FACEBOOK(...) ((void)0)
#endif
#if KORVO_SPEW_ADVERTISMENTS_ON
#define SPEW_LOG_ADVERTISMENTS(...) ::Game::Spew::LogAdvertisments(__VA_ARGS__)
#else
#define SPEW_LOG_ADVERTISMENTS(...) ((void)0)
#endif
#if KORVO_SPEW_VOYAGES_ON
#define SPEW_LOG_VOYAGES(...) ::Game::Spew::LogVoyages(__VA_ARGS__)
#else
#define SPEW_LOG_VOYAGES(...) ((void)0)
#endif
