#include "game/features/events/factions/FactionStore.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FactionScreenProtocol.h"
#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreLayout.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/WidgetHelpers.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using WidgetHelpers::Alive;
namespace Screen = Protocol::FactionScreen;

namespace
{
Ref<Faction> FactionHere()
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->GetFactionForCurrentLocation() : nullptr;
}

// The HUD's own top bar, or null.
Ref<TopHudBar> HudTopBar()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<HUD> hud = manager ? manager->FindPanel<HUD>() : nullptr;
    return Alive(hud) && Alive(hud->topHudBar) ? hud->topHudBar : nullptr;
}
}

// [SECTION] HUD button

void FactionStoreBtn::Setup()
{
    EnableFactionShopHighlight(false);
    if (Alive(storeBtn))
    {
        if (const Ref<FeatureUnlockDisplay> unlock = storeBtn->GetComponentInChildren<FeatureUnlockDisplay>())
        {
            unlock->SetFeatureUnlock(String(Screen::kStoreFeature));
            unlock->Refresh();
        }
        const WeakRef<FactionStoreBtn> weak(this);
        WidgetHelpers::Wire(storeBtn, [weak] {
            if (const Ref<FactionStoreBtn> self = weak.Lock(); Alive(self))
                self->OnClicked();
        });
    }
    UpdateFactionShopButton();
    const Ref<Character> captain = Character::Captain();
    if (captain && !m_Subscribed)
    {
        captain->add_LocationChanged(Delegate<void()>::Bind<&FactionStoreBtn::OnDestinationReached>(Ref<FactionStoreBtn>(this)));
        captain->add_DestinationChanged(Delegate<void()>::Bind<&FactionStoreBtn::OnTravelBegin>(Ref<FactionStoreBtn>(this)));
        m_Subscribed = true;
    }
}

void FactionStoreBtn::CleanUp()
{
    const Ref<Character> captain = Character::Captain();
    if (captain && m_Subscribed)
    {
        captain->remove_LocationChanged(Delegate<void()>::Bind<&FactionStoreBtn::OnDestinationReached>(Ref<FactionStoreBtn>(this)));
        captain->remove_DestinationChanged(Delegate<void()>::Bind<&FactionStoreBtn::OnTravelBegin>(Ref<FactionStoreBtn>(this)));
    }
    m_Subscribed = false;
}

void FactionStoreBtn::EnableFactionShopHighlight(bool on)
{
    if (!Alive(shopHighlight))
        return;
    shopHighlight->get_gameObject()->SetActive(on);
    if (on)
        shopHighlight->StartPulse();
    else
        shopHighlight->StopImmediate();
}

void FactionStoreBtn::UpdateFactionShopButton()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    const Ref<Faction> faction = FactionHere();
    if (Alive(storeBtn))
        storeBtn->get_gameObject()->SetActive(faction && !faction->storefront.IsEmpty());
    if (faction && Alive(storeIcon))
    {
        if (Alive(storeBackground))
            storeBackground->set_ImageRef(faction->emblem);
        storeIcon->set_ImageRef(faction->icon);
    }
}

void FactionStoreBtn::OnTravelBegin()
{
    if (ReravUveruv::Object::IsNativeObjectAlive(this) && Alive(storeBtn))
        storeBtn->get_gameObject()->SetActive(false);
}

void FactionStoreBtn::OnDestinationReached() { UpdateFactionShopButton(); }

void FactionStoreBtn::OnClicked()
{
    EnableFactionShopHighlight(false);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const int32_t level = config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(String(Screen::kStoreFeature)) : 0;
    const Ref<Character> captain = Character::Captain();
    if (captain && captain->level >= level)
    {
        OpenFactionShop();
        return;
    }
    ErrorPanel::DoStandardError(LanguageManager::Get(String(Screen::kStoreLockedTitleKey)),
                                LanguageManager::Get(String(Screen::kStoreLockedMessageKey), level));
}

void FactionStoreBtn::OpenFactionShop() { FactionStorePanel::OpenFor(FactionHere()); }

// [SECTION] Store screen

void FactionStorePanel::OpenFor(const Ref<Faction>& faction)
{
    if (!faction || faction->storefront.IsEmpty())
        return;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (config && config->gameConfig && config->gameConfig->commerce)
        config->gameConfig->commerce->ReplaceStorefront(faction->GetObjectTypeName(), faction->storefront);
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<FactionStorePanel>();
}

