#include "game/features/tutorial/TutorialStoreCommands.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/UIMgr.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;

namespace
{
void CompleteStoreStep(const TutorialCommand::Done& onComplete)
{
    if (onComplete)
        onComplete();
}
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
    CompleteStoreStep(onComplete);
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
    CompleteStoreStep(onComplete);
}

void ShowStorefrontCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kNameKey, name); }

void ShowStorefrontCommand::Execute(Done onComplete)
{
    SpecialOfferPanel::OpenLayout(name);
    CompleteStoreStep(onComplete);
}

void RegisterTutorialStoreCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<CueClosePurchaseCommand>("", "CueClosePurchaseCommand");
    image.Class<ReplaceStorefrontCommand>("", "ReplaceStorefrontCommand")
        .Field("name", &ReplaceStorefrontCommand::name)
        .Field("symbol", &ReplaceStorefrontCommand::symbol);
    image.Class<ShowStorefrontCommand>("", "ShowStorefrontCommand").Field("name", &ShowStorefrontCommand::name);
    RegisterCommandType<CueClosePurchaseCommand>("CueClosePurchaseCommand");
    RegisterCommandType<ReplaceStorefrontCommand>("ReplaceStorefrontCommand");
    RegisterCommandType<ShowStorefrontCommand>("ShowStorefrontCommand");
}
}
