#include "game/features/store/StoreTile.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/social/notification/Notification.h"
#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/CommerceInfo.h"
#include "game/features/store/CommerceMessages.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "Kits/Purchases/Purchases.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/Extensions.h"
#include "game/util/TextFormat.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace TileText = Protocol::StoreTile;
namespace LayoutKey = Protocol::StoreLayoutRecord;

namespace
{
bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void Show(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

template <class T>
void ShowOwner(const Ref<T>& component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

const std::map<std::string, int32_t>& LinkTargets()
{
    static const std::map<std::string, int32_t> targets{{TileText::kSpecialOfferTarget, TileText::kSpecialOfferCase}};
    return targets;
}

Ref<HUD> FindHud()
{
    return UIMgr::FindRegistered<HUD>();
}

bool Is(const String& text, const char* name) { return !text.IsNull() && text == String(name); }
}

StoreButton::~StoreButton() = default;
OfferListItem::~OfferListItem() = default;
StoreContentPrefab::~StoreContentPrefab() = default;

void OfferListItem::Set(Ref<Reward> reward)
{
    if (itemDisplay && Alive(itemDisplay.Get()))
        itemDisplay->Set(reward, true, ItemDisplay::ClickAction());
}

namespace
{
// A completion object: an action without arguments, as its delegate object.
bool IsCompletion(const Ref<ScriptingObject>& completion) { return bool(ReravUveruv::As<ScriptRuntime::MulticastDelegate>(completion.Get())); }

bool RunCompletion(const Ref<ScriptingObject>& completion)
{
    // Held through the call, which may destroy the tile that keeps it.
    const Ref<ScriptRuntime::MulticastDelegate> action = ReravUveruv::As<ScriptRuntime::MulticastDelegate>(completion.Get());
    if (!action)
        return false;
    void* none[1] = {nullptr};
    ScriptRuntime::MulticastDelegate::InvokeEntries(action.Get(), none);
    return true;
}
}

Ref<ScriptingObject> StoreContentPrefab::Completion(const Delegate<void()>& action) { return Ref<ScriptingObject>(action.Get()); }

bool StoreContentPrefab::RunPurchased() { return RunCompletion(onPurchased); }

Ref<BuyButton> StoreContentPrefab::Button(int32_t button) const
{
    return button >= 0 && size_t(button) < ButtonCount() && (*storeButtons)[size_t(button)] ? (*storeButtons)[size_t(button)]->buyButton : nullptr;
}

void StoreContentPrefab::Set(Ref<StoreLayoutGrid> entry, String layout, int32_t position, Ref<ScriptingObject> purchased)
{
    index = position;
    onPurchased = purchased;
    layoutSymbol = layout;
    if (!entry || !entry->content)
        return;
    grid = entry;
    const Ref<StoreLayoutGridContent> content = entry->content;
    const Ref<StoreContentPrefab> self(this);

    // The item card: the content's reward (else its title and first image), tapped for details.
    if (itemDisplay && Alive(itemDisplay.Get()))
        itemDisplay->Set(content, true, ItemDisplay::ClickAction());
    SetImages(*content);
    SetText(*content);
    SetInfoText(*content);
    if (!Alive(this))
        return;

    // Countdown: at least one second ahead, else expired at once.
    StopCountdown();
    Show(countdownGroup, false);
    bool expired = false;
    if (content->offer)
    {
        const Timestamp expiry = content->offer->expiry;
        if (expiry.get_IsDefined() && expiry.get_SecondsFromNow() >= 1.0f)
        {
            Show(countdownGroup, true);
            if (countdownLabel)
                countdownLabel->set_text(expiry.FormatSecondsFromNow());
            countdownRunning = true;
            Notification::add_EverySecond(Tick());
            m_Ticking = true;
        }
        else
            expired = true;
    }

    // Click action.
    const Ref<StoreClickAction> action = entry->clickAction;
    if (!action)
    {
        content->locked = true;
        SetPurchase(0, content);
    }
    else if (action->get_IsPurchase())
    {
        RegisterButton(0, content);
        if (ButtonCount() >= 2)
        {
            if (entry->secondContent)
                RegisterButton(1, entry->secondContent);
            else
                ShowOwner(Button(1), false);
        }
        if (linkButton)
            linkButton->set_enabled(false);
    }
    else if (action->get_IsLink())
    {
        linkTarget = action->get_LinkTarget();
        linkParameter = action->get_LinkParameter();
        Show(purchaseGroup, false);
        if (linkButton)
        {
            const WeakRef<StoreContentPrefab> weak(this);
            linkButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<StoreContentPrefab> tile = weak.Lock(); Alive(tile.Get()))
                    tile->GotoLink();
            }));
        }
    }
    // After the buttons are set up, so that the expired caption is not overwritten.
    if (expired && Alive(this) && grid == entry)
        SetExpiredState();
    if (Alive(this) && grid == entry && content->offer && content->offer->rewards && content->offer->rewards->Count() > 0)
        SetAdaptiveOfferRewards(*content->offer);
}

