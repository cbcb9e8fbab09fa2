#include "game/automation/suites/SuiteSteps.h"

#include "game/automation/pages/PageObject.h"
#include "game/automation/pages/StorePages.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"

namespace Game::SuiteSteps
{
namespace
{
constexpr char kClickTickets[] = "Clicking the ticket counter";
constexpr char kConfirmPurchase[] = "Confirming the ticket purchase";
}

int32_t CaptainLevel()
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        Scripting::RaiseNullException("The account has no captain.");
    return captain->level;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef BuyTickets(Ref<ReravUveruv::ViroZizuvadez> owner, TicketPurchase purchase)
{
    ReravUveruv::ViroZizuvadez& self = Pages::Live(owner);
    const int32_t before = purchase.count();
    if (const Ref<ReravUveruv::Coroutine> running =
            GameSideDetail::Started(self, TheDriver()->Click(purchase.ticketsButton(), ScriptRuntime::String(kClickTickets), kClickTimeout)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running = GameSideDetail::Started(
            self, TheDriver()->Click(PurchasePopupPanelTestObject::get_button_confirm(), ScriptRuntime::String(kConfirmPurchase), kClickTimeout)))
        co_yield running;
    int32_t counter = 0;
    while (purchase.count() == before && counter <= purchase.limit)
    {
        if (const Ref<ReravUveruv::Coroutine> running = GameSideDetail::Started(self, TheDriver()->WaitRealTime(1)))
            co_yield running;
        ++counter;
    }
    if (counter > purchase.limit)
        FailNow(purchase.timeoutMessage);
    const int32_t after = purchase.count();
    Check(after == before + purchase.added,
          GameSideDetail::Format(purchase.changedFormat.c_str(), {std::to_string(purchase.added), std::to_string(before), std::to_string(after)}));
}
}
