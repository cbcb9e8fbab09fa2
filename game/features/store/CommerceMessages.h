#pragma once
// The store's requests to the game server. Each hands NetMsg a path, GET or POST, the caller's
// callbacks and its parameters in order, and does no work of its own: what a reply changes
// arrives as server objects that NetMsg applies before the callback runs.

#include "game/features/store/StoreTypes.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
class NetMsgResponse;

class CommerceMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;

    // GETs of the layout path prefixes followed by the symbol as given.
    static void GetStoreLayout(ScriptRuntime::String layoutSymbol, Callback onSuccess, Callback onError);
    static void RefreshStoreLayout(ScriptRuntime::String layoutSymbol, Callback onSuccess, Callback onError);
    static void RefreshPlayerCurrency(Callback onSuccess, Callback onError);
    static void RefreshPlayerInventory(Callback onSuccess, Callback onError);
    static void RefreshFeaturedOffers(Callback onSuccess, Callback onError);
    // GET with the claim id under the content-kind key.
    static void ClaimMonthlyCardReward(Callback onSuccess, Callback onError, ScriptRuntime::String claimId);
    // POST of from, to and count as decimal numbers.
    static void ExecuteExchange(Currency fromCurrency, Currency toCurrency, int32_t count, Callback onSuccess, Callback onError);
    // POSTs of the purchasable (the id key; the game item's under the product key), the layout and
    // the one-character granted flag.
    static void ExecuteItemBundlePurchase(ScriptRuntime::String symbol, bool granted, ScriptRuntime::String layoutSymbol,
                                          Callback onSuccess, Callback onError);
    static void ExecuteGameItemPurchase(ScriptRuntime::String symbol, bool granted, ScriptRuntime::String layoutSymbol,
                                        Callback onSuccess, Callback onError);
    static void ExecuteDirectOfferPurchase(ScriptRuntime::String symbol, bool granted, ScriptRuntime::String layoutSymbol,
                                           Callback onSuccess, Callback onError);
    // POSTs of the symbol under the id key.
    static void ExecuteEntitlementCurrencyPurchase(ScriptRuntime::String symbol, Callback onSuccess, Callback onError);
    static void ExecuteLayawayRedeem(ScriptRuntime::String symbol, Callback onSuccess, Callback onError);
};
}