void StoreContentPrefab::RegisterButton(int32_t button, const Ref<StoreLayoutGridContent>& content)
{
    SetPurchase(button, content);
    if (!Alive(this))
        return;
    const Ref<BuyButton> buy = Button(button);
    String& id = tutorialIds[size_t(button)];
    if (!id.IsNull() && !id.IsEmpty())
        TutorialManager::DeregisterTutorialID(id);
    id = String(std::string(TileText::kTutorialPrefix) + (content->symbol.IsNull() ? std::string() : content->symbol.ToUTF8()) +
                TileText::kTutorialSeparator + std::to_string(index));
    if (buy)
        TutorialManager::RegisterTutorialID(id, buy->get_gameObject());
}

void StoreContentPrefab::SetPurchase(int32_t button, const Ref<StoreLayoutGridContent>& content)
{
    namespace Buy = Protocol::TilePurchase;
    namespace Kind = Protocol::StoreLayoutRecord;
    ShowOwner(bonusLabel, false);
    if (button < 0 || size_t(button) >= ButtonCount() || !(*storeButtons)[size_t(button)] || !content)
        return;
    const Ref<StoreButton> slot = (*storeButtons)[size_t(button)];
    NotificationIcon::SetCountOf(slot->badge, 0);
    slot->symbol = content->symbol.IsNull() ? String("") : content->symbol;
    slot->onPress = nullptr;
    const Ref<BuyButton> buy = slot->buyButton;
    if (!buy)
        return;
    ShowOwner(buy, true);
    if (buy->button && !slot->wired)
    {
        slot->wired = true;
        const WeakRef<StoreButton> weakSlot(slot.Get());
        buy->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weakSlot] {
            const Ref<StoreButton> pressed = weakSlot.Lock();
            if (!pressed || !pressed->onPress)
                return;
            const std::function<void()> action = pressed->onPress;
            action();
        }));
    }
    const auto enable = [&buy](bool on) {
        if (buy->button)
            buy->button->set_interactable(on);
    };
    const auto label = [&content] { return content->buttonLabel.IsNull() ? String("") : content->buttonLabel; };
    const WeakRef<StoreContentPrefab> weak(this);
    const auto live = [weak]() -> Ref<StoreContentPrefab> {
        Ref<StoreContentPrefab> tile = weak.Lock();
        return tile && IsLiveObject(tile.Get()) ? tile : nullptr;
    };
    const String kind = content->kind.IsNull() ? String("") : content->kind;
    const String pressSymbol = slot->symbol;

    if (content->locked)
    {
        buy->Set(LanguageManager::Get(String(Buy::kUnavailableKey)), nullptr);
        enable(false);
        if (subtitleLabel)
        {
            const bool prereq = content->prereq && !content->prereq->text.IsNull() && !content->prereq->text.IsEmpty();
            subtitleLabel->set_text(prereq ? content->prereq->text : LanguageManager::Get(String(Buy::kLockedDefaultKey)));
            ShowOwner(subtitleLabel, true);
        }
        return;
    }
    if (kind == String(Kind::kBundleKind))
    {
        const int32_t vouchers = VoucherCount(content->symbol);
        const Ref<CurrencyAmount> price = content->bundle ? content->bundle->price : nullptr;
        if (vouchers == 0)
            buy->Set(label(), price ? price->ToCost() : nullptr);
        else
        {
            buy->Set(LanguageManager::Get(String(Buy::kClaimKey)), nullptr);
            NotificationIcon::SetCountOf(slot->badge, vouchers);
        }
        enable(true);
        const int32_t amount = price ? price->amount : 0;
        const String currency = price ? price->currency : String("");
        slot->onPress = [live, pressSymbol, amount, currency, kind] {
            if (const Ref<StoreContentPrefab> tile = live())
                DisplayPurchasePopup(tile, pressSymbol, amount, currency, kind, Buy::kUnlimitedBuys);
        };
        return;
    }
    if (kind == String(Kind::kOfferKind))
    {
        const Ref<Offer> offer = content->offer;
        const String productId = offer && !offer->id.IsNull() ? offer->id : String("");
        if (detail2Label)
            SetObtainText(productId, detail2Label, String(Buy::kVipPointsName), content->detail2);
        if (IsGranted(content->symbol))
        {
            buy->Set(LanguageManager::Get(String(Buy::kClaimKey)), nullptr);
            enable(true);
            slot->onPress = [pressSymbol] { GiftDirectItem(pressSymbol); };
            return;
        }
        if (!offer || offer->availability == 0)
        {
            buy->Set(LanguageManager::Get(String(Buy::kNotAvailableKey)), nullptr);
            enable(false);
            return;
        }
        if (offer->price && CurrencyUtils::FromString(offer->price->currency) != Currency::None)
        {
            buy->Set(label(), offer->price->ToCost());
            enable(true);
            if (offer->reward && !offer->reward->symbol.IsNull())
                slot->symbol = String(pressSymbol.ToUTF8() + Buy::kRewardSeparator + offer->reward->symbol.ToUTF8());
            const String symbol = slot->symbol;
            const int32_t amount = offer->price->amount;
            const String currency = offer->price->currency;
            const int32_t availability = offer->availability;
            slot->onPress = [live, symbol, amount, currency, kind, availability] {
                if (const Ref<StoreContentPrefab> tile = live())
                    DisplayPurchasePopup(tile, symbol, amount, currency, kind, availability);
            };
            return;
        }
        const Ref<Purchases::PurchasableItem> item = productId.IsEmpty() ? nullptr : PurchaseDelegate::GetPurchasableItemById(productId);
        if (item && !item->localizedPriceString.IsNull() && !item->localizedPriceString.IsEmpty())
        {
            buy->Set(item->localizedPriceString, nullptr);
            enable(true);
            slot->onPress = [live, pressSymbol, productId] {
                if (const Ref<StoreContentPrefab> tile = live())
                    tile->RMTPurchase(pressSymbol, productId, tile->titleLabel ? tile->titleLabel->get_text() : String(""));
            };
            return;
        }
        buy->Set(LanguageManager::Get(String(Buy::kUnavailableKey)), nullptr);
        enable(false);
        return;
    }
    if (kind == String(Kind::kRewardKind))
    {
        const int32_t vouchers = VoucherCount(content->symbol);
        buy->Set(vouchers == 0 ? label() : LanguageManager::Get(String(Buy::kClaimKey)),
                 vouchers == 0 && content->price ? content->price->ToCost() : nullptr);
        enable(true);
        ShowOwner(subtitleLabel, false);
        const String symbol = content->reward && !content->reward->symbol.IsNull() ? content->reward->symbol : String("");
        const int32_t amount = content->price ? content->price->amount : 0;
        const String currency = content->price ? content->price->currency : String("");
        slot->onPress = [live, symbol, amount, currency, kind] {
            if (const Ref<StoreContentPrefab> tile = live())
                DisplayPurchasePopup(tile, symbol, amount, currency, kind, Buy::kUnlimitedBuys);
        };
        return;
    }
    if (kind == String(Kind::kRealMoneyPackKind))
    {
        SetObtainText(content->symbol, titleLabel, String(Buy::kPremiumName), content->title);
        SetObtainText(content->symbol, detail2Label, String(Buy::kVipPointsName), content->detail2, subtitleLabel, content->subtitle);
        if (IsGranted(content->symbol))
        {
            buy->Set(LanguageManager::Get(String(Buy::kClaimKey)), nullptr);
            slot->onPress = [pressSymbol] { GiftDirectItem(pressSymbol); };
            return;
        }
        const Ref<Purchases::PurchasableItem> item = pressSymbol.IsEmpty() ? nullptr : PurchaseDelegate::GetPurchasableItemById(pressSymbol);
        if (item && !item->localizedPriceString.IsNull() && !item->localizedPriceString.IsEmpty())
        {
            buy->Set(item->localizedPriceString, nullptr);
            enable(true);
            slot->onPress = [live, pressSymbol] {
                if (const Ref<StoreContentPrefab> tile = live())
                    tile->RMTPurchase(pressSymbol, String(), tile->titleLabel ? tile->titleLabel->get_text() : String(""));
            };
            return;
        }
        buy->Set(String(""), nullptr);
        enable(false);
    }
}

