#pragma once
// Steps the feature suites share: the captain's level, and the purchase of more tickets from a
// feature panel's ticket counter with the wait for its count to change.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Game::SuiteSteps
{
// The signed-in captain's level (null-reference error without an account or its captain).
int32_t CaptainLevel();

struct TicketPurchase
{
    std::function<int32_t()> count;
    std::function<ScriptRuntime::Ref<ReravUveruv::GameObject>()> ticketsButton;
    int32_t added = 0;
    // The count is polled until it changes, one second apart, at most limit + 1 times.
    int32_t limit = 0;
    std::string timeoutMessage;
    // {0} the tickets a purchase adds, {1} the count before, {2} after.
    std::string changedFormat;
};

// Remembers the count, clicks the tickets button and the purchase popup's confirm button, waits
// for the count to change (a failure after the limit) and checks it rose by exactly the tickets
// added. Its steps run on the owner.
ScriptRuntime::IEnumeratorRef BuyTickets(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> owner, TicketPurchase purchase);
}
