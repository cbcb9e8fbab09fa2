#include "game/core/net/SystemStatus.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/protocol/PlatformProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Status = Protocol::SystemStatus;

namespace
{
Ref<SystemStatus>& Instance()
{
    static Ref<SystemStatus> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_InstanceReset =
    (ScriptRuntime::RegisterResetHook("SystemStatus.instance", [] { Instance() = nullptr; }), true);
}

Ref<SystemStatusMessage> SystemStatusMessage::New(String language)
{
    Ref<SystemStatusMessage> result = ScriptRuntime::New<SystemStatusMessage>();
    result->language = language.IsNull() ? String(Status::kDefaultLanguage) : language;
    return result;
}

void SystemStatusMessage::Serialize(IStreamSerializer& stream)
{
    const std::string code = language.ToUTF8();
    stream.Serialize(std::string(Status::kTitlePrefix) + code, title);
    stream.Serialize(std::string(Status::kMessagePrefix) + code, message);
    if (title.IsNull())
        stream.Serialize(Status::kTitleMember, title);
    if (message.IsNull())
        stream.Serialize(Status::kMessageMember, message);
}

Ref<SystemStatus> SystemStatus::get_Instance()
{
    Ref<SystemStatus>& instance = Instance();
    if (!instance)
    {
        Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(Status::kObjectName));
        instance = host->AddComponent<SystemStatus>();
        ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(host.Get()));
    }
    return instance;
}

Ref<SystemStatusMessage> SystemStatus::GetSystemStatus(String language)
{
    Ref<ReravUveruv::WWW> www = ReravUveruv::WWW::New(String(Status::kDocumentUrl));
    // The transfer runs on the connection's threads; the frame does not advance meanwhile.
    const double start = ReravUveruv::Time::get_realtimeSinceStartup();
    while (!www->get_isDone() && ReravUveruv::Time::get_realtimeSinceStartup() - start < Status::kWaitSeconds)
    {
    }
    if (!www->get_isDone())
        return nullptr;
    return MessageFromBody(www->get_bytes(), language);
}

Ref<SystemStatusMessage> SystemStatus::MessageFromBody(const Ref<ReravUveruv::Bytes>& body, String language)
{
    const Json::Value document = Json::Deserialize(body);
    if (!document.IsDict())
        return nullptr;
    Ref<SystemStatusMessage> result = SystemStatusMessage::New(language);
    JsonSerializable::Deserialize(result.Get(), document, 1);
    return result;
}

void RegisterSystemStatusClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SystemStatus>("", "SystemStatus");
    image.Class<SystemStatusMessage>("", "SystemStatusMessage")
        .Field("language", &SystemStatusMessage::language)
        .Field("title", &SystemStatusMessage::title)
        .Field("message", &SystemStatusMessage::message);
}
}