// [SECTION] Purchases

bool StoreContentPrefab::purchaseInProgress = false;

String StoreContentPrefab::EntitlementKey(const String& symbol)
{
    return String(std::string(Protocol::TilePurchase::kEntitlementPrefix) + (symbol.IsNull() ? std::string() : symbol.ToUTF8()));
}

namespace
{
Ref<EntitlementInfo> AccountEntitlements()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->entitlements : nullptr;
}
}

bool StoreContentPrefab::IsGranted(const String& symbol)
{
    const Ref<EntitlementInfo> entitlements = AccountEntitlements();
    return entitlements && entitlements->GetGranted().count(EntitlementKey(symbol).ToUTF8()) > 0;
}

int32_t StoreContentPrefab::VoucherCount(const String& symbol)
{
    const Ref<EntitlementInfo> entitlements = AccountEntitlements();
    return entitlements ? entitlements->CountGranted(String(Protocol::TilePurchase::kVoucherSymbol), symbol) : 0;
}

void StoreContentPrefab::SetObtainText(const String& bundleSymbol, const Label& label, const String& currencyName, const String& format,
                                       const Label& bonus, const String& bonusFormat)
{
    if (!label)
        return;
    const Ref<ConfigFromServer> server = ConfigFromServer::get_Instance();
    const Ref<CommerceConfig> commerce = server && server->gameConfig ? server->gameConfig->commerce : nullptr;
    if (!commerce || !commerce->currencyBundles)
        return;
    for (int32_t i = 0; i < commerce->currencyBundles->Count(); ++i)
    {
        const Ref<CurrencyBundle> bundle = (*commerce->currencyBundles)[i];
        if (!bundle || bundle->symbol != bundleSymbol)
            continue;
        if (!bundle->obtain)
            return;
        for (size_t a = 0; a < bundle->obtain->GetLength(); ++a)
        {
            const Ref<CurrencyAmount> amount = (*bundle->obtain)[a];
            if (!amount || amount->currency != currencyName)
                continue;
            if (amount->amount == 0)
            {
                ShowOwner(label, false);
                return;
            }
            label->set_text(FormatText(format.IsNull() ? "{0}" : format.ToUTF8().c_str(), {String(std::to_string(amount->amount))}));
            ShowOwner(label, true);
            if (currencyName == String(Protocol::TilePurchase::kVipPointsName) && bonus)
            {
                const Ref<Account> account = Account::get_Instance();
                const int32_t extra = account ? account->BonusVeltrium(amount->amount) : 0;
                if (extra != 0)
                {
                    bonus->set_text(FormatText(bonusFormat.IsNull() ? "{0}" : bonusFormat.ToUTF8().c_str(), {String(std::to_string(extra))}));
                    ShowOwner(bonus, true);
                }
                else
                    ShowOwner(bonus, false);
            }
            return;
        }
        return;
    }
}

