#pragma once
// The fleet hub's squadron content: the fleet's squadrons with their join rows and the button that
// opens the creation popup (FleetSquadModule), the player's own squadron with its members, manage
// and leave-or-disband buttons (FleetSquadModuleManage), and their popups over the hub: creation
// (name, name check, type arrows, save, close), management (enrollment arrows, save, invite,
// close) and the fleet members to add. The modules go under `view` (the hub's fleet view), the
// popups under the hub's own object, the row templates under `templates`.

#include "game/ui/screens/ScreenParts.h"

namespace Game
{
class FleetHubPanel;
}

namespace Game::Screens
{
void BuildFleetSquadronContent(const Ref<FleetHubPanel>& hub, const Ref<ReravUveruv::GameObject>& view,
                               const Ref<ReravUveruv::GameObject>& templates, const ScreenStyle& style);
}
