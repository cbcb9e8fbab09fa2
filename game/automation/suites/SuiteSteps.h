#pragma once
// The steps the game's suites share: awaiting a driver or helper coroutine on the suite's own
// component, the checks with the call site of the test's line, the captain's level, a look at a
// control that may not be there yet, and the purchase of more tickets from a feature panel's
// ticket counter with the wait for its count to change.

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GameSideDetail.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstdint>
#include <functional>
#include <string>

// Starts the routine on this component and waits for it; a routine that ended in its first step
// costs no frame. One statement, so it stands alone after an if or an else.
#define KORVO_AWAIT(routine)                                                                                  \
    for (::ScriptRuntime::Ref<::ReravUveruv::Coroutine> awaited_ = ::Game::GameSideDetail::Started(*this, (routine)); \
         awaited_; awaited_ = nullptr)                                                                        \
    co_yield awaited_

namespace Game::SuiteSteps
{
using GameSideDetail::TheDriver;
inline Ref<GameHelperFunctions> TheHelp()
{
    const Ref<GameHelperFunctions> help = Q::get_help<GameHelperFunctions>();
    if (!help)
        Scripting::RaiseNullException("The automation host has no game helpers.");
    return help;
}
inline Ref<Commands> TheCommands()
{
    const Ref<GameMaster> game = Q::get_game<GameMaster>();
    if (!game)
        Scripting::RaiseNullException("The automation host has no game adapter.");
    return game->get_commands();
}

inline constexpr float kClickTimeout = 20;
// The failure message of a click whose target is missing.
inline ScriptRuntime::String ClickMessage(const char* what)
{
    return ScriptRuntime::String(GameSideDetail::Format("The test could not click {0}.", {what}));
}

inline void Check(bool condition, const std::string& message, CallSite site = CallSite::current())
{
    Assert::IsTrue(condition, message, FailureContext::Unspecified, {}, site);
}
inline void FailNow(const std::string& message, CallSite site = CallSite::current())
{
    Assert::Fail(message, FailureContext::Unspecified, {}, site);
}

// The signed-in captain's level (null-reference error without one).
int32_t CaptainLevel();

// What the page member reads, or null while its panel is not open: the target of a try form.
template <class Get>
auto OrNull(Get&& get) -> decltype(get())
{
    try
    {
        return get();
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return {};
    }
}

// Whether the control a page member reads is active, visible and interactable; false while its
// panel is not open (the member's null-reference error is not a failure here).
template <class Get>
bool Usable(Get&& get)
{
    return Driver::IsActiveVisibleAndInteractable(OrNull(get));
}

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
