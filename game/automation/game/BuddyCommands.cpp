#include "game/automation/game/BuddyCommands.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GamePages.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/core/protocol/AutomationProtocol.h"

namespace Game
{
using DriverDetail::Alive;
using GameSideDetail::Started;
using GameSideDetail::TheDriver;

void BuddyCommands::SetCommands()
{
    m_Commands.emplace_back(Protocol::Automation::kLeaveAnyEnrolledFleet, [this] { return LeaveAnyEnrolledFleet(); });
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef BuddyCommands::HandleCommand(std::vector<std::string> names)
{
    for (const std::string& name : names)
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, HandleCommand(name)))
            co_yield running;
        if (!Alive(this))
            co_return;
    }
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef BuddyCommands::HandleCommand(std::string name)
{
    if (m_Commands.empty())
        SetCommands();
    for (const auto& [command, make] : m_Commands)
        if (command == name)
        {
            if (const Ref<ReravUveruv::Coroutine> running = Started(*this, make()))
                co_yield running;
            co_return;
        }
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef BuddyCommands::LeaveAnyEnrolledFleet()
{
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, GamePages::Current().FleetTests_CloseAndReOpenFleetMenu(get_gameObject())))
        co_yield running;
    if (!Alive(this))
        co_return;
    // The hub's join/create view shows while the player is in no fleet (its search button only
    // on the view's list page).
    if (!Driver::IsActiveVisibleAndInteractable(GamePages::Current().FleetHubPanel_obj_fleetlessView()))
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, GamePages::Current().FleetTests_LeaveCurrentFleet(get_gameObject())))
            co_yield running;
        if (!Alive(this))
            co_return;
    }
    if (!Driver::IsActiveVisibleAndInteractable(GamePages::Current().FleetHubPanel_obj_fleetlessView()))
        BuddyHandler::Shared().BuddyCommandFailure = Protocol::Automation::kLeaveAnyEnrolledFleet;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(GamePages::Current().FleetHubPanel_button_close(), 2)))
        co_yield running;
}

void RegisterBuddyCommandsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BuddyCommands>(kAutomationNamespace, "BuddyCommands").Messages().Method<&BuddyCommands::LeaveAnyEnrolledFleet>("LeaveAnyEnrolledFleet");
}
}
