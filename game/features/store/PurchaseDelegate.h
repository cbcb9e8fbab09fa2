#pragma once
// The purchases' reset start-up reaches, until the store's purchases land (recorded).

namespace Game
{
class PurchaseDelegate
{
public:
    // Forgets the stored result callbacks.
    static void Reset();
    // Loads the store's currency bundles.
    static void InitCurrencyBundles();
};
}
