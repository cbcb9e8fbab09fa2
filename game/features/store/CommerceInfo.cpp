#include "game/features/store/CommerceInfo.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/CommerceMessages.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/UIReaction.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RealMoneyText = Protocol::RealMoney;
using RefreshCallback = CommerceMessages::Callback;

// One failure callback per refresh step, made once.
struct RMTFailureCallbacks
{
    RefreshCallback currency;
    RefreshCallback inventory;
};
RMTFailureCallbacks& RMTFailures()
{
    static RMTFailureCallbacks s_Callbacks;
    return s_Callbacks;
}
[[maybe_unused]] const bool s_CommerceInfoReset = (ScriptRuntime::RegisterResetHook("CommerceInfo", [] { RMTFailures() = RMTFailureCallbacks(); }), true);

// The wait-for-server panel when it is open and has finished entering.
Ref<UIPanel> EnteredWaitServerPanel()
{
    if (!UIMgr::get_exists())
        return nullptr;
    const Ref<UIPanel> panel = UIMgr::get_Instance()->FindPanelByName(RealMoneyText::kWaitPanelClass);
    if (!IsLiveObject(panel.Get()) || !panel->get_Entered())
        return nullptr;
    const auto* reaction = dynamic_cast<const UIReaction*>(panel->reaction.Get());
    if (IsLiveObject(reaction) && reaction->isRunning())
        return nullptr; // still entering
    return panel;
}

void RMTCheckChainState()
{
    const Ref<Account> account = Account::get_Instance();
    if (account && account->character)
        account->character->PerformChainStateCheckForPopops();
}

// The local date and time in the invariant culture's general form, "MM/dd/yyyy HH:mm:ss".
std::string RMTLocalTimeText()
{
    const int64_t ticks = ReravUveruv::SystemClock::get_now().Ticks() - ReravUveruv::kDateTimeTicksAtUnixEpoch;
    const std::chrono::sys_seconds at{std::chrono::seconds(ticks / 10000000)};
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(at);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(at - day);
    char text[32];
    std::snprintf(text, sizeof(text), "%02u/%02u/%04d %02d:%02d:%02d", unsigned(date.month()), unsigned(date.day()), int(date.year()),
                  int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count()));
    return text;
}
}

void CommerceInfo::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(RealMoneyText::kLayawaysKey, layaways);
    const ScriptRuntime::Delegate<void()> handlers = m_LayawaysLoaded;
    if (handlers)
        handlers();
}

void CommerceInfo::RMTComplete()
{
    RMTFailureCallbacks& failures = RMTFailures();
    if (!failures.currency)
    {
        failures.currency = RefreshCallback::From([](Ref<NetMsgResponse>) { OnRMTFailed(String()); });
        failures.inventory = RefreshCallback::From([](Ref<NetMsgResponse>) { OnRMTFailed(String(RealMoneyText::kInventoryFailedReason)); });
    }
    CommerceMessages::RefreshPlayerCurrency(RefreshCallback::From([](Ref<NetMsgResponse>) {
                                                CommerceMessages::RefreshPlayerInventory(RefreshCallback::From([](Ref<NetMsgResponse>) { OnRMTSucceeded(); }),
                                                                                         RMTFailures().inventory);
                                            }),
                                            failures.currency);
}

void CommerceInfo::OnRMTSucceeded()
{
    const Ref<UIPanel> wait = EnteredWaitServerPanel();
    if (!wait)
        return;
    wait->Close();
    const Action check = Action::From([] { RMTCheckChainState(); });
    ConfirmationPopupPanel::Build()
        ->TTitle(String(RealMoneyText::kCompleteTitleKey))
        ->TMessage(String(RealMoneyText::kCompleteMessageKey))
        ->UseBigConfirm(true)
        ->OnConfirm(check)
        ->OnCancel(check)
        ->Show();
}

String CommerceInfo::FailureDiagnostic(const String& reason)
{
    const Ref<Account> account = Account::get_Instance();
    std::string text = std::string(RealMoneyText::kPlayerLabel) + std::to_string(account ? account->playerId : 0) + RealMoneyText::kTimeLabel + RMTLocalTimeText();
    if (!reason.IsEmpty())
        text += RealMoneyText::kReasonSeparator + reason.ToUTF8();
    return String(text);
}

void CommerceInfo::OnRMTFailed(const String& reason)
{
    const Ref<UIPanel> wait = EnteredWaitServerPanel();
    if (!wait)
        return;
    wait->Close();
    ConfirmationPopupPanel::Build()->TTitle(String(RealMoneyText::kPurchaseFailedTitleKey))->Message(FailureDiagnostic(reason))->UseBigConfirm(true)->Show();
}

void RegisterCommerceInfoClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CommerceInfo>("", "CommerceInfo").Field("layaways", &CommerceInfo::layaways);
}
}
