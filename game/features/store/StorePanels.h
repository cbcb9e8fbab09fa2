#pragma once
// The store's panels and records others open or fill, until the store's screens land: the daily
// activities panel's type, the purchase results panel with its reward list, and unopened packs.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <functional>

namespace Game
{
// The purchase popup's exchange of a currency, recorded (StandInCalls) until the store's popups land.
class PurchasePopupPanel
{
public:
    static void OpenExchange(Currency currency, ScriptRuntime::String message);
};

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

// The countdown of the captain's active stim pack; what it was last asked to do is kept and
// recorded ("StimPackTimer.Show(true)").
class StimPackTimer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StimPackTimer, ReravUveruv::ViroZizuvadez)
public:
    bool shown = false;
    void Show(bool show);
};

class RewardWrapper;

// A pack the player has bought and not opened yet.
class OpenPack final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(OpenPack, ScriptingObject)
public:
    int32_t id;
    ScriptRuntime::String symbol;

    void Serialize(IStreamSerializer& stream) override;

    // The pack as an entry of a reward list.
    static ScriptRuntime::Ref<RewardWrapper> MakeRewardWrapper(ScriptRuntime::Ref<OpenPack> pack);
};

// One entry of a reward list: the pack it shows.
class RewardWrapper final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(RewardWrapper, ScriptingObject)
public:
    ScriptRuntime::Ref<OpenPack> pack;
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
