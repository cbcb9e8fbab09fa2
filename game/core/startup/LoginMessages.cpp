#include "game/core/startup/LoginMessages.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/platform/PlatformServices.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Screen.h"

#include <iterator>

namespace Game
{
using ReravUveruv::SystemInfo;
namespace Login = Protocol::Login;

namespace
{
// The ISO codes of the system languages 0..39, in the engine's numbering.
const char* const kIsoCodeNames[LanguageManager::kLanguageCount] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
    "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
};

ScriptRuntime::String ParameterText(int32_t value) { return ScriptRuntime::String(std::to_string(value)); }
ScriptRuntime::String ParameterText(float value) { return ScriptRuntime::String(Json::FormatFloat(value)); }

Ref<Array<String>> ToArray(const LoginMessages::Pairs& pairs)
{
    Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(pairs.size() * 2);
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        (*kvp)[2 * i] = String(pairs[i].first);
        (*kvp)[2 * i + 1] = pairs[i].second;
    }
    return kvp;
}

Ref<Array<String>> ToArray(std::initializer_list<String> texts)
{
    Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(texts.size());
    size_t i = 0;
    for (const String& text : texts)
        (*kvp)[i++] = text;
    return kvp;
}

// The path of a server object type's request.
String TypePath(const char* typeName) { return String(std::string(Login::kPathSeparator) + typeName); }

String PathOf(const char* format, int64_t id) { return FormatText(format, {String(std::to_string(id))}); }
}

// [SECTION] The device description
int32_t LoginMessages::TimeZoneOffsetMinutes()
{
    constexpr int64_t kTicksPerMinute = 600000000;
    const int64_t local = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now());
    const int64_t universal = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow());
    return int32_t((local - universal) / kTicksPerMinute); // division truncates toward zero
}

String LoginMessages::LanguageName(int32_t systemLanguage)
{
    return String(kIsoCodeNames[int32_t(LanguageManager::ISOCodeFromSystemLanguage(systemLanguage))]);
}

String LoginMessages::PlatformName(int32_t platform) { return DeviceNames::Platform(platform); }
String LoginMessages::DeviceTypeName(int32_t deviceType) { return DeviceNames::DeviceType(deviceType); }
String LoginMessages::DeviceGenerationName(int32_t generation) { return DeviceNames::Generation(generation); }

LoginMessages::Pairs LoginMessages::PlayerDevicePairs()
{
    const Ref<QualityManager> quality = QualityManager::get_instance();
    const ReravUveruv::Resolution original = quality ? quality->get_originalResolution() : ReravUveruv::Resolution{};
    return {
        {Login::kLanguage, LanguageName(ReravUveruv::Application::get_systemLanguage())},
        {Login::kClientKind, String(Login::kClientKindValue)},
        {Login::kTimeZoneOffset, ParameterText(TimeZoneOffsetMinutes())},
        {Login::kPlatform, PlatformName(ReravUveruv::Application::get_platform())},
        {Login::kDeviceType, DeviceTypeName(SystemInfo::get_deviceType())},
        {Login::kDeviceName, SystemInfo::get_deviceName()},
        {Login::kDeviceModel, SystemInfo::get_deviceModel()},
        {Login::kOperatingSystem, GetOSVersion()},
        {Login::kSystemMemory, ParameterText(SystemInfo::get_systemMemorySize())},
        {Login::kGraphicsDeviceId, ParameterText(SystemInfo::get_graphicsDeviceID())},
        {Login::kGraphicsDeviceName, SystemInfo::get_graphicsDeviceName()},
        {Login::kGraphicsDeviceVendor, SystemInfo::get_graphicsDeviceVendor()},
        {Login::kGraphicsDeviceVendorId, ParameterText(SystemInfo::get_graphicsDeviceVendorID())},
        {Login::kGraphicsDeviceVersion, SystemInfo::get_graphicsDeviceVersion()},
        {Login::kGraphicsMemory, ParameterText(SystemInfo::get_graphicsMemorySize())},
        {Login::kShaderLevel, ParameterText(SystemInfo::get_graphicsShaderLevel())},
        {Login::kProcessorCount, ParameterText(SystemInfo::get_processorCount())},
        {Login::kProcessorType, SystemInfo::get_processorType()},
        {Login::kScreenInches, ParameterText(ScreenUtl::get_ScreenSizeInches())},
        {Login::kScreenWidth, ParameterText(original.width)},
        {Login::kScreenHeight, ParameterText(original.height)},
        {Login::kCompressionVariant, QualityManager::GetAndroidCompressionVariant()},
        {Login::kClientVersion, BuildVersion::get_ClientVersion()},
        {Login::kAdvertisingId, AdvertisingIdentifierService::get_Identifier()},
        {Login::kDeviceGeneration, DeviceGenerationName(ReravUveruv::iOS::Device::get_generation())},
        {Login::kSystemVersion, ReravUveruv::iOS::Device::get_systemVersion()},
    };
}

