#include "game/features/tutorial/TutorialStoreCommands.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/net/NetMsg.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/CommerceMessages.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/UIMgr.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;

void PurchaseBundleCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kBundleKey, bundle);
    stream.Serialize(Key::kShowResultsKey, showResults);
}

void PurchaseBundleCommand::Execute(Done onComplete)
{
    const String symbol(Key::kTutorialPurchaseSymbol);
    const String id = bundle.IsNull() ? String("") : bundle;
    const bool reveal = showResults;
    CommerceMessages::ExecuteItemBundlePurchase(
        id, false, symbol, CommerceMessages::Callback::From([onComplete, reveal, symbol, id](Ref<NetMsgResponse> response) {
            const Ref<UIMgr> ui = UIMgr::get_Instance();
            const Ref<PurchaseResultsPanel> results = reveal && ui ? ui->FindPanel<PurchaseResultsPanel>() : nullptr;
            if (!results)
                return CompleteStep(onComplete);
            const Ref<EphemeralResponse> paid = ScriptRuntime::New<EphemeralResponse>();
            if (response)
                response->DeserializeInto(paid.Get());
            results->productSymbol = symbol;
            results->rewards = PurchaseResultsPanel::RewardsOf(*paid);
            results->purchaseId = id;
            const ScriptRuntime::WeakRef<PurchaseResultsPanel> weak(results);
            results->closeAction = [weak, onComplete] {
                if (const Ref<PurchaseResultsPanel> panel = weak.Lock())
                    panel->Close();
                CompleteStep(onComplete);
            };
            results->purchaseButtonsEnabled = false;
            ui->GotoPanel<PurchaseResultsPanel>();
        }),
        CommerceMessages::Callback::From([onComplete](Ref<NetMsgResponse>) { CompleteStep(onComplete); }));
}

void CueClosePurchaseCommand::Execute(Done onComplete)
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    if (const Ref<PurchaseResultsPanel> results = ui ? ui->FindPanel<PurchaseResultsPanel>() : nullptr)
    {
        const ScriptRuntime::WeakRef<PurchaseResultsPanel> weak(results);
        results->closeAction = [weak] {
            if (const Ref<PurchaseResultsPanel> panel = weak.Lock())
                panel->Close();
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                manager->ClosePanel<StoreFront>();
        };
        results->purchaseButtonsEnabled = false;
    }
    CompleteStep(onComplete);
}

void ReplaceStorefrontCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kNameKey, name);
    stream.Serialize(Key::kSymbolKey, symbol);
}

void ReplaceStorefrontCommand::Execute(Done onComplete)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (config && config->gameConfig && config->gameConfig->commerce)
        config->gameConfig->commerce->ReplaceStorefront(name, symbol);
    CompleteStep(onComplete);
}

void ResetStorefrontsCommand::Execute(Done onComplete)
{
    NetMsg::Get(String(Key::kResetStorefrontsPath))
        ->OnSuccess(CallbackDelegate::From([onComplete](Ref<NetMsgResponse>) {
            if (const Ref<UIMgr> ui = UIMgr::get_Instance())
                ui->ClosePanel<StoreFront>();
            CompleteStep(onComplete);
        }))
        ->OnError(CallbackDelegate::From([](Ref<NetMsgResponse>) {}))
        ->Send();
}

void ShowStorefrontCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kNameKey, name); }

void ShowStorefrontCommand::Execute(Done onComplete)
{
    SpecialOfferPanel::OpenLayout(name);
    CompleteStep(onComplete);
}

void RegisterTutorialStoreCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<PurchaseBundleCommand>("", "PurchaseBundleCommand")
        .Field("bundle", &PurchaseBundleCommand::bundle)
        .Field("showResults", &PurchaseBundleCommand::showResults);
    image.Class<CueClosePurchaseCommand>("", "CueClosePurchaseCommand");
    image.Class<ReplaceStorefrontCommand>("", "ReplaceStorefrontCommand")
        .Field("name", &ReplaceStorefrontCommand::name)
        .Field("symbol", &ReplaceStorefrontCommand::symbol);
    image.Class<ResetStorefrontsCommand>("", "ResetStorefrontsCommand");
    image.Class<ShowStorefrontCommand>("", "ShowStorefrontCommand").Field("name", &ShowStorefrontCommand::name);
    RegisterCommandType<PurchaseBundleCommand>("PurchaseBundleCommand");
    RegisterCommandType<CueClosePurchaseCommand>("CueClosePurchaseCommand");
    RegisterCommandType<ReplaceStorefrontCommand>("ReplaceStorefrontCommand");
    RegisterCommandType<ResetStorefrontsCommand>("ResetStorefrontsCommand");
    RegisterCommandType<ShowStorefrontCommand>("ShowStorefrontCommand");
}
}
