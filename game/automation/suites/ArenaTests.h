#pragma once
// ArenaTests: the arena's commander division: the ship's crew stations set, more arena tickets
// bought, and one battle fought to its rewards.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>

namespace Game
{
namespace ArenaTestsTexts
{
inline constexpr char kCategory[] = "Arena";
inline constexpr int32_t kPremiumGrant = 250;
inline constexpr int32_t kTicketsPerPurchase = 10;
inline constexpr int32_t kTicketPauseLimit = 15;
inline constexpr int32_t kCountdown = 15;
// From this many opponents on, one is picked at random.
inline constexpr size_t kRandomOpponentFrom = 3;
inline constexpr float kClickTimeout = 20.0f;
inline constexpr char kTicketsTimeout[] = "The arena ticket count did not change within 16 seconds of the purchase.";
inline constexpr char kTicketsChanged[] = "Buying arena tickets adds {0}: the count went from {1} to {2}.";
}

class ArenaTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ArenaTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    IEnumeratorRef SetUp();
    IEnumeratorRef Arena_CommanderDivision_ShipAndCrew_CanSet();
    IEnumeratorRef Arena_AdditionalTickets_CanPurchase();
    IEnumeratorRef Arena_CommanderDivision_Battle_CanComplete();
};

void RegisterArenaTestsClasses(ScriptRuntime::ImageBuilder& image);
}