void StoreContentPrefab::DisplayPurchasePopup(Ref<StoreContentPrefab> tile, String symbol, int32_t amount, String currencyName, String kind,
                                              int32_t remainingBuys)
{
    const bool granted = IsGranted(symbol);
    const Ref<Cost> cost = granted ? nullptr : Cost::Make(amount, CurrencyUtils::FromString(currencyName));
    const int32_t buys = cost ? remainingBuys : 1;
    const WeakRef<StoreContentPrefab> weak(tile.Get());
    PurchasePopupPanel::Build()
        .Cost(cost)
        .OnCompletion([weak, symbol, granted, kind, cost, buys] {
            if (const Ref<StoreContentPrefab> shown = weak.Lock(); shown && IsLiveObject(shown.Get()))
                shown->PurchaseItemOrOffer(symbol, granted, kind, cost, buys);
        })
        .Show();
}

void StoreContentPrefab::PurchaseItemOrOffer(String symbol, bool granted, String kind, Ref<Cost> cost, int32_t remainingBuys)
{
    namespace Kind = Protocol::StoreLayoutRecord;
    if (purchaseInProgress)
        return;
    using Send = void (*)(String, bool, String, CommerceMessages::Callback, CommerceMessages::Callback);
    Send send = nullptr;
    if (kind == String(Kind::kBundleKind))
        send = &CommerceMessages::ExecuteItemBundlePurchase;
    else if (kind == String(Kind::kOfferKind))
        send = &CommerceMessages::ExecuteDirectOfferPurchase;
    else if (kind == String(Kind::kRewardKind))
        send = &CommerceMessages::ExecuteGameItemPurchase;
    if (!send)
        return;
    purchaseInProgress = true;
    UIMgr::SetUILocked(true);
    const WeakRef<StoreContentPrefab> weak(this);
    send(symbol, granted, layoutSymbol.IsNull() ? String("") : layoutSymbol,
         CommerceMessages::Callback::From([weak, symbol, kind, cost, remainingBuys](Ref<NetMsgResponse> response) {
             const Ref<StoreContentPrefab> tile = weak.Lock();
             if (!tile || !IsLiveObject(tile.Get()))
             {
                 // The tile went while the request ran: nothing to show, but the next purchase may go.
                 purchaseInProgress = false;
                 UIMgr::SetUILocked(false);
                 return;
             }
             tile->PurchaseSuccess(response, symbol, kind, cost, remainingBuys);
         }),
         CommerceMessages::Callback::From([](Ref<NetMsgResponse> response) { PurchaseFailure(response); }));
}

namespace
{
Ref<EphemeralResponse> PaidPayload(const Ref<NetMsgResponse>& response)
{
    const Ref<EphemeralResponse> paid = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(paid.Get());
    return paid;
}

Ref<Reward> FirstReward(const EphemeralResponse& paid)
{
    return paid.rewards && paid.rewards->loot && paid.rewards->loot->Count() > 0 ? (*paid.rewards->loot)[0] : nullptr;
}

Ref<SpecialRewardPopup> LivePopup()
{
    const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get();
    return popup && IsLiveObject(popup.Get()) ? popup : nullptr;
}
}

