#pragma once
// The game's one contact with the purchases kit. It builds the kit's catalogue from the server's
// currency bundles and starts the kit once, starts a purchase for a store tile and keeps the tile's
// four result callbacks, turns the kit's complete and begun events into payment transactions for
// PaymentManager, and turns the queue's results back into the callbacks, the PurchaseSuccessful
// event and an attribution report. Real money never changes the game state here: the server
// credits the player, and its push ends the purchase (CommerceInfo::RMTComplete).
//
// The callbacks are multicast and one-shot: startPurchase adds to what is stored, and a firing runs
// them and clears that kind. A deferred purchase, and a transaction the queue keeps through a
// failure that may pass, fire the delayed callback as a begun purchase does.

#include "game/features/store/PaymentTransaction.h"

#include "Kits/Purchases/Purchases.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Game
{
class CommerceConfig;
class NetMsgResponse;

class PurchaseDelegate
{
public:
    using Action = ScriptRuntime::Delegate<void()>;
    using PurchaseHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<PaymentTransaction>)>;
    using OfferSuccess = ScriptRuntime::Delegate<void(ScriptRuntime::String)>;
    using OfferError = ScriptRuntime::Delegate<void(ScriptRuntime::String, ScriptRuntime::Ref<NetMsgResponse>)>;

    // What the glue reports outside the store, installed by the platform glue (which links the store,
    // not the other way round). An unset entry reports nothing.
    struct Reports
    {
        std::function<void(const std::string& name, const std::string& category, const std::string& subcategory, const std::string& value)> analytics;
        std::function<bool()> attributionStarted;
        std::function<void(const std::string& code)> setCurrencyCode;
        std::function<void(const std::string& name, const std::map<std::string, std::string>& values)> trackEvent;
    };
    static void SetReports(Reports reports);

    // The kit's settings from the local configuration: the receipt key (a credential, never
    // logged), the catalogue file, the store mode, and the ledger beside the preferences file.
    static Purchases::Settings KitSettings();
    // One definition per bundle, in list order.
    static std::vector<Purchases::ProductDefinition> Catalogue(const CommerceConfig& commerce);

    // Builds the catalogue and starts the kit, once; nothing without bundles.
    static void InitCurrencyBundles();
    // `context` is not used; the payload is the tile's title. Off the store platforms the failure
    // callback fires at once.
    static void startPurchase(ScriptRuntime::Ref<ScriptingObject> context, ScriptRuntime::String productId, ScriptRuntime::String payload,
                              Action onSuccess, Action onFail, Action onCancelled, Action onDelayed);
    static void InitateOfferPurchaseRequest(ScriptRuntime::String productId, ScriptRuntime::String offerId, OfferSuccess onSuccess, OfferError onError);
    static ScriptRuntime::Ref<Purchases::PurchasableItem> GetPurchasableItemById(ScriptRuntime::String id);
    // With a signed-in player only; the kit's exceptions are caught and logged.
    static void FinishPendingPurchases();
    // Forgets the four callbacks; PurchaseSuccessful keeps its subscribers.
    static void Reset();
    static void GrantUnclaimedSteamDLC() {}

    // The kit's events.
    static void onBillerReady(int32_t state);
    static void onTransactionsRestored(bool) {}
    static void onPurchased(ScriptRuntime::Ref<Purchases::PurchaseEvent> event);
    static void onBegun(ScriptRuntime::Ref<Purchases::PurchaseEvent> event);
    static void onFailed(ScriptRuntime::Ref<Purchases::PurchaseFailedEvent> event);
    static void onDeferred(ScriptRuntime::Ref<Purchases::PurchasableItem> item);
    static void onRefunded(ScriptRuntime::Ref<Purchases::PurchasableItem>) {}
    // The queue's results.
    static void successfulPurchase(ScriptRuntime::Ref<PaymentTransaction> transaction);
    static void failedPurchase();
    static void cancelledPurchased();
    static void delayedPurchase();

    static void add_PurchaseSuccessful(const PurchaseHandler& handler);
    static void remove_PurchaseSuccessful(const PurchaseHandler& handler);
    // Raises the event (listeners in the order added).
    static void DispatchPurchaseSuccessful(const ScriptRuntime::Ref<PaymentTransaction>& transaction);
    static size_t PurchaseSuccessfulCount();
    // How many delegates each kind holds: success, fail, cancelled, delayed (for tests).
    static std::vector<size_t> StoredCallbacks();
};

void RegisterPurchaseDelegateClasses(ScriptRuntime::ImageBuilder& image);
}
