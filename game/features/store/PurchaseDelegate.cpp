#include "game/features/store/PurchaseDelegate.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
PurchaseDelegate::PurchaseHandler& Successful()
{
    static PurchaseDelegate::PurchaseHandler s_Handlers;
    return s_Handlers;
}
[[maybe_unused]] const bool s_PurchaseReset =
    (ScriptRuntime::RegisterResetHook("PurchaseDelegate", [] { Successful() = PurchaseDelegate::PurchaseHandler(); }), true);
}

void PurchaseDelegate::Reset() { StandInCalls::Record("PurchaseDelegate.Reset"); }
void PurchaseDelegate::InitCurrencyBundles() { StandInCalls::Record("PurchaseDelegate.InitCurrencyBundles"); }

void PurchaseDelegate::add_PurchaseSuccessful(const PurchaseHandler& handler) { Successful() += handler; }
void PurchaseDelegate::remove_PurchaseSuccessful(const PurchaseHandler& handler) { Successful() -= handler; }
size_t PurchaseDelegate::PurchaseSuccessfulCount() { return Successful().Count(); }

void PurchaseDelegate::DispatchPurchaseSuccessful(const ScriptRuntime::Ref<PaymentTransaction>& transaction)
{
    const PurchaseHandler handlers = Successful();
    if (handlers)
        handlers(transaction);
}

void RegisterPurchaseDelegateClasses(ScriptRuntime::ImageBuilder& image) { RegisterPaymentTransactionClasses(image); }
}