void StoreContentPrefab::PurchaseSuccess(Ref<NetMsgResponse> response, String symbol, String kind, Ref<Cost> cost, int32_t remainingBuys)
{
    UIMgr::SetUILocked(false);
    const Ref<EphemeralResponse> paid = PaidPayload(response);
    const bool onHud = !layoutSymbol.IsNull() && layoutSymbol.ToUTF8().find(Protocol::TilePurchase::kHudMarker) != std::string::npos;
    if (onHud)
    {
        purchaseInProgress = false;
        if (!IsCompletion(onPurchased))
            return;
        const Ref<StoreContentPrefab> keep(this);
        if (const Ref<Reward> first = FirstReward(*paid))
            if (const Ref<SpecialRewardPopup> popup = LivePopup())
            {
                const ReravUveruv::Vector3 to = get_transform()->get_position();
                const ReravUveruv::Vector3 from = itemDisplay && Alive(itemDisplay.Get()) ? itemDisplay->get_transform()->get_position() : to;
                popup->ShowReward(first, from, to, Protocol::TileReveal::kRevealSeconds, String(), false);
            }
        RunPurchased();
        return;
    }
    const RewardList list = PurchaseResultsPanel::RewardsOf(*paid);
    // Filled before it is entered: entering starts the reveal.
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const Ref<PurchaseResultsPanel> results = ui->FindPanel<PurchaseResultsPanel>();
    if (results && IsLiveObject(results.Get()))
    {
        results->productSymbol = layoutSymbol;
        results->rewards = list;
        results->purchaseKind = kind;
        results->purchaseId = symbol;
        results->remainingBuys = remainingBuys;
        results->repurchaseCost = cost;
        // Continue runs the completion, kept here: the tile may be gone by then.
        results->closeAction = nullptr;
        if (const Ref<ScriptingObject> completion = onPurchased; IsCompletion(completion))
            results->closeAction = [completion] { RunCompletion(completion); };
        ui->GotoPanel<PurchaseResultsPanel>();
    }
    purchaseInProgress = false;
}

void StoreContentPrefab::PurchaseFailure(Ref<NetMsgResponse> response)
{
    namespace Buy = Protocol::TilePurchase;
    purchaseInProgress = false;
    UIMgr::SetUILocked(false);
    const Ref<PurchaseFailResponse> failure = PurchaseFailResponse::From(response);
    if (failure->code == Buy::kNotEnoughCurrencyCode)
    {
        const bool realMoney = Account::RmtEnabled();
        ConfirmationPopupPanel::Build()
            ->TTitle(String(Buy::kNotEnoughTitleKey))
            ->TMessage(String(realMoney ? Buy::kNotEnoughRealMoneyKey : Buy::kNotEnoughKey))
            ->UseBigConfirm(true)
            ->ConfirmText(LanguageManager::Get(String(Buy::kNotEnoughConfirmKey)))
            ->OnConfirm(Action::From([realMoney] {
                if (realMoney)
                    CurrencyStorePanel::OpenCurrency();
            }))
            ->Show();
        return;
    }
    ConfirmationPopupPanel::Build()->TTitle(String(Buy::kErrorTitleKey))->TMessage(String(Buy::kErrorMessageKey))->UseBigConfirm(true)->Show();
}

void StoreContentPrefab::GiftDirectItem(String symbol)
{
    if (!IsGranted(symbol))
        return;
    CommerceMessages::ExecuteEntitlementCurrencyPurchase(symbol, CommerceMessages::Callback::From([](Ref<NetMsgResponse>) { PurchaseCurrencySuccess(); }),
                                                         CommerceMessages::Callback::From([symbol](Ref<NetMsgResponse>) { PurchaseCurrencyFailure(symbol); }));
}

void StoreContentPrefab::RMTPurchase(String symbol, String offerId, String payload)
{
    const WeakRef<StoreContentPrefab> weak(this);
    const auto buy = [weak, symbol, payload](String productId) {
        // Held through unlocks: the credited-purchase push closes it (CommerceInfo::RMTComplete).
        if (const Ref<LoadingServerPanel> wait = UIMgr::get_Instance()->GotoPanel<LoadingServerPanel>(); wait && IsLiveObject(wait.Get()))
            wait->Hold(0.0f);
        const Ref<StoreContentPrefab> tile = weak.Lock();
        using Handler = PurchaseDelegate::Action;
        PurchaseDelegate::startPurchase(tile, productId, payload, Handler::From([] { PurchaseCurrencySuccess(); }),
                                        Handler::From([symbol] { PurchaseCurrencyFailure(symbol); }), Handler::From([] { PurchaseCurrencyCancelled(); }),
                                        Handler::From([] { PurchaseCurrencyDelayed(); }));
    };
    if (offerId.IsNull() || offerId.IsEmpty())
    {
        buy(symbol);
        return;
    }
    PurchaseDelegate::InitateOfferPurchaseRequest(symbol, offerId, PurchaseDelegate::OfferSuccess::From([buy](String id) { buy(id); }),
                                                  PurchaseDelegate::OfferError::From([symbol](String, Ref<NetMsgResponse>) { PurchaseCurrencyFailure(symbol); }));
}

void StoreContentPrefab::PurchaseCurrencySuccess()
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    ui->set_IsUILocked(false);
    ui->ClosePanel<SpecialOfferPanel>();
    ui->ClosePanel<CurrencyStorePanel>();
    // The payment is accepted; the wait panel stays for the push, which may never come: then the
    // player's currencies and inventory are read without it.
    if (const Ref<LoadingServerPanel> wait = ui->FindPanel<LoadingServerPanel>(); wait && IsLiveObject(wait.Get()) && wait->get_Held())
        wait->Hold(Protocol::TileReveal::kCreditPushWaitSeconds, [] { CommerceInfo::RMTComplete(); });
}

