#include "game/platform/AdvertisingIdentifier.h"

#include "game/core/net/PlatformService.h"
#include "game/platform/Quality.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/PluginCalls.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <memory>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Ref<AdvertisingIdentifier> AdvertisingIdentifier::New(String provider, String value)
{
    Ref<AdvertisingIdentifier> made = ScriptRuntime::New<AdvertisingIdentifier>();
    made->Provider = provider;
    made->Value = value;
    return made;
}

void AppleAdvertisingIdentifierProvider::GetIdentifier(AdvertisingIdentifierCallback callback)
{
    String value;
    if (const void* fn = scripting_resolve_internal_call(ReravUveruv::kGetIdfaCallName))
    {
        char* native = reinterpret_cast<ReravUveruv::GetIdfaCall>(const_cast<void*>(fn))();
        if (native)
        {
            value = String(std::string(native));
            std::free(native);
        }
    }
    if (callback)
        callback(AdvertisingIdentifier::New(String(kProvider), value));
}

namespace
{
// This platform's fetch finishes at once with no value.
void FinishAtOnce(const std::shared_ptr<GoogleAdvertisingIdentifierFetch>& fetch)
{
    fetch->value = String();
    fetch->done = true;
}

GoogleAdvertisingIdentifierProvider::FetchStarter& Starter()
{
    static GoogleAdvertisingIdentifierProvider::FetchStarter s_Starter = &FinishAtOnce;
    return s_Starter;
}
[[maybe_unused]] const bool s_StarterReset =
    (ScriptRuntime::RegisterResetHook("GoogleAdvertisingIdentifierProvider", [] { Starter() = &FinishAtOnce; }), true);

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef PollGoogle(AdvertisingIdentifierCallback callback)
{
    const std::shared_ptr<GoogleAdvertisingIdentifierFetch> fetch = std::make_shared<GoogleAdvertisingIdentifierFetch>();
    Starter()(fetch);
    const float started = ReravUveruv::Time::get_realtimeSinceStartup();
    while (!fetch->done && ReravUveruv::Time::get_realtimeSinceStartup() - started <= GoogleAdvertisingIdentifierProvider::kGiveUpSeconds)
        co_yield ReravUveruv::WaitForSeconds::Create(GoogleAdvertisingIdentifierProvider::kPollSeconds);
    if (callback)
        callback(AdvertisingIdentifier::New(String(GoogleAdvertisingIdentifierProvider::kProvider), fetch->value));
}
}

void GoogleAdvertisingIdentifierProvider::GetIdentifier(AdvertisingIdentifierCallback callback)
{
    if (const Ref<PlatformResponseHandler> host = PlatformService::GetResponseHandler())
        host->StartCoroutine(PollGoogle(callback));
}

void GoogleAdvertisingIdentifierProvider::SetFetchStarter(FetchStarter starter) { Starter() = starter ? starter : &FinishAtOnce; }

void EditorAdvertisingIdentifierProvider::GetIdentifier(AdvertisingIdentifierCallback callback)
{
    if (callback)
        callback(AdvertisingIdentifier::New(String(kProvider), String(kPlaceholder)));
}

void AdvertisingIdentifierService::Awake()
{
    SingletonViroZizuvadez::Awake();
    switch (ReravUveruv::Application::get_platform())
    {
    case kPlatformIPhone: m_Provider = std::make_unique<AppleAdvertisingIdentifierProvider>(); break;
    case kPlatformAndroid: m_Provider = std::make_unique<GoogleAdvertisingIdentifierProvider>(); break;
    default: m_Provider = std::make_unique<EditorAdvertisingIdentifierProvider>(); break;
    }
}

void AdvertisingIdentifierService::GetIdentifier(AdvertisingIdentifierCallback callback)
{
    if (!m_Provider)
        return;
    const ScriptRuntime::WeakRef<AdvertisingIdentifierService> self(this);
    m_Provider->GetIdentifier(AdvertisingIdentifierCallback::From([self, callback](Ref<AdvertisingIdentifier> answer) {
        if (const Ref<AdvertisingIdentifierService> service = self.Lock())
            if (ReravUveruv::Object::IsNativeObjectAlive(service.Get()))
                service->identifier = answer;
        if (callback)
            callback(answer);
    }));
}

String AdvertisingIdentifierService::get_Identifier()
{
    const Ref<AdvertisingIdentifierService> service = get_exists() ? get_instance() : nullptr;
    if (!service || !service->identifier || service->identifier->Value.IsNull())
        return String("");
    return service->identifier->Value;
}

void AdvertisingIdentifierService::GetIdentifier(ScriptRuntime::Delegate<void(String)> callback)
{
    const Ref<AdvertisingIdentifierService> service = get_instance();
    if (!service)
        return;
    service->GetIdentifier(AdvertisingIdentifierCallback::From([callback](Ref<AdvertisingIdentifier> answer) {
        if (callback)
            callback(answer && !answer->Value.IsNull() ? answer->Value : String(""));
    }));
}

void RegisterAdvertisingIdentifierClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AdvertisingIdentifier>("", "AdvertisingIdentifier")
        .Field("Provider", &AdvertisingIdentifier::Provider)
        .Field("Value", &AdvertisingIdentifier::Value);
    ScriptRuntime::ClassBuilder<AdvertisingIdentifierService> service =
        image.Class<AdvertisingIdentifierService>("", "AdvertisingIdentifierService");
    SingletonMessages(service);
}
}
