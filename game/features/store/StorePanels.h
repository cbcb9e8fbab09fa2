#pragma once
// The store's panels: the store front and the currency, consumables, honour and special-offer
// stores, each over its layout insert; the store in an event's screen and the small item result;
// and what others open or fill: unopened packs (the purchase results panel and the daily
// activities panel have their own headers).

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/Packs.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/store/VipPanel.h"
#include "game/features/events/EventModule.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Kits/Tween/Tween.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ImageRef;
class LayoutInsert;
class NotificationIcon;
class TopHudBar;
class WebSprite;

// [SECTION] The store panels (layer 7)
//
// Each shows one server-defined store front through its layout insert; opening one again with
// another name closes it first, so the insert always rebuilds:
//
//   StoreFront::OpenLayout(String("crew"), Action::From([] { ... })); // onClose, close button only

class StorePanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(StorePanel, UIPanel)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using Action = ScriptRuntime::Delegate<void()>;
    static constexpr int32_t kLayer = 7;

    ScriptRuntime::Ref<LayoutInsert> insert;
    ScriptRuntime::String layoutName; // the store-front name shown
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    int32_t spacing = 0;
    Action onClose; // run once by a close through the close button
    ButtonRef closeButton;
    ScriptRuntime::Ref<WebSprite> banner;
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    // The tabs; each panel uses the three of its own.
    ButtonRef currencyTab, consumablesTab, crewTab, honorTab, storeFrontTab;

    ~StorePanel() override;
    int32_t get_Layer() override { return kLayer; }
    void OnEnter() override;
    void OnExit() override;
    // Closes the panel, then runs and clears onClose.
    void OnClose();
    virtual void Start() {}
    // Shows the layout again, so that a finished purchase shows it refreshed.
    virtual void ReOpen() {}

    // Whether the player environment's honour-store switch is on.
    static bool HonorStoreEnabled();

protected:
    // The tabs this panel listens on, each with where it leads.
    struct Tab
    {
        ButtonRef button;
        Action target;
    };
    virtual std::vector<Tab> Tabs() { return {}; }
    // What the insert hands its tiles to run after a finished purchase: ReOpen as a tile's
    // completion (StoreContentPrefab::Completion), or none. Reopening destroys the tiles.
    virtual ScriptRuntime::Ref<ScriptingObject> CompletionAction();
    void OpenInsert();
    // The granted vouchers the badge counts.
    static int32_t GrantedVoucherCount();
    // Where the tabs lead.
    static Action ToCurrencyStore();
    static Action ToConsumableStore();
    static Action ToHonorStore();
    static Action ToCrewStore();
    static Action ToStoreFront();
    // Closes the registered panel of the class when it is active, then opens it on the name.
    template <class T>
    static ScriptRuntime::Ref<T> OpenOn(ScriptRuntime::String name, Action close);

private:
    void ListenOnClose();
};

// The general store, also opened as the crew store; its badge counts the granted vouchers.
class StoreFront final : public StorePanel
{
    KORVO_SCRIPT_CLASS(StoreFront, StorePanel)
public:
    ScriptRuntime::Ref<NotificationIcon> voucherBadge;

    StoreFront();
    ~StoreFront() override;
    static void OpenLayout(ScriptRuntime::String name, Action close);
    void ReOpen() override;
    void Start() override;
    void OnDestroy() override;
    void OnEntitlementsUpdated();

protected:
    std::vector<Tab> Tabs() override;
};

// The currency packs with the player's VIP progress; its close button toggles it, and it runs no
// completion action (a currency purchase closes the store instead).
class CurrencyStorePanel final : public StorePanel
{
    KORVO_SCRIPT_CLASS(CurrencyStorePanel, StorePanel)
public:
    ButtonRef vipButton;
    ScriptRuntime::Ref<Text::LumitextUI> levelLabel;
    ScriptRuntime::Ref<Text::LumitextUI> progressLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> progressSlider;
    ScriptRuntime::Ref<ReravUveruv::GameObject> vipGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> nonVipGroup;

    CurrencyStorePanel();
    ~CurrencyStorePanel() override;
    // The panel, entered on the name; none without a registered panel.
    static ScriptRuntime::Ref<CurrencyStorePanel> OpenLayout(ScriptRuntime::String name);
    // Many screens send the player here to buy currency.
    static void OpenCurrency();
    static void OpenMonthlyCardCurrency();
    void Start() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;
    void UpdateLevelDisplay();

protected:
    std::vector<Tab> Tabs() override;
    ScriptRuntime::Ref<ScriptingObject> CompletionAction() override { return nullptr; }

private:
    void OnVip();
};

// The consumables store; the item picker's store button goes there.
class ConsumableStorePanel final : public StorePanel
{
    KORVO_SCRIPT_CLASS(ConsumableStorePanel, StorePanel)
public:
    ConsumableStorePanel();
    static void OpenLayout(ScriptRuntime::String name, Action close);
    void ReOpen() override;

protected:
    std::vector<Tab> Tabs() override;
};

class HonorStorePanel final : public StorePanel
{
    KORVO_SCRIPT_CLASS(HonorStorePanel, StorePanel)
public:
    ScriptRuntime::Ref<NotificationIcon> voucherBadge;

    HonorStorePanel();
    ~HonorStorePanel() override;
    static void OpenLayout(ScriptRuntime::String name, Action close);
    void ReOpen() override;
    void Start() override;
    void OnDestroy() override;
    void OnEntitlementsUpdated();

protected:
    std::vector<Tab> Tabs() override;
};

// One special offer, opened from a tile's link, the HUD or the tutorial: no banner, bar or tabs;
// leaving it asks the HUD to check for offers.
class SpecialOfferPanel final : public StorePanel
{
    KORVO_SCRIPT_CLASS(SpecialOfferPanel, StorePanel)
public:
    SpecialOfferPanel();
    static void OpenLayout(ScriptRuntime::String name);
    void ReOpen() override;
    void OnEnter() override;
    void OnExit() override;
};

// A store in an event's screen: its insert shows the event store front.
class StoreEventModule final : public EventModule
{
    KORVO_SCRIPT_CLASS(StoreEventModule, EventModule)
public:
    ScriptRuntime::Ref<LayoutInsert> insert;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    int32_t spacing = 0;

    ~StoreEventModule() override;
    // Every event may show a store.
    bool ValidFor(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Show(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Cleanup() override;
};

// A small result: a record's image and count, with an information pop-out.
class StoreItemResults final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StoreItemResults, ReravUveruv::ViroZizuvadez)
public:
    // What it shows: an image (may be none), a count and three further values kept as given.
    struct Record
    {
        ScriptRuntime::Ref<ImageRef> image;
        int32_t count = 0;
        ScriptRuntime::String name;
        ScriptRuntime::String description;
        int32_t rarity = 0;
    };

    ScriptRuntime::Ref<WebSprite> image;
    ScriptRuntime::Ref<Text::LumitextUI> countLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> infoButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> infoPanel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> hideInfoButton;
    ScriptRuntime::String name;
    ScriptRuntime::String description;
    int32_t rarity = 0;

    ~StoreItemResults() override;
    void Set(const Record* record);
    void ToggleInfo();
    void DisplayInfo();
    void HideInfo();
};

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image);
// The panels' scene fields; after the classes they hold (inserts, bars, badges, texts, sliders).
void RegisterStorePanelFields();
}