void StoreContentPrefab::PurchaseCurrencyFailure(String product)
{
    namespace Buy = Protocol::TilePurchase;
    UIMgr::get_Instance()->ClosePanel<LoadingServerPanel>();
    const Ref<Account> account = Account::get_Instance();
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    if (const std::tm* local = std::localtime(&now))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", local);
    const std::string diagnostic = std::string(Buy::kDiagnosticPlayer) + std::to_string(account ? account->playerId : 0) + Buy::kDiagnosticTime +
                                   stamp + Buy::kDiagnosticProduct + (product.IsNull() ? std::string() : product.ToUTF8()) +
                                   Buy::kDiagnosticEnd;
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Buy::kErrorTitleKey))
        ->Message(LanguageManager::Get(String(Buy::kErrorMessageKey), String(diagnostic)))
        ->UseBigConfirm(true)
        ->Show();
}

void StoreContentPrefab::PurchaseCurrencyCancelled()
{
    namespace Buy = Protocol::TilePurchase;
    UIMgr::get_Instance()->ClosePanel<LoadingServerPanel>();
    ConfirmationPopupPanel::Build()->TTitle(String(Buy::kCancelledTitleKey))->TMessage(String(Buy::kCancelledMessageKey))->UseBigConfirm(true)->Show();
}

void StoreContentPrefab::PurchaseCurrencyDelayed()
{
    namespace Buy = Protocol::TilePurchase;
    UIMgr::get_Instance()->ClosePanel<LoadingServerPanel>();
    ConfirmationPopupPanel::Build()->TTitle(String(Buy::kDelayedTitleKey))->TMessage(String(Buy::kDelayedMessageKey))->UseBigConfirm(true)->Show();
}

void StoreContentPrefab::SetImages(const StoreLayoutGridContent& content)
{
    if (image1)
        image1->set_ImageRef(content.image1);
    const auto optional = [](const Ref<WebSprite>& sprite, const Ref<ImageRef>& image) {
        if (!sprite)
            return;
        sprite->get_gameObject()->SetActive(bool(image));
        if (image)
            sprite->set_ImageRef(image);
    };
    optional(image2, content.image2);
    optional(image3, content.image3);
}

void StoreContentPrefab::SetText(const StoreLayoutGridContent& content)
{
    Ref<Reward> reward;
    if (titleLabel && subtitleLabel && content.title.IsNull() && content.subtitle.IsNull())
    {
        if (Is(content.kind, LayoutKey::kRewardKind))
            reward = content.reward;
        else if (Is(content.kind, LayoutKey::kOfferKind) && content.offer)
            reward = content.offer->reward;
    }
    if (reward)
    {
        DisplayText(titleLabel, reward->get_fullName().IsNull() ? String("") : reward->get_fullName());
        DisplayText(subtitleLabel, reward->flavor.IsNull() ? String("") : reward->flavor);
    }
    else
    {
        DisplayText(titleLabel, content.title);
        DisplayText(subtitleLabel, content.subtitle);
    }
    DisplayText(descriptionLabel, content.description);
    DisplayText(detail1Label, content.detail1);
    DisplayText(detail2Label, content.detail2);
    DisplayText(detail3Label, content.detail3);
    DisplayText(detail4Label, content.detail4);
    DisplayText(detail5Label, content.detail5);
}

void StoreContentPrefab::DisplayText(const Label& label, const String& text)
{
    if (!label)
        return;
    label->get_gameObject()->SetActive(!text.IsNull());
    if (!text.IsNull())
        label->set_text(text);
    else if (label == subtitleLabel)
        Show(subtitleBackground, false);
}

void StoreContentPrefab::SetInfoText(const StoreLayoutGridContent& content)
{
    if (!infoPanel)
        return;
    const bool shown = !content.info.IsNull() && !content.info.IsEmpty();
    infoPanel->SetActive(shown);
    if (infoLabel)
    {
        infoLabel->get_gameObject()->SetActive(shown);
        infoLabel->set_text(shown ? content.info : String(""));
    }
}

void StoreContentPrefab::SetAdaptiveOfferRewards(const Offer& offer)
{
    // The list lets go of its own cells first, so that none it keeps is destroyed under it.
    if (rewardList && Alive(rewardList.Get()))
        rewardList->Clear();
    if (rewardContainer && Alive(rewardContainer.Get()))
        TransformExtensions::DestroyAllChildren(rewardContainer);
    if (!rewardList || !Alive(rewardList.Get()))
        return;
    auto rewards = std::make_shared<std::vector<Ref<Reward>>>();
    if (offer.rewards)
        for (int32_t i = 0; i < offer.rewards->Count(); ++i)
            if (const Ref<Reward> reward = (*offer.rewards)[i])
                rewards->push_back(reward);
    rewardList->SetSource(std::make_shared<SimpleSource<Ref<Reward>, OfferListItem>>(std::move(rewards)));
}

Delegate<void()> StoreContentPrefab::Tick() { return Delegate<void()>::Bind<&StoreContentPrefab::UpdateDurationTime>(Ref<StoreContentPrefab>(this)); }

