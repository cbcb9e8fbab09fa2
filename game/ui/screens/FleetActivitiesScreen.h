#pragma once
// The fleet activities module of the fleet view, under `parent`: the activities and contributions
// tabs ("ActivitiesTab", "ContributionsTab"), the daily countdown "DailyTimer", the claim-all button
// "ClaimAll" with the module's badge, the activity rows under "ActivityRows" (each a title, icon,
// progress bar with its three milestone markers, progress and goal texts and the rewards button),
// the contribution rows under "ContributionRows", the reward preview popup "RewardsPreview" (three
// slots and its close button) and the new-member wait overlay "WaitOverlay". The row templates go
// under `templates` (an inactive object the caller keeps outside the panel).

#include "game/ui/screens/ScreenParts.h"

namespace Game
{
class FleetActivitiesModule;
}

namespace Game::Screens
{
Ref<FleetActivitiesModule> BuildFleetActivitiesModule(const Ref<ReravUveruv::GameObject>& parent, const Ref<ReravUveruv::GameObject>& templates,
                                                      const ScreenStyle& style);
}
