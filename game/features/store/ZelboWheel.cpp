#include "game/features/store/ZelboWheel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StoreRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace WheelText = Protocol::WheelTile;

int32_t ZelboWheelPanel::get_Layer() { return WheelText::kPanelLayer; }

ScriptRuntime::Delegate<void()> ZelboStorePrefab::Timer()
{
    return ScriptRuntime::Delegate<void()>::Bind<&ZelboStorePrefab::OnTimer>(Ref<ZelboStorePrefab>(this));
}

void ZelboStorePrefab::Set(Ref<StoreLayoutGrid> entry, String layout, int32_t position, Ref<ScriptingObject> context)
{
    if (countdownLabel && IsLiveObject(countdownLabel.Get()))
        countdownLabel->set_enabled(false);
    if (watchVideoGroup && IsLiveObject(watchVideoGroup.Get()))
        watchVideoGroup->SetActive(false);
    if (watchVideoButton && IsLiveObject(watchVideoButton.Get()))
    {
        watchVideoButton->SetManual(LanguageManager::Get(String(WheelText::kSpinLabelKey)), LanguageManager::Get(String(WheelText::kWatchVideoKey)),
                                    ImageRef::New(String(WheelText::kWatchVideoImage)));
        if (watchVideoButton->button)
        {
            watchVideoButton->button->get_onClick()->RemoveAllListeners();
            watchVideoButton->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(
                [] { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(WheelText::kWatchVideoLog).Get())); }));
        }
    }
    StoreContentPrefab::Set(entry, layout, position, context);
    if (!IsLiveObject(this))
        return;
    if (entry && entry->content && ButtonCount() > 0 && (*storeButtons)[0])
    {
        const Ref<StoreButton> slot = (*storeButtons)[0];
        if (!slot->wired)
            SetPurchase(0, entry->content); // wires the button's press
        if (!IsLiveObject(this))
            return;
        if (const Ref<BuyButton> buy = slot->buyButton)
        {
            buy->get_gameObject()->SetActive(true);
            buy->Set(entry->content->buttonLabel, nullptr);
            if (buy->button)
                buy->button->set_interactable(true);
        }
        slot->onPress = [] {
            if (const Ref<UIMgr> ui = UIMgr::get_Instance())
                ui->GotoPanel<ZelboWheelPanel>();
        };
    }
    Populate();
}

void ZelboStorePrefab::Populate()
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return;
    ++m_Fetches;
    const ScriptRuntime::WeakRef<ZelboStorePrefab> weak(this);
    captain->FindOrFetchZelbo(ScriptRuntime::Delegate<void(Ref<ZelboWheel>)>::From([weak](Ref<ZelboWheel> fetched) {
        const Ref<ZelboStorePrefab> tile = weak.Lock();
        if (!tile || !IsLiveObject(tile.Get()))
            return;
        tile->wheel = fetched;
        tile->StopTimer();
        // A wheel whose refresh has already passed is not fetched again every second.
        if (!fetched || (fetched->refreshAt.get_IsComplete() && tile->m_Refetched))
            return;
        Notification::add_EverySecond(tile->Timer());
        tile->m_Ticking = true;
    }));
}

void ZelboStorePrefab::OnTimer()
{
    if (!IsLiveObject(this) || !wheel)
        return;
    if (wheel->refreshAt.get_IsComplete())
    {
        StopTimer();
        m_Refetched = true;
        Populate();
        return;
    }
    m_Refetched = false;
    if (countdownLabel && IsLiveObject(countdownLabel.Get()))
    {
        countdownLabel->set_enabled(true);
        countdownLabel->set_text(LanguageManager::Get(String(WheelText::kRefreshKey), Timestamp::FormatSecondsFromNow(wheel->refreshAt.get_SecondsFromNow())));
    }
}

void ZelboStorePrefab::StopTimer()
{
    if (m_Ticking)
        Notification::remove_EverySecond(Timer());
    m_Ticking = false;
}

void ZelboStorePrefab::OnDestroy()
{
    StoreContentPrefab::OnDestroy();
    StopTimer();
}

void RegisterZelboWheelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ZelboWheelPanel>("", "ZelboWheelPanel");
    image.Class<ZelboStorePrefab>("", "ZelboStorePrefab")
        .Field("watchVideoGroup", &ZelboStorePrefab::watchVideoGroup)
        .Field("watchVideoButton", &ZelboStorePrefab::watchVideoButton)
        .Method<&ZelboStorePrefab::OnTimer>("OnTimer")
        .Method<&ZelboStorePrefab::OnDestroy>("OnDestroy");
}
}