void StoreContentPrefab::StopCountdown()
{
    countdownRunning = false;
    if (m_Ticking)
        Notification::remove_EverySecond(Tick());
    m_Ticking = false;
}

void StoreContentPrefab::UpdateDurationTime()
{
    if (!countdownRunning || !Alive(this))
        return;
    const Ref<StoreLayoutGridContent> content = grid ? grid->content : nullptr;
    if (!content || !content->offer)
        return;
    const Timestamp expiry = content->offer->expiry;
    if (expiry.get_IsDefined() && expiry.get_SecondsFromNow() <= 0.0f)
    {
        StopCountdown();
        SetExpiredState();
        return;
    }
    if (countdownLabel)
        countdownLabel->set_text(String(std::string(TileText::kCountdownPrefix) + expiry.FormatSecondsFromNow().ToUTF8() + TileText::kCountdownSuffix));
}

void StoreContentPrefab::SetExpiredState()
{
    if (Is(layoutSymbol, Protocol::Hud::kSpecialOfferLayout))
    {
        if (const Ref<HUD> hud = FindHud())
        {
            hud->featuredOfferIsActive = false;
            UIExtensions::SetVisible(hud->specialOfferGroup, false);
        }
    }
    else if (Is(layoutSymbol, Protocol::Hud::kAdaptiveTileLayout))
    {
        if (const Ref<HUD> hud = FindHud())
            UIExtensions::SetVisible(hud->adaptiveOfferGroup, false);
    }
    else if (Is(layoutSymbol, TileText::kExpiringOfferLayout))
    {
        if (const Ref<BuyButton> buy = Button(0))
        {
            if (buy->button)
                buy->button->set_interactable(false);
            if (buy->label)
                buy->label->set_text(String(TileText::kExpiredCaption));
        }
    }
}

String StoreContentPrefab::OfferId() const
{
    const Ref<StoreLayoutGridContent> content = grid ? grid->content : nullptr;
    return content && content->offer && !content->offer->id.IsNull() ? content->offer->id : String("");
}

void StoreContentPrefab::GotoLink() { GotoAndReturnLink(); }

Ref<UIPanel> StoreContentPrefab::GotoAndReturnLink()
{
    if (linkTarget.IsNull() || linkTarget.IsEmpty())
        return nullptr;
    const auto found = LinkTargets().find(linkTarget.ToUTF8());
    if (found == LinkTargets().end() || found->second != TileText::kSpecialOfferCase)
        return nullptr;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<SpecialOfferPanel> panel = manager ? manager->FindPanel<SpecialOfferPanel>() : nullptr;
    if (!panel)
        return nullptr;
    panel->layoutName = linkParameter;
    manager->GotoPanel<SpecialOfferPanel>();
    return Ref<UIPanel>(panel.Get());
}

void StoreContentPrefab::ReleaseTutorialIds()
{
    for (String& id : tutorialIds)
    {
        if (!id.IsNull() && !id.IsEmpty())
            TutorialManager::DeregisterTutorialID(id);
        id = String();
    }
}

void StoreContentPrefab::OnDisable() { StopCountdown(); }

void StoreContentPrefab::OnDestroy()
{
    StopCountdown();
    ReleaseTutorialIds();
}

Delegate<void()> SupplyKitStorePrefab::Updated()
{
    return Delegate<void()>::Bind<&SupplyKitStorePrefab::OnEntitlementsUpdated>(Ref<SupplyKitStorePrefab>(this));
}

void SupplyKitStorePrefab::OnEnable()
{
    if (stimPackTimer)
        stimPackTimer->Show(true);
    if (!m_Subscribed)
        EntitlementInfo::OnEntitlementsUpdated() += Updated();
    m_Subscribed = true;
}

void SupplyKitStorePrefab::OnDisable()
{
    if (stimPackTimer && Alive(stimPackTimer.Get()))
        stimPackTimer->Show(false);
    if (m_Subscribed)
        EntitlementInfo::OnEntitlementsUpdated() -= Updated();
    m_Subscribed = false;
    StoreContentPrefab::OnDisable();
}

void SupplyKitStorePrefab::OnDestroy()
{
    if (m_Subscribed)
        EntitlementInfo::OnEntitlementsUpdated() -= Updated();
    m_Subscribed = false;
    StoreContentPrefab::OnDestroy();
}

