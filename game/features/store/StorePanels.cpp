#include "game/features/store/StorePanels.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
inline constexpr char kPackSymbolMember[] = "symbol";
}

void PurchasePopupPanel::OpenExchange(Currency currency, ScriptRuntime::String message)
{
    StandInCalls::Record("PurchasePopupPanel.OpenExchange(" + std::to_string(int32_t(currency)) + "," + message.ToUTF8() + ")");
}

void CurrencyStorePanel::OpenCurrency() { StandInCalls::Record("CurrencyStorePanel.OpenCurrency"); }

void StimPackTimer::Show(bool show)
{
    shown = show;
    StandInCalls::Record(std::string("StimPackTimer.Show(") + (show ? "true" : "false") + ")");
}

void OpenPack::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(kPackSymbolMember, symbol);
}

ScriptRuntime::Ref<RewardWrapper> OpenPack::MakeRewardWrapper(ScriptRuntime::Ref<OpenPack> pack)
{
    const ScriptRuntime::Ref<RewardWrapper> reward = ScriptRuntime::New<RewardWrapper>();
    reward->pack = pack;
    return reward;
}

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyActivityPanel>("", "DailyActivityPanel");
    image.Class<HonorStorePanel>("", "HonorStorePanel");
    image.Class<ConsumableStorePanel>("", "ConsumableStorePanel");
    image.Class<SpecialOfferPanel>("", "SpecialOfferPanel");
    image.Class<StoreFront>("", "StoreFront").Field("layoutSymbol", &StoreFront::layoutSymbol);
    image.Class<StimPackTimer>("", "StimPackTimer");
    image.Class<OpenPack>("", "OpenPack").Field("id", &OpenPack::id).Field("symbol", &OpenPack::symbol);
    image.Class<RewardWrapper>("", "RewardWrapper").Field("pack", &RewardWrapper::pack);
    image.Class<PurchaseResultsPanel>("", "PurchaseResultsPanel")
        .Field("rewards", &PurchaseResultsPanel::rewards)
        .Field("purchaseButtonsEnabled", &PurchaseResultsPanel::purchaseButtonsEnabled);
}
}
