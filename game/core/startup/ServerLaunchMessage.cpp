#include "game/core/startup/ServerLaunchMessage.h"

#include "game/core/config/Config.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include <cctype>
#include <limits>
#include <string>

namespace Game
{
namespace Launch = Protocol::Startup::LaunchMessage;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void ServerLaunchMessage::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Launch::kTitle, title);
    stream.Serialize(Launch::kMessage, message);
}

void ServerLaunchMessageStatus::Init()
{
    messages = ScriptRuntime::Dictionary<String, Ref<ServerLaunchMessage>>::New();
    environments = ScriptRuntime::New<ScriptRuntime::List<String>>();
}

void ServerLaunchMessageStatus::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Launch::kEnvironments, environments);
    stream.Serialize(Launch::kMessages, messages);
}

String ServerLaunchMessageStatus::GetMessagePlatform() { return PlatformNameOf(ReravUveruv::Application::get_platform()); }

String ServerLaunchMessageStatus::PlatformNameOf(int32_t platform)
{
    for (size_t i = 0; i < std::size(Launch::kPlatformCodes); ++i)
        if (Launch::kPlatformCodes[i] == platform)
            return String(Launch::kPlatformNames[i]);
    return String();
}

String ServerLaunchMessageStatus::MessageAddress(String platform)
{
    const String base = Config::GetString(String(Launch::kConfigKey));
    const String suffix = platform.IsNull() ? String("") : String(std::string(Launch::kPlatformSeparator) + platform.ToUTF8());
    const int32_t buster = ReravUveruv::Random::Range(0, std::numeric_limits<int32_t>::max());
    return FormatText(Launch::kAddressFormat, {base, suffix, String(std::to_string(buster))});
}

Ref<ReravUveruv::WWW> ServerLaunchMessageStatus::StartRequest(String platform) { return ReravUveruv::WWW::New(MessageAddress(platform)); }

bool ServerLaunchMessageStatus::ProcessDocument(const Ref<ScriptRuntime::Array<uint8_t>>& bytes)
{
    const Json::Value document = Json::Deserialize(bytes);
    if (!document.IsDict())
        return false;
    return JsonSerializable::Deserialize(this, document, 1);
}

bool ServerLaunchMessageStatus::ProcessRequest(const Ref<ReravUveruv::WWW>& request)
{
    if (!request)
        return false;
    // A request still running has no body yet: what it has is not an object.
    if (!request->get_isDone())
        return false;
    return ProcessDocument(request->get_bytes());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ServerLaunchMessageStatus::RequestMessageDataAsCoroutine(String platform)
{
    const Ref<ReravUveruv::WWW> request = StartRequest(platform);
    const float started = ReravUveruv::Time::get_realtimeSinceStartup();
    while (!request->get_isDone() && ReravUveruv::Time::get_realtimeSinceStartup() - started < Launch::kTimeLimitSeconds)
        co_yield nullptr;
    ProcessRequest(request);
}

String ServerLaunchMessageStatus::MessageLanguage()
{
    const Ref<Account> account = NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount));
    if (account && !account->language.IsEmpty())
        return account->language;
    std::string name =
        LanguageManager::LanguageName(int32_t(LanguageManager::ISOCodeFromSystemLanguage(ReravUveruv::Application::get_systemLanguage())));
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return String(name);
}

Ref<ServerLaunchMessage> ServerLaunchMessageStatus::GetMessage() { return GetMessage(MessageLanguage()); }

Ref<ServerLaunchMessage> ServerLaunchMessageStatus::GetMessage(String language)
{
    return GetMessage(language, Config::GetString(String(Protocol::ConfigKey::kEnvironmentName)));
}

Ref<ServerLaunchMessage> ServerLaunchMessageStatus::GetMessage(String language, String environment)
{
    if (!environments || !messages)
        return nullptr;
    bool listed = false;
    for (int32_t i = 0; i < environments->Count() && !listed; ++i)
        listed = (*environments)[i] == environment;
    if (!listed)
        return nullptr;
    Ref<ServerLaunchMessage> found;
    if (!language.IsNull() && messages->TryGetValue(language, found) && found)
        return found;
    found = nullptr;
    messages->TryGetValue(String(Launch::kFallbackLanguage), found);
    return found;
}

void RegisterLaunchMessageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ServerLaunchMessage>("", "ServerLaunchMessage")
        .Field("title", &ServerLaunchMessage::title)
        .Field("message", &ServerLaunchMessage::message);
    image.Class<ServerLaunchMessageStatus>("", "ServerLaunchMessageStatus")
        .Constructor<&ServerLaunchMessageStatus::Init>()
        .Field("messages", &ServerLaunchMessageStatus::messages)
        .Field("environments", &ServerLaunchMessageStatus::environments);
}
}
