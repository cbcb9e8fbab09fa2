#pragma once
// The store's panels and records others open or fill, until the store's screens land: the daily
// activities panel's type, the purchase results panel with its reward list, and unopened packs.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/Packs.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/store/VipPanel.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/Tween/Tween.h"

#include <functional>
#include <memory>
#include <utility>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ImageRef;
class WebSprite;

class DailyActivityPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DailyActivityPanel, UIPanel)
};

class HonorStorePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(HonorStorePanel, UIPanel)
};

// The consumables store; the item picker's store button goes there.
class ConsumableStorePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConsumableStorePanel, UIPanel)
};

class SpecialOfferPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SpecialOfferPanel, UIPanel)
public:
    ScriptRuntime::String layoutName; // the layout it shows
};

// The store front: the layout symbol it shows when it is entered.
class StoreFront final : public UIPanel
{
    KORVO_SCRIPT_CLASS(StoreFront, UIPanel)
public:
    ScriptRuntime::String layoutSymbol;
};

// The currency store, opened on its currency layout (recorded until the store's screens land).
class CurrencyStorePanel
{
public:
    static void OpenCurrency();
};

using RewardList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<RewardWrapper>>>;

// Shows a list of rewards; only the fields others set are here.
class PurchaseResultsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PurchaseResultsPanel, UIPanel)
public:
    RewardList rewards;
    std::function<void()> closeAction;
    bool purchaseButtonsEnabled = true;
};

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image);
}
