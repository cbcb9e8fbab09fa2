#include "game/features/store/StorePanels.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
inline constexpr char kPackSymbolMember[] = "symbol";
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
    image.Class<OpenPack>("", "OpenPack").Field("id", &OpenPack::id).Field("symbol", &OpenPack::symbol);
    image.Class<RewardWrapper>("", "RewardWrapper").Field("pack", &RewardWrapper::pack);
    image.Class<PurchaseResultsPanel>("", "PurchaseResultsPanel")
        .Field("rewards", &PurchaseResultsPanel::rewards)
        .Field("purchaseButtonsEnabled", &PurchaseResultsPanel::purchaseButtonsEnabled);
}
}
