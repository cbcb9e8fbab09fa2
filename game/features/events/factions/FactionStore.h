#pragma once
// The faction store: the HUD's button, shown while the player's location belongs to a faction with
// a store, and the store screen with the faction's reputation, its store layout, the paid early
// refresh with the countdown to the free one, and the way to the faction's shuttle missions.
//
//     FactionStorePanel::OpenFor(faction); // points the faction store front at its store, opens it

#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Faction;
class FactionReputationDisplay;
class LayoutInsert;
class NotificationIcon;
class TopHudBar;
class UIPulse;
class WebSprite;
struct RefreshPrice;

class FactionStoreBtn final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FactionStoreBtn, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> storeBtn;
    ScriptRuntime::Ref<WebSprite> storeIcon, storeBackground;
    ScriptRuntime::Ref<UIPulse> shopHighlight;

    void Setup();
    void EnableFactionShopHighlight(bool on);
    void UpdateFactionShopButton();
    void CleanUp();
    void OnTravelBegin();
    void OnDestinationReached();
    // At the level of the store's unlock: opens the store of the location's faction; below it the
    // standard error with the level.
    void OnClicked();
    static void OpenFactionShop();
    void OnDestroy() { CleanUp(); }

private:
    bool m_Subscribed = false;
};

class FactionStorePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FactionStorePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 4;

    ScriptRuntime::Ref<TopHudBar> topBar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeBtn;
    ScriptRuntime::Ref<Text::LumitextUI> titleTxt;
    ScriptRuntime::Ref<LayoutInsert> storeInsert;
    ScriptRuntime::String storefrontKey;
    int32_t insertSize = 0;
    ReravUveruv::Vector2 insertSpacing;
    ScriptRuntime::Ref<Text::LumitextUI> refreshTimeTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> refreshBtn;
    ScriptRuntime::Ref<FactionReputationDisplay> reputationDisplay;
    ScriptRuntime::Ref<Faction> faction;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> missionBtn;
    ScriptRuntime::Ref<NotificationIcon> missionBadge;
    ScriptRuntime::Ref<WebSprite> bannerImage;
    bool refreshPending = false;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> refreshCoroutine;
    ScriptRuntime::Ref<Cost> refreshCost;
    Timestamp nextFreeRefresh;

    void Init();
    int32_t get_Layer() override { return kLayer; }
    void Start();
    // Without a faction at the player's location the screen closes again with a log line.
    void OnEnter() override;
    void OnExit() override;
    void RefreshResponse(RefreshPrice price, Timestamp nextFree);
    ScriptRuntime::IEnumeratorRef RefreshCoroutine();
    void ConfirmRefresh();
    void UpdateFactionMissionNotification();
    void OnFactionMissionPress();

    // Points the commerce configuration's faction store front at the faction's store front and
    // goes to the store screen; nothing for a faction without a store.
    static void OpenFor(const ScriptRuntime::Ref<Faction>& faction);

private:
    void StopCountdown();
    void Subscribe(bool on);
    bool m_Subscribed = false;
};

// Before the HUD, which holds the button.
void RegisterFactionStoreButtonClasses(ScriptRuntime::ImageBuilder& image);
void RegisterFactionStoreClasses(ScriptRuntime::ImageBuilder& image);
}