void FactionStorePanel::Init()
{
    storefrontKey = String(Protocol::ObjectType::kFaction);
    insertSize = Screen::kInsertSize;
    insertSpacing = ReravUveruv::Vector2(0.0f, 0.0f);
}

void FactionStorePanel::Start()
{
    const WeakRef<FactionStorePanel> weak(this);
    WidgetHelpers::Wire(refreshBtn, [weak] {
        if (const Ref<FactionStorePanel> self = weak.Lock(); Alive(self))
            self->ConfirmRefresh();
    });
    WidgetHelpers::Wire(missionBtn, [weak] {
        if (const Ref<FactionStorePanel> self = weak.Lock(); Alive(self))
            self->OnFactionMissionPress();
    });
}

void FactionStorePanel::Subscribe(bool on)
{
    const Ref<Character> captain = Character::Captain();
    const auto handler = Delegate<void()>::Bind<&FactionStorePanel::UpdateFactionMissionNotification>(Ref<FactionStorePanel>(this));
    if (captain && m_Subscribed)
    {
        captain->remove_ShuttlesChanged(handler);
        captain->remove_ItemsChanged(handler);
    }
    m_Subscribed = false;
    if (captain && on)
    {
        captain->add_ShuttlesChanged(handler);
        captain->add_ItemsChanged(handler);
        m_Subscribed = true;
    }
}

void FactionStorePanel::OnEnter()
{
    UIPanel::OnEnter();
    faction = FactionHere();
    if (!faction)
    {
        // The screen shows one faction's store: none here, nothing to show.
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("FactionStorePanel: no faction at the current location").Get()));
        Close();
        return;
    }
    Subscribe(true);
    if (Alive(topBar))
        topBar->Open(true);
    if (Alive(storeInsert))
        if (const Ref<ReravUveruv::UI::ScrollRect> scroll = storeInsert->GetComponentInParent<ReravUveruv::UI::ScrollRect>())
            scroll->set_horizontalNormalizedPosition(0.0f);
    if (const Ref<TopHudBar> hudBar = HudTopBar())
        hudBar->get_gameObject()->SetActive(false);
    if (Alive(reputationDisplay))
        reputationDisplay->Set(faction, true);
    WidgetHelpers::SetLabel(titleTxt, String(faction->name.ToUTF8() + " " + LanguageManager::Get(String(Screen::kStoreTitleKey)).ToUTF8()));
    const WeakRef<FactionStorePanel> weak(this);
    WidgetHelpers::Wire(closeBtn, [weak] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance(); manager && weak.Lock())
            manager->TogglePanel(ScriptRuntime::ClassOf<FactionStorePanel>());
    });
    WidgetHelpers::ShowComponent(refreshTimeTxt, false);
    WidgetHelpers::ShowComponent(refreshBtn, false);
    if (Alive(storeInsert))
    {
        storeInsert->Set(storefrontKey, insertSpacing.x, insertSpacing.y, insertSize,
                         [weak](RefreshPrice price, Timestamp nextFree) {
                             if (const Ref<FactionStorePanel> self = weak.Lock(); Alive(self) && self->get_Entered())
                                 self->RefreshResponse(price, nextFree);
                         },
                         nullptr);
        storeInsert->Open();
    }
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !get_Entered())
        return;
    if (Alive(bannerImage) && faction)
        bannerImage->set_ImageRef(faction->banner);
    UpdateFactionMissionNotification();
}

void FactionStorePanel::OnExit()
{
    UIPanel::OnExit();
    if (Alive(topBar))
        topBar->Close();
    if (const Ref<TopHudBar> hudBar = HudTopBar())
    {
        hudBar->UpdateMoney();
        hudBar->get_gameObject()->SetActive(true);
    }
    Subscribe(false);
    WidgetHelpers::SetLabel(titleTxt, String(""));
    WidgetHelpers::SetLabel(refreshTimeTxt, String(""));
    if (Alive(closeBtn))
        closeBtn->get_onClick()->RemoveAllListeners();
    if (Alive(storeInsert))
        storeInsert->Close();
    StopCountdown();
}

void FactionStorePanel::StopCountdown()
{
    if (refreshCoroutine)
        StopCoroutine(refreshCoroutine);
    refreshCoroutine = nullptr;
    refreshPending = false;
}