LoginMessages::Pairs LoginMessages::ConfigDevicePairs()
{
    static const char* const kConfigKeys[] = {
        Login::kPlatform,         Login::kDeviceType,         Login::kDeviceModel,          Login::kSystemMemory,
        Login::kGraphicsDeviceId, Login::kGraphicsDeviceName, Login::kGraphicsDeviceVendor, Login::kGraphicsDeviceVersion,
        Login::kGraphicsMemory,   Login::kShaderLevel,        Login::kProcessorCount,       Login::kProcessorType,
        Login::kScreenInches,     Login::kClientVersion,
    };
    const Pairs all = PlayerDevicePairs();
    Pairs pairs;
    for (const char* key : kConfigKeys)
        for (const auto& pair : all)
            if (pair.first == key)
                pairs.push_back(pair);
    return pairs;
}

String LoginMessages::GetOSVersion() { return SystemInfo::get_operatingSystem(); }

String LoginMessages::PlatformFolder()
{
    return AssetBundleManager::GetPlatformFolderForAssetBundles(ReravUveruv::Application::get_platform());
}

// [SECTION] The requests
Ref<NetMsgBuilder> LoginMessages::Config()
{
    Pairs pairs = ConfigDevicePairs();
    pairs.emplace_back(Login::kPlatformFolder, PlatformFolder());
    Ref<NetMsgBuilder> builder = NetMsg::Get(TypePath(Protocol::ObjectType::kConfigFromServer));
    builder->UseAuth(false);
    builder->Params(ToArray(pairs));
    return builder;
}

Ref<NetMsgBuilder> LoginMessages::AssetConfig()
{
    Ref<NetMsgBuilder> builder = NetMsg::Get(String(Login::kAssetConfigPath));
    builder->UseAuth(false);
    builder->Params(ToArray(Pairs{{Login::kClientVersion, BuildVersion::get_ClientVersion()},
                                  {Login::kPlatformFolder, PlatformFolder()}}));
    return builder;
}

Ref<NetMsg> LoginMessages::Player(CallbackDelegate onSuccess, CallbackDelegate onError, Ref<ScriptingObject>)
{
    return NetMsg::Get(TypePath(Protocol::ObjectType::kAccount), onSuccess, onError, ToArray(PlayerDevicePairs()));
}

Ref<NetMsg> LoginMessages::SignIn(String email, String password, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    const CallbackDelegate signedIn = CallbackDelegate::From([onSuccess, onError](Ref<NetMsgResponse>) {
        Player(onSuccess, onError);
    });
    const CallbackDelegate failed = CallbackDelegate::From([onError](Ref<NetMsgResponse> response) {
        if (onError)
            onError(response);
    });
    return NetMsg::Post(String(Login::kSignInPath), signedIn, failed,
                        ToArray({String(Login::kEmailParameter), email, String(Protocol::Request::kPasswordParameter),
                                 password}));
}

Ref<NetMsg> LoginMessages::Register(String email, String password, String third, CallbackDelegate onSuccess,
                                    CallbackDelegate onError)
{
    return NetMsg::Post(String(Login::kRegisterPath), onSuccess, onError,
                        ToArray({String(Login::kEmailParameter), email, String(Protocol::Request::kPasswordParameter),
                                 password, String(Login::kRegisterThirdParameter), third}));
}

Ref<NetMsg> LoginMessages::LogOut(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(Login::kLogOutPath), onSuccess, onError, nullptr);
}

Ref<NetMsg> LoginMessages::CheckPlayerExists(int64_t platformId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::GetWithoutAuth(PathOf(Login::kPlayerExistsPathFormat, platformId), onSuccess, onError, nullptr);
}

Ref<NetMsg> LoginMessages::MergeAccount(String token, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Login::kMergePath), onSuccess, onError,
                        ToArray({String(Protocol::Request::kMergeTokenParameter), token}));
}

Ref<NetMsg> LoginMessages::PlayerInspect(int32_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(PathOf(Login::kPlayerInspectPathFormat, playerId), onSuccess, onError, nullptr);
}

Ref<NetMsg> LoginMessages::CompleteDiscGameLevel(int32_t level, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Login::kDiscGamePath), onSuccess, onError,
                        ToArray({String(Login::kLevelParameter), ParameterText(level)}));
}
}