void SupplyKitStorePrefab::PurchaseSuccess(Ref<NetMsgResponse> response, String, String, Ref<Cost>, int32_t)
{
    UIMgr::SetUILocked(false);
    const Ref<EphemeralResponse> paid = PaidPayload(response);
    if (const Ref<SpecialRewardPopup> popup = LivePopup())
    {
        popup->SetQuantity(1);
        const Ref<Reward> first = FirstReward(*paid);
        const float at = Protocol::TileReveal::kSupplyKitPoint;
        const ReravUveruv::Vector3 point(at, at, at);
        popup->ShowImage(first ? first->icon : nullptr, point, point, Protocol::TileReveal::kRevealSeconds, String(), false);
        const Ref<ReravUveruv::ParticleSystem> system =
            popup->particles && Alive(popup->particles.Get()) ? popup->particles->GetComponent<ReravUveruv::ParticleSystem>() : nullptr;
        if (system && Alive(popup.Get()))
        {
            system->Play();
            // Stopped once, when the popup's animations end.
            const auto handler = std::make_shared<SpecialRewardPopup::Action>();
            const WeakRef<SpecialRewardPopup> weakPopup(popup.Get());
            const WeakRef<ReravUveruv::ParticleSystem> weakSystem(system.Get());
            *handler = SpecialRewardPopup::Action::From([handler, weakPopup, weakSystem] {
                const SpecialRewardPopup::Action self = *handler;
                *handler = nullptr;
                if (const Ref<ReravUveruv::ParticleSystem> shown = weakSystem.Lock(); shown && Alive(shown.Get()))
                    shown->Stop();
                if (const Ref<SpecialRewardPopup> owner = weakPopup.Lock(); owner && Alive(owner.Get()))
                    owner->remove_PopupAnimationsComplete(self);
            });
            popup->add_PopupAnimationsComplete(*handler);
        }
    }
    purchaseInProgress = false;
}

void SupplyKitStorePrefab::OnEntitlementsUpdated()
{
    if (!Alive(this) || !grid)
        return;
    if (const Ref<BuyButton> buy = Button(0); buy && buy->button)
        buy->button->get_onClick()->RemoveAllListeners();
    SetPurchase(0, grid->content);
}

void RegisterStoreTileClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StoreButton>("", "StoreButton").Serializable();
    image.Class<OfferListItem>("", "OfferListItem");
    image.Class<StoreContentPrefab>("", "StoreContentPrefab")
        .Method<&StoreContentPrefab::UpdateDurationTime>("UpdateDurationTime")
        .Method<&StoreContentPrefab::GotoLink>("GotoLink")
        .Method<&StoreContentPrefab::OnDisable>("OnDisable")
        .Method<&StoreContentPrefab::OnDestroy>("OnDestroy");
    image.Class<SupplyKitStorePrefab>("", "SupplyKitStorePrefab")
        .Method<&SupplyKitStorePrefab::OnEntitlementsUpdated>("OnEntitlementsUpdated")
        .Method<&SupplyKitStorePrefab::OnEnable>("OnEnable")
        .Method<&SupplyKitStorePrefab::OnDisable>("OnDisable")
        .Method<&SupplyKitStorePrefab::OnDestroy>("OnDestroy");
}
void RegisterStoreTileFields()
{
    using ScriptRuntime::ClassBuilder;
    using ScriptRuntime::ClassOf;
    ClassBuilder<StoreButton>(ClassOf<StoreButton>())
        .Field("buyButton", &StoreButton::buyButton)
        .Field("badge", &StoreButton::badge)
        .Field("symbol", &StoreButton::symbol);
    ClassBuilder<OfferListItem>(ClassOf<OfferListItem>()).Field("itemDisplay", &OfferListItem::itemDisplay);
    ClassBuilder<StoreContentPrefab>(ClassOf<StoreContentPrefab>())
        .Field("image1", &StoreContentPrefab::image1)
        .Field("image2", &StoreContentPrefab::image2)
        .Field("image3", &StoreContentPrefab::image3)
        .Field("itemDisplay", &StoreContentPrefab::itemDisplay)
        .Field("titleLabel", &StoreContentPrefab::titleLabel)
        .Field("descriptionLabel", &StoreContentPrefab::descriptionLabel)
        .Field("subtitleLabel", &StoreContentPrefab::subtitleLabel)
        .Field("subtitleBackground", &StoreContentPrefab::subtitleBackground)
        .Field("detail1Label", &StoreContentPrefab::detail1Label)
        .Field("detail2Label", &StoreContentPrefab::detail2Label)
        .Field("detail3Label", &StoreContentPrefab::detail3Label)
        .Field("detail4Label", &StoreContentPrefab::detail4Label)
        .Field("detail5Label", &StoreContentPrefab::detail5Label)
        .Field("bonusLabel", &StoreContentPrefab::bonusLabel)
        .Field("countdownLabel", &StoreContentPrefab::countdownLabel)
        .Field("countdownGroup", &StoreContentPrefab::countdownGroup)
        .Field("linkButton", &StoreContentPrefab::linkButton)
        .Field("purchaseGroup", &StoreContentPrefab::purchaseGroup)
        .Field("infoPanel", &StoreContentPrefab::infoPanel)
        .Field("infoLabel", &StoreContentPrefab::infoLabel)
        .Field("rewardList", &StoreContentPrefab::rewardList)
        .Field("rewardContainer", &StoreContentPrefab::rewardContainer)
        .Field("storeButtons", &StoreContentPrefab::storeButtons);
    ClassBuilder<SupplyKitStorePrefab>(ClassOf<SupplyKitStorePrefab>()).Field("stimPackTimer", &SupplyKitStorePrefab::stimPackTimer);
}
}
