#pragma once
// The store's panels and records others open or fill, until the store's screens land: the daily
// activities panel's type and unopened packs; the purchase results panel has its own header.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/Packs.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/PurchaseResultsPanel.h"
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

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image);
}
