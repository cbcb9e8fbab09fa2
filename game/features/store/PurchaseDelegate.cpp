#include "game/features/store/PurchaseDelegate.h"

#include "game/util/StandIns.h"

namespace Game
{
void PurchaseDelegate::Reset() { StandInCalls::Record("PurchaseDelegate.Reset"); }
void PurchaseDelegate::InitCurrencyBundles() { StandInCalls::Record("PurchaseDelegate.InitCurrencyBundles"); }
}
