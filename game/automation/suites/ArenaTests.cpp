#include "game/automation/suites/ArenaTests.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/ArenaPages.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/suites/SuiteSteps.h"

namespace Game
{
using GameSideDetail::Started;
using GameSideDetail::TheDriver;
using Pages::ButtonRef;
using Pages::GameObjectRef;
using Pages::GameObjects;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace ArenaTexts = ArenaTestsTexts;

namespace
{
constexpr char kArenaClickArena[] = "Clicking the HUD's arena button";
constexpr char kArenaClickCommander[] = "Clicking the commander division";
constexpr char kArenaClickStations[] = "Clicking the match panel's battle stations button";
constexpr char kArenaClickSlot[] = "Clicking a crew slot of the ship";
constexpr char kArenaClickCrew[] = "Clicking a crew member not yet stationed";
constexpr char kArenaClickClose[] = "Clicking the battle stations' close button";
constexpr char kArenaClickSave[] = "Confirming the battle stations' changes";
constexpr char kArenaClickOpponent[] = "Clicking an opponent to fight";
constexpr char kArenaClickRewards[] = "Clicking the rewards panel's continue button";

// The match panel's controls while it is registered; none (so a click fails) while it is not.
ButtonRef BattleStationsButton() { return PVPMatchPanelTestObject::get_primary() ? PVPMatchPanelTestObject::get_button_battleStations() : ButtonRef(); }
GameObjects OpponentChoices() { return PVPMatchPanelTestObject::get_primary() ? PVPMatchPanelTestObject::get_button_opponentChoices() : GameObjects(); }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ArenaTests::SetUp()
{
    if (SuiteSteps::CaptainLevel() > 9)
        if (const Ref<ReravUveruv::Coroutine> running =
                Started(*this, TheDriver()->Click(HUDTestObject::get_button_arena(), String(kArenaClickArena), ArenaTexts::kClickTimeout)))
            co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ArenaTests::Arena_CommanderDivision_ShipAndCrew_CanSet()
{
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(PvpDivisionsPanelTestObject::get_button_commanderDivision(), String(kArenaClickCommander), ArenaTexts::kClickTimeout)))
        co_yield running;
    for (int32_t countdown = ArenaTexts::kCountdown; !Driver::IsActiveVisibleAndInteractable(BattleStationsButton()) && countdown >= 0; --countdown)
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(BattleStationsButton(), String(kArenaClickStations), ArenaTexts::kClickTimeout)))
        co_yield running;

    for (size_t slot = 0;; ++slot)
    {
        const GameObjects slots = PVPBattleStationsPanelTestObject::get_buttons_shipCrewSlot();
        if (slot >= slots.size())
            break;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(slots[slot], String(kArenaClickSlot), ArenaTexts::kClickTimeout)))
            co_yield running;
        const GameObjectRef crew = AutomationExtensions::Random(PVPBattleStationsPanelTestObject::get_buttons_unStationedCrewChoice());
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(crew, String(kArenaClickCrew), ArenaTexts::kClickTimeout)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
    }

    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(PVPBattleStationsPanelTestObject::get_button_close(), String(kArenaClickClose), ArenaTexts::kClickTimeout)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(ConfirmationPopupPanelTestObject::get_button_small_confirm(), String(kArenaClickSave), ArenaTexts::kClickTimeout)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ArenaTests::Arena_AdditionalTickets_CanPurchase()
{
    Grant grant;
    grant.Veltrium = ArenaTexts::kPremiumGrant;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, Pages::Live(Pages::Live(Q::get_game()).get_commands()).GrantPlayer(grant)))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(PvpDivisionsPanelTestObject::get_button_commanderDivision(), String(kArenaClickCommander), ArenaTexts::kClickTimeout)))
        co_yield running;
    SuiteSteps::TicketPurchase purchase;
    purchase.count = [] { return PVPMatchPanelTestObject::get_number_currentTickets(); };
    purchase.ticketsButton = [] { return PVPMatchPanelTestObject::get_button_tickets(); };
    purchase.added = ArenaTexts::kTicketsPerPurchase;
    purchase.limit = ArenaTexts::kTicketPauseLimit;
    purchase.timeoutMessage = ArenaTexts::kTicketsTimeout;
    purchase.changedFormat = ArenaTexts::kTicketsChanged;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, SuiteSteps::BuyTickets(Ref<ArenaTests>(this), purchase)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ArenaTests::Arena_CommanderDivision_Battle_CanComplete()
{
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(PvpDivisionsPanelTestObject::get_button_commanderDivision(), String(kArenaClickCommander), ArenaTexts::kClickTimeout)))
        co_yield running;
    for (int32_t countdown = ArenaTexts::kCountdown;;)
    {
        const bool offered = !OpponentChoices().empty();
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
        if (offered || --countdown < 0)
            break;
    }

    const GameObjects opponents = OpponentChoices();
    GameObjectRef opponent;
    if (opponents.size() < ArenaTexts::kRandomOpponentFrom)
        opponent = AutomationExtensions::First(AutomationExtensions::GetActiveAndVisibleObjectsInList(opponents));
    else
        opponent = AutomationExtensions::Random(opponents);
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(opponent, String(kArenaClickOpponent), ArenaTexts::kClickTimeout)))
        co_yield running;

    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, Pages::Live(Q::get_help()).ShipBattleActivateAbilities()))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(RewardsPanelTestObject::get_button_continue(), String(kArenaClickRewards), ArenaTexts::kClickTimeout)))
        co_yield running;
}

#define KORVO_CATEGORY(Name) KORVO_METHOD_ATTRIBUTE(Automation, Name)

void RegisterArenaTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    using A = ArenaTests;
    image.Class<A>(kAutomationNamespace, "ArenaTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&A::SetUp>("SetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&A::Arena_CommanderDivision_ShipAndCrew_CanSet>("Arena_CommanderDivision_ShipAndCrew_CanSet")
        .KORVO_CATEGORY(ArenaTexts::kCategory).KORVO_CATEGORY("SMOKETEST").KORVO_METHOD_ATTRIBUTE(DependencyTest, 1)
        .Method<&A::Arena_AdditionalTickets_CanPurchase>("Arena_AdditionalTickets_CanPurchase")
        .KORVO_CATEGORY(ArenaTexts::kCategory).KORVO_CATEGORY("SMOKETEST")
        .Method<&A::Arena_CommanderDivision_Battle_CanComplete>("Arena_CommanderDivision_Battle_CanComplete")
        .KORVO_CATEGORY(ArenaTexts::kCategory).KORVO_CATEGORY("SMOKETEST");
}
#undef KORVO_CATEGORY
}
