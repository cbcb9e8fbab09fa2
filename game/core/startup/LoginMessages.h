#pragma once
// LoginMessages: the game server requests of start-up and sign-in. Each operation only builds and
// sends a request through NetMsg; every failure reaches the caller's error callback. The player
// request describes the device in 26 pairs; the configuration request sends 14 of them and the
// asset-bundle platform folder, without authentication.

#include "game/core/net/NetMsg.h"

#include <string>
#include <utility>
#include <vector>

namespace Game
{
class LoginMessages
{
public:
    using String = ScriptRuntime::String;
    using Pairs = std::vector<std::pair<std::string, String>>;

    // The builders; the caller adds callbacks (and, for the asset configuration, its host) and sends.
    static Ref<NetMsgBuilder> Config();
    static Ref<NetMsgBuilder> AssetConfig();
    // The third argument is not used.
    static Ref<NetMsg> Player(CallbackDelegate onSuccess, CallbackDelegate onError, Ref<ScriptingObject> extra = nullptr);
    // The sign-in POST, then on its success the player request with the caller's callbacks.
    static Ref<NetMsg> SignIn(String email, String password, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Register(String email, String password, String third, CallbackDelegate onSuccess,
                                CallbackDelegate onError);
    static Ref<NetMsg> LogOut(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> CheckPlayerExists(int64_t platformId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> MergeAccount(String token, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> PlayerInspect(int32_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> CompleteDiscGameLevel(int32_t level, CallbackDelegate onSuccess, CallbackDelegate onError);

    static String GetOSVersion();
    static String PlatformFolder();

    // [SECTION] The device description
    // The 26 pairs of the player request, in order.
    static Pairs PlayerDevicePairs();
    // The 14 pairs of the configuration request, in its order (without the platform folder).
    static Pairs ConfigDevicePairs();
    // Local now minus universal now in whole minutes, truncated toward zero.
    static int32_t TimeZoneOffsetMinutes();
    // The ISO code's name of a system language (40 and above: English).
    static String LanguageName(int32_t systemLanguage);
    static String PlatformName(int32_t platform);
    static String DeviceTypeName(int32_t deviceType);
    static String DeviceGenerationName(int32_t generation);
};
}