void FactionStorePanel::RefreshResponse(RefreshPrice price, Timestamp nextFree)
{
    refreshCost = Cost::Make(price.amount, price.currency);
    nextFreeRefresh = nextFree;
    StopCountdown();
    refreshPending = true;
    if (get_isActiveAndEnabled())
        refreshCoroutine = StartCoroutine(RefreshCoroutine());
    WidgetHelpers::ShowComponent(refreshTimeTxt, true);
    WidgetHelpers::ShowComponent(refreshBtn, true);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FactionStorePanel::RefreshCoroutine()
{
    while (refreshPending)
    {
        WidgetHelpers::SetLabel(refreshTimeTxt, nextFreeRefresh.FormatSecondsFromNow());
        if (!nextFreeRefresh.get_IsIncomplete())
        {
            refreshPending = false;
            if (Alive(storeInsert))
                storeInsert->RefreshLayout();
        }
        co_yield Yielders::Seconds(1.0f);
        if (!ReravUveruv::Object::IsNativeObjectAlive(this))
            co_return;
    }
    refreshCoroutine = nullptr;
}

void FactionStorePanel::ConfirmRefresh()
{
    if (!refreshCost)
        return; // no refresh information yet
    const WeakRef<FactionStorePanel> weak(this);
    const auto refresh = [weak] {
        if (const Ref<FactionStorePanel> self = weak.Lock(); Alive(self) && Alive(self->storeInsert))
            self->storeInsert->RefreshLayout();
    };
    if (refreshCost->amount <= 0 || !nextFreeRefresh.get_IsIncomplete())
    {
        refresh();
        return;
    }
    PurchasePopupPanel::Build()
        .Cost(refreshCost)
        .TitleKey(String(Screen::kRefreshTitleKey))
        .TMessage(String(Screen::kRefreshMessageKey))
        .OnCompletion(refresh)
        .Show();
}

void FactionStorePanel::UpdateFactionMissionNotification()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !faction || !Alive(missionBadge))
        return;
    const Ref<Character> captain = Character::Captain();
    const Ref<Item> token = captain ? captain->FindItemByArchetypeId(faction->shuttleTokenArchetypeId) : nullptr;
    const int32_t tokens = token ? token->get_Quantity() : 0;
    const int32_t freeBays = captain ? captain->shuttleBays - captain->NumShuttlesInProgress() : 0;
    missionBadge->SetCount(std::min(freeBays, tokens));
}

void FactionStorePanel::OnFactionMissionPress()
{
    if (faction)
        ShuttleBayPanel::preselectedFactionId() = faction->id;
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<ShuttleBayPanel>();
    if (ReravUveruv::Object::IsNativeObjectAlive(this) && get_Entered())
        Close();
}

void RegisterFactionStoreButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FactionStoreBtn>("", "FactionStoreBtn")
        .Messages()
        .Field("storeBtn", &FactionStoreBtn::storeBtn)
        .Field("storeIcon", &FactionStoreBtn::storeIcon)
        .Field("storeBackground", &FactionStoreBtn::storeBackground)
        .Field("shopHighlight", &FactionStoreBtn::shopHighlight)
        .Method<&FactionStoreBtn::OnDestinationReached>("OnDestinationReached")
        .Method<&FactionStoreBtn::OnTravelBegin>("OnTravelBegin");
}

void RegisterFactionStoreClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FactionStorePanel>("", "FactionStorePanel")
        .Messages()
        .Constructor<&FactionStorePanel::Init>()
        .Field("topBar", &FactionStorePanel::topBar)
        .Field("closeBtn", &FactionStorePanel::closeBtn)
        .Field("titleTxt", &FactionStorePanel::titleTxt)
        .Field("storeInsert", &FactionStorePanel::storeInsert)
        .Field("storefrontKey", &FactionStorePanel::storefrontKey)
        .Field("insertSize", &FactionStorePanel::insertSize)
        .Field("refreshTimeTxt", &FactionStorePanel::refreshTimeTxt)
        .Field("refreshBtn", &FactionStorePanel::refreshBtn)
        .Field("reputationDisplay", &FactionStorePanel::reputationDisplay)
        .Field("missionBtn", &FactionStorePanel::missionBtn)
        .Field("missionBadge", &FactionStorePanel::missionBadge)
        .Field("bannerImage", &FactionStorePanel::bannerImage)
        .Method<&FactionStorePanel::UpdateFactionMissionNotification>("UpdateFactionMissionNotification");
}
}
