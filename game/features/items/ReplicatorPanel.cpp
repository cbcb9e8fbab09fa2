#include "game/features/items/ReplicatorPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/StandIns.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ReplicatorKeys = Protocol::ReplicatorScreen;

bool ReplicatorPanel::CheckIfReplicationAllowed(Action onGoToVip)
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->HasMaxedOutReplicatorUsage())
        return account != nullptr;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const bool maxed = config && config->vip && config->vip->VipIsMaxedOut();
    const Ref<ConfirmationPopupBuilder> popup = ConfirmationPopupPanel::Build()->TTitle(String(ReplicatorKeys::kTitle));
    if (maxed)
        popup->Message(LanguageManager::Get(String(ReplicatorKeys::kLimitAtTopVip), account->replicatorUses, account->replicatorLimit, account->vipLevel))
            ->ConfirmText(LanguageManager::Get(String(ReplicatorKeys::kOk)))
            ->UseBigConfirm(true);
    else
        popup->Message(LanguageManager::Get(String(ReplicatorKeys::kLimit), account->replicatorUses, account->replicatorLimit))
            ->CancelText(LanguageManager::Get(String(ReplicatorKeys::kCancel)))
            ->ConfirmText(LanguageManager::Get(String(ReplicatorKeys::kGoToVip)))
            ->OnConfirm(Action::From([onGoToVip] {
                UIMgr::get_Instance()->GotoPanel<VipPanel>();
                onGoToVip.Invoke();
            }));
    popup->Show();
    return false;
}

void ReplicatorPanel::Open(const Ref<EquipmentArchetype>& target, const Ref<QuestContext>&)
{
    StandInCalls::Record("ReplicatorPanel.Open(" + std::to_string(target ? target->id : 0) + ")");
}
}
