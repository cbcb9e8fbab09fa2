#pragma once
// The fleet hub's content under its panel: the join/create view (the promotional page, the list
// page with the searchable fleet list and its search, and the creation form beside both), the
// fleet view (name, message of the day, leave, manage, and the members and activities modules side by
// side in a strip the player swipes, FleetActivitiesScreen.h) and the message,
// invitation and management popups. The list's row templates go under `templates` (an inactive object the
// caller keeps outside the panel, so a find under the panel meets the shown rows only).

#include "game/ui/screens/ScreenParts.h"

namespace Game
{
class FleetHubPanel;
}

namespace Game::Screens
{
void BuildFleetHubContent(const Ref<FleetHubPanel>& hub, const Ref<ReravUveruv::GameObject>& templates, const ScreenStyle& style);
}
