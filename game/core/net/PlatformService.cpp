#include "game/core/net/PlatformService.h"

#include "game/core/protocol/PlatformProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
Ref<PlatformResponseHandler>& Handler()
{
    static Ref<PlatformResponseHandler> s_Handler;
    return s_Handler;
}
[[maybe_unused]] const bool s_HandlerReset =
    (ScriptRuntime::RegisterResetHook("PlatformService.handler", [] { Handler() = nullptr; }), true);
}

Ref<PlatformResponseHandler> PlatformService::GetResponseHandler()
{
    Ref<PlatformResponseHandler>& handler = Handler();
    if (!handler) // none yet, or its object was destroyed
    {
        Ref<ReravUveruv::GameObject> host =
            ReravUveruv::GameObject::New(ScriptRuntime::String(Protocol::Web::kPlatformResponseHandlerObject));
        handler = host->AddComponent<PlatformResponseHandler>();
        ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(host.Get()));
    }
    return handler;
}

void PlatformService::Reset()
{
    Ref<PlatformResponseHandler>& handler = Handler();
    if (handler)
    {
        handler->StopAllCoroutines();
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(handler->get_gameObject().Get()));
    }
    handler = nullptr;
}

void KeepAlive::Start() { ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(get_gameObject().Get())); }

void RegisterPlatformServiceClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PlatformResponseHandler>("", "PlatformResponseHandler");
    image.Class<KeepAlive>("", "KeepAlive").Messages();
}
}
