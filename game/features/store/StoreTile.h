#pragma once
// The store tile that shows one grid of a layout: images, texts, the item card, the information
// line, the countdown of a timed offer, the rewards of an offer and the click action (buy buttons,
// or a link to the special-offer panel).
//
//   tile->Set(grid, layoutSymbol, index, StoreContentPrefab::Completion(onPurchased));
//
// A press buys in a game currency (confirmed, then shown on the results screen or, on the HUD, in
// the special reward popup), claims a voucher, redeems a granted product, or pays real money
// through PurchaseDelegate; the wait panel then stays up until the credited-purchase push.

#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <array>
#include <functional>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class Cost;
class NetMsgResponse;
class ItemDisplay;
class NotificationIcon;
class Offer;
class Reward;
class StimPackTimer;
class StoreLayoutGrid;
class StoreLayoutGridContent;
class WebSprite;

// One buy button of a tile, with its voucher badge and the symbol of the content it buys.
class StoreButton final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(StoreButton, ScriptingObject)
public:
    ScriptRuntime::Ref<BuyButton> buyButton;
    ScriptRuntime::Ref<NotificationIcon> badge;
    ScriptRuntime::String symbol;
    // What a press does; set up again by every SetPurchase, none when the button is inert.
    std::function<void()> onPress;
    bool wired = false;

    ~StoreButton() override;
};

// One row of an offer's reward list: an item card that opens the reward's details when tapped.
class OfferListItem final : public ReravUveruv::ViroZizuvadez, public IViewFor<ScriptRuntime::Ref<Reward>>
{
    KORVO_SCRIPT_CLASS(OfferListItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;

    ~OfferListItem() override;
    void Set(ScriptRuntime::Ref<Reward> reward) override;
};

class StoreContentPrefab : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StoreContentPrefab, ReravUveruv::ViroZizuvadez)
public:
    using Label = ScriptRuntime::Ref<Text::LumitextUI>;
    using Object = ScriptRuntime::Ref<ReravUveruv::GameObject>;

    // [SECTION] UI (any may be empty)
    ScriptRuntime::Ref<WebSprite> image1, image2, image3;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    Label titleLabel, descriptionLabel, subtitleLabel;
    Object subtitleBackground;
    Label detail1Label, detail2Label, detail3Label, detail4Label, detail5Label;
    Label bonusLabel;
    Label countdownLabel;
    Object countdownGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> linkButton;
    Object purchaseGroup;
    Object infoPanel;
    Label infoLabel;
    // Cells carry an OfferListItem.
    ScriptRuntime::Ref<AbstractVirtualList> rewardList;
    ScriptRuntime::Ref<ReravUveruv::Transform> rewardContainer;
    // [SECTION] Data
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StoreButton>>> storeButtons;

    // [SECTION] Run-time state
    ScriptRuntime::Ref<StoreLayoutGrid> grid;
    ScriptRuntime::String layoutSymbol;
    int32_t index = 0;
    ScriptRuntime::Ref<ScriptingObject> onPurchased;
    ScriptRuntime::String linkTarget;
    ScriptRuntime::String linkParameter;
    bool countdownRunning = false;
    std::array<ScriptRuntime::String, 2> tutorialIds;

    ~StoreContentPrefab() override;

    // The context is the insert's completion object, kept for the purchase that follows: an
    // action as its delegate object (Completion), run after a finished purchase. A store panel's
    // completion reopens it, which destroys this tile.
    static ScriptRuntime::Ref<ScriptingObject> Completion(const ScriptRuntime::Delegate<void()>& action);
    virtual void Set(ScriptRuntime::Ref<StoreLayoutGrid> entry, ScriptRuntime::String layout, int32_t index,
                     ScriptRuntime::Ref<ScriptingObject> context);
    // The product id of the tile's content's offer, or the empty text.
    ScriptRuntime::String OfferId() const;
    // Follows the link: the special-offer panel it opened, else null.
    void GotoLink();
    ScriptRuntime::Ref<UIPanel> GotoAndReturnLink();

    // One tick of the countdown; nothing while it is not running.
    void UpdateDurationTime();
    void SetExpiredState();

    void SetImages(const StoreLayoutGridContent& content);
    void SetText(const StoreLayoutGridContent& content);
    void SetInfoText(const StoreLayoutGridContent& content);
    void DisplayText(const Label& label, const ScriptRuntime::String& text);
    // Clears the container, then binds the list to the offer's rewards.
    void SetAdaptiveOfferRewards(const Offer& offer);
    // Sets a buy button up for a content: its symbol, its caption and its price.
    virtual void SetPurchase(int32_t button, const ScriptRuntime::Ref<StoreLayoutGridContent>& content);

    // [SECTION] Purchases
    // One game-currency purchase request outstanding for all tiles together.
    static bool purchaseInProgress;
    // The entitlement key of a content symbol, and whether the account holds it granted.
    static ScriptRuntime::String EntitlementKey(const ScriptRuntime::String& symbol);
    static bool IsGranted(const ScriptRuntime::String& symbol);
    static int32_t VoucherCount(const ScriptRuntime::String& symbol);
    static void DisplayPurchasePopup(ScriptRuntime::Ref<StoreContentPrefab> tile, ScriptRuntime::String symbol, int32_t amount,
                                     ScriptRuntime::String currencyName, ScriptRuntime::String kind, int32_t remainingBuys);
    void PurchaseItemOrOffer(ScriptRuntime::String symbol, bool granted, ScriptRuntime::String kind, ScriptRuntime::Ref<Cost> cost,
                             int32_t remainingBuys);
    virtual void PurchaseSuccess(ScriptRuntime::Ref<NetMsgResponse> response, ScriptRuntime::String symbol, ScriptRuntime::String kind,
                                 ScriptRuntime::Ref<Cost> cost, int32_t remainingBuys);
    static void PurchaseFailure(ScriptRuntime::Ref<NetMsgResponse> response);
    static void GiftDirectItem(ScriptRuntime::String symbol);
    void RMTPurchase(ScriptRuntime::String symbol, ScriptRuntime::String offerId, ScriptRuntime::String payload);
    static void PurchaseCurrencySuccess();
    static void PurchaseCurrencyFailure(ScriptRuntime::String product);
    static void PurchaseCurrencyCancelled();
    static void PurchaseCurrencyDelayed();
    // Runs onPurchased when it is an action; whether it ran. The tile may be gone afterwards.
    bool RunPurchased();
    // The first amount of the currency in the named currency bundle fills the label's format (0
    // hides it); VIP points also fill the bonus label. Nothing changes without such an amount.
    static void SetObtainText(const ScriptRuntime::String& bundleSymbol, const Label& label, const ScriptRuntime::String& currencyName,
                              const ScriptRuntime::String& format, const Label& bonus = nullptr,
                              const ScriptRuntime::String& bonusFormat = ScriptRuntime::String());

    void OnDisable();
    void OnDestroy();

    ScriptRuntime::Ref<BuyButton> Button(int32_t button) const;
    size_t ButtonCount() const { return storeButtons ? storeButtons->GetLength() : 0; }

