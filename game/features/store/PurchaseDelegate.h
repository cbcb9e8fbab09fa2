#pragma once
// The purchases' reset start-up reaches and their success notice, until the store's purchases
// land (the reset and bundles recorded; the notice raised by whoever completes a purchase).

#include "game/features/store/PaymentTransaction.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class PurchaseDelegate
{
public:
    using PurchaseHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<PaymentTransaction>)>;
    // Forgets the stored result callbacks.
    static void Reset();
    // Loads the store's currency bundles.
    static void InitCurrencyBundles();

    static void add_PurchaseSuccessful(const PurchaseHandler& handler);
    static void remove_PurchaseSuccessful(const PurchaseHandler& handler);
    // Raises the notice (listeners in the order added).
    static void DispatchPurchaseSuccessful(const ScriptRuntime::Ref<PaymentTransaction>& transaction);
    static size_t PurchaseSuccessfulCount();
};

void RegisterPurchaseDelegateClasses(ScriptRuntime::ImageBuilder& image);
}
