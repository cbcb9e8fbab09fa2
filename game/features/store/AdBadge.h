#pragma once
// AdNotificationIcon: the badge that shows while a rewarded video is on offer on its ad channel.
// It keeps one subscription, to its channel on the default ad context, and is visible exactly while
// that channel is the active one. AdMessages: the ads configuration's request.
//
//   badge->Set(VideoAds::DailyBoost());   // shown while the daily boost holds the offer
//   badge->Clear();                       // hidden, no subscription left

#include "game/platform/VideoAds.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class NetMsgResponse;

class AdNotificationIcon final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AdNotificationIcon, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<VideoAds> channel; // none: not bound

    void Set(const ScriptRuntime::Ref<VideoAds>& value);
    void ClearChannel();
    void Clear() { Set(nullptr); }
    void UpdateVisibility();
    void HandleAdChanged();
    void OnDestroy();

private:
    AdContext::AdSubscriber Subscriber();
    AdContext::AdSubscriber m_Subscriber; // the one handler, so it unsubscribes what it subscribed
};

class AdMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // GET of the ads configuration without parameters.
    static void Config(Callback onSuccess, Callback onError);
};

void RegisterAdBadgeClasses(ScriptRuntime::ImageBuilder& image);
}
