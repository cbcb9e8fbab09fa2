#include "game/features/store/AdBadge.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/util/Extensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

AdContext::AdSubscriber AdNotificationIcon::Subscriber()
{
    if (!m_Subscriber)
    {
        const ScriptRuntime::WeakRef<AdNotificationIcon> weak(this);
        m_Subscriber = AdContext::AdSubscriber::From([weak](Ref<VideoAds>, bool) {
            if (const Ref<AdNotificationIcon> badge = weak.Lock(); badge && IsLiveObject(badge.Get()))
                badge->HandleAdChanged();
        });
    }
    return m_Subscriber;
}

void AdNotificationIcon::Set(const Ref<VideoAds>& value)
{
    ClearChannel();
    channel = value;
    if (channel)
        if (const Ref<AdContext> context = AdContext::get_Default())
            context->Subscribe(channel, Subscriber());
    UpdateVisibility();
}

void AdNotificationIcon::ClearChannel()
{
    if (!channel || !m_Subscriber)
        return;
    if (const Ref<AdContext> context = AdContext::get_Default())
        context->Unsubscribe(channel, m_Subscriber);
}

void AdNotificationIcon::UpdateVisibility()
{
    if (!IsLiveObject(this))
        return;
    const Ref<AdContext> context = AdContext::get_Default();
    get_gameObject()->SetActive(channel && context && context->IsActive(channel));
}

void AdNotificationIcon::HandleAdChanged() { UpdateVisibility(); }

void AdNotificationIcon::OnDestroy() { ClearChannel(); }

void AdMessages::Config(Callback onSuccess, Callback onError)
{
    NetMsg::Get(ScriptRuntime::String(Protocol::VideoAd::kConfigPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void RegisterAdBadgeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AdNotificationIcon>("", "AdNotificationIcon")
        .Field("channel", &AdNotificationIcon::channel)
        .Method<&AdNotificationIcon::OnDestroy>("OnDestroy");
}
}