protected:
    void StopCountdown();
    void ReleaseTutorialIds();

private:
    void RegisterButton(int32_t button, const ScriptRuntime::Ref<StoreLayoutGridContent>& content);
    ScriptRuntime::Delegate<void()> Tick();
    bool m_Ticking = false;
};

// A tile with a boost timer, set up again on every entitlement update while enabled.
class SupplyKitStorePrefab final : public StoreContentPrefab
{
    KORVO_SCRIPT_CLASS(SupplyKitStorePrefab, StoreContentPrefab)
public:
    ScriptRuntime::Ref<StimPackTimer> stimPackTimer;

    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnEntitlementsUpdated();
    // The boost's reveal: the first reward's image at the centre, with the popup's particles
    // until its animations end; no results screen and no completion.
    void PurchaseSuccess(ScriptRuntime::Ref<NetMsgResponse> response, ScriptRuntime::String symbol, ScriptRuntime::String kind,
                         ScriptRuntime::Ref<Cost> cost, int32_t remainingBuys) override;

private:
    ScriptRuntime::Delegate<void()> Updated();
    bool m_Subscribed = false;
};

void RegisterStoreTileClasses(ScriptRuntime::ImageBuilder& image);
// The tile's and the offer row's scene fields, so that a copy of a prefab keeps its parts; after
// the classes those fields hold (texts, web sprites, buy buttons, badges, item cards, lists).
void RegisterStoreTileFields();
}
